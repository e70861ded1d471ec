/*
 * Finds the closed curves along which two shells cross. Triangle boxes and planes first reduce the
 * work to a table of candidate pairs. Tracing then takes a start pair from the table's end and
 * lets KgmWalker1 and KgmWalker2 step from triangle to triangle, storing one cut point per segment
 * until the curve returns to its start. The pair table must stay in (T1, T2) order, because
 * visited pairs are looked up by bisection and retired so that they do not start another curve.
 * Table, walkers, cut-point range and KgmPendingError are shared globals, so one intersection has
 * to finish before the next begins.
 */
#include "geometry/solids/boolean/intersect_shells.h"

#include <algorithm>
#include <cmath>

#include "core/real48.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/shell_containment.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

std::unique_ptr<TDMA> KgmPairTable;
int32_t KgmPairCount = 1;
int32_t KgmFirstCut = 0, KgmLastCut = 0;
TKgmShellContainment KgmShellContainmentTest = KgmModelShellContainment;

uint8_t KgmModelShellContainment(uint16_t shellA, uint16_t shellB, bool upA, bool upB) {
  return KgmShellContainment(KgmShellAt(shellA), KgmShellAt(shellB), upA, upB);
}

namespace {

// Thresholds the tracing holds as 6-byte reals.
const double kMinStartSegment = Through48(1.5e-5);
const double kClosingDistance = Through48(1e-7);

TKgmShell ShellA, ShellB;

double MaxNorm(const double a[3], const double b[3]) {
  return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

bool PointsNear(const double a[3], const double b[3]) {
  // The comparison is negated so that a NaN coordinate counts as not near and cannot close a
  // curve.
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(a[k] - b[k]) < kClosingDistance)) return false;
  return true;
}

// A vertex within KgmZero of the plane counts on neither side, so a triangle that merely touches
// the plane stays a candidate: distances 1, 1 and 0 give above = 2, and the result is false.
bool AllOnOneSide(const TKgmTrianglePoints& points, const TKgmPlane& plane) {
  int below = 0, above = 0;
  for (const TKgmVertex& v : points) {
    const double d = KgmPlaneDistance48(plane, v);
    below += d < -KgmZero;
    above += d > KgmZero;
  }
  return below == 3 || above == 3;
}

struct TTriangleCopy {
  TKgmTrianglePoints Points;
  TKgmPlane Plane;
};

// Triangle, plane and vertex numbers inside a shell start at 1, hence the base of First... - 1:
// with FirstTriangle = 101, t = 1 reads record 101.
TTriangleCopy ReadTriangle(const TKgmShell& shell, uint16_t t) {
  TTriangleCopy copy;
  const TKgmTriangle tri = KgmTriangleAt(shell.FirstTriangle - 1 + t);
  copy.Plane = KgmPlaneAt(shell.FirstPlane - 1 + tri.Plane);
  copy.Points[0] = KgmVertexAt(shell.FirstVertex - 1 + tri.V1);
  copy.Points[1] = KgmVertexAt(shell.FirstVertex - 1 + tri.V2);
  copy.Points[2] = KgmVertexAt(shell.FirstVertex - 1 + tri.V3);
  return copy;
}

// False has two meanings: the pair cannot cross, or coplanar triangles overlap and KgmPendingError
// has become 4. A caller has to look at KgmPendingError to tell them apart.
bool TrianglePairCandidate(const TTriangleCopy& a, const TTriangleCopy& b) {
  if (KgmPlanesCoincide(a.Plane, b.Plane)) {
    int u, v;
    bool orientation;
    KgmCoplanarAxes(a.Plane, u, v, orientation);
    if (KgmCoplanarTrianglesOverlap(a.Points, b.Points, u, v, orientation)) {
      KgmPendingError = 4;
      return false;
    }
  }
  if (AllOnOneSide(a.Points, b.Plane)) return false;
  if (AllOnOneSide(b.Points, a.Plane)) return false;
  return true;
}

