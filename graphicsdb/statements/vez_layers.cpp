// The layer and group statements: LAYER, FRIZE, UNFRIZE, CLRLAYER, DEFBLOCK, EDBLOCK,
// GETBLOCK, DRBLOCK, DELBLOCK, CLRBLOCK, MAXBLOCK, AREAHIDE, CONNECT and DOGINFO. Those that
// change records or the segment header work on the addressed segment and leave the base
// position where it was.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/unaligned.h"
#include "graphicsdb/blocks/dog_area_hide.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_segments.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "errors/vez.h"

namespace kv {

namespace {

using namespace vez;

// Carries out the layer and group statements: handlers read operands from the Vez cells, check
// them, and then edit the segment header, the layer records or the elements. The operand readers
// return false with ErrorByte already set, so a handler only has to return. Work on the addressed
// segment mostly goes through two helpers, one for its header page and one that steps over its
// records, and both put the base position back. A layer change touches several copies of the same
// state: the header's visible set, DogBase.LayerFilter, the layer records and, if there is one,
// the XML segment.
bool LayerFail(uint8_t e) {
  ErrorByte = e;
  return false;
}

// `N n` with |n| in 1..255 as the only kind of operand at i.
bool LayerOperand(int i, uint8_t& layer) {
  if (Vez.Cell(i).Tag != kN) return LayerFail(err::vez::BadOperand);
  // The value is rounded first and then loses its sign, so -3.4 gives layer 3, while 0.4 rounds to
  // 0 and is rejected.
  const double v = std::fabs(std::nearbyint(Vez.NumberAt(i)));
  // Written as a negated range so that NaN fails too, before the cast to a byte.
  if (!(v >= 1 && v <= 255)) return LayerFail(err::vez::BlockBoundsNeedFour);
  layer = static_cast<uint8_t>(v);
  return true;
}

bool IgnoreLayerCommand() {
  using TIntFn = int32_t (*)();
  // If the function is not available the answer is false, and LAYER then makes the layer visible
  // and unfrozen as usual.
  auto f = KcadFunction<TIntFn>(TKcadFn::kcadIgnoreLayerCommand);
  return f && f() == 1;
}

// Works on the addressed segment's header page; the position is restored afterwards.
template <typename F>
void OnAddressedHeader(F work) {
  // If the page cannot be read or does not start with a segment record, work is not called and the
  // caller is not told. Otherwise the 32-byte visible set is edited in the page buffer and copied
  // to DogBase.LayerFilter, so that the filter in memory matches the header being written.
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(DogSegments.Addressed) && DogCode() == kDogSegment) {
    work(TDogSegmentHeaderEdit(Dog.Page).VisibleAt());
    std::memcpy(DogBase.LayerFilter, TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), 32);
    Dog.Dirty = 1;
    DogWritePage();
  }
  DogRestorePositionState(at);
}

// A layer defined here reaches the editor's layer list.
void SaveLayerState(uint8_t n, bool frozen, bool keepFrozen = false) {
  TDogLayerRecord layer = DogCurrentBase().Layers[n];
  // Must be taken before InUse is set below, since it decides whether the editor is told of a new
  // layer.
  const bool added = !layer.InUse;
  layer.Number = n;
  layer.InUse = 1;
  // With keepFrozen the stored flag stays as it was and the frozen argument has no effect.
  if (!keepFrozen) layer.Frozen = frozen;
  DogSaveLayer(layer);
  if (added) KcadAddLayer(layer);
}

// Finds the layer in the XML segment or adds it there. The result is null when there is no XML
// segment, so callers test it before use.
tXBLayer* XmlLayer(uint8_t n) {
  tXBSegmentData* s = DogXmlSegment();
  if (!s) return nullptr;
  tXBLayer* l = s->FindLayer(n);
  return l ? l : s->AddLayer(n);
}

