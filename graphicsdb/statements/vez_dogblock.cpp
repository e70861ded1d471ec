// DOGBLOCK: the active set stored as the block (the block base), the block inserted into the
// working segment once or as a row of transformed copies, the selected records erased, the
// block's extent, the table of strokes with the records that bound them, the editor's block
// name and insertion point, and the writing of the block as program text; saveActSet.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/blocks/dog_block_base.h"
#include "graphicsdb/blocks/dog_block_text.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/exchange/dog_models.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/kinds/dog_kind_fields.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/selection/dog_active_points.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_block_state.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/export.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter_state.h"
#include "errors/vez.h"

namespace kv {

// Moves groups of records between the working segment and a separate block base. DogBlockStatement
// reads the operands into TOperands and picks one action; StoreBlock and InsertBlock are the two
// main ones. StoreBlock writes coordinates relative to the segment's base point, and CopyBlock
// adds that point back along with the requested move, turn, scale and mirror. Records refer to one
// another by page and offset, so both directions keep a map from old to new addresses, and an
// owner or boundary must be copied before whatever refers to it. DogBlock carries the stroke
// table, the insertion start and the erased addresses from one statement to the next.
TDogBlockState DogBlock;

namespace {

using namespace vez;

constexpr double kPi = std::numbers::pi;

// What one statement asked for. Dx and X receive the same number, as do Dy and Y: the first of
// each pair is the step between copies, the second the insertion point that CUT passes to the
// editor.
struct TOperands {
  bool Any = false, Cut = false, Stroke = false, DrBlock = false, GetBlock = false, KcadActSet = false,
       GTablOff = false, NoText = false, Inter = false, Erase = false, Insert = false;
  bool HaveString = false, HavePoint = false, HaveLine = false, HaveRot = false, HaveConv = false;
  std::string Text;
  double Px = 0, Py = 0, A = 0, B = 0, C = 0, Dx = 0, Dy = 0, Rot = 0, Conv = 1, X = 0, Y = 0;
  // One copy unless N says otherwise; N 0 makes none.
  int32_t N = 1;
  // Page and offset of a stroke, then optionally a set number.
  std::vector<double> StrokeNumbers;
  // Cell indices, not values: results are written back through them.
  std::vector<int> Variables;
};

// v as a 6-byte real; false (the field keeps its value) where it has none.
bool Fits(double v, Real48& out) { return std::isfinite(v) && Real48TryEncode(v, out); }

// A stroke hatching (TDogStrokeEdit) or a pattern one (TDogStrokeUEdit) turned and scaled.
template <class Edit>
void TurnAndScale(const Edit& s, double turn, double scale) {
  // When the new value has no 6-byte form, the field keeps the old one instead of failing the
  // whole copy.
  Real48 v;
  if (Fits(s.Angle() + turn, v)) s.SetAngleRaw(v);
  // Chosen at compile time because the two record kinds have different fields: one a step, the
  // other a scale.
  if constexpr (std::is_same_v<Edit, TDogStrokeEdit>) {
    if (Fits(s.Step() * scale, v)) s.SetStepRaw(v);
  } else {
    if (Fits(s.Scale() * scale, v)) s.SetScaleRaw(v);
  }
}

// Returns false so that the reader can set the error and give up in one statement.
bool BlockFail(uint8_t e) {
  ErrorByte = e;
  return false;
}

bool ReadDogBlockOperands(TOperands& o) {
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    // Set even for an operand that then fails. The statement without operands means storing the
    // block, so this flag separates storing from inserting.
    o.Any = true;
    if (Vez.IsStringAt(i)) {
      o.Text = TakeStringAt(i);
      o.HaveString = true;
      ++i;
      continue;
    }
    if (t == kP || t == kL) {
      TElementOperand e;
      if (!ElementAt(i, e)) return BlockFail(err::vez::BadBlockOperand);
      if (t == kP) {
        if (!e.Defined) return BlockFail(err::vez::BlockBasePointUndefined);
        o.HavePoint = true, o.Px = e.X, o.Py = e.Y;
      } else {
        o.HaveLine = true, o.A = e.X, o.B = e.Y, o.C = e.Third;
      }
      i += 4;
      continue;
    }
    // Tested ahead of plain numbers so that a number variable is kept as a place for a result and
    // not read as a value.
    if (IsNumberVariable(i)) {
      o.Variables.push_back(i++);
      continue;
    }
    if (Vez.IsNumberAt(i)) {
      // Bare numbers belong to STROKE and have to follow it; one placed before it is an error.
      if (!o.Stroke) return BlockFail(err::vez::BadBlockOperand);
      o.StrokeNumbers.push_back(Vez.NumberAt(i++));
      continue;
    }
    switch (t) {
      case kCut: o.Cut = true; break;
      case kX: o.Dx = Vez.NumberAt(i), o.X = Vez.NumberAt(i); break;
      case kY: o.Dy = Vez.NumberAt(i), o.Y = Vez.NumberAt(i); break;
      // Clamped before rounding to an integer, so a negative count becomes 0 and a huge one stops
      // at a million.
      case kN: o.N = static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), 0.0, 1e6))); break;
      case kRot: o.HaveRot = true, o.Rot = Vez.NumberAt(i); break;
      case kConv: o.HaveConv = true, o.Conv = Vez.NumberAt(i); break;
      case kNoText: o.NoText = true; break;
      case kInter: o.Inter = true; break;
      case kErase: o.Erase = true; break;
      // Takes effect during reading; the statement then ends without any other action.
      case kInsert: o.Insert = true, DogSelection.Points = 1; break;
      case kStroke: o.Stroke = true; break;
      case kDrBlock: o.DrBlock = true; break;
      case kGetBlock: o.GetBlock = true; break;
      case kKcadActSet: o.KcadActSet = true; break;
      case kGTablOut:
        // The OFF is taken together with GTABLOUT. Without it GTABLOUT changes nothing, and an OFF
        // standing alone is ignored.
        if (i + 1 <= Vez.Count && Vez.Cell(i + 1).Tag == kOff) {
          o.GTablOff = true;
          ++i;
        }
        break;
      case kOff: break;
      default: return BlockFail(err::vez::BadBlockOperand);
    }
    ++i;
  }
  return true;
}

// Null when no set is chosen, the stores are absent or the set does not exist. Callers use it
// mostly as a test that there is something to work on.
TSetDesc* ActiveSetDesc() {
  TSetsStores* stores = SetsStores();
  if (DogSelection.ActiveSet <= 0 || !stores || !stores->Sets) return nullptr;
  return stores->Sets->FindSet(DogSelection.ActiveSet);
}

// Reference lists and table cells hold addresses in 16 bits. A value outside the range stops at
// the limit and does not wrap: 40000 becomes 32767.
int16_t BlockI16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// Page in the upper half, offset in the lower: page 2, offset 48 gives 2 * 2^32 + 48. The casts
// through uint32_t keep a negative offset from filling the page half with ones.
uint64_t BlockKey(int32_t page, int32_t offset) {
  return static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32 | static_cast<uint32_t>(offset);
}

