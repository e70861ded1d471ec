/*
 * Gives the 3-D view tests two places to look for what was drawn: gr holds what arrives through
 * the surface interface, and out() what arrives through LineOutputProc. The surface answers
 * queries from public fields, which a test may set beforehand and which the setters overwrite, so
 * later queries see the change. The output list is shared by the whole process; the fixture
 * empties it at the start, and a test that draws several cases clears it in between.
 */
#pragma once
// A drawing surface and line output that record what the 3-D view asks of them, installed for
// the life of the fixture, with the view's globals put back to their starting values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_services.h"

namespace kv::test {

// Also carries line equations and cross markers, whose unused fields are 0.
struct Segment {
  double x1, y1, x2, y2;
};

class RecordingSurface : public TView3DSurface {
 public:
  double xMin = -160, xMax = 160, yMin = -100, yMax = 100;
  double left = 0, right = 1, bottom = 0, top = 1;
  double textHeight = 7, textDirection = 0.5, textX = 3, textY = 4;
  int32_t lineStyle = 2;
  uint32_t color = 0x123456;
  // Place and size of the control, apart from the viewport fractions above, which already use the
  // names left and top.
  int32_t left_ = 10, top_ = 20, width = 700, height = 350;

  std::vector<std::string> calls;  // operations that change settings, in order
  std::vector<Segment> segments;   // DrawSegment
  std::vector<Segment> equations;  // DrawLineEquation (a, b, c, 0)
  std::vector<Segment> crosses;    // DrawCrossMarker (x, y, 0, 0)
  std::vector<std::string> texts;

  // The getters return both x limits and then both y limits, whereas the setters below take one
  // corner and then the other.
  void GetWorldWindow(double& a, double& b, double& c, double& d) override {
    a = xMin, b = xMax, c = yMin, d = yMax;
  }
  void GetViewportFractions(double& a, double& b, double& c, double& d) override {
    a = left, b = right, c = bottom, d = top;
  }
  void SetWindow(double a, double b, double c, double d) override {
    xMin = a, yMin = b, xMax = c, yMax = d;
    calls.push_back("SetWindow");
  }
  // The limits are stored as given, with no aspect correction; only the recorded name tells this
  // call from SetWindow.
  void SetWindowKeepAspect(double a, double b, double c, double d) override {
    xMin = a, yMin = b, xMax = c, yMax = d;
    calls.push_back("SetWindowKeepAspect");
  }
  void SetViewport(double a, double b, double c, double d) override {
    left = a, bottom = b, right = c, top = d;
    calls.push_back("SetViewport");
  }
  uint32_t ControlColor() override { return color; }
  int32_t LineStyle() override { return lineStyle; }
  double TextHeight() override { return textHeight; }
  double TextDirection() override { return textDirection; }
  void GetTextPos(double& x, double& y) override { x = textX, y = textY; }
  void SetTextHeight(double h) override { textHeight = h, calls.push_back("SetTextHeight"); }
  void SetTextDirection(double a) override {
    textDirection = a;
    calls.push_back("SetTextDirection");
  }
  // The one setter that leaves no entry in calls.
  void SetTextPos(double x, double y) override { textX = x, textY = y; }
  void SetLineStyle(int32_t t) override { lineStyle = t, calls.push_back("SetLineStyle"); }
  void SetXorMode() override { calls.push_back("SetXorMode"); }
  void SetCopyMode() override { calls.push_back("SetCopyMode"); }
  void LockScreen() override { calls.push_back("LockScreen"); }
  void UnlockScreen() override { calls.push_back("UnlockScreen"); }
  void Paint() override { calls.push_back("Paint"); }
  void DrawSegment(double a, double b, double c, double d) override {
    segments.push_back({a, b, c, d});
  }
  void DrawCrossMarker(double x, double y) override { crosses.push_back({x, y, 0, 0}); }
  void DrawLineEquation(double a, double b, double c) override {
    equations.push_back({a, b, c, 0});
  }
  void VectorTextOut(std::string_view t) override { texts.emplace_back(t); }
  int32_t Left() override { return left_; }
  int32_t Top() override { return top_; }
  int32_t Width() override { return width; }
  int32_t Height() override { return height; }
};

// RecordOutput is a plain function with no object to write to, so the list lives here, one for all
// files that include this header.
inline std::vector<Segment>& OutputSegments() {
  static std::vector<Segment> s;
  return s;
}

inline void RecordOutput(double x1, double y1, double x2, double y2) {
  OutputSegments().push_back({x1, y1, x2, y2});
}

class View3DFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes before the pointers are installed, so it cannot undo them. A derived fixture
    // has to call this SetUp before changing any view globals.
    View3DReset();
    View3DGR = &gr;
    LineOutputProc = RecordOutput;
    OutputSegments().clear();
  }
  void TearDown() override {
    // gr dies with the fixture, so the view must let go of it here. The toolkit and contour source
    // are cleared too, since a test may have set them.
    View3DGR = nullptr;
    View3DToolkit = nullptr;
    View3DContours = nullptr;
    LineOutputProc = nullptr;
    View3DReset();
  }
  std::vector<Segment>& out() { return OutputSegments(); }

  RecordingSurface gr;
};

}  // namespace kv::test
