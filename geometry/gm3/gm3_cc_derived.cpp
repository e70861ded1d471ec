// Curves derived from a stored curve m: reversed, joined, its plane crossings, stretches
// between element numbers and points, transformed, and a plane curve as spatial points.
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_registers.h"

namespace kv {

namespace {

// The curves here are built by reading the source's header and records into memory, then appending
// a new run at GpsWritePos and storing a header for n that names it. Because the source is held in
// memory, the new run does not disturb what is being read. Plane curves (state 1) can be handled
// through their contour or matrix, while spatial ones (state 2) are rewritten point by point. TRun
// brackets the drawing and remembers where the run began; Append and AppendBlended extend it.
// Failures set ErrorByte and store no curve.
constexpr double kDerivedTwoPi = 2 * std::numbers::pi;

struct TSource {
  uint8_t State = 0;
  TGm3CurveHeader Header{};
  std::vector<TGpsElement> Records;  // first .. last
};

TSource DerivedRead(uint16_t m) {
  TSource s;
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::CurveIndex, m, &e);
  s.State = e.State;
  if (s.State == 0) return s;
  Gm3GetCurve(m, s.Header);
  const int32_t first = s.Header.First, last = s.Header.Last;
  // A range that is reversed, negative or of more than 10000000 records leaves Records empty
  // although State is set, so a caller has to test both.
  if (first >= 0 && last >= first && last - first < 10000000) {
    s.Records.resize(static_cast<size_t>(last - first + 1));
    GpsReadElements(s.Records.data(), first, last - first + 1);
  }
  return s;
}

TGm3Vec3 Point(const TGpsElement& e) { return {e.X, e.Y, e.P1}; }

// Only the size becomes 5; the sign stays, since it carries the sign of the attached vector's z.
int16_t Ended(int16_t kind) { return static_cast<int16_t>(kind < 0 ? -5 : 5); }

// Appends the record as it is (or ended), drawn.
void Append(TGpsElement e, bool ended = false) {
  if (ended) e.Kind = Ended(e.Kind);
  // The drawing works from this buffer, and Gm3CcElementToPoint later reads the last appended
  // record back from it.
  Gm3.ElementBuffer = e;
  Gm3DrawCurrentPoint();
  GpsWriteElement(e, GpsWritePos);
}

// A run being written: its first record, and whether anything was appended.
struct TRun {
  int32_t First;
  TRun() {
    GpsEnsureStore();
    First = GpsWritePos;
    Gm3BeginDraw();
  }
  // Ends the drawing on the failing returns too, such as a run that stayed empty.
  ~TRun() { Gm3EndDraw(); }
  TRun(const TRun&) = delete;
  TRun& operator=(const TRun&) = delete;
  bool Empty() const { return GpsWritePos == First; }
  // Takes the header by copy, so M, the matrix and the rest come from the source and only the
  // range is new. An empty run would give Last = First - 1.
  void Store(uint16_t n, TGm3CurveHeader header, uint8_t kind) const {
    header.First = First;
    header.Last = GpsWritePos - 1;
    Gm3PutCurve(n, header, kind);
  }
};

void DerivedFail(int code) { ErrorByte = static_cast<uint8_t>(code); }

// The span (j, j + 1) of the records from `from` that holds p: its index and parameter.
bool FindOnSpans(const std::vector<TGpsElement>& r, size_t from, size_t to, const TGm3Vec3& p, size_t& span,
                 double& t) {
  // The first matching span wins. A point on an inner record is therefore normally found at the
  // end of the span before it, with t = 1, and not at the start of the span after it; callers
  // allow for that.
  for (size_t j = from; j + 1 <= to && j + 1 < r.size(); ++j)
    if (Gm3CollinearParam(Point(r[j]), Point(r[j + 1]), p, t)) {
      span = j;
      return true;
    }
  return false;
}

void AppendBlended(const TGpsElement& a, const TGpsElement& b, const TGm3Vec3& p, double t, bool last) {
  TGm3Vec3 v;
  Gm3CcBlendVector(a, b, v, t);
  TGpsElement e{};
  e.Kind = static_cast<int16_t>((last ? 5 : 4) * (v.z < 0 ? -1 : 1));
  e.X = p.x, e.Y = p.y, e.P1 = p.z, e.P2 = v.x, e.P3 = v.y;
  Append(e);
}

// The arc cosine for x up to 1; zero and negative x all give a right angle.
double Gm3CcArcCos(double x) { return x > 0 ? std::atan(std::sqrt(1 - x * x) / x) : std::numbers::pi / 2; }

double Gm3CcPointAngle(double x, double y, double cx, double cy) {
  double dx = x - cx, dy = y - cy;
  if (std::fabs(dx) + std::fabs(dy) <= 1e-6) return 0;
  // Without this, a point a hair below the positive x axis would come out as nearly a full turn
  // instead of 0.
  if (std::fabs(dy) < 1e-6) dy = 0;
  double a;
  if (std::fabs(dx) <= 1e-6) a = dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  else a = std::atan(dy / dx) + (dx < 0 ? std::numbers::pi : 0);
  return a < 0 ? a + kDerivedTwoPi : a;
}

}  // namespace

