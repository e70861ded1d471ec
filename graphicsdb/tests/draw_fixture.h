/*
 * Gives the drawing tests a new base, an offscreen view installed as the current one, and a log of
 * what the output layer exports. SetUp lets DogTest make the base first, then prepares the view
 * and clears the output state; TearDown takes this down again before the base goes. The hooks are
 * lambdas without captures, so they find the running test's log through a static pointer that is
 * set between SetUp and TearDown. Tests check either the logged strings or the pixels of the
 * view's back buffer.
 */
#pragma once
// A new base with an offscreen view as GR, and the export hooks taking down what the output
// layer hands them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/tests/dog_fixture.h"

namespace kv::test {

struct TExportLog {
  std::vector<std::string> items;
  static TExportLog* active;
};
inline TExportLog* TExportLog::active = nullptr;

inline std::string Fmt(double v) {
  const long long r = std::llround(v * 1000);
  std::string s = std::to_string(r / 1000);
  if (r % 1000) s += "." + std::to_string(std::llabs(r % 1000));
  // Integer division loses the sign of values between -1 and 0: -0.25 gives r = -250 and r / 1000
  // = 0, so the minus is put back for "-0.250".
  if (r < 0 && r > -1000) s = "-" + s;
  return s;
}

class DrawTest : public DogTest {
 protected:
  void SetUp() override {
    DogTest::SetUp();
    view = std::make_unique<TKGRView>();
    view->SetSize(400, 200);
    view->Loaded();
    // 200 by 100 units on 400 by 200 pixels make two pixels to the unit in both directions.
    view->SetWindow(-100, -50, 100, 50);
    previous_ = SetGR(view.get());
    DogOut = {};
    DogBase.GraphicsOutput = 1;
    DogResetShell();
    TExportLog::active = &log;
  }
  void TearDown() override {
    // The view dies with the fixture after this method, so the earlier one is put back first and
    // no pointer to a destroyed view remains.
    SetGR(previous_);
    DogExport = {};
    DogOut = {};
    TExportLog::active = nullptr;
    DogTest::TearDown();
  }
  // Lines, arcs, circles and texts reach the log while the export mode is 1.
  void LogExports() {
    DogOut.ExportMode = 1;
    DogExport.Line = [](double x1, double y1, double x2, double y2, int32_t, int32_t) {
      TExportLog::active->items.push_back("line " + Fmt(x1) + " " + Fmt(y1) + " " + Fmt(x2) + " " + Fmt(y2));
    };
    DogExport.Arc = [](double cx, double cy, double a1, double a2, double r, int32_t, int32_t) {
      TExportLog::active->items.push_back("arc " + Fmt(cx) + " " + Fmt(cy) + " " + Fmt(a1) + " " + Fmt(a2) + " " +
                                          Fmt(r));
    };
    DogExport.Circle = [](double cx, double cy, double r, int32_t, int32_t) {
      TExportLog::active->items.push_back("circle " + Fmt(cx) + " " + Fmt(cy) + " " + Fmt(r));
    };
    DogExport.Text = [](bool, std::string_view text, double, double, double, double, int32_t, int32_t) {
      TExportLog::active->items.push_back("text " + std::string(text));
    };
  }
  platform::TColor At(double x, double y) {
    return view->BackBuffer().Bitmap().Pixel(view->WorldToPixelX(x), view->WorldToPixelY(y));
  }
  platform::TColor Pen(int index) {
    // A view of its own answers which colour an index means, so the pen of the view under test
    // stays as it is.
    TKGRView probe;
    probe.SetSize(4, 4);
    probe.Loaded();
    probe.SetPenColorIndex(index);
    return probe.BufferCanvas().Pen().color;
  }
  int CountColour(platform::TColor c) {
    const platform::TBitmap& b = view->BackBuffer().Bitmap();
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
  }
  std::string Pixels() {
    const platform::TBitmap& b = view->BackBuffer().Bitmap();
    std::string all;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) all += std::to_string(b.Pixel(x, y)) + ",";
    return all;
  }
  double Shell(int k) { return Real48Decode(Dog.Shell[k]); }

  std::unique_ptr<TKGRView> view;
  TExportLog log;
  TKGRView* previous_ = nullptr;
};

}  // namespace kv::test
