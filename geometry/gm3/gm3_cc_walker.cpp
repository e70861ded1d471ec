/*
 * Walks a stored curve by length and finds where it meets a line or a plane. Open loads the header
 * and goes to the start; StartSection jumps to a node, and Move goes on from the current point,
 * which SetAt records. The shared curve routines do the stepping and take direction and z from the
 * global Gm3 state, so Move and LocalTangent set the direction for their call and reset it
 * afterwards. Open must have succeeded before the other methods are used.
 */
#include "geometry/gm3/gm3_cc_walker.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

TGpsElement WalkerRead(int32_t n) {
  TGpsElement e{};
  GpsReadElement(e, n);
  return e;
}

// A curve's nodes are stored in a row from FirstNode: with FirstNode 40, s = 2 reads object 42.
TGm3CurveNode Node(const TGm3CurveHeader& h, int s) {
  TGm3CurveNode node{};
  Gm3GetObject(gm3kind::CurveNode, static_cast<uint16_t>(h.FirstNode + s), &node);
  return node;
}

}  // namespace

bool TGm3CurveWalker::Open(int16_t number) {
  TGm3IndexEntry entry{};
  // A number of 0 or less skips the read, so the zeroed entry keeps State 0 and is refused below.
  if (number > 0) Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(number), &entry);
  if (entry.State == 0) {
    ErrorByte = err::gm3::CurveUndefined;
    return false;
  }
  Number_ = number;
  Kind_ = entry.State;
  Gm3GetCurve(static_cast<uint16_t>(number), Header_);
  if (Kind_ == 2) {
    // A spatial curve lies in space as it is.
    for (int i = 0; i < 16; ++i) Header_.Matrix[i] = i % 5 == 0 ? 1 : 0;
  }
  Start();
  return true;
}

double TGm3CurveWalker::SectionLength(int s) const {
  // The valid range 0 to SpanCount is one section more than there are spans; outside it the length
  // is 0.
  if (s < 0 || s > Header_.SpanCount) return 0;
  return Node(Header_, s).Position;
}

double TGm3CurveWalker::SectionStart(int s) const {
  double at = 0;
  // Sections of 10, 5 and 8 put the start of section 2 at 15. TotalLength asks for the section
  // after the last and so gets 23.
  for (int i = 0; i < s && i <= Header_.SpanCount; ++i) at += SectionLength(i);
  return at;
}

double TGm3CurveWalker::TotalLength() const { return SectionStart(Header_.SpanCount + 1); }

void TGm3CurveWalker::SetAt(int32_t element, double x, double y, double z) {
  Element_ = element;
  X_ = x, Y_ = y, Z_ = z;
}

void TGm3CurveWalker::StartSection(int s) {
  if (s <= 0) {
    const TGpsElement e = WalkerRead(Header_.First);
    SetAt(Header_.First, e.X, e.Y, Plane() ? 0 : e.P1);
    s = 0;
  } else {
    if (s > Header_.SpanCount) s = Header_.SpanCount;
    // Section s begins at the node that ends section s - 1. Section 0 has no such node, hence the
    // read of the first record above.
    const TGm3CurveNode node = Node(Header_, s - 1);
    SetAt(node.Element, node.X, node.Y, Plane() ? 0 : node.Z);
  }
  Section_ = s;
  InSection_ = 0;
}

void TGm3CurveWalker::Move(double d) {
  if (std::fabs(d) <= 1e-11) return;
  const bool back = d < 0;
  // Beyond its end the walk leaves the point at the curve's end.
  const TGpsElement end = WalkerRead(back ? Header_.First : Header_.Last);
  double x = end.X, y = end.Y;
  // z goes in and comes back through the global WalkZ, so this walker's own value must be loaded
  // before the call.
  Gm3.WalkZ = Z_;
  int32_t e = Element_;
  // Backwards, the element number is passed one higher and lowered again after the call. The flags
  // must go back to forward, since a forward move does not set them itself.
  if (back) {
    Gm3.WalkDirection = -1;
    Gm3.WalkReversed = 1;
    ++e;
  }
  Gm3CurvePointAt(e, Header_.First, Header_.Last, x, y, X_, Y_, std::fabs(d));
  if (back) {
    --e;
    Gm3.WalkDirection = 1;
    Gm3.WalkReversed = 0;
  }
  SetAt(e, x, y, Plane() ? 0 : Gm3.WalkZ);
  InSection_ += d;
}

void TGm3CurveWalker::MoveInSection(int s, double at) {
  if (s != Section_) StartSection(s);
  // Standing at 10 on this section, at = 12 moves 2 forwards and at = 7 moves 3 back.
  const double d = at - InSection_;
  if (std::fabs(d) > 1e-9) Move(d);
}

