/*
 * Builds, stores, evaluates and reshapes Bezier curves. Control points lie as rows of singles, and
 * a store into them ends in Changed, which drops the cached box, power basis, implicit form and
 * shape answers. Evaluation, splitting and degree changes take the rows from HomogeneousRows in
 * long double, and WriteRows or FromRows divides by the weights to store a result. Methods that
 * return a curve pointer leave the deleting to the caller.
 */
#include "geometry/curves/bezier_curve.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

// A row is 4 bytes per single, so a rational plane point takes 12. Degree 0 passes 1 instead of 0
// for the sizes.
std::unique_ptr<TDMA> BezierNewRows(int32_t floatsPerPoint, int32_t degree) {
  const int32_t step = std::max(degree, 1);
  return std::make_unique<TDMA>(static_cast<uint16_t>(4 * floatsPerPoint), step, static_cast<uint16_t>(step), false);
}

float BezierStored(double v) { return SingleFlushTiny(static_cast<float>(v)); }

// The knots 0 (n + 1 times) and 1 (n + 1 times) under which a Bezier curve is a B-spline.
std::unique_ptr<TKTBSpline> BernsteinKnots(int32_t n) {
  // For n = 2 the six knots are 0 0 0 1 1 1. KthDerivative uses them to take its basis derivatives
  // from the B-spline code.
  auto s = std::make_unique<TKTBSpline>(n);
  for (int32_t i = 0; i <= 2 * n + 1; ++i) s->SetKnot(i, i <= n ? 0.0f : 1.0f);
  return s;
}

}  // namespace

// The arcsine of |y| gives the angle to the x axis, 0 to pi/2, and the signs of x and y then pick
// the quadrant. For (-1, -1) that is pi/4, turned into 5 pi/4. A vector with x = 0 takes the
// second return, which gives pi/2 for up and 3 pi/2 for down.
double TKTBezierCurve::PolarAngle(const TKTPointD2& v) {
  const TKTPointD2 u = VecNormalize(v);
  const double a = std::fabs(std::asin(u.y));
  if (u.x > 0) return u.y >= 0 ? a : 2 * M_PI - a;
  return u.y >= 0 ? M_PI - a : M_PI + a;
}

// Writes each line as l x + m y + c = 0 and solves the pair by Cramer's rule. The determinant is
// the cross product of the two spans, so it depends on their lengths as well as on their angle.
// When it returns false, p is left as it was.
bool TKTBezierCurve::MeetLines(const TKTPointD2& a1, const TKTPointD2& b1, const TKTPointD2& a2, const TKTPointD2& b2,
                               TKTPointD2& p) {
  const double la = b1.y - a1.y, lb = a1.x - b1.x, lc = -la * a1.x - lb * a1.y;
  const double ma = b2.y - a2.y, mb = a2.x - b2.x, mc = -ma * a2.x - mb * a2.y;
  const double det = la * mb - ma * lb;
  if (std::fabs(det) < 1e-12) return false;
  p = {(lb * mc - mb * lc) / det, (ma * lc - la * mc) / det};
  return true;
}

TKTBezierCurve::TKTBezierCurve(int32_t dim, int32_t degree, bool rational)
    : FPoints(BezierNewRows(dim + (rational ? 1 : 0), degree)), FDegree(degree), FDim(dim), FBox(dim), FRational(rational) {
  // A cleared box counts as not computed yet, and BoundingBox fills it on the first request.
  FBox.Clear();
}

