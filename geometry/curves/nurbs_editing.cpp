// Knot insertion, degree elevation, pieces and trimming of NURBS curves, on homogeneous rows
// in long double written back as singles.
#include <algorithm>
#include <memory>

#include "geometry/curves/nurbs_curve.h"

namespace kv {

// The array has n + 1 rows of FDim + 1 values, so the weight sits at index FDim whatever the
// dimension. A curve without points gives an empty array, as SpanCount() is -1.
TKTPointArray TKTNURBSCurve::HomogeneousRows() {
  TKTPointArray rows(static_cast<size_t>(SpanCount() + 1), TKTExtArray(static_cast<size_t>(FDim + 1)));
  for (int32_t i = 0; i <= SpanCount(); ++i) Row(i, rows[i].data());
  return rows;
}

// The row count alone fixes the new SpanCount. The degree and knots are left to the caller, who
// must bring them into line with the new points.
void TKTNURBSCurve::WriteHomogeneous(const TKTPointArray& rows) {
  SetSpanCount(static_cast<int32_t>(rows.size()) - 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    const TKTExtArray& r = rows[i];
    const auto index = static_cast<int32_t>(i);
    const long double w = FRational ? r[FDim] : 1.0L;
    if (FRational) SetWeight(index, static_cast<float>(w));
    // Divided by the weight as stored, so that the coordinates keep the row's own weight.
    const long double stored = GetWeight(index);
    TKTPointD3 p{static_cast<double>(r[0] / stored), static_cast<double>(r[1] / stored),
                 FDim == 3 ? static_cast<double>(r[2] / stored) : 0};
    SetControlPoint(index, p);
  }
}

// Compares the p + 1 control points that shape the span exactly, as stored singles and without
// their weights; when all coincide, so does every point of the span. A span lacking its full set
// of points counts as not collapsed.
bool TKTNURBSCurve::SpanIsPoint(int32_t span) {
  const int32_t p = FDegree;
  if (span - p < 0 || span > SpanCount()) return false;
  TKTPointS3 first, other;
  GetRawControlPoint(span - p, first);
  for (int32_t i = span - p + 1; i <= span; ++i) {
    GetRawControlPoint(i, other);
    if (other.x != first.x || other.y != first.y || other.z != first.z) return false;
  }
  return true;
}

void TKTNURBSCurve::InsertKnot(int32_t count, int32_t& span, double t) {
  const int32_t p = FDegree;
  // Knots are stored as singles, so t is rounded before the search; otherwise a value such as 0.1
  // would miss its own stored knot and be inserted beside it.
  const float ts = static_cast<float>(t);
  int32_t k, s;
  FSpline->FindSpanMult(ts, k, s);
  span = k;
  if (s >= p) return;
  // Each pass below uses up one of the p - s levels of the triangle, so a positive count may be at
  // most p - s.
  const int32_t r = count > 0 ? count : p - s;
  std::unique_ptr<TKTNURBSCurve> backup;
  // Only a knot that was not there before can be taken out again, so the copy is made just for s =
  // 0.
  if (s == 0) backup = std::make_unique<TKTNURBSCurve>(this);
  const int32_t n = SpanCount(), m = FSpline->HighKnot();
  TKTExtArray u(static_cast<size_t>(m + 1));
  for (int32_t i = 0; i <= m; ++i) u[i] = Knot(i);
  const TKTPointArray pw = HomogeneousRows();
  TKTPointArray q(static_cast<size_t>(n + r + 1));
  // Points up to k - p and from k - s on are unchanged, the latter moving up by r. Only the p - s
  // + 1 points copied to work are blended.
  for (int32_t i = 0; i <= k - p; ++i) q[i] = pw[i];
  for (int32_t i = k - s; i <= n; ++i) q[i + r] = pw[i];
  TKTPointArray work(static_cast<size_t>(p - s + 1));
  for (int32_t j = 0; j <= p - s; ++j) work[j] = pw[k - p + j];
  // The new knot vector: U[k + 1 .. k + r] = ts.
  auto newKnot = [&](int32_t i) -> long double { return i <= k ? u[i] : (i <= k + r ? ts : u[i - r]); };
  int32_t l = 0;
  for (int32_t j = 1; j <= r; ++j) {
    l = k - p + j;
    for (int32_t i = 0; i <= p - j - s; ++i) {
      // Inside the domain the first knot lies below ts and the second above it, so the divisor is
      // positive. Ascending i reads work[i + 1] before this pass overwrites it.
      const long double alpha = (ts - newKnot(l + i)) / (u[i + k + 1] - newKnot(l + i));
      for (size_t c = 0; c < work[i].size(); ++c) work[i][c] = alpha * work[i + 1][c] + (1 - alpha) * work[i][c];
    }
    // Each pass yields one final point from either end of the triangle. For a cubic on 0 .. 1
    // split at 0.5 (k = 3, r = 3), the passes fill q[1] and q[5], then q[2] and q[4], then q[3],
    // the point on the curve.
    q[l] = work[0];
    q[k + r - j - s] = work[p - j - s];
  }
  for (int32_t i = l + 1; i < k - s; ++i) q[i] = work[i - l];
  FSpline->Resize(p, m + r);
  for (int32_t i = m + r; i >= 0; --i) FSpline->SetKnot(i, static_cast<float>(newKnot(i)));
  WriteHomogeneous(q);
  if (s > 0) {
    span = k + r;
    return;
  }
  // A new knot stays only when the spans on both sides of it keep their extent.
  const bool before = !SpanIsPoint(k);
  const bool after = before && !SpanIsPoint(k + r);
  if (!before || !after) Assign(backup.get());
  span = before ? k + r : k;
}

void TKTNURBSCurve::ElevateDegree(int32_t t) {
  if (t <= 0 || FSpline->HighKnot() < 1) return;
  const int32_t p = FDegree, n = SpanCount(), m = n + p + 1, ph = p + t, ph2 = ph / 2;
  const auto cols = static_cast<size_t>(FDim + 1);
  TKTExtArray u(static_cast<size_t>(m + 1));
  for (int32_t i = 0; i <= m; ++i) u[i] = Knot(i);
  const TKTPointArray pw = HomogeneousRows();
  TKTPointArray bezalfs(static_cast<size_t>(ph + 1), TKTExtArray(static_cast<size_t>(p + 1), 0.0L));
  // Row i holds the shares of the old Bezier points in new point i: C(p, j) C(t, i - j) / C(ph,
  // i). Raising a line by one (p = t = 1) gives row 1 = 0.5, 0.5, the midpoint.
  bezalfs[0][0] = bezalfs[ph][p] = 1;
  for (int32_t i = 1; i <= ph2; ++i) {
    const long double inv = 1.0L / Binomial(ph, i);
    for (int32_t j = std::max(0, i - t); j <= std::min(p, i); ++j)
      bezalfs[i][j] = inv * Binomial(p, j) * Binomial(t, i - j);
  }
  for (int32_t i = ph2 + 1; i <= ph - 1; ++i)
    for (int32_t j = std::max(0, i - t); j <= std::min(p, i); ++j) bezalfs[i][j] = bezalfs[ph - i][p - j];

  const TKTExtArray zero(cols, 0.0L);
  // Enough room for every interior knot's multiplicity growing by t.
  const auto capacity = static_cast<size_t>((n + 1) * (t + 1) + ph + 2);
  TKTPointArray qw(capacity, zero), bpts(static_cast<size_t>(p + 1), zero), ebpts(static_cast<size_t>(ph + 1), zero),
      nextbpts(static_cast<size_t>(std::max(p - 1, 1)), zero);
  TKTExtArray uh(capacity + static_cast<size_t>(ph) + 1, 0.0L), alfs(static_cast<size_t>(std::max(p - 1, 1)), 0.0L);
  // kind and cind are the next free places in uh and qw, mh grows into the last knot index, and a
  // and b bracket the current span. The start is taken as clamped: u[0] supplies all ph + 1 first
  // knots.
  int32_t mh = ph, kind = ph + 1, r = -1, a = p, b = p + 1, cind = 1;
  long double ua = u[0];
  qw[0] = pw[0];
  for (int32_t i = 0; i <= ph; ++i) uh[i] = ua;
  for (int32_t i = 0; i <= p; ++i) bpts[i] = pw[i];
  auto blend = [&](TKTExtArray& x, long double f, const TKTExtArray& y) {  // x = f x + (1 - f) y
    for (size_t c = 0; c < cols; ++c) x[c] = f * x[c] + (1 - f) * y[c];
  };
  // Each pass cuts one non-empty span out as a Bezier segment, raises it, then removes the surplus
  // copies of the knot joining it to the segment before.
  while (b < m) {
    const int32_t i0 = b;
    while (b < m && u[b] == u[b + 1]) ++b;
    const int32_t mul = b - i0 + 1;
    mh += mul + t;
    const long double ub = u[b];
    const int32_t oldr = r;
    r = p - mul;
    // lbz and rbz leave out points the joint does not need. For a cubic raised by 1 with one
    // simple interior knot, the first segment stores points 1 .. 3 and the second 2 .. 4; with
    // qw[0] that makes 7.
    const int32_t lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int32_t rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    if (r > 0) {
      const long double numer = ub - ua;
      for (int32_t k = p; k > mul; --k) alfs[k - mul - 1] = numer / (u[a + k] - ua);
      for (int32_t j = 1; j <= r; ++j) {
        const int32_t save = r - j, s = mul + j;
        // k runs downward so that bpts[k - 1] still holds its value from the previous round. The
        // last point of each round is saved as a starting point of the next segment.
        for (int32_t k = p; k >= s; --k) blend(bpts[k], alfs[k - s], bpts[k - 1]);
        nextbpts[save] = bpts[p];
      }
    }
    for (int32_t i = lbz; i <= ph; ++i) {
      ebpts[i] = zero;
      for (int32_t j = std::max(0, i - t); j <= std::min(p, i); ++j)
        for (size_t c = 0; c < cols; ++c) ebpts[i][c] += bezalfs[i][j] * bpts[j][c];
    }
    // Splitting at ua added oldr copies of it; oldr - 1 are removed here, working inward from both
    // sides of the joint over qw and ebpts.
    if (oldr > 1) {
      int32_t first = kind - 2, last = kind;
      const long double den = ub - ua, bet = (ub - uh[kind - 1]) / den;
      for (int32_t tr = 1; tr < oldr; ++tr) {
        int32_t i = first, j = last, kj = j - kind + 1;
        while (j - i > tr) {
          if (i < cind) {
            const long double alf = (ub - uh[i]) / (ua - uh[i]);
            blend(qw[i], alf, qw[i - 1]);
          }
          if (j >= lbz) {
            if (j - tr <= kind - ph + oldr) {
              const long double gam = (ub - uh[j - tr]) / den;
              blend(ebpts[kj], gam, ebpts[kj + 1]);
            } else {
              blend(ebpts[kj], bet, ebpts[kj + 1]);
            }
          }
          ++i, --j, --kj;
        }
        --first, ++last;
      }
    }
    // ph - oldr equals the old multiplicity plus t, which keeps the continuity at the knot: a
    // simple knot of a cubic raised by 1 is written twice.
    if (a != p)
      for (int32_t i = 0; i < ph - oldr; ++i) uh[kind++] = ua;
    for (int32_t j = lbz; j <= rbz; ++j) qw[cind++] = ebpts[j];
    if (b < m) {
      for (int32_t j = 0; j < r; ++j) bpts[j] = nextbpts[j];
      for (int32_t j = r; j <= p; ++j) bpts[j] = pw[b - p + j];
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int32_t i = 0; i <= ph; ++i) uh[kind + i] = ub;
    }
  }
  const int32_t nh = mh - ph - 1;
  qw.resize(static_cast<size_t>(nh + 1));
  SetDegree(ph);
  WriteHomogeneous(qw);
  FSpline->Resize(ph, nh + ph + 1);
  for (int32_t i = 0; i <= nh + ph + 1; ++i) FSpline->SetKnot(i, static_cast<float>(uh[i]));
}

