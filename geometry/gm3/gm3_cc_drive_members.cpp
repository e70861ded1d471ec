// A drive curve moved along a base curve, the profile saying point by point how far along
// each: PARALL adds the drive to the base point, RADIAL turns it about the z axis with the base
// point, NORMAL sets it into the base's tangent and normal. With several drives the base is cut
// into sections by its nodes and the drive is blended between the two drives at a section's
// ends.
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc_members.h"
#include "geometry/gm3/gm3_cc_walker.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

// Steps along the profile and turns each of its (u, v) points into one written record. Run does
// the stepping, Point turns u into a place on the base and v into a place on the drive, and
// Generate joins the two into a position and a direction vector. The walkers keep their places in
// the member object between points, so Open has to succeed first. A failure sets ErrorByte and
// comes back as false, which ends the run at that point.
constexpr int kDriveProfileOutside = err::gm3::KindUndeclared;  // 51

enum class TMethod { Parall, Radial, Normal };

struct TDriveState {
  TMethod Method;
  bool Several;
  // Nonzero writes the drive's own direction as the record's vector; zero writes the cross product
  // of the directions along the base and along the drive.
  uint8_t Shade;
  // Weighting between two drives: 0 linear, 1 smooth cubic, 2 the section's law, with the cubic
  // when that law is constant. RunDrive forces 0 for a single drive.
  uint8_t Fillet;
  double Tolerance;  // range of the profile's coordinates beyond [0, 1]
  double Full;       // a fraction counted as the whole section
};

// The drive's shape at the point: in space (PARALL), and in its own plane (RADIAL, NORMAL).
struct TDrive {
  TGm3Vec3 Point, Tangent;        // in space
  double X = 0, Y = 0, Tx = 0, Ty = 0;  // own coordinates
};

// Both forms are read, since the method that picks one is not known here. The walker must already
// stand at the wanted place.
TDrive DriveAt(const TGm3CurveWalker& w, bool joint) {
  TDrive d;
  d.Point = w.Point();
  d.Tangent = w.Tangent(joint);
  const TGm3Vec3 t = w.LocalTangent(joint);
  d.X = w.X(), d.Y = w.Y(), d.Tx = t.x, d.Ty = t.y;
  return d;
}

// Weight 0 gives a, 1 gives b. The tangents are not made unit again: (1, 0) and (0, 1) at 0.5 give
// (0.5, 0.5), of length 0.707.
TDrive Blend(const TDrive& a, const TDrive& b, double w) {
  TDrive d;
  d.Point = a.Point + (b.Point - a.Point) * w;
  d.Tangent = a.Tangent + (b.Tangent - a.Tangent) * w;
  d.X = a.X + (b.X - a.X) * w, d.Y = a.Y + (b.Y - a.Y) * w;
  d.Tx = a.Tx + (b.Tx - a.Tx) * w, d.Ty = a.Ty + (b.Ty - a.Ty) * w;
  return d;
}

// The base's normal for NORMAL: a plane base's tangent turned in its plane; a spatial base's
// stored vectors blended along the span. False (error 55) for a spatial base without vectors.
bool Gm3BaseNormalAt(const TGm3CurveWalker& base, bool joint, TGm3Vec3& n) {
  // The tangent gets a quarter turn in the plane, (1, 0) becoming (0, 1), and the last argument 0
  // maps it as a direction, without the plane's offset.
  if (base.Plane()) {
    const TGm3Vec3 lt = base.LocalTangent(joint);
    n = space::Unit(base.ToSpace(-lt.y, lt.x, 0, 0));
    return true;
  }
  TGpsElement a = base.Record(), b{};
  // The last record has no follower, so it is read again as its own end; the span is then 0 and
  // its vector is used unblended.
  GpsReadElement(b, base.Element() < base.Header().Last ? base.Element() + 1 : base.Element());
  if (std::fabs(a.P2) > 2 || std::fabs(b.P2) > 2) return false;
  const double span = std::sqrt((b.X - a.X) * (b.X - a.X) + (b.Y - a.Y) * (b.Y - a.Y) + (b.P1 - a.P1) * (b.P1 - a.P1));
  const double along = std::sqrt((base.X() - a.X) * (base.X() - a.X) + (base.Y() - a.Y) * (base.Y() - a.Y) +
                                 (base.Z() - a.P1) * (base.Z() - a.P1));
  // Share of the straight distance between the two records: 4 along a span of 10 gives 0.4. A span
  // of no length gives 0 instead of a division by zero.
  const double k = span > 1e-12 ? std::fmin(1.0, along / span) : 0;
  const TGm3Vec3 va = Gm3CcRecordVector(a), vb = Gm3CcRecordVector(b);
  const TGm3Vec3 v = va + (vb - va) * k;
  // Opposite vectors cancel halfway, and a vector of no length has no direction; the first
  // record's vector then stands in.
  n = space::Length(v) < 1e-9 ? va : space::Unit(v);
  return true;
}

