/*
 * Keeps a B-spline's knots and a curve's control points as singles in paged lists and computes
 * with them in wider types. TKTBSpline finds the span of a parameter and its basis functions;
 * TKTNURBSCurve multiplies its rows by their weights, evaluates them over that span and divides by
 * the weight again. Area, direction and box are cached, so a change to the points has to drop or
 * adjust them. The degree is held by both curve and spline, and knots and points are sized
 * separately: with n the last point, the last knot must be n + degree + 1.
 */
#include "geometry/curves/nurbs_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/stream.h"
#include "geometry/kernel/bspline/basis.h"
#include "geometry/kernel/bspline/evaluation.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_intersector.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr uint16_t kKnotPageBytes = 400;
constexpr int32_t kRowsPerPage = 100;

std::unique_ptr<TDiMA> NewKnots() { return std::make_unique<TDiMA>(4, kKnotPageBytes, false); }

// A row is the coordinates and, for a rational curve, the weight. A rational 3-D curve has 4
// floats, so 16 bytes a row and 1600 a page.
std::unique_ptr<TDiMA> NurbsNewRows(int32_t floatsPerPoint) {
  const auto item = static_cast<uint16_t>(4 * floatsPerPoint);
  return std::make_unique<TDiMA>(item, static_cast<uint16_t>(item * kRowsPerPage), false);
}

// Values are narrowed to single on the way in, so a coordinate read back can differ from the
// double that was set.
float NurbsStored(double v) { return SingleFlushTiny(static_cast<float>(v)); }

// Work space on the stack for the usual degrees, on the heap beyond them.
constexpr int32_t kStackDegree = 15;
template <size_t N>
class TExtScratch {
 public:
  long double* Get(size_t n) {
    if (n <= N) return local_;
    heap_.resize(n);
    return heap_.data();
  }

 private:
  long double local_[N];
  std::vector<long double> heap_;
};

// The knots as the B-spline library reads them.
struct TKnotReader {
  const TKTBSpline* spline;
  long double operator[](int32_t i) const { return spline->GetKnot(i); }
};

struct TDoubleKnotReader {
  const TKTBSpline* spline;
  double operator[](int32_t i) const { return static_cast<double>(spline->GetKnot(i)); }
};

}  // namespace

// ---- TKTBSpline ----

TKTBSpline::TKTBSpline(int32_t degree) : Degree(degree), Knots(NewKnots()) {}

TKTBSpline::TKTBSpline(TStream& stream) : TKTEntity(stream), Degree(stream.ReadLE<int32_t>()), Knots(NewKnots()) {
  // The degree is checked before the knots are read, since array sizes and span searches depend on
  // it.
  if (Degree < 1 || Degree > 64) throw StreamError("bad spline degree");
  if (!Knots->LoadFromStream(stream) || Knots->ItemSize != 4) throw StreamError("bad spline knots");
}

void TKTBSpline::SaveToStream(TStream& stream) {
  TKTEntity::SaveToStream(stream);
  stream.WriteLE<int32_t>(Degree);
  Knots->SaveToStream(stream);
}

void TKTBSpline::ClearKnots() { Knots = NewKnots(); }

// Asking for the item at highKnot is what extends the list. The constructor from a polyline and
// CreateRectangle set each knot afterwards.
void TKTBSpline::Resize(int32_t degree, int32_t highKnot) {
  Degree = degree;
  if (highKnot < HighKnot())
    Knots->SetCount(highKnot + 1);
  else if (highKnot > HighKnot())
    Knots->ItemPtr(highKnot);
}

void TKTBSpline::Assign(const TKTBSpline* source) {
  if (!source) return;
  Degree = source->Degree;
  // Emptied first, so that a shorter source leaves none of the old knots behind.
  Knots->SetCount(0);
  for (int32_t i = 0; i <= source->HighKnot(); ++i) SetKnot(i, static_cast<float>(source->GetKnot(i)));
}