namespace {

// Steps 3-5 of a piece: the curve from the last copy k1 of its start to the last copy k2 of
// its end, re-parametrised from 0.
void KeepBetween(TKTNURBSCurve& c, int32_t k1, int32_t k2) {
  const int32_t p = c.Degree();
  // Read before the loops, because knot p, which may be k1 itself, is overwritten with 0.
  const long double base = c.Knot(k1);
  for (int32_t i = 0; i < p; ++i) c.SetKnot(i, 0);
  int32_t j = 0;
  // Copying forward in place works because k1 >= p: the target never lies ahead of the source.
  // With p = 2, knots 0 0 0 .5 .5 1 1 1, k1 = 2 and k2 = 4, points 0 .. 2 and knots 0 0 0 .5 .5 .5
  // remain.
  for (int32_t index = k1; index <= k2; ++index, ++j) {
    c.SetKnot(p + j, static_cast<double>(c.Knot(index) - base));
    if (c.Rational()) c.SetWeight(j, static_cast<float>(c.GetWeight(index - p)));
    TKTPointD3 point;
    c.GetControlPoint(index - p, point);
    c.SetControlPoint(j, point);
  }
  const int32_t last = j - 1;
  c.SetSpanCount(last);
  c.SetKnot(p + last + 1, static_cast<double>(c.Knot(p + last)));
  c.Spline().Resize(p, p + last + 1);
}

}  // namespace

