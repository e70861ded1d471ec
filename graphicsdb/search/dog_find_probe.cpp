/*
 * Gives the record kinds one interface to the hit tests and to the running search in DogFind. The
 * probe has no fields of its own, so one shared instance serves every search, and its answers
 * change with the pick, the box and the best candidate.
 */
#include "graphicsdb/search/dog_find_probe.h"

#include <cmath>

#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"

namespace kv {
namespace {

class TFindProbe final : public TDogFindProbe {
 public:
  bool PointInBox(double x, double y) override { return PointInFindBox(x, y); }
  bool SegmentInBox(double x1, double y1, double x2, double y2) override { return SegmentInFindBox(x1, y1, x2, y2); }
  bool ArcInBox(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    return ArcInFindBox(xc, yc, x1, y1, x2, y2, r);
  }
  bool TryPoint(double x, double y) override { return FindTryPoint(x, y); }
  void TrySegment(double x1, double y1, double x2, double y2) override { FindTrySegment(x1, y1, x2, y2); }
  void TryArc(double xc, double yc, double x1, double y1, double x2, double y2, double r) override {
    FindTryArc(false, xc, yc, x1, y1, x2, y2, r);
  }
  // Takes the point without comparing d with the best distance, so the calling kind has to compare
  // with Best() first.
  void Take(double x, double y, double d) override {
    DogFind.CandX = x;
    DogFind.CandY = y;
    DogFind.CandDist = d;
    FindTakeCandidate();
  }
  double PickX() override { return DogFind.FindX; }
  double PickY() override { return DogFind.FindY; }
  long double Distance(double x, double y) override {
    return std::hypot(static_cast<long double>(x) - DogFind.FindX, static_cast<long double>(y) - DogFind.FindY);
  }
  double Best() override { return DogFind.FindBestDist; }
  double Zone() override { return DogFind.Zone(); }
  // The test steps through the contour's elements, so the position is put back on the contour
  // record afterwards.
  bool ContourInBox() override { return KontInFindBox(true); }
  void TryContour(bool onCurve) override { FindTryKont(onCurve, false); }
  bool PickInTableCell() override {
    double x, y, w, h;
    if (!GTablOutCell(x, y, w, h)) return false;
    const double px = DogFind.FindX, py = DogFind.FindY;
    // GTablOutCell gives the lower left corner, so the cell spans upward and to the right; its
    // borders count as inside.
    return x <= px && px <= x + w && y <= py && py <= y + h;
  }
};

}  // namespace

TDogFindProbe& DogFindProbe() {
  static TFindProbe probe;
  return probe;
}

}  // namespace kv
