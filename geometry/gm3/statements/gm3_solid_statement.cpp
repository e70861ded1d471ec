// AS n = ... and SOLID n = ...: plane regions, point-grid surfaces, primitives (closed by disc
// caps in a SOLID), and copies, MATR transforms and joins of bodies.
#include "geometry/gm3/statements/gm3_solid_statement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_solid_faces.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/opcodes_inline.h"

namespace kv {

namespace {

namespace e = err::gm3;

// Returns false so that callers can set the error byte and leave in a single return. The operand
// loop of Gm3SolidStatement stops as soon as that byte is not zero.
bool Fail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

struct TXy {
  double X, Y;
};

// The bounded plane's evaluation takes u along its y and v along its x (gm3_surface_types.cpp),
// so the samples of a region are written that way round.
struct TRegionBox {
  // Maps the region's box onto 0..1 in both directions. With the box X 10..30 and Y 0..5, Sx is
  // 0.05 and Sy 0.2, so the point (20, 5) becomes the sample (1, 0.5), its y first.
  double X0 = 0, Y0 = 0, Sx = 1, Sy = 1;
  TGm3MeshSample Sample(const TXy& p) const { return {(p.Y - Y0) * Sy, (p.X - X0) * Sx}; }
};

// A region with no extent in a direction gets factor 1 instead of a division by zero; its samples
// then stay near 0 in that direction.
double Scale(double extent) { return extent < 1e-7 ? 1.0 : 1.0 / extent; }

// Samples 1..n of the outline in the mesh store, scanned into a new cell; 0 on a fault.
int32_t CellOfOutline(const std::vector<TXy>& outline, const TRegionBox& box) {
  return Gm3MeshGuard(int32_t{0}, [&] {
    TGm3MeshHeap& mesh = Gm3Mesh();
    // Samples left from an earlier outline are dropped first. The store is numbered from 1 and the
    // outline holds only a count, so the new samples must start at 1 without gaps.
    mesh.Truncate(gm3mesh::Sample, 0);
    for (size_t i = 0; i < outline.size(); ++i)
      mesh.Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), box.Sample(outline[i]));
    TGm3MeshOutline o;
    o.Count = static_cast<int32_t>(outline.size());
    if (!Gm3MeshSortSamples(o)) return int32_t{0};
    return Gm3MeshBuildCells(o);
  });
}

// The start point and the points between at the arc step; a negative radius runs clockwise.
void ArcSamples(std::vector<TXy>& out, TXy c, double radius, TXy s, TXy end, double tolerance) {
  const double a0 = std::atan2(s.Y - c.Y, s.X - c.X), a1 = std::atan2(end.Y - c.Y, end.X - c.X);
  const double r = std::abs(radius);
  double step = Gm3ArcStepAngle(tolerance, r);
  if (radius < 0) step = -step;
  // The sweep is measured in the direction of travel and brought into the positive range: from 90
  // to 0 degrees a positive radius gives -90, hence 270.
  double sweep = radius < 0 ? a0 - a1 : a1 - a0;
  if (sweep < 0) sweep += kGm3TwoPi;
  // Equal start and end points mean a full circle, not an empty arc. Gm3DiscFace relies on this
  // when it passes the same point twice.
  if (sweep <= 1e-7) sweep += kGm3TwoPi;
  out.push_back(s);
  // The end point is not added, because the next element's start supplies it. The step is not
  // stretched to fit: sweep 1.0 with step 0.3 rounds to 3 steps, giving points at 0.3 and 0.6 and
  // a last chord of 0.4. The upper limit keeps the loop finite when a zero tolerance makes the
  // step zero.
  const double steps = std::min(std::nearbyint(sweep / std::abs(step)), 1e5);
  for (int k = 1; k < steps; ++k) {
    const double a = a0 + k * step;
    out.push_back({c.X + r * std::cos(a), c.Y + r * std::sin(a)});
  }
}

// The outline of element records first..last in the plane: a line adds its start, an arc its
// start and the points between.
std::vector<TXy> ContourOutline(int32_t first, int32_t last, double tolerance) {
  std::vector<TXy> out;
  // A bad or overlong range gives an empty outline rather than an error; the callers turn too few
  // points into their own error.
  if (first < 1 || last < first || last - first > 32768) return out;
  TGpsElement cur{}, next{};
  GpsReadElement(cur, first);
  for (int32_t i = first; i <= last; ++i) {
    // An arc record holds its centre, radius and start, so its end is read from the record after
    // it. The last record has no successor, and an arc there adds just its start, as does one with
    // a vanishing radius.
    if (i < last) GpsReadElement(next, i + 1);
    const int kind = std::abs(cur.Kind);
    if (kind == 2) out.push_back({cur.X, cur.Y});
    else if (kind == 3 && i < last && std::abs(cur.P3) > 1e-7)
      ArcSamples(out, {cur.P1, cur.P2}, cur.P3, {cur.X, cur.Y}, {next.X, next.Y}, tolerance);
    else if (kind == 3) out.push_back({cur.X, cur.Y});
    cur = next;
  }
  return out;
}