// n is the last control point's index, so the curve runs from U[p] to U[n + 1]. The result is a
// span of non-zero length wherever there is one, and parameters beyond either end get the nearest
// such span.
int32_t TKTBSpline::FindSpan(double t) const {
  const int32_t p = Degree, m = HighKnot(), n = m - p - 1;
  // Steps back over empty spans at the end. With degree 1 and knots 0 0 1 1 1, n is 2, but U[2] =
  // U[3], so the answer is 1.
  auto last = [&] {
    int32_t span = n;
    while (span > p && GetKnot(span + 1) == GetKnot(span)) --span;
    return span;
  };
  if (GetKnot(n + 1) <= t) return last();
  // Narrowed to single as the knots are; otherwise a knot value such as 0.1 given as a double
  // would not equal the stored knot.
  const long double ts = static_cast<float>(t);
  if (GetKnot(m) <= ts) return last();
  if (GetKnot(p) >= ts) {
    int32_t span = p;
    while (span < n && GetKnot(span + 1) == GetKnot(span)) ++span;
    return span;
  }
  if (GetKnot(n + 1) == ts || GetKnot(n) == ts) return n;
  // Here U[p] < ts < U[n + 1]: the one span holding ts.
  return bspline::FindSpan(p, n, TKnotReader{this}, ts);
}

// Also counts how often t occurs as a knot, 0 for a parameter inside a span. At either end of the
// curve the multiplicity is reported as the degree, not degree + 1.
void TKTBSpline::FindSpanMult(double t, int32_t& span, int32_t& mult) const {
  const long double ts = static_cast<float>(t);
  span = FindSpan(static_cast<double>(ts));
  // The end of the curve: span moves on into the end knots. With degree 2, knots 0 0 0 1 1 1 and t
  // = 1, FindSpan gives 2 and the result is span 4, multiplicity 2.
  if (GetKnot(span + 1) == ts) {
    mult = Degree;
    span += Degree;
  } else if (GetKnot(span) < ts) {
    mult = 0;
  } else if (GetKnot(0) == ts) {
    mult = Degree;
  } else {
    // Counts equal knots downwards from span. With degree 2, knots 0 0 0 1 1 2 2 2 and t = 1, the
    // span is 4 and U[3] equals U[4], so mult becomes 2.
    mult = 1;
    while (span - mult >= 0 && GetKnot(span - mult) == GetKnot(span)) ++mult;
  }
}

void TKTBSpline::BasisInto(int32_t span, long double t, long double* n) const {
  bspline::BasisFunctions(span, t, Degree, TKnotReader{this}, n);
}

void TKTBSpline::BasisFuns(int32_t span, long double t, TKTExtArray& n) const {
  n.assign(static_cast<size_t>(Degree + 1), 0.0L);
  BasisInto(span, t, n.data());
}

// ders takes (order + 1) rows of Degree + 1 values, row k holding the k-th derivatives;
// DersBasisFuns unpacks that layout.
void TKTBSpline::DersInto(int32_t span, int32_t order, long double t, long double* ders) const {
  bspline::BasisDerivatives(span, t, Degree, order, TKnotReader{this}, ders);
}

void TKTBSpline::DersBasisFuns(int32_t span, int32_t order, long double t, TKTPointArray& ders) const {
  const auto w = static_cast<size_t>(Degree + 1);
  std::vector<long double> flat(static_cast<size_t>(order + 1) * w);
  DersInto(span, order, t, flat.data());
  ders.assign(static_cast<size_t>(order + 1), TKTExtArray(w));
  for (size_t k = 0; k <= static_cast<size_t>(order); ++k)
    for (size_t j = 0; j < w; ++j) ders[k][j] = flat[k * w + j];
}

// ---- TKTNURBSCurve: model ----

TKTNURBSCurve::TKTNURBSCurve() : FSpline(std::make_unique<TKTBSpline>(1)), FPoints(NurbsNewRows(2)) { FBox.Clear(); }