// Every record of the addressed segment, from its header on; `visit` sees the position.
template <typename F>
void ForEachRecord(F visit) {
  // The visitor may edit or delete the record at the current position, as the handlers below do,
  // and the loop then steps on from there. If the first page cannot be read the visitor is not
  // called at all, so a statement simply finds no records.
  const TDogSavedPosition at = DogSavePositionState();
  if (DogReadPage(DogSegments.Addressed))
    for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) visit(c);
  DogRestorePositionState(at);
}

uint16_t GroupOf(const uint8_t* r) { return TDogElementHeadView(r).Block(); }
// The element codes whose group number the group statements look at: 4 to 27 and 29. Code 28 and
// those from 30 up, hatches among them, are passed over.
bool GroupCode(uint8_t c) { return (c >= 4 && c <= 27) || c == 29; }

// ------------------------------------------------------------------------------ LAYER

void Layer() {
  const int i = Vez.Word + 1;
  if (i > Vez.Count) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  // A plain number without the N tag is not a layer number here: it goes to DogLayersToSet,
  // clamped first so that it fits in 32 bits.
  if (Vez.Cell(i).Tag != kN) {
    if (!Vez.IsNumberAt(i)) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    DogLayersToSet(static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -2e9, 2e9))));
    return;
  }
  uint8_t n = 0;
  if (!LayerOperand(i, n)) return;
  const bool ignore = IgnoreLayerCommand();
  // Choosing the layer that is already current writes nothing to the header or the layer records,
  // but the recording step further down still runs.
  if (n != DogBase.CurrentLayer) {
    DogBase.CurrentLayer = n;
    // The same pattern as OnAddressedHeader, written out because the current layer number has to
    // change in the same page write as the visible set.
    const TDogSavedPosition at = DogSavePositionState();
    if (DogReadPage(DogSegments.Addressed) && DogCode() == kDogSegment) {
      TDogSegmentHeaderEdit(Dog.Page).SetCurrentLayer(n);
      // When the editor asks for the layer command to be ignored, the layer becomes current but
      // its visible bit and its frozen flag are left alone.
      if (!ignore) DogSetPut(TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), n, true);
      std::memcpy(DogBase.LayerFilter, TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), 32);
      Dog.Dirty = 1;
      DogWritePage();
    }
    DogRestorePositionState(at);
    SaveLayerState(n, false, ignore);
    KcadRefreshLayers();
  }
  if (DogXmlBaseActive()) {
    DogRecordText("layer n." + std::to_string(n));
    if (tXBSegmentData* s = DogXmlSegment(); s && !s->FindLayer(n)) s->AddLayer(n);
  }
}

// ------------------------------------------------------------------------ FRIZE, UNFRIZE

void Freeze(bool freeze) {
  // Shared body of FRIZE and UNFRIZE. With one operand it acts on that layer; with none, n stays 0
  // and it acts on all layers from 1 to 255. LayerOperand does not yield 0, so 0 is free to mean
  // "all".
  const int i = Vez.Word + 1;
  uint8_t n = 0;
  if (i <= Vez.Count) {
    if (i != Vez.Count) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    if (!LayerOperand(i, n)) return;
    // The current layer may not be frozen by number, and the form for all layers leaves it out for
    // the same effect.
    if (freeze && n == DogBase.CurrentLayer) {
      ErrorByte = err::vez::CurrentLayerFrozen;
      return;
    }
  }
  const uint8_t current = DogBase.CurrentLayer;
  OnAddressedHeader([&](uint8_t* visible) {
    if (n) {
      DogSetPut(visible, n, !freeze);
    } else {
      // The set is rebuilt from empty. With current layer 7, freezing all leaves just bit 7 set,
      // while unfreezing sets bits 1 to 255.
      std::memset(visible, 0, 32);
      for (int k = 1; k <= 255; ++k)
        if (!freeze || k == current) DogSetPut(visible, k, true);
    }
  });
  if (n) {
    SaveLayerState(n, freeze);
    // In this form a layer that the XML segment lacks is added to it; the form for all layers
    // changes only those already there.
    if (tXBLayer* l = XmlLayer(n)) l->SetFrozen(freeze);
    KcadRefreshLayers();
    return;
  }
  // The records are all copied and changed before the first one is saved, so no save can affect a
  // later copy. Layer k sits in slot k - 1, and every layer becomes in use, even if it was not
  // defined before.
  TDogLayerRecord table[kDogLastLayer];
  for (int k = 1; k <= 255; ++k) {
    table[k - 1] = DogCurrentBase().Layers[k];
    table[k - 1].Number = static_cast<uint8_t>(k);
    table[k - 1].InUse = 1;
    table[k - 1].Frozen = freeze && k != current;
  }
  // Every layer record at once; the visible set they give is the one just written.
  for (int k = 1; k <= 255; ++k) DogSaveLayer(table[k - 1]);
  if (tXBSegmentData* s = DogXmlSegment())
    for (int k = 0; k <= s->LayerHigh(); ++k)
      if (tXBLayer* l = s->GetLayer(k); l && (!freeze || l->Number != current)) l->SetFrozen(freeze);
  KcadRefreshLayers();
}

