/*
 * Stands in for a drawing surface and keeps a record of calls instead of painting. Straight
 * segments go to one list with the pen in force, and other drawing calls become text entries in a
 * second list. The two lists are separate, so the order between a segment and a logged call is not
 * kept. Queries get fixed or simply computed answers, and clipping has no effect on what is
 * recorded.
 */
#pragma once
// A page that logs what reaches it: lines with their pen, pixels, arcs and blits.
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::cad::test {

// LineTo fills this by position, so the field order must match its initializer; swapping two int
// fields would still compile.
struct TPageLine {
  int x1, y1, x2, y2;
  platform::TColor color;
  int width;
  platform::TPenStyle style;
};

class TRecordingPage final : public platform::TCanvas {
 public:
  TRecordingPage(int width, int height) : w_(width), h_(height) {}
  std::vector<TPageLine> Lines;
  std::vector<std::string> Log;  // everything else, one entry per call

  int Width() const override { return w_; }
  int Height() const override { return h_; }
  // The segment starts at the current position, which must be read before it is moved to the end
  // point. From (0, 0), calls to (10, 0) and (10, 5) record 0,0 to 10,0 and then 10,0 to 10,5.
  void LineTo(std::int32_t x, std::int32_t y) override {
    Lines.push_back({pos_.x, pos_.y, x, y, pen_.color, pen_.width, pen_.style});
    pos_ = {x, y};
  }
  // Logs the name only: its points are dropped and add nothing to Lines.
  void Polyline(const std::vector<platform::TPoint>&) override { Add("polyline"); }
  void Polygon(const std::vector<platform::TPoint>&) override { Add("polygon"); }
  // The colour is written in decimal, so 0xFFFFFF reads 16777215.
  void SetPixel(std::int32_t x, std::int32_t y, platform::TColor c) override {
    Add("pixel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(c));
  }
  // White whatever was set before; nothing drawn can be read back.
  platform::TColor GetPixel(std::int32_t, std::int32_t) const override { return 0xFFFFFF; }
  void FillRect(const platform::TRect& r) override { Add("fill " + Rect(r) + " " + std::to_string(brush_.color)); }
  void InvertRect(const platform::TRect& r) override { Add("invert " + Rect(r)); }
  void FrameRect(const platform::TRect& r) override { Add("frame " + Rect(r)); }
  void Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { Add("rectangle"); }
  void Ellipse(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) override {
    Add("ellipse " + Rect({a, b, c, d}));
  }
  void RoundRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    Add("roundrect");
  }
  // Only the first four numbers are logged, so arcs that differ in their last four give equal
  // entries.
  void Arc(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t) override {
    Add("arc " + Rect({a, b, c, d}));
  }
  void Chord(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
             std::int32_t) override {
    Add("chord");
  }
  void Pie(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
           std::int32_t) override {
    Add("pie");
  }
  void TextOut(std::int32_t x, std::int32_t y, std::string_view t) override {
    Add("text " + std::to_string(x) + " " + std::to_string(y) + " " + std::string(t));
  }
  void TextRect(const platform::TRect&, std::int32_t, std::int32_t, std::string_view) override { Add("textrect"); }
  // Eight units a byte, not a character: "abc" is 24, and a two-byte UTF-8 letter counts 16.
  int TextWidth(std::string_view t) const override { return 8 * static_cast<int>(t.size()); }
  int TextHeight(std::string_view) const override { return 16; }
  platform::TRegionKind SelectClipRgn(const platform::TRegion*) override { return platform::SIMPLEREGION; }
  // Leaves the caller's region untouched.
  int GetClipRgn(platform::TRegion&) const override { return 0; }
  bool HasClipRgn() const override { return false; }
  platform::TRegionKind IntersectClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return platform::SIMPLEREGION;
  }
  platform::TRegionKind ExcludeClipRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {
    return platform::SIMPLEREGION;
  }
  void Draw(std::int32_t, std::int32_t, const platform::TBitmap&) override { Add("draw"); }
  void BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const platform::TBitmap& src,
              std::int32_t, std::int32_t, std::uint32_t rop) override {
    // Width and height become far edges: 10, 20, 30, 40 logs as 10,20,40,60. The source offset is
    // left out, and pixel (0, 0) alone represents the bitmap.
    Add("bitblt " + Rect({x, y, x + w, y + h}) + " " + std::to_string(rop) + " " + std::to_string(src.Pixel(0, 0)));
  }
  void StretchDraw(const platform::TRect& d, const platform::TBitmap& b) override {
    Add("stretch " + Rect(d));
    // Each call replaces the previous bitmap, while Log keeps an entry for both.
    Stretched = b;
  }
  platform::TBitmap Stretched;  // the last bitmap stretched
  void CopyRect(const platform::TRect& d, const platform::TBitmap&, const platform::TRect&) override {
    Add("copyrect " + Rect(d));
  }
  void TransparentBlt(const platform::TRect&, const platform::TBitmap&, const platform::TRect&,
                      platform::TColor) override {
    Add("transparent");
  }
  void AlphaBlend(const platform::TRect&, const platform::TBitmap&, const platform::TRect&, std::uint8_t) override {
    Add("alpha");
  }

  static std::string Rect(const platform::TRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }

 private:
  void Add(std::string s) { Log.push_back(std::move(s)); }
  int w_, h_;
};

}  // namespace kv::cad::test
