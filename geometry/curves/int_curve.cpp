/*
 * Stores a polyline as single-precision vertices and answers geometric questions about it in
 * double precision: points, derivatives, lengths, nearest parameters, containment and convexity.
 * Most queries read through Vertex, which ends in GetVertexRaw, while area and containment read
 * the plan coordinates directly. SetVertex and SetVertexRaw share SlotForWrite, which extends the
 * curve and drops the cached answers. Direction builds on SignedArea, and ClassifyPoint builds on
 * Direction, so a closed curve of zero area makes both throw. RemoveCoincidentPoints rebuilds the
 * curve through a former and takes over the result.
 */
#include "geometry/curves/int_curve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <typeinfo>

#include "core/stream.h"
#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/polyline_geometry.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr TKTPointD3 kIntCurveZero{0, 0, 0};

// Truncation equals floor for the parameters from 0 up that curves use: 2.7 lies on the span from
// vertex 2 to vertex 3. The value must fit in int32_t, otherwise the conversion is undefined.
int32_t IntCurveTrunc(double t) { return static_cast<int32_t>(t); }

double Dist3(const TKTPointD3& a, const TKTPointD3& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TKTPointD3 Lerp(const TKTPointD3& a, const TKTPointD3& b, double f) {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

int IntCurveSign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

}  // namespace

TKTIntCurve::TKTIntCurve(int32_t dim, uint16_t pageBytes)
    : FVertices(std::make_unique<TDiMA>(static_cast<uint16_t>(dim * 4), pageBytes, true)), FDim(dim), FBox(dim) {}

// The dimension is known only after the cast, so FBox starts with a placeholder of 2 and is
// rebuilt. The store is duplicated, so later writes to either curve leave the other alone.
TKTIntCurve::TKTIntCurve(TKTCurve* curve) : FDim(0), FBox(2) {
  auto& source = dynamic_cast<TKTIntCurve&>(*curve);
  FDim = source.FDim;
  FBox = TKTBox(FDim);
  FBox.AddBox(source.FBox);
  FVertices = std::make_unique<TDiMA>(*source.FVertices);
  FHigh = source.FHigh;
  FDirection = source.FDirection;
  FDirectionKnown = source.FDirectionKnown;
  FAreaKnown = source.FAreaKnown;
  FTurnKnown = source.FTurnKnown;
  FTurnsOnce = source.FTurnsOnce;
  FArea = source.FArea;
}

// The reads must keep the exact order of SaveToStream, with the base class part first.
TKTIntCurve::TKTIntCurve(TStream& stream) : TKTCurve(stream), FDim(stream.ReadLE<int32_t>()), FBox(2) {
  FHigh = stream.ReadLE<int32_t>();
  FBox = TKTBox::CreateFromStream(stream);
  const uint16_t itemSize = static_cast<uint16_t>((FDim & 0xFFFF) * 4);
  if (itemSize == 0 || itemSize > 12 || FHigh < -1) throw StreamError("bad polyline");
  // The product is formed in 64 bits so that a large FHigh cannot overflow, and it is compared
  // with the rest of the stream before any vertex is read. With FDim 3 and FHigh 4 it is 5 * 12 =
  // 60 bytes; FHigh -1 gives 0, the empty curve.
  const int64_t bytes = (static_cast<int64_t>(FHigh) + 1) * itemSize;
  if (bytes > stream.Remaining()) throw StreamError("bad polyline");
  FVertices = std::make_unique<TDiMA>(itemSize, kPageBytes, true);
  for (int32_t i = 0; i <= FHigh; ++i) stream.ReadBuffer(FVertices->ItemPtr(i), itemSize);
  FDirection = stream.ReadLE<uint8_t>();
  FDirectionKnown = stream.ReadLE<uint8_t>();
  FAreaKnown = stream.ReadLE<uint8_t>();
  FTurnKnown = stream.ReadLE<uint8_t>();
  FTurnsOnce = stream.ReadLE<uint8_t>();
  FArea = stream.ReadLE<double>();
}

void TKTIntCurve::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(FDim);
  stream.WriteLE<int32_t>(FHigh);
  FBox.SaveToStream(stream);
  for (int32_t i = 0; i <= FHigh; ++i) stream.WriteBuffer(FVertices->ItemPtr(i), FVertices->ItemSize);
  // The width written follows from the field's type, so changing the type of one of these fields
  // changes the stream format and breaks the matching reads in the stream constructor.
  stream.WriteLE(FDirection);
  stream.WriteLE(FDirectionKnown);
  stream.WriteLE(FAreaKnown);
  stream.WriteLE(FTurnKnown);
  stream.WriteLE(FTurnsOnce);
  stream.WriteLE(FArea);
}

