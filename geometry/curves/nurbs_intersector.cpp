/*
 * Finds where plane NURBS curves meet each other, themselves or a line, and builds the
 * point-in-curve, signed distance and curve-in-curve tests on top. A pair of curves is cut into
 * Bezier spans, span pairs are filtered by box and hull, candidate parameters come from one span's
 * implicit equation, and each is refined on the curves, freed of duplicates and classified by the
 * side B lies on before and after it. Results go to the base's list, which several queries borrow
 * and restore with SetCount. CurveRun only adds to the contact counters, so its callers zero them
 * first.
 */
#include "geometry/curves/nurbs_intersector.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "core/kt_box.h"
#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/kt_matrix.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_messages.h"
#include "geometry/curves/owned_mapper.h"
#include "geometry/curves/polynomials.h"
#include "geometry/curves/tech_curve_former.h"
#include "platform/pending_messages.h"

namespace kv {

namespace {

double Cross2(const TKTPointD2& a, const TKTPointD2& b) { return a.x * b.y - a.y * b.x; }
TKTPointD2 Sub(const TKTPointD2& a, const TKTPointD2& b) { return {a.x - b.x, a.y - b.y}; }
double Len(const TKTPointD2& a) { return std::hypot(a.x, a.y); }

TKTNURBSCurve& AsNurbs(TKTCurve* curve) {
  auto* n = dynamic_cast<TKTNURBSCurve*>(curve);
  if (!n) throw std::bad_cast();
  return *n;
}

// The convex hull of points, counter-clockwise (monotone chain); collinear points dropped.
std::vector<TKTPointD2> Hull(std::vector<TKTPointD2> p) {
  std::sort(p.begin(), p.end(), [](const TKTPointD2& a, const TKTPointD2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](const TKTPointD2& a, const TKTPointD2& b) { return a.x == b.x && a.y == b.y; }),
          p.end());
  // No point, one point or a segment is returned as it stands; Separated accepts these.
  if (p.size() < 3) return p;
  std::vector<TKTPointD2> h(2 * p.size());
  size_t k = 0;
  // The lower chain, left to right: a point that makes no strict left turn is popped, which also
  // removes collinear ones.
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && Cross2(Sub(h[k - 1], h[k - 2]), Sub(p[i], h[k - 2])) <= 0) --k;
    h[k++] = p[i];
  }
  // The upper chain, right to left. The bound t keeps the pops from eating into the finished lower
  // chain; the rightmost point is already on the stack, so the first one pushed is p[i - 1].
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && Cross2(Sub(h[k - 1], h[k - 2]), Sub(p[i - 1], h[k - 2])) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The walk back ends by pushing the leftmost point a second time, and this drops it. Three
  // collinear points come out as the two outer ones.
  h.resize(k - 1);
  return h;
}

// Whether two convex polygons (a point or a segment allowed) are apart along some edge normal,
// by more than tol.
bool Separated(const std::vector<TKTPointD2>& a, const std::vector<TKTPointD2>& b, double tol) {
  // Tests the edge normals of p alone, so it is called both ways round. A separation that is not
  // noticed, such as that of two segments on one line, merely costs a fuller search, while a wrong
  // one would lose a contact.
  auto apartAlong = [&](const std::vector<TKTPointD2>& p, const std::vector<TKTPointD2>& q) {
    const size_t n = p.size();
    if (n < 2) return false;
    for (size_t i = 0; i < n; ++i) {
      const TKTPointD2 e = Sub(p[(i + 1) % n], p[i]);
      const double len = Len(e);
      if (len == 0) continue;
      const TKTPointD2 nrm{e.y / len, -e.x / len};  // outward for a counter-clockwise polygon
      double pMax = -1e300, qMin = 1e300, pMin = 1e300, qMax = -1e300;
      for (const TKTPointD2& v : p) {
        const double d = nrm.x * v.x + nrm.y * v.y;
        pMax = std::max(pMax, d);
        pMin = std::min(pMin, d);
      }
      for (const TKTPointD2& v : q) {
        const double d = nrm.x * v.x + nrm.y * v.y;
        qMin = std::min(qMin, d);
        qMax = std::max(qMax, d);
      }
      // Both directions of the normal are tried, so the result does not depend on which side of
      // the edge the polygon lies, which a segment leaves open.
      if (qMin > pMax + tol || qMax < pMin - tol) return true;
    }
    return false;
  };
  return apartAlong(a, b) || apartAlong(b, a);
}

// The roots of p on [0, 1] (where it changes sign, or is 0 on the grid) refined by bisection.
double NurbsBisect(const TKTFloatArray& p, double lo, double hi, double flo) {
  // The bracket must hold a sign change, and flo carries the sign at lo. For roots above 1/16
  // neighbouring doubles lie further apart than 1e-17, so there the cap of 200 halvings or an
  // exact zero ends the loop.
  for (int i = 0; i < 200 && hi - lo > 1e-17; ++i) {
    const double mid = (lo + hi) / 2;
    const double fm = PolyEval(p, mid);
    if (fm == 0) return mid;
    if ((fm < 0) == (flo < 0)) lo = mid, flo = fm;
    else hi = mid;
  }
  return (lo + hi) / 2;
}

void RootsOn01(const TKTFloatArray& p, std::vector<double>& roots, int steps) {
  double prev = PolyEval(p, 0);
  if (prev == 0) roots.push_back(0);
  // Roots show through a sign change between neighbouring samples, so the number of steps decides
  // how close two roots may lie and still be told apart. A zero on the grid is stored once: prev
  // != 0 keeps the next step from bracketing it again.
  for (int i = 1; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double v = PolyEval(p, t);
    if (v == 0) roots.push_back(t);
    else if (prev != 0 && (v < 0) != (prev < 0)) roots.push_back(NurbsBisect(p, static_cast<double>(i - 1) / steps, t, prev));
    prev = v;
  }
}

// Where g meets zero on [0, 1]: the breakpoints 0, the stationary points of g and 1 (between
// them g is monotonic, so each piece holds one root at most), and the root of every piece
// whose ends differ in sign.
void ContactParams(const TKTFloatArray& g, std::vector<double>& out) {
  TKTFloatArray dg;
  PolyDerivative(g, dg);
  std::vector<double> br{0.0};
  RootsOn01(dg, br, 512);
  br.push_back(1.0);
  std::sort(br.begin(), br.end());
  for (size_t i = 0; i < br.size(); ++i) {
    // Breakpoints are handed out whether or not g is zero there; the callers filter them by
    // distance or value. This is how a touch is found, where g has no sign change: (t - 0.5)^2
    // yields 0, 0.5 and 1.
    out.push_back(br[i]);
    if (i + 1 < br.size() && br[i + 1] > br[i]) {
      const double a = PolyEval(g, br[i]), b = PolyEval(g, br[i + 1]);
      // An end where g is exactly zero is a breakpoint and already in the list, so the search is
      // for pieces with both ends non-zero.
      if (a != 0 && b != 0 && (a < 0) != (b < 0)) out.push_back(NurbsBisect(g, br[i], br[i + 1], a));
    }
  }
}

}  // namespace

