// The space kernel's crossings and distances beside OCCT's elementary geometry on the same
// lines and planes, over a spread of directions, plus the degenerate cases where there is no
// answer.
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <IntAna_Int3Pln.hxx>
#include <IntAna_IntConicQuad.hxx>
#include <IntAna_QuadQuadGeo.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/kernel/space/crossings.h"
#include "geometry/kernel/space/distances.h"
#include "geometry/kernel/space/lines_planes.h"

namespace kv::space {
namespace {

constexpr double kClose = 1e-9;

gp_Pnt Occt(TPoint p) { return {p.x, p.y, p.z}; }
gp_Dir Occt(TVector v) { return {v.x, v.y, v.z}; }
gp_Lin Occt(const TLine& l) { return {Occt(l.origin), Occt(l.direction)}; }
gp_Pln Occt(const TPlane& p) { return {p.normal.x, p.normal.y, p.normal.z, p.d}; }

void ExpectNear(TPoint a, const gp_Pnt& b) {
  EXPECT_NEAR(a.x, b.X(), kClose);
  EXPECT_NEAR(a.y, b.Y(), kClose);
  EXPECT_NEAR(a.z, b.Z(), kClose);
}

// Points on a twisted spiral, so that no three neighbours are on a line and no two lines made
// of them are parallel.
TPoint Sample(int i) {
  const double a = 0.7 * i + 0.3;
  return {3 * std::cos(a) + 0.1 * i, 2 * std::sin(1.3 * a) - 0.2 * i, 0.5 * i - std::cos(0.4 * a)};
}

std::vector<TLine> Lines() {
  std::vector<TLine> lines;
  for (int i = 0; i < 12; ++i) lines.push_back(*LineThrough(Sample(i), Sample(i + 5)));
  return lines;
}

std::vector<TPlane> Planes() {
  std::vector<TPlane> planes;
  for (int i = 0; i < 12; ++i) {
    const auto plane = PlaneThrough(Sample(3 * i), Sample(3 * i + 2), Sample(3 * i + 7));
    EXPECT_TRUE(plane.has_value());
    if (plane) planes.push_back(*plane);
  }
  return planes;
}

TEST(SpaceAgainstOcct, LinePlaneCrossings) {
  for (const TLine& line : Lines()) {
    for (const TPlane& plane : Planes()) {
      IntAna_IntConicQuad peer(Occt(line), Occt(plane), 1e-12);
      const auto ours = Crossing(line, plane);
      ASSERT_TRUE(peer.IsDone());
      ASSERT_EQ(ours.has_value(), !peer.IsParallel() && peer.NbPoints() == 1);
      if (!ours) continue;
      ExpectNear(ours->point, peer.Point(1));
      EXPECT_NEAR(ours->t, peer.ParamOnConic(1), kClose);
      EXPECT_NEAR(SignedDistance(plane, ours->point), 0, kClose);
    }
  }
}

TEST(SpaceAgainstOcct, PlanePlaneLines) {
  const auto planes = Planes();
  for (size_t i = 0; i < planes.size(); ++i) {
    for (size_t j = i + 1; j < planes.size(); ++j) {
      IntAna_QuadQuadGeo peer(Occt(planes[i]), Occt(planes[j]), 1e-12, 1e-12);
      const auto ours = Crossing(planes[i], planes[j]);
      ASSERT_EQ(ours.has_value(), peer.IsDone() && peer.TypeInter() == IntAna_Line);
      if (!ours) continue;
      const gp_Lin line = peer.Line(1);
      // The same line: the same direction up to its sense, and our origin on OCCT's line.
      EXPECT_NEAR(Length(Cross(ours->direction, {line.Direction().X(), line.Direction().Y(), line.Direction().Z()})),
                  0, kClose);
      EXPECT_NEAR(line.Distance(Occt(ours->origin)), 0, kClose);
      EXPECT_NEAR(SignedDistance(planes[i], ours->origin), 0, kClose);
      EXPECT_NEAR(SignedDistance(planes[j], ours->origin), 0, kClose);
    }
  }
}

TEST(SpaceAgainstOcct, ThreePlanePoints) {
  const auto planes = Planes();
  for (size_t i = 0; i + 2 < planes.size(); ++i) {
    IntAna_Int3Pln peer(Occt(planes[i]), Occt(planes[i + 1]), Occt(planes[i + 2]));
    const auto ours = Crossing(planes[i], planes[i + 1], planes[i + 2]);
    ASSERT_EQ(ours.has_value(), peer.IsDone() && !peer.IsEmpty());
    if (ours) ExpectNear(*ours, peer.Value());
  }
}

TEST(SpaceAgainstOcct, DistancesAndProjections) {
  const auto lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    const gp_Lin a = Occt(lines[i]);
    for (int k = 0; k < 10; ++k) {
      const TPoint p = Sample(20 + k);
      EXPECT_NEAR(Distance(lines[i], p), a.Distance(Occt(p)), kClose);
      EXPECT_NEAR(Distance(lines[i], Project(lines[i], p)), 0, kClose);
    }
    for (size_t j = 0; j < lines.size(); ++j) {
      if (i == j) continue;
      EXPECT_NEAR(Distance(lines[i], lines[j]), a.Distance(Occt(lines[j])), kClose);
      const auto pair = Nearest(lines[i], lines[j]);
      ASSERT_TRUE(pair.has_value());
      EXPECT_NEAR(Distance(pair->onA, pair->onB), a.Distance(Occt(lines[j])), kClose);
      // The common normal is perpendicular to both lines.
      EXPECT_NEAR(Dot(pair->onB - pair->onA, lines[i].direction), 0, kClose);
      EXPECT_NEAR(Dot(pair->onB - pair->onA, lines[j].direction), 0, kClose);
    }
  }
  for (const TPlane& plane : Planes()) {
    const gp_Pln peer = Occt(plane);
    for (int k = 0; k < 10; ++k) {
      const TPoint p = Sample(30 + k);
      EXPECT_NEAR(std::fabs(SignedDistance(plane, p)), peer.Distance(Occt(p)), kClose);
      EXPECT_NEAR(SignedDistance(plane, Project(plane, p)), 0, kClose);
    }
  }
}

TEST(SpaceFrames, FramesRoundTripAndMatchOcctAxes) {
  for (int i = 0; i < 10; ++i) {
    const auto f = FrameThrough(Sample(i), Sample(i + 1), Sample(i + 3));
    ASSERT_TRUE(f.has_value());
    // OCCT's right-handed system with the same main direction and x direction.
    const gp_Ax3 peer(Occt(f->origin), Occt(f->z), Occt(f->x));
    EXPECT_TRUE(peer.Direct());
    EXPECT_NEAR(Length(f->y - TVector{peer.YDirection().X(), peer.YDirection().Y(), peer.YDirection().Z()}), 0,
                kClose);
    // c lies in the frame's xy plane, on the side of +y.
    const TPoint c = ToFrame(*f, Sample(i + 3));
    EXPECT_NEAR(c.z, 0, kClose);
    EXPECT_GT(c.y, 0);
    const TPoint back = FromFrame(*f, ToFrame(*f, Sample(40 + i)));
    EXPECT_NEAR(Distance(back, Sample(40 + i)), 0, kClose);
    const auto along = FrameAlong(Sample(i), Sample(i + 2) - Sample(i));
    ASSERT_TRUE(along.has_value());
    EXPECT_NEAR(Dot(along->x, along->z), 0, kClose);
    EXPECT_NEAR(Length(Cross(along->x, along->y) - along->z), 0, kClose);
  }
}

TEST(SpaceDegenerate, NoAnswerWhereThereIsNone) {
  const TTolerance tol;
  EXPECT_FALSE(LineThrough({1, 2, 3}, {1, 2, 3 + 0.5 * tol.length}).has_value());
  EXPECT_FALSE(PlaneThrough({0, 0, 0}, {1, 1, 1}, {2, 2, 2}).has_value());
  EXPECT_FALSE(PlaneThrough({0, 0, 0}, TVector{0, 0, 0}).has_value());
  EXPECT_FALSE(FrameThrough({0, 0, 0}, {1, 0, 0}, {5, 0, 0}).has_value());
  EXPECT_FALSE(FrameAlong({0, 0, 0}, {0, 0, 0}).has_value());
  // A line in a plane's direction, parallel planes, three planes sharing a line.
  const TPlane z0{{0, 0, 1}, 0}, z1{{0, 0, 1}, -1}, x0{{1, 0, 0}, 0}, diagonal{Unit({1, 0, 1}), 0};
  EXPECT_FALSE(Crossing(TLine{{0, 0, 5}, {1, 0, 0}}, z0).has_value());
  EXPECT_FALSE(Crossing(z0, z1).has_value());
  EXPECT_FALSE(Crossing(z0, x0, diagonal).has_value());
  EXPECT_FALSE(Nearest(TLine{{0, 0, 0}, {0, 1, 0}}, TLine{{1, 0, 0}, {0, -1, 0}}).has_value());
  // Parallel lines still have a distance.
  EXPECT_DOUBLE_EQ(Distance(TLine{{0, 0, 0}, {0, 1, 0}}, TLine{{3, 0, 4}, {0, -1, 0}}), 5);
  // A plane through three points faces the way of (b - a) x (c - a).
  const auto up = PlaneThrough({0, 0, 2}, {1, 0, 2}, {0, 1, 2});
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->normal, (TVector{0, 0, 1}));
  EXPECT_DOUBLE_EQ(SignedDistance(*up, {7, 8, 5}), 3);
}

}  // namespace
}  // namespace kv::space