// The boxes are indexed by triangle number, so element 0 is a placeholder and the vector is one
// longer than the triangle count.
std::vector<TKgmTriangleBox> TriangleBoxes(const TKgmShell& shell) {
  std::vector<TKgmTriangleBox> boxes(shell.TriangleCount + 1);
  for (uint16_t t = 1; t <= shell.TriangleCount; ++t) {
    const TTriangleCopy tri = ReadTriangle(shell, t);
    TKgmTriangleBox& box = boxes[t];
    box.Triangle = t;
    const TKgmVertex& p = tri.Points[0];
    box.Min[0] = box.Max[0] = p.X;
    box.Min[1] = box.Max[1] = p.Y;
    box.Min[2] = box.Max[2] = p.Z;
    for (int k = 1; k < 3; ++k) {
      const double c[3] = {tri.Points[k].X, tri.Points[k].Y, tri.Points[k].Z};
      // The box starts as a single point, so Min <= Max holds throughout and a coordinate can
      // extend at most one of the two; the else is enough.
      for (int i = 0; i < 3; ++i) {
        if (c[i] < box.Min[i])
          box.Min[i] = c[i];
        else if (c[i] > box.Max[i])
          box.Max[i] = c[i];
      }
    }
  }
  return boxes;
}

std::vector<uint16_t> Candidates(const TKgmShell& shell, const std::vector<TKgmTriangleBox>& boxes,
                                 const TKgmShell& other, uint8_t stride) {
  std::vector<uint16_t> list;
  // A stride of 3 takes triangles 1, 4, 7 and so on; 0 is raised to 1, as the loop would otherwise
  // stand still. The list comes out ascending, which the order of the pair table builds on.
  for (int32_t t = 1; t <= shell.TriangleCount; t += std::max<uint8_t>(stride, 1))
    if (KgmBoxesOverlap(boxes[t].Min, boxes[t].Max, other.BoxMin, other.BoxMax)) list.push_back(static_cast<uint16_t>(t));
  return list;
}

void AppendPair(uint16_t t1, uint16_t t2) {
  KgmPairAt(KgmPairCount) = {1, t1, t2};
  ++KgmPairCount;
}

// The triangles of the first shell's walker and the second's against each other.
bool WalkerSegment(bool& degA, bool& degB, TKgmSegmentEnd& start, TKgmSegmentEnd& end) {
  return KgmTriangleTriangleSegment(KgmWalker1.Points, KgmWalker2.Points, KgmWalker1.PlaneRecord,
                                    KgmWalker2.PlaneRecord, degA, degB, start, end);
}

// When the segment lies on an edge of both triangles, the pairs formed with the neighbours across
// those edges contain the same segment. They are retired here so that it is not traced again; a
// neighbour of 0 means there is none. The walkers' own pair is retired by the callers.
void DeactivateContacts(int32_t& first, int32_t& last, uint16_t n1, uint16_t n2) {
  const uint16_t t1 = KgmWalker1.Triangle, t2 = KgmWalker2.Triangle;
  if (n1) KgmDeactivatePair(first, last, n1, t2);
  if (n2) KgmDeactivatePair(first, last, t1, n2);
  if (n1 && n2) KgmDeactivatePair(first, last, n1, n2);
}

