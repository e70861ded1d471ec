/*
 * Hands out, searches, converts and dumps entries of the geometry tables for the drawing panel and
 * the run-time. The tables are shared globals, so the create call must come before anything that
 * reads an entry directly; the searches and the clearing merely skip a table that is absent. Free
 * numbers come from the first free entry above the reserved ones, raised to a lower bound that
 * KigiSetFreeInd can push up. The bounds, the catch tolerance and the registered services live in
 * function statics and are changed through the references returned.
 */
#include "cad/editor/kigi_tables.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>

#include "cad/base/geo2d_tables.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_record_views.h"

namespace kv::cad {

std::unique_ptr<TDMA> KigiVariableTable;

namespace {

// Searches start at kReserved + 1, and clearing leaves the top at this value, so the first new
// element after a clear gets number 11.
constexpr int32_t kReserved = 10;

TDMA* TableOf(int32_t type) {
  switch (type) {
    case kKigiPoint: return KigiPointTable.get();
    case kKigiLine: return KigiLineTable.get();
    case kKigiCircle: return KigiCircleTable.get();
    case kKigiContour: return KigiKontElemTable.get();
    default: return nullptr;
  }
}

TGeo2dTableHead& EntryHead(TDMA& t, int32_t i) { return *static_cast<TGeo2dTableHead*>(t.ItemPtr(i)); }

// Elements of another owner stay in the tables but are invisible to KigiFind. KigiHasGeometry does
// not use this test and counts them too.
bool Candidate(TDMA& t, int32_t i) {
  const TGeo2dTableHead& h = EntryHead(t, i);
  return h.State != kGeo2dEntryFree && h.OwnerKey == Geo2dCurrentOwnerKey;
}

// The fields of the element record, in the contour element's layout.
constexpr size_t kX = offsetof(TDogContourElement, X), kY = offsetof(TDogContourElement, Y);
constexpr size_t kA = offsetof(TDogContourElement, A), kB = offsetof(TDogContourElement, B);
constexpr size_t kC = offsetof(TDogContourElement, C);
static_assert(sizeof(TKigiElemRecord) == sizeof(TDogContourElement));

// A value that cannot be encoded leaves the field at the zero bytes Code or the initializer put
// there. The bytes are copied because the field offsets need not be aligned.
void Put(TKigiElemRecord& r, size_t at, double v) {
  Real48 x{};
  if (Real48TryEncode(v, x)) std::memcpy(r.data() + at, &x, sizeof x);
}

TKigiElemRecord Code(uint8_t code) {
  TKigiElemRecord r{};
  r[0] = code;
  return r;
}

// An index that the table holds, 0 .. top.
bool Within(const TDMA* t, int32_t n) { return t && n >= 0 && n <= t->Last; }

// The sign that makes two descriptions of one line equal.
void Canonical(double& a, double& b, double& c) {
  // B ends up positive, or A negative when B is about zero: (0, -1, 3) becomes (0, 1, -3) and (1,
  // 0, -5) becomes (-1, 0, 5). Only the sign changes, not the scale, so (0, 2, -6) and (0, 1, -3)
  // still differ.
  if (b < -1e-5 || (std::fabs(b) <= 1e-5 && a > 0)) a = -a, b = -b, c = -c;
}

}  // namespace

int32_t* TKigiFreeBounds::Of(int32_t type) {
  switch (type) {
    case kKigiPoint: return &Point;
    case kKigiLine: return &Line;
    case kKigiCircle: return &Circle;
    case kKigiContour: return &Contour;
    default: return nullptr;
  }
}

TKigiFreeBounds& KigiFreeBounds() {
  static TKigiFreeBounds bounds;
  return bounds;
}

double& KigiCatchTolerance() {
  static double tolerance = 10;  // the default catch zone at one pixel a unit
  return tolerance;
}

TKigiServices& KigiServices() {
  static TKigiServices services;
  return services;
}

void KigiCreateGeometryTables(const std::filesystem::path& workFolder) {
  CreateGeometryTables(workFolder);
  KigiVariableTable = std::make_unique<TDMA>(sizeof(TKigiVariable), 100, 100, false);
}

void KigiDestroyGeometryTables() {
  FreeGeometryTables();
  KigiVariableTable.reset();
}

// The tables are made again with the default, empty work folder, whatever folder they had before.
// Nothing here resets the free-number bounds.
void KigiResetGeometry() {
  KigiDestroyGeometryTables();
  KigiCreateGeometryTables();
}

void KigiClearGeometryTables() {
  for (int32_t type : {kKigiPoint, kKigiLine, kKigiCircle, kKigiContour}) {
    TDMA* t = TableOf(type);
    if (!t) continue;
    for (int32_t i = 0; i <= t->Last; ++i) EntryHead(*t, i).State = kGeo2dEntryFree;
    // A table with a top below 10 gets its missing reserved entries zeroed before the top is
    // raised over them. The loop needs the old top, so Last is set after it.
    for (int32_t i = t->Last + 1; i <= kReserved; ++i) std::memset(t->ItemPtr(i), 0, t->ItemSize);
    t->Last = kReserved;
  }
}

bool KigiHasGeometry() {
  for (int32_t type : {kKigiPoint, kKigiLine, kKigiCircle, kKigiContour})
    if (TDMA* t = TableOf(type))
      for (int32_t i = kReserved + 1; i <= t->Last; ++i)
        if (EntryHead(*t, i).State != kGeo2dEntryFree) return true;
  return false;
}

// Claims the entry as well as finding it: it is marked defined at once, so a second call does not
// find the same one free. For an unknown type, or a counter type without a registered service, the
// type itself is returned and index stays 0.
int32_t KigiFindFreeInd(int32_t type, int32_t& index) {
  index = 0;
  if (type >= 14 && type <= 17) {
    if (!KigiServices().NextCounter) return type;
    index = KigiServices().NextCounter(type);
    return index;
  }
  TDMA* t = TableOf(type);
  if (!t) return type;
  int32_t n = t->Last + 1;
  for (int32_t i = kReserved + 1; i <= t->Last; ++i)
    if (EntryHead(*t, i).State == kGeo2dEntryFree) {
      n = i;
      break;
    }
  void* entry = Geo2dTableEntry(*t, n);
  switch (type) {
    case kKigiPoint: {
      auto* p = static_cast<TGeo2dPointEntry*>(entry);
      p->X = p->Y = 0;
      break;
    }
    case kKigiLine:
    case kKigiCircle: {
      auto* e = static_cast<TGeo2dElementEntry*>(entry);
      e->V[0] = 0;
      // A new line starts as y = 0 and a new circle as the unit circle at the origin. Both are
      // proper elements; a line with A and B both zero would have no direction.
      e->V[1] = type == kKigiLine ? 1 : 0;
      e->V[2] = type == kKigiLine ? 0 : 1;
      break;
    }
    default: {
      auto* k = static_cast<TGeo2dContourHead*>(entry);
      k->Number = k->First = k->Last = 0;
      break;
    }
  }
  static_cast<TGeo2dTableHead*>(entry)->State = kGeo2dEntryDefined;
  // Of cannot return null here, because TableOf has already accepted the same four types. With a
  // bound of 40, n = 12 is answered as 40; the bound -1 leaves n as it is.
  const int32_t bound = *KigiFreeBounds().Of(type);
  index = n < bound ? bound : n;
  return index;
}

// The bound only rises, and only for a number above the table's top: with top 20 and bound -1, 15
// is ignored, 30 is taken, and a later 25 is ignored.
void KigiSetFreeInd(int32_t type, int32_t index) {
  TDMA* t = TableOf(type);
  int32_t* bound = KigiFreeBounds().Of(type);
  if (t && bound && index > t->Last && index > *bound) *bound = index;
}

// The type codes here are not the kKigi ones: 1 is a point within the catch zone, 2 a point within
// 0.001, 3 a circle and 4 a line. index is zeroed first; the coordinates and line change only when
// something is found.
bool KigiFind(int32_t type, double& x, double& y, double& third, int32_t& index, int32_t page, int32_t offset,
              int32_t& line) {
  index = 0;
  const double tolerance = type == 2 || type == 3 ? 0.001 : type == 4 ? 0.0001 : KigiCatchTolerance();
  TDMA* t = type == 1 || type == 2 ? KigiPointTable.get() : type == 3 ? KigiCircleTable.get()
                                                        : type == 4 ? KigiLineTable.get() : nullptr;
  if (!t) return false;
  const int32_t limit = KigiServices().LineAtAddress ? KigiServices().LineAtAddress(page, offset) : -1;
  double a = x, b = y, c = third;
  if (type == 4) Canonical(a, b, c);
  double best = 1.7e308;
  int32_t found = 0;
  for (int32_t i = kReserved + 1; i <= t->Last; ++i) {
    // With a known program line, only elements made by earlier lines can be found.
    if (!Candidate(*t, i) || (limit != -1 && EntryHead(*t, i).Line >= limit)) continue;
    double distance;
    if (type == 4) {
      const auto& e = *static_cast<const TGeo2dElementEntry*>(t->ItemPtr(i));
      double ea = e.V[0], eb = e.V[1], ec = e.V[2];
      Canonical(ea, eb, ec);
      if (std::fabs(ea - a) > tolerance || std::fabs(eb - b) > tolerance) continue;
      distance = std::fabs(ec - c);
      if (distance >= tolerance) continue;
    } else {
      double ex, ey;
      if (type == 3) {
        const auto& e = *static_cast<const TGeo2dElementEntry*>(t->ItemPtr(i));
        if (std::fabs(third - e.V[2]) > tolerance) continue;
        ex = e.V[0], ey = e.V[1];
      } else {
        const auto& p = *static_cast<const TGeo2dPointEntry*>(t->ItemPtr(i));
        ex = p.X, ey = p.Y;
      }
      const double dx = x - ex, dy = y - ey;
      // A cheap box test before the root. With tolerance 10, an offset of (8, 8) passes it, but
      // its distance of 11.3 is refused after the loop.
      if (std::fabs(dx) > tolerance || std::fabs(dy) > tolerance) continue;
      distance = std::sqrt(dx * dx + dy * dy);
    }
    // The strict comparison lets the lowest number win among equally near elements.
    if (distance < best) best = distance, found = i;
  }
  if (!found || best >= tolerance) return false;
  index = found;
  line = EntryHead(*t, found).Line;
  if (type == 4) {
    const auto& e = *static_cast<const TGeo2dElementEntry*>(t->ItemPtr(found));
    // The stored coefficients go back, not the canonical ones, so their signs may be opposite to
    // those passed in.
    x = e.V[0], y = e.V[1], third = e.V[2];
  } else if (type == 3) {
    const auto& e = *static_cast<const TGeo2dElementEntry*>(t->ItemPtr(found));
    x = e.V[0], y = e.V[1];
  } else {
    const auto& p = *static_cast<const TGeo2dPointEntry*>(t->ItemPtr(found));
    x = p.X, y = p.Y;
  }
  return true;
}

// Neither the table nor n is checked here, so the caller must pass a number the table holds.
double KigiPointX(int32_t n) { return static_cast<const TGeo2dPointEntry*>(KigiPointTable->ItemPtr(n))->X; }
double KigiPointY(int32_t n) { return static_cast<const TGeo2dPointEntry*>(KigiPointTable->ItemPtr(n))->Y; }

// Code 99 answers a number outside the table. Only the range is tested, so a free entry within it
// is still converted.
TKigiElemRecord KigiPointAsElem(int32_t n) {
  if (!Within(KigiPointTable.get(), n)) return Code(99);
  const auto& p = *static_cast<const TGeo2dPointEntry*>(KigiPointTable->ItemPtr(n));
  TKigiElemRecord r = Code(101);
  Put(r, kX, p.X);
  Put(r, kY, p.Y);
  return r;
}

TKigiElemRecord KigiLineAsElem(int32_t n) {
  if (!Within(KigiLineTable.get(), n)) return Code(99);
  const auto& e = *static_cast<const TGeo2dElementEntry*>(KigiLineTable->ItemPtr(n));
  TKigiElemRecord r = Code(102);
  Put(r, kA, e.V[0]);
  Put(r, kB, e.V[1]);
  Put(r, kC, e.V[2]);
  return r;
}

TKigiElemRecord KigiCircleAsElem(int32_t n) {
  if (!Within(KigiCircleTable.get(), n)) return Code(99);
  const auto& e = *static_cast<const TGeo2dElementEntry*>(KigiCircleTable->ItemPtr(n));
  TKigiElemRecord r = Code(103);
  Put(r, kX, e.V[0]);
  Put(r, kY, e.V[1]);
  // The radius travels in the C field, the same place where a line keeps its constant.
  Put(r, kC, e.V[2]);
  return r;
}

std::vector<TKigiElemRecord> KigiKontAsElems(int32_t n) {
  std::vector<TKigiElemRecord> out;
  if (!Within(KigiKontElemTable.get(), n)) return out;
  const auto& k = *static_cast<const TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(n));
  if (!Geo2dValidRange(k.First, k.Last)) return out;
  Geo2dForRecords(k.First, k.Last, [&out](int32_t, const TGeo2dContourElem& e) {
    TKigiElemRecord r{};
    // The sign of the kind is dropped, so the records carry its magnitude only.
    const int16_t kind = static_cast<int16_t>(e.Kind < 0 ? -e.Kind : e.Kind);
    r[0] = static_cast<uint8_t>(kind);
    TDogContourElementEdit(r.data()).SetKind(kind);
    Put(r, kX, e.X);
    Put(r, kY, e.Y);
    Put(r, kA, e.A);
    Put(r, kB, e.B);
    Put(r, kC, e.C);
    out.push_back(r);
  });
  return out;
}

void KigiDumpGeometryLists(const std::filesystem::path& folder) {
  // The list's work file may be the dump's own name: it is not written over while the list
  // keeps pages in it.
  const std::filesystem::path list = folder / "KCAD.gps";
  std::error_code ec;
  // With the error code argument a missing file compares as different instead of throwing, so the
  // first dump into a folder is written.
  const bool sameFile = KigiKontList && KigiKontList->FileHasData &&
                        std::filesystem::equivalent(list, KigiKontList->FileName, ec);
  if (KigiKontList && !sameFile) {
    if (std::ofstream out(list, std::ios::binary | std::ios::trunc); out)
      for (int32_t i = 0; i <= KigiKontList->Last; ++i) {
        const TGeo2dContourElem r = Geo2dGetRecord(i);
        out.write(reinterpret_cast<const char*>(&r), sizeof r);
      }
  }
  if (KigiKontElemTable)
    if (std::ofstream out(folder / "KCADPF.gps", std::ios::binary | std::ios::trunc); out)
      for (int32_t i = kReserved + 1; i <= KigiKontElemTable->Last; ++i)
        out.write(static_cast<const char*>(KigiKontElemTable->ItemPtr(i)), sizeof(TGeo2dContourHead));
}

}  // namespace kv::cad
