/*
 * Duplicates a stored record, with whatever belongs to it, in two phases. The first walks the
 * source from the store's current position and gathers byte copies into a list of items, shifting
 * coordinates and renumbering a model on the way. The second appends the items in the same order
 * and fills in links that depend on where the copies landed. Both phases work through the one
 * shared position in Dog, which is saved at the start and put back at the end.
 */
#include "graphicsdb/editorlink/dog_copy.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_roles.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/kinds/dog_kind_fields.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

struct TCopyItem {
  std::vector<uint8_t> Bytes;
  bool Cell = false;  // a table cell: its owner becomes the copied table
};

// Shifts one Real48 field in place. If the sum cannot be encoded as a Real48, the field keeps its
// old value.
void Move(uint8_t* record, int at, double by) {
  const double v = Real48Decode(LoadUnaligned<Real48>(record + at));
  // A value that is not given stays not given.
  if (std::fabs(v) >= kDogUndefined / 2) return;
  Real48 moved;
  if (Real48TryEncode(v + by, moved)) StoreUnaligned(record + at, moved);
}

// The shift is rounded to a whole number, halves away from zero, so +2.5 and -2.5 give 3 and -3.
// The sum is clamped instead of wrapping: 32760 moved by 20 becomes 32767.
void MoveInt16(uint8_t* record, int at, double by) {
  const long v = LoadUnaligned<int16_t>(record + at) + std::lround(by);
  const long clamped = std::max<long>(std::numeric_limits<int16_t>::min(), std::min<long>(v, INT16_MAX));
  StoreUnaligned(record + at, static_cast<int16_t>(clamped));
}

void MoveXY(uint8_t* r, std::initializer_list<int> xs, std::initializer_list<int> ys, double d) {
  for (int at : xs) Move(r, at, d);
  for (int at : ys) Move(r, at, -d);
}

// The record's points moved by (+d, -d), a contour line's distance with them.
void Displace(std::vector<uint8_t>& bytes, double d) {
  uint8_t* r = bytes.data();
  const TDogRecordFields f = DogRecordFields(r);
  for (int k = 0; k < f.PointCount; ++k) MoveXY(r, {f.Points[k].X}, {f.Points[k].Y}, d);
  for (int k = 0; k < f.IntPointCount; ++k) {
    MoveInt16(r, f.IntPoints[k].X, d);
    MoveInt16(r, f.IntPoints[k].Y, -d);
  }
  if (f.ContourNormal) {
    // a x + b y + c = 0 moved by (d, -d).
    const double a = TDogContourElementView(r).A(), b = TDogContourElementView(r).B();
    // Only the constant term changes, since a shift keeps the line's direction. The line x = 3 has
    // a = 1, b = 0, c = -3; with d = 10, c becomes -13, which is x = 13.
    Move(r, offsetof(TDogContourElement, C), b * d - a * d);
  }
}

bool Copyable(uint8_t code) { return DogRecordRole(code).Copied; }

// Copies the record at the position into memory of its own, so the item stays valid when the store
// later moves to another page.
TCopyItem Take(double d, bool displace) {
  TCopyItem item;
  const int length = DogRecordLength(Dog.Offset);
  item.Bytes.assign(DogRecordPtr(), DogRecordPtr() + length);
  if (displace) Displace(item.Bytes, d);
  return item;
}

// The copyable record at the position with what travels with it; the position ends on the
// first record behind them.
void CollectElement(std::vector<TCopyItem>& items, double d) {
  const uint8_t code = DogCode();
  items.push_back(Take(d, true));
  if (code == kDogTable) {
    // Cells are taken unshifted and only marked here, because the address of the copied table is
    // known only after it has been appended.
    while (DogStep() == kDogTableCell) {
      items.push_back(Take(d, false));
      items.back().Cell = true;
    }
  } else if (code == kDogKont) {
    const uint16_t n = TDogKontView(DogRecordPtr()).Count();
    uint8_t next = DogStep();
    // Both the count and the kind limit the loop. If the contour announces 5 elements but the
    // third record behind it is of another kind, only 2 are taken and the position stays on that
    // third record.
    for (uint16_t i = 0; i < n && next >= kDogContourLast && next <= kDogContourArc; ++i) {
      items.push_back(Take(d, true));
      next = DogStep();
    }
  } else {
    DogStep();
  }
}

TCopyItem MatrixOfMove(double d) {
  TDogModelMatrix m{};
  m.Code = kDogModelMatrix;
  m.Length = sizeof m;
  m.DX = Real48Encode(d);
  m.DY = Real48Encode(-d);
  // The scale has to be 1: NoTransform is left at 0, so DogMatrixPoint multiplies by it, and a
  // zero would pull every point onto the centre.
  m.Scale = Real48Encode(1);
  TCopyItem item;
  item.Bytes.assign(reinterpret_cast<uint8_t*>(&m), reinterpret_cast<uint8_t*>(&m) + sizeof m);
  return item;
}