bool FindTraceStart(int32_t& first, int32_t& last, TKgmSegmentEnd& start, TKgmSegmentEnd& end, bool& degA,
                    bool& degB, uint16_t& n1, uint16_t& n2) {
  while (last >= first) {
    const TKgmTrianglePair pair = KgmPairAt(last);
    // The pair leaves the range before it is examined, whether or not it proves usable, so the
    // search ends and a rejected pair is not tried again. `pair` is a copy and does not depend on
    // the table entry.
    --last;
    if (!pair.Active) continue;
    KgmWalker1.SetTriangle(pair.T1);
    KgmWalker2.SetTriangle(pair.T2);
    if (!WalkerSegment(degA, degB, start, end)) continue;
    n1 = n2 = 0;
    if (degA && degB) {
      if (!KgmVertexContactCrossing(start, end, n1, n2)) continue;
      DeactivateContacts(first, last, n1, n2);
      return true;
    }
    if (!(Through48(MaxNorm(start.Point, end.Point)) > kMinStartSegment)) continue;
    if (degA) {
      if (!KgmWalker1.TouchCrossing(start.CodeA, end.CodeA, KgmWalker2.PlaneRecord, n1)) continue;
      KgmDeactivatePair(first, last, n1, pair.T2);
    }
    if (degB) {
      if (!KgmWalker2.TouchCrossing(start.CodeB, end.CodeB, KgmWalker1.PlaneRecord, n2)) continue;
      KgmDeactivatePair(first, last, pair.T1, n2);
    }
    return true;
  }
  return false;
}

// A segment stores its start only, since its end is the start of the next one. That is why
// KgmTraceCurve has to add the closing point itself.
void StoreSegmentStart(const TKgmSegmentEnd& start, const TKgmSegmentEnd& end, uint8_t& kind, uint16_t& f1,
                       uint16_t& f2) {
  KgmCutPointKind(start.CodeA, end.CodeA, start.CodeB, end.CodeB, f1, f2, kind);
  KgmAddCutPoint(start.Point, kind, f1, f2);
}

// Both walkers continue from the segment's end: they stop where they stand and step from the
// end's features.
void ContinueFrom(const TKgmSegmentEnd& end, bool degA, bool degB, uint16_t n1, uint16_t n2) {
  KgmWalker1.Position = end.CodeA;
  KgmWalker2.Position = end.CodeB;
  KgmWalker1.StopTriangle = KgmWalker1.Triangle;
  KgmWalker2.StopTriangle = KgmWalker2.Triangle;
  KgmWalker1.StepBack(degA, end.CodeA, n1);
  KgmWalker2.StepBack(degB, end.CodeB, n2);
}

// Looks for the segment that carries on from `previous`: for each triangle walker 1 steps to,
// walker 2 makes its round until it reports a stop. A `continue` in the inner do-while jumps to
// its condition, so it still ends the round when walker 2 has stopped or the segment was accepted.
// On success the segment's start is stored and `previous` moves on to its end; on false no point
// was added.
bool NextTracePoint(int32_t& first, int32_t& last, TKgmSegmentEnd& previous) {
  bool accepted = false, stopped1 = false, stopped2 = false;
  bool degA = false, degB = false;
  uint16_t n1 = 0, n2 = 0;
  TKgmSegmentEnd start{}, end{};
  do {
    stopped1 = KgmWalker1.Step();
    if (KgmWalker1.Lost) return false;
    do {
      stopped2 = KgmWalker2.Step();
      if (KgmWalker2.Lost) return false;
      // Retired before the test, so a visited pair is spent even when it yields no segment.
      KgmDeactivatePair(first, last, KgmWalker1.Triangle, KgmWalker2.Triangle);
      if (!WalkerSegment(degA, degB, start, end)) continue;
      n1 = n2 = 0;
      // The new segment must begin where the last one ended; this also keeps the curve running in
      // one direction.
      const bool continues = MaxNorm(start.Point, previous.Point) < KgmZero;
      if (degA && degB) {
        // The neighbours can be filled in even when the answer is false, so the contact pairs are
        // retired in both cases.
        const bool crossing = KgmVertexContactCrossing(start, end, n1, n2);
        DeactivateContacts(first, last, n1, n2);
        accepted = crossing && continues;
        continue;
      }
      bool counts = true;
      if (degA) {
        counts = KgmWalker1.TouchCrossing(start.CodeA, end.CodeA, KgmWalker2.PlaneRecord, n1);
        if (n1) KgmDeactivatePair(first, last, n1, KgmWalker2.Triangle);
      } else if (degB) {
        counts = KgmWalker2.TouchCrossing(start.CodeB, end.CodeB, KgmWalker1.PlaneRecord, n2);
        if (n2) KgmDeactivatePair(first, last, KgmWalker1.Triangle, n2);
      }
      accepted = counts && MaxNorm(start.Point, end.Point) >= KgmZero && continues;
    } while (!accepted && !stopped2);
  } while (!accepted && !stopped1);
  if (!accepted || (stopped1 && stopped2)) return false;
  uint8_t kind;
  uint16_t f1, f2;
  StoreSegmentStart(start, end, kind, f1, f2);
  previous = end;
  ContinueFrom(end, degA, degB, n1, n2);
  return true;
}

