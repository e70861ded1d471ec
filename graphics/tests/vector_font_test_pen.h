#pragma once
// A pen that records the segments a font draws, for the font tests.
#include <cmath>
#include <vector>

#include "graphics/vector_font_pen.h"

namespace kv::test {

struct Segment {
  double x0, y0, x1, y1;
};

class RecordingPen : public TFont2ViewStub {
 public:
  void MoveTo(double x, double y) override {
    atX = x;
    atY = y;
    ++moves;
  }
  void LineTo(double x, double y) override {
    segments.push_back({atX, atY, x, y});
    atX = x;
    atY = y;
  }

  std::vector<Segment> segments;
  int moves = 0;
  double atX = 0, atY = 0;
};

inline bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }

inline bool SameSegment(const Segment& s, double x0, double y0, double x1, double y1) {
  return Near(s.x0, x0) && Near(s.y0, y0) && Near(s.x1, x1) && Near(s.y1, y1);
}

}  // namespace kv::test