const TKTBox& TKTIntCurve::BoundingBox() {
  if (FBox.Empty) RecalcBox();
  return FBox;
}

void TKTIntCurve::RecalcBox() {
  FBox.Clear();
  for (int32_t i = 0; i <= FHigh; ++i) FBox.AddPointS(static_cast<const float*>(FVertices->ItemPtr(i)));
}

bool TKTIntCurve::Direction() {
  if (!FDirectionKnown) {
    const double area = SignedArea();
    // The known flag is still 0 here, so a later call throws again until the vertices change or
    // SetDirection supplies an answer.
    if (area == 0) throw std::runtime_error(polyline_text::kNoDirection);
    FDirection = area >= 0 ? 1 : 0;
    FDirectionKnown = 1;
  }
  return FDirection != 0;
}

bool TKTIntCurve::SameStoredVertex(int32_t i, int32_t j) {
  const auto* a = static_cast<const float*>(FVertices->ItemPtr(i));
  const auto* b = static_cast<const float*>(FVertices->ItemPtr(j));
  for (int32_t k = 0; k < FDim; ++k)
    if (a[k] != b[k]) return false;
  return true;
}

bool TKTIntCurve::IsClosed() { return FHigh < 1 || SameStoredVertex(0, FHigh); }

TKTPointD3 TKTIntCurve::Vertex(int32_t i) {
  TKTPointD3 p;
  GetVertex(i, p);
  return p;
}

void TKTIntCurve::GetVertex(int32_t i, TKTPointD3& p) {
  TKTPointS3 raw;
  GetVertexRaw(i, raw);
  PointS3ToD3(raw, p);
}

void TKTIntCurve::GetVertexRaw(int32_t i, TKTPointS3& raw) {
  raw = {0, 0, 0};
  if (i < 0 || i > FHigh) return;
  const float* v = static_cast<const float*>(FVertices->ItemPtr(i));
  raw.x = v[0];
  raw.y = v[1];
  // For a plane curve z stays 0, which lets the length and distance code use the three-dimensional
  // formulas for both dimensions.
  if (FDim >= 3) raw.z = v[2];
}

// Writing through this pointer bypasses SlotForWrite: the caches and the box keep their old state,
// FHigh does not grow and tiny values are not flushed to 0.
float* TKTIntCurve::VertexPtr(int32_t i) { return static_cast<float*>(FVertices->ItemPtr(i)); }

float* TKTIntCurve::SlotForWrite(int32_t i) {
  if (i < 0) throw std::out_of_range("vertex index");
  // Vertices skipped by a write beyond the end read as 0, also where the store kept old ones.
  for (int32_t k = std::max(FHigh + 1, 0); k < i; ++k) std::memset(FVertices->ItemPtr(k), 0, FVertices->ItemSize);
  // With FHigh 2, a write to vertex 5 has cleared 3 and 4 above and now makes 5 the last vertex.
  // The clearing has to come first because it starts from the old FHigh.
  if (i > FHigh) FHigh = i;
  ClearCaches();
  FBox.Empty = true;
  return static_cast<float*>(FVertices->ItemPtr(i));
}

void TKTIntCurve::SetVertex(int32_t i, const TKTPointD3& p) {
  float* v = SlotForWrite(i);
  const double c[3] = {p.x, p.y, p.z};
  for (int32_t k = 0; k < FDim && k < 3; ++k) v[k] = SingleFlushTiny(static_cast<float>(c[k]));
}

void TKTIntCurve::SetVertexRaw(int32_t i, const TKTPointS3& raw) {
  float* v = SlotForWrite(i);
  const float c[3] = {raw.x, raw.y, raw.z};
  for (int32_t k = 0; k < FDim && k < 3; ++k) v[k] = SingleFlushTiny(c[k]);
}

// Moves only the end of the curve; the stored vertices are not touched.
void TKTIntCurve::SetSpanCount(int32_t n) {
  if (n == FHigh) return;
  FHigh = n;
  ClearCaches();
}

// Copies the shared coordinates into a new store, because the item size is fixed per store. Area,
// direction and turning depend on x and y alone, so their caches stay valid when z is added or
// dropped between two and three dimensions.
void TKTIntCurve::SetDimension(int32_t d) {
  if (d == FDim) return;
  auto store = std::make_unique<TDiMA>(static_cast<uint16_t>(d * 4), kPageBytes, true);
  for (int32_t i = 0; i <= FHigh; ++i) {
    const auto* from = static_cast<const float*>(FVertices->ItemPtr(i));
    auto* to = static_cast<float*>(store->ItemPtr(i));
    for (int32_t k = 0; k < std::min(d, FDim); ++k) to[k] = from[k];
  }
  FVertices = std::move(store);
  FDim = d;
  FBox.SetDim(d);
}