// The direction in the triangle's plane at right angles to the axis, pointing from the axis
// towards the third vertex. With axis (0,0,1) and normal (1,0,0) the cross product is (0,1,0); if
// the third vertex lies at origin + (0,-2,0), `toward` is -2 and the result is turned to (0,-1,0).
void Direction(const double axis[3], const TKgmPlane& plane, const TKgmVertex& third, const double origin[3],
               double out[3]) {
  const double n[3] = {plane.A, plane.B, plane.C};
  out[0] = axis[1] * n[2] - axis[2] * n[1];
  out[1] = axis[2] * n[0] - axis[0] * n[2];
  out[2] = axis[0] * n[1] - axis[1] * n[0];
  const double toward = out[0] * (third.X - origin[0]) + out[1] * (third.Y - origin[1]) + out[2] * (third.Z - origin[2]);
  if (toward < 0)
    for (int k = 0; k < 3; ++k) out[k] = -out[k];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// a · (b × axis)
double Triple(const double a[3], const double b[3], const double axis[3]) {
  const double c[3] = {b[1] * axis[2] - b[2] * axis[1], b[2] * axis[0] - b[0] * axis[2], b[0] * axis[1] - b[1] * axis[0]};
  return Dot(a, c);
}

// The touched edge of a walker's triangle, its third vertex, the neighbour across the edge and
// the neighbour's plane and third vertex.
struct TContactSide {
  uint16_t Neighbour = 0;
  TKgmVertex Third{}, NeighbourThird{};
  TKgmPlane NeighbourPlane{};
};

// Fails when the two codes name no edge or the edge has no neighbour; `side` may then be partly
// filled and must not be used.
bool ContactSide(const TKgmTriangleWalker& w, uint8_t c1, uint8_t c2, TContactSide& side) {
  const uint8_t edge = KgmEdgeOfCodes(c1, c2);
  if (edge < 1 || edge > 3) return false;
  side.Third = w.Points[KgmOppositeVertex[edge] - 1];
  uint16_t third = 0;
  side.Neighbour = w.NeighbourAcross(w.EdgeNumber(edge), w.Triangle, third);
  if (side.Neighbour == 0) return false;
  side.NeighbourThird = w.VertexOf(third);
  const TKgmTriangle t = KgmTriangleAt(w.TriangleBase + side.Neighbour);
  side.NeighbourPlane = KgmPlaneAt(w.PlaneBase + t.Plane);
  return true;
}

}  // namespace

// Replaces any existing table and starts counting at 1, which leaves index 0 free to mean "not
// found" in KgmFindPair.
void KgmPairTableCreate() {
  KgmPairTable = std::make_unique<TDMA>(sizeof(TKgmTrianglePair), 409, 512, true);
  KgmPairCount = 1;
}

void KgmPairTableFree() { KgmPairTable.reset(); }

TKgmTrianglePair& KgmPairAt(int32_t index) {
  if (!KgmPairTable) KgmPairTableCreate();
  return *static_cast<TKgmTrianglePair*>(KgmPairTable->ItemPtr(index));
}

