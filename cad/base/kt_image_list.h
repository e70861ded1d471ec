#pragma once
// A list of equally sized pictures that controls draw by index; each picture's bottom-left
// pixel is its transparent colour, as in the lists the maker's forms keep.
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::cad {

class TKtImageList {
 public:
  TKtImageList(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return static_cast<int>(images_.size()); }
  // The picture is cut or padded to the list's size.
  void Add(const platform::TBitmap& picture);
  // The same with the given transparent colour.
  void AddMasked(const platform::TBitmap& picture, platform::TColor mask);
  // Nothing for an index outside the list. A disabled image is drawn greyed: its pixels as
  // grey shades lightened towards the button face.
  void Draw(platform::TCanvas& canvas, int x, int y, int index, bool enabled = true) const;

 private:
  int width_, height_;
  std::vector<platform::TBitmap> images_;
};

}  // namespace kv::cad