// The header fields are checked before rows are allocated, so a bad degree cannot ask for a large
// block. The box starts as a plane one only because it needs some dimension, and is replaced at
// the end.
TKTBezierCurve::TKTBezierCurve(TStream& stream) : TKTCurve(stream), FBox(2) {
  FDegree = stream.ReadLE<int32_t>();
  FDim = stream.ReadLE<int32_t>();
  const uint8_t rational = stream.ReadLE<uint8_t>();
  if ((FDim != 2 && FDim != 3) || rational > 1 || FDegree < 0 || FDegree > 64) throw StreamError("bad Bezier curve");
  FRational = rational != 0;
  // The 5 extra bytes are the axis count and empty flag that open the box. A rational plane
  // quadratic has 3 rows of 12 bytes, so at least 41 bytes must remain.
  const int64_t bytes = static_cast<int64_t>(FDegree + 1) * 4 * FloatsPerPoint();
  if (bytes + 5 > stream.Remaining()) throw StreamError("bad Bezier curve");
  FPoints = BezierNewRows(FloatsPerPoint(), FDegree);
  for (int32_t i = 0; i <= FDegree; ++i) stream.ReadBuffer(FPoints->ItemPtr(i), 4 * static_cast<size_t>(FloatsPerPoint()));
  const int32_t axes = stream.ReadLE<int32_t>();
  const uint8_t empty = stream.ReadLE<uint8_t>();
  if (axes != FDim || (empty == 0 && stream.Remaining() < 48)) throw StreamError("bad Bezier box");
  // The box header was read only to check it, so the stream steps back 4 + 1 bytes and the box
  // reads its own header again.
  stream.Seek(-5, SeekOrigin::Current);
  FBox = TKTBox::CreateFromStream(stream);
}

void TKTBezierCurve::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(FDegree);
  stream.WriteLE<int32_t>(FDim);
  stream.WriteLE<uint8_t>(FRational ? 1 : 0);
  for (int32_t i = 0; i <= FDegree; ++i) stream.WriteBuffer(FPoints->ItemPtr(i), 4 * static_cast<size_t>(FloatsPerPoint()));
  FBox.SaveToStream(stream);
}

TKTCurve* TKTBezierCurve::CreateFrom(TKTCurve& curve) const {
  // The cast gives null for a curve of another class, and CreateCopy turns that null into the
  // exception.
  return CreateCopy(dynamic_cast<const TKTBezierCurve*>(&curve));
}

TKTBezierCurve* TKTBezierCurve::CreateLine(const TKTPointD2& p1, const TKTPointD2& p2) {
  auto* c = new TKTBezierCurve(2, 1, false);
  c->SetControlPoint(0, {p1.x, p1.y, 0});
  c->SetControlPoint(1, {p2.x, p2.y, 0});
  return c;
}

TKTBezierCurve* TKTBezierCurve::CreateLine3D(const TKTPointD3& p1, const TKTPointD3& p2) {
  auto* c = new TKTBezierCurve(3, 1, false);
  c->SetControlPoint(0, p1);
  c->SetControlPoint(1, p2);
  return c;
}

TKTBezierCurve* TKTBezierCurve::CreateCopy(const TKTBezierCurve* source) {
  if (!source) throw ENurbsException(nurbs_text::kUnknownCurveType);
  // The getters are not const, so the const is cast away; the source is only read. For a
  // polynomial curve GetWeight gives 1 and SetWeight does nothing, so one loop serves both kinds.
  auto& s = const_cast<TKTBezierCurve&>(*source);
  auto* c = new TKTBezierCurve(s.FDim, s.FDegree, s.FRational);
  for (int32_t i = 0; i <= s.FDegree; ++i) {
    TKTPointS3 p;
    s.GetRawControlPoint(i, p);
    c->SetRawControlPoint(i, p);
    c->SetWeight(i, static_cast<float>(s.GetWeight(i)));
  }
  return c;
}