// One Bezier span of a run: its piece of the curve, box, hull, power form and implicit form.
struct TKTNCurveIntersector::Span {
  Owned<TKTBezierCurve> bez;
  Owned<TKTBezierCurve> lower;  // the same curve of a lower degree, when it has one
  // The curve's parameters at the ends of the span; bez itself runs from 0 to 1.
  double u0 = 0, u1 = 0;
  // Smallest x and y, then largest x and y, of the control points.
  double box[4] = {0, 0, 0, 0};
  std::vector<TKTPointD2> hull;
  TKTParamPolynomials poly;  // made when first needed
  bool polyDone = false;
  // Set once the matrices are filled. Span A then serves all its partners on B without being
  // reduced or implicitised again.
  bool implicitDone = false;
  Owned<TKTMatrix> m[4];
  int32_t index = 0;  // in its curve, from 0
};

namespace {

// The span's power form (x, y and the weight), made once.
void EnsurePoly(TKTNCurveIntersector::Span& s) {
  if (s.polyDone) return;
  std::vector<double> x, y, z, w;
  s.bez->PowerBasis(x, y, z, w);
  // For a two-dimensional rational span the weight is the third coordinate of the power form,
  // otherwise the fourth; a span without weights gets the constant 1, so callers can treat both
  // alike.
  s.poly = {x, y, s.bez->Rational() ? (s.bez->Dimension() == 2 ? z : w) : TKTFloatArray{1.0}};
  s.polyDone = true;
}

}  // namespace

// A meeting place with its parameters on the whole curves, not on the spans. The span numbers
// index spansA and spansB and must be swapped together with the parameters.
struct TKTNCurveIntersector::Contact {
  TKTPointD2 p{0, 0};
  double ua = 0, ub = 0;
  int32_t spanA = 0, spanB = 0;
};

struct TKTNCurveIntersector::Run {
  TKTNURBSCurve* a = nullptr;
  TKTNURBSCurve* b = nullptr;
  std::vector<Span> spansA, spansB;
  bool self = false;
  // The largest absolute coordinate of the two curves; the distance tolerances of a run are
  // multiples of it.
  double scale = 1;
  // The slack of the box and hull tests, wide enough that rounding does not discard a pair that
  // just touches.
  double accept = 0;
  double selfOther = 0;  // the parameter of B's branch at the contact being classified
};

// Distance queries have an evaluator of their own and so leave EvaluatorA and EvaluatorB, which
// SpanEvaluator hands out, where the last run put them.
TKTNCurveIntersector::TKTNCurveIntersector()
    : EvaluatorA(new TKTNCurveEvaluator()), EvaluatorB(new TKTNCurveEvaluator()), DistEvaluator(new TKTNCurveEvaluator()) {}

TKTNCurveIntersector::~TKTNCurveIntersector() {
  FreeMapper(EvaluatorA);
  FreeMapper(EvaluatorB);
  FreeMapper(DistEvaluator);
}

TKTCurveEvaluator* TKTNCurveIntersector::SpanEvaluator(int32_t i) {
  return i == 1 ? EvaluatorA : (i == 2 ? EvaluatorB : nullptr);
}

TKTCurveFormer* TKTNCurveIntersector::CreateFormer() {
  auto* f = new TKTTechCurveFormer();
  f->SetTolerance(0.001);
  return f;
}

// Called between spans and span pairs. Messages are pumped at most once in 50 ms, and the stop
// flag is tested afterwards, so that a request raised by a message handled in the pump takes
// effect at once.
void TKTNCurveIntersector::CheckProgress() {
  if (FlagA_ && platform::GetPendingMessagesPump()) {
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    if (now - lastPumpMs_ >= 50) {
      lastPumpMs_ = now;
      platform::PumpPendingMessages();
    }
  }
  if (FlagB_ && ProcessStopRequested) throw EProcessStoped();
}

// Positive on the side the normal points to, and a distance when the normal has unit length. The
// differences are formed in long double, which, where it is wider than double, keeps small
// distances far from the origin.
double TKTNCurveIntersector::SideOfLine(const TKTLineRecord& line, const TKTPointD2& p) {
  return static_cast<double>((p.x - static_cast<long double>(line.ox)) * line.nx +
                             (p.y - static_cast<long double>(line.oy)) * line.ny);
}

// The side of a corner whose incoming edge is l1 and outgoing edge l2: 1, 0 or -1. At a right turn
// (c > 0) the positive side is the wide one and being positive to either line is enough; at a left
// turn both are needed. With normals (0, 1) and (-1, 0), c is -1: a point at (-1, 1) from the
// corner gives 1, one at (1, 1) gives -1.
int32_t TKTNCurveIntersector::CornerSide(const TKTLineRecord& l1, const TKTLineRecord& l2, const TKTPointD2& p) {
  const long double c = l2.nx * l1.ny - l2.ny * l1.nx;
  const double s1 = SideOfLine(l1, p), s2 = SideOfLine(l2, p);
  if (c > 0) return (s1 > 0 || s2 > 0) ? 1 : ((s1 == 0 || s2 == 0) ? 0 : -1);
  if (c < 0) return (s1 > 0 && s2 > 0) ? 1 : ((s1 >= 0 && s2 >= 0) ? 0 : -1);
  // Parallel normals: the corner is straight and one line decides. When they oppose, the path
  // doubles back and has no side of its own, so ReversalMode supplies it or the call throws.
  if (l1.nx * l2.nx + l1.ny * l2.ny > 0) return s2 > 0 ? 1 : (s2 < 0 ? -1 : 0);
  if (ReversalMode != 0) return ReversalMode;
  throw ENurbsException(nurbs_text::kIsecCornerReversal);
}

