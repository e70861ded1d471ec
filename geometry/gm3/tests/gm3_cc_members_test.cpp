// The CC method statements' constructions: drives along a base, curves between two rails,
// CONNEC and PROJEC, with their point spacing, attached vectors and errors.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;
constexpr int kMembersCc = gm3word::CC;

std::vector<TCell> MembersCat(std::vector<TCell> a, const std::vector<TCell>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Gm3Members : public Gm3Fixture {
 protected:
  static int Run(double target, const std::vector<TCell>& cells) { return Gm3Statement(kMembersCc, target, cells); }
  // Plane curve n from the elements, placed by the axis pair when one is given.
  static void Plane(int n, const std::vector<TGpsElement>& elements, std::vector<TCell> axes = {}) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    ASSERT_EQ(Run(n, MembersCat(axes, {W(K, 1), V(first), V(last), V(0)})), 0);
  }
  // Method word, BASES, DRIVES (none when empty), PROFILE and further cells.
  static std::vector<TCell> Method(int word, const std::vector<int>& bases, const std::vector<int>& drives,
                                   int profile, std::vector<TCell> more) {
    std::vector<TCell> c{W(word), W(Bases), V()};
    for (int b : bases) c.push_back(W(CC, b));
    if (!drives.empty()) {
      c.push_back(W(Drives));
      c.push_back(V());
      for (int d : drives) c.push_back(W(CC, d));
    }
    if (profile > 0) c = MembersCat(c, {W(Profile), V(), W(CC, profile)});
    return MembersCat(c, more);
  }
  static TGm3CurveHeader Header(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    return h;
  }
  static uint8_t State(int n) {
    TGm3IndexEntry e{};
    Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &e);
    return e.State;
  }
  static std::vector<TGpsElement> Records(int n) {
    const TGm3CurveHeader h = Header(n);
    std::vector<TGpsElement> r(static_cast<size_t>(h.Last - h.First + 1));
    GpsReadElements(r.data(), h.First, h.Last - h.First + 1);
    return r;
  }
  static TGm3Vec3 At(const TGpsElement& e) { return {e.X, e.Y, e.P1}; }
  // A spatial curve n through the points, without vectors.
  static void SpatialCurve(int n, const std::vector<TGm3Vec3>& points) {
    const int32_t first = GpsWritePos;
    for (size_t i = 0; i < points.size(); ++i)
      Write(first + static_cast<int32_t>(i),
            {Space(static_cast<int16_t>(i + 1 == points.size() ? 5 : 4), points[i].x, points[i].y, points[i].z)});
    TGm3CurveHeader h{};
    h.First = first;
    h.Last = first + static_cast<int32_t>(points.size()) - 1;
    Gm3PutCurve(static_cast<uint16_t>(n), h, 2);
  }
  // Every record of curve n is a point of a run with a unit vector or the no-vector mark.
  static void ExpectUnitVectors(int n) {
    for (const TGpsElement& e : Records(n)) {
      ASSERT_TRUE(std::abs(e.Kind) == 4 || std::abs(e.Kind) == 5) << e.Kind;
      if (e.P2 >= 12) continue;
      const TGm3Vec3 v = Gm3CcRecordVector(e);
      EXPECT_LE(e.P2 * e.P2 + e.P3 * e.P3, 1 + 1e-12);
      EXPECT_NEAR(space::Length(v), 1, 1e-6);
    }
  }
};