// The answer lasts only until the next vertex write or change of span count, which clears the
// flag, and Direction then goes back to the signed area.
void TKTIntCurve::SetDirection(bool counterClockwise) {
  FDirection = counterClockwise ? 1 : 0;
  FDirectionKnown = 1;
}

// Sums the trapezoids between each edge and the x axis, positive for counter-clockwise curves. For
// the square (0,0), (1,0), (1,1), (0,1), (0,0) the only term that is not 0 is (1 - 0) * (1 + 1) =
// 2, so the area is 1.
double TKTIntCurve::SignedArea() {
  if (FAreaKnown) return FArea;
  const int32_t n = FHigh;
  long double sum = 0, largest = 0;
  if (n >= 1) {
    // Starting from vertex n closes the ring; on a closed curve it equals vertex 0, so the first
    // term is the first edge.
    TKTPointS2 prev = PlanVertex(n);
    for (int32_t i = 1; i <= n; ++i) {
      const TKTPointS2 v = PlanVertex(i);
      const long double term = (static_cast<long double>(prev.x) - v.x) * (static_cast<long double>(prev.y) + v.y);
      sum += term;
      largest = std::max(largest, std::fabs(term));
      prev = v;
    }
  }
  // A sum below 1e-14 of its largest term is taken as rounding noise and becomes exactly 0, the
  // value Direction tests for. Without this, a curve that runs back over itself could get a random
  // orientation.
  FArea = largest * 1e-14L > std::fabs(sum) ? 0.0 : static_cast<double>(sum / 2);
  FAreaKnown = 1;
  return FArea;
}

// Works on x and y only. Curves of fewer than three spans answer true without any computation.
bool TKTIntCurve::TurnsOnce() {
  if (FTurnKnown) return FTurnsOnce != 0;
  const int32_t n = FHigh;
  bool result = true;
  if (n >= 3) {
    auto unit = [](const TKTPointD2& v, TKTPointD2& u) {
      const double sq = v.x * v.x + v.y * v.y;
      if (!(sq > 0)) return false;
      const double len = std::sqrt(sq);
      u = {v.x / len, v.y / len};
      return true;
    };
    const TKTPointD3 last = Vertex(n);
    TKTPointD2 d{0, 0};
    int32_t i = n - 1;
    // Looks back from vertex n for a vertex that differs from it in plan, since repeated end
    // points would give the incoming edge no direction.
    while (i >= 1) {
      const TKTPointD3 v = Vertex(i);
      if (v.x != last.x || v.y != last.y) break;
      --i;
    }
    if (i < 1 || !unit({last.x - Vertex(i).x, last.y - Vertex(i).y}, d))
      throw std::runtime_error(polyline_text::kDegeneratesToPoint);
    int32_t k = 1;
    double C = 1, S = 0;
    TKTPointD2 q{last.x, last.y};
    for (int32_t j = 1; j <= n; ++j) {
      const TKTPointD3 v = Vertex(j);
      TKTPointD2 e;
      // An edge of zero length takes the direction of the one before it, so repeated vertices do
      // not disturb the sequence of directions.
      if (!unit({v.x - q.x, v.y - q.y}, e)) e = d;
      TurningStep(d, e, k, C, S);
      d = e;
      q = {v.x, v.y};
    }
    if (S >= 0) --k;
    result = std::abs(k / 2) == 1;
  }
  FTurnsOnce = result ? 1 : 0;
  FTurnKnown = 1;
  return result;
}

// Only right turns count against the curve, so a clockwise square answers false although its shape
// is convex. Collinear edges are accepted.
bool TKTIntCurve::IsConvex() {
  const int32_t n = FHigh;
  if (n < 3) return true;
  TKTPointD3 a = Vertex(0), b = Vertex(n);
  TKTPointD2 prev{a.x - b.x, a.y - b.y};
  for (int32_t i = 1; i <= n; ++i) {
    const TKTPointD3 p = Vertex(i - 1), q = Vertex(i);
    const TKTPointD2 d{q.x - p.x, q.y - p.y};
    if (Cross(prev, d) < 0) return false;
    prev = d;
  }
  return true;
}

bool TKTIntCurve::HasFolds() {
  const int32_t n = FHigh;
  if (n < 1) return false;
  const TKTPointD3 v0 = Vertex(0), vn1 = Vertex(n - 1);
  // On a closed curve vertex 0 equals vertex n, so this is the last edge and the corner at the
  // seam is tested too.
  TKTPointD2 prev{v0.x - vn1.x, v0.y - vn1.y};
  for (int32_t i = 1; i <= n; ++i) {
    const TKTPointD3 p = Vertex(i - 1), q = Vertex(i);
    const TKTPointD2 d{q.x - p.x, q.y - p.y};
    // A cross product of 0 with a dot product of 0 or less means that the path doubles straight
    // back or that one of the two edges has zero length.
    if (Cross(prev, d) == 0 && Dot(prev, d) <= 0) return true;
    prev = d;
  }
  return false;
}