// The model whose header is at the position, with a new id.
void CollectModel(std::vector<TCopyItem>& items, double d) {
  if (DogRecordLength(Dog.Offset) < static_cast<int>(sizeof(TDogModel))) return;
  const uint32_t id = TDogModelView(DogRecordPtr()).Id();
  // The counter is shared by the whole store, so it is raised before use and the new id goes into
  // both the copied header and the end record.
  const uint32_t newId = ++Dog.LastModelId;
  items.push_back(Take(d, false));
  TDogModelEdit(items.back().Bytes.data()).SetId(newId);
  uint8_t code = DogStep();
  while (code == kDogModelMatrix) {
    items.push_back(Take(d, false));
    code = DogStep();
  }
  // The new matrix goes behind the copied ones and before the elements, because DogGetModelMatrix
  // finds matrices only in an unbroken run after the header.
  items.push_back(MatrixOfMove(d));
  while (code != kDogEnd) {
    // Only the end record with the source's own id closes the model; one with another id is passed
    // over.
    if (code == kDogModelEnd && static_cast<uint32_t>(TDogModelEndView(DogRecordPtr()).Id()) == id) break;
    if (Copyable(code)) {
      CollectElement(items, d);
      code = DogCode();
    } else {
      code = DogStep();
    }
  }
  TDogModelEnd end{kDogModelEnd, {0, 0}, static_cast<int32_t>(newId)};
  TCopyItem item;
  item.Bytes.assign(reinterpret_cast<uint8_t*>(&end), reinterpret_cast<uint8_t*>(&end) + sizeof end);
  items.push_back(std::move(item));
}

double Displacement() {
  double d = 10;
  if (auto env = KcadFunction<TKcadEnvInfoFn>(TKcadFn::EnvInfo)) {
    int32_t style = 0, colour = 0, snap = 0, layer = 0, one = 0, ortho = 0, font = 0, code = 0, view = 0;
    double size = 0, grid = 0;
    ShortString name;
    const TDogSavedPosition at = DogSavePositionState();
    env(&style, &colour, &snap, &layer, &one, &ortho, &font, &size, &grid, &code, &name, &view);
    DogRestorePositionState(at);
    // Twice the host's grid value, so a grid of 5 shifts by 10. Without the host function, or with
    // a grid that is not finite, the shift stays 10.
    if (std::isfinite(grid)) d = 2 * grid;
  }
  return d;
}

}  // namespace

void DogCopyRecord(bool undo, int32_t page, int32_t offset, bool report, int32_t* done, int32_t* code,
                   int32_t* outPage, int32_t* outOffset) {
  if (page < 0 || offset < 0) return;
  const TDogSavedPosition saved = DogSavePositionState();
  if (!DogSetPointer(page, offset)) return;
  const double d = Displacement();
  if (undo)
    if (auto put = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) put();
  // The undo callback is host code that may move the position, so the source is looked up again.
  DogSetPointer(page, offset);
  const uint8_t source = DogRecordFits(Dog.Offset) ? DogCode() : uint8_t{kDogEnd};
  // Everything is gathered before the first append, because DogAddRecord moves the position to the
  // new record and the walk over the source would lose its place.
  std::vector<TCopyItem> items;
  if (source == kDogModel) CollectModel(items, d);
  else if (Copyable(source)) CollectElement(items, d);
  TDogAddress first{-1, -1}, table{-1, -1};
  for (TCopyItem& item : items) {
    // The table precedes its cells in the list, so its new address is already known here.
    if (item.Cell) {
      TDogTableCellEdit(item.Bytes.data()).SetOwnerPage(static_cast<int16_t>(table.Page));
      TDogTableCellEdit(item.Bytes.data()).SetOwnerOffset(static_cast<int16_t>(table.Offset));
    }
    if (!DogAddRecord(item.Bytes[0], static_cast<int>(item.Bytes.size()))) continue;
    std::memcpy(DogRecordPtr(), item.Bytes.data(), item.Bytes.size());
    Dog.Dirty = 1;
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (first.Page < 0) first = at;
    if (item.Bytes[0] == kDogTable) table = at;
  }
  DogFlushPage();
  if (report) {
    if (done) *done = 1;
    // If nothing was appended, code and the address outputs keep the caller's values.
    if (first.Page >= 0) {
      if (code) *code = source;
      if (outPage) *outPage = first.Page;
      if (outOffset) *outOffset = first.Offset;
    }
  }
  DogRestorePositionState(saved);
}

}  // namespace kv

KV_EXPORT void copyRecordFromAddr(kv::TDogBool undo, int32_t page, int32_t offset, kv::TDogBool report,
                                  int32_t* done, int32_t* code, int32_t* outPage, int32_t* outOffset) {
  kv::DogExportGuard([&] { kv::DogCopyRecord(undo != 0, page, offset, report != 0, done, code, outPage, outOffset); });
}