TEST_F(Gm3Members, ADriveMovedAlongABase) {
  Plane(1, {Line(0, 0), Line(10, 0)});                // base along x
  Plane(2, {Line(0, 0), Line(0, 5)}, {W(X), W(Z)});   // drive up z
  Plane(3, {Line(0, 0), Line(1, 1)});                 // diagonal profile
  Plane(4, {Line(0, 0), Line(0.6, 0.8)});             // length 1
  ASSERT_EQ(Run(10, Method(Parall, {1}, {2}, 3, {W(Step, 0.1)})), 0);
  EXPECT_EQ(Header(10).Method, 111);
  std::vector<TGpsElement> r = Records(10);
  // sqrt 2 / 0.1 rounds to 14, plus one, plus the profile's end.
  ASSERT_EQ(r.size(), 16u);
  EXPECT_NEAR(Header(10).Length, std::sqrt(125.0), 1e-9);
  for (size_t i = 0; i < r.size(); ++i) {
    const double t = static_cast<double>(i) / 15;
    EXPECT_NEAR(r[i].X, 10 * t, 1e-9);
    EXPECT_NEAR(r[i].Y, 0, 1e-12);
    EXPECT_NEAR(r[i].P1, 5 * t, 1e-9);
    // x along the base crossed with z up the drive: -y.
    EXPECT_NEAR(r[i].P3, -1, 1e-12);
    EXPECT_EQ(Copy(r[i].Kind), i + 1 == r.size() ? 5 : 4);
  }
  // With SHADE the vector is the drive's tangent, z up.
  ASSERT_EQ(Run(11, Method(Parall, {1}, {2}, 3, {W(Step, 0.1), W(Shade)})), 0);
  EXPECT_EQ(Copy(Records(11)[3].P2), 0);
  EXPECT_EQ(Copy(Records(11)[3].Kind), 4);
  EXPECT_NEAR(Gm3CcRecordVector(Records(11)[3]).z, 1, 1e-9);
  // A profile of length 1 with STEP 0.3: 1 / 0.3 rounds to 3, plus one, plus the end.
  ASSERT_EQ(Run(12, Method(Parall, {1}, {2}, 4, {W(Step, 0.3)})), 0);
  EXPECT_EQ(Records(12).size(), 5u);
  ExpectUnitVectors(10);
  ExpectUnitVectors(11);
}

TEST_F(Gm3Members, RadialAndNormalAboutACircle) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});  // circle of radius 10 about the z axis
  Plane(2, {Line(2, 0), Line(2, 3)});
  Plane(3, {Line(0, 0), Line(1, 0)});
  ASSERT_EQ(Run(10, Method(Radial, {1}, {2}, 3, {W(Step, 0.05)})), 0);
  for (const TGpsElement& e : Records(10)) {
    EXPECT_NEAR(std::hypot(e.X, e.Y), 12, 1e-6);
    EXPECT_NEAR(e.P1, 0, 1e-12);
    // The drive turned about z sweeps a cylinder: its normal points across the axis.
    const TGm3Vec3 v = Gm3CcRecordVector(e);
    EXPECT_NEAR(v.z, 0, 1e-9);
    EXPECT_NEAR(std::fabs(v.x * e.X + v.y * e.Y), 12, 1e-6);
  }
  EXPECT_NEAR(Header(10).Length, 24 * 21 * std::sin(std::numbers::pi / 21), 1e-6);
  // NORMAL: the drive's x across the base (t x n is z for a counter-clockwise plane base).
  ASSERT_EQ(Run(11, Method(Normal, {1}, {2}, 3, {W(Step, 0.05)})), 0);
  for (const TGpsElement& e : Records(11)) {
    EXPECT_NEAR(std::hypot(e.X, e.Y), 10, 1e-6);
    EXPECT_NEAR(e.P1, 2, 1e-9);
  }
  ExpectUnitVectors(10);
  ExpectUnitVectors(11);
  // A base through the z axis cannot be turned about it; a spatial base without vectors
  // gives NORMAL no normal.
  Plane(4, {Line(0, 0), Line(5, 0)});
  EXPECT_EQ(Run(12, Method(Radial, {4}, {2}, 3, {W(Step, 0.5)})), 55);
  EXPECT_EQ(State(12), 0);
  SpatialCurve(5, {{0, 0, 0}, {5, 0, 0}});
  EXPECT_EQ(Run(12, Method(Normal, {5}, {2}, 3, {W(Step, 0.5)})), 55);
}