void Frize() { Freeze(true); }
void Unfrize() { Freeze(false); }

// --------------------------------------------------------------------------- CLRLAYER

void ClrLayer() {
  uint8_t n = 0;
  if (Vez.Count != Vez.Word + 1) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  if (!LayerOperand(Vez.Word + 1, n)) return;
  // Deletes the elements on layer n whatever its frozen state. Only the listed codes are tested,
  // because the layer is read through the element head view; codes 21 to 24, for example, are
  // kept.
  ForEachRecord([&](uint8_t c) {
    const bool kind = (c >= 4 && c <= 20) || (c >= 25 && c <= 27) || c == 29 || c == 30 || c == 34 || c == 35;
    if (kind && TDogElementHeadView(DogRecordPtr()).Layer() == n) DogDeleteRecord(false);
  });
  // Deletions are made with the pages still buffered, so the last page is flushed once the walk is
  // over.
  DogFlushPage();
  Dog.Modified = 1;
}

// ------------------------------------------------------------------------------ groups

// `N n` with 0 <= n <= 65535.
bool GroupOperand(int i, uint16_t& group) {
  if (Vez.Cell(i).Tag != kN) return LayerFail(err::vez::BadOperand);
  // Unlike a layer number, a group keeps its sign: -1 is rejected, and 0 is accepted as "no
  // group". The range check comes before the cast, so 65536 fails instead of wrapping to 0.
  const double v = std::nearbyint(Vez.NumberAt(i));
  if (!(v >= 0 && v <= 65535)) return LayerFail(err::vez::BlockBoundsNeedFour);
  group = static_cast<uint16_t>(v);
  return true;
}

void DefBlock() {
  uint16_t n = 0;
  if (Vez.Word + 1 > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  if (!GroupOperand(Vez.Word + 1, n)) return;
  // Only the current group changes here; existing records keep the group they have.
  DogBase.CurrentBlock = n;
  // The recorded program gives the records that follow the same group.
  if (DogXmlBaseActive()) DogRecordText("defBlock n." + std::to_string(n));
}

// EDBLOCK and GETBLOCK: the search point, the group and the result variables.
struct TBlockOperands {
  bool HavePoint = false;
  double X = 0, Y = 0;
  bool HaveGroup = false;
  uint16_t Group = 0;
  // Cell indexes of the result variables, not their values. They are kept so that the results can
  // be stored after the search.
  int Variables[3] = {0, 0, 0};
  int VariableCount = 0;
};

// Takes the operands in any order. The first point counts and later ones are only parsed, whereas
// a repeated group replaces the earlier one. A group where none is allowed ends as a bad operand,
// and a variable beyond maxVariables gives the error passed in tooMany.
bool ReadBlockOperands(TBlockOperands& o, bool groupAllowed, int maxVariables, uint8_t tooMany) {
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p)) return LayerFail(err::vez::BadOperand);
      if (!o.HavePoint) {
        if (!p.Defined) return LayerFail(err::vez::PointUndefined);
        o.HavePoint = true;
        o.X = p.X;
        o.Y = p.Y;
      }
      // A point takes up four cells, the other operands one.
      i += 4;
    } else if (t == kN && groupAllowed) {
      if (!GroupOperand(i, o.Group)) return false;
      o.HaveGroup = true;
      ++i;
    } else if (IsNumberVariable(i)) {
      if (o.VariableCount == maxVariables) return LayerFail(tooMany);
      o.Variables[o.VariableCount++] = i;
      ++i;
    } else {
      return LayerFail(err::vez::BadOperand);
    }
  }
  return true;
}