TKTBezierCurve* TKTBezierCurve::CreateArc(const TKTPointD2& start, const TKTPointD2& end, const TKTPointD2& centre) {
  const double a0 = PolarAngle(VecSub(start, centre)), a1 = PolarAngle(VecSub(end, centre));
  const double d = a1 - a0;
  // The tangents: the lines through start and end perpendicular to their radii.
  const TKTPointD2 r0 = VecSub(start, centre), r1 = VecSub(end, centre);
  // A radius turned by 90 degrees gives the tangent direction. With centre (0, 0), start (1, 0)
  // and end (0, 1), the tangents are x = 1 and y = 1 and the middle point is (1, 1).
  const TKTPointD2 s2{start.x - r0.y, start.y + r0.x}, e2{end.x - r1.y, end.y + r1.x};
  TKTPointD2 middle;
  if (!MeetLines(start, s2, end, e2, middle)) throw ENurbsException(nurbs_text::kBezierHalfCircle);
  auto* c = new TKTBezierCurve(2, 2, true);
  c->SetControlPoint(0, {start.x, start.y, 0});
  c->SetControlPoint(1, {middle.x, middle.y, 0});
  c->SetControlPoint(2, {end.x, end.y, 0});
  c->SetWeight(0, 1);
  // The weight is the cosine of half the sweep, 0.7071 for a quarter circle. The absolute value
  // covers arcs that cross angle 0: from 350 to 10 degrees d is -340, and |cos(-170)| equals
  // cos(10), the value for the true sweep of 20.
  c->SetWeight(1, static_cast<float>(std::fabs(std::cos(d / 2))));
  c->SetWeight(2, 1);
  return c;
}

// Must run after a change of points or weights, since BoundingBox, PowerBasis, Implicitize and the
// shape tests otherwise answer from their caches. The arc centre and radius can stay, as they are
// read only while a test is marked valid.
void TKTBezierCurve::Changed() {
  FBox.Clear();
  FPowerBasisValid = false;
  FImplicitValid = false;
  FLine = FStraight = FRationalArc = FCircularArc = CachedTest{};
}

void TKTBezierCurve::GetControlPoint(int32_t i, TKTPointD3& p) {
  TKTPointS3 s;
  GetRawControlPoint(i, s);
  p = {s.x, s.y, s.z};
}

void TKTBezierCurve::GetRawControlPoint(int32_t i, TKTPointS3& p) {
  // The index check for reading points sits here; GetControlPoint and GetWeightedPoint get it by
  // calling down to this method.
  if (i < 0 || i > FDegree) throw ENurbsException(nurbs_text::kBezierMissingControlPoint);
  const auto* row = static_cast<const float*>(FPoints->ItemPtr(i));
  // In a rational plane curve the third single is the weight, so it must not be read as z.
  p = {row[0], row[1], FDim == 3 ? row[2] : 0.0f};
}

void TKTBezierCurve::SetControlPoint(int32_t i, const TKTPointD3& p) {
  auto* row = static_cast<float*>(FPoints->ItemPtr(i));
  row[0] = BezierStored(p.x);
  row[1] = BezierStored(p.y);
  // Writing z into a rational plane row would overwrite the weight that lies there.
  if (FDim == 3) row[2] = BezierStored(p.z);
  Changed();
}

void TKTBezierCurve::SetRawControlPoint(int32_t i, const TKTPointS3& p) {
  SetControlPoint(i, {p.x, p.y, p.z});
}

long double TKTBezierCurve::GetWeight(int32_t i) {
  if (!FRational) return 1;
  // The weight follows the coordinates, at index 2 in the plane and 3 in space.
  return static_cast<const float*>(FPoints->ItemPtr(i))[FDim];
}

void TKTBezierCurve::SetWeight(int32_t i, float w) {
  if (!FRational) return;
  static_cast<float*>(FPoints->ItemPtr(i))[FDim] = w;
  Changed();
}

void TKTBezierCurve::GetWeightedPoint(int32_t i, TKTPointD3& pw) {
  GetControlPoint(i, pw);
  const double w = static_cast<double>(GetWeight(i));
  pw = {pw.x * w, pw.y * w, pw.z * w};
}

// Divides by the weight already stored, so the weight has to be set before the point and must not
// be 0.
void TKTBezierCurve::SetWeightedPoint(int32_t i, const TKTPointD3& pw) {
  const double w = static_cast<double>(GetWeight(i));
  SetControlPoint(i, {pw.x / w, pw.y / w, pw.z / w});
}