void Gm3CcReverse(uint16_t n, uint16_t m) {
  TSource s = DerivedRead(m);
  if (s.State == 0) return DerivedFail(err::gm3::CurveUndefined);
  TGm3CurveHeader h = s.Header;
  if (s.State == 1) {
    GpsEnsureStore();
    const int32_t begin = GpsWritePos;
    GpsK[1].First = s.Header.First;
    GpsK[1].Last = s.Header.Last;
    GpsReverseContour();
    h.First = begin;
    h.Last = GpsWritePos - 1;
    if (n == m) Gm3PutObject(gm3kind::CurveHeader, n, &h);
    else Gm3PutCurve(n, h, 1);
    return;
  }
  if (s.Records.empty()) return DerivedFail(err::gm3::BadStretch);
  TRun run;
  const size_t count = s.Records.size();
  for (size_t i = 0; i < count; ++i) {
    TGpsElement e = s.Records[count - 1 - i];
    // The old last record now comes first and must not end the run: kinds 4, 4, -5 become -4, 4,
    // 5.
    if (i == 0) e.Kind = static_cast<int16_t>(e.Kind < 0 ? -4 : 4);
    Append(e, i + 1 == count);
  }
  if (n != m) return run.Store(n, h, 2);
  // In place: the reversed records over m's own, the file's end where it was.
  std::vector<TGpsElement> reversed(count);
  GpsReadElements(reversed.data(), run.First, static_cast<int32_t>(count));
  GpsWriteElements(reversed.data(), s.Header.First, static_cast<int32_t>(count));
  // Gives the temporary run's space back. The header needs no change, as the range and count are
  // the same.
  GpsWritePos = run.First;
}

void Gm3CcJoin(uint16_t n, uint16_t m, uint16_t f) {
  TSource a = DerivedRead(m), b = DerivedRead(f);
  if (a.State != 2 || b.State != 2) return DerivedFail(err::gm3::BadStretch);
  if (a.Records.empty() || b.Records.empty()) return DerivedFail(err::gm3::BadStretch);
  const TGm3Vec3 end = Point(a.Records.back()), start = Point(b.Records.front());
  if (Gm3MaxCoordDistance(end, start) > 1e-5) return DerivedFail(err::gm3::CurvesNotJoined);
  TRun run;
  // The last record of the first curve is left out because the second curve's first record stands
  // at the same point: 10 and 6 records give 15.
  for (size_t i = 0; i + 1 < a.Records.size(); ++i) Append(a.Records[i]);
  for (const TGpsElement& e : b.Records) Append(e);
  run.Store(n, a.Header, 2);
}