TEST_F(Gm3Members, ProfileRangesAndTheFullFraction) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 0), Line(0, 5)}, {W(X), W(Z)});
  Plane(3, {Line(0, 0), Line(1.0000005, 0)});
  Plane(4, {Line(0, 0), Line(1.00001, 0)});
  // 1.0000005 lies inside PARALL's range, where it counts as the whole base, and outside
  // NORMAL's.
  ASSERT_EQ(Run(10, Method(Parall, {1}, {2}, 3, {W(Step, 0.5)})), 0);
  EXPECT_NEAR(Records(10).back().X, 10, 1e-12);
  EXPECT_EQ(Run(11, Method(Normal, {1}, {2}, 3, {W(Step, 0.5)})), 51);
  EXPECT_EQ(Run(11, Method(Parall, {1}, {2}, 4, {W(Step, 0.5)})), 51);
  EXPECT_EQ(State(11), 0);
}

TEST_F(Gm3Members, SeveralDrivesBlendAlongTheSections) {
  // A base with one defining point (at x = 4): two sections, three drives.
  const int32_t first = GpsWritePos;
  const int32_t last = Write(first, {Line(0, 0), Line(10, 0)});
  ASSERT_EQ(Run(1, {W(K, 1), V(first), V(last), V(0), W(op::Point), V(4), V(0), V()}), 0);
  ASSERT_EQ(Copy(Header(1).SpanCount), 1);
  Plane(2, {Line(0, 0), Line(0, 2)}, {W(X), W(Z)});
  Plane(3, {Line(0, 0), Line(0, 4)}, {W(X), W(Z)});
  Plane(4, {Line(0, 0), Line(0, 8)}, {W(X), W(Z)});
  Plane(5, {Line(1.5, 1), Line(1.5, 1)});  // the single point x = 1.5, y = 1 (the drive's end)
  for (const std::vector<TCell>& fillet : {std::vector<TCell>{}, std::vector<TCell>{W(Fillet)}}) {
    ASSERT_EQ(Run(10, Method(Parall, {1}, {2, 3, 4}, 5, MembersCat({W(Step, 1)}, fillet))), 0);
    EXPECT_EQ(Header(10).Method, 121);
    const TGpsElement e = Records(10).back();
    // Halfway along the second section (x = 7), halfway between heights 4 and 8.
    EXPECT_NEAR(e.X, 7, 1e-9);
    EXPECT_NEAR(e.P1, 6, 1e-5);
  }
  // FILLET with contour laws: section 2 blends by law 2, here a fifth of the fraction.
  const int32_t law = GpsWritePos;
  Write(law, {Line(0, 0), Line(1, 0.2)});
  const std::vector<TCell> lawCell{W(K, 1), V(law), V(law + 1), V(0)};
  ASSERT_EQ(Run(10, Method(Parall, {1}, {2, 3, 4}, 5, MembersCat(MembersCat({W(Step, 1), W(Fillet), W(Semicolon)}, lawCell), lawCell))),
            0);
  EXPECT_NEAR(Records(10).back().P1, (4 + 0.1 * 4) * 0.999999, 1e-9);
  // The end of the base: the last section at its full fraction.
  Plane(6, {Line(2, 0), Line(2, 0)});
  ASSERT_EQ(Run(11, Method(Parall, {1}, {2, 3, 4}, 6, {W(Step, 1)})), 0);
  EXPECT_NEAR(Records(11).back().X, 10, 1e-4);
  // Two drives do not fit a base of two sections.
  EXPECT_EQ(Run(12, Method(Parall, {1}, {2, 3}, 5, {W(Step, 1)})), 26);
  EXPECT_EQ(Run(12, Method(Parall, {1}, {2, 3, 4}, 5, {W(Step, 1), W(Fillet)})), 0);
  ExpectUnitVectors(10);
}

class Gm3Rails : public Gm3Members {
 protected:
  void SetUp() override {
    Gm3Members::SetUp();
    Plane(1, {Line(0, 0), Line(10, 0)});               // first rail
    Plane(2, {Line(0, 5), Line(10, 5)});               // second rail, 5 across
    Plane(3, {Line(0, 0), Line(5, 0)}, {W(Y), W(Z)});  // section: a line from rail to rail
    Plane(4, {Line(0, 0), Line(1, 1)});                // profile
  }
};