// The trimming cells of a plane region and its box; false when there is no region.
bool PlaneRegionCells(TGm3Face& face, int32_t first, int32_t last, double box[4], double tolerance) {
  // A region is trimmed by its cells, so the Whole flag set by NewFace has to be cleared.
  face.Whole = 0;
  const std::vector<TXy> outline = ContourOutline(first, last, tolerance);
  if (outline.size() < 3) return Fail(e::ContourUndefined);
  // The box starts inside out, so the first point sets all four limits.
  box[0] = box[1] = 1e300, box[2] = box[3] = -1e300;
  for (const TXy& p : outline) {
    box[0] = std::min(box[0], p.X), box[1] = std::min(box[1], p.Y);
    box[2] = std::max(box[2], p.X), box[3] = std::max(box[3], p.Y);
  }
  TRegionBox b{box[0], box[1], Scale(box[2] - box[0]), Scale(box[3] - box[1])};
  face.Cells = CellOfOutline(outline, b);
  return face.Cells > 0 || Fail(e::PointOrLineUndefined);
}

// The zeroed record leaves a whole, unreversed face with no cells and no steps; the callers fill
// in the steps, and the trimmed kinds replace Whole and Cells.
TGm3Face NewFace(uint8_t type, int32_t number) {
  TGm3Face f{};
  f.Type = type;
  f.Number = static_cast<int16_t>(number);
  f.Whole = 1;
  return f;
}

// Takes plain numbers and tagged operands alike. When the operand is absent n is left untouched,
// which is why the callers start it at 0.
bool NumberAt(int i, int32_t& n) {
  return Gm3.Args.IsNumberAt(i) || Gm3.Args.HasAt(i) ? Gm3ObjectNumber(Gm3.Args.NumberAt(i), 65535, n) : false;
}

// Points are row vectors and the translation sits in row 3: a pure shift with row 3 = (5, 0, 0)
// takes (1, 2, 3) to (6, 2, 3). In a matrix product the left factor therefore acts first.
TGm3Vec3 Placed(const TMat4& m, double x, double y, double z) {
  return {x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0], x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
          x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]};
}

