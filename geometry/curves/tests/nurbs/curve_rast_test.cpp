// The curve rasteriser: the polyline path, the NURBS path's subdivision and its
// chord test, the handlers in their order, Stop and the texts; the runs drawn into a picture
// kept beside a golden one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/curve_rast.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "platform/bitmap.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

struct TRun {
  std::vector<TKTPointD3> points;
  std::vector<double> params;
  std::vector<TKTPointD3> tangents;
  int32_t stopAfter = -1;
  TKTCurveRast* rast = nullptr;
};

void OnPoint(void* data, const TKTPointD3& p) {
  auto& run = *static_cast<TRun*>(data);
  run.points.push_back(p);
  if (run.stopAfter >= 0 && static_cast<int32_t>(run.points.size()) >= run.stopAfter) run.rast->Stop = true;
}
void OnPointParam(void* data, const TKTPointD3& p, double t) {
  auto& run = *static_cast<TRun*>(data);
  run.points.push_back(p);
  run.params.push_back(t);
}
void OnPointTangent(void* data, const TKTPointD3& p, const TKTPointD3& tangent) {
  auto& run = *static_cast<TRun*>(data);
  run.points.push_back(p);
  run.tangents.push_back(tangent);
}

template <class F>
void ExpectRuntimeText(F&& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

// The unit circle of four rational quadratic spans, counter-clockwise from (1, 0).
Owned<TKTNURBSCurve> RastCircle(double r = 1, double cx = 0, double cy = 0) {
  const double w = std::sqrt(0.5);
  return Nurbs(2,
               {{cx + r, cy},
                {cx + r, cy + r, w},
                {cx, cy + r},
                {cx - r, cy + r, w},
                {cx - r, cy},
                {cx - r, cy - r, w},
                {cx, cy - r},
                {cx + r, cy - r, w},
                {cx + r, cy}},
               {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4});
}

TEST(CurveRast, ThePolylineFromOneHalfToThreeAndOnToFourAndAHalf) {
  auto p = Polyline({{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 0}});
  TKTCurveRast rast;
  rast.SetCurve(p.get());
  EXPECT_EQ(rast.Kind(), 0);
  TRun run;
  rast.OnPoint = {OnPoint, &run};
  rast.MoveTo(0.5);
  EXPECT_EQ(rast.LastParam, 0.5);
  EXPECT_EQ(rast.LastPoint.x, 0.5);
  rast.RastTo(3);
  ASSERT_EQ(run.points.size(), 3u);
  EXPECT_EQ(run.points[0].x, 1);
  EXPECT_EQ(run.points[1].x, 2);
  EXPECT_EQ(run.points[2].x, 3);
  rast.RastTo(4.5);
  ASSERT_EQ(run.points.size(), 5u);
  EXPECT_EQ(run.points[3].x, 4);
  EXPECT_EQ(run.points[4].x, 4.5);
  EXPECT_EQ(run.points[4].y, 0);
  TKTPointD3 last;
  rast.GetLastPoint(last);
  EXPECT_EQ(last.x, 4.5);
  EXPECT_EQ(rast.LastParam, 4.5);
  // The parameter handler gets the vertices' parameters.
  TRun params;
  TKTCurveRast other;
  other.SetCurve(p.get());
  other.OnPointParam = {OnPointParam, &params};
  other.MoveTo(0);
  other.RastTo(2.25);
  EXPECT_EQ(params.params, (std::vector<double>{1, 2, 2.25}));
}

TEST(CurveRast, AStraightNurbsSpanGivesOnlyItsEndPoint) {
  auto line = Nurbs(3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 0, 0, 1, 1, 1, 1});
  TKTCurveRast rast;
  rast.SetCurve(line.get());
  EXPECT_EQ(rast.Kind(), 1);
  EXPECT_EQ(rast.Tolerance(), 0.1);
  TRun run;
  rast.OnPoint = {OnPoint, &run};
  rast.MoveTo(0);
  rast.RastTo(1);
  ASSERT_EQ(run.points.size(), 1u);
  EXPECT_EQ(run.points[0].x, 3);
  EXPECT_EQ(run.points[0].y, 3);
}

TEST(CurveRast, WithoutAHandlerTheNurbsPathRaises) {
  auto c = RastCircle();
  TKTCurveRast rast;
  rast.SetCurve(c.get());
  rast.MoveTo(0);
  ExpectRuntimeText([&] { rast.RastTo(4); }, rast_text::kNoHandler);
  auto p = Polyline({{0, 0}, {1, 0}});
  rast.SetCurve(p.get());
  rast.MoveTo(0);
  ExpectRuntimeText([&] { rast.RastTo(1); }, rast_text::kNoHandler);
}