// A point (2, 3) of weight 0.5 becomes the row (1, 1.5, 0.5). Polynomial curves get a weight
// column of ones, so the same row arithmetic works for both kinds.
TKTPointArray TKTBezierCurve::HomogeneousRows() {
  TKTPointArray rows(static_cast<size_t>(FDegree + 1), TKTExtArray(static_cast<size_t>(FDim + 1)));
  for (int32_t i = 0; i <= FDegree; ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    const long double w = GetWeight(i);
    const double c[3] = {p.x, p.y, p.z};
    for (int32_t k = 0; k < FDim; ++k) rows[i][k] = c[k] * w;
    rows[i][FDim] = w;
  }
  return rows;
}

void TKTBezierCurve::WriteRows(const TKTPointArray& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const TKTExtArray& r = rows[i];
    // The weight goes in first and is then read back, so the coordinates are divided by the weight
    // as rounded to a single, the one later reads will multiply by. A row weight of 0 would make
    // this a division by zero.
    if (FRational) SetWeight(index, static_cast<float>(r[FDim]));
    const long double w = GetWeight(index);
    SetControlPoint(index, {static_cast<double>(r[0] / w), static_cast<double>(r[1] / w),
                            FDim == 3 ? static_cast<double>(r[2] / w) : 0});
  }
}

TKTBezierCurve* TKTBezierCurve::FromRows(const TKTPointArray& rows) const {
  auto* c = new TKTBezierCurve(FDim, static_cast<int32_t>(rows.size()) - 1, FRational);
  c->WriteRows(rows);
  return c;
}

long double TKTBezierCurve::Bernstein(int32_t i, int32_t n, long double t) {
  std::vector<long double> temp(static_cast<size_t>(n + 1), 0.0L);
  // Runs the de Casteljau scheme on a single coefficient of 1, placed so that it needs i steps by
  // t to reach the last place. For i = 1, n = 2, t = 0.5 the result is 0.5, which is 2 t (1 - t).
  temp[n - i] = 1;
  const long double u1 = 1 - t;
  for (int32_t k = 1; k <= n; ++k)
    for (int32_t j = n; j >= k; --j) temp[j] = temp[j] * u1 + temp[j - 1] * t;
  return temp[n];
}

void TKTBezierCurve::PointAt(TKTPointD3& p, double t) {
  // Parameters at or beyond the ends give the stored end points unrounded. IsClosed compares
  // coordinates exactly and depends on this.
  if (t - 1e-12 <= 0) {
    GetControlPoint(0, p);
    return;
  }
  if (t + 1e-12 >= 1) {
    GetControlPoint(FDegree, p);
    return;
  }
  long double sum[4] = {0, 0, 0, 0};
  const TKTPointArray rows = HomogeneousRows();
  for (int32_t i = 0; i <= FDegree; ++i) {
    const long double b = Bernstein(i, FDegree, t);
    for (int32_t k = 0; k <= FDim; ++k) sum[k] += b * rows[i][k];
  }
  const long double w = FRational ? sum[FDim] : 1.0L;
  p = {static_cast<double>(sum[0] / w), static_cast<double>(sum[1] / w), FDim == 3 ? static_cast<double>(sum[2] / w) : 0};
}