// The end marker of the working segment.
TDogAddress WorkingEnd() {
  // Leaves the current position on the end marker, so a caller that needs its old position must
  // save it first.
  if (!DogReadPage(Dog.Segment)) return {-1, -1};
  DogSegmEnd();
  return {Dog.CurrentPage, Dog.Offset};
}

bool IsStroke(uint8_t code) { return code == kDogStroke || code == kDogFill || code == kDogStrokeU; }
// A record that bounds a hatching: one drawn in a line type, with an outline.
bool IsBoundary(uint8_t code) {
  const TDogKind* kind = DogKind(code);
  return kind && kind->LineTyped() && kind->Outline;
}

// --- the stroke table ---

// The stroke at the position with the references of the list behind it; the position ends on
// the list (or the record after the stroke).
TDogStrokeEntry StrokeAtPosition() {
  TDogStrokeEntry e;
  const uint8_t* r = DogRecordPtr();
  // The stroke's own fields and address are taken before DogStep moves the position off it.
  e.Code = r[0];
  e.Number = static_cast<int16_t>(TDogShortHeadView(r).Block());
  e.Layer = TDogShortHeadView(r).Layer();
  e.Colour = TDogShortHeadView(r).Color();
  e.Address = {Dog.CurrentPage, Dog.Offset};
  if (DogStep() != kDogRefList) return e;
  const uint8_t* list = DogRecordPtr();
  const int16_t n = TDogRefListHeadView(list).Count();
  const int length = DogRecordLength(Dog.Offset);
  // Bounded by the stored count and by the record's length, so that a count too large for the
  // record does not read beyond it.
  for (int16_t k = 0; k < n && static_cast<int>(sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * (k + 1)) <= length; ++k) {
    TDogRefEntry ref;
    std::memcpy(&ref, list + sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * k, sizeof ref);
    e.Refs.push_back({ref.Code, {ref.Page, ref.Offset}, {-1, -1}, 0});
  }
  return e;
}

void RebuildStrokeTable() {
  DogBlock.Strokes.clear();
  // The walk moves the shared current position, which callers expect to find where it was.
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(Dog.Segment))
    for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep())
      if (IsStroke(code)) DogBlock.Strokes.push_back(StrokeAtPosition());
  DogRestorePositionState(at);
}

// From the block base: every stroke selected, with its block addresses.
void StrokeTableFromBlock() {
  // Used when the block comes from the block base and the table in memory need not describe it.
  // Working addresses stay at -1 until CopyBlock gives the strokes and their boundaries places in
  // the segment.
  DogBlock.Strokes.clear();
  TDogPageReader& r = DogBase.BlockBase;
  if (!DogBase.BlockBaseOpen) return;
  r.ReadPage(0);
  for (uint8_t code = r.Code(); code != kDogEnd; code = r.StepRecord()) {
    if (!IsStroke(code)) continue;
    TDogStrokeEntry e;
    e.Code = code;
    e.BlockAddress = {r.CurrentPage, r.Cursor};
    e.Address = {-1, -1};
    // CopyBlock leaves out strokes that are not selected, so all of the block's strokes are
    // marked.
    e.Selected = 1;
    // This step moves the reader, which is why the block address is noted above it.
    if (r.StepRecord() == kDogRefList) {
      const uint8_t* list = r.Record();
      const int16_t n = TDogRefListHeadView(list).Count();
      for (int16_t k = 0; k < n && static_cast<int>(sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * (k + 1)) <= r.RecordSize(); ++k) {
        TDogRefEntry ref;
        std::memcpy(&ref, list + sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * k, sizeof ref);
        e.Refs.push_back({ref.Code, {-1, -1}, {ref.Page, ref.Offset}, 0});
      }
    }
    DogBlock.Strokes.push_back(std::move(e));
    // The step to the list may already have reached the end marker; the loop's own step would then
    // go past it.
    if (r.Code() == kDogEnd) break;
  }
}

void SelectStrokesOfActiveSet() {
  if (!ActiveSetDesc()) return;
  // Marks from an earlier call would let a stroke count as complete when its boundaries are no
  // longer in the set.
  for (TDogStrokeEntry& s : DogBlock.Strokes)
    for (TDogStrokeRef& ref : s.Refs) ref.Mark = 0;
  const std::vector<TDogAddress> all = DogSetAddresses(DogSelection.ActiveSet);
  std::unordered_map<uint64_t, bool> selected;
  for (const TDogAddress& a : all) selected[BlockKey(a.Page, a.Offset)] = true;
  // Each address in the set marks at most one reference per stroke, because the search leaves that
  // stroke at the first match.
  for (const TDogAddress& a : all)
    for (TDogStrokeEntry& s : DogBlock.Strokes)
      for (TDogStrokeRef& ref : s.Refs)
        if (!ref.Mark && ref.Address.Page == a.Page && ref.Address.Offset == a.Offset) {
          ref.Mark = 1;
          break;
        }
  for (TDogStrokeEntry& s : DogBlock.Strokes) {
    // A stroke goes along only when all its boundaries do: with two of three references marked it
    // stays behind. One without references is not selected.
    s.Selected = !s.Refs.empty() &&
                 std::all_of(s.Refs.begin(), s.Refs.end(), [](const TDogStrokeRef& r) { return r.Mark != 0; });
    // The lookup keeps a stroke that is already in the set from being added twice. Added strokes
    // stand at the end, behind their boundaries, and StoreBlock depends on that order.
    if (s.Selected && !selected.count(BlockKey(s.Address.Page, s.Address.Offset))) {
      DogSetAppend(DogSelection.ActiveSet, s.Address);
      selected[BlockKey(s.Address.Page, s.Address.Offset)] = true;
    }
  }
}

// Appends three numbers for each reference: code, page and offset. A stroke with four boundaries
// adds twelve elements. Nothing happens if the set does not exist or the address is not that of a
// stroke.
void StrokeReferencesToSet(int32_t page, int32_t offset, int32_t setId) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets || !stores->Sets->FindSet(setId)) return;
  const TDogSavedPosition at = DogSavePositionState();
  if (DogSetPointer(page, offset) && IsStroke(DogCode())) {
    const TDogStrokeEntry e = StrokeAtPosition();
    SetHeap& heap = *stores->Sets;
    for (const TDogStrokeRef& ref : e.Refs)
      for (double v : {double(ref.Code), double(ref.Address.Page), double(ref.Address.Offset)}) {
        TSetDesc* set = heap.FindSet(setId);
        // Elements are addressed with 16-bit numbers, so a full set takes no more.
        if (!set || set->Count + 1 > 65535) break;
        TOperandCell c{};
        SetNumberCell(c, tag::Number, v);
        heap.PutElement(setId, static_cast<uint16_t>(set->Count + 1), &c);
      }
  }
  DogRestorePositionState(at);
}