TEST(CurveRast, StopInAHandlerEndsTheRun) {
  auto c = RastCircle();
  TKTCurveRast rast;
  rast.SetCurve(c.get());
  rast.SetTolerance(0.001);
  TRun run;
  run.rast = &rast;
  run.stopAfter = 3;
  rast.OnPoint = {OnPoint, &run};
  rast.MoveTo(0);
  rast.RastTo(4);
  EXPECT_EQ(run.points.size(), 3u);
  EXPECT_TRUE(rast.Stop);
  auto p = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}});
  TKTCurveRast poly;
  poly.SetCurve(p.get());
  TRun prun;
  prun.rast = &poly;
  prun.stopAfter = 2;
  poly.OnPoint = {OnPoint, &prun};
  poly.MoveTo(0);
  poly.RastTo(5);
  EXPECT_EQ(prun.points.size(), 2u);
}

TEST(CurveRast, TheTextsOfUnknownCurvesAndOfNoCurve) {
  TKTCurveRast rast;
  EXPECT_EQ(rast.Kind(), -1);
  ExpectRuntimeText([&] { rast.RastTo(1); }, rast_text::kRastTo);
  auto b = Bezier({{0, 0}, {1, 1}, {2, 0}});
  ExpectRuntimeText([&] { rast.SetCurve(b.get()); }, rast_text::kUnknownCurve);
  EXPECT_STREQ(rast_text::kUnknownCurve,
               "TKTCurveRast: \xCD\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xFB\xE9 \xF2\xE8\xEF \xEA\xF0\xE8\xE2\xEE\xE9");
  EXPECT_EQ(std::strlen(rast_text::kNoHandler), 39u);
  auto c = RastCircle();
  rast.SetCurve(c.get());
  rast.SetCurve(nullptr);
  EXPECT_EQ(rast.Kind(), -1);
}

TEST(CurveRast, TheHandlersInTheirOrderAndTheSpanStarts) {
  auto c = RastCircle();
  TKTCurveRast rast;
  rast.SetCurve(c.get());
  rast.SetTolerance(0.01);
  TRun byPoint, byParam, byTangent;
  rast.OnPoint = {OnPoint, &byPoint};
  rast.OnPointParam = {OnPointParam, &byParam};
  rast.MoveTo(0);
  rast.RastTo(4);
  EXPECT_FALSE(byPoint.points.empty());
  EXPECT_TRUE(byParam.points.empty());
  // Without OnPoint the parameters, rising to the end.
  rast.OnPoint = {};
  rast.MoveTo(0);
  rast.RastTo(4);
  ASSERT_FALSE(byParam.params.empty());
  for (size_t i = 1; i < byParam.params.size(); ++i) EXPECT_GT(byParam.params[i], byParam.params[i - 1]);
  EXPECT_EQ(byParam.params.back(), 4);
  EXPECT_EQ(byParam.points.size(), byPoint.points.size());
  // The tangent handler gets every point and, once more, the start of each following span.
  rast.OnPointParam = {};
  rast.OnPointTangent = {OnPointTangent, &byTangent};
  rast.MoveTo(0);
  rast.RastTo(4);
  EXPECT_EQ(byTangent.points.size(), byPoint.points.size() + 3);
  for (size_t i = 0; i < byTangent.points.size(); ++i) {
    const TKTPointD3 &p = byTangent.points[i], &t = byTangent.tangents[i];
    // A circle's tangent is normal to its radius and runs counter-clockwise (the weights are
    // singles: the circle is one within their rounding).
    EXPECT_NEAR(p.x * t.x + p.y * t.y, 0, 1e-7) << i;
    EXPECT_NEAR(p.x * t.y - p.y * t.x, 1, 1e-7) << i;
  }
  // Each chord within the tolerance of the circle.
  TKTPointD3 a{1, 0, 0};
  for (const TKTPointD3& b : byPoint.points) {
    const double mid = std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2);
    EXPECT_LE(1 - mid, 0.01) << b.x << " " << b.y;
    a = b;
  }
}