// Differentiates the homogeneous curve first and then, for a rational curve, recovers the
// derivatives of the quotient. An order above the degree gives the zero vector.
void TKTBezierCurve::KthDerivative(int32_t k, TKTPointD3& d, double t) {
  d = {0, 0, 0};
  const int32_t n = FDegree;
  if (k > n) return;
  const auto knots = BernsteinKnots(n);
  TKTPointArray ders;
  knots->DersBasisFuns(n, k, t, ders);
  const TKTPointArray rows = HomogeneousRows();
  TKTPointArray a(static_cast<size_t>(k + 1), TKTExtArray(4, 0.0L)), c = a;
  for (int32_t order = 0; order <= k; ++order)
    for (int32_t j = 0; j <= n; ++j)
      for (int32_t col = 0; col <= FDim; ++col) a[order][col] += ders[order][j] * rows[j][col];
  const TKTExtArray* result = &a[k];
  if (FRational) {
    // The quotient rule by rising order: each derivative of the curve needs the lower ones. Order
    // 0 is the point itself, and order 1 is (A' - w' C) / w, where A is the weighted curve and C
    // the point.
    for (int32_t order = 0; order <= k; ++order) {
      for (int32_t col = 0; col < FDim; ++col) {
        long double s = a[order][col];
        for (int32_t i = 1; i <= order; ++i)
          s -= static_cast<long double>(TKTNURBSCurve::Binomial(order, i)) * a[i][FDim] * c[order - i][col];
        c[order][col] = s / a[0][FDim];
      }
    }
    result = &c[k];
  }
  d = {static_cast<double>((*result)[0]), static_cast<double>((*result)[1]),
       FDim == 3 ? static_cast<double>((*result)[2]) : 0};
}

// Takes the first derivative that is not zero. When control points 0 and 1 coincide, the first
// derivative at t = 0 vanishes and the second gives the direction. If no order helps, v stays
// zero.
void TKTBezierCurve::UnitTangent(bool, TKTPointD3& v, double t) {
  v = {0, 0, 0};
  for (int32_t k = 1; k <= FDegree; ++k) {
    KthDerivative(k, v, t);
    if (v.x != 0 || v.y != 0 || v.z != 0) {
      v = VecNormalize(v);
      return;
    }
  }
}

void TKTBezierCurve::Split(TKTBezierCurve* left, TKTBezierCurve* right, double t) {
  if (!left || !right) return;
  // T inserted n times into 0^(n+1) 1^(n+1): the triangle of de Casteljau, whose first rows
  // make the left half and whose last rows the right one.
  TKTPointArray level = HomogeneousRows();
  const int32_t n = FDegree;
  TKTPointArray l(static_cast<size_t>(n + 1)), r(static_cast<size_t>(n + 1));
  l[0] = level[0];
  r[n] = level[n];
  // Overwriting in place works because i rises: level[i + 1] still holds the previous pass. For a
  // line from 0 to 4 cut at 0.25, the left half gets 0 and 1 and the right half 1 and 4.
  for (int32_t k = 1; k <= n; ++k) {
    for (int32_t i = 0; i <= n - k; ++i)
      for (size_t c = 0; c < level[i].size(); ++c) level[i][c] = (1 - t) * level[i][c] + t * level[i + 1][c];
    l[k] = level[0];
    r[n - k] = level[n - k];
  }
  // The rows are copies by now, so left or right may be this curve itself.
  left->WriteRows(l);
  right->WriteRows(r);
}

TKTBezierCurve* TKTBezierCurve::SplitPart(bool takeLeft, double t) {
  // Written as a negated test so that a NaN is refused too.
  if (!(t > 0 && t < 1)) throw ENurbsException(nurbs_text::kBezierBadSplitParam);
  auto left = std::make_unique<TKTBezierCurve>(FDim, FDegree, FRational);
  auto right = std::make_unique<TKTBezierCurve>(FDim, FDegree, FRational);
  Split(left.get(), right.get(), t);
  return takeLeft ? left.release() : right.release();
}

TKTBezierCurve* TKTBezierCurve::SubCurve(double t1, double t2) {
  if (t1 > 0 && t2 < 1) {
    std::unique_ptr<TKTBezierCurve> after(SplitPart(false, t1));
    // The right part runs over 0 .. 1 again, so t2 has to be rescaled. For the range 0.25 to 0.75
    // the second cut is at 0.5 / 0.75 = 2/3. An empty or reversed range gives 0 or less here, and
    // SplitPart throws.
    return after->SplitPart(true, (t2 - t1) / (1 - t1));
  }
  if (t1 == 0 && t2 == 1) return CreateCopy(this);
  if (t1 == 0) return SplitPart(true, t2);
  if (t2 == 1) return SplitPart(false, t1);
  return nullptr;
}