// --- the store form ---

class TTranslate : public TDogFieldOps {
 public:
  // Used by StoreBlock with the base point negated, which makes the block independent of where its
  // segment is based. A pure move leaves lengths, angles and normals alone.
  TTranslate(double dx, double dy) : dx_(dx), dy_(dy) {}
  void Point(double& x, double& y) override { x += dx_, y += dy_; }
  // Whole-number points are rounded after the shift, so 10 moved by 0.4 stays 10.
  void IntPoint(double& x, double& y) override { x = std::nearbyint(x + dx_), y = std::nearbyint(y + dy_); }
  double Angle(double a) override { return a; }
  double Length(double l) override { return l; }
  double Rotation() override { return 0; }
  bool Mirrored() override { return false; }
  void Normal(double&, double&) override {}

 private:
  double dx_, dy_;
};

void BasePoint(int32_t segment, double& x, double& y) {
  // A segment whose page cannot be read counts as based at the origin.
  x = y = 0;
  if (const uint8_t* page = DogReadSecond(segment)) {
    x = TDogSegmentHeaderView(page).BaseX();
    y = TDogSegmentHeaderView(page).BaseY();
  }
}

// Appends bytes to the block base; its address.
TDogAddress BlockAppend(const uint8_t* bytes, uint16_t length) {
  // The record's first byte is its code and length covers the whole record. The new record's page
  // is still the reader's current one on return, which is what lets callers patch it through
  // PageStart().
  TDogPageReader& r = DogBase.BlockBase;
  r.AppendRecord(bytes[0], length);
  std::memcpy(r.Record(), bytes, length);
  r.Dirty = true;
  return {r.CurrentPage, r.Cursor};
}

void StartBlockBase() {
  // Begins an empty block: page 0 gets the segment header, then the font table and the layers in
  // use. Whatever the block held before is given up.
  TDogPageReader& r = DogBase.BlockBase;
  const std::string name = DogBase.BlockBaseName;
  if (r.IsOpen()) r.Close();
  r.OpenNew(name, 4096);
  DogBase.BlockBaseOpen = 1;
  r.ReadPage(0);
  r.ClearPage();
  TDogSegmentHeader h = DogNewSegmentHeader(0, "\\");
  // Reversed bounds stand for an empty extent: any ordinary point is below the minimum and above
  // the maximum. StoreBlock replaces them with the real extent at the end.
  h.ShellXMin = h.ShellYMin = Real48Encode(1e37);
  h.ShellXMax = h.ShellYMax = Real48Encode(-1e37);
  std::memset(h.Visible, 0xFF, sizeof h.Visible);
  h.Visible[0] &= 0xFE;
  std::memcpy(r.PageStart(), &h, sizeof h);
  r.Cursor = 0;
  r.Dirty = true;
  TDogFontTable fonts{};
  fonts.Code = kDogFontTable;
  fonts.Length = sizeof fonts;
  BlockAppend(reinterpret_cast<const uint8_t*>(&fonts), sizeof fonts);
  const TDogBase& base = DogCurrentBase();
  // Layer names travel with the block because MapLayers matches by name; the numbers may mean
  // other layers in the base that receives it.
  for (int n = kDogFirstLayer; n <= kDogLastLayer; ++n) {
    const TDogLayerRecord& l = base.Layers[n];
    if (!l.InUse) continue;
    TDogLayerRecord copy{};
    copy.Code = kDogLayer;
    copy.Length = sizeof copy;
    copy.Number = static_cast<uint8_t>(n);
    copy.Name = l.Name;
    copy.InUse = l.InUse;
    copy.Frozen = l.Frozen;
    BlockAppend(reinterpret_cast<const uint8_t*>(&copy), sizeof copy);
  }
}