TEST_F(Gm3Rails, OneSectionBetweenTwoRails) {
  for (int word : {Parall, Normal, Perpen}) {
    ASSERT_EQ(Run(10, Method(word, {1, 2}, {3}, 4, {W(Step, 0.1)})), 0) << word;
    const std::vector<TGpsElement> r = Records(10);
    EXPECT_NEAR(r.front().X, 0, 1e-9);
    EXPECT_NEAR(r.back().X, 10, 1e-3);
    EXPECT_NEAR(r.back().Y, 5, 1e-3);
    for (const TGpsElement& e : r) {
      EXPECT_NEAR(e.Y, e.X / 2, 1e-3) << word;
      EXPECT_NEAR(e.P1, 0, 1e-9);
      // The surface between the rails is the plane z = 0.
      EXPECT_NEAR(std::fabs(Gm3CcRecordVector(e).z), 1, 1e-6);
    }
    ExpectUnitVectors(10);
  }
  // x = 1.000005 is clamped for PARALL and refused for PERPEN.
  Plane(5, {Line(0, 0), Line(1.000005, 0)});
  EXPECT_EQ(Run(11, Method(Parall, {1, 2}, {3}, 5, {W(Step, 0.5)})), 0);
  EXPECT_NEAR(Records(11).back().X, 10 * 0.99999, 1e-9);
  EXPECT_EQ(Run(11, Method(Perpen, {1, 2}, {3}, 5, {W(Step, 0.5)})), 51);
  // A third base is no section curve.
  EXPECT_EQ(Run(12, Method(Parall, {1, 2, 1}, {3}, 4, {W(Step, 0.5)})), 26);
  EXPECT_EQ(State(12), 0);
}

TEST_F(Gm3Rails, SectionPointsLandOnTheRails) {
  // A profile along y = 0 stays on the first rail, along y = 1 on the second (y clamped to
  // 0.99999 of the section).
  Plane(5, {Line(0, 0), Line(1, 0)});
  Plane(6, {Line(0, 1), Line(1, 1)});
  ASSERT_EQ(Run(10, Method(Parall, {1, 2}, {3}, 5, {W(Step, 0.25)})), 0);
  for (const TGpsElement& e : Records(10)) EXPECT_NEAR(e.Y, 0, 1e-9);
  ASSERT_EQ(Run(11, Method(Parall, {1, 2}, {3}, 6, {W(Step, 0.25)})), 0);
  for (const TGpsElement& e : Records(11)) EXPECT_NEAR(e.Y, 5 * 0.99999, 1e-9);
  // Rails that touch put every point on the first rail.
  Plane(7, {Line(0, 0), Line(10, 0)});
  ASSERT_EQ(Run(12, Method(Parall, {1, 7}, {3}, 6, {W(Step, 0.25)})), 0);
  for (const TGpsElement& e : Records(12)) EXPECT_NEAR(e.Y, 0, 1e-12);
  ExpectUnitVectors(12);
}