// Each new row is a mean of old rows j with the factors C(n, j) C(t, i - j) / C(n + t, i), which
// add up to 1. Raising a line by one degree puts the new middle point at half of each end. The
// first and last rows carry over unchanged.
TKTBezierCurve* TKTBezierCurve::ElevateDegree(int32_t t) {
  const int32_t n = FDegree;
  if (n < 1) throw ENurbsException(nurbs_text::kBezierOnePoint);
  const int32_t ph = n + std::max(t, 0), ph2 = ph / 2;
  TKTPointArray bezalfs(static_cast<size_t>(ph + 1), TKTExtArray(static_cast<size_t>(n + 1), 0.0L));
  bezalfs[0][0] = bezalfs[ph][n] = 1;
  for (int32_t i = 1; i <= ph2; ++i) {
    const long double inv = 1.0L / TKTNURBSCurve::Binomial(ph, i);
    for (int32_t j = std::max(0, i - t); j <= std::min(n, i); ++j)
      bezalfs[i][j] = inv * TKTNURBSCurve::Binomial(n, j) * TKTNURBSCurve::Binomial(t, i - j);
  }
  // The factors are symmetric, so the second half is read from the first, with both indices
  // counted from the other end.
  for (int32_t i = ph2 + 1; i <= ph - 1; ++i)
    for (int32_t j = std::max(0, i - t); j <= std::min(n, i); ++j) bezalfs[i][j] = bezalfs[ph - i][n - j];
  const TKTPointArray pw = HomogeneousRows();
  TKTPointArray q(static_cast<size_t>(ph + 1), TKTExtArray(static_cast<size_t>(FDim + 1), 0.0L));
  for (int32_t i = 0; i <= ph; ++i)
    for (int32_t j = std::max(0, i - t); j <= std::min(n, i); ++j)
      for (int32_t c = 0; c <= FDim; ++c) q[i][c] += bezalfs[i][j] * pw[j][c];
  return FromRows(q);
}

long double TKTBezierCurve::ExtDistance(const long double* a, const long double* b, int32_t n) {
  long double sum = 0;
  for (int32_t i = 0; i < n; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum);
}

// Undoes an elevation, in which row i is alpha(i) q[i - 1] + (1 - alpha(i)) q[i]. It solves for q
// from both ends towards the middle and measures the mismatch there, weight column included. Needs
// n of at least 2; with n = 1 the odd branch would index row -1.
long double TKTBezierCurve::ReduceDegreeStep(TKTPointArray& rows, int32_t n) {
  const auto cols = static_cast<int32_t>(rows[0].size());
  const int32_t r = (n - 1) / 2;
  TKTPointArray q(static_cast<size_t>(n), TKTExtArray(static_cast<size_t>(cols), 0.0L));
  auto alpha = [n](int32_t i) { return static_cast<long double>(i) / n; };
  q[0] = rows[0];
  q[n - 1] = rows[n];
  const bool odd = n % 2 != 0;
  const int32_t fromStart = odd ? r - 1 : r;
  for (int32_t i = 1; i <= fromStart; ++i)
    for (int32_t c = 0; c < cols; ++c) q[i][c] = (rows[i][c] - alpha(i) * q[i - 1][c]) / (1 - alpha(i));
  for (int32_t i = n - 2; i >= r + 1; --i)
    for (int32_t c = 0; c < cols; ++c)
      q[i][c] = (rows[i + 1][c] - (1 - alpha(i + 1)) * q[i + 1][c]) / alpha(i + 1);
  long double error;
  // For odd n both directions reach the same middle row, which becomes their mean, and the error
  // is the distance between the two values. For even n the error is how far the unused middle row
  // lies from the mean of its neighbours: rows 0, 1, 4 reduce to 0, 4 with error |1 - 2| = 1.
  if (odd) {
    TKTExtArray pl(static_cast<size_t>(cols)), pr(static_cast<size_t>(cols));
    for (int32_t c = 0; c < cols; ++c) {
      pl[c] = (rows[r][c] - alpha(r) * q[r - 1][c]) / (1 - alpha(r));
      pr[c] = (rows[r + 1][c] - (1 - alpha(r + 1)) * q[r + 1][c]) / alpha(r + 1);
      q[r][c] = (pl[c] + pr[c]) / 2;
    }
    error = ExtDistance(pl.data(), pr.data(), cols);
  } else {
    TKTExtArray mid(static_cast<size_t>(cols));
    for (int32_t c = 0; c < cols; ++c) mid[c] = (q[r][c] + q[r + 1][c]) / 2;
    error = ExtDistance(rows[r + 1].data(), mid.data(), cols);
  }
  rows = std::move(q);
  return error;
}