class TDriveMember {
 public:
  TDriveMember(TGm3CcMemberCall& call, const TDriveState& s) : call_(call), s_(s) {}
  void Run();

 private:
  bool Open();
  // The point of the profile's (u, v); false on an error.
  bool Point(double u, double v, bool first, bool last);
  bool Generate(const TGm3CurveWalker& base, const TDrive& d, bool joint, TGm3Vec3& g, TGm3Vec3& vec);
  bool NormalPoint(const TGm3CurveWalker& base, const TDrive& d, bool joint, TGm3Vec3& g, TGm3Vec3& frameDir);
  double Weight(int section, double f);

  TGm3CcMemberCall& call_;
  TDriveState s_;
  TGm3CurveWalker base_, profile_;
  std::vector<TGm3CurveWalker> drives_;
  // Distance along the base of the last move with a single drive; Point leaves the base alone
  // while the new distance is within 1e-6 of it.
  double baseAt_ = 0;
  int32_t count_ = 0;
};

// The curve list holds the base, the drives and the profile in that order. With BaseCount 1 and
// DriveCount 3 the drives are entries 1 to 3 and the profile is entry 4.
bool TDriveMember::Open() {
  const TGm3CcState& cc = Gm3.Cc;
  if (!base_.Open(cc.CurveList[0])) return false;
  drives_.resize(static_cast<size_t>(cc.DriveCount));
  for (int i = 0; i < cc.DriveCount; ++i)
    if (!drives_[static_cast<size_t>(i)].Open(cc.CurveList[cc.BaseCount + i])) return false;
  return profile_.Open(cc.CurveList[cc.BaseCount + cc.DriveCount]);
}

// Sections count from 0 but laws from 1, hence section + 1. The cubic keeps 0 and 1 and is flat at
// both, so the blend has no kink at a node: f = 0.25 gives 0.0625 * 2.5 = 0.15625.
double TDriveMember::Weight(int section, double f) {
  if (s_.Fillet == 2) {
    double v = 0;
    uint8_t constant = 1;
    Gm3LawValueAt(static_cast<uint16_t>(section + 1), v, constant, f);
    if (!constant) return v;
  }
  if (s_.Fillet >= 1) return f * f * (3 - 2 * f);
  return f;
}

bool TDriveMember::NormalPoint(const TGm3CurveWalker& base, const TDrive& d, bool joint, TGm3Vec3& g,
                               TGm3Vec3& frameDir) {
  const TGm3Vec3 t = base.Tangent(joint);
  TGm3Vec3 n;
  if (!Gm3BaseNormalAt(base, joint, n)) {
    ErrorByte = err::gm3::BaseOnAxisOrNoNormals;
    return false;
  }
  // The drive's x runs along side and its y along n. With the tangent on x and n on y, side is z,
  // so a drive point (2, 3) lies 2 up z and 3 along y from the base point.
  const TGm3Vec3 side = space::Cross(t, n);
  g = base.Point() + side * d.X + n * d.Y;
  frameDir = side * d.Tx + n * d.Ty;
  return true;
}

