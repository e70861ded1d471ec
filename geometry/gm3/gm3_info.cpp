/*
 * Answers a query about one stored curve or surface by filling the variables listed before the
 * semicolon, whose number selects what is delivered. Gm3InfoStatement counts them and passes the
 * count to CurveInfo or SurfaceInfo, which look the object up, collect the values in order and
 * hand them to Gm3InfoStoreResults. Wrong operands and undefined objects are reported through
 * ErrorByte. A curve's box is worked out anew at each call, while a surface's box is kept in its
 * header.
 */
#include "geometry/gm3/gm3_info.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_state.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

constexpr double kInfoTwoPi = 2 * std::numbers::pi;

// Starts inside out, so the first point added sets both corners; a box that got no point keeps the
// limits 1e20 and -1e20.
struct TBox {
  double Min[3] = {1e20, 1e20, 1e20};
  double Max[3] = {-1e20, -1e20, -1e20};
  void Add(const double p[3]) {
    for (int i = 0; i < 3; ++i) Min[i] = std::min(Min[i], p[i]), Max[i] = std::max(Max[i], p[i]);
  }
};

void Gm3BoxAddPlanePoint(TBox& box, const TGm3CurveHeader& h, double x, double y) {
  double p[3];
  // A plane point has no third coordinate, so only the matrix rows of the two plane axes (from 0
  // and 4) and the origin (from 12) take part.
  for (int j = 0; j < 3; ++j) p[j] = x * h.Matrix[j] + y * h.Matrix[4 + j] + h.Matrix[12 + j];
  box.Add(p);
}

// The arc's step angle for the box: half the sweep for small radii.
double Gm3ArcStepAngle(double r, double sweep) {
  // For r = 1 the step is acos(1 / 1.1), about 0.43 radians. The cap at half the sweep below keeps
  // n in AddArc at 2 or more.
  const double step = r <= 0.15 ? sweep / 2 : std::acos(r / (r + 0.1));
  return std::min(step, sweep / 2);
}

void AddArc(TBox& box, const TGm3CurveHeader& h, const TGpsElement& arc, const TGpsElement& next, bool fewRecords) {
  const double cx = arc.P1, cy = arc.P2, r = std::fabs(arc.P3);
  const double start = Gm3PolarAngle(arc.X - cx, arc.Y - cy), end = Gm3PolarAngle(next.X - cx, next.Y - cy);
  const double s = arc.Kind < 0 ? -1 : 1;
  double sweep = end - start;
  // Equal start and end angles mean a full circle here, but only in a curve of few records;
  // otherwise the arc counts as having no length.
  if (std::fabs(sweep) < 1e-6 && fewRecords) sweep = kInfoTwoPi;
  // Brings the sweep to the arc's own direction. From angle 3 to angle 1 with s = 1 the difference
  // -2 becomes about 4.28, the long way round.
  if (sweep * s < 0) sweep += s * kInfoTwoPi;
  sweep = std::fabs(sweep);
  const double step0 = Gm3ArcStepAngle(r, sweep);
  // A zero sweep gives a zero step, which must not reach the division.
  if (step0 <= 0) return;
  const int n = static_cast<int>(std::nearbyint(sweep / step0));
  const double step = sweep / (n + 2);
  for (int i = 1; i <= n; ++i) {
    const double a = start + s * step * i;
    Gm3BoxAddPlanePoint(box, h, cx + r * std::cos(a), cy + r * std::sin(a));
  }
}

// Results handed to the listed variables in order; 79 at a cell that is no variable.
void Gm3InfoStoreResults(int first, const std::vector<double>& values) {
  for (size_t k = 0; k < values.size(); ++k) {
    const int cell = first + 1 + static_cast<int>(k);
    // Each cell is checked just before it is written, so variables ahead of a bad cell already
    // hold their new values when the error is raised.
    if (Gm3.Args.TagAt(cell) < gm3word::FirstVariable || !Gm3.Args.IsNumberAt(cell)) {
      ErrorByte = err::gm3::NotVariable;
      return;
    }
    Real48 r48;
    // Passing through Real48 gives the variable the precision of that format; a value it cannot
    // hold is stored as it is.
    const double v = Real48TryEncode(values[k], r48) ? Real48Decode(r48) : values[k];
    QelStoreNumber(Gm3.Args.TagAt(cell), OperandBus.BusAddress[cell], OperandBus.BusElementType[cell], v);
  }
}

