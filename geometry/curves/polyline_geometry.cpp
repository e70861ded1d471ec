/*
 * Provides the line, circle and segment tests of the polyline curves, a callback-driven sort and a
 * block pool. Lines come in two forms: normalised equations, whose value is a distance, and
 * records, whose value is scaled by the segment's length. SegmentAgainstLine evaluates a record at
 * both ends and leaves the decision to ClassifyValues, so the signs of those two values carry the
 * whole result.
 */
#include "geometry/curves/polyline_geometry.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "geometry/curves/vector_math.h"

namespace kv {

bool SamePoint2D(const TKTPointD2& p, const TKTPointD2& q) {
  return std::fabs(p.x - q.x) <= KtEps9 && std::fabs(p.y - q.y) <= KtEps9;
}

bool SamePoint3D(const TKTPointD3& p, const TKTPointD3& q) {
  return std::fabs(p.x - q.x) <= KtEps9 && std::fabs(p.y - q.y) <= KtEps9 && std::fabs(p.z - q.z) <= KtEps9;
}

double LineValue2D(const TKTPointD2& p, const TKTPlaneLine& line) { return line.A * p.x + line.B * p.y + line.C; }

double LineDistance3D(const TKTPointD3& p, const TKTSpaceLine& line) {
  // The cross product's length is the distance only because U is a unit vector.
  const TKTPointD3 c = Cross(VecSub(p, line.O), line.U);
  return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
}

bool LineThrough2D(const TKTPointD2& p1, const TKTPointD2& p2, TKTPlaneLine& line) {
  if (SamePoint2D(p1, p2)) return false;
  const double dy = p2.y - p1.y;
  const double dx = p2.x - p1.x;
  const double d = SafeHypot(dy, dx);
  double a = -dy / d;
  double b = dx / d;
  // A direction within 1e-9 of an axis is snapped to it, so the small component becomes exactly 0.
  // C is computed after this, from the snapped normal, so that the line still passes through p1.
  if (std::fabs(b) < KtEps9) {
    a = SignEps(a);
    b = 0;
  } else if (std::fabs(a) < KtEps9) {
    b = SignEps(b);
    a = 0;
  }
  line.A = a;
  line.B = b;
  line.C = -(p1.x * a + p1.y * b);
  return true;
}

bool LineThrough3D(const TKTPointD3& p1, const TKTPointD3& p2, TKTSpaceLine& line) {
  if (SamePoint3D(p1, p2)) return false;
  line.O = p1;
  line.U = VecNormalize(VecSub(p2, p1));
  return true;
}

bool CircleCentre(const TKTPointD2& p1, const TKTPointD2& p2, TKTCircle& circle, double r) {
  const double h = PointDist(p1, p2) / 2;
  if (r + KtEps6 < h || h < KtEps6) return false;
  circle.r = r;
  const TKTPointD2 u = VecNormalize(VecSub(p2, p1));
  TKTPointD2 centre = VecAdd(p1, VecScale(u, h));
  // With r within 1e-6 of half the chord, the chord's midpoint serves as centre; this also keeps a
  // slightly negative value out of the square root. For (0, 0), (6, 0) and r = 5, h is 3 and the
  // centre is (3, 4).
  if (std::fabs(h - r) >= KtEps6) centre = VecAdd(centre, VecScale(PerpLeft(u), std::sqrt(r * r - h * h)));
  circle.cx = centre.x;
  circle.cy = centre.y;
  return true;
}

void MakeLineRecordS(const TKTPointS2& a, const TKTPointS2& b, TKTLineRecord& record) {
  record.ox = a.x;
  record.oy = a.y;
  record.nx = -(static_cast<long double>(b.y) - a.y);
  record.ny = static_cast<long double>(b.x) - a.x;
}

void MakeLineRecord(const TKTPointD2& a, const TKTPointD2& b, TKTLineRecord& record) {
  record.ox = static_cast<float>(a.x);
  record.oy = static_cast<float>(a.y);
  // The normal comes from the unrounded points, while the start is held in singles, so the
  // record's value at a itself need not be exactly 0.
  record.nx = -(static_cast<long double>(b.y) - a.y);
  record.ny = static_cast<long double>(b.x) - a.x;
}

long double RecordValue(const TKTLineRecord& record, const TKTPointD2& p) {
  return (p.x - static_cast<long double>(record.ox)) * record.nx + (p.y - static_cast<long double>(record.oy)) * record.ny;
}

long double RecordValueS(const TKTLineRecord& record, const TKTPointS2& p) {
  return (static_cast<long double>(p.x) - record.ox) * record.nx + (static_cast<long double>(p.y) - record.oy) * record.ny;
}

int32_t ClassifyValues(long double a, long double b, double& t) {
  t = 0;
  // The comparisons with 0 are exact. A vertex on the line is reported by the segment that starts
  // there; the one that ends there gives 0, unless it lies wholly on the line.
  if (a == 0) return b == 0 ? 1 : (b > 0 ? -2 : 2);
  if (a > 0 && b < 0) {
    // The signs differ, so the divisor cannot be 0: a = 3 and b = -1 give t = 0.75.
    t = static_cast<double>(a / (a - b));
    return 3;
  }
  if (a < 0 && b > 0) {
    t = static_cast<double>(a / (a - b));
    return -3;
  }
  return 0;
}

int32_t SegmentAgainstLine(const TKTLineRecord& record, const TKTPointD2& p1, const TKTPointD2& p2, double& t) {
  return ClassifyValues(RecordValue(record, p1), RecordValue(record, p2), t);
}

bool IntersectLines(const long double l1[3], const long double l2[3], TKTPointD2& p) {
  const long double det = l1[0] * l2[1] - l1[1] * l2[0];
  // On failure p keeps its old value.
  if (det == 0) return false;
  p.x = static_cast<double>((l1[1] * l2[2] - l2[1] * l1[2]) / det);
  p.y = static_cast<double>((l2[0] * l1[2] - l1[0] * l2[2]) / det);
  return true;
}

void TurningStep(const TKTPointD2& d, const TKTPointD2& e, int32_t& k, double& c, double& s) {
  const double t = Dot(d, e), u = Cross(d, e);
  // A left turn counts up and a right turn down; going straight on counts as left.
  const int v = (u > 0 || (u == 0 && t >= 0)) ? 1 : -1;
  k += v;
  const double c2 = c * t - s * u, s2 = c * u + s * t;
  c = c2;
  s = s2;
  const int w = std::abs(k % 2);
  const int b = (s > 0 || (s == 0 && c >= 0)) ? 1 : 0;
  // An odd k must go with an accumulated angle in the upper half plane, an even k with the lower;
  // otherwise no half-turn was completed and the step is taken back. From k = 0 and (1, 0), four
  // left turns of 90 degrees give k = 1, 2, 2, 3.
  if (b != w) k += v >= 0 ? -1 : 1;
}

void SortIndexRange(int32_t first, int32_t last, TIndexSwap swap, TIndexAfter after, void* data) {
  while (first < last) {
    int32_t i = last;
    int32_t j = first + 1;
    // The pivot stays at first during the whole partition, because the callback compares by index;
    // it moves to its final place only afterwards.
    while (i >= j) {
      while (i >= j && !after(data, first, j)) ++j;
      while (i >= j && after(data, first, i)) --i;
      if (i >= j) {
        swap(data, j, i);
        --i;
        ++j;
      }
    }
    if (i != first) swap(data, i, first);
    // Recursing into the shorter side and looping on the longer one keeps the recursion depth
    // logarithmic, even for sorted input.
    if (i * 2 > first + last) {
      SortIndexRange(i + 1, last, swap, after, data);
      last = i - 1;
    } else {
      SortIndexRange(first, i - 1, swap, after, data);
      first = i + 1;
    }
  }
}

TDMBlock::TDMBlock(int32_t itemSize, int32_t itemsPerBlock)
    : FItemSize(itemSize), FPerBlock(itemsPerBlock), FBlockBytes(itemSize * itemsPerBlock) {
  // One block exists from the start, which Clear relies on when it keeps the first.
  FBlocks.push_back(new uint8_t[static_cast<size_t>(FBlockBytes)]);
  FNext = FBlocks.front();
}

TDMBlock::~TDMBlock() {
  for (uint8_t* block : FBlocks) delete[] block;
}

void* TDMBlock::NewItem() {
  // With three items per block, the fourth call opens a new block. Full blocks stay where they
  // are, so earlier item pointers remain valid.
  if (FInBlock >= FPerBlock) {
    FBlocks.push_back(new uint8_t[static_cast<size_t>(FBlockBytes)]);
    FNext = FBlocks.back();
    FInBlock = 0;
  }
  void* item = FNext;
  // Items lie itemSize bytes apart with no padding, so itemSize must be a multiple of the item's
  // alignment.
  FNext += FItemSize;
  ++FCount;
  ++FInBlock;
  return item;
}

void TDMBlock::Clear() {
  // Items in the later blocks become invalid here, and those in the first will be handed out
  // again. No item destructors run.
  for (size_t k = 1; k < FBlocks.size(); ++k) delete[] FBlocks[k];
  FBlocks.resize(1);
  FNext = FBlocks.front();
  FCount = 0;
  FInBlock = 0;
}

}  // namespace kv