// The spans of a curve, each unreduced on 0 .. 1, with its box, hull and power form.
void TKTNCurveIntersector::Prepare(Run& run, TKTNURBSCurve* curve, std::vector<Span>& spans) {
  // The target list chooses the evaluator, so spansA must be passed as the run's own member. The
  // evaluator is left on the last span.
  TKTNCurveEvaluator& ev = &spans == &run.spansA ? *EvaluatorA : *EvaluatorB;
  ev.SetCurve(curve);
  const int32_t n = (ev.Curve() != nullptr) ? ev.DistinctCount() : 0;
  spans.clear();
  spans.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int32_t i = 1; i <= n; ++i) {
    ev.GoToSpanNo(i);
    TKTBezierCurve* raw = ev.CurrentRawBezier();
    if (!raw) continue;
    Span s;
    // The span needs a curve of its own, as it outlives the evaluator's stay on this span.
    s.bez.reset(TKTBezierCurve::CreateCopy(raw));
    s.u0 = ev.SpanStartParam();
    s.u1 = ev.SpanEndParam();
    // The position in the list, not i - 1: other methods index the list with it, and a skipped
    // span must leave no gap.
    s.index = static_cast<int32_t>(spans.size());
    // The bounds start inverted so that the first control point sets all four. Control points
    // enclose the span as long as its weights are positive.
    s.box[0] = s.box[1] = 1e300;
    s.box[2] = s.box[3] = -1e300;
    std::vector<TKTPointD2> pts;
    for (int32_t k = 0; k <= s.bez->Degree(); ++k) {
      TKTPointD3 q;
      s.bez->GetControlPoint(k, q);
      pts.push_back({q.x, q.y});
      s.box[0] = std::min(s.box[0], q.x);
      s.box[1] = std::min(s.box[1], q.y);
      s.box[2] = std::max(s.box[2], q.x);
      s.box[3] = std::max(s.box[3], q.y);
    }
    s.hull = Hull(pts);
    spans.push_back(std::move(s));
  }
}

// The contacts of two spans: where f_A(B(t)) changes sign or is stationary near zero, refined
// on both spans.
void TKTNCurveIntersector::PairContacts(Run& run, Span& sa, Span& sb, std::vector<Contact>& out) {
  const double tol = run.accept;
  if (sb.box[2] < sa.box[0] - tol || sb.box[0] > sa.box[2] + tol || sb.box[3] < sa.box[1] - tol ||
      sb.box[1] > sa.box[3] + tol)
    return;
  if (sa.hull.size() >= 2 && sb.hull.size() >= 2 && Separated(sa.hull, sb.hull, tol)) return;
  std::vector<double> cand;
  if (!sa.implicitDone && sa.bez->Degree() > 1) {
    // A span of raised degree (a straight or quadratic piece of a cubic curve) has no implicit
    // equation of its own degree: its equal curve of the lowest degree gives it.
    TKTBezierCurve* reduced = nullptr;
    // The tolerance is close to rounding, so the lower curve is used just when it is practically
    // the same one.
    sa.bez->ReduceDegree(reduced, 1e-13 * run.scale);
    sa.lower.reset(reduced);
  }
  TKTBezierCurve& impl = sa.lower ? *sa.lower : *sa.bez;
  const int32_t degA = impl.Degree();
  if (degA <= 3) {
    if (!sa.implicitDone) {
      TKTMatrix *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *f = nullptr;
      impl.Implicitize(m1, m2, m3, f);
      sa.m[0].reset(m1);
      sa.m[1].reset(m2);
      sa.m[2].reset(m3);
      sa.m[3].reset(f);
      sa.implicitDone = true;
      // An all-zero final matrix means the span has no usable equation, and every point would seem
      // to lie on it.
      if (IsZeroMatrix(*sa.m[3])) throw ENurbsException(nurbs_text::kIsecDegenerate);
    }
    EnsurePoly(sb);
    TKTFloatArray g;
    // Puts B's coordinates into A's implicit equation and leaves one polynomial g in B's
    // parameter. Its zeros are meetings with the whole algebraic curve that carries A's span, so
    // points beyond the span's ends appear too and are dropped by the distance test below.
    ImplicitSubst(*sa.m[0], *sa.m[1], *sa.m[2], *sa.m[3], sb.poly, g);
    PolyTrim(g);
    double gmax = 0;
    for (double v : g) gmax = std::max(gmax, std::fabs(v));
    // B's span on A's span (or on its implicit curve, which the same circle or line carries):
    // a run along A, whose contacts are B's span ends.
    bool along = gmax == 0;
    // Where B runs along A, g is nothing but rounding noise and its roots mean nothing. Three
    // inner points of B lying on A's span settle the case; an overlap of a part of B is still
    // searched through g.
    if (!along) {
      along = true;
      for (double t : {0.25, 0.5, 0.75}) {
        TKTPointD3 q;
        sb.bez->PointAt(q, t);
        sa.bez->NearestParamOf({q.x, q.y});
        if (sa.bez->NearestDist > 1e-6 * run.scale) {
          along = false;
          break;
        }
      }
    }
    if (along) {
      cand = {0.0, 1.0};
    } else {
      ContactParams(g, cand);
    }
  } else {
    // Above degree 3 no implicit equation is made; 65 even samples of B serve as starting places
    // for Refine.
    for (int i = 0; i <= 64; ++i) cand.push_back(i / 64.0);
  }
  std::sort(cand.begin(), cand.end());
  for (double t : cand) {
    TKTPointD3 q3;
    sb.bez->PointAt(q3, t);
    const TKTPointD2 q{q3.x, q3.y};
    // The nearest place on A's span, from the curve itself (its search samples more finely).
    const double ua = run.a->NearestParamIn({q.x, q.y, 0}, sa.u0, sa.u1);
    const double s = sa.u1 > sa.u0 ? (ua - sa.u0) / (sa.u1 - sa.u0) : 0;
    TKTPointD3 fa;
    run.a->PointAt(fa, ua);
    const double dist = std::hypot(fa.x - q.x, fa.y - q.y);
    const double tt = t;
    // The implicit equation's roots are contacts of the span forms, whose control points are
    // singles; a grid of samples (spans above degree 3) only starts the refinement on the curves.
    const double span = std::hypot(sb.box[2] - sb.box[0], sb.box[3] - sb.box[1]);
    // With scale 100 a candidate from the equation must lie within 0.001 of A. A grid sample on a
    // span whose box has a diagonal of 10 may be 0.501 away, since Refine moves it further.
    if (dist > (degA <= 3 ? 1e-5 * run.scale : 0.05 * span + 1e-5 * run.scale)) continue;
    Contact c;
    c.p = q;
    c.ua = sa.u0 + (sa.u1 - sa.u0) * s;
    c.ub = sb.u0 + (sb.u1 - sb.u0) * tt;
    c.spanA = sa.index;
    c.spanB = sb.index;
    out.push_back(c);
  }
}