// The element nearest the point among those a group may be given.
bool FindAt(double x, double y, TDogAddress& found) {
  DogFind.FindX = x;
  DogFind.FindY = y;
  // Narrower than GroupCode: codes 21 to 24 and 27 can carry a group but are not found by point.
  DogFind.FindCodes = TDogCodeSet::Of({4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 26, 29});
  double distance = 0;
  if (!DogFindElement(distance, false)) return false;
  found = DogFind.FindedAdr;
  return found.Page >= 0;
}

void EdBlock() {
  TBlockOperands o;
  if (!ReadBlockOperands(o, true, 1, err::vez::BadOperand)) return;
  // Group 0 counts as missing, so EDBLOCK cannot take an element out of its group.
  if (o.VariableCount == 0 || o.Group == 0 || !o.HavePoint) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const TDogSavedPosition at = DogSavePositionState();
  TDogAddress found{-1, -1};
  const bool ok = FindAt(o.X, o.Y, found) && DogSetPointer(found.Page, found.Offset);
  if (ok) {
    TDogElementHeadEdit(DogRecordPtr()).SetBlock(o.Group);
    Dog.Dirty = 1;
    DogWritePage();
  }
  DogRestorePositionState(at);
  // Finding no element is not an error: the variable gets 0, or 1 when the group was written. It
  // is set after the position is restored.
  SetNumberVariable(o.Variables[0], ok ? 1 : 0);
}

void GetBlock() {
  TBlockOperands o;
  if (!ReadBlockOperands(o, false, 2, err::vez::ExtraNumber)) return;
  if (o.VariableCount < 2 || !o.HavePoint) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  const TDogSavedPosition at = DogSavePositionState();
  TDogAddress found{-1, -1};
  double group = 0;
  const bool ok = FindAt(o.X, o.Y, found) && DogSetPointer(found.Page, found.Offset);
  if (ok) group = GroupOf(DogRecordPtr());
  DogRestorePositionState(at);
  // The first variable is 0 both for an ungrouped element and for no element; the second, 1 or 0,
  // tells the two apart.
  SetNumberVariable(o.Variables[0], group);
  SetNumberVariable(o.Variables[1], ok ? 1 : 0);
}

void AddLayerElementToActiveSet(int32_t id, int32_t page, int32_t offset) {
  TSetsStores* stores = SetsStores();
  // An element already in the active set is not added a second time.
  if (!stores || !stores->Sets || DogInActiveSet(page, offset)) return;
  SetHeap& heap = *stores->Sets;
  if (!heap.FindSet(id)) heap.NewSet(id, sizeof(TOperandCell));
  TSetDesc* set = heap.FindSet(id);
  // An element needs two places, page then offset, and both must fit: a count of 65533 still takes
  // one, 65534 does not. This keeps half an address from being stored.
  if (!set || set->Count + 2 > 65535) return;
  for (int32_t v : {page, offset}) {
    TOperandCell c{};
    c.Tag = tag::Number;
    c.SetNumber(v);
    heap.PutElement(id, static_cast<uint16_t>(set->Count + 1), &c);
  }
}