// A polyline becomes a curve of degree 1 through its vertices, and a NURBS curve is copied with
// its caches. Other types, and null, throw.
TKTNURBSCurve::TKTNURBSCurve(TKTCurve* curve) : TKTNURBSCurve() {
  if (auto* polyline = dynamic_cast<TKTIntCurve*>(curve)) {
    SetDimension(polyline->Dimension());
    int32_t q = -1;
    TKTPointS3 previous{};
    for (int32_t i = 0; i <= polyline->SpanCount(); ++i) {
      TKTPointS3 v;
      polyline->GetVertexRaw(i, v);
      // A repeated vertex would make a span of no length, so it is left out. Vertices A, A, B, C
      // give three points and the knots 0 0 1 2 2.
      if (i > 0 && v.x == previous.x && v.y == previous.y && v.z == previous.z) continue;
      SetRawControlPoint(++q, v);
      previous = v;
    }
    FSpline->Resize(1, q + 2);
    SetKnot(0, 0);
    for (int32_t i = 0; i <= q; ++i) SetKnot(i + 1, i);
    SetKnot(q + 2, q);
    ClearCaches();
    return;
  }
  auto* nurbs = dynamic_cast<TKTNURBSCurve*>(curve);
  if (!nurbs) throw ENurbsException(nurbs_text::kUnknownCurveType);
  FSpline->Assign(nurbs->FSpline.get());
  FRational = nurbs->FRational;
  FDim = nurbs->FDim;
  FDegree = nurbs->FDegree;
  FPoints = std::make_unique<TDiMA>(*nurbs->FPoints);
  FBox = TKTBox(FDim);
  FBox.Clear();
  if (!nurbs->FBox.Empty) FBox = nurbs->FBox;
  FDirectionKnown = nurbs->FDirectionKnown;
  FDirectionPositive = nurbs->FDirectionPositive;
  FAreaKnown = nurbs->FAreaKnown;
  FArea = nurbs->FArea;
}

TKTNURBSCurve::TKTNURBSCurve(TStream& stream) : TKTCurve(stream) {
  FDegree = stream.ReadLE<int32_t>();
  FDim = stream.ReadLE<int32_t>();
  const uint8_t rational = stream.ReadLE<uint8_t>();
  FDirectionKnown = stream.ReadLE<uint8_t>();
  FDirectionPositive = stream.ReadLE<uint8_t>();
  FAreaKnown = stream.ReadLE<uint8_t>();
  FArea = stream.ReadLE<double>();
  if ((FDim != 2 && FDim != 3) || rational > 1) throw StreamError("bad NURBS curve");
  FRational = rational != 0;
  FSpline = std::make_unique<TKTBSpline>(stream);
  if (FSpline->Degree != FDegree) throw StreamError("bad NURBS degree");
  // FloatsPerPoint depends on the dimension and the rational flag, so both are set before the rows
  // are read.
  FPoints = NurbsNewRows(FloatsPerPoint());
  if (!FPoints->LoadFromStream(stream) || FPoints->ItemSize != 4 * FloatsPerPoint())
    throw StreamError("bad NURBS control points");
  // A curve with points needs at least p + 1 of them, n + p + 2 knots and knots that do not
  // go down: every span search and evaluation relies on it.
  const int32_t n = FPoints->Last, m = FSpline->HighKnot();
  // For example, degree 3 with five points has n = 4 and needs m = 8, that is nine knots.
  if (n >= 0 && (n < FDegree || m != n + FDegree + 1)) throw StreamError("bad NURBS knot count");
  for (int32_t i = 0; i <= m; ++i) {
    const long double u = Knot(i);
    // The finite test is needed beside the order test, because a NaN compares false and would pass
    // as not going down.
    if (!std::isfinite(u) || (i > 0 && u < Knot(i - 1))) throw StreamError("bad NURBS knots");
  }
  // The box reader takes what there is; a body whose box is cut short is damaged.
  if (stream.Remaining() < 5) throw StreamError("bad NURBS box");
  const int32_t axes = stream.ReadLE<int32_t>();
  const uint8_t empty = stream.ReadLE<uint8_t>();
  if (axes != FDim || (empty == 0 && stream.Remaining() < 48)) throw StreamError("bad NURBS box");
  // The axis count and the flag, five bytes together, were only looked at; the box reader needs
  // them again.
  stream.Seek(-5, SeekOrigin::Current);
  FBox = TKTBox::CreateFromStream(stream);
}

void TKTNURBSCurve::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(FDegree);
  stream.WriteLE<int32_t>(FDim);
  stream.WriteLE<uint8_t>(FRational ? 1 : 0);
  stream.WriteLE(FDirectionKnown);
  stream.WriteLE(FDirectionPositive);
  stream.WriteLE(FAreaKnown);
  stream.WriteLE(FArea);
  FSpline->SaveToStream(stream);
  FPoints->SaveToStream(stream);
  FBox.SaveToStream(stream);
}