void TKTIntCurve::Reverse() {
  const int32_t n = FHigh;
  const uint16_t size = FVertices->ItemSize;
  // Room for one vertex of up to three singles; a larger item would overrun it.
  uint8_t swap[12];
  // With n = 4 this swaps 0 with 4 and 1 with 3, and vertex 2 stays in place.
  for (int32_t i = 0; i < n - i; ++i) {
    void* a = FVertices->ItemPtr(i);
    void* b = FVertices->ItemPtr(n - i);
    std::memcpy(swap, a, size);
    std::memcpy(a, b, size);
    std::memcpy(b, swap, size);
  }
  // Direction and area change sign with the order, so their known flags can stay as they are. The
  // turning answer holds for either orientation and the box encloses the same points.
  FDirection = FDirection ? 0 : 1;
  FArea = -FArea;
}

void TKTIntCurve::Transform(const TMat4& m) {
  // A plane curve may leave its plane under the matrix, so it needs room for z before the vertices
  // are written.
  if (FDim == 2) SetDimension(3);
  for (int32_t i = 0; i <= FHigh; ++i) SetVertex(i, TransformPoint(Vertex(i), m));
  FBox.Clear();
}

void TKTIntCurve::Transform2D(const TMat3& m) {
  SetDimension(2);
  for (int32_t i = 0; i <= FHigh; ++i) {
    const TKTPointD3 v = Vertex(i);
    const TKTPointD2 q = TransformPoint(TKTPointD2{v.x, v.y}, m);
    SetVertex(i, {q.x, q.y, 0});
  }
}

void TKTIntCurve::MakePlanar() { SetDimension(2); }

void TKTIntCurve::TransformToPlane(const TMat4& m) {
  if (FDim == 2) SetDimension(3);
  for (int32_t i = 0; i <= FHigh; ++i) SetVertex(i, TransformPoint(Vertex(i), m));
  // z is dropped only after the transformation, because the old z can contribute to the new x and
  // y.
  SetDimension(2);
}

// Expects t within [0, ParamMax()]. The last vertex is returned directly, since there is no vertex
// after it to interpolate towards.
void TKTIntCurve::PointAt(TKTPointD3& p, double t) {
  const int32_t a = IntCurveTrunc(t);
  if (t == a && a == FHigh) {
    GetVertex(FHigh, p);
    return;
  }
  const TKTPointD3 va = Vertex(a);
  if (t - a > 0) {
    p = Lerp(va, Vertex(a + 1), t - a);
    if (FDim < 3) p.z = 0;
  } else {
    p = va;
  }
}

void TKTIntCurve::PointAtLength(TKTPointD3& p, double s) { PointAt(p, ParamAtLength(s)); }

// Inside a span both sides agree; at a vertex, right picks the span that leaves it and left the
// span that arrives. At t = 2 these are V3 - V2 and V2 - V1. At the ends a closed curve wraps
// round, so with n = 4 the right derivative at 4 is V1 - V0, while an open curve uses its nearest
// span.
void TKTIntCurve::Derivative(bool right, TKTPointD3& v, double t) {
  const int32_t n = FHigh;
  const int32_t a = IntCurveTrunc(t);
  int32_t first = a, second = a + 1;
  if (t == a) {
    if (right) {
      if (a >= n) {
        if (IsClosed()) first = 0, second = 1;
        else first = n - 1, second = n;
      }
    } else if (a <= 0) {
      if (IsClosed()) first = n - 1, second = n;
      else first = 0, second = 1;
    } else {
      first = a - 1;
      second = a;
    }
  }
  const TKTPointD3 p = Vertex(first), q = Vertex(second);
  v = {q.x - p.x, q.y - p.y, FDim >= 3 ? q.z - p.z : 0};
}

bool TKTIntCurve::IsDefinedAt(bool, double) { return FHigh > 0; }

// Spans are straight, so orders above the first vanish.
void TKTIntCurve::DerivativeN(int32_t order, bool right, TKTPointD3& v, double t) {
  if (order == 1)
    Derivative(right, v, t);
  else
    v = kIntCurveZero;
}

void TKTIntCurve::UnitTangent(bool right, TKTPointD3& v, double t) {
  Derivative(right, v, t);
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A span of zero length leaves v as the zero vector, so the result is not always of length 1.
  if (len > 0) v = {v.x / len, v.y / len, v.z / len};
}