void DrBlock() {
  // With drawing off the statement ends before its operands are read, so even wrong ones raise no
  // error.
  if (!DogDrawingOn()) return;
  uint16_t n = 0;
  bool haveGroup = false, collect = false;
  // The value -1 is passed on when no colour operand is given, and it is also the lowest value the
  // clamp lets through.
  int32_t colour = -1;
  for (int i = Vez.Word + 1; i <= Vez.Count; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kN) {
      if (!GroupOperand(i, n)) return;
      haveGroup = true;
    } else if (t == kShift) {
      colour = static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -1.0, 2e9)));
    } else if (t == kKcadActSet) {
      collect = true;
    } else {
      ErrorByte = err::vez::BadOperand;
      return;
    }
  }
  if (!haveGroup) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  if (n == 0) return;
  const int32_t set = collect && DogWalkHooks.ActiveSetNumber ? DogWalkHooks.ActiveSetNumber() : 0;
  ForEachRecord([&](uint8_t c) {
    if (!DogElementCode(c) || GroupOf(DogRecordPtr()) != n) return;
    // The address is read before the draw call, which may move the position, so the set receives
    // the element that was visited.
    const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
    DogDrawElem(0, colour, nullptr);
    if (set > 0) AddLayerElementToActiveSet(set, page, offset);
  });
}

bool GroupRequired(uint16_t& n) {
  if (Vez.Word + 1 > Vez.Count) return LayerFail(err::vez::TooFewOperands);
  if (Vez.Count != Vez.Word + 1) return LayerFail(err::vez::BadOperand);
  return GroupOperand(Vez.Word + 1, n);
}

void DelBlock() {
  uint16_t n = 0;
  // Group 0 is what ungrouped elements carry, so it is accepted but deletes nothing; otherwise it
  // would remove all of them.
  if (!GroupRequired(n) || n == 0) return;
  ForEachRecord([&](uint8_t c) {
    if (GroupCode(c) && GroupOf(DogRecordPtr()) == n) DogDeleteRecord(false);
  });
  DogFlushPage();
  Dog.Modified = 1;
}

void ClrBlock() {
  if (Vez.Count > Vez.Word) {
    ErrorByte = err::vez::ExtraNumber;
    return;
  }
  ForEachRecord([&](uint8_t c) {
    // Elements already at 0 are skipped, so they do not mark their page as dirty.
    if (GroupCode(c) && GroupOf(DogRecordPtr()) != 0) {
      TDogElementHeadEdit(DogRecordPtr()).SetBlock(0);
      Dog.Dirty = 1;
    }
  });
  DogFlushPage();
  Dog.Modified = 1;
}

