/*
 * Each override adds one line of text to a log and then passes the call on to the real view, so
 * the back buffer still gets its pixels. An entry is a word followed by its numbers, and tests
 * search by the beginning of an entry. Since the entry is added before the drawing, the log keeps
 * the order of the requests.
 */
#pragma once
// A drawing view that logs every primitive it is asked for, in world or pixel terms, besides
// drawing it: the tests read what the drawing panel drew and in which mode.
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kgr_view.h"

namespace kv::cad::test {

class TRecordingView : public TKGRView {
 public:
  // Public so that tests can add entries of their own, such as those of a graphics hook, and
  // compare their order with the primitives.
  std::vector<std::string> Log;

  // Log is already constructed when this body runs, so overrides reached from these calls can log;
  // Clear removes such entries.
  TRecordingView(int width, int height) {
    SetSize(width, height);
    Loaded();
  }
  void Clear() { Log.clear(); }
  // Entries that begin with `prefix`.
  int Count(const std::string& prefix) const {
    // rfind from position 0 matches only at the start, so "circle" does not count "pcircle"
    // entries.
    int n = 0;
    for (const auto& e : Log) n += e.rfind(prefix, 0) == 0;
    return n;
  }

  void SetXorMode() override { Add("xor"), TKGRView::SetXorMode(); }
  void SetCopyMode() override { Add("copy"), TKGRView::SetCopyMode(); }
  void SetPenColorRGB(platform::TColor c) override {
    Add("pen " + Hex(c));
    TKGRView::SetPenColorRGB(c);
  }
  void ClearViewportBack() override { Add("clear"), TKGRView::ClearViewportBack(); }
  void PutPixel(std::int32_t x, std::int32_t y) override {
    Add("pixel " + std::to_string(x) + " " + std::to_string(y));
    TKGRView::PutPixel(x, y);
  }
  void PixelLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) override {
    Add("pline " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2));
    TKGRView::PixelLine(x1, y1, x2, y2);
  }
  void PixelCircle(std::int32_t cx, std::int32_t cy, std::int32_t r) override {
    Add("pcircle " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(r));
    TKGRView::PixelCircle(cx, cy, r);
  }
  void DrawLineEquation(double a, double b, double c) override {
    Add("lineq " + Num(a) + " " + Num(b) + " " + Num(c));
    TKGRView::DrawLineEquation(a, b, c);
  }
  void DrawSegment(double x1, double y1, double x2, double y2) override {
    Add("segment " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2));
    TKGRView::DrawSegment(x1, y1, x2, y2);
  }
  void DrawCircle(double x, double y, double r) override {
    Add("circle " + Num(x) + " " + Num(y) + " " + Num(r));
    TKGRView::DrawCircle(x, y, r);
  }
  void DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) override {
    // The end points are not logged: two arcs of one circle leave equal entries.
    Add("arc " + Num(cx) + " " + Num(cy) + " " + Num(r));
    TKGRView::DrawArc(cx, cy, x1, y1, x2, y2, r);
  }

 private:
  void Add(std::string s) { Log.push_back(std::move(s)); }
  static std::string Num(double v) {
    char b[32];
    // %g keeps six significant digits: 50.0 becomes "50" and 0.1234567 becomes "0.123457".
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  static std::string Hex(platform::TColor c) {
    char b[16];
    std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(c));
    return b;
  }
};

}  // namespace kv::cad::test