// Starts at p1 and goes along x first, so the curve runs counter-clockwise if p2 lies above and to
// the right of p1. The fifth point repeats the first to close it. The knots are 0 0 1 2 3 4 4, one
// unit of parameter for each side.
TKTNURBSCurve* TKTNURBSCurve::CreateRectangle(const TKTPointD2& p1, const TKTPointD2& p2) {
  if (p1.x == p2.x || p1.y == p2.y) throw ENurbsException(nurbs_text::kRectangleCorners);
  auto* c = new TKTNURBSCurve();
  const TKTPointD2 corners[] = {p1, {p2.x, p1.y}, p2, {p1.x, p2.y}, p1};
  for (int32_t i = 0; i < 5; ++i) c->SetControlPoint(i, {corners[i].x, corners[i].y, 0});
  c->FSpline->Resize(1, 6);
  c->SetKnot(0, 0);
  for (int32_t i = 1; i <= 5; ++i) c->SetKnot(i, i - 1);
  c->SetKnot(6, 4);
  return c;
}

void TKTNURBSCurve::Assign(const TKTNURBSCurve* source) {
  if (!source) throw ENurbsException(nurbs_text::kUnknownCurveType);
  auto& s = const_cast<TKTNURBSCurve&>(*source);
  SetRational(s.FRational);
  SetDimension(s.FDim);
  SetDegree(s.FDegree);
  FSpline->Assign(s.FSpline.get());
  SetSpanCount(s.SpanCount());
  for (int32_t i = 0; i <= s.SpanCount(); ++i) {
    TKTPointD3 p;
    s.GetControlPoint(i, p);
    SetControlPoint(i, p);
    if (FRational) SetWeight(i, static_cast<float>(s.GetWeight(i)));
  }
  for (int32_t i = 0; i <= s.FSpline->HighKnot(); ++i) SetKnot(i, static_cast<double>(s.Knot(i)));
  // Copied last, because SetSpanCount above calls ClearCaches. The box is not copied; BoundingBox
  // makes it again when asked.
  FDirectionKnown = s.FDirectionKnown;
  FDirectionPositive = s.FDirectionPositive;
  FAreaKnown = s.FAreaKnown;
  FArea = s.FArea;
}

// Reads the old rows by the present FDim and FRational, so callers must change those members only
// afterwards. A rational 2-D row (x, y, w) becomes (x, y, 0, w) in 3-D; points without a weight
// get 1.
void TKTNURBSCurve::ReplacePoints(int32_t floatsPerPoint, bool rational, int32_t dim) {
  auto rows = NurbsNewRows(floatsPerPoint);
  const int32_t oldFloats = FloatsPerPoint();
  for (int32_t i = 0; i <= FPoints->Last; ++i) {
    const auto* from = static_cast<const float*>(FPoints->ItemPtr(i));
    auto* to = static_cast<float*>(rows->ItemPtr(i));
    for (int32_t k = 0; k < floatsPerPoint; ++k) to[k] = 0;
    for (int32_t k = 0; k < std::min(FDim, dim); ++k) to[k] = from[k];
    if (rational) to[dim] = FRational ? from[oldFloats - 1] : 1.0f;
  }
  FPoints = std::move(rows);
}

void TKTNURBSCurve::SetRational(bool value) {
  if (value == FRational) return;
  ReplacePoints(FDim + (value ? 1 : 0), value, FDim);
  FRational = value;
}

void TKTNURBSCurve::SetDimension(int32_t d) {
  if (d != 2 && d != 3) throw ENurbsException(nurbs_text::kBadDimension);
  if (d == FDim) return;
  ReplacePoints(d + (FRational ? 1 : 0), FRational, d);
  FDim = d;
  FBox.SetDim(d);
}

// Sets both copies of the degree but leaves the knots alone; the caller has to bring their number
// into line.
void TKTNURBSCurve::SetDegree(int32_t degree) {
  FDegree = degree;
  FSpline->Degree = degree;
}

void TKTNURBSCurve::ResetControlPoints() { FPoints = NurbsNewRows(FloatsPerPoint()); }

void TKTNURBSCurve::GetControlPoint(int32_t i, TKTPointD3& p) {
  TKTPointS3 s;
  GetRawControlPoint(i, s);
  p = {s.x, s.y, s.z};
}