// Expects t1 <= t2 when the two lie on different spans. From 0.5 to 2.5 it adds the rest of the
// first span up to V1, the whole span V1 to V2, and the piece from V2 to the end point.
double TKTIntCurve::LengthBetween(double t1, double t2) {
  const int32_t n = FHigh;
  if (n < 1) return 0;
  // Gives the index of the vertex that ends the span holding t. The limit n puts t = n on the last
  // span instead of one past it.
  auto idx = [n](double t) { return std::min(IntCurveTrunc(t) + 1, n); };
  auto pointOn = [this](int32_t i, double t) { return Lerp(Vertex(i - 1), Vertex(i), t - (i - 1)); };
  const int32_t i1 = idx(t1), i2 = idx(t2);
  const TKTPointD3 p1 = pointOn(i1, t1), p2 = pointOn(i2, t2);
  if (i1 == i2) return Dist3(p1, p2);
  double sum = Dist3(p1, Vertex(i1));
  TKTPointD3 prev = Vertex(i1);
  for (int32_t i = i1; i <= i2 - 2; ++i) {
    const TKTPointD3 next = Vertex(i + 1);
    sum += Dist3(prev, next);
    prev = next;
  }
  return sum + Dist3(Vertex(i2 - 1), p2);
}

bool TKTIntCurve::IsShorter(double t1, double t2, double limit) {
  const int32_t n = FHigh;
  if (n < 1) return 0 < limit;
  auto idx = [n](double t) { return std::min(IntCurveTrunc(t) + 1, n); };
  auto pointOn = [this](int32_t i, double t) { return Lerp(Vertex(i - 1), Vertex(i), t - (i - 1)); };
  const int32_t i1 = idx(t1), i2 = idx(t2);
  const TKTPointD3 p1 = pointOn(i1, t1), p2 = pointOn(i2, t2);
  if (i1 == i2) return Dist3(p1, p2) < limit;
  double sum = Dist3(p1, Vertex(i1));
  // Partial lengths never shrink, so the walk can stop as soon as the limit is reached, which
  // spares long curves the full sum.
  for (int32_t i = i1; i <= i2 - 2 && sum < limit; ++i) sum += Dist3(Vertex(i), Vertex(i + 1));
  if (sum >= limit) return false;
  return sum + Dist3(Vertex(i2 - 1), p2) < limit;
}

// Bisects over the vertices, then interpolates within one span. With spans of length 3 and 5 and s
// = 4, vertex 1 lies at length 3, so the result is 1 + (4 - 3) / 5 = 1.2. Values outside the
// curve's length are clamped to its ends.
double TKTIntCurve::ParamAtLength(double s) {
  if (s <= 0 || FHigh <= 0) return ParamMin();
  const double total = Length();
  if (s >= total) return ParamMax();
  int32_t lo = 0, hi = FHigh;
  double lenLo = 0, lenHi = total;
  while (hi - lo > 1) {
    const int32_t mid = lo + (hi - lo) / 2;
    const double m = LengthBetween(ParamMin(), mid);
    // Keeps lenLo < s <= lenHi. When s falls exactly on repeated vertices the search therefore
    // ends at the first of them, not on the empty span between them.
    if (s > m) {
      lo = mid;
      lenLo = m;
    } else {
      hi = mid;
      lenHi = m;
    }
  }
  if (s == lenLo) return lo;
  if (s == lenHi) return hi;
  return lo + (s - lenLo) / Dist3(Vertex(hi), Vertex(lo));
}

// Measures distance to the endless line through both points, not to the segment. Testing the
// vertices is enough, because along a straight span the distance is greatest at one of its ends.
double TKTIntCurve::ChordDeviation(double t1, double t2) {
  TKTPointD3 a, b;
  PointAt(a, t1);
  PointAt(b, t2);
  double worst = 0;
  const TKTPointD3 d{b.x - a.x, b.y - a.y, b.z - a.z};
  const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  for (int32_t i = IntCurveTrunc(t1) + 1; i <= IntCurveTrunc(t2); ++i) {
    const TKTPointD3 v = Vertex(i);
    const TKTPointD3 w{v.x - a.x, v.y - a.y, v.z - a.z};
    double dist;
    if (len == 0) {
      dist = std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    } else {
      const TKTPointD3 c = Cross(w, d);
      dist = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) / len;
    }
    worst = std::max(worst, dist);
  }
  return worst;
}