TEST_F(Gm3Rails, RadialAndNormalPlanesBetweenTwoCircles) {
  // Rails: circles of radius 10 and 15 about the z axis; the profile spirals out across the
  // flat ring between them.
  Plane(20, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  Plane(21, {Arc(3, 15, 0, 0, 0, 15), Line(15, 0)});
  for (int word : {Radial, Normal}) {
    ASSERT_EQ(Run(22, Method(word, {20, 21}, {3}, 4, {W(Step, 0.02)})), 0) << word;
    const std::vector<TGpsElement> r = Records(22);
    ASSERT_GT(r.size(), 60u);
    for (size_t i = 0; i < r.size(); ++i) {
      const double f = std::min(static_cast<double>(i) / (r.size() - 1), word == Radial ? 0.99999 : 0.9999999);
      const TGm3Vec3 p = At(r[i]);
      EXPECT_NEAR(std::hypot(p.x, p.y), 10 + 5 * f, 1e-6) << word << " " << i;
      double angle = std::atan2(p.y, p.x);
      if (angle < -1e-9) angle += 2 * std::numbers::pi;
      EXPECT_NEAR(angle, 2 * std::numbers::pi * f, 1e-6) << word << " " << i;
      EXPECT_NEAR(p.z, 0, 1e-12);
      EXPECT_NEAR(std::fabs(Gm3CcRecordVector(r[i]).z), 1, 1e-6) << word << " " << i;
    }
    ExpectUnitVectors(22);
  }
}

TEST_F(Gm3Rails, TwoSectionsBlendTheSame) {
  // Identical sections: one curve whatever the FILLET mode.
  const std::vector<std::vector<TCell>> modes = {
      {}, {W(Fillet)}, {W(Fillet), W(Semicolon), W(Tang)}};
  std::vector<std::vector<TGpsElement>> curves;
  for (const auto& mode : modes) {
    ASSERT_EQ(Run(10, Method(Parall, {1, 2}, {3, 3}, 4, MembersCat({W(Step, 0.1)}, mode))), 0);
    EXPECT_EQ(Header(10).Method, 221);
    curves.push_back(Records(10));
    ExpectUnitVectors(10);
  }
  for (size_t m = 1; m < curves.size(); ++m) {
    ASSERT_EQ(curves[m].size(), curves[0].size());
    for (size_t i = 0; i < curves[0].size(); ++i) {
      EXPECT_NEAR(curves[m][i].X, curves[0][i].X, 1e-12);
      EXPECT_NEAR(curves[m][i].Y, curves[0][i].Y, 1e-12);
    }
  }
  // A section of half the length scaled to the rails blends to the same points.
  Plane(5, {Line(0, 0), Line(2.5, 0)}, {W(Y), W(Z)});
  ASSERT_EQ(Run(11, Method(Parall, {1, 2}, {3, 5}, 4, {W(Step, 0.1)})), 0);
  const std::vector<TGpsElement> r = Records(11);
  ASSERT_EQ(r.size(), curves[0].size());
  for (size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i].Y, curves[0][i].Y, 1e-9);
  // One section curve is no pair of them.
  EXPECT_EQ(Run(12, Method(Parall, {1, 2}, {3, 3, 3}, 4, {W(Step, 0.1)})), 26);
}

TEST_F(Gm3Rails, ErrorsOfTheRails) {
  // A second rail that ends halfway: the curve is kept up to the last point it reached.
  Plane(5, {Line(0, 5), Line(5, 5)});
  EXPECT_EQ(Run(10, Method(Parall, {1, 5}, {3}, 4, {W(Step, 0.1)})), 27);
  ASSERT_EQ(State(10), 2);
  const std::vector<TGpsElement> r = Records(10);
  ASSERT_GT(r.size(), 3u);
  EXPECT_LE(Copy(r.back().X), 5 + 1e-9);
  EXPECT_EQ(std::abs(r.back().Kind), 5);
  // A section curve that ends where it starts has no reference vector.
  Plane(6, {Line(0, 0), Line(1, 0), Line(0, 0)}, {W(Y), W(Z)});
  EXPECT_EQ(Run(11, Method(Parall, {1, 2}, {6}, 4, {W(Step, 0.1)})), 49);
  // RADIAL with a first rail through the z axis.
  EXPECT_EQ(Run(11, Method(Radial, {1, 2}, {3}, 4, {W(Step, 0.1)})), 56);
  // A section plane parallel to a plane second rail.
  Plane(7, {Line(0, 0), Line(10, 0)}, {W(Y), W(Z)});
  EXPECT_EQ(Run(11, Method(Parall, {1, 7}, {3}, 4, {W(Step, 0.1)})), 27);
  EXPECT_EQ(State(11), 0);
}