void CurveInfo(int first, int k, int objectCell) {
  if (k > 6) {
    ErrorByte = err::gm3::WrongOperands;
    return;
  }
  const int32_t n = Gm3RoundedAt(objectCell);
  TGm3IndexEntry e{};
  // The range is tested before the number is narrowed to 16 bits, so an out-of-range number cannot
  // wrap onto another object. An entry left at State 0 counts as undefined.
  if (n >= 1 && n <= 250) Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &e);
  if (n < 1 || n > 250 || e.State == 0) {
    ErrorByte = err::gm3::CurveUndefined;
    return;
  }
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(n), h);
  if (k <= 5) {
    const std::vector<double> all = {static_cast<double>(e.State), h.Length, static_cast<double>(h.Last - h.First),
                                     h.Step, h.M};
    // Delivers the first k facts of the list: with k = 2 the state and the length. Six variables
    // ask for the box instead.
    return Gm3InfoStoreResults(first, std::vector<double>(all.begin(), all.begin() + k));
  }
  double lo[3], hi[3];
  Gm3CurveBox(h, e.State >= 2, lo, hi);
  Gm3InfoStoreResults(first, {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
}

void SurfaceInfo(int first, int k, int objectCell) {
  const int32_t n = Gm3RoundedAt(objectCell);
  TGm3IndexEntry e{};
  if (n >= 1 && n <= 250) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &e);
  if (n < 1 || n > 250 || e.State < 2) {
    ErrorByte = err::gm3::SurfaceUndefined;
    return;
  }
  if (k == 6) {
    double lo[3], hi[3];
    Gm3SurfaceBox(static_cast<uint8_t>(n), lo, hi);
    return Gm3InfoStoreResults(first, {lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]});
  }
  if (k != 2 && k != 4) {
    ErrorByte = err::gm3::WrongOperands;
    return;
  }
  // The grid sizes come from the surface layer; a surface it cannot open delivers nothing.
  int32_t firstSize = 0, secondSize = 0;
  if (!Gm3SurfaceHooks.GridSize || !Gm3SurfaceHooks.GridSize(static_cast<uint8_t>(n), firstSize, secondSize)) return;
  // The second grid size goes to the first variable and the first size to the second; four
  // variables also get the two steps.
  std::vector<double> values = {static_cast<double>(secondSize), static_cast<double>(firstSize)};
  if (k == 4) {
    TGm3SurfaceHeader sh{};
    Gm3GetSurface(static_cast<uint8_t>(n), sh);
    values.push_back(+sh.Step1);
    values.push_back(+sh.Step2);
  }
  Gm3InfoStoreResults(first, values);
}

}  // namespace

void Gm3CurveBox(const TGm3CurveHeader& h, bool spatial, double minimum[3], double maximum[3]) {
  TBox box;
  const int32_t first = h.First, last = h.Last;
  TGpsElement cur{}, next{};
  // The loop keeps one record of lookahead because an arc ends at the point of the record after
  // it. Each further record is read once into next and moves to cur on the following pass.
  GpsReadElement(cur, first);
  if (!spatial) Gm3BoxAddPlanePoint(box, h, cur.X, cur.Y);
  for (int32_t i = first; i <= last; ++i) {
    if (i > first) cur = next;
    if (i < last) GpsReadElement(next, i + 1);
    if (spatial) {
      const double p[3] = {cur.X, cur.Y, cur.P1};
      box.Add(p);
      continue;
    }
    Gm3BoxAddPlanePoint(box, h, cur.X, cur.Y);
    // An arc in the last record has no end point, so only its own point counts.
    if (std::abs(cur.Kind) == 3 && i < last) AddArc(box, h, cur, next, last - first + 1 <= 3);
  }
  for (int i = 0; i < 3; ++i) minimum[i] = box.Min[i], maximum[i] = box.Max[i];
}

void Gm3SurfaceBox(uint8_t surface, double minimum[3], double maximum[3]) {
  TGm3SurfaceHeader h{};
  Gm3GetSurface(surface, h);
  // Once computed, the box is served from the header without reading the points, so code that
  // changes them has to set BoxValid back to 0.
  if (h.BoxValid == 0) {
    TBox box;
    for (int32_t i = h.FirstRecord; i <= h.LastRecord; ++i) {
      TGm3StreamPoint p{};
      Gm3StreamRead(i, p);
      const double q[3] = {p.X, p.Y, p.Z};
      box.Add(q);
    }
    for (int i = 0; i < 3; ++i) h.BoxMin[i] = box.Min[i], h.BoxMax[i] = box.Max[i];
    h.BoxValid = 1;
    Gm3PutSurface(surface, h);
  }
  for (int i = 0; i < 3; ++i) minimum[i] = h.BoxMin[i], maximum[i] = h.BoxMax[i];
}

void Gm3InfoStatement(int first, int last) {
  int semicolon = first + 1;
  while (semicolon <= last && Gm3.Args.TagAt(semicolon) != gm3word::Semicolon) ++semicolon;
  // With the word in cell 10, variables in 11 and 12 and the semicolon in 13, the object is in
  // cell 14 and k is 2. Without a semicolon the search stops at last + 1, which puts the object
  // cell past the end and raises the error below.
  const int objectCell = semicolon + 1;
  const int k = semicolon - first - 1;
  if (objectCell > last) {
    ErrorByte = err::gm3::UnexpectedOperand;
    return;
  }
  switch (std::abs(Gm3.Args.TagAt(objectCell))) {
    case gm3word::CC: return CurveInfo(first, k, objectCell);
    case gm3word::SS: return SurfaceInfo(first, k, objectCell);
    default: ErrorByte = err::gm3::UnexpectedOperand;
  }
}

}  // namespace kv