// A contact of the spans made a contact of the curves themselves (the spans' control points
// are singles): Newton's steps on A(ua) = B(ub) within the two spans where the curves cross,
// the nearest points where they touch. False when the curves do not meet there.
bool TKTNCurveIntersector::Refine(Run& run, Contact& c) {
  TKTNURBSCurve& a = *run.a;
  TKTNURBSCurve& b = *run.b;
  const Span& sa = run.spansA[static_cast<size_t>(c.spanA)];
  const Span& sb = run.spansB[static_cast<size_t>(c.spanB)];
  const double la = sa.u1 - sa.u0, lb = sb.u1 - sb.u0;
  // Each range is widened by 1% of its span, so that a contact at a joint can slide across it, but
  // never past the ends of the curve.
  const double loA = std::max(sa.u0 - 0.01 * la, a.ParamMin()), hiA = std::min(sa.u1 + 0.01 * la, a.ParamMax());
  const double loB = std::max(sb.u0 - 0.01 * lb, b.ParamMin()), hiB = std::min(sb.u1 + 0.01 * lb, b.ParamMax());
  auto gap = [&](double ua, double ub, TKTPointD3& pa, TKTPointD3& pb) {
    a.PointAt(pa, ua);
    b.PointAt(pb, ub);
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
  };
  double ua = c.ua, ub = c.ub;
  TKTPointD3 pa, pb;
  double dist = gap(ua, ub, pa, pb);
  for (int it = 0; it < 30 && dist > 0; ++it) {
    TKTPointD3 da, db;
    a.Derivative(true, da, ua);
    b.Derivative(true, db, ub);
    // Solves A + dua * A' = B + dub * B' for the two steps. With A at (0, 0) heading (1, 0) and B
    // at (3, -2) heading (0, 1), det is -1, dua is 3 and dub is 2, and both arrive at (3, 0).
    const double det = -da.x * db.y + da.y * db.x;
    const double size = std::hypot(da.x, da.y) * std::hypot(db.x, db.y);
    // A zero derivative or almost parallel tangents give no usable step; the nearest-point search
    // below takes over.
    if (size == 0 || std::fabs(det) < 1e-9 * size) break;
    const double rx = pa.x - pb.x, ry = pa.y - pb.y;
    const double dua = (rx * db.y - ry * db.x) / det;
    const double dub = (da.x * -ry + da.y * rx) / det;
    const double na = std::clamp(ua + dua, loA, hiA), nb = std::clamp(ub + dub, loB, hiB);
    TKTPointD3 qa, qb;
    const double nd = gap(na, nb, qa, qb);
    // A step that does not shorten the gap is thrown away, so the distance strictly falls and the
    // loop ends at the limit of rounding.
    if (nd >= dist) break;
    ua = na, ub = nb, dist = nd, pa = qa, pb = qb;
  }
  if (dist > 1e-9 * run.scale) {
    // Touching: the nearest points, in turn.
    for (int it = 0; it < 8; ++it) {
      const double na = a.NearestParamIn({pb.x, pb.y, 0}, loA, hiA);
      TKTPointD3 qa, qb;
      const double nd = gap(na, ub, qa, qb);
      if (nd >= dist) break;
      ua = na, dist = nd, pa = qa;
      const double nb = b.NearestParamIn({pa.x, pa.y, 0}, loB, hiB);
      const double nd2 = gap(ua, nb, qa, qb);
      if (nd2 >= dist) break;
      ub = nb, dist = nd2, pb = qb;
    }
  }
  // With scale 100 the curves must come within 1e-6 of each other; the contact then takes the
  // midpoint of the two places.
  if (dist > 1e-8 * run.scale) return false;
  c.ua = ua;
  c.ub = ub;
  c.p = {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
  return true;
}

// The double point of a span that loops over itself: the nearest pairs of places on a grid
// over the span, Newton's steps on C(u) = C(v) from each, u < v kept apart.
void TKTNCurveIntersector::SpanLoop(Run& run, Span& s, std::vector<Contact>& out) {
  // Lines and conics have no double point, so a loop needs degree 3 at least.
  if (s.bez->Degree() < 3) return;
  TKTNURBSCurve& c = *run.a;
  constexpr int kN = 24;
  std::vector<TKTPointD3> p(kN + 1);
  for (int i = 0; i <= kN; ++i) c.PointAt(p[static_cast<size_t>(i)], s.u0 + (s.u1 - s.u0) * i / kN);
  double size = 0;
  for (int i = 0; i < kN; ++i) size += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  auto d = [&](int i, int j) { return std::hypot(p[i].x - p[j].x, p[i].y - p[j].y); };
  for (int i = 0; i <= kN; ++i)
    for (int j = i + 3; j <= kN; ++j) {
      const double here = d(i, j);
      // Places further apart than a fifth of the span's length are no start for a loop.
      if (here > 0.2 * size) continue;
      bool minimum = true;
      // Only a pair closer than its eight neighbours on the grid is kept, so that one double point
      // is not refined from many starts.
      for (int di = -1; di <= 1 && minimum; ++di)
        for (int dj = -1; dj <= 1 && minimum; ++dj) {
          const int a = i + di, b = j + dj;
          if ((di || dj) && a >= 0 && b <= kN && a < b && d(a, b) < here) minimum = false;
        }
      if (!minimum) continue;
      Contact k;
      k.ua = s.u0 + (s.u1 - s.u0) * i / kN;
      k.ub = s.u0 + (s.u1 - s.u0) * j / kN;
      k.spanA = k.spanB = s.index;
      if (!Refine(run, k)) continue;
      // Newton's steps can also run together on one point, where C(u) = C(v) holds trivially. A
      // contact needs u clearly below v.
      if (k.ub - k.ua > 1e-6 * (s.u1 - s.u0)) out.push_back(k);
    }
}

// The side of A on which q lies: 1 left, -1 right, 0 on it; ua a parameter of A near q.
int32_t TKTNCurveIntersector::Side(Run& run, const TKTPointD2& q, double ua) {
  TKTNURBSCurve& a = *run.a;
  const double lo = a.ParamMin(), hi = a.ParamMax();
  // The search stays within 1% of the range around ua, so that another branch of A passing nearby
  // does not decide the side.
  double w = (hi - lo) * 0.01 + 1e-9;
  // Against itself the window must not reach the place of B the point comes from.
  if (run.self) w = std::min(w, std::fabs(run.selfOther - ua) / 2);
  double from = ua - w, to = ua + w;
  const bool closed = a.IsClosed();
  double s;
  if (closed && (from < lo || to > hi)) {
    // Near the closing point: the nearer of the two ends' neighbourhoods.
    const double s1 = a.NearestParamIn({q.x, q.y, 0}, std::max(from, lo), std::min(to, hi));
    // With a range of 0 to 10 and ua = 0.02 the window begins at -0.08, so 9.92 to 10 is searched
    // as well.
    const double s2 = from < lo ? a.NearestParamIn({q.x, q.y, 0}, hi - (lo - from), hi)
                                : a.NearestParamIn({q.x, q.y, 0}, lo, lo + (to - hi));
    TKTPointD3 p1, p2;
    a.PointAt(p1, s1);
    a.PointAt(p2, s2);
    s = std::hypot(p1.x - q.x, p1.y - q.y) <= std::hypot(p2.x - q.x, p2.y - q.y) ? s1 : s2;
  } else {
    s = a.NearestParamIn({q.x, q.y, 0}, std::max(from, lo), std::min(to, hi));
  }
  TKTPointD3 f3;
  a.PointAt(f3, s);
  const TKTPointD2 v{q.x - f3.x, q.y - f3.y};
  const double zero = 1e-13 * run.scale;
  if (Len(v) <= zero) return 0;
  // At a joint of A (or its closing point) both tangents decide.
  const double knotTol = 1e-9 * (hi - lo);
  bool atJoint = false;
  for (const Span& sp : run.spansA) {
    // The start of the first span and the end of the last are joints just on a closed curve; an
    // open curve has a single tangent there.
    if (std::fabs(s - sp.u0) <= knotTol && (sp.index > 0 || closed)) atJoint = true;
    if (std::fabs(s - sp.u1) <= knotTol && (sp.index + 1 < static_cast<int32_t>(run.spansA.size()) || closed)) atJoint = true;
  }
  TKTPointD3 tl, tr;
  if (atJoint) {
    double sl = s, sr = s;
    // At the closing point the incoming tangent is read at the end of the range and the outgoing
    // one at its start.
    if (closed && std::fabs(s - lo) <= knotTol) sl = hi;
    if (closed && std::fabs(s - hi) <= knotTol) sr = lo;
    a.Derivative(false, tl, sl);
    a.Derivative(true, tr, sr);
    const TKTPointD2 t1{tl.x, tl.y}, t2{tr.x, tr.y};
    const double c1 = Cross2(t1, v), c2 = Cross2(t2, v);
    const double turn = Cross2(t1, t2);
    // A cross product is a distance times the tangent's length, so the threshold is scaled by the
    // lengths too.
    const double eps = zero * (Len(t1) + Len(t2));
    auto sg = [&](double x) { return x > eps ? 1 : (x < -eps ? -1 : 0); };
    // The rule of CornerSide, with tangents: at a left turn the left side is the narrow wedge and
    // both tangents must agree, at a right turn one of them is enough.
    if (turn > 0) return (sg(c1) > 0 && sg(c2) > 0) ? 1 : ((sg(c1) >= 0 && sg(c2) >= 0) ? 0 : -1);
    if (turn < 0) return (sg(c1) > 0 || sg(c2) > 0) ? 1 : ((sg(c1) == 0 || sg(c2) == 0) ? 0 : -1);
    // Opposite tangents form a cusp, where neither side can be told from the directions.
    if (t1.x * t2.x + t1.y * t2.y < 0) {
      if (ReversalMode != 0) return ReversalMode;
      throw ENurbsException(nurbs_text::kIsecReversal180);
    }
    return sg(c2);
  }
  a.Derivative(true, tr, s);
  const TKTPointD2 t{tr.x, tr.y};
  const double c = Cross2(t, v);
  const double eps = zero * Len(t);
  return c > eps ? 1 : (c < -eps ? -1 : 0);
}

void TKTNCurveIntersector::Classify(Run& run, const Contact& c, bool touchOnly) {
  TKTNURBSCurve& b = *run.b;
  const double lo = b.ParamMin(), hi = b.ParamMax();
  const bool closed = b.IsClosed();
  const Span& sp = run.spansB[static_cast<size_t>(c.spanB)];
  // B is probed a millionth of its span before and after the contact, near enough for the contact
  // to stay the nearest feature of A.
  const double d = 1e-6 * (sp.u1 - sp.u0);
  auto sideAt = [&](double u) {
    TKTPointD3 q;
    b.PointAt(q, u);
    return Side(run, {q.x, q.y}, c.ua);
  };
  const bool atStart = c.ub - lo <= d, atEnd = hi - c.ub <= d;
  bool hasBefore = true, hasAfter = true;
  double ubBefore = c.ub - d, ubAfter = c.ub + d;
  // At the ends of an open B one of the two probes does not exist; on a closed B it wraps round to
  // the other end.
  if (atStart) {
    if (closed) ubBefore = hi - d;
    else hasBefore = false;
    ubAfter = std::max(ubAfter, lo + d);
  }
  if (atEnd) {
    if (closed) ubAfter = lo + d;
    else hasAfter = false;
    ubBefore = std::min(ubBefore, hi - d);
  }
  // Must be set before the probes, because Side reads it to size its window when a curve is run
  // against itself.
  run.selfOther = c.ub;
  const int32_t before = hasBefore ? sideAt(ubBefore) : 0;
  const int32_t after = hasAfter ? sideAt(ubAfter) : 0;
  TKTIntersection r;
  r.x = c.p.x;
  r.y = c.p.y;
  r.source = reinterpret_cast<intptr_t>(run.a);
  r.origin = reinterpret_cast<intptr_t>(run.b);
  r.param1 = c.ua;
  r.param2 = c.ub;
  auto record = [&](int32_t kind) {
    if (touchOnly) return;
    r.kind = kind;
    Add(r);
  };
  // Opposite sides are a crossing: 1 before and -1 after gives kind 2, B passing to the right of
  // A, and the reverse gives kind 1. With touchOnly the counters still move but no record is
  // added.
  if (hasBefore && hasAfter && before * after < 0) {
    ++FCrossings;
    record(after < 0 ? 2 : 1);
    return;
  }
  // The probes have no opposite signs here, so their sum tells the side even when one of them is
  // 0. At an open end the single probe decides.
  const int32_t side = (hasBefore && hasAfter) ? before + after : (hasBefore ? before : after);
  if (side > 0) {
    ++FLeftContacts;
  } else if (side < 0) {
    ++FRightContacts;
    record(1);
  } else {
    ++FCoincident;
  }
}

// Returns 1 only with touchOnly, at the first contact classified. A full run returns 0 and leaves
// its answer in the list and the counters.
int32_t TKTNCurveIntersector::CurveRun(TKTNURBSCurve* a, TKTNURBSCurve* b, bool touchOnly) {
  Run run;
  run.a = a;
  run.b = b;
  run.self = a == b;
  Prepare(run, a, run.spansA);
  if (run.self) {
    Prepare(run, b, run.spansB);
  } else {
    Prepare(run, b, run.spansB);
  }
  if (run.spansA.empty() || run.spansB.empty()) return 0;
  run.scale = std::max(a->BoundingBox().MaxAbsCoord(), b->BoundingBox().MaxAbsCoord());
  // Both curves lie at the origin; the relative tolerances still need a positive size.
  if (run.scale == 0) run.scale = 1;
  Tol = 1e-9 * run.scale;
  // With scale 100, Tol is 1e-7 and accept 1e-6; for small curves accept does not fall below 1e-8.
  run.accept = std::max(Tol, 1e-9) * 10;
  std::vector<Contact> found;
  const size_t na = run.spansA.size(), nb = run.spansB.size();
  const bool closedA = a->IsClosed();
  // B's spans by the left edge of their boxes: an A span looks only at those that start
  // before its right edge.
  std::vector<size_t> byLeft(nb);
  for (size_t j = 0; j < nb; ++j) byLeft[j] = j;
  std::sort(byLeft.begin(), byLeft.end(), [&](size_t p, size_t q) { return run.spansB[p].box[0] < run.spansB[q].box[0]; });
  std::vector<Contact> pair;
  for (size_t i = 0; i < na; ++i) {
    const Span& si = run.spansA[i];
    CheckProgress();
    for (size_t k = 0; k < nb; ++k) {
      const size_t j = byLeft[k];
      const Span& sj = run.spansB[j];
      // The spans come in order of their left edges, so all later ones start beyond this one as
      // well.
      if (sj.box[0] > si.box[2] + run.accept) break;
      // Against itself a pair of spans is taken once, with i not above j; a span with itself goes
      // to SpanLoop.
      if (run.self && j < i) continue;
      if (sj.box[2] < si.box[0] - run.accept || sj.box[3] < si.box[1] - run.accept || sj.box[1] > si.box[3] + run.accept)
        continue;
      CheckProgress();
      pair.clear();
      if (run.self && i == j) {
        SpanLoop(run, run.spansA[i], found);
        continue;
      }
      PairContacts(run, run.spansA[i], run.spansB[j], pair);
      for (Contact& c : pair) {
        if (!Refine(run, c)) continue;
        if (run.self) {
          // The joints a curve passes through are no crossings of its own.
          if (std::fabs(c.ua - c.ub) <= 1e-9 * (a->ParamMax() - a->ParamMin())) continue;
          const double span = a->ParamMax() - a->ParamMin();
          if (closedA && std::fabs(std::fabs(c.ua - c.ub) - span) <= 1e-9 * span) continue;
        }
        found.push_back(c);
      }
    }
  }
  // Every contact once: a joint of either curve is found from both spans there.
  const double rangeA = a->ParamMax() - a->ParamMin(), rangeB = b->ParamMax() - b->ParamMin();
  auto same = [&](double u, double v, double range, bool closed) {
    // Parameters within a ten-millionth of the range are one place, and on a closed curve so are
    // the two ends of the range: 0 and 10 match when the range is 10.
    const double e = 1e-7 * range;
    return std::fabs(u - v) <= e || (closed && std::fabs(std::fabs(u - v) - range) <= e);
  };
  std::vector<Contact> unique;
  for (const Contact& c : found) {
    bool dup = false;
    for (const Contact& u : unique) {
      const bool direct = same(c.ua, u.ua, rangeA, closedA) && same(c.ub, u.ub, rangeB, b->IsClosed());
      // A self-contact may also be found with the roles of its two passes exchanged.
      const bool swapped = run.self && same(c.ua, u.ub, rangeA, closedA) && same(c.ub, u.ua, rangeA, closedA);
      if (direct || swapped) {
        dup = true;
        break;
      }
    }
    if (!dup) unique.push_back(c);
  }
  // Results come out in the order in which A is travelled, whatever order the span pairs were met
  // in.
  std::sort(unique.begin(), unique.end(), [](const Contact& x, const Contact& y) { return x.ua < y.ua || (x.ua == y.ua && x.ub < y.ub); });
  for (const Contact& c : unique) {
    if (run.self) {
      // Of a curve with itself only its crossings count, once each, A the earlier pass.
      Contact e = c;
      if (e.ua > e.ub) {
        std::swap(e.ua, e.ub);
        std::swap(e.spanA, e.spanB);
      }
      Classify(run, e, touchOnly);
    } else {
      Classify(run, c, touchOnly);
    }
    if (touchOnly && (FCrossings || FLeftContacts || FRightContacts || FCoincident)) return 1;
  }
  return 0;
}

// Returns the number of records added. A failure leaves the list as it is; IntersectCurves
// restores it for its own call.
int32_t TKTNCurveIntersector::SelfIntersect(TKTCurve* curve) {
  TKTNURBSCurve& c = AsNurbs(curve);
  const int32_t before = Count_;
  FLeftContacts = FRightContacts = FCrossings = FCoincident = 0;
  CurveRun(&c, &c, false);
  return Count_ - before;
}

int32_t TKTNCurveIntersector::IntersectCurves(TKTCurve* a, TKTCurve* b) {
  TKTNURBSCurve& ca = AsNurbs(a);
  TKTNURBSCurve& cb = AsNurbs(b);
  FLeftContacts = FRightContacts = FCrossings = FCoincident = 0;
  const int32_t before = Count_;
  if (&ca == &cb) {
    try {
      SelfIntersect(&ca);
    } catch (...) {
      SetCount(before);
      throw;
    }
    const int32_t n = Count_;
    // Each crossing of a curve with itself gets a twin as seen from the other pass: parameters
    // exchanged, kinds 1 and 2 swapped. The bound n is fixed beforehand, since the loop extends
    // the list it reads.
    for (int32_t i = before + 1; i <= n; ++i) {
      TKTIntersection r = *Item(i);
      std::swap(r.param1, r.param2);
      r.kind = 3 - r.kind;
      Add(r);
    }
  } else {
    if (ca.SpanCount() < 1 || cb.SpanCount() < 1) return 0;
    if (!TKTBox::Overlaps(ca.BoundingBox(), cb.BoundingBox())) return 0;
    try {
      CurveRun(&ca, &cb, false);
    } catch (...) {
      SetCount(before);
      throw;
    }
    // Two closed curves cross an even number of times, so an odd count is a sign that the run went
    // wrong; its records are removed before the throw.
    if (ca.IsClosed() && cb.IsClosed() && (Count_ - before) % 2 != 0) {
      SetCount(before);
      throw ENurbsException(nurbs_text::kIsecOddCount);
    }
  }
  // 4 means a crossing or touches from both sides, 1 touches from the left alone, 3 contacts that
  // lie along A without a side, and 0 no contact.
  if (FCrossings >= 1) return 4;
  if (FLeftContacts >= 1 && FRightContacts >= 1) return 4;
  if (FRightContacts == 0) return FLeftContacts > 0 ? 1 : (FCoincident > 0 ? 3 : 0);
  return Count_ == before ? 2 : 4;
}

// Returns 1 as soon as a contact is found, of whatever kind, and leaves the list as it was. The
// same curve given twice asks whether it crosses itself.
int32_t TKTNCurveIntersector::CurvesMeet(TKTCurve* a, TKTCurve* b) {
  TKTNURBSCurve& ca = AsNurbs(a);
  TKTNURBSCurve& cb = AsNurbs(b);
  const int32_t before = Count_;
  FLeftContacts = FRightContacts = FCrossings = FCoincident = 0;
  if (ca.SpanCount() < 1 || cb.SpanCount() < 1) return 0;
  if (&ca != &cb && !TKTBox::Overlaps(ca.BoundingBox(), cb.BoundingBox())) return 0;
  int32_t met = 0;
  try {
    met = CurveRun(&ca, &cb, true);
  } catch (...) {
    SetCount(before);
    throw;
  }
  SetCount(before);
  return met;
}

// The line is a x + b y + c = 0. Returns the number of records added; a touch that does not change
// sides adds none.
int32_t TKTNCurveIntersector::IntersectLine(TKTCurve* curve, double a, double b, double c) {
  TKTNURBSCurve& k = AsNurbs(curve);
  if (k.SpanCount() < 1 || !LineCrossesBox(k.BoundingBox(), a, b, c)) return 0;
  Run run;
  run.a = &k;
  Prepare(run, &k, run.spansA);
  const int32_t before = Count_;
  const double scale = std::max(k.BoundingBox().MaxAbsCoord(), 1e-300);
  const double norm = std::hypot(a, b);
  // The threshold carries the length of (a, b), so multiplying the equation by a factor does not
  // change the answer. With scale 100 and a unit normal it is 1e-10.
  const double zero = 1e-12 * scale * (norm > 0 ? norm : 1);
  auto value = [&](double u) {
    TKTPointD3 p;
    k.PointAt(p, u);
    const double v = a * p.x + b * p.y + c;
    // Values near zero become exactly 0, which the comparisons with 0 below depend on.
    return std::fabs(v) <= zero ? 0.0 : v;
  };
  std::vector<double> params;
  for (Span& s : run.spansA) {
    CheckProgress();
    // The line's value along the span, homogeneous: a X + b Y + c W.
    TKTFloatArray g, t1, t2;
    EnsurePoly(s);
    PolyScale(s.poly.x, g, a);
    PolyScale(s.poly.y, t1, b);
    PolyAdd(g, t1, g);
    PolyScale(s.poly.w, t2, c);
    PolyAdd(g, t2, g);
    std::vector<double> roots;
    ContactParams(g, roots);
    for (double t : roots)
      if (value(s.u0 + (s.u1 - s.u0) * t) == 0 || std::fabs(PolyEval(g, t)) <= zero)
        params.push_back(s.u0 + (s.u1 - s.u0) * t);
    // The ends are tested on the curve itself, because the span's rounded control points may put a
    // joint slightly off the line.
    if (value(s.u0) == 0) params.push_back(s.u0);
    if (value(s.u1) == 0) params.push_back(s.u1);
  }
  std::sort(params.begin(), params.end());
  const double lo = k.ParamMin(), hi = k.ParamMax(), range = hi - lo;
  const bool closed = k.IsClosed();
  std::vector<double> unique;
  for (double u : params) {
    // The closing point is reached from both ends of the range and is kept under one parameter.
    if (closed && std::fabs(u - hi) <= 1e-9 * range) u = lo;
    bool dup = false;
    for (double v : unique) dup = dup || std::fabs(u - v) <= 1e-9 * range;
    if (!dup) unique.push_back(u);
  }
  // Zeros in a row (a span along the line) count at their first.
  std::vector<double> kept;
  for (double u : unique) {
    const Span* sp = nullptr;
    for (const Span& s : run.spansA)
      if (u >= s.u0 && u <= s.u1) sp = &s;
    const double d = 1e-6 * (sp ? sp->u1 - sp->u0 : range);
    double ub = u - d, ua = u + d;
    double vb, va;
    // Beyond the end of an open curve there is nothing to look at, and 0 stands in for the value.
    if (u - lo <= d) vb = closed ? value(hi - d) : 0;
    else vb = value(ub);
    if (hi - u <= d) va = closed ? value(lo + d) : 0;
    else va = value(ua);
    int32_t kind = 0;
    // A value of 0 counts with the positive side, so a stretch along the line is not counted
    // twice: for +, 0, 0, - the first zero gives nothing and the last gives kind 1; for -, 0, 0, +
    // the first gives kind 2 and the last nothing.
    if (vb >= 0 && va < 0) kind = 1;
    else if (vb < 0 && va > 0) kind = 2;
    else if (vb < 0 && va == 0) kind = 2;
    if (kind == 0) continue;
    TKTPointD3 p;
    k.PointAt(p, u);
    TKTIntersection r;
    r.x = p.x;
    r.y = p.y;
    r.source = reinterpret_cast<intptr_t>(&k);
    r.origin = 0;
    r.param1 = u;
    // The position along the line's direction (b, -a), by which PointInCurve and its ray tell what
    // lies ahead.
    r.param2 = b * p.x - a * p.y;
    r.kind = kind;
    Add(r);
  }
  if (closed && (Count_ - before) % 2 != 0) {
    SetCount(before);
    throw ENurbsException(nurbs_text::kIsecOddLine);
  }
  return Count_ - before;
}

// Returns 1 inside, 0 on the curve and -1 outside. The list is used for the ray's crossings and
// restored.
int32_t TKTNCurveIntersector::PointInCurve(TKTCurve* curve, double x, double y) {
  TKTNURBSCurve& k = AsNurbs(curve);
  const TKTBox& box = k.BoundingBox();
  if (x < box.Min[0] || x > box.Max[0] || y < box.Min[1] || y > box.Max[1]) return -1;
  // On the curve means within 1e-8 of the point's larger coordinate: 1e-5 for a point at 1000.
  const double e = 1e-8 * std::max(std::fabs(x), std::fabs(y));
  const double t = k.NearestParamIn({x, y, 0}, k.ParamMin(), k.ParamMax());
  TKTPointD3 f;
  k.PointAt(f, t);
  const double dist = std::hypot(f.x - x, f.y - y);
  if (dist <= e) return 0;
  // The winding of the curve about the point, by the crossings of a ray from it; a ray that
  // meets the curve where the count is not clean is turned a little.
  const int32_t before = Count_;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // The angles are fixed, so the same point gets the same answer each time.
    const double angle = 0.123 + attempt * 0.7071;
    const double dx = std::cos(angle), dy = std::sin(angle);
    // The line runs through the point in the direction (dx, dy), its positive side on the left. A
    // record's param2 is then its position along that direction, comparable with the point's own.
    const double a = -dy, b = dx, c = -(a * x + b * y);
    int32_t winding = 0;
    bool clean = true;
    try {
      IntersectLine(&k, a, b, c);
    } catch (const ENurbsException&) {
      clean = false;
    }
    if (clean) {
      const double here = b * x - a * y;
      for (int32_t i = before + 1; i <= Count_; ++i) {
        const TKTIntersection& r = *Item(i);
        // Only crossings ahead of the point count: kind 2 passes from right to left of the ray and
        // adds a counter-clockwise turn, kind 1 takes one away. At the centre of a
        // counter-clockwise circle one crossing remains, giving 1.
        if (r.param2 > here) winding += r.kind == 2 ? 1 : -1;
      }
    }
    SetCount(before);
    // A region wound twice, or wound once each way, counts as outside.
    if (clean) return std::abs(winding) == 1 ? 1 : -1;
  }
  return -1;
}