TEST_F(Gm3Members, ConnectingBases) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 4), Line(10, 4)}, {});
  SpatialCurve(3, {{0, 4, 4}, {10, 4, 4}});            // third base 4 above the second
  Plane(4, {Line(0, 0.5), Line(1, 0.5)});             // across the legs halfway along the bases
  Plane(5, {Line(0, 0.5), Line(2, 0.5)});
  ASSERT_EQ(Run(10, Method(Connec, {1, 2}, {}, 4, {W(Step, 0.25)})), 0);
  EXPECT_EQ(Header(10).Method, 205);
  for (const TGpsElement& e : Records(10)) {
    EXPECT_NEAR(e.X, 5, 1e-9);
    EXPECT_NEAR(e.P1, 0, 1e-12);
  }
  EXPECT_NEAR(Records(10).back().Y, 4 * 0.99999, 1e-9);
  ExpectUnitVectors(10);
  // Three bases: the corner at the second is rounded with the law's radius 1.
  ASSERT_EQ(Run(11, Method(Connec, {1, 2, 3}, {}, 5, {W(Step, 0.05), W(Rounding), V(), W(R, 1)})), 0);
  const TGm3Vec3 centre{5, 3, 1};
  int onArc = 0;
  for (const TGpsElement& e : Records(11)) {
    EXPECT_NEAR(e.X, 5, 1e-9);
    const double r = space::Length(At(e) - centre);
    if (e.Y > 3 + 1e-9 && e.P1 < 1 - 1e-9) {
      ++onArc;
      EXPECT_NEAR(r, 1, 1e-9);
    }
  }
  EXPECT_GT(onArc, 5);
  ExpectUnitVectors(11);
  // Two bases that meet leave the corner no leg.
  Plane(6, {Line(0, 4), Line(10, 4)});
  EXPECT_EQ(Run(12, Method(Connec, {1, 2, 6}, {}, 5, {W(Step, 0.25), W(Rounding), V(), W(R, 1)})), 61);
  EXPECT_EQ(State(12), 0);
  // x beyond the last base.
  Plane(7, {Line(0, 0.5), Line(1.1, 0.5)});
  EXPECT_EQ(Run(12, Method(Connec, {1, 2}, {}, 7, {W(Step, 0.25)})), 51);
}

TEST_F(Gm3Members, ProjectionOfACircleAndALine) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});         // circle in the xy plane
  Plane(2, {Line(-20, -10), Line(20, 10)}, {W(X), W(Z)});  // z = x / 2 in the xz plane
  ASSERT_EQ(Run(10, MembersCat({W(Projec), W(Bases), V(), W(CC, 1), W(CC, 2)}, {W(Step, 0.5)})), 0);
  EXPECT_EQ(Header(10).Method, 33);
  const std::vector<TGpsElement> r = Records(10);
  ASSERT_EQ(r.size(), 128u);  // 20 pi / 0.5 rounds to 126, and both ends
  for (const TGpsElement& e : r) {
    EXPECT_NEAR(std::hypot(e.X, e.Y), 10, 1e-6);
    EXPECT_NEAR(e.P1, e.X / 2, 1e-9);
  }
  // The ellipse's plane z = x / 2: every binormal is its normal.
  const TGm3Vec3 n = space::Unit({-0.5, 0, 1});
  for (const TGpsElement& e : r) EXPECT_NEAR(std::fabs(space::Dot(Gm3CcRecordVector(e), n)), 1, 1e-4);
  ExpectUnitVectors(10);
  // A line that covers only x >= 0 stops the curve where the circle leaves it.
  Plane(3, {Line(0, 0), Line(20, 10)}, {W(X), W(Z)});
  EXPECT_EQ(Run(11, MembersCat({W(Projec), W(Bases), V(), W(CC, 1), W(CC, 3)}, {W(Step, 0.5)})), 27);
  ASSERT_EQ(State(11), 2);
  for (const TGpsElement& e : Records(11)) EXPECT_GE(Copy(e.X), -1e-6);
  // Parallel planes.
  Plane(4, {Line(0, 0), Line(5, 0)});
  EXPECT_EQ(Run(12, MembersCat({W(Projec), W(Bases), V(), W(CC, 1), W(CC, 4)}, {W(Step, 0.5)})), 71);
  EXPECT_EQ(State(12), 0);
}

}  // namespace
}  // namespace kv::test