// A plane system's frame and plane made from its origin and two axis points in space; the
// rows are the identity.
void SystemFromPoints(TGm3PlaneSystem& s, const TGm3Vec3 pts[3]) {
  Gm3FrameFromPoints(pts, s.Frame);
  const double ax[3] = {pts[1].x - pts[0].x, pts[1].y - pts[0].y, pts[1].z - pts[0].z};
  const double ay[3] = {pts[2].x - pts[0].x, pts[2].y - pts[0].y, pts[2].z - pts[0].z};
  // The normal is x axis cross y axis, so swapping the two axis points, or negating one axis,
  // turns the plane over. Gm3DiscFace uses this to face its plane to -z.
  double n[3] = {ax[1] * ay[2] - ax[2] * ay[1], ax[2] * ay[0] - ax[0] * ay[2], ax[0] * ay[1] - ax[1] * ay[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // Points on one line have no normal; the plane then becomes all zeros instead of NaN.
  for (double& c : n) c = len > 0 ? c / len : 0;
  // The last coefficient makes the plane pass through the origin point: a level plane at z = 5
  // gets (0, 0, 1, -5).
  s.Plane = {n[0], n[1], n[2], -(n[0] * pts[0].x + n[1] * pts[0].y + n[2] * pts[0].z)};
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::memcpy(s.Rows, id, sizeof id);
  s.RowsSet = 1;
}

// A new bounded plane; 0 (error 87) when the kind is full.
int32_t StoreBoundedPlane(const TGm3BoundedPlane& plane) {
  const int32_t number = Gm3NextKind19Number();
  // The comma sets the error and then yields 0, which no stored plane has as its number, so
  // callers test for a number above 0.
  if (number > kGm3LastCopyNumber) return Fail(e::PointOrLineUndefined), 0;
  Gm3PutObject(gm3kind::BoundedPlane, static_cast<uint16_t>(number), &plane);
  return number;
}

// --- Primitives ---

struct TPrimitiveKind {
  int16_t Word;
  int32_t Kind;
  uint8_t Type;
  size_t Size;
  TGm3PrimitiveStatus (*GridSize)(uint16_t, int32_t&, int32_t&, double);
};
// A new primitive needs more than a row here: PrimitiveSize must know which leading values are
// radii, and PrimitiveBody which open ends need caps.
constexpr TPrimitiveKind kPrimitives[] = {
    {gm3word::Cyl, gm3kind::Cylinder, gm3surface::Cylinder, sizeof(TGm3CylinderRecord), Gm3CylinderGridSize},
    {gm3word::Cn, gm3kind::Cone, gm3surface::Cone, sizeof(TGm3ConeRecord), Gm3ConeGridSize},
    {gm3word::Hsp, gm3kind::Hemisphere, gm3surface::Hemisphere, sizeof(TGm3HemisphereRecord), Gm3HemisphereGridSize},
    {gm3word::Tor, gm3kind::Torus, gm3surface::Torus, sizeof(TGm3TorusRecord), Gm3TorusGridSize},
    {gm3word::Sphere, gm3kind::Sphere, gm3surface::Sphere, sizeof(TGm3SphereRecord), Gm3SphereGridSize},
};

const TPrimitiveKind* PrimitiveOfWord(int16_t word) {
  for (const TPrimitiveKind& k : kPrimitives)
    if (k.Word == word) return &k;
  return nullptr;
}
const TPrimitiveKind* PrimitiveOfType(uint8_t type) {
  for (const TPrimitiveKind& k : kPrimitives)
    if (k.Type == type) return &k;
  return nullptr;
}

// Relies on the records ending with the placement matrix and one byte after it, the mirror flag
// that TransformFace writes. It returns a reference into the buffer, so assigning to it changes
// the record to be stored.
TMat4& FrameOf(const TPrimitiveKind& k, uint8_t* record) {
  return *reinterpret_cast<TMat4*>(record + k.Size - 1 - sizeof(TMat4));
}
// The records are held as raw bytes and begin with doubles; memcpy reads one without any demand on
// alignment.
double D(const uint8_t* record, int index) {
  double v;
  std::memcpy(&v, record + 8 * index, 8);
  return v;
}

// The primitive's size that must not vanish: its radius, or the sum of its two radii.
double PrimitiveSize(const TPrimitiveKind& k, const uint8_t* r) {
  // With the sum, a cone that runs to a point is accepted, since one radius may be zero, while a
  // cone with both radii zero is refused.
  if (k.Kind == gm3kind::Cone || k.Kind == gm3kind::Torus) return std::abs(D(r, 0)) + std::abs(D(r, 1));
  return std::abs(D(r, 0));
}

bool PrimitiveBody(bool as, int32_t n, const TPrimitiveKind& k, int at) {
  double tolerance = 0.01;
  uint8_t reversed = 0;
  // Options may come in any order; other tags are passed over without an error.
  for (int i = at + 1; Gm3.Args.HasAt(i); ++i) {
    if (Gm3.Args.TagAt(i) == gm3word::M) tolerance = Gm3.Args.NumberAt(i);
    else if (Gm3.Args.TagAt(i) == gm3word::Rgt) reversed = 1;
  }
  int32_t m = 0;
  // The buffer must hold the longest record in kPrimitives, as the read is given the record's size
  // and not the buffer's.
  alignas(8) uint8_t record[256] = {};
  // Writing the size test as a negated "greater than" also refuses a NaN radius.
  if (!NumberAt(at, m) || !Gm3GetPrimitive(k.Kind, static_cast<uint16_t>(m), record, k.Size) ||
      !(PrimitiveSize(k, record) > 1e-7))
    return Fail(e::PointOrLineUndefined);
  int32_t nu = 0, nv = 0;
  if (k.GridSize(static_cast<uint16_t>(m), nu, nv, Through48(tolerance)) != TGm3PrimitiveStatus::Ok)
    return Fail(e::TargetNotPositive);
  TGm3Face surface = NewFace(k.Type, m);
  // Steps are fractions of the parameter range: 20 intervals give 0.05. A count of 0 is treated as
  // one interval.
  surface.StepU = 1.0 / std::max(nu, 1);
  surface.StepV = 1.0 / std::max(nv, 1);
  surface.Reversed = reversed;
  // An AS refers to the primitive itself, while a SOLID goes on to store its own copy, so moving
  // the SOLID in place leaves the original primitive where it was.
  if (as) return Gm3StoreFaceChain(true, n, {surface});

  // Caps of the copy's own frame; every kind and the slots are checked before anything is stored.
  const TMat4 frame = FrameOf(k, record);
  std::vector<std::pair<double, double>> caps;  // height, radius
  if (k.Kind == gm3kind::Cylinder) caps = {{0, std::abs(D(record, 0))}, {D(record, 1), std::abs(D(record, 0))}};
  // A cone end is capped only where its radius does not vanish. The torus and the sphere are
  // closed already and get no caps.
  if (k.Kind == gm3kind::Cone) {
    if (std::abs(D(record, 0)) > 1e-7) caps.push_back({0, std::abs(D(record, 0))});
    if (std::abs(D(record, 1)) > 1e-7) caps.push_back({D(record, 2), std::abs(D(record, 1))});
  }
  if (k.Kind == gm3kind::Hemisphere) caps = {{0, std::abs(D(record, 0))}};
  const int32_t copy = Gm3ObjectCount(k.Kind) + 1;
  // The last plane number to be used is the next free one plus the caps less 1; the chain takes
  // one slot for the surface and one per cap. With two caps and next number 10, planes 10 and 11
  // are needed.
  if (copy > kGm3LastCopyNumber || Gm3NextKind19Number() + static_cast<int32_t>(caps.size()) - 1 > kGm3LastCopyNumber ||
      Gm3Counters.SolidSlots + 1 + static_cast<int32_t>(caps.size()) > kGm3LastFaceSlot)
    return Fail(e::PointOrLineUndefined);
  std::vector<TGm3Face> chain{surface};
  chain[0].Number = static_cast<int16_t>(copy);
  // Caps use twice the finer of the surface's steps: 0.025 and 0.5 give 0.05.
  const double capStep = 2 * std::min(+surface.StepU, +surface.StepV);
  // Declared outside the loop on purpose: the second pass hands the first cap's Cells back to
  // Gm3DiscFace, which copies them.
  TGm3Face cap{};
  for (size_t i = 0; i < caps.size(); ++i) {
    cap.StepU = cap.StepV = capStep;
    // The second cap takes the first one's cells: both are the unit disc of their box.
    if (!Gm3DiscFace(cap, frame, i == 0, caps[i].first, caps[i].second, tolerance)) return false;
    cap.Reversed = caps[i].first == 0 ? 1 : 0;
    chain.push_back(cap);
  }
  // The primitive goes in after the caps, under the number already written to chain[0], so a cap
  // that fails leaves no copy of the primitive behind.
  Gm3PutObject(k.Kind, static_cast<uint16_t>(copy), record);
  return Gm3StoreFaceChain(false, n, chain);
}

// --- Point-grid surface ---

bool SurfaceFace(int32_t n, int at) {
  int32_t s = 0;
  TGm3IndexEntry entry{};
  // When the number is missing or too large the index entry stays zeroed, and its state then fails
  // the test below. The surface is opened only after the other checks pass, so there is nothing to
  // close on that error.
  if (NumberAt(at, s) && s <= kGm3SurfaceCount) Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(s), &entry);
  if (s < 1 || s > kGm3SurfaceCount || entry.State < 2 || !Gm3SurfaceOpen(s)) return Fail(e::PointOrLineUndefined);
  TGm3SurfaceHeader header{};
  Gm3GetSurface(static_cast<uint8_t>(s), header);
  int32_t columns = 0, rows = 0;
  Gm3SurfaceGridSize(s, columns, rows);
  Gm3SurfaceClose(s);
  TGm3Face f = NewFace(gm3surface::Grid, s);
  f.Reversed = header.Reversed ? 1 : 0;
  // Points are counted, not intervals: 11 columns give a step of 0.1.
  f.StepU = 1.0 / std::max(columns - 1, 1);
  f.StepV = 1.0 / std::max(rows - 1, 1);
  // The word toggles the surface's own direction instead of setting it, so it turns an already
  // reversed surface back.
  if (Gm3.Args.IsTagAt(at + 1, gm3word::Rgt)) f.Reversed ^= 1;
  return Gm3StoreFaceChain(true, n, {f});
}

// --- Plane region ---

bool PlaneRegion(int32_t n, int at) {
  const TStatementArgs& a = Gm3.Args;
  if (!a.HasAt(at + 3) || a.NumberAt(at + 3) >= UndefinedValue || a.NumberAt(at) >= UndefinedValue)
    return Fail(e::ContourUndefined);
  const auto first = static_cast<int32_t>(std::nearbyint(a.NumberAt(at + 1)));
  const auto last = static_cast<int32_t>(std::nearbyint(a.NumberAt(at + 2)));
  double tolerance = 0.01;
  int32_t system = 0;
  uint8_t reversed = 0;
  std::vector<double> steps;
  // The contour takes four operands, and the options follow in free order. Untagged numbers are
  // grid steps in the plane's units; their sign is dropped.
  for (int i = at + 4; a.HasAt(i); ++i) {
    const int16_t t = a.TagAt(i);
    if (t == gm3word::M) tolerance = a.NumberAt(i);
    else if (t == gm3word::PLS) {
      if (!(a.NumberAt(i) > 0) || !Gm3ObjectNumber(a.NumberAt(i), 65535, system) ||
          !Gm3ObjectExists(gm3kind::PlaneSystem, system))
        return Fail(e::PlaneUndefined);
    } else if (t == gm3word::Rgt) reversed = 1;
    else if (a.IsNumberAt(i)) steps.push_back(std::abs(a.NumberAt(i)));
  }
  if (system == 0) return Fail(e::WrongOperands);
  TGm3BoundedPlane plane{};
  Gm3GetObject(gm3kind::PlaneSystem, static_cast<uint16_t>(system), &plane.System);
  const TGm3Plane eq = plane.System.Plane;
  if (std::abs(eq.A) < 1e-7 && std::abs(eq.B) < 1e-7 && std::abs(eq.C) < 1e-7) return Fail(e::PlaneUndefined);
  // Room for the plane and its face is checked before the trimming cells are built.
  if (Gm3NextKind19Number() > kGm3LastCopyNumber || Gm3Counters.SolidSlots >= kGm3LastFaceSlot)
    return Fail(e::PointOrLineUndefined);
  TGm3Face f = NewFace(gm3surface::BoundedPlane, 0);
  double box[4];
  if (!PlaneRegionCells(f, first, last, box, Through48(tolerance))) return false;
  const double ex = box[2] - box[0], ey = box[3] - box[1];
  // No step means a fifth of the box each way, one step serves both directions, and two are taken
  // as x then y.
  const double sx = steps.empty() ? 0.2 * ex : steps[0], sy = steps.empty() ? 0.2 * ey : steps.size() > 1 ? steps[1] : steps[0];
  // The step becomes a fraction of the box: 2 on a width of 10 gives 0.2. A step longer than the
  // box, or a box without extent, falls back to 0.2.
  f.StepU = ex <= 1e-7 || sx / ex > 1 ? 0.2 : sx / ex;
  f.StepV = ey <= 1e-7 || sy / ey > 1 ? 0.2 : sy / ey;
  f.Reversed = reversed;
  plane.XMin = box[0], plane.YMin = box[1], plane.XMax = box[2], plane.YMax = box[3];
  f.Number = static_cast<int16_t>(StoreBoundedPlane(plane));
  return f.Number > 0 && Gm3StoreFaceChain(true, n, {f});
}

// --- Copy, transform, join ---

double Det3(const TMat4& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The face's geometry carried by the matrix, in place or under a new number.
bool TransformFace(TGm3Face& f, const TMat4& m, bool inPlace) {
  if (f.Type == gm3surface::BoundedPlane) {
    TGm3BoundedPlane plane{};
    if (!Gm3ObjectExists(gm3kind::BoundedPlane, f.Number)) return Fail(e::PointOrLineUndefined);
    Gm3GetObject(gm3kind::BoundedPlane, static_cast<uint16_t>(f.Number), &plane);
    TMat4 own;
    Gm3ObjectMatrix(f.Number, own, false);
    // The plane is carried by moving its origin and the ends of its two axes and building the
    // system anew. The limits and trimming cells are in plane coordinates and stay as they are.
    const TGm3Vec3 local[3] = {Placed(own, 0, 0, 0), Placed(own, 1, 0, 0), Placed(own, 0, 1, 0)};
    TGm3Vec3 pts[3];
    for (int i = 0; i < 3; ++i) pts[i] = Placed(m, local[i].x, local[i].y, local[i].z);
    SystemFromPoints(plane.System, pts);
    if (inPlace) Gm3PutObject(gm3kind::BoundedPlane, static_cast<uint16_t>(f.Number), &plane);
    else f.Number = static_cast<int16_t>(StoreBoundedPlane(plane));
    return f.Number > 0;
  }
  if (const TPrimitiveKind* k = PrimitiveOfType(f.Type)) {
    alignas(8) uint8_t record[256] = {};
    if (!Gm3GetPrimitive(k->Kind, static_cast<uint16_t>(f.Number), record, k->Size)) return Fail(e::PointOrLineUndefined);
    TMat4& frame = FrameOf(*k, record);
    frame = Gm3MatrixProduct(TMat4(frame), m);
    // The flag is worked out from the combined frame, so two mirrorings cancel and clear it.
    record[k->Size - 1] = Det3(frame) < 0 ? 1 : 0;
    int32_t number = f.Number;
    if (!inPlace) number = Gm3ObjectCount(k->Kind) + 1;
    if (number > kGm3LastCopyNumber) return Fail(e::PointOrLineUndefined);
    Gm3PutObject(k->Kind, static_cast<uint16_t>(number), record);
    f.Number = static_cast<int16_t>(number);
    return true;
  }
  if (f.Type == gm3surface::Revolved || f.Type == gm3surface::Extruded) {
    if (!Gm3ObjectExists(gm3kind::SweptSurface, f.Number)) return Fail(e::PointOrLineUndefined);
    alignas(8) TGm3ProfileSurfaceRecord r{};
    Gm3GetObject(gm3kind::SweptSurface, static_cast<uint16_t>(f.Number), &r);
    // Only the placement changes. First and Last are kept, so a copy under a new number uses the
    // same profile points as the original.
    r.Placement = Gm3MatrixProduct(TMat4(r.Placement), m);
    int32_t number = f.Number;
    if (!inPlace) number = Gm3NextKind26Number();
    if (number > kGm3LastCopyNumber) return Fail(e::PointOrLineUndefined);
    Gm3PutObject(gm3kind::SweptSurface, static_cast<uint16_t>(number), &r);
    f.Number = static_cast<int16_t>(number);
  }
  return true;  // point-grid faces stay as they are
}

bool TransformBody(int32_t n, int32_t m, int at) {
  int32_t k = 0;
  TMat4 matrix{};
  const double v = Gm3.Args.NumberAt(at);
  // Matrix number 0 is read as 1; negative numbers are refused.
  if (v < 0 || !Gm3ObjectNumber(std::max(v, 1.0), 65535, k) || !Gm3ObjectExists(gm3kind::Matrix, k))
    return Fail(e::PointOrLineUndefined);
  Gm3GetObject(gm3kind::Matrix, static_cast<uint16_t>(k), &matrix);
  // A row of a pure rotation has absolute values adding up to at least 1, so rotations pass. An
  // empty matrix fails, and so does a plain scaling by 0.5.
  if (std::abs(matrix[0][0]) + std::abs(matrix[0][1]) + std::abs(matrix[0][2]) < 0.8) return Fail(e::PointOrLineUndefined);
  std::vector<TGm3Face> faces;
  if (!Gm3ReadFaceChain(false, m, faces)) return Fail(e::PointOrLineUndefined);
  if (n != m && Gm3Counters.SolidSlots + static_cast<int32_t>(faces.size()) > kGm3LastFaceSlot)
    return Fail(e::PointOrLineUndefined);
  for (TGm3Face& f : faces)
    if (!TransformFace(f, matrix, n == m)) return false;
  // Moving a body onto itself needs no new slots, so its chain is rewritten where it stands;
  // otherwise a new chain is stored for n.
  if (n == m) {
    Gm3RewriteFaceChain(false, n, faces);
    return true;
  }
  return Gm3StoreFaceChain(false, n, faces);
}

bool IsBodyReference(int i) { return Gm3.Args.IsTagAt(i, gm3word::As) || Gm3.Args.IsTagAt(i, gm3word::Solid); }

bool BodyReferences(bool as, int32_t n, int& at) {
  const TStatementArgs& a = Gm3.Args;
  const bool solidRef = a.IsTagAt(at, gm3word::Solid);
  int32_t m = 0;
  // AS n = SOLID m copies the solid's record and no faces, so both names lead to the same chain.
  // Setting at to the operand count ends the caller's loop.
  if (as && solidRef) {
    TGm3SolidRecord first{};
    if (!NumberAt(at, m) || !Gm3GetSolid(static_cast<uint16_t>(m), first)) return Fail(e::WrongOperands);
    if (Gm3Counters.SolidSlots >= kGm3LastFaceSlot) return Fail(e::PointOrLineUndefined);
    Gm3PutAsByNumber(static_cast<uint16_t>(n), first);
    at = a.Count;
    return true;
  }
  if (!as && solidRef && a.IsTagAt(at + 1, gm3word::Matr)) {
    if (!NumberAt(at, m)) return Fail(e::PointOrLineUndefined);
    const bool ok = TransformBody(n, m, at + 1);
    at = a.Count;
    return ok;
  }
  std::vector<TGm3Face> chain;
  for (; IsBodyReference(at); ++at) {
    const bool refAs = a.IsTagAt(at, gm3word::As);
    std::vector<TGm3Face> faces;
    // A SOLID may be joined from SOLIDs only, whereas an AS may take either kind once it starts
    // with an AS.
    if ((!as && refAs) || !NumberAt(at, m) || !Gm3ReadFaceChain(refAs, m, faces)) return Fail(e::WrongOperands);
    if (a.IsTagAt(at + 1, gm3word::Rgt)) {
      // Turns round just the body named before the word. Two reversals cancel.
      for (TGm3Face& f : faces) f.Reversed ^= 1;
      ++at;
    }
    // The face entries are joined with their object numbers unchanged; the geometry behind them is
    // not duplicated.
    chain.insert(chain.end(), faces.begin(), faces.end());
  }
  // The loop stops one past the last reference, and the caller adds one again: after references at
  // 5 and 6, at goes from 7 back to 6, and the caller resumes at 7.
  --at;
  return Gm3StoreFaceChain(as, n, chain);
}


// --- Sweeps of a closed profile ---

// The profile's polyline cut at its corners: pieces of points sharing their end points.
std::vector<std::vector<TXy>> ProfilePieces(const std::vector<TXy>& closed, double tolerance) {
  std::vector<std::vector<TXy>> pieces;
  std::vector<TXy> pts;
  // Repeated neighbouring points are dropped, since they have no direction to test for a corner.
  for (const TXy& p : closed)
    if (pts.empty() || std::abs(p.X - pts.back().X) > 1e-7 || std::abs(p.Y - pts.back().Y) > 1e-7) pts.push_back(p);
  if (pts.size() < 3) return pieces;
  pts.push_back(pts.front());
  std::vector<TXy> piece{pts[0]};
  for (size_t i = 1; i < pts.size(); ++i) {
    piece.push_back(pts[i]);
    if (i + 1 == pts.size()) break;
    // The next point leaves the chord from the piece's start by more than the tolerance.
    const TXy s = piece.front(), e = pts[i], nx = pts[i + 1];
    const double dx = nx.X - s.X, dy = nx.Y - s.Y, l = std::hypot(dx, dy);
    bool corner = false;
    // Measures how far the points gathered so far lie from the chord to the next point. From (0,
    // 0) over (10, 0) to (10, 10) the middle point is 7.07 away, so with tolerance 0.1 the piece
    // is cut at (10, 0).
    for (size_t k = 1; k < piece.size() && !corner; ++k)
      corner = l > 0 && std::abs((piece[k].X - s.X) * dy - (piece[k].Y - s.Y) * dx) / l > tolerance;
    if (corner || std::hypot(e.X - s.X, e.Y - s.Y) < 1e-7) {
      pieces.push_back(piece);
      // The new piece starts with the point that ended the old one, so neighbouring sides meet
      // without a gap.
      piece = {e};
    }
  }
  if (piece.size() > 1) pieces.push_back(piece);
  return pieces;
}

// Shoelace sum, positive for a counter-clockwise outline. The index wraps round to close it, and a
// repeated closing point adds nothing.
double SignedArea(const std::vector<TXy>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TXy& u = p[i];
    const TXy& v = p[(i + 1) % p.size()];
    a += u.X * v.Y - v.X * u.Y;
  }
  return a / 2;
}

// A cap: the contour's region in the sweep frame's plane z = h.
bool SweepCap(TGm3Face& f, const TMat4& frame, double x0, double y0, double h, int32_t first, int32_t last, double tolerance) {
  TGm3BoundedPlane plane{};
  // The plane's origin is shifted by (-x0, -y0), so contour point (x, y) lands at (x - x0, y -
  // y0), where SweepBody also puts the points of the sides. Without the shift the caps would not
  // meet them.
  const TGm3Vec3 pts[3] = {Placed(frame, -x0, -y0, h), Placed(frame, 1 - x0, -y0, h), Placed(frame, -x0, 1 - y0, h)};
  SystemFromPoints(plane.System, pts);
  double box[4];
  if (!PlaneRegionCells(f, first, last, box, tolerance)) return false;
  plane.XMin = box[0], plane.YMin = box[1], plane.XMax = box[2], plane.YMax = box[3];
  f.Type = gm3surface::BoundedPlane;
  f.Number = static_cast<int16_t>(StoreBoundedPlane(plane));
  return f.Number > 0;
}

bool SweepBody(int32_t n, int at, bool revolution) {
  const TStatementArgs& a = Gm3.Args;
  if (!a.HasAt(at + 3) || !a.IsTagAt(at + 1, gm3word::P3D) || !a.IsTagAt(at + 2, gm3word::P3D))
    return Fail(e::WrongOperands);
  int32_t na = 0, nb = 0;
  TGm3Vec3 pa{}, pb{};
  if (!NumberAt(at + 1, na) || !NumberAt(at + 2, nb) || !Gm3ReadPoint(na, pa) || !Gm3ReadPoint(nb, pb))
    return Fail(e::PointOrLineUndefined);
  double tolerance = 0.1, x0 = 0, y0 = 0;
  bool angleGiven = false, contour = false;
  double angle = kGm3TwoPi;
  int32_t first = 0, last = 0;
  for (int i = at + 3; a.HasAt(i); ++i) {
    const int16_t t = a.TagAt(i);
    if (t == 1) {
      if (!a.HasAt(i + 2) || a.NumberAt(i + 1) >= UndefinedValue || a.NumberAt(i + 2) >= UndefinedValue)
        return Fail(e::ContourUndefined);
      x0 = a.NumberAt(i + 1), y0 = a.NumberAt(i + 2);
      i += 3;
    } else if (t == gm3word::A) {
      angle = a.NumberAt(i) * M_PI / 180, angleGiven = true;
    } else if (t == gm3word::M) {
      tolerance = std::abs(a.NumberAt(i));
    } else if (t == gm3word::K) {
      if (!a.HasAt(i + 3) || a.NumberAt(i + 3) >= UndefinedValue || a.NumberAt(i) >= UndefinedValue)
        return Fail(e::ContourUndefined);
      first = static_cast<int32_t>(std::nearbyint(a.NumberAt(i + 1)));
      last = static_cast<int32_t>(std::nearbyint(a.NumberAt(i + 2)));
      contour = true;
      i += 3;
    } else {
      return Fail(e::WrongOperands);  // a plane point P3D is not taken here yet
    }
  }
  if (!contour) return Fail(e::WrongOperands);
  TGpsElement s{}, end{};
  GpsReadElement(s, first);
  // Closure is judged by the start points of the first and last records, which must coincide.
  GpsReadElement(end, last);
  // An open profile bounds no body.
  if (last <= first || std::abs(s.X - end.X) > 1e-7 || std::abs(s.Y - end.Y) > 1e-7) return Fail(e::WrongOperands);
  // Two coinciding points give neither a direction nor a length for the sweep.
  if (std::abs(pa.x - pb.x) < 1e-7 && std::abs(pa.y - pb.y) < 1e-7 && std::abs(pa.z - pb.z) < 1e-7)
    return Fail(e::SectionReferenceShort);
  if (!revolution && angleGiven) return Fail(e::WrongOperands);
  if (revolution && std::abs(angle) < 1e-7) return Fail(e::WrongOperands);
  // Revolved bodies are not built yet: the form is checked, then reported as not taken.
  if (revolution) return Fail(e::MatrixFormUnknown);
  TMat4 frame;
  Gm3FrameFromAxis(pa, pb, frame);
  const double length = std::sqrt((pb.x - pa.x) * (pb.x - pa.x) + (pb.y - pa.y) * (pb.y - pa.y) + (pb.z - pa.z) * (pb.z - pa.z));
  const std::vector<TXy> outline = ContourOutline(first, last, tolerance);
  const auto pieces = ProfilePieces(outline, tolerance);
  if (pieces.empty()) return Fail(e::WrongOperands);
  // The sides' evaluation runs the profile as v: a counter-clockwise profile's sides face in
  // unless turned round.
  const uint8_t reversed = SignedArea(outline) > 0 ? 1 : 0;
  size_t points = 0;
  for (const auto& p : pieces) points += p.size();
  // Each piece takes one slot and one swept surface, and the caps take two slots more. The point
  // count keeps the write position within 32 bits.
  if (Gm3Counters.SolidSlots + static_cast<int32_t>(pieces.size()) + 2 > kGm3LastFaceSlot ||
      Gm3Counters.Kind26 + static_cast<int32_t>(pieces.size()) > kGm3LastCopyNumber || GpsWritePos + static_cast<int64_t>(points) > 0x7fffffff)
    return Fail(e::PointOrLineUndefined);
  std::vector<TGm3Face> chain;
  double smallest = 1;
  for (const auto& piece : pieces) {
    TGm3ProfileSurfaceRecord r{};
    r.Type = gm3surface::Extruded;
    // The piece's points are appended at the write position, so First is noted before the writes
    // and Last after them; nothing else may write in between.
    r.First = GpsWritePos;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (const TXy& p : piece) {
      const TGpsElement e{1, 0, p.X - x0, p.Y - y0, 0, 0, 0};
      GpsWriteElement(e, GpsWritePos);
      lo[0] = std::min(lo[0], +e.X), lo[1] = std::min(lo[1], +e.Y), hi[0] = std::max(hi[0], +e.X), hi[1] = std::max(hi[1], +e.Y);
    }
    r.Last = GpsWritePos - 1;
    r.Sweep = length;
    r.Placement = frame;
    r.BoxA[0] = lo[0], r.BoxA[1] = lo[1], r.BoxA[2] = 0;
    r.BoxB[0] = hi[0], r.BoxB[1] = hi[1], r.BoxB[2] = length;
    const uint16_t number = Gm3NextKind26Number();
    Gm3PutObject(gm3kind::SweptSurface, number, &r);
    TGm3Face f = NewFace(gm3surface::Extruded, number);
    // The sides are evaluated with u along the sweep and v along the profile: v steps through
    // the piece's points.
    f.StepU = 0.5;
    // A piece of 5 points has 4 intervals, hence 0.25, and the grid lines fall on the points
    // themselves.
    f.StepV = 1.0 / static_cast<double>(std::max<size_t>(piece.size() - 1, 1));
    smallest = std::min(smallest, 1.0 / static_cast<double>(piece.size()));
    f.Reversed = reversed;
    chain.push_back(f);
  }
  // The piece with the most points sets the cap grid, within limits: 50 points would give 0.02 and
  // are held at 0.05, while 4 points give 0.25 and are held at 0.2.
  const double capStep = std::clamp(smallest, 0.05, 0.2);
  for (int k = 0; k < 2; ++k) {
    TGm3Face cap = NewFace(gm3surface::BoundedPlane, 0);
    cap.StepU = cap.StepV = capStep;
    if (!SweepCap(cap, frame, x0, y0, k == 0 ? 0 : length, first, last, tolerance)) return false;
    // The opposite of the disc caps, where the base is the reversed one: SweepCap keeps the
    // frame's +z normal, whereas Gm3DiscFace turns its plane to -z.
    cap.Reversed = k == 0 ? 0 : 1;
    chain.push_back(cap);
  }
  return Gm3StoreFaceChain(false, n, chain);
}

}  // namespace