// Sets p to a point between the two lowest crossings of a line through the middle of the box,
// taken across its longer side; the value p comes in with is not used.
void TKTNCurveIntersector::InteriorPointNear(TKTCurve* curve, TKTPointD2& p, double margin) {
  TKTNURBSCurve& k = AsNurbs(curve);
  const TKTBox& box = k.BoundingBox();
  const bool wide = box.Max[0] - box.Min[0] > box.Max[1] - box.Min[1];
  const double cx = (box.Min[0] + box.Max[0]) / 2, cy = (box.Min[1] + box.Max[1]) / 2;
  const int32_t before = Count_;
  if (wide) IntersectLine(&k, 1, 0, -cx);
  else IntersectLine(&k, 0, 1, -cy);
  std::vector<double> along;
  for (int32_t i = before + 1; i <= Count_; ++i) along.push_back(wide ? Item(i)->y : Item(i)->x);
  SetCount(before);
  if (along.size() < 2) throw ENurbsException(nurbs_text::kIsecTooFewPoints);
  std::sort(along.begin(), along.end());
  const double l = along[0], h = along[1];
  // The point lies margin below the upper crossing, or halfway when the gap is no wider than two
  // margins: crossings at 2 and 10 give 9 for margin 1 and 6 for margin 5.
  const double v = 2 * margin >= std::fabs(h - l) ? (h + l) / 2 : std::max(h, l) - margin;
  p = wide ? TKTPointD2{cx, v} : TKTPointD2{v, cy};
}