// The point is a row vector times the matrix, with the translation in m[12] to m[14]: w = 1 places
// a point, w = 0 turns a direction without shifting it.
TGm3Vec3 TGm3CurveWalker::ToSpace(double x, double y, double z, double w) const {
  // The header is packed: its matrix is read out rather than pointed into.
  double m[16];
  std::memcpy(m, Header_.Matrix, sizeof m);
  return {x * m[0] + y * m[4] + z * m[8] + w * m[12], x * m[1] + y * m[5] + z * m[9] + w * m[13],
          x * m[2] + y * m[6] + z * m[10] + w * m[14]};
}

TGm3Vec3 TGm3CurveWalker::Point() const { return ToSpace(X_, Y_, Z_, 1); }

TGm3Vec3 TGm3CurveWalker::LocalTangent(bool joint) const {
  double d[3];
  // The tangent is taken in the forward sense whatever walk is under way, whose direction is then
  // restored.
  const int16_t dir = Gm3.WalkDirection;
  const uint8_t rev = Gm3.WalkReversed;
  Gm3.WalkDirection = 1;
  Gm3.WalkReversed = 0;
  Gm3CurveTangent(Element_, Header_.Last, d, joint, X_, Y_);
  Gm3.WalkDirection = dir;
  Gm3.WalkReversed = rev;
  return {d[0], d[1], d[2]};
}

TGm3Vec3 TGm3CurveWalker::Tangent(bool joint) const {
  const TGm3Vec3 t = LocalTangent(joint);
  return space::Unit(ToSpace(t.x, t.y, t.z, 0));
}

bool TGm3CurveWalker::CrossLine(double a, double b, double c) {
  const double l = std::hypot(a, b);
  if (l < 1e-12) return false;
  // Scaled to a unit normal, a x + b y + c is a true distance from the line.
  a /= l, b /= l, c /= l;
  for (int round = 0; round < 2; ++round) {
    int32_t e = round == 0 ? Element_ : Header_.First;
    if (round == 1) Gm3.CrossArc = 0;
    double x = X_, y = Y_;
    if (e < Header_.Last && Gm3CurveLineCrossing(Header_.Last, e, x, y, a, b, c)) {
      SetAt(e, x, y, 0);
      return true;
    }
  }
  return false;
}

bool TGm3CurveWalker::CrossPlane(const TGm3Vec3& n, double e0) {
  // The plane's value at a record. The normal need not be unit, as CrossPlane uses just signs and
  // ratios.
  auto f = [&](const TGpsElement& r) { return n.x * r.X + n.y * r.Y + n.z * r.P1 + e0; };
  for (int round = 0; round < 2; ++round) {
    int32_t i = round == 0 ? Element_ : Header_.First;
    TGpsElement a = WalkerRead(i);
    for (; i < Header_.Last; ++i) {
      const TGpsElement b = WalkerRead(i + 1);
      const double f1 = f(a), f2 = f(b);
      if ((f1 <= 0 && f2 >= 0) || (f1 >= 0 && f2 <= 0)) {
        // The share of the span before the crossing: f1 = -1 and f2 = 3 give k = 0.25. When both
        // records lie in the plane, k = 0 takes the first and avoids 0 / 0.
        const double k = std::fabs(f1) + std::fabs(f2) > 0 ? std::fabs(f1) / (std::fabs(f1) + std::fabs(f2)) : 0;
        SetAt(i, a.X + k * (b.X - a.X), a.Y + k * (b.Y - a.Y), a.P1 + k * (b.P1 - a.P1));
        return true;
      }
      a = b;
    }
  }
  return false;
}

TGpsElement TGm3CurveWalker::Record() const { return WalkerRead(Element_); }

void Gm3CcWritePoint(const TGm3Vec3& p, const TGm3Vec3& vector, bool last, int32_t& count) {
  const double l = space::Length(vector);
  const bool zero = std::fabs(vector.x) < 1e-8 && std::fabs(vector.y) < 1e-8 && std::fabs(vector.z) < 1e-8;
  Gm3CcEmitPoint(p, zero || l == 0 ? TGm3Vec3{100, 0, 0} : vector * (1 / l), last);
  ++count;
}

double Gm3CcThrough48(double v) { return Through48(v); }

int Gm3CcSectionPoints(double length, double step) {
  if (!(step > 0)) return 1;
  // Length 10 with step 4 gives q = 2.5, rounded to 2, so 3 points. The cap at 1e9 keeps the
  // conversion to int in range for tiny steps.
  const double q = length / step;
  return static_cast<int>(std::nearbyint(q < 1e9 ? q : 1e9)) + 1;
}

}  // namespace kv