void TKTNURBSCurve::GetRawControlPoint(int32_t i, TKTPointS3& p) {
  // Checked first, because ItemPtr with an index past the end can extend the list instead of
  // failing.
  if (i > SpanCount() || i < 0) throw ENurbsException(nurbs_text::kMissingControlPoint);
  const uint8_t* item = StoredItem(*FPoints, i);
  const auto* row = reinterpret_cast<const float*>(item ? item : FPoints->ItemPtr(i));
  p = {row[0], row[1], FDim == 3 ? row[2] : 0.0f};
}

// Writing past the last point extends the curve. Only the box is dropped here; SetVertex also
// calls ClearCaches.
void TKTNURBSCurve::SetControlPoint(int32_t i, const TKTPointD3& p) {
  auto* row = static_cast<float*>(FPoints->ItemPtr(i));
  row[0] = NurbsStored(p.x);
  row[1] = NurbsStored(p.y);
  if (FDim == 3) row[2] = NurbsStored(p.z);
  FBox.Clear();
}

void TKTNURBSCurve::SetRawControlPoint(int32_t i, const TKTPointS3& p) {
  auto* row = static_cast<float*>(FPoints->ItemPtr(i));
  row[0] = SingleFlushTiny(p.x);
  row[1] = SingleFlushTiny(p.y);
  if (FDim == 3) row[2] = SingleFlushTiny(p.z);
  FBox.Clear();
}

long double TKTNURBSCurve::GetWeight(int32_t i) {
  if (!FRational) return 1;
  return static_cast<const float*>(FPoints->ItemPtr(i))[FDim];
}

void TKTNURBSCurve::SetWeight(int32_t i, float w) {
  if (FRational) static_cast<float*>(FPoints->ItemPtr(i))[FDim] = w;
}

void TKTNURBSCurve::GetWeightedPoint(int32_t i, TKTPointD3& pw) {
  GetControlPoint(i, pw);
  if (!FRational) return;
  const double w = static_cast<double>(GetWeight(i));
  pw = {pw.x * w, pw.y * w, pw.z * w};
}

// Divides by the weight already stored, so a new weight must be set before its weighted point.
void TKTNURBSCurve::SetWeightedPoint(int32_t i, const TKTPointD3& pw) {
  if (!FRational) {
    SetControlPoint(i, pw);
    return;
  }
  const double w = static_cast<double>(GetWeight(i));
  SetControlPoint(i, {pw.x / w, pw.y / w, pw.z / w});
}

void TKTNURBSCurve::GetWeightedRow(int32_t i, std::vector<double>& row) {
  TKTPointD3 pw;
  GetWeightedPoint(i, pw);
  const double c[3] = {pw.x, pw.y, pw.z};
  row.assign(c, c + FDim);
  if (FRational) row.push_back(static_cast<double>(GetWeight(i)));
}

// Writes FDim + 1 values, at most four: the weighted coordinates, then the weight, which is 1 for
// a curve that isn't rational. The evaluations can thus treat both kinds alike.
long double* TKTNURBSCurve::Row(int32_t i, long double* out) {
  const uint8_t* item = StoredItem(*FPoints, i);
  const auto* row = reinterpret_cast<const float*>(item ? item : FPoints->ItemPtr(i));
  const long double w = FRational ? row[FDim] : 1.0L;
  for (int32_t k = 0; k < FDim; ++k) out[k] = row[k] * w;
  out[FDim] = w;
  return out;
}

// ---- TKTNURBSCurve: the curve's operations ----

double TKTNURBSCurve::ParamMin() {
  return FSpline->HighKnot() >= FDegree ? static_cast<double>(Knot(FDegree)) : 0;
}

double TKTNURBSCurve::ParamMax() {
  const int32_t m = FSpline->HighKnot();
  if (SpanCount() < 1) return 0;
  if (m == 0) return ParamMin();
  // U[m - p] is U[n + 1], the end of the last span that has all its control points.
  return m - FDegree >= 0 ? static_cast<double>(Knot(m - FDegree)) : 0;
}

const TKTBox& TKTNURBSCurve::BoundingBox() {
  if (FBox.Empty) RecalcBox();
  return FBox;
}