// Accepts only ReversalMode 0, in which a cusp throws instead of taking a preset side;
// DistToCrvPointNearest works with the other modes too.
double TKTNCurveIntersector::DistToCrvPoint(TKTCurve* curve, double& t, float x, float y) {
  if (ReversalMode != 0) throw std::runtime_error(nurbs_text::kIsecDistReversals);
  return DistToCrvPointD(curve, t, x, y);
}

double TKTNCurveIntersector::DistToCrvPointNearest(TKTCurve* curve, double& t, float x, float y) {
  return DistToCrvPointD(curve, t, x, y);
}

// The distance is positive to the left of the curve and negative to the right, and t receives the
// parameter of the nearest point. The curve must be closed.
double TKTNCurveIntersector::DistToCrvPointD(TKTCurve* curve, double& t, double x, double y) {
  TKTNURBSCurve& k = AsNurbs(curve);
  if (!k.IsClosed()) throw std::runtime_error(nurbs_text::kIsecDistOpen);
  t = k.NearestParamIn({x, y, 0}, k.ParamMin(), k.ParamMax());
  DistEvaluator->SetCurve(&k);
  DistEvaluator->SetParam(t);
  TKTPointD3 f;
  DistEvaluator->GetPoint(f);
  const TKTPointD2 v{x - f.x, y - f.y};
  double d = Len(v);
  if (d == 0) return 0;
  const double lo = DistEvaluator->SpanStartParam(), hi = DistEvaluator->SpanEndParam();
  const double knotTol = 1e-9 * (k.ParamMax() - k.ParamMin());
  // Away from the joints the tangent at the nearest point decides the sign.
  if (t - lo > knotTol && hi - t > knotTol) {
    TKTPointD3 tan;
    DistEvaluator->GetTangent(tan);
    if (Cross2({tan.x, tan.y}, v) < 0) d = -d;
    return d;
  }
  // At a joint: the control polygon's edges before and after it.
  const double at = hi - t <= knotTol ? hi : lo;
  // At the closing point the incoming tangent is read at the end of the range and the outgoing one
  // at its start.
  const double before = at == k.ParamMin() ? k.ParamMax() : at;
  const double after = at == k.ParamMax() ? k.ParamMin() : at;
  TKTPointD3 tl, tr;
  k.Derivative(false, tl, before);
  k.Derivative(true, tr, after);
  TKTLineRecord l1, l2;
  // Two lines through the nearest point, one arriving along the incoming tangent and one leaving
  // along the outgoing one, form the corner for CornerSide.
  MakeLineRecord({f.x - tl.x, f.y - tl.y}, {f.x, f.y}, l1);
  MakeLineRecord({f.x, f.y}, {f.x + tr.x, f.y + tr.y}, l2);
  if (CornerSide(l1, l2, {x, y}) < 0) d = -d;
  return d;
}