void KgmFindCandidatePairs(const TKgmShell& a, const TKgmShell& b, int32_t& first, uint8_t stride, bool sweep) {
  first = KgmPairCount;
  const std::vector<TKgmTriangleBox> boxesA = TriangleBoxes(a), boxesB = TriangleBoxes(b);
  const std::vector<uint16_t> candA = Candidates(a, boxesA, b, stride), candB = Candidates(b, boxesB, a, stride);
  // The sweep: shell B's candidates by their boxes' lower x, so that those a box of A can meet
  // form one run; its members are then taken in triangle order as the plain loop takes them.
  std::vector<uint16_t> byMin(candB);
  double widest = 0;
  for (uint16_t t : candB) widest = std::max(widest, boxesB[t].Max[0] - boxesB[t].Min[0]);
  std::sort(byMin.begin(), byMin.end(), [&](uint16_t x, uint16_t y) { return boxesB[x].Min[0] < boxesB[y].Min[0]; });
  std::vector<uint16_t> meeting;
  for (uint16_t t1 : candA) {
    const TKgmTriangleBox& box1 = boxesA[t1];
    meeting.clear();
    if (sweep) {
      // A box of B that reaches box1 cannot begin further left than box1's lower x minus the
      // widest box of B. With box1 from 10 to 12 and a widest box of 3, just the boxes starting
      // between 7 and 12 are tested; the 1e-6 margin leaves borderline cases to KgmBoxesOverlap.
      const double low = box1.Min[0] - widest - 1e-6, high = box1.Max[0] + 1e-6;
      auto it = std::lower_bound(byMin.begin(), byMin.end(), low,
                                 [&](uint16_t t, double x) { return boxesB[t].Min[0] < x; });
      for (; it != byMin.end() && boxesB[*it].Min[0] <= high; ++it)
        if (KgmBoxesOverlap(box1.Min, box1.Max, boxesB[*it].Min, boxesB[*it].Max)) meeting.push_back(*it);
      // The run is in order of x; without this sort the table would lose its (T1, T2) order and
      // KgmFindPair would miss pairs.
      std::sort(meeting.begin(), meeting.end());
    } else {
      for (uint16_t t2 : candB)
        if (KgmBoxesOverlap(box1.Min, box1.Max, boxesB[t2].Min, boxesB[t2].Max)) meeting.push_back(t2);
    }
    if (meeting.empty()) continue;
    const TTriangleCopy tri1 = ReadTriangle(a, t1);
    for (uint16_t t2 : meeting) {
      if (TrianglePairCandidate(tri1, ReadTriangle(b, t2))) AppendPair(t1, t2);
      // An overlap of coplanar triangles ends the whole search; pairs appended so far stay in the
      // table.
      if (KgmPendingError == 4) return;
    }
  }
}

int KgmComparePairs(uint16_t t1, uint16_t t2, const TKgmTrianglePair& item) {
  if (t1 != item.T1) return t1 < item.T1 ? -1 : 1;
  if (t2 != item.T2) return t2 < item.T2 ? -1 : 1;
  return 0;
}

// Returns the index of the pair, or 0 if it is not in the range; inactive entries are found too.
// Both ends are tested first, so in the loop the wanted pair lies strictly between entries a and
// b. For a pair at 4 in the range 1 to 6: m = 3 is too low, a becomes 3, and m = 4 hits.
int32_t KgmFindPair(uint16_t t1, uint16_t t2, int32_t a, int32_t b) {
  if (a > b) return 0;
  int c = KgmComparePairs(t1, t2, KgmPairAt(a));
  if (c < 0) return 0;
  if (c == 0) return a;
  c = KgmComparePairs(t1, t2, KgmPairAt(b));
  if (c > 0) return 0;
  if (c == 0) return b;
  while (b - a > 1) {
    const int32_t m = (a + b) / 2;
    c = KgmComparePairs(t1, t2, KgmPairAt(m));
    if (c == 0) return m;
    if (c < 0)
      b = m;
    else
      a = m;
  }
  return 0;
}