double Gm3ArcStepAngle(double tolerance, double radius) {
  // This is the cosine of half the step whose chord leaves the arc by the tolerance. Radius 10
  // with tolerance 0.1 gives 0.99 and a step of about 0.283, or 22 steps to a circle. The radius
  // must not be negative, so ArcSamples passes its absolute value.
  const double c = radius != 0 ? 1 - tolerance / radius : 0;
  // A tolerance as large as the radius allows any chord, so one step covers the whole turn.
  if (radius == 0 || !(c > 0)) return kGm3TwoPi;
  return 2 * std::atan(std::sqrt(std::max(0.0, 1 - c * c)) / c);
}

bool Gm3DiscFace(TGm3Face& face, const TMat4& frame, bool build, double height, double radius, double tolerance) {
  TGm3BoundedPlane plane{};
  // A bounded plane is evaluated with u along its y and v along its x, so its triangles face
  // against the frame's normal: both caps take the frame turned to -z, and Reversed (1 at the
  // base, 0 at the top) turns them out of the body. The plane equation's normal points away
  // from the body.
  const TGm3Vec3 pts[3] = {Placed(frame, 0, 0, height), Placed(frame, 1, 0, height), Placed(frame, 0, -1, height)};
  SystemFromPoints(plane.System, pts);
  // The points above give a normal along -z, which is outward at the base; at the top only the
  // equation is negated, while the frame stays turned.
  if (height > 0) {
    TGm3Plane& eq = plane.System.Plane;
    eq = {-eq.A, -eq.B, -eq.C, -eq.D};
  }
  plane.XMin = plane.YMin = -radius;
  plane.XMax = plane.YMax = radius;
  if (build) {
    std::vector<TXy> circle;
    ArcSamples(circle, {0, 0}, radius, {radius, 0}, {radius, 0}, tolerance);
    // Takes -radius..radius to 0..1, so the cells do not depend on the size of the disc. The
    // radius must not be zero, which PrimitiveBody ensures before it asks for a cap.
    const double s = 1 / (2 * radius);
    face.Cells = CellOfOutline(circle, {-radius, -radius, s, s});
  } else {
    // Here face.Cells must already hold the cells of a disc built earlier; the face gets a copy of
    // its own. Steps and Reversed are left to the caller in both cases.
    face.Cells = Gm3MeshCopyCell(face.Cells);
  }
  if (face.Cells <= 0) return Fail(e::PointOrLineUndefined);
  face.Type = gm3surface::BoundedPlane;
  face.Whole = 0;
  face.Next = 0;
  const int32_t number = StoreBoundedPlane(plane);
  face.Number = static_cast<int16_t>(number);
  return number > 0;
}