void TKTNURBSCurve::ControlPointBox() {
  FBox = TKTBox(FDim);
  FBox.Clear();
  for (int32_t i = 0; i <= SpanCount(); ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    FBox.AddPoint(&p.x);
  }
}

void TKTNURBSCurve::RecalcBox() {
  // A curve of degree 1 touches all its control points, so their box is already exact.
  if (SpanCount() < 0 || FDegree == 1) {
    ControlPointBox();
    return;
  }
  try {
    ExactBox();
  } catch (...) {
    // End knots repeated beyond p + 1, or any failure of the exact search: the control
    // points' box, which holds the curve all the same.
    ControlPointBox();
  }
}

// The ends must agree exactly, without a tolerance. PointAt returns the stored end points
// unchanged where the end knots are fully repeated, so no rounding gets in there.
bool TKTNURBSCurve::IsClosed() {
  if (SpanCount() < 0) return false;
  TKTPointD3 a, b;
  PointAt(a, ParamMin());
  PointAt(b, ParamMax());
  return a.x == b.x && a.y == b.y && (FDim == 2 || a.z == b.z);
}

void TKTNURBSCurve::PointAt(TKTPointD3& p, double t) {
  const int32_t p_ = FDegree, n = SpanCount(), m = FSpline->HighKnot();
  if (n < 0 || m < 0) throw ENurbsException(nurbs_text::kMissingControlPoint);
  // If U[0] and U[p] both equal t, the curve starts in its first control point, which is returned
  // without evaluation. The end is handled likewise.
  if (Knot(0) == t && ParamMin() == t) {
    GetControlPoint(0, p);
    return;
  }
  if (Knot(m) == t && ParamMax() == t) {
    GetControlPoint(n, p);
    return;
  }
  if (ParamMax() < t) throw ENurbsException(nurbs_text::kMissingControlPoint);
  const int32_t span = FSpline->FindSpan(t);
  long double sum[4], row[4];
  bspline::CurvePoint(span, static_cast<long double>(t), p_, TKnotReader{FSpline.get()},
                      [&](int32_t i) { return Row(i, row); }, FDim + 1, sum);
  const long double w = FRational ? sum[FDim] : 1.0L;
  p = {static_cast<double>(sum[0] / w), static_cast<double>(sum[1] / w), FDim == 3 ? static_cast<double>(sum[2] / w) : 0};
}

// The nearest earlier span of non-zero length; a closed curve wraps round to its end. With knots 0
// 0 0 1 1 2 2 2, span 4 leads to 3, which is empty, and so to 2.
int32_t TKTNURBSCurve::PrevSpan(int32_t span) {
  int32_t s = span - 1;
  if (s < 0) {
    if (!IsClosed()) return FDegree;
    s = FSpline->HighKnot() - 1;
  }
  while (s > 0 && Knot(s + 1) == Knot(s)) --s;
  return s > 0 ? s : FDegree;
}

// At a knot the two sides can differ, and right selects which one is meant. An order above the
// degree gives the zero vector.
void TKTNURBSCurve::DerivativeN(int32_t order, bool right, TKTPointD3& v, double t) {
  v = {0, 0, 0};
  const int32_t p = FDegree;
  if (order > p || SpanCount() < 0) return;
  // On a closed curve the side before the start is the end of the curve, and the side after the
  // end is its start.
  if (!right && t == ParamMin() && IsClosed())
    t = ParamMax();
  else if (right && t == ParamMax() && IsClosed())
    t = ParamMin();
  int32_t span = FSpline->FindSpan(t);
  long double x = t;
  // The derivative from the left belongs to the previous non-empty span, taken at that span's
  // upper end.
  if (!right && Knot(span) == t && ParamMin() < t && t < ParamMax()) {
    span = PrevSpan(span);
    x = Knot(span + 1);
  }
  // a[k]: the k-th derivative of the homogeneous curve, the weight last.
  // In doubles: the singles of the knots and rows, and their products, are exact in them.
  bspline::TScratch<double, 4 * (kStackDegree + 1)> homogeneous, quotient;
  double* a = homogeneous.Get(4 * static_cast<size_t>(order + 1));
  long double row[4];
  bspline::CurveDerivatives(span, static_cast<double>(x), p, order, TDoubleKnotReader{FSpline.get()},
                            [&](int32_t i) { return Row(i, row); }, FDim + 1, 4, a);
  const double* result = a + 4 * order;
  if (FRational) {
    double* ck = quotient.Get(4 * static_cast<size_t>(order + 1));
    bspline::RationalDerivatives(a, order, FDim, 4, ck);
    result = ck + 4 * order;
  }
  v = {static_cast<double>(result[0]), static_cast<double>(result[1]), FDim == 3 ? static_cast<double>(result[2]) : 0};
}