// An entry at an end is dropped by shrinking the range; one inside is merely flagged, so the order
// needed for bisection survives. In the range 3 to 9, retiring 9 leaves 3 to 8, while retiring 5
// changes its flag alone. An inactive entry can thereby come to lie at an end, which
// KgmTrimPairRange clears up.
void KgmDeactivatePair(int32_t& first, int32_t& last, uint16_t t1, uint16_t t2) {
  const int32_t i = KgmFindPair(t1, t2, first, last);
  if (i == 0) return;
  if (i == last)
    --last;
  else if (i == first)
    ++first;
  else
    KgmPairAt(i).Active = 0;
}

void KgmTrimPairRange(int32_t& first, int32_t& last) {
  while (first <= last && !KgmPairAt(last).Active) --last;
  while (first <= last && !KgmPairAt(first).Active) ++first;
}

// Decides whether the second surface passes through the first where both touch along an edge. Seen
// along the axis, each surface is two directions leaving the edge: f1 and f1n for the first, g and
// gn for the second. The neighbours are set before the geometric tests, so they remain valid when
// a later test returns false.
bool KgmVertexContactCrossing(const TKgmSegmentEnd& start, const TKgmSegmentEnd& end, uint16_t& neighbour1,
                              uint16_t& neighbour2) {
  neighbour1 = neighbour2 = 0;
  TContactSide one, two;
  if (!ContactSide(KgmWalker1, start.CodeA, end.CodeA, one)) return false;
  if (!ContactSide(KgmWalker2, start.CodeB, end.CodeB, two)) return false;
  neighbour1 = one.Neighbour;
  neighbour2 = two.Neighbour;
  const double axis[3] = {end.Point[0] - start.Point[0], end.Point[1] - start.Point[1], end.Point[2] - start.Point[2]};
  if (std::max({std::fabs(axis[0]), std::fabs(axis[1]), std::fabs(axis[2])}) < KgmZero) return false;
  double f1[3], f1n[3], g[3], gn[3];
  Direction(axis, KgmWalker1.PlaneRecord, one.Third, start.Point, f1);
  Direction(axis, one.NeighbourPlane, one.NeighbourThird, start.Point, f1n);
  Direction(axis, KgmWalker2.PlaneRecord, two.Third, start.Point, g);
  Direction(axis, two.NeighbourPlane, two.NeighbourThird, start.Point, gn);
  double u = Through48(Triple(f1, f1n, axis));
  const bool firstCase = u >= 0;
  const double* f = f1;
  if (!firstCase) {
    // Exchanging the two directions of the first surface reverses the sign of the triple product,
    // so u is not negative from here on and f is the direction it is measured from.
    u = -u;
    f = f1n;
  }
  const double b = Through48(Triple(f, g, axis)), bn = Through48(Triple(f, gn, axis));
  // The first surface's two directions lie in one line here, and dividing by u would be
  // meaningless; the sides of g and gn relative to that line decide.
  if (u < KgmZero) return (b < 0) != (bn < 0);
  const double c = Through48(-Dot(f1, f1n) / u);
  // The signs of alpha and beta are those of g's components along f and along the first surface's
  // other direction; both positive means g lies in the angle between them. For axis (0,0,1), f1 =
  // (1,0,0), f1n = (0,1,0) and g = (1,1,0): u = 1, b = 1, c = 0, so alpha = 1 and beta = 1.
  const double alpha = Through48(c * b + Dot(f, g)), beta = Through48(b / u);
  const double alphaN = Through48(c * bn + Dot(f, gn)), betaN = Through48(bn / u);
  if (alpha > 0 && beta > 0) return firstCase ? betaN < 0 : alphaN < 0;
  if (alphaN > 0 && betaN > 0) return alpha < 0 && beta < 0;
  return false;
}