void StoreBlock() {
  if (!ActiveSetDesc() || !DogBase.BlockBase.IsOpen()) return;
  const std::vector<TDogAddress> all = DogSetAddresses(DogSelection.ActiveSet);
  // A live earlier insertion keeps its start, so the next insertion replaces it. Otherwise the
  // copies will begin at the present end of the segment.
  if (DogLiveInsertionStart().Page < 0 || all.empty()) {
    DogBlock.InsertionStart = WorkingEnd();
    DogBlock.Inserted = false;
  }
  if (KcadAttached()) {
    if (auto shot = KcadFunction<TKcadVoidFn>(TKcadFn::KCADScreenShot)) shot();
    DogWalk.HatchGeneration = 0;
    if (auto put = KcadFunction<void (*)(int32_t, int32_t)>(TKcadFn::KCADScreenShotPut)) put(1, 1);
  }
  Dog.InsertModel = 1;
  Dog.RememberedPage = -1;
  double bx = 0, by = 0;
  BasePoint(DogSegments.Working, bx, by);
  StartBlockBase();
  // With the base at (100,50), a point at (130,70) is stored as (30,20).
  TTranslate relative(-bx, -by);
  std::unordered_map<uint64_t, TDogAddress> map;  // segment address -> block address
  // Holds pointers into DogBlock.Strokes, so the table must not grow or shrink while this map is
  // used.
  std::unordered_map<uint64_t, TDogStrokeEntry*> listed;
  for (TDogStrokeEntry& s : DogBlock.Strokes) listed[BlockKey(s.Address.Page, s.Address.Offset)] = &s;
  std::vector<TDogAddress> hatches;  // segment addresses of the copied hatch definitions
  std::vector<uint8_t> bytes;
  // Copies the record at the current position and notes its new address. The shift is applied to
  // the copy in bytes, so the segment's own record stays as it was, and the position does not
  // move.
  auto copyCurrent = [&](bool transform) -> TDogAddress {
    const int length = DogRecordLength(Dog.Offset);
    if (length <= 0) return {-1, -1};
    bytes.assign(DogRecordPtr(), DogRecordPtr() + length);
    if (transform) DogApplyFields(bytes.data(), relative);
    const TDogAddress from{Dog.CurrentPage, Dog.Offset};
    const TDogAddress to = BlockAppend(bytes.data(), static_cast<uint16_t>(length));
    map[BlockKey(from.Page, from.Offset)] = to;
    return to;
  };
  const TDogSavedPosition at = DogSavePositionState();
  for (const TDogAddress& a : all) {
    if (!DogSetPointer(a.Page, a.Offset) || !DogRecordFits(Dog.Offset)) continue;
    const uint8_t code = DogCode();
    // Contour elements are copied behind their contour and hatch lines in a later pass, so they
    // are passed over when listed alone. Layers and markers were or will be written separately.
    // The map lookup drops an address already copied, such as one listed twice.
    if (code == kDogHatchLine || code == kDogLayer || code == kDogEnd || code == kDogFiller ||
        (code >= kDogContourLast && code <= kDogContourArc) || map.count(BlockKey(a.Page, a.Offset)))
      continue;
    // The reference list is written anew from the stroke table with block addresses, because the
    // addresses in the segment's list mean nothing inside the block.
    if (IsStroke(code)) {
      const TDogAddress to = copyCurrent(false);
      auto it = listed.find(BlockKey(a.Page, a.Offset));
      // A stroke missing from the table is stored without a list.
      if (it == listed.end()) continue;
      TDogStrokeEntry& s = *it->second;
      s.BlockAddress = to;
      std::vector<uint8_t> list(sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * s.Refs.size());
      TDogRefListHead head{};
      head.Code = kDogRefList;
      head.Length = static_cast<uint16_t>(list.size());
      head.Count = static_cast<int16_t>(s.Refs.size());
      std::memcpy(list.data(), &head, sizeof head);
      for (size_t k = 0; k < s.Refs.size(); ++k) {
        auto m = map.find(BlockKey(s.Refs[k].Address.Page, s.Refs[k].Address.Offset));
        // A boundary not copied so far gets the address 0, 0, so boundaries have to stand before
        // their stroke in the set.
        s.Refs[k].BlockAddress = m == map.end() ? TDogAddress{0, 0} : m->second;
        const TDogRefEntry e{s.Refs[k].Code, 0, BlockI16(s.Refs[k].BlockAddress.Page), BlockI16(s.Refs[k].BlockAddress.Offset)};
        std::memcpy(list.data() + sizeof head + sizeof(TDogRefEntry) * k, &e, sizeof e);
      }
      BlockAppend(list.data(), static_cast<uint16_t>(list.size()));
      continue;
    }
    // Cells taken along with their table are already in the map and were skipped above; this
    // handles a cell not reached that way.
    if (code == kDogTableCell) {
      // A cell goes with its table; without it, it is not stored.
      const uint8_t* r = DogRecordPtr();
      auto m = map.find(BlockKey(TDogTableCellView(r).OwnerPage(),
                            TDogTableCellView(r).OwnerOffset()));
      if (m == map.end()) continue;
      const TDogAddress to = copyCurrent(false);
      uint8_t* c = DogBase.BlockBase.PageStart() + to.Offset;
      TDogTableCellEdit(c).SetOwnerPage(BlockI16(m->second.Page));
      TDogTableCellEdit(c).SetOwnerOffset(BlockI16(m->second.Offset));
      continue;
    }
    const TDogAddress to = copyCurrent(true);
    // Done while the position is still on the record; the table loop below steps off it.
    if (code != kDogKont) DogDrawActivePoints();
    if (code == kDogHatch) hatches.push_back(a);
    if (code == kDogKont) {
      // The count is read before stepping off the contour. Its elements follow it directly, and a
      // record of another kind ends them early.
      const uint16_t n = TDogKontView(DogRecordPtr()).Count();
      for (uint16_t k = 0; k < n; ++k) {
        const uint8_t e = DogStep();
        if (e < kDogContourLast || e > kDogContourArc) break;
        copyCurrent(true);
      }
    }
    if (code == kDogTable) {
      // Cells lie directly behind their table, and their owner address is changed from the
      // segment's to the block's.
      for (uint8_t c = DogStep(); c == kDogTableCell; c = DogStep()) {
        const TDogAddress cell = copyCurrent(false);
        uint8_t* p = DogBase.BlockBase.PageStart() + cell.Offset;
        TDogTableCellEdit(p).SetOwnerPage(BlockI16(to.Page));
        TDogTableCellEdit(p).SetOwnerOffset(BlockI16(to.Offset));
      }
    }
  }
  // The cut lines of the stored hatches behind everything.
  for (const TDogAddress& h : hatches) {
    if (!DogSetPointer(h.Page, h.Offset)) continue;
    const TDogAddress owner = map[BlockKey(h.Page, h.Offset)];
    for (uint8_t c = DogStep(); c != kDogEnd && Dog.CurrentPage >= 0; c = DogStep()) {
      // Fillers between a hatch's lines are stepped over. Another kind of record, or a line that
      // names a different owner, ends the run.
      if (c != kDogHatchLine) {
        if (c == kDogFiller) continue;
        break;
      }
      const uint8_t* r = DogRecordPtr();
      if (TDogHatchLineView(r).OwnerPage() != h.Page ||
          TDogHatchLineView(r).OwnerOffset() != h.Offset)
        break;
      const TDogAddress to = copyCurrent(true);
      uint8_t* p = DogBase.BlockBase.PageStart() + to.Offset;
      // Hatch lines take the owner's address at full width, without the 16-bit clamping used for
      // table cells.
      TDogHatchLineEdit(p).SetOwnerPage(owner.Page);
      TDogHatchLineEdit(p).SetOwnerOffset(owner.Offset);
    }
  }
  DogRestorePositionState(at);
  // Addresses from an earlier erase must not be paired with the records of this new block in
  // NoteNewRecord.
  DogBlock.Erased.clear();
  TDogPageReader& r = DogBase.BlockBase;
  // Walks over the block stop at the end marker, so it has to be there before the extent is
  // measured.
  r.WriteEndMarker();
  r.WritePage(r.CurrentPage);
  DogBlockExtent();
  // The block's extent becomes its root's shell.
  r.ReadPage(0);
  std::memcpy(TDogSegmentHeaderEdit(r.PageStart()).ShellXMinAt(), DogBase.BlockShell, sizeof DogBase.BlockShell);
  r.Dirty = true;
  r.WritePage(0);
}

// --- the insertion form ---