void MaxBlock() {
  const int i = Vez.Word + 1;
  if (i > Vez.Count) {
    ErrorByte = err::vez::TooFewOperands;
    return;
  }
  if (i != Vez.Count || !IsNumberVariable(i)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  // Stays 0 when no element has a group, so groups 0, 3 and 12 give 12 and an empty segment gives
  // 0.
  uint16_t highest = 0;
  ForEachRecord([&](uint8_t c) {
    if (GroupCode(c)) highest = std::max(highest, GroupOf(DogRecordPtr()));
  });
  SetNumberVariable(i, highest);
}

// --------------------------------------------------------------------------- AREAHIDE

void AreaHide() {
  int i = Vez.Word + 1;
  if (i > Vez.Count || Vez.Cell(i).Tag != kN) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  const double group = std::nearbyint(Vez.NumberAt(i));
  // Rounding comes first, so 0.4 becomes 0 and is refused, as are negative values and NaN.
  if (!(group > 0)) {
    ErrorByte = err::vez::PointIncomplete;
    return;
  }
  // Stays 0 when no line type is given, which the accepted range of 1 to 4 cannot produce.
  uint8_t lineType = 0;
  if (++i <= Vez.Count) {
    if (Vez.Cell(i).Tag != kTypl || i != Vez.Count) {
      ErrorByte = err::vez::BadOperand;
      return;
    }
    const double t = std::nearbyint(Vez.NumberAt(i));
    if (!(t >= 1 && t <= 4)) {
      ErrorByte = err::vez::SegmentLineTypeRange;
      return;
    }
    lineType = static_cast<uint8_t>(t);
  }
  DogAreaHide(static_cast<int32_t>(std::min(group, 2e9)), lineType);
  ErrorByte = 0;
}

// ---------------------------------------------------------------------------- CONNECT

void Connect() {
  if (Vez.Count != Vez.Word + 2 || !Vez.IsStringAt(Vez.Word + 1) || !Vez.IsStringAt(Vez.Word + 2)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  const std::string text = TakeStringAt(Vez.Word + 1), name = TakeStringAt(Vez.Word + 2);
  TDogSegmentHeader h;
  if (DogGetSegmHeader(DogSegments.Addressed, h)) {
    // Longer texts are cut without an error, to 78 characters here and 8 for the name.
    h.Connection = std::string_view(text).substr(0, 78);
    h.ConnectionName = std::string_view(name).substr(0, 8);
    DogPutSegmHeader(DogSegments.Addressed, h);
  }
}

// ---------------------------------------------------------------------------- DOGINFO

// "\\" and the names of the levels below the root down to the segment.
std::string SegmentPath(int32_t page) {
  const TDogSavedPosition at = DogSavePositionState();
  std::string path;
  TDogSegmentHeader h;
  // Climbs through the parent links, putting each name in front: segment B inside A gives "\B" and
  // then "\A\B". Page 0 is the root and adds no name. The depth limit also ends the climb if the
  // links form a loop, and an unreadable header leaves the path gathered so far.
  for (int depth = 0; page != 0 && depth < kDogPathLevels && DogGetSegmHeader(page, h); ++depth) {
    path = "\\" + h.Name.Str() + path;
    page = h.Parent;
  }
  DogRestorePositionState(at);
  return path.empty() ? "\\" : path;
}

void DogInfo() {
  const int s = Vez.Word, a = s + 1, b = s + 2;
  if (Vez.Count != b || !IsStringVariable(a) || !IsStringVariable(b)) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  std::string file, path;
  if (DogXmlBaseActive()) {
    file = DogXml.Base->FileName();
    if (tXBSegmentData* segment = DogXmlSegment()) path = DogXml.Base->GetSegmentPath(segment->Id());
  } else {
    file = Dog.Base[1].FileName;
    // The path is that of the working segment, not the addressed one used by the other statements
    // here.
    path = SegmentPath(DogSegments.Working);
  }
  // The two variables move over the statement word and the interpreter stores them.
  TOperandCell results[2] = {Vez.Cell(a), Vez.Cell(b)};
  for (TOperandCell& c : results) {
    // The copied cells still point to the variables' old strings, which are freed before the new
    // ones take their place.
    PHeapStr old = c.HeapStr();
    HeapStrFree(old);
  }
  results[0].SetHeapStr(HeapStrNew(file));
  results[1].SetHeapStr(HeapStrNew(path));
  // Cell a is both a source and a target, which is why both variables were copied first. The
  // results move down one cell, and the last cell becomes an argument list marker holding 2, the
  // number of results.
  Vez.Cell(s) = results[0];
  Vez.Cell(a) = results[1];
  Vez.Cell(b) = MakeCell(tag::OpenArgList, 0);
  Vez.Cell(b).SetWord(1, 2);
}

}  // namespace

void InstallVezLayerStatements() {
  VezSetHandler(kLayer, Layer);
  VezSetHandler(kFrize, Frize);
  VezSetHandler(kUnfrize, Unfrize);
  VezSetHandler(kClrLayer, ClrLayer);
  VezSetHandler(kDefBlock, DefBlock);
  VezSetHandler(kEdBlock, EdBlock);
  VezSetHandler(kGetBlock, GetBlock);
  VezSetHandler(kDrBlock, DrBlock);
  VezSetHandler(kDelBlock, DelBlock);
  VezSetHandler(kClrBlock, ClrBlock);
  VezSetHandler(kMaxBlock, MaxBlock);
  VezSetHandler(kAreaHide, AreaHide);
  VezSetHandler(kConnect, Connect);
  VezSetHandler(kDogInfo, DogInfo);
}

}  // namespace kv