void Gm3CcPlanePoints(uint16_t n, uint16_t m, int32_t planeNumber) {
  TGm3Plane plane;
  if (!Gm3ReadPlane(planeNumber, plane)) return DerivedFail(err::gm3::PlaneUndefined);
  TSource s = DerivedRead(m);
  if (s.State != 2) return DerivedFail(err::gm3::BadStretch);
  TRun run;
  double previous = 0;
  int previousSign = 0;
  for (size_t i = 0; i < s.Records.size(); ++i) {
    const TGpsElement& cur = s.Records[i];
    const double v = plane.A * cur.X + plane.B * cur.Y + plane.C * cur.P1 + plane.D;
    const int sign = Gm3CcSign(v);
    if (sign == 0) Append(cur);
    // A span that starts on the plane is skipped, since its start record has already been
    // appended.
    if (i > 0 && previousSign != 0 && sign != previousSign) {
      const TGpsElement& prev = s.Records[i - 1];
      // Values of 2 and -6 at the ends give 2 / 8 = 0.25 of the way. Being a ratio, it does not
      // depend on the scale of the plane's equation.
      const double lambda = std::fabs(previous) / (std::fabs(v) + std::fabs(previous));
      AppendBlended(prev, cur, Point(prev) + (Point(cur) - Point(prev)) * lambda, lambda, false);
    }
    previous = v;
    previousSign = sign;
  }
  if (run.Empty()) return DerivedFail(err::gm3::NoPointOnPlane);
  TGpsElement last{};
  GpsReadElement(last, GpsWritePos - 1);
  if (std::abs(last.Kind) == 4) {
    last.Kind = Ended(last.Kind);
    GpsWriteElement(last, GpsWritePos - 1);
  }
  run.Store(n, s.Header, 2);
}

void Gm3CcElementRange(uint16_t n, uint16_t m, int32_t a, int32_t b) {
  TSource s = DerivedRead(m);
  if (s.State != 2) return DerivedFail(err::gm3::BadStretch);
  const int32_t count = static_cast<int32_t>(s.Records.size());
  // Element numbers count from 0, and an end past the curve is cut back: with 10 records, 3 to 50
  // yields records 3 to 9.
  const int32_t start = a, end = std::min(count - 1, b);
  if (start > count - 1 || end < start) return DerivedFail(err::gm3::BadStretch);
  TRun run;
  for (int32_t i = start; i < end; ++i) Append(s.Records[static_cast<size_t>(i)]);
  Append(s.Records[static_cast<size_t>(end)], true);
  run.Store(n, s.Header, 2);
}

void Gm3CcElementToPoint(uint16_t n, uint16_t m, int32_t a, const TGm3Vec3& p) {
  TSource s = DerivedRead(m);
  if (s.State != 2 || a < 0 || a >= static_cast<int32_t>(s.Records.size())) return DerivedFail(err::gm3::BadStretch);
  const std::vector<TGpsElement>& r = s.Records;
  size_t span;
  double t;
  if (!FindOnSpans(r, static_cast<size_t>(a), r.size() - 1, p, span, t)) return DerivedFail(err::gm3::BadStretch);
  TRun run;
  // When p falls on the span's start record, that record is left out of the loop and the ending
  // record takes its place.
  const bool atStart = Gm3MaxCoordDistance(Point(r[span]), Point(r[span + 1])) * t < 1e-7;
  for (size_t i = static_cast<size_t>(a); i < span || (i == span && !atStart); ++i) Append(r[i]);
  if (t > 1e-7) {
    AppendBlended(r[span], r[span + 1], p, t, true);
  } else {
    // The ending record takes its kind and vector from the last one appended, or from the span's
    // start when nothing has been.
    TGpsElement e = run.Empty() ? r[span] : Gm3.ElementBuffer;
    e.X = p.x, e.Y = p.y, e.P1 = p.z;
    Append(e, true);
  }
  run.Store(n, s.Header, 2);
}