bool TDriveMember::Generate(const TGm3CurveWalker& base, const TDrive& d, bool joint, TGm3Vec3& g, TGm3Vec3& vec) {
  const TGm3Vec3 pb = base.Point(), tb = base.Tangent(joint);
  switch (s_.Method) {
    case TMethod::Parall:
      // The drive's coordinates count from the origin, not from its first point: base (10, 0, 0)
      // and drive (1, 2, 3) give (11, 2, 3).
      g = pb + d.Point;
      vec = s_.Shade ? d.Tangent : space::Cross(tb, d.Tangent);
      return true;
    case TMethod::Radial: {
      const double rho2 = pb.x * pb.x + pb.y * pb.y, rho = std::sqrt(rho2);
      // On the z axis there is no radial direction, and the divisions by rho below would fail.
      if (rho < 1e-9) {
        ErrorByte = s_.Several ? err::gm3::RailOnAxis : err::gm3::BaseOnAxisOrNoNormals;
        return false;
      }
      const double c = pb.x / rho, sn = pb.y / rho;
      // The drive's x goes outwards and its y up: base (3, 4, 0) with drive (5, 2) has c = 0.6 and
      // sn = 0.8 and gives (6, 8, 2).
      g = {pb.x + d.X * c, pb.y + d.X * sn, pb.z + d.Y};
      const TGm3Vec3 driveDir{c * d.Tx, sn * d.Tx, d.Ty};
      // Turn about the z axis for each unit of base length. The offset swings with it, which adds
      // to the base's tangent: at (5, 0) with tangent (0, 1) dphi is 0.2, and an offset of 5 gives
      // (0, 2), twice the speed at twice the radius.
      const double dphi = (pb.x * tb.y - pb.y * tb.x) / rho2;
      const TGm3Vec3 along = tb + TGm3Vec3{-sn, c, 0} * (d.X * dphi);
      vec = s_.Shade ? driveDir : space::Cross(along, driveDir);
      return true;
    }
    case TMethod::Normal: {
      TGm3Vec3 frameDir;
      if (!NormalPoint(base, d, joint, g, frameDir)) return false;
      if (s_.Shade) {
        vec = frameDir;
        return true;
      }
      // The change of the point along the base, from a short step ahead (behind at the end).
      const double len = base.TotalLength();
      const double h = std::fmax(len * 1e-4, 1e-7);
      // The step goes backwards only where a forward one would leave the base's last section.
      const double dir = base.Section() == base.Header().SpanCount &&
                                 base.InSection() + h > base.SectionLength(base.Section())
                             ? -1
                             : 1;
      // A copy is moved, so the base keeps its place for the next point.
      TGm3CurveWalker probe = base;
      probe.Move(dir * h);
      TGm3Vec3 g2, unused;
      if (!NormalPoint(probe, d, false, g2, unused)) return false;
      // The factor dir turns a backward difference round, so the vector does not flip at the end
      // of the base.
      vec = space::Cross((g2 - g) * dir, frameDir);
      return true;
    }
  }
  return false;
}