double TKTBezierCurve::ReduceDegree(TKTBezierCurve*& reduced, double tol) {
  reduced = nullptr;
  const int32_t n = FDegree;
  if (n <= 1) return 0;
  TKTPointArray rows = HomogeneousRows();
  long double acc = 0, accepted = 0;
  int32_t d = n;
  while (d > 1) {
    // The step works on a copy, so a refused step leaves the rows of the last accepted degree.
    // Step errors of 0.004, 0.003 and 0.006 with tol 0.01 lower the degree by two and return
    // 0.007.
    TKTPointArray trial = rows;
    acc += ReduceDegreeStep(trial, d);
    if (acc > tol) break;
    accepted = acc;
    --d;
    rows = std::move(trial);
  }
  if (d < n) reduced = FromRows(rows);
  return static_cast<double>(accepted);
}

void TKTBezierCurve::PowerBasis(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                                std::vector<double>& w) {
  if (!FPowerBasisValid) {
    const int32_t n = FDegree;
    std::vector<long double> f(static_cast<size_t>(n + 1), 1.0L);
    for (int32_t i = 1; i <= n; ++i) f[i] = f[i - 1] * i;
    const TKTPointArray rows = HomogeneousRows();
    for (int32_t col = 0; col < 4; ++col) {
      // Columns x, y, (z), w of the homogeneous rows; a 2-D curve's third is its w.
      const int32_t source = col < FDim ? col : FDim;
      std::vector<double>& out = FPowerBasis[col];
      out.assign(static_cast<size_t>(n + 1), 0);
      for (int32_t i = 0; i <= n; ++i) {
        long double s = 0;
        for (int32_t j = 0; j <= i; ++j) {
          // For n = 2 and i = 1 the factors are -2 and 2, so the coefficient of t is 2 (P1 - P0).
          const long double m = f[n] * ((i + j) % 2 ? -1 : 1) / (f[i - j] * f[n - i] * f[j]);
          s += m * rows[j][source];
        }
        out[i] = static_cast<double>(s);
      }
    }
    FPowerBasisValid = true;
  }
  x = FPowerBasis[0];
  y = FPowerBasis[1];
  z = FPowerBasis[2];
  w = FPowerBasis[3];
}

TKTBezierCurve* TKTBezierCurve::TransformedCopy(const TMat4& m) {
  auto* c = new TKTBezierCurve(3, FDegree, FRational);
  for (int32_t i = 0; i <= FDegree; ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    c->SetControlPoint(i, TransformPoint(p, m));
    c->SetWeight(i, static_cast<float>(GetWeight(i)));
  }
  return c;
}

// Compares the stored singles exactly, without a tolerance.
bool TKTBezierCurve::IsNonDegenerate() {
  TKTPointS3 first, p;
  GetRawControlPoint(0, first);
  for (int32_t i = 1; i <= FDegree; ++i) {
    GetRawControlPoint(i, p);
    if (p.x != first.x || p.y != first.y || (FDim == 3 && p.z != first.z)) return true;
  }
  return false;
}