// Returns 1 when b lies inside a and -1 when it does not. The point tests let a single point speak
// for all of b, so they suit curves that do not cross.
int32_t TKTNCurveIntersector::CurveInside(TKTCurve* a, TKTCurve* b) {
  TKTNURBSCurve& ca = AsNurbs(a);
  TKTNURBSCurve& cb = AsNurbs(b);
  if (BoxRelation(ca.BoundingBox(), cb.BoundingBox()) == -1) return -1;
  int32_t result = 0;
  if (ReversalMode != 0) {
    const int32_t before = Count_;
    int32_t code = 0;
    try {
      code = IntersectCurves(&ca, &cb);
      // Thrown into the handler below, which sets code to 0 and so leaves the answer to the point
      // tests.
      if (FCrossings > 0) throw ENurbsException(nurbs_text::kIsecMustNotCross);
    } catch (const EProcessStoped&) {
      SetCount(before);
      throw;
    } catch (const std::exception&) {
      code = 0;
    }
    SetCount(before);
    switch (code) {
      case 1: result = 1; break;
      case 2: result = -1; break;
      case 3:
        if (ca.Direction() == cb.Direction()) throw ENurbsException(nurbs_text::kIsecCoincident);
        result = ca.Direction() ? 1 : -1;
        break;
      case 4: result = -1; break;
      default: break;
    }
    if (result != 0 && !ca.Direction()) result = -result;
  }
  if (result == 0) {
    TKTNCurveEvaluator ev;
    ev.SetCurve(&cb);
    const int32_t n = (ev.Curve() != nullptr) ? ev.DistinctCount() : 0;
    // The starts of b's spans are tried in turn until one lies off a's outline.
    for (int32_t i = 1; i <= n && result == 0; ++i) {
      ev.GoToSpanNo(i);
      TKTPointD3 p;
      cb.PointAt(p, ev.SpanStartParam());
      result = PointInCurve(&ca, p.x, p.y);
    }
    if (result == 0) {
      TKTPointD2 inner;
      // Every start lies on a, so a point just inside b decides; if that is on the outline as
      // well, b counts as not inside.
      InteriorPointNear(&cb, inner, cb.BoundingBox().MaxAbsCoord() * 1e-6);
      result = PointInCurve(&ca, inner.x, inner.y);
      if (result == 0) result = -1;
    }
  }
  return result;
}

}  // namespace kv