// Where the first derivative vanishes, as with coinciding control points, the first higher one
// that doesn't gives the direction. If all are zero, v stays zero.
void TKTNURBSCurve::UnitTangent(bool right, TKTPointD3& v, double t) {
  v = {0, 0, 0};
  for (int32_t k = 1; k <= FDegree; ++k) {
    DerivativeN(k, right, v, t);
    if (v.x != 0 || v.y != 0 || v.z != 0) {
      v = VecNormalize(v);
      return;
    }
  }
}

bool TKTNURBSCurve::IsStationaryAt(double t) {
  for (int32_t k = 1; k <= FDegree; ++k) {
    TKTPointD3 v;
    DerivativeN(k, true, v, t);
    if (v.x != 0 || v.y != 0 || v.z != 0) return false;
  }
  return true;
}

// Twice the area is summed over the edges of the control polygon, positive when counter-clockwise.
// Point 0 is not read, since on a closed curve it equals point n. For the unit square only the
// edge from (1, 1) to (0, 1) adds anything: 1 * 2 = 2, so the area is 1.
double TKTNURBSCurve::SignedArea() {
  if (FAreaKnown) return FArea;
  const int32_t n = SpanCount();
  long double sum = 0, maxTerm = 0;
  if (n >= 1) {
    TKTPointD3 prev, cur;
    GetControlPoint(n, prev);
    for (int32_t i = 1; i <= n; ++i) {
      GetControlPoint(i, cur);
      const long double term = (static_cast<long double>(prev.x) - cur.x) * (static_cast<long double>(cur.y) + prev.y);
      sum += term;
      maxTerm = std::max(maxTerm, std::fabs(term));
      prev = cur;
    }
  }
  double s = static_cast<double>(sum);
  // A sum this small beside its largest term is rounding. Making it exactly 0 lets Direction
  // refuse the curve instead of trusting a random sign.
  if (maxTerm * 1e-14L > std::fabs(s)) s = 0;
  FArea = s / 2;
  FAreaKnown = 1;
  return FArea;
}

bool TKTNURBSCurve::Direction() {
  if (FDirectionKnown) return FDirectionPositive != 0;
  const double area = SignedArea();
  if (area == 0) throw ENurbsException(polyline_text::kNoDirection);
  FDirectionPositive = area >= 0 ? 1 : 0;
  FDirectionKnown = 1;
  return FDirectionPositive != 0;
}

// Only for a curve whose area is 0, where Direction would otherwise throw; elsewhere the area
// decides.
void TKTNURBSCurve::SetDirection(bool counterClockwise) {
  if (SignedArea() != 0) throw ENurbsException(nurbs_text::kDirectionWithArea);
  FDirectionPositive = counterClockwise ? 1 : 0;
  FDirectionKnown = 1;
}

void TKTNURBSCurve::SetVertex(int32_t i, const TKTPointD3& p) {
  SetControlPoint(i, p);
  ClearCaches();
}

void TKTNURBSCurve::SetVertexRaw(int32_t i, const TKTPointS3& raw) {
  SetRawControlPoint(i, raw);
  ClearCaches();
}

// Changes the points only, n being the last index; the knots must be resized separately.
void TKTNURBSCurve::SetSpanCount(int32_t n) {
  if (n < SpanCount())
    FPoints->SetCount(n + 1);
  else if (n > SpanCount())
    FPoints->ItemPtr(n);
  ClearCaches();
  FBox.Clear();
}