// Boxes the control points, not the curve, so it can be larger: heights 0, 2, 0 of a quadratic
// give a box up to 2, though the curve reaches only 1.
const TKTBox& TKTBezierCurve::BoundingBox() {
  if (FBox.Empty) {
    for (int32_t i = 0; i <= FDegree; ++i) {
      TKTPointD3 p;
      GetControlPoint(i, p);
      FBox.AddPoint(&p.x);
    }
  }
  return FBox;
}

bool TKTBezierCurve::IsClosed() {
  TKTPointD3 a, b;
  PointAt(a, 0);
  PointAt(b, 1);
  return a.x == b.x && a.y == b.y && (FDim == 2 || a.z == b.z);
}

// Swaps points and weights in pairs from the ends. Both weights are read before either is written,
// and for an even degree the middle point stays in place.
void TKTBezierCurve::Reverse() {
  for (int32_t i = 0; i <= FDegree / 2; ++i) {
    const int32_t j = FDegree - i;
    if (i == j) break;
    TKTPointS3 a, b;
    GetRawControlPoint(i, a);
    GetRawControlPoint(j, b);
    const float wa = static_cast<float>(GetWeight(i)), wb = static_cast<float>(GetWeight(j));
    SetRawControlPoint(i, b);
    SetRawControlPoint(j, a);
    SetWeight(i, wb);
    SetWeight(j, wa);
  }
}

void TKTBezierCurve::Transform(const TMat4& m) {
  // The images are made first, while the old rows still exist. FDim must become 3 before the new
  // rows are sized, since a rational plane row grows from 3 singles to 4.
  std::unique_ptr<TKTBezierCurve> moved(TransformedCopy(m));
  FDim = 3;
  FPoints = BezierNewRows(FloatsPerPoint(), FDegree);
  FBox = TKTBox(3);
  for (int32_t i = 0; i <= FDegree; ++i) {
    TKTPointS3 p;
    moved->GetRawControlPoint(i, p);
    SetRawControlPoint(i, p);
    SetWeight(i, static_cast<float>(moved->GetWeight(i)));
  }
  Changed();
}

void TKTBezierCurve::Transform2D(const TMat3& m) {
  for (int32_t i = 0; i <= FDegree; ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    const TKTPointD2 q = TransformPoint(TKTPointD2{p.x, p.y}, m);
    // The transform is a plane one, so a curve in space comes out with z = 0. The weights are not
    // touched.
    SetControlPoint(i, {q.x, q.y, 0});
  }
  Changed();
}

TKTNURBSCurve* TKTNURBSCurve::CreateFromBezier(const TKTBezierCurve* source) {
  if (!source) throw ENurbsException(nurbs_text::kUnknownCurveType);
  auto& bezier = const_cast<TKTBezierCurve&>(*source);
  // Held by a unique_ptr until the end, so an exception while it is being filled does not leak the
  // curve.
  auto c = std::make_unique<TKTNURBSCurve>();
  const int32_t p = bezier.Degree();
  c->SetDimension(bezier.Dimension());
  c->SetRational(bezier.Rational());
  c->SetDegree(p);
  for (int32_t i = 0; i <= p; ++i) {
    TKTPointS3 point;
    bezier.GetRawControlPoint(i, point);
    c->SetRawControlPoint(i, point);
    c->SetWeight(i, static_cast<float>(bezier.GetWeight(i)));
  }
  c->FSpline->Resize(p, 2 * p + 1);
  // The same knots as in BernsteinKnots: p + 1 zeros, then p + 1 ones, which make the single span
  // equal to the Bezier curve.
  for (int32_t i = 0; i <= 2 * p + 1; ++i) c->SetKnot(i, i <= p ? bezier.ParamMin() : bezier.ParamMax());
  return c.release();
}

}  // namespace kv