void Gm3CcPointToElement(uint16_t n, uint16_t m, const TGm3Vec3& p, int32_t b) {
  TSource s = DerivedRead(m);
  if (s.State != 2 || s.Records.empty()) return DerivedFail(err::gm3::BadStretch);
  const std::vector<TGpsElement>& r = s.Records;
  const size_t end = static_cast<size_t>(std::min<int64_t>(b, static_cast<int64_t>(r.size()) - 1));
  size_t span;
  double t;
  // The test of b must come first: a negative b has turned into a huge unsigned end.
  if (b < 0 || !FindOnSpans(r, 0, end, p, span, t)) return DerivedFail(err::gm3::BadStretch);
  TRun run;
  size_t from = span;
  if (t > 1e-7) {
    AppendBlended(r[span], r[span + 1], p, t, false);
    // With p on the span's end record, that record is skipped too, or the point would appear
    // twice.
    from = t >= 0.9999999 ? span + 2 : span + 1;
  }
  for (size_t i = from; i < end; ++i) Append(r[i]);
  if (from <= end) Append(r[end], true);
  if (run.Empty()) return DerivedFail(err::gm3::BadStretch);
  run.Store(n, s.Header, 2);
}

void Gm3CcPointToPoint(uint16_t n, uint16_t m, const TGm3Vec3& p, const TGm3Vec3& q) {
  TSource s = DerivedRead(m);
  if (s.State != 2 || s.Records.empty()) return DerivedFail(err::gm3::BadStretch);
  const std::vector<TGpsElement>& r = s.Records;
  size_t sp, sq;
  double t1, t2;
  // q is looked for from p's span onwards, so the stretch follows the curve's direction; within
  // one span the parameters decide.
  if (!FindOnSpans(r, 0, r.size() - 1, p, sp, t1) || !FindOnSpans(r, sp, r.size() - 1, q, sq, t2) ||
      (sq == sp && t2 < t1))
    return DerivedFail(err::gm3::BadStretch);
  TRun run;
  size_t from = sp;
  if (t1 > 1e-7) {
    AppendBlended(r[sp], r[sp + 1], p, t1, false);
    from = t1 > 0.9999999 ? sp + 2 : sp + 1;
  }
  // With both points inside one span, from is already past sq, so the loop adds nothing and the
  // run is just p and q.
  for (size_t i = from; i < sq || (i == sq && t2 > 1e-7); ++i) Append(r[i]);
  if (t2 <= 1e-7) Append(r[sq], true);
  else AppendBlended(r[sq], r[sq + 1], q, t2, true);
  run.Store(n, s.Header, 2);
}

void Gm3CcTransform(uint16_t n, uint16_t m, const TMat4& t) {
  TSource s = DerivedRead(m);
  if (s.State == 0) return DerivedFail(err::gm3::CurveUndefined);
  TGm3CurveHeader h = s.Header;
  if (s.State == 1) {
    // A plane curve moves by its placement alone: the contour records stay as they are, and n's
    // header names the same range as m's.
    TMat4 placement;
    for (int i = 0; i < 16; ++i) placement[i / 4][i % 4] = h.Matrix[i];
    Mat4Multiply(t, placement);
    for (int i = 0; i < 16; ++i) h.Matrix[i] = placement[i / 4][i % 4];
    Gm3PutCurve(n, h, 1);
    return;
  }
  TRun run;
  for (TGpsElement e : s.Records) {
    TVec4 p{{e.X, e.Y, e.P1, 1}};
    const TGm3Vec3 v0 = Gm3CcRecordVector(e);
    // The fourth coordinate 0 keeps the translation off the vector, while the 1 above lets it move
    // the point.
    TVec4 v{{v0.x, v0.y, v0.z, 0}};
    VecMulMat4(p, t, 4);
    VecMulMat4(v, t, 4);
    const int16_t kind = static_cast<int16_t>(std::abs(e.Kind));
    // A turn can flip the vector's z, so the sign is set afresh, while the 4 or 5 stays and keeps
    // the run's breaks.
    e.Kind = v[2] < 0 ? static_cast<int16_t>(-kind) : kind;
    e.X = p[0], e.Y = p[1], e.P1 = p[2];
    e.P2 = v[0], e.P3 = v[1];
    Append(e);
  }
  run.Store(n, h, 2);
}