bool TKTIntCurve::FitsChord(double t1, double t2, double tol) {
  if (t1 < t2 && IntCurveTrunc(t2) < IntCurveTrunc(t1) + 1) return true;
  TKTPointD3 a, b;
  PointAt(a, t1);
  PointAt(b, t2);
  TKTPlaneLine plane;
  TKTSpaceLine space;
  const bool laid = FDim >= 3 ? LineThrough3D(a, b, space) : LineThrough2D({a.x, a.y}, {b.x, b.y}, plane);
  if (!laid) return t1 < t2;
  auto within = [&](int32_t i) {
    const TKTPointD3 v = Vertex(i);
    const double dist = FDim >= 3 ? LineDistance3D(v, space) : std::fabs(LineValue2D({v.x, v.y}, plane));
    return dist <= tol;
  };
  if (t1 < t2) {
    for (int32_t i = IntCurveTrunc(t1) + 1; i <= IntCurveTrunc(t2); ++i)
      if (!within(i)) return false;
    return true;
  }
  // With t1 >= t2 the stretch runs through the end of the ring. For n = 4, t1 = 3.5 and t2 = 1.5
  // it tests vertex 4 and then vertex 1; vertex 0 is left out because it equals vertex 4 on a
  // closed curve.
  for (int32_t i = IntCurveTrunc(t1) + 1; i <= FHigh; ++i)
    if (!within(i)) return false;
  for (int32_t i = 1; i <= IntCurveTrunc(t2); ++i)
    if (!within(i)) return false;
  return true;
}

bool TKTIntCurve::TieBreakWins(const TKTPointD3& p, double candidate, double current, bool space) {
  // A whole number means a vertex, where no single span defines the line to compare, so the
  // current parameter is kept.
  if (candidate == std::floor(candidate) || current == std::floor(current)) return false;
  auto measure = [&](double t) {
    const int32_t s = IntCurveTrunc(t);
    const TKTPointD3 a = Vertex(s), b = Vertex(s + 1);
    const TKTPointD3 d{b.x - a.x, b.y - a.y, space ? b.z - a.z : 0};
    const TKTPointD3 w{p.x - a.x, p.y - a.y, space ? p.z - a.z : 0};
    if (space) {
      const TKTPointD3 c = Cross(w, d);
      return std::make_pair(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z), 1.0);
    }
    const double c = w.x * d.y - w.y * d.x;
    return std::make_pair(c * c, d.x * d.x + d.y * d.y);
  };
  const auto [cNew, nNew] = measure(candidate);
  const auto [cOld, nOld] = measure(current);
  // In plan the squared distances are cNew / nNew and cOld / nOld; multiplying crosswise compares
  // them without a division or a root.
  return space ? cNew < cOld : cNew * nOld < cOld * nNew;
}

// Walks the spans between t1 and t2 and keeps the closest of the start point, the span ends and
// the perpendicular feet that fall inside a span. With space false, z is left out throughout.
double TKTIntCurve::NearestParamIn(const TKTPointD3& P, double t1, double t2, bool space) {
  const int32_t n = FHigh;
  const bool whole = t1 == ParamMin() && t2 == ParamMax();
  auto dist = [&](const TKTPointD3& a) {
    const double dx = P.x - a.x, dy = P.y - a.y, dz = space ? P.z - a.z : 0;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  TKTPointD3 start, end;
  PointAt(start, t1);
  PointAt(end, t2);
  double best = dist(start), bestT = t1;
  int32_t i = IntCurveTrunc(t1);
  const int32_t first = i;
  // When t2 is a whole number below n, this adds a last span from that vertex to itself; the
  // zero-length test below skips its perpendicular.
  const int32_t last = std::min(IntCurveTrunc(t2) + 1, n);
  while (i < last) {
    const TKTPointD3 A = i == first ? start : Vertex(i);
    const TKTPointD3 B = i + 1 == last ? end : Vertex(i + 1);
    const double e = dist(B);
    if (whole && e == best) {
      if (TieBreakWins(P, i + 1, bestT, space)) bestT = i + 1;
    } else if (e < best) {
      best = e;
      bestT = i + 1 == last ? t2 : i + 1;
    }
    const TKTPointD3 d{B.x - A.x, B.y - A.y, space ? B.z - A.z : 0};
    if (d.x != 0 || d.y != 0 || d.z != 0) {
      const TKTPointD3 pa{P.x - A.x, P.y - A.y, space ? P.z - A.z : 0};
      const TKTPointD3 pb{P.x - B.x, P.y - B.y, space ? P.z - B.z : 0};
      double v = Dot(d, pa), w = Dot(d, pb);
      // The foot lies inside the span when P is not before A and is before B. For A (0,0), B (4,0)
      // and P (1,2), v = 4 and w = -12, so the fraction is 4 / 16 = 0.25. A foot at B itself was
      // already covered by the distance to B.
      if (v >= 0 && w < 0) {
        const TKTPointD3 c = Cross(pa, d);
        const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        const double perp = (space ? std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) : std::fabs(c.z)) / len;
        if (whole && perp == best) {
          const double cand = i + v / (v - w);
          if (TieBreakWins(P, cand, bestT, space)) bestT = cand;
        } else if (perp < best) {
          best = perp;
          // The fraction counts along the whole span.
          const TKTPointD3 sa = Vertex(i), sb = Vertex(i + 1);
          const TKTPointD3 full{sb.x - sa.x, sb.y - sa.y, space ? sb.z - sa.z : 0};
          // The first and last spans may be cut at t1 and t2, but parameters count from the stored
          // vertices. Measuring from the cut point would give a fraction of the shortened piece.
          if (i == first) v = Dot(full, TKTPointD3{P.x - sa.x, P.y - sa.y, space ? P.z - sa.z : 0});
          else v = Dot(full, pa);
          if (i + 1 == last) w = Dot(full, TKTPointD3{P.x - sb.x, P.y - sb.y, space ? P.z - sb.z : 0});
          else w = Dot(full, pb);
          bestT = i + v / (v - w);
        }
      }
    }
    ++i;
  }
  return bestT;
}