TKTNURBSCurve* TKTNURBSCurve::CreatePiece(double t1, double t2) {
  auto piece = std::make_unique<TKTNURBSCurve>(this);
  int32_t k1, k2;
  // t1 goes first: inserting a later t2 moves only knots above it, so k1 stays valid. This needs
  // t1 <= t2. The caller owns the returned curve.
  piece->InsertKnot(0, k1, t1);
  piece->InsertKnot(0, k2, t2);
  KeepBetween(*piece, k1, k2);
  return piece.release();
}

void TKTNURBSCurve::TrimTo(double t1, double t2) {
  // The full range leaves the curve untouched, so its parameters are not moved to start at 0 as
  // they are for a real trim.
  if (ParamMin() == t1 && ParamMax() == t2) return;
  int32_t k1, k2;
  InsertKnot(0, k1, t1);
  InsertKnot(0, k2, t2);
  // Both ends landed on the same knot, so nothing lies between them and the curve becomes empty.
  if (k1 == k2) {
    SetSpanCount(-1);
    FSpline->ClearKnots();
    return;
  }
  KeepBetween(*this, k1, k2);
}

void TKTNURBSCurve::CutAt(double t) {
  // Written as a negation so that a NaN t also leaves the curve alone.
  if (SpanCount() < 1 || !(ParamMax() > t)) return;
  int32_t k;
  InsertKnot(0, k, t);
  // With t at multiplicity p, point k - p is the curve's point at t and becomes the last one; knot
  // k + 1 adds the closing copy. Unlike TrimTo, the parameters keep their values.
  SetSpanCount(k - FDegree);
  FSpline->Resize(FDegree, k + 1);
  SetKnot(k + 1, t);
  // The box, area and direction described the uncut curve.
  FBox.Clear();
  ClearCaches();
}

}  // namespace kv