TEST(CurveRast, ChordAcceptance) {
  const TKTPointD3 x{1, 0, 0}, y{0, 1, 0}, o{0, 0, 0};
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, x, {10, 0, 0}, x, 0.1));
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, y, {0.002, 0, 0}, {0, -1, 0}, 0.1));  // 50 L <= tol
  EXPECT_FALSE(TKTCurveRast::ChordAcceptable(o, y, {0.05, 0, 0}, {0, -1, 0}, 0.1));
  // An S-bend (the tangents on one side of the chord): short, or both close to the chord.
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, y, {0.05, 0, 0}, y, 0.1));
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, {1, 0.01, 0}, {10, 0, 0}, {1, 0.01, 0}, 0.2));
  EXPECT_FALSE(TKTCurveRast::ChordAcceptable(o, {1, 0.01, 0}, {10, 0, 0}, {1, 0.01, 0}, 0.05));
  EXPECT_FALSE(TKTCurveRast::ChordAcceptable(o, y, {1, 0, 0}, {0, -1, 0}, 0.1));
  // An arc (the tangents on both sides of the chord): a turn of 0.6 rad fails however large the
  // tolerance, one of 0.1 passes by its sagitta.
  const double a = 0.3;
  EXPECT_FALSE(TKTCurveRast::ChordAcceptable(o, {std::cos(a), std::sin(a), 0}, {1, 0, 0},
                                             {std::cos(a), -std::sin(a), 0}, 0.1));
  const double b = 0.05;
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, {std::cos(b), std::sin(b), 0}, {1, 0, 0},
                                            {std::cos(b), -std::sin(b), 0}, 0.1));
  // In space as in the plan.
  EXPECT_TRUE(TKTCurveRast::ChordAcceptable(o, {0, 0, 1}, {0, 0, 5}, {0, 0, 1}, 0.1));
}

// ---- the picture ----

struct TDrawn {
  platform::TBitmap* bitmap;
  platform::TColor color;
  double scale, dx, dy;
  bool marks;
  TKTPointD3 last{0, 0, 0};
  int32_t count = 0;
  int X(double x) const { return static_cast<int>(std::lround(dx + scale * x)); }
  int Y(double y) const { return static_cast<int>(std::lround(dy - scale * y)); }
};

void Mark(TDrawn& d, const TKTPointD3& p) {
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) d.bitmap->SetPixel(d.X(p.x) + i, d.Y(p.y) + j, platform::RGB(220, 0, 0));
}

void DrawTo(void* data, const TKTPointD3& p) {
  auto& d = *static_cast<TDrawn*>(data);
  platform::TCanvas& canvas = d.bitmap->Canvas();
  canvas.Pen().color = d.color;
  canvas.MoveTo(d.X(d.last.x), d.Y(d.last.y));
  canvas.LineTo(d.X(p.x), d.Y(p.y));
  if (d.marks) Mark(d, p);
  d.last = p;
  ++d.count;
}

int32_t Draw(platform::TBitmap& bitmap, TKTCurve& curve, double tolerance, platform::TColor color, double scale,
             double dx, double dy, bool marks) {
  TDrawn drawn{&bitmap, color, scale, dx, dy, marks};
  TKTCurveRast rast;
  rast.SetCurve(&curve);
  rast.SetTolerance(tolerance / scale);
  rast.OnPoint = {DrawTo, &drawn};
  rast.MoveTo(curve.ParamMin());
  drawn.last = rast.LastPoint;
  if (marks) Mark(drawn, drawn.last);
  rast.RastTo(curve.ParamMax());
  return drawn.count;
}

TEST(CurveRast, RunsDrawnAsAPicture) {
  platform::TBitmap bitmap(480, 320);
  platform::TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().color = platform::RGB(255, 255, 255);
  canvas.FillRect({0, 0, 480, 320});
  // A circle within 0.02 pixel, its emitted points marked; beside it within 8 pixels, where
  // the chords stop at the turn of acos 0.98 (11.5 degrees) a chord.
  auto fine = RastCircle(60, 0, 0);
  auto coarse = RastCircle(60, 0, 0);
  const int32_t finePoints = Draw(bitmap, *fine, 0.02, platform::RGB(0, 0, 0), 1, 90, 90, true);
  const int32_t coarsePoints = Draw(bitmap, *coarse, 8, platform::RGB(0, 0, 160), 1, 240, 90, true);
  EXPECT_GT(finePoints, coarsePoints);
  EXPECT_GE(coarsePoints, 4);
  // A cubic S-bend and a quintic wave, at a pixel.
  auto bend = Nurbs(3, {{0, 0}, {40, 80}, {80, -80}, {120, 0}, {160, 60}, {200, 20}}, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  Draw(bitmap, *bend, 1, platform::RGB(0, 128, 0), 1, 20, 250, true);
  auto wave = Nurbs(5, {{0, 0}, {20, 50}, {40, -50}, {60, 50}, {80, -50}, {100, 50}, {120, 0}},
                    {0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2});
  Draw(bitmap, *wave, 1, platform::RGB(160, 0, 160), 1, 260, 250, false);
  // A polyline hands out its vertices.
  auto zigzag = Polyline({{0, 0}, {30, 40}, {60, 0}, {90, 40}, {120, 0}});
  EXPECT_EQ(Draw(bitmap, *zigzag, 1, platform::RGB(128, 128, 128), 1, 340, 150, true), 4);
  EXPECT_TRUE(MatchesGolden(bitmap, "curve_rast_runs.png"));
}

}  // namespace
}  // namespace kv::test