double TKTIntCurve::NearestParam(const TKTPointD2& p, double t1, double t2) {
  return NearestParamIn({p.x, p.y, 0}, t1, t2, false);
}

double TKTIntCurve::NearestParam3D(const TKTPointD3& p, double t1, double t2) { return NearestParamIn(p, t1, t2, true); }

int32_t TKTIntCurve::ClassifyPoint(const TKTPointS2& p) {
  if (!IsClosed()) return -1;
  const TKTBox& box = BoundingBox();
  // Outside is -1 for a counter-clockwise curve and +1 for a clockwise one, the negative of the
  // inside value.
  const int32_t outside = 1 - 2 * (Direction() ? 1 : 0);
  if (p.x < box.Min[0] || p.x > box.Max[0] || p.y < box.Min[1] || p.y > box.Max[1]) return outside;
  if (Direction()) return ClassifyInside(p);
  // ClassifyInside expects counter-clockwise order, so a clockwise curve is reversed for the call
  // and its answer negated. The vertices really change for that time, so nothing else may read the
  // curve meanwhile, and the catch restores the order on an exception too.
  Reverse();
  try {
    const int32_t r = ClassifyInside(p);
    Reverse();
    return -r;
  } catch (...) {
    Reverse();
    throw;
  }
}

// Follows the ring and, at each change between below and above the level of p, adds the side on
// which p lies. For the counter-clockwise square (0,0) to (2,2) and p (1,1), both crossings give
// +1, so r = 2 means inside; for p (3,1) they give -1 and +1, so r = 0 means outside.
int32_t TKTIntCurve::ClassifyInside(const TKTPointS2& p) {
  const int32_t n = FHigh;
  if (n < 1) return -1;
  // The index wraps modulo n, since vertex n repeats vertex 0 on the closed curves this is called
  // for.
  auto sign = [&](int32_t i) { return IntCurveSign(static_cast<double>(PlanVertex(i % n).y) - p.y); };
  // Two vertices on the level of p with p.x between them: p is on the curve.
  auto onLevelSpan = [&](int32_t i, int32_t j) {
    if (sign(i) != 0 || sign(j) != 0) return false;
    const double a = PlanVertex(i % n).x, b = PlanVertex(j % n).x;
    return (p.x >= a && p.x <= b) || (p.x >= b && p.x <= a);
  };
  auto side = [&](int32_t i, int32_t j) {
    const TKTPointS2 a = PlanVertex(i % n), b = PlanVertex(j % n);
    return IntCurveSign((static_cast<double>(a.x) - p.x) * (static_cast<double>(b.y) - p.y) -
                (static_cast<double>(a.y) - p.y) * (static_cast<double>(b.x) - p.x));
  };
  int32_t start = 0;
  // The walk needs a start vertex off the level of p, so that a first side is known to compare
  // with.
  while (sign(start) == 0) {
    if (onLevelSpan(start, start + 1)) return 0;
    if (++start >= n) return 0;
  }
  int s = sign(start);
  int32_t r = 0;
  int32_t k = start + 1;
  while (k <= start + n) {
    int32_t z = k;
    // Vertices on the level of p are passed over, so a curve that touches the level and turns back
    // adds no crossing. The loop ends at start + n at the latest, which is the start vertex again.
    while (sign(z) == 0) {
      if (onLevelSpan(z, z + 1)) return 0;
      ++z;
    }
    const int sz = sign(z);
    if (sz != s) {
      const int c = side(z - 1, z);
      if (c == 0) return 0;
      r += c;
      s = sz;
    }
    k = z + 1;
  }
  return r > 0 ? 1 : -1;
}