bool TDriveMember::Point(double u, double v, bool first, bool last) {
  const double lo = -1e-6, hi = 1 + s_.Tolerance;
  if (!s_.Several) {
    if (u < lo || u > hi || v < lo || v > hi) {
      ErrorByte = kDriveProfileOutside;
      return false;
    }
    // From Full on the exact length is used, and a slightly negative fraction counts as 0. For a
    // length of 20, 0.5 gives 10.
    auto distance = [&](double f, double len) { return f >= s_.Full ? len : (f < 0 ? 0 : f * len); };
    const double lb = base_.FirstLength(), ld = drives_[0].FirstLength();
    const double sb = distance(u, lb), sd = distance(v, ld);
    // The first point must move the base, because baseAt_ starts at 0 without any move having been
    // made.
    if (first || std::fabs(sb - baseAt_) > 1e-6) base_.MoveInSection(0, sb);
    baseAt_ = sb;
    drives_[0].MoveInSection(0, sd);
    const TDrive d = DriveAt(drives_[0], v >= 0.999999);
    TGm3Vec3 g, vec;
    if (!Generate(base_, d, u >= 0.999999, g, vec)) return false;
    Gm3CcWritePoint(g, vec, last, count_);
    return true;
  }
  // Several drives: the integer part picks the section, the fraction the place in it.
  const int k = base_.Header().SpanCount, kd = drives_[0].Header().SpanCount;
  const double e = s_.Tolerance;
  if (u < -e || u > k + 1 + e || v < -e || v > kd + 1 + e) {
    ErrorByte = kDriveProfileOutside;
    return false;
  }
  // With spans = 2, 1.25 gives section 1 and fraction 0.25. The far end 3 would name a section
  // past the last, so it becomes section 2 with 0.999999, which still passes the joint tests
  // below.
  auto split = [](double x, int spans, int& s, double& f) {
    s = static_cast<int>(std::trunc(x));
    f = x - s;
    if (s > spans) s = spans, f = 0.999999;
    if (s < 0) s = 0;
    if (f < 0) f = 0;
  };
  int s, sd;
  double f, fd;
  split(u, k, s, f);
  split(v, kd, sd, fd);
  // Section s is blended from drives s and s + 1, so k nodes on the base call for k + 2 drives.
  // The check comes before the indexing below.
  if (static_cast<size_t>(s) + 1 >= drives_.size()) {
    ErrorByte = err::gm3::DriveCountMismatch;
    return false;
  }
  base_.MoveInSection(s, f * base_.SectionLength(s));
  TGm3CurveWalker& a = drives_[static_cast<size_t>(s)];
  TGm3CurveWalker& b = drives_[static_cast<size_t>(s + 1)];
  // Both drives go to the same section number and fraction, each scaled by its own section length.
  a.MoveInSection(sd, fd * a.SectionLength(sd));
  b.MoveInSection(sd, fd * b.SectionLength(sd));
  const bool driveJoint = fd >= 0.999999;
  const TDrive d = Blend(DriveAt(a, driveJoint), DriveAt(b, driveJoint), Weight(s, f));
  TGm3Vec3 g, vec;
  if (!Generate(base_, d, f >= 0.999999, g, vec)) return false;
  Gm3CcWritePoint(g, vec, last, count_);
  return true;
}

void TDriveMember::Run() {
  // Set before Open, so that a curve that does not open still leaves a defined range in the call.
  call_.First = call_.Last = count_ = GpsWritePos;
  Gm3.WalkDirection = 1;
  Gm3.WalkReversed = 0;
  if (!Open()) return;
  const int sections = profile_.Sections();
  bool first = true;
  for (int i = 0; i < sections; ++i) {
    const double li = profile_.SectionLength(i);
    int n = Gm3CcSectionPoints(li, call_.Step);
    const double step = li / n;
    const bool lastSection = i + 1 == sections;
    // A section leaves its end point to the next section's start, and only the last one writes its
    // own end: three sections of 4 steps give 4 + 4 + 5 = 13 points.
    if (lastSection) ++n;
    for (int p = 0; p < n; ++p) {
      const bool last = p + 1 == n;
      if (!Point(profile_.X(), profile_.Y(), first, last)) {
        call_.Last = count_;
        return;
      }
      first = false;
      // The profile moves on only after its point is used: to the next step, or to the next
      // section's start. After the final point there is nowhere to go.
      if (!(lastSection && last)) profile_.MoveInSection(i + (last ? 1 : 0), last ? 0 : (p + 1) * step);
    }
  }
  call_.Last = count_ - 1;
}

void RunDrive(TGm3CcMemberCall& call, TMethod method, bool several, bool step48) {
  const bool normal = method == TMethod::Normal;
  TDriveState s{method, several, call.Shade, several ? call.FilletMode : uint8_t{0},
                several ? (normal ? 8e-6 : 1e-6) : (normal ? 1e-7 : 1e-6), normal ? 0.9999999 : 0.999999};
  // The step is replaced in the call itself, so this has to come before Run reads it.
  if (step48) call.Step = Gm3CcThrough48(call.Step);
  TDriveMember(call, s).Run();
}

}  // namespace

void Gm3CcDriveMember111(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Parall, false, true); }
void Gm3CcDriveMember112(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Radial, false, true); }
void Gm3CcDriveMember113(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Normal, false, false); }
void Gm3CcDrivesMember121(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Parall, true, false); }
void Gm3CcDrivesMember122(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Radial, true, false); }
void Gm3CcDrivesMember123(TGm3CcMemberCall& call) { RunDrive(call, TMethod::Normal, true, false); }

}  // namespace kv
