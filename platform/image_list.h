#pragma once
// An image list: equally sized pictures that controls draw by index, each masked by a colour
// (by default its bottom-left pixel's) that is left out when it is drawn.
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

class TImageList {
 public:
  TImageList(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // The picture is cut or padded to the list's size.
  void Add(const TBitmap& picture);
  // The same with the given transparent colour.
  void AddMasked(const TBitmap& picture, TColor mask);
  // Nothing for an index outside the list. A disabled image is drawn greyed: its pixels as
  // grey shades lightened towards the button face.
  void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

 private:
  int width_, height_;
  std::vector<TBitmap> images_;
};

}  // namespace kv::platform
