// The face frame: both orientations project alike, loops are made continuous, near points
// ring the bell, heights snap toward zero.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/solid_store.h"

namespace kv::test {
namespace {

class KgmFaceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmSetEdgeBase(1);
  }
  void TearDown() override {
    KgmFaceFrame.reset();
    KgmFreeStore();
  }
  // A loop of face 7 through the given vertices (1-based), each edge on side 1.
  void Loop(int n) {
    for (int i = 1; i <= n; ++i) {
      TKgmEdge e{};
      e.V2 = static_cast<uint16_t>(i);
      e.V1 = static_cast<uint16_t>(i % n + 1);
      e.Next1 = static_cast<uint16_t>(i % n + 1);
      e.T1 = 7;
      KgmEdgeAt(i) = e;
    }
    KgmNextEdge = n + 1;
  }
};

TEST_F(KgmFaceFrameTest, BothOrientationsProjectAlikeAndOrientationZeroStoresTheNegatedPlane) {
  const double s = std::sqrt(0.5);
  KgmPlaneAt(1) = {s, 0, s, -3};  // x + z = 3 sqrt 2
  KgmPlaneAt(2) = {s, 0, s, -3};
  const TKgmVertex pts[3] = {{3 * s, 1, 3 * s}, {3 * s + 1, 2, 3 * s - 1}, {3 * s - 2, -1, 3 * s + 2}};
  for (int i = 0; i < 3; ++i) KgmVertexAt(i + 1) = pts[i];
  LstPLV_OBJ a(1, 1, 1), b(1, 0, 2);
  EXPECT_EQ(+KgmPlaneAt(1).A, s);
  EXPECT_EQ(+KgmPlaneAt(2).A, -s);
  EXPECT_EQ(+KgmPlaneAt(2).D, 3);
  TKgmPoint2 lo{1e37, 1e37}, hi{-1e37, -1e37}, p, q;
  for (uint16_t v = 1; v <= 3; ++v) {
    a.ProjectVertex(v, lo, hi, p);
    b.ProjectVertex(v, lo, hi, q);
    EXPECT_EQ(p.X, q.X);
    EXPECT_EQ(p.Y, q.Y);
  }
  // The frame keeps distances in the plane.
  const TKgmPoint2 p1 = a.Point(1), p2 = a.Point(2);
  EXPECT_NEAR(std::hypot(p1.X - p2.X, p1.Y - p2.Y), std::sqrt(3.0), 1e-5);
  EXPECT_LE(lo.X, std::fmin(p1.X, p2.X));
  EXPECT_GE(hi.Y, std::fmax(p1.Y, p2.Y));
}

TEST_F(KgmFaceFrameTest, HeightsSnapToTheMicronGridTowardZero) {
  KgmPlaneAt(1) = {0, 0, 1, -2};
  LstPLV_OBJ f(1, 1, 1);
  const double* row2 = f.Frame[1];
  const double cases[][2] = {{-0.0000015, -0.000001}, {0.0000015, 0.000001}, {2.0000037, 2.000003}};
  for (const auto& c : cases) {
    KgmVertexAt(1) = {f.Origin[0] + c[0] * row2[0], f.Origin[1] + c[0] * row2[1], f.Origin[2] + c[0] * row2[2]};
    TKgmPoint2 lo{1e37, 1e37}, hi{-1e37, -1e37}, p;
    f.ProjectVertex(1, lo, hi, p);
    EXPECT_EQ(p.Y, Through48(c[1])) << c[0];
    EXPECT_EQ(f.Point(1).Y, p.Y);
  }
}

TEST_F(KgmFaceFrameTest, LoopIsMadeContinuousAndNearPointsRingTheBell) {
  KgmPlaneAt(1) = {0, 0, 1, 0};
  const TKgmVertex pts[5] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {4, 4.0000001, 0}};
  for (int i = 0; i < 5; ++i) KgmVertexAt(i + 1) = pts[i];
  Loop(4);
  // Edge 3 starts at a stray vertex, edge 1 (the start) too.
  KgmEdgeAt(3).V2 = 5;
  KgmEdgeAt(1).V2 = 5;
  LstPLV_OBJ f(1, 1, 1);
  TKgmPoint2 lo, hi;
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.ProjectLoop(7, 1, hi, lo), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(+KgmEdgeAt(3).V2, 3);
  EXPECT_EQ(+KgmEdgeAt(1).V2, 1);
  EXPECT_NEAR(hi.X - lo.X, 4, 1e-9);
  EXPECT_NEAR(hi.Y - lo.Y, 4, 1e-9);

  // Vertex 5 next to vertex 3: a loop 1 2 3 5 4 has one near pair.
  for (int i = 1; i <= 5; ++i) {
    TKgmEdge e{};
    const uint16_t order[6] = {1, 2, 3, 5, 4, 1};
    e.V2 = order[i - 1], e.V1 = order[i], e.Next1 = static_cast<uint16_t>(i % 5 + 1), e.T1 = 7;
    KgmEdgeAt(i) = e;
  }
  KgmNextEdge = 6;
  testing::internal::CaptureStdout();
  EXPECT_EQ(f.ProjectLoop(7, 1, hi, lo), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a\a");
}

}  // namespace
}  // namespace kv::test