void TKTNURBSCurve::Reverse() {
  // Saved here and put back last: a reversal only flips the sign of area and direction, so what
  // was known before stays known.
  const uint8_t directionKnown = FDirectionKnown, areaKnown = FAreaKnown;
  const int32_t n = SpanCount(), m = FSpline->HighKnot();
  for (int32_t i = 0; i < n - i; ++i) {
    TKTPointD3 a, b;
    GetControlPoint(i, a);
    GetControlPoint(n - i, b);
    const float wa = static_cast<float>(GetWeight(i)), wb = static_cast<float>(GetWeight(n - i));
    SetControlPoint(i, b);
    SetControlPoint(n - i, a);
    SetWeight(i, wb);
    SetWeight(n - i, wa);
  }
  if (m >= 0) {
    // Distinct knots become consecutive whole numbers from U[0], multiplicities kept.
    long double previousOld = Knot(0), previousNew = Knot(0);
    for (int32_t i = 1; i <= m; ++i) {
      const long double old = Knot(i);
      const long double renumbered = old == previousOld ? previousNew : previousNew + 1;
      SetKnot(i, static_cast<double>(renumbered));
      previousOld = old;
      previousNew = renumbered;
    }
    const long double end = Knot(m);
    // Each knot u becomes end - u and the order is turned round, so the result starts at 0. Knots
    // 0 0 1 1 2 3 3 become 0 0 1 2 2 3 3.
    for (int32_t j = 0; j <= m / 2; ++j) {
      const long double a = Knot(j), b = Knot(m - j);
      SetKnot(j, static_cast<double>(end - b));
      SetKnot(m - j, static_cast<double>(end - a));
    }
  }
  FDirectionPositive = FDirectionPositive ? 0 : 1;
  FArea = -FArea;
  FDirectionKnown = directionKnown;
  FAreaKnown = areaKnown;
}

// A flat curve is raised to 3-D first, since the map may lead out of its plane. The weights stay
// as they are.
void TKTNURBSCurve::Transform(const TMat4& m) {
  FBox.Clear();
  if (FDim == 2) SetDimension(3);
  for (int32_t i = 0; i <= SpanCount(); ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    SetControlPoint(i, TransformPoint(p, m));
  }
}

void TKTNURBSCurve::Transform2D(const TMat3& m) {
  FBox.Clear();
  SetDimension(2);
  for (int32_t i = 0; i <= SpanCount(); ++i) {
    TKTPointD3 p;
    GetControlPoint(i, p);
    const TKTPointD2 q = TransformPoint(TKTPointD2{p.x, p.y}, m);
    SetControlPoint(i, {q.x, q.y, 0});
  }
}

void TKTNURBSCurve::TransformToPlane(const TMat4& m) {
  Transform(m);
  // The box is made while the points still have their z; SetDimension then cuts points and box to
  // the plane together.
  RecalcBox();
  SetDimension(2);
}

// Looks for more than FDegree equal rows in succession, weights included. With degree 3 that is
// four, which are all the points of one span and shrink it to a single point.
bool TKTNURBSCurve::HasCoincidentPoints() {
  const int32_t n = SpanCount(), floats = FloatsPerPoint();
  if (n < 1) return false;
  const float* ref = static_cast<const float*>(FPoints->ItemPtr(0));
  int32_t count = 1;
  for (int32_t i = 1; i <= n; ++i) {
    const float* row = static_cast<const float*>(FPoints->ItemPtr(i));
    bool same = true;
    for (int32_t k = 0; k < floats && same; ++k) same = row[k] == ref[k];
    if (same) {
      if (++count > FDegree) return true;
    } else {
      ref = row;
    }
  }
  return false;
}

TKTCurveFormerClass TKTNURBSCurve::FormerClass() const {
  return {"TKTNCurveFormer", []() -> TKTCurveFormer* { return new TKTNCurveFormer(); }};
}

TKTCurveEvaluator* TKTNURBSCurve::CreateEvaluator() { return new TKTNCurveEvaluator(); }

TKTCurveIntersector* TKTNURBSCurve::CreateIntersector() { return new TKTNCurveIntersector(); }

// Numerator and denominator are built separately and divided once: for n = 5, k = 2 it is 20 / 2 =
// 10. k = 0 gives 1.
double TKTNURBSCurve::Binomial(int32_t n, int32_t k) {
  long double p = 1, q = 1;
  for (int32_t b = 0; b < k; ++b) {
    p *= n - b;
    q *= b + 1;
  }
  return static_cast<double>(p / q);
}

}  // namespace kv
