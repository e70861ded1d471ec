#pragma once
// A 24-bit raster bitmap with its own canvas. Resizing keeps the picture in the top-left
// corner; new pixels are white.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace kv::platform {

class TBitmap {
 public:
  TBitmap();
  TBitmap(int width, int height);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  int Width() const;
  int Height() const;
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);
  bool Empty() const;

  TCanvas& Canvas();
  TColor Pixel(int x, int y) const;  // 0 outside
  void SetPixel(int x, int y, TColor color);

  // Draw leaves pixels of the transparent colour out when Transparent is set.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value) { transparent_ = value; }
  TColor TransparentColor() const { return transparentColor_; }
  void SetTransparentColor(TColor color) { transparentColor_ = color; }

  // PNG or BMP by the file name's extension; false on failure.
  bool SaveToFile(const std::string& path) const;
  bool LoadFromFile(const std::string& path);
  // A picture file's bytes (BMP, PNG; any depth); false when they do not decode.
  bool LoadFromBytes(std::string_view bytes);
  // The picture as a file of the format named ("BMP", "PNG"); empty on failure.
  std::string EncodedAs(const char* format) const;

  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  bool transparent_ = false;
  TColor transparentColor_ = 0;
};

}  // namespace kv::platform