// A curve of three segments stores its start, two further points and the start again, so four cut
// points: 11 to 14 if 11 was the next free one. An open curve takes its points back by resetting
// KgmNextCutPoint, but the pairs it visited stay retired.
bool KgmTraceCurve(int32_t& first, int32_t& last) {
  TKgmSegmentEnd start{}, end{};
  bool degA = false, degB = false;
  uint16_t n1 = 0, n2 = 0;
  if (!FindTraceStart(first, last, start, end, degA, degB, n1, n2)) return false;
  KgmFirstCut = KgmNextCutPoint;
  double s[3] = {start.Point[0], start.Point[1], start.Point[2]};
  uint8_t kind;
  uint16_t f1, f2;
  StoreSegmentStart(start, end, kind, f1, f2);
  ContinueFrom(end, degA, degB, n1, n2);
  TKgmSegmentEnd previous = end;
  // A closed curve visits each candidate pair at most once.
  const int32_t bound = KgmPairCount;
  bool closed = false;
  for (int32_t points = 1; points <= bound; ++points) {
    if (!NextTracePoint(first, last, previous)) break;
    if (KgmPendingError == 4) {
      KgmNextCutPoint = KgmFirstCut;
      return false;
    }
    if (PointsNear(previous.Point, s)) {
      closed = true;
      break;
    }
  }
  if (closed) {
    // The saved start is added, not the computed end, so the first and last points agree exactly
    // and carry the same kind and features.
    KgmAddCutPoint(s, kind, f1, f2);
    KgmLastCut = KgmNextCutPoint - 1;
  } else {
    KgmNextCutPoint = KgmFirstCut;
  }
  KgmTrimPairRange(first, last);
  return closed;
}

uint8_t KgmIntersectShells(uint16_t shellA, uint16_t shellB, TKgmPairList& contours, bool upA, bool upB,
                           uint8_t stride) {
  KgmPairTableCreate();
  contours.Init();
  ShellA = KgmShellAt(shellA);
  ShellB = KgmShellAt(shellB);
  KgmWalker1.Init(ShellA.FirstEdge - 1, ShellA.FirstVertex - 1, ShellA.FirstTriangle - 1, ShellA.FirstPlane - 1);
  KgmWalker2.Init(ShellB.FirstEdge - 1, ShellB.FirstVertex - 1, ShellB.FirstTriangle - 1, ShellB.FirstPlane - 1);
  uint8_t result;
  if (!KgmBoxesOverlap(ShellA.BoxMin, ShellA.BoxMax, ShellB.BoxMin, ShellB.BoxMax)) {
    result = 2;
  } else {
    int32_t first = 1;
    KgmFindCandidatePairs(ShellA, ShellB, first, stride);
    int32_t last = KgmPairCount - 1;
    int32_t curves = 0;  // the list counts in a byte
    // A single remaining pair is not traced, since one straight segment cannot close a curve.
    while (KgmPendingError != 4 && first < last) {
      if (KgmTraceCurve(first, last)) {
        contours.Add(KgmFirstCut, KgmLastCut);
        ++curves;
        continue;
      }
      // A trace that does not close ends the search. Curves found earlier are kept and still give
      // result 1, unless error 4 is pending, which discards them.
      if (KgmPendingError == 4) contours.Clear();
      break;
    }
    result = curves > 0 ? 1 : 0;
    KgmWalker1.Done();
    KgmWalker2.Done();
  }
  // Error 4 overrides everything else. Containment is asked only when the boxes overlap but no
  // curve was found; with no test plugged in the result stays 0.
  if (KgmPendingError == 4)
    result = 0;
  else if (result == 0 && KgmShellContainmentTest)
    result = KgmShellContainmentTest(shellA, shellB, upA, upB);
  KgmPairTableFree();
  return result;
}

}  // namespace kv