void Gm3SolidStatement(bool as) {
  TStatementArgs& a = Gm3.Args;
  const int p = a.Word;
  a.Pos = p + 1;
  int32_t n = 0;
  if (!a.IsNumberAt(p + 1) || !(a.NumberAt(p + 1) > 0) || !Gm3ObjectNumber(a.NumberAt(p + 1), 65535, n)) {
    Fail(e::TargetNotPositive);
    return;
  }
  // The first operand that names a region, surface, primitive or sweep decides the statement and
  // ends it. Only body references let the loop go on, with at moved past what they used.
  for (int at = p + 3; a.HasAt(at) && ErrorByte == 0; ++at) {
    const int16_t tag = a.TagAt(at);
    if (tag == gm3word::K) {
      if (as) PlaneRegion(n, at);
      return;
    }
    if (tag == gm3word::SS) {
      if (as) SurfaceFace(n, at);
      return;
    }
    if (const TPrimitiveKind* k = PrimitiveOfWord(tag)) {
      PrimitiveBody(as, n, *k, at);
      return;
    }
    if (tag == gm3word::As || tag == gm3word::Solid) {
      if (!BodyReferences(as, n, at)) return;
      continue;
    }
    if (tag == gm3word::Rot || tag == gm3word::Trans) {
      if (!as) SweepBody(n, at, tag == gm3word::Rot);
      else Fail(e::MatrixFormUnknown);
      return;
    }
    Fail(e::MatrixFormUnknown);
    return;
  }
}

}  // namespace kv