// One copy's transformation: the move, the turn and scale about P, the mirror line.
class TBlockCopyOps : public TDogFieldOps {
 public:
  TBlockCopyOps(const TOperands& o, int k, double bx, double by) : o_(o) {
    // Adds back the base point that StoreBlock took off, plus k steps. With base x 100 and X 10, a
    // stored 30 lands at 140 in the first copy and at 150 in the second.
    mx_ = bx + k * o.Dx;
    my_ = by + k * o.Dy;
    turn_ = o.HavePoint || o.HaveRot || o.HaveConv;
    // Turn and scale build up over the row: at k = 3, ROT 30 gives 90 degrees and CONV 2 gives a
    // factor of 8.
    angle_ = o.HaveRot ? k * o.Rot * kPi / 180 : 0;
    scale_ = o.HaveConv ? std::pow(o.Conv, k) : 1;
    c_ = std::cos(angle_), s_ = std::sin(angle_);
    if (o.HaveLine) {
      double theta;
      if (std::fabs(o.B) < 1e-5) theta = o.A >= 0 ? 3 * kPi / 2 : kPi / 2;
      else {
        theta = std::atan(-o.A / o.B);
        if (o.B < 0) theta += kPi;
      }
      m_ = 2 * theta;
    }
  }
  // The order matters: P and the mirror line are given in segment coordinates, so the base point
  // must be added before turning, and the mirror works on the turned point.
  void Point(double& x, double& y) override {
    Move(x, y);
    Turn(x, y);
    Reflect(x, y);
  }
  // Rounds after each step, not once at the end, so the result can differ slightly from rounding
  // what Point gives.
  void IntPoint(double& x, double& y) override {
    Move(x, y);
    x = std::nearbyint(x), y = std::nearbyint(y);
    if (turn_) {
      Turn(x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
    if (o_.HaveLine) {
      Reflect(x, y);
      x = std::nearbyint(x), y = std::nearbyint(y);
    }
  }
  double Angle(double a) override {
    a += angle_;
    return o_.HaveLine ? m_ - a : a;
  }
  double Length(double l) override { return scale_ != 1 ? l * scale_ : l; }
  double Size(double l) override { return Length(l); }
  double Rotation() override { return angle_; }
  bool Mirrored() override { return o_.HaveLine; }
  // A normal is a direction, so it is turned and mirrored but neither moved nor scaled. Like
  // Reflect, the mirror step needs the line's A and B to form a unit vector.
  void Normal(double& nx, double& ny) override {
    const double x = nx, y = ny;
    nx = c_ * x - s_ * y, ny = s_ * x + c_ * y;
    if (o_.HaveLine) {
      const double d = o_.A * nx + o_.B * ny;
      nx -= 2 * o_.A * d, ny -= 2 * o_.B * d;
    }
  }
  double MoveX() const { return mx_; }
  double MoveY() const { return my_; }
  double TurnAngle() const { return angle_; }
  double Scale() const { return scale_; }
  bool Turns() const { return turn_; }

 private:
  void Move(double& x, double& y) const { x += mx_, y += my_; }
  void Turn(double& x, double& y) const {
    if (!turn_) return;
    // Turns and scales about P: with P at the origin, ROT 90 and CONV 2, the point (1,0) goes to
    // (0,2) in the first copy.
    const double rx = x - o_.Px, ry = y - o_.Py;
    x = scale_ * (c_ * rx - s_ * ry) + o_.Px;
    y = scale_ * (s_ * rx + c_ * ry) + o_.Py;
  }
  void Reflect(double& x, double& y) const {
    if (!o_.HaveLine) return;
    // With A, B a unit vector this is p - 2 * (A * x + B * y + C) * (A, B). For the line x = 5,
    // that is A = 1, B = 0, C = -5, the point (2,3) goes to (8,3).
    const double a = o_.A, b = o_.B, cc = o_.C, px = x, py = y;
    x = (b * b - a * a) * px - 2 * a * b * py - 2 * a * cc;
    y = -2 * a * b * px + (a * a - b * b) * py - 2 * b * cc;
  }
  // Held by reference, so the operands must outlive the object.
  const TOperands& o_;
  double mx_ = 0, my_ = 0, angle_ = 0, scale_ = 1, c_ = 1, s_ = 0, m_ = 0;
  bool turn_ = false;
};

// State shared by all copies of one insertion. SetPlace runs on from copy to copy, because the
// erased addresses it is matched with form one list for the whole row.
struct TInsertion {
  const TOperands& O;
  double Bx = 0, By = 0;
  std::vector<uint8_t> LayerMap = std::vector<uint8_t>(256, 0);
  bool NewLayer = false;
  // Mouse position when the insertion began; a difference from it is what interrupts an INTER
  // insertion.
  int32_t MouseX = 0, MouseY = 0;
  size_t SetPlace = 0;  // pairs appended to the active set so far
};

// Block layers to layers of the selected base by name; a missing one is defined after the
// highest.
void MapLayers(TInsertion& ins) {
  TDogPageReader& r = DogBase.BlockBase;
  TDogBase& base = DogCurrentBase();
  // A layer number the block does not describe maps to itself.
  for (int n = 0; n < 256; ++n) ins.LayerMap[n] = static_cast<uint8_t>(n);
  r.ReadPage(0);
  for (uint8_t code = r.Code(); code != kDogEnd; code = r.StepRecord()) {
    if (code != kDogLayer) continue;
    TDogLayerRecord l;
    std::memcpy(&l, r.Record(), sizeof l);
    // Names are compared without regard to case.
    const std::string name = platform::AnsiLowerCase(std::string(l.Name.View()));
    int found = 0, highest = 0;
    for (int n = kDogFirstLayer; n <= kDogLastLayer; ++n) {
      if (!base.Layers[n].InUse) continue;
      // Ends as the highest number in use. Gaps are not filled: with 3, 4 and 7 in use, a missing
      // layer becomes 8.
      highest = n;
      if (!found && platform::AnsiLowerCase(std::string(base.Layers[n].Name.View())) == name) found = n;
    }
    if (!found) {
      // No free number above the highest: the current layer takes it.
      if (highest >= kDogLastLayer) {
        found = DogBase.CurrentLayer;
      } else {
        found = highest + 1;
        TDogLayerRecord& made = base.Layers[found];
        // The block's layer record is taken whole and then corrected. A layer made here starts
        // unfrozen even if it was frozen in the block.
        made = l;
        made.Code = kDogLayer;
        made.Length = sizeof made;
        made.Number = static_cast<uint8_t>(found);
        made.InUse = 1;
        made.Frozen = 0;
        const TDogSavedPosition at = DogSavePositionState();
        DogSaveLayer(made);
        DogRestorePositionState(at);
        KcadAddLayer(made);
        ins.NewLayer = true;
      }
    }
    ins.LayerMap[l.Number] = static_cast<uint8_t>(found);
  }
}

void NoteNewRecord(TInsertion& ins, TDogAddress to) {
  DogSetAppend(DogSelection.ActiveSet, to);
  // The nth record inserted is paired with the nth one erased, which lets the editor redirect its
  // program lines from the old address to the new. The third record, place 2, uses elements 4 and
  // 5 of Erased.
  const size_t place = ins.SetPlace++;
  auto change = KcadFunction<void (*)(int32_t, int32_t, int32_t, int32_t)>(TKcadFn::kcadChangeAddressInProgLines);
  if (change && 2 * place + 1 < DogBlock.Erased.size()) {
    const TDogSavedPosition at = DogSavePositionState();
    change(DogBlock.Erased[2 * place], DogBlock.Erased[2 * place + 1], to.Page, to.Offset);
    DogRestorePositionState(at);
    // The new address replaces the old, so repeating the insertion redirects the lines from where
    // they now point.
    DogBlock.Erased[2 * place] = to.Page;
    DogBlock.Erased[2 * place + 1] = to.Offset;
  }
}

bool PassesFilters(const uint8_t* r) {
  const TDogFindFilters& f = DogSelection.Filters;
  return f.Type.Has(r[0]) && f.Colour.Has(TDogShortHeadView(r).Color()) &&
         f.Layer.Has(TDogShortHeadView(r).Layer()) && DogLayerVisible(TDogShortHeadView(r).Layer());
}

// Writes down the transformation that ops applied to this copy. NoTransform refers to P, ROT and
// CONV only; the move and the mirror line are filled in either way.
TDogModelMatrix MatrixOf(const TBlockCopyOps& ops, const TOperands& o) {
  TDogModelMatrix m{};
  m.Code = kDogModelMatrix;
  m.Length = sizeof m;
  m.NoTransform = !ops.Turns();
  m.Mirror = o.HaveLine;
  m.CX = Real48Encode(o.Px), m.CY = Real48Encode(o.Py);
  m.DX = Real48Encode(ops.MoveX()), m.DY = Real48Encode(ops.MoveY());
  m.Angle = Real48Encode(ops.TurnAngle());
  m.Scale = Real48Encode(ops.Scale());
  m.MirrorA = Real48Encode(o.A), m.MirrorB = Real48Encode(o.B), m.MirrorC = Real48Encode(o.C);
  return m;
}

// Copy k of the block; 1 when it reached the block's end.
int CopyBlock(TInsertion& ins, int k) {
  // Goes through the block once, transforming each record in a buffer and appending it to the
  // segment. The result is 0 when mouse movement stopped the copy, and InsertBlock then starts no
  // further ones.
  const TOperands& o = ins.O;
  TBlockCopyOps ops(o, k, ins.Bx, ins.By);
  TDogPageReader& r = DogBase.BlockBase;
  std::unordered_map<uint64_t, TDogAddress> map;  // block address -> new address
  std::unordered_map<uint64_t, TDogStrokeEntry*> strokes;
  // Keyed by the block addresses that StoreBlock or StrokeTableFromBlock put in the table.
  for (TDogStrokeEntry& s : DogBlock.Strokes) strokes[BlockKey(s.BlockAddress.Page, s.BlockAddress.Offset)] = &s;
  // Put back at the end, so leave the loop with break and not with return.
  const uint8_t generation = DogWalk.HatchGeneration;
  DogWalk.HatchGeneration = o.Inter ? 0 : 1;
  std::vector<uint8_t> bytes;
  TDogAddress contour{-1, -1};
  int result = 1;
  r.ReadPage(0);
  for (uint8_t code = r.Code(); code != kDogEnd; code = r.StepRecord()) {
    const int length = r.RecordSize();
    if (length <= 0) break;
    // Layers have been through MapLayers, and reference lists are rebuilt from the stroke table
    // behind their strokes, so neither is copied as it stands.
    if (code == kDogSegment || code == kDogFontTable || code == kDogLayer || code == kDogRefList ||
        code == kDogContinue || code == kDogFiller || code == kDogModelMatrix)
      continue;
    const bool element = code >= kDogContourLast && code <= kDogContourArc;
    // Not tested at contours and their elements, so an interruption does not cut a contour off
    // from its elements. Messages are processed first so that the mouse position is up to date.
    if (o.Inter && code != kDogKont && !element) {
      Console().ProcessMessages();
      TKGRView* v = GR();
      if (v && (v->mouseX != ins.MouseX || v->mouseY != ins.MouseY) && !EndOfWork) {
        result = 0;
        break;
      }
    }
    // The contour just copied is drawn once its elements are in.
    if (contour.Page >= 0 && !element) {
      const TDogSavedPosition at = DogSavePositionState();
      if (o.Inter && DogSetPointer(contour.Page, contour.Offset)) DogDrawElem(0, -1, nullptr);
      DogRestorePositionState(at);
      contour = {-1, -1};
    }
    const TDogAddress from{r.CurrentPage, r.Cursor};
    // Changes are made in this buffer. The block itself stays as stored, and the next copy starts
    // from the same coordinates.
    bytes.assign(r.Record(), r.Record() + length);
    uint8_t* b = bytes.data();
    TDogStrokeEntry* stroke = nullptr;
    if (IsStroke(code)) {
      auto it = strokes.find(BlockKey(from.Page, from.Offset));
      if (it == strokes.end() || !it->second->Selected) continue;
      if (o.GTablOff && !PassesFilters(b)) continue;
      stroke = it->second;
      // A fill has neither angle nor step to adjust.
      if (code != kDogFill) {
        if (code == kDogStroke) TurnAndScale(TDogStrokeEdit(b), ops.TurnAngle(), ops.Scale());
        else TurnAndScale(TDogStrokeUEdit(b), ops.TurnAngle(), ops.Scale());
      }
    } else if (code != kDogModel && code != kDogModelEnd && code != kDogTableCell) {
      DogApplyFields(b, ops);
    }
    if (DogElementCode(code) || code == kDogHatchLine || code == kDogTableCell)
      TDogShortHeadEdit(b).SetLayer(ins.LayerMap[TDogShortHeadView(b).Layer()]);
    // Ids continue from the highest number found in the segment: after 7 the first copied model
    // gets 8. The model's end record takes the counter as it then stands, which pairs it with the
    // model last begun.
    if (code == kDogModel && length >= static_cast<int>(sizeof(TDogModel)))
      TDogModelEdit(b).SetId(++DogBlock.ModelIdCounter);
    if (code == kDogModelEnd) TDogModelEndEdit(b).SetId(static_cast<int32_t>(DogBlock.ModelIdCounter));
    if (code == kDogTableCell || code == kDogHatchLine) {
      const bool cell = code == kDogTableCell;
      const uint64_t owner =
          cell ? BlockKey(TDogTableCellView(b).OwnerPage(),
                     TDogTableCellView(b).OwnerOffset())
               : BlockKey(TDogHatchLineView(b).OwnerPage(),
                     TDogHatchLineView(b).OwnerOffset());
      // The owner must already have been copied in this pass. A cell or line whose owner was not
      // is left out.
      auto m = map.find(owner);
      if (m == map.end()) continue;
      if (cell) {
        TDogTableCellEdit(b).SetOwnerPage(BlockI16(m->second.Page));
        TDogTableCellEdit(b).SetOwnerOffset(BlockI16(m->second.Offset));
      } else {
        TDogHatchLineEdit(b).SetOwnerPage(m->second.Page);
        TDogHatchLineEdit(b).SetOwnerOffset(m->second.Offset);
      }
    }
    // Makes room for the record; its contents come from the buffer just after.
    if (!DogAddRecord(code, length)) break;
    std::memcpy(DogRecordPtr(), b, static_cast<size_t>(length));
    Dog.Dirty = 1;
    Dog.Modified = 1;
    const TDogAddress to{Dog.CurrentPage, Dog.Offset};
    map[BlockKey(from.Page, from.Offset)] = to;
    // Contour elements are not listed in the active set; their contour stands for them.
    if (!element) NoteNewRecord(ins, to);
    // References to this boundary get its new address now, so that a stroke further on in the
    // block writes a list pointing at this copy.
    if (IsBoundary(code))
      for (TDogStrokeEntry& s : DogBlock.Strokes)
        for (TDogStrokeRef& ref : s.Refs)
          if (ref.BlockAddress.Page == from.Page && ref.BlockAddress.Offset == from.Offset) ref.Address = to;
    if (code == kDogKont) contour = to;
    // A contour has to wait until its elements are in, and model headers and ends are not drawn.
    if (!element && code != kDogKont && code != kDogModel && code != kDogModelEnd && DogDrawingOn() &&
        DogLayerUsable(TDogShortHeadView(b).Layer()))
      DogDrawElem(0, -1, nullptr);
    if (stroke) {
      stroke->Address = to;
      std::vector<uint8_t> list(sizeof(TDogRefListHead) + sizeof(TDogRefEntry) * stroke->Refs.size());
      TDogRefListHead head{};
      head.Code = kDogRefList;
      head.Length = static_cast<uint16_t>(list.size());
      head.Count = static_cast<int16_t>(stroke->Refs.size());
      std::memcpy(list.data(), &head, sizeof head);
      for (size_t j = 0; j < stroke->Refs.size(); ++j) {
        // A boundary without a new address is written as 0, 0, as StoreBlock does.
        const TDogAddress a = stroke->Refs[j].Address.Page < 0 ? TDogAddress{0, 0} : stroke->Refs[j].Address;
        const TDogRefEntry e{stroke->Refs[j].Code, 0, BlockI16(a.Page), BlockI16(a.Offset)};
        std::memcpy(list.data() + sizeof head + sizeof(TDogRefEntry) * j, &e, sizeof e);
      }
      // The list has no fixed length, so the size table is given this one's length before the
      // record is added.
      kDogRecordSize[kDogRefList] = static_cast<int16_t>(list.size());
      if (DogAddRecord(kDogRefList, static_cast<int>(list.size()), false)) {
        std::memcpy(DogRecordPtr(), list.data(), list.size());
        Dog.Dirty = 1;
      }
      if (DogDrawingOn()) {
        // Drawing goes back to the stroke, now that its list stands behind it. The position is
        // then restored so that appending continues after the list.
        const TDogSavedPosition at = DogSavePositionState();
        if (DogSetPointer(to.Page, to.Offset)) DogDrawElem(0, -1, nullptr);
        DogRestorePositionState(at);
      }
    }
    if (code == kDogModel) {
      // The copy's transformation behind its header, unless the block keeps matrices there.
      TDogPageReader peek;
      peek.OpenCopyOf(r);
      const uint8_t next = peek.StepRecord();
      peek.Close();
      if (next != kDogModelEnd && next != kDogModelMatrix) {
        const TDogModelMatrix m = MatrixOf(ops, o);
        if (DogAddRecord(kDogModelMatrix, sizeof m)) {
          std::memcpy(DogRecordPtr(), &m, sizeof m);
          Dog.Dirty = 1;
        }
      }
    }
  }
  // Inside the loop a contour is drawn when the next record arrives; one at the very end of the
  // block has none after it.
  if (contour.Page >= 0 && o.Inter) {
    const TDogSavedPosition at = DogSavePositionState();
    if (DogSetPointer(contour.Page, contour.Offset)) DogDrawElem(0, -1, nullptr);
    DogRestorePositionState(at);
  }
  DogWalk.HatchGeneration = generation;
  // Refreshed once for all layers added. Clearing the flag spares the later copies of a row
  // another refresh.
  if (ins.NewLayer) KcadRefreshLayers();
  ins.NewLayer = false;
  return result;
}

void InsertBlock(const TOperands& o) {
  TSetsStores* stores = SetsStores();
  if (DogSelection.ActiveSet <= 0 || !stores || !stores->Sets) return;
  SetHeap& heap = *stores->Sets;
  if (!heap.FindSet(DogSelection.ActiveSet)) {
    // Only GETBLOCK may start without an existing active set; it makes one.
    if (!o.GetBlock) return;
    heap.NewSet(DogSelection.ActiveSet, sizeof(TOperandCell));
  }
  if (!DogBase.BlockBaseOpen) return;
  TInsertion ins{o};
  if (TKGRView* v = GR()) ins.MouseX = v->mouseX, ins.MouseY = v->mouseY;
  // Begins a fresh insertion at the segment's end, so copies inserted earlier stay in the segment.
  if (o.GetBlock) {
    DogBlock.InsertionStart = WorkingEnd();
    DogBlock.Inserted = false;
    if (auto shot = KcadFunction<TKcadVoidFn>(TKcadFn::KCADScreenShot)) shot();
    StrokeTableFromBlock();
  } else if (const TDogAddress start = DogLiveInsertionStart();
             start.Page >= 0 && DogSetPointer(start.Page, start.Offset)) {
    // Overwriting the code of the first earlier copy's record with the end marker cuts those
    // copies off, so that repeated insertions replace one another and do not pile up.
    DogRecordPtr()[0] = kDogEnd;
    Dog.Dirty = 1;
  }
  BasePoint(DogSegments.Working, ins.Bx, ins.By);
  DogTruncateAtRemembered();
  // Has to come after DogLiveInsertionStart, which looks in the active set for records of the
  // earlier insertion. NoteNewRecord then fills the set with the new ones.
  heap.Truncate(DogSelection.ActiveSet, 1);
  if (!DogReadPage(Dog.Segment)) return;
  DogBlock.ModelIdCounter = DogFindLastModelId();
  DogSegmEnd();
  try {
    MapLayers(ins);
    int last = 1;
    // Counting from 1 means that the first copy is already one step away: N 3 with X 10 gives
    // moves of 10, 20 and 30.
    for (int k = 1; k <= o.N; ++k) {
      DogSegmEnd();
      last = CopyBlock(ins, k);
      if (!last) break;
    }
    DogFlushPage();
    DogBlock.Inserted = DogBlock.InsertionStart.Page >= 0;
    // The variable receives 1 for a finished insertion and 0 for one stopped by the mouse.
    if (!o.Variables.empty()) SetNumberVariable(o.Variables[0], last);
    if (o.Inter && last == 1) {
      DogWalk.Interruptible = 1;
      DogWalk.MouseX = ins.MouseX, DogWalk.MouseY = ins.MouseY;
      if (auto put = KcadFunction<void (*)(int32_t, int32_t)>(TKcadFn::KCADScreenShotPut)) put(1, 1);
      DogWalk.Interruptible = 0;
    }
    if (EndOfWork && KcadAttached()) DogOutSegmToKcad(false, false, -1, TDogWindow{});
  } catch (const EDogIoError&) {
    ErrorByte = err::vez::BadBlockOperand;
  }
}

// --- the statement ---

void EraseSelected(bool noText) {
  const std::vector<TDogAddress> all = DogSetAddresses(DogSelection.ActiveSet);
  // Pages and offsets alternate, in the order of the set. NoteNewRecord depends on this order to
  // match erased records with inserted ones.
  DogBlock.Erased.clear();
  for (const TDogAddress& a : all) DogBlock.Erased.push_back(a.Page), DogBlock.Erased.push_back(a.Offset);
  // Without texts the editor keeps the program lines of what goes.
  struct TUnbound {
    bool On;
    void* Entry;
    // The destructor puts the editor's entry back even if deleting throws; otherwise later
    // erasures would not reach the editor.
    ~TUnbound() {
      if (On) KcadReplaceEntry(TKcadFn::DogDataErase, Entry);
    }
  } unbound{noText, noText ? KcadReplaceEntry(TKcadFn::DogDataErase, nullptr) : nullptr};
  for (const TDogAddress& a : all)
    if (DogSetPointer(a.Page, a.Offset) && DogRecordFits(Dog.Offset) && DogCode() != kDogEnd) DogDeleteRecord(false);
  DogWritePage();
}

void DogBlockStatement() {
  TOperands o;
  // Below, the first matching action wins and ends the statement: CUT, a string, STROKE, DRBLOCK,
  // ERASE, GETBLOCK with KCADACTSET, and last storing or inserting.
  if (!ReadDogBlockOperands(o) || o.Insert) return;
  if (o.Cut) {
    if (o.HaveString) {
      DogBlock.Name = o.Text;
      if (auto name = KcadFunction<void (*)(PLongStr)>(TKcadFn::kcadSetBlockName)) {
        // Made for this one call and released here, so ownership of the string does not pass to
        // the editor.
        PLongStr text = LongStrNew(o.Text);
        name(text);
        LongStrRelease(text);
      }
    } else if (auto point = KcadFunction<void (*)(double, double)>(TKcadFn::kcadSetBlockPoint)) {
      point(o.X, o.Y);
    }
    return;
  }
  if (o.HaveString) {
    // Commands are recognised in any letter case; an unknown one does nothing.
    const std::string command = platform::AnsiLowerCase(o.Text);
    if (command == "start write block") {
      const bool opened = DogBlockTextOpen(DogBlock.Name);
      if (!o.Variables.empty()) SetNumberVariable(o.Variables[0], opened & 0x7F);
    } else if (command == "end write block") {
      DogBlockTextClose();
    }
    return;
  }
  if (o.Stroke) {
    // STROKE has three forms. With page 3, offset 120 and 7 it puts that stroke's references into
    // set 7, or into the active set if the third number is left out. With KCADACTSET it selects
    // strokes by the active set, and alone it rebuilds the table.
    if (o.StrokeNumbers.size() >= 2) {
      const int32_t set = o.StrokeNumbers.size() >= 3 ? static_cast<int32_t>(std::lround(o.StrokeNumbers[2]))
                                                      : DogSelection.ActiveSet;
      StrokeReferencesToSet(static_cast<int32_t>(std::lround(o.StrokeNumbers[0])),
                            static_cast<int32_t>(std::lround(o.StrokeNumbers[1])), set);
    } else if (o.KcadActSet) {
      SelectStrokesOfActiveSet();
    } else {
      RebuildStrokeTable();
    }
    return;
  }
  if (o.DrBlock) {
    if (o.Variables.size() < 4) {
      ErrorByte = err::vez::BlockBoundsNeedFour;
      return;
    }
    // Measured afresh, so the four variables describe the block as it is now.
    DogBlockExtent();
    for (int k = 0; k < 4; ++k) SetNumberVariable(o.Variables[k], Real48Decode(DogBase.BlockShell[k]));
    return;
  }
  if (o.Erase) {
    if (ActiveSetDesc()) EraseSelected(o.NoText);
    return;
  }
  if (o.GetBlock && o.KcadActSet) {
    TSetsStores* stores = SetsStores();
    if (DogSelection.ActiveSet <= 0 || !stores || !stores->Sets) return;
    SetHeap& heap = *stores->Sets;
    if (!heap.FindSet(DogSelection.ActiveSet)) heap.NewSet(DogSelection.ActiveSet, sizeof(TOperandCell));
    // Puts back the cells kept by DogSaveActiveSet, behind whatever the active set already holds.
    for (const auto& e : DogBlock.SavedActiveSet) {
      TSetDesc* set = heap.FindSet(DogSelection.ActiveSet);
      if (!set || set->Count + 1 > 65535) break;
      heap.PutElement(DogSelection.ActiveSet, static_cast<uint16_t>(set->Count + 1), e.data());
    }
    return;
  }
  try {
    if (!o.Any) StoreBlock();
    else InsertBlock(o);
  } catch (const EDogIoError&) {
    ErrorByte = err::vez::BadBlockOperand;
  }
}

}  // namespace

void DogSaveActiveSet() {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return;
  // Works on set number 1, whichever set is active.
  TSetDesc* set = stores->Sets->FindSet(1);
  if (!set) return;
  // Limited to 65535 because elements are fetched by 16-bit numbers. Those run from 1 and the
  // saved list from 0, hence the i - 1 below.
  DogBlock.SavedActiveSet.assign(static_cast<size_t>(std::min(set->Count, 65535)), {});
  for (int32_t i = 1; i <= static_cast<int32_t>(DogBlock.SavedActiveSet.size()); ++i) {
    TOperandCell c{};
    stores->Sets->GetElement(1, static_cast<uint16_t>(i), &c);
    std::memcpy(DogBlock.SavedActiveSet[i - 1].data(), &c, sizeof c);
  }
}

TDogAddress DogLiveInsertionStart() {
  const TDogAddress start = DogBlock.InsertionStart;
  // A start that nothing has been inserted at yet is valid without a check.
  if (start.Page < 0 || !DogBlock.Inserted) return start;
  // The insertion is live while the active set still holds a record at or after its start. With
  // the start at page 4, offset 200, records at (4,200) or (5,0) keep it and (4,100) does not.
  for (const TDogAddress& a : DogSetAddresses(DogSelection.ActiveSet))
    if (a.Page > start.Page || (a.Page == start.Page && a.Offset >= start.Offset)) return start;
  // With no such record left the start is dropped, so that the next insertion does not cut the
  // segment off there.
  DogForgetInsertion();
  return DogBlock.InsertionStart;
}

void DogForgetInsertion() {
  DogBlock.InsertionStart = {-1, -1};
  DogBlock.Inserted = false;
}

void InstallVezCopySegmStatement();
void InstallVezToKcadModelStatement();

void InstallVezBlockStatements() {
  VezSetHandler(kDogBlock, DogBlockStatement);
  DogWalkHooks.InsertionEnd = DogLiveInsertionStart;
  // The remembered start is an address in the old base and would point at unrelated records in
  // another one.
  DogWorkBaseChanged = DogForgetInsertion;
  InstallModelDrawing();
  InstallVezCopySegmStatement();
  InstallVezToKcadModelStatement();
}

}  // namespace kv

KV_EXPORT void saveActSet() {
  kv::DogExportGuard([] { kv::DogSaveActiveSet(); });
}