// Ignored at or beyond the end. Cutting at 2.4 moves vertex 3 to the point at 2.4 and makes it the
// last, so the new range ends at 3 and the last span is shorter. The point must be computed before
// the write, because it depends on the old vertex 3.
void TKTIntCurve::CutAt(double t) {
  if (FHigh < 1 || t >= FHigh) return;
  int32_t c = IntCurveTrunc(t);
  if (t - c > 0) {
    TKTPointD3 p;
    PointAt(p, t);
    ++c;
    SetVertex(c, p);
  }
  FHigh = c;
  ClearCaches();
  FBox.Empty = true;
}

int32_t TKTIntCurve::PruneToConvex() {
  if (SpanCount() < 2) return SpanCount() - 1;
  int32_t i = 1;
  while (i < SpanCount()) {
    const TKTPointS2 a = PlanVertex(i - 1), b = PlanVertex(i), c = PlanVertex(i + 1);
    const double cross = (static_cast<double>(a.x) - b.x) * (static_cast<double>(b.y) - c.y) -
                         (static_cast<double>(a.y) - b.y) * (static_cast<double>(b.x) - c.x);
    // Negative means a right turn at b: (0,0), (1,1), (2,0) gives -2, so the middle vertex goes.
    // Collinear vertices stay, and the two end vertices are never removed.
    if (cross < 0) {
      DeleteVertex(i);
      // The deletion changes the corner at the vertex before, so that one is tested again.
      if (i >= 2) --i;
    } else {
      ++i;
    }
  }
  return SpanCount();
}

void TKTIntCurve::DeleteVertex(int32_t i) {
  if (i < 0 || i > SpanCount()) return;
  FVertices->DeleteItem(i);
  SetSpanCount(SpanCount() - 1);
}

// Compares neighbours only, by exact stored value; a vertex met again later on the curve does not
// count.
bool TKTIntCurve::HasCoincidentPoints() {
  for (int32_t i = 1; i <= FHigh; ++i)
    if (SameStoredVertex(i - 1, i)) return true;
  return false;
}

void TKTIntCurve::RemoveCoincidentPoints() {
  if (!HasCoincidentPoints()) return;
  auto* former = new TKTICurveFormer();
  former->SetDimension(FDim);
  former->NewCurve();
  former->AddCurvePart(this, ParamMin(), ParamMax());
  TKTCurve* result = former->Finish(IsClosed());
  FreeMapper(former);
  // Without a result from the former the curve becomes empty, with no vertices at all.
  if (!result) {
    FHigh = -1;
    ClearCaches();
    FBox.Clear();
    return;
  }
  // The store is copied here, so the result can be released straight afterwards.
  TakeVerticesOf(static_cast<TKTIntCurve&>(*result));
  FreeMapper(result);
}

// FDim stays as it is, so clean must have the same dimension; RemoveCoincidentPoints sees to that
// by setting it on the former.
void TKTIntCurve::TakeVerticesOf(TKTIntCurve& clean) {
  FVertices = std::make_unique<TDiMA>(*clean.FVertices);
  FHigh = clean.FHigh;
  FBox = TKTBox(FDim);
  FBox.Empty = true;
  FDirection = clean.FDirection;
  FDirectionKnown = clean.FDirectionKnown;
  FAreaKnown = clean.FAreaKnown;
  FTurnKnown = clean.FTurnKnown;
  FTurnsOnce = clean.FTurnsOnce;
  FArea = clean.FArea;
}

// The range is first clamped to the curve. A straight span lies within the box of its ends, so the
// two end points and the vertices between them are enough.
std::unique_ptr<TKTBox> TKTIntCurve::BoxBetween(double t1, double t2) {
  t1 = std::max(t1, ParamMin());
  t2 = std::min(t2, ParamMax());
  auto box = std::make_unique<TKTBox>(FDim);
  TKTPointD3 p;
  PointAt(p, t1);
  box->AddPoint(&p.x);
  for (int32_t i = IntCurveTrunc(t1) + 1; i <= IntCurveTrunc(t2); ++i) {
    GetVertex(i, p);
    box->AddPoint(&p.x);
  }
  PointAt(p, t2);
  box->AddPoint(&p.x);
  return box;
}

TKTCurveFormerClass TKTIntCurve::FormerClass() const {
  return {"TKTICurveFormer", []() -> TKTCurveFormer* { return new TKTICurveFormer(); }};
}

TKTCurveEvaluator* TKTIntCurve::CreateEvaluator() { return new TKTICrvEvaluator(); }
TKTCurveIntersector* TKTIntCurve::CreateIntersector() { return new TKTICurveIntersector(); }

}  // namespace kv