void Gm3CcPlaneToSpatial(uint16_t n, uint16_t m, double allowance) {
  TSource s = DerivedRead(m);
  if (s.State == 0) return DerivedFail(err::gm3::CurveUndefined);
  TGm3CurveHeader h = s.Header;
  h.M = std::fabs(allowance);
  // A curve that is already spatial keeps its records and only gets the new M.
  if (s.State != 1) return Gm3PutCurve(n, h, 2);
  double pm[16];  // the header is packed: its matrix is read out, not pointed into
  std::memcpy(pm, h.Matrix, sizeof pm);
  const TGm3Vec3 normal{pm[8], pm[9], pm[10]};
  TGm3PointBatch batch;
  auto emit = [&](double x, double y, bool last) {
    const TGm3Vec3 p{x * pm[0] + y * pm[4] + pm[12], x * pm[1] + y * pm[5] + pm[13], x * pm[2] + y * pm[6] + pm[14]};
    batch.Emit(p, normal, last);
  };
  const std::vector<TGpsElement>& r = s.Records;
  if (r.empty()) return DerivedFail(err::gm3::BadStretch);
  const double v = h.M;
  TRun run;
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    const TGpsElement& e = r[i];
    if (std::abs(e.Kind) != 3) {
      emit(e.X, e.Y, false);
      continue;
    }
    const double cx = e.P1, cy = e.P2, radius = std::fabs(e.P3), dir = e.Kind > 0 ? 1 : -1;
    const double a0 = Gm3CcPointAngle(e.X, e.Y, cx, cy), a1 = Gm3CcPointAngle(r[i + 1].X, r[i + 1].Y, cx, cy);
    double sweep = a1 - a0;
    // Equal start and end angles in such a short contour mean a full circle, not an arc of no
    // length.
    if (std::fabs(sweep) < 1e-6 && r.size() <= 3) sweep = kDerivedTwoPi * dir;
    // Makes the sweep follow the arc's direction: from 350 to 10 degrees counter-clockwise, -340
    // becomes 20.
    if (sweep * dir < 0) sweep += kDerivedTwoPi * dir;
    sweep = std::fabs(sweep);
    double eps, delta;
    if (radius > v + 0.05) {
      // The inserted points lie on radius + v. At eps the line from the arc's start is tangent to
      // the arc, and chords of step delta come no nearer the centre than the square root of radius
      // * (radius + v), so they stay outside the arc and within v. Radius 10 and v 0.1 give about
      // 8.07 and 11.42 degrees.
      eps = Gm3CcArcCos(radius / (radius + v));
      delta = Gm3CcArcCos((radius - v) / (radius + v));
    } else {
      eps = sweep / 4;
      delta = sweep;
    }
    eps = std::min(eps, sweep / 4);
    // Rounding and adding 1 keeps the final step no larger than delta. For a quarter circle with
    // the values above, 73.86 / 11.42 = 6.47 gives k = 7 and a step of 10.55 degrees. An allowance
    // of 0 makes delta 0, which must not be divided by.
    const int k = delta > 0 ? static_cast<int>(std::nearbyint((sweep - 2 * eps) / delta)) + 1 : 1;
    delta = (sweep - 2 * eps) / k;
    emit(e.X, e.Y, false);
    for (int j = 0; j <= k; ++j) {
      const double a = a0 + dir * (eps + j * delta);
      emit(cx + (radius + v) * std::cos(a), cy + (radius + v) * std::sin(a), false);
    }
  }
  emit(r.back().X, r.back().Y, true);
  // The batch may still hold records, and Store takes the run's end from GpsWritePos, so they must
  // be written first.
  batch.Flush();
  run.Store(n, h, 2);
}

}  // namespace kv
