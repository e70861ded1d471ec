/*
 * Finds the drawn record of the current segment nearest the pick position, and also the hatching
 * that uses a found element or the table cell under the pick. Input and result share the global
 * DogFind: position, codes and range are set first, a search walks the records, and the winner's
 * address and point are left there. FindTestRecord measures one record through the handlers of its
 * kind, with the best distance so far in FindBestDist. The searches move the store's current
 * position and do not put it back.
 */
#include "graphicsdb/search/dog_find_element.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/short_string.h"
#include "core/unaligned.h"
#include "geometry/kernel/plane/intersections.h"
#include "graphicsdb/annotations/dog_dimension_layout.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/search/dog_find_probe.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

using Ext = long double;

const TDogFindFilters& NoFilters() {
  static const TDogFindFilters none;
  return none;
}

// A piece of a hatch's lines: its nearest point is the piece's, and the hatch it belongs to is
// what is found.
void TryHatchLine(const uint8_t* r) {
  TDogFindState& f = DogFind;
  const TDogHatchLineView line(r);
  double x, y, d;
  SegmentNearestPoint(line.X1Raw(), line.Y1Raw(), line.X2Raw(), line.Y2Raw(), Real48Encode(f.FindX), Real48Encode(f.FindY), x, y, d);
  // A line at exactly the best distance still passes, so of two equally near lines the later one
  // also gets its turn.
  if (d <= f.Zone() && d <= f.FindBestDist) {
    const int32_t page = TDogHatchLineView(r).OwnerPage();
    const int32_t offset = TDogHatchLineView(r).OwnerOffset();
    f.CandX = x;
    f.CandY = y;
    f.CandDist = d;
    int32_t index = -1;
    // The hatch may belong to another model than the one now open, so the model noted with the
    // hatch is in place while the candidate is taken. The open model is put back afterwards for
    // the records that follow.
    const int32_t modelId = f.FindModelId;
    const std::string modelName = f.FindModelName;
    if (FindHatchListIndex(page, offset, index)) {
      f.FindModelId = f.FindHatchList[static_cast<size_t>(index)].ModelId;
      f.FindModelName = f.FindHatchList[static_cast<size_t>(index)].ModelName;
    }
    FindTakeCandidateAt(page, offset);
    // Kind is kept, while code and address become those of the hatch, in keeping with the address
    // handed to FindTakeCandidateAt.
    f.Caught = {f.Caught.Kind, kDogHatch, page, offset};
    f.FindModelId = modelId;
    f.FindModelName = modelName;
  }
}

// What picking the record offers, as its kind tells: the reference points of annotations, the
// nearest point on the lines of those whose line type passes the filter, or what else picking
// the record means.
void TryGeometry(uint8_t code, const TDogFindFilters& filters) {
  const uint8_t* r = DogRecordPtr();
  if (code == kDogHatchLine) return TryHatchLine(r);
  const TDogKind* kind = DogKind(code);
  if (!kind) return;
  // The first handler present wins, so a kind with ReferencePoints or Picked never reaches
  // Nearest. The line type filter is applied to Nearest alone, and only for kinds that have a line
  // type.
  if (kind->ReferencePoints) return kind->ReferencePoints(r, DogFindProbe());
  if (kind->Picked) return kind->Picked(r, DogFindProbe());
  if (kind->Nearest && (!kind->LineTyped() || filters.Line.Has(TDogElementHeadView(r).LineType())))
    kind->Nearest(r, DogFindProbe());
}

}  // namespace

// Called without a null check, so whatever replaces NoFilters must be a real function.
TDogFindFiltersHook DogFindFilters = NoFilters;

// A record outside the find box can still be hit through its text, whose box is tried instead.
// Handlers may move the store's position; it is put back because the walk in DogFindElement steps
// on from this record.
void FindTestRecord(uint8_t code, const TDogFindFilters& filters) {
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  double x, y, h, angle, w;
  if (ElementInFindBox()) TryGeometry(code, filters);
  else if (FindTextPickBox(DogRecordPtr(), x, y, h, angle, w)) FindTryTextBox(x, y, h, angle, w);
  if (Dog.CurrentPage != page || Dog.Offset != offset) DogSetPointer(page, offset);
}

// On success the pick position itself is moved to the found point, so a second search without a
// new position starts from there. On failure distance stays kDogFar.
bool DogFindElement(double& distance, bool applyFilters) {
  TDogFindState& f = DogFind;
  const TDogFindFilters& filters = applyFilters ? DogFindFilters() : NoFilters();
  f.FindedAdr = {-1, 0};
  f.FindedModelId = f.FindModelId = 0;
  f.FindedModelName.clear();
  f.FindModelName.clear();
  bool insideFiltered = false;
  f.FindBestDist = kDogFar;
  distance = kDogFar;
  FindPrepareZone();
  FindStartSegmentWalk(false);
  f.FindHatchList.clear();
  auto test = [&](uint8_t code) {
    if (!FindRecordTakesPart(code)) return;
    const TDogElementHeadView head(DogRecordPtr());
    if (applyFilters && (insideFiltered || !filters.Type.Has(code) || !filters.Colour.Has(head.Color()) ||
                         !filters.Layer.Has(head.Layer())))
      return;
    FindTestRecord(code, filters);
  };
  if (const TDogPickList* list = DogPickCandidates()) {
    // The model brackets and hatches the walk would have met before each record.
    const bool modelsPass = filters.Type.Has(kDogModel);
    // Model indices from 0 up name a model and a negative one means outside any. Starting at -2
    // makes the first call take effect even for -1.
    int32_t open = -2;
    auto enter = [&](int32_t model) {
      if (model == open) return;
      open = model;
      insideFiltered = model >= 0 && !modelsPass;
      const bool named = model >= 0 && modelsPass;
      f.FindModelId = named ? static_cast<int32_t>(list->Models[static_cast<size_t>(model)].Id) : 0;
      f.FindModelName = named ? list->Models[static_cast<size_t>(model)].Name : std::string();
    };
    size_t hatch = 0;
    auto hatchesUpTo = [&](uint64_t seq) {
      // Hatches are noted before the record that follows them, so that their lines can find them.
      // With hatches at Seq 3 and 9 and records at 5 and 9, the first record brings in hatch 3 and
      // the second hatch 9.
      for (; hatch < list->Hatches.size() && list->Hatches[hatch].Seq <= seq; ++hatch) {
        const TDogPickRecord& h = list->Hatches[hatch];
        enter(h.Model);
        f.FindHatchList.push_back({h.At.Page, h.At.Offset, f.FindModelId, f.FindModelName});
      }
    };
    for (const TDogPickRecord& r : list->Records) {
      hatchesUpTo(r.Seq);
      // Must follow hatchesUpTo, which may have switched to the model of a hatch.
      enter(r.Model);
      if (DogSetPointer(r.At.Page, r.At.Offset)) test(DogCode());
    }
    // The remaining hatches, the last model and the end position leave the same state behind as a
    // full walk.
    hatchesUpTo(UINT64_MAX);
    enter(list->EndModel);
    DogSetPointer(list->End.Page, list->End.Offset);
  } else {
    for (;;) {
      const uint8_t code = DogStep();
      if (code == kDogEnd) break;
      const uint8_t* r = DogRecordPtr();
      if (code == kDogHatch) {
        FindHatchListAdd();
      } else if (code == kDogModel) {
        if (filters.Type.Has(kDogModel)) {
          f.FindModelId = static_cast<int32_t>(TDogModelView(r).Id());
          f.FindModelName = TDogModelView(r).Name().Str();
        } else {
          insideFiltered = true;
        }
      } else if (code == kDogModelEnd) {
        f.FindModelId = 0;
        f.FindModelName.clear();
        insideFiltered = false;
      }
      test(code);
    }
  }
  // A distance equal to the tolerance still counts: with a zone of 5, a best distance of 5 is
  // found and 5.1 is not.
  if (!(f.Zone() >= f.FindBestDist)) return false;
  f.FindX = Real48Decode(f.FindedPoint[0]);
  f.FindY = Real48Decode(f.FindedPoint[1]);
  distance = f.FindBestDist;
  return true;
}

// First finds the boundary element, then walks the segment again for the first hatching whose list
// names its address. FindCodes is overwritten and stays so. On true FindedAdr and the store's
// position are at the hatching; count is meaningful only then.
bool DogFindStrokes(int32_t& count) {
  TDogFindState& f = DogFind;
  f.FindCodes = TDogCodeSet::Of({kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont});
  double d = 0;
  if (!DogFindElement(d, false)) return false;
  const TDogAddress element = f.FindedAdr;
  f.FindCodes = TDogCodeSet::Of({kDogStroke, kDogFill, kDogStrokeU});
  FindStartSegmentWalk(false);
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd) break;
    if (!FindRecordTakesPart(code)) continue;
    const TDogAddress hatching{Dog.CurrentPage, Dog.Offset};
    f.FindedAdr = hatching;
    // The boundary list follows the hatching's record.
    if (DogStep() != kDogRefList) {
      // The step only looked ahead; going back lets the next DogStep deliver that record to the
      // walk, as it may be a hatching itself.
      DogSetPointer(hatching.Page, hatching.Offset);
      continue;
    }
    const uint8_t* list = DogRecordPtr();
    TDogRefListHead head;
    std::memcpy(&head, list, sizeof head);
    count = head.Count;
    bool uses = false;
    for (int i = 0; i < head.Count && !uses; ++i) {
      TDogRefEntry e;
      std::memcpy(&e, list + sizeof head + static_cast<size_t>(i) * sizeof e, sizeof e);
      uses = e.Page == element.Page && e.Offset == element.Offset;
    }
    DogSetPointer(hatching.Page, hatching.Offset);
    if (uses) return true;
  }
  f.FindedAdr = {-1, 0};
  return false;
}

bool DogFindTableCell(TDogTableCellHit& hit) {
  TDogFindState& f = DogFind;
  hit = {};
  FindPrepareZone();
  f.FindCodes = TDogCodeSet::Of({kDogTable, kDogTableCell});
  FindStartSegmentWalk(false);
  bool found = false;
  TDogAddress table{-1, -1};
  // The text id and address noted for each row of the found column.
  uint16_t ids[31] = {};
  TDogAddress at[31] = {};
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd) break;
    if (!FindRecordTakesPart(code)) continue;
    const uint8_t* r = DogRecordPtr();
    if (code == kDogTable) {
      TDogTable t;
      std::memcpy(&t, r, sizeof t);
      int column = 0, row = 0;
      double x = Real48Decode(t.X), y = Real48Decode(t.Y);
      // Columns run right from X and rows down from Y, both with strict bounds, so a pick on a
      // grid line hits nothing. With X 10 and widths 20 and 30, FindX 35 lies between 30 and 60
      // and gives column 2.
      for (int j = 0; j < std::min<int>(t.Columns, 30) && !column; ++j) {
        if (x < f.FindX && f.FindX < x + t.Width[j]) column = j + 1;
        x += t.Width[j];
      }
      for (int k = 0; k < std::min<int>(t.Rows, 30) && !row; ++k) {
        if (y - t.Height[k] < f.FindY && f.FindY < y) row = k + 1;
        y -= t.Height[k];
      }
      if (column && row) {
        found = true;
        hit.Table = t.TableNumber;
        hit.Column = column;
        hit.Row = row;
        table = {Dog.CurrentPage, Dog.Offset};
        // A later table under the pick replaces the earlier one, so the row texts noted so far are
        // dropped. The addresses may stay, as they are read only where an id is non-zero.
        std::memset(ids, 0, sizeof ids);
      }
      continue;
    }
    TDogTableCell c;
    std::memcpy(&c, r, sizeof c);
    // Cells are matched by their owner's address, so they count only after their table's record
    // has been met. The row check keeps the index within the 31 entries, of which 0 is unused.
    if (!found || c.OwnerPage != table.Page || c.OwnerOffset != table.Offset || c.Column != hit.Column || c.Row < 1 ||
        c.Row > 30)
      continue;
    ids[c.Row] = c.Carried;
    at[c.Row] = {Dog.CurrentPage, Dog.Offset};
    if (c.Row == hit.Row) {
      hit.Flag = 0;
      hit.TextId = c.Carried;
      hit.Page = Dog.CurrentPage;
      hit.Offset = Dog.Offset;
      break;
    }
  }
  // A cell without a text of its own belongs to the nearest one above that has one.
  if (found && hit.Flag == 1)
    for (int k = hit.Row - 1; k >= 1; --k)
      if (ids[k] != 0) {
        // For a hit in row 5 with texts in rows 1 and 3, k goes 4, 3 and stops at row 3. Flag
        // stays 1; with no text above, TextId stays 0 and the address -1.
        hit.TextId = ids[k];
        hit.Page = at[k].Page;
        hit.Offset = at[k].Offset;
        break;
      }
  return found;
}

}  // namespace kv

// A negative page switches this end of the range off.
KV_EXPORT void SetFindRangeL(int32_t page, int32_t offset) { kv::DogFind.FindRangeL = {page >= 0, page, offset}; }
KV_EXPORT void SetFindRangeR(int32_t page, int32_t offset) { kv::DogFind.FindRangeR = {page >= 0, page, offset}; }
KV_EXPORT void ResetFindRange() {
  kv::DogFind.FindRangeL.Active = false;
  kv::DogFind.FindRangeR.Active = false;
}
KV_EXPORT void PrepareFind(double x, double y, const kv::TDogCodeSet* codes) {
  kv::DogFind.FindX = x;
  kv::DogFind.FindY = y;
  // A null pointer keeps the codes of the previous search.
  if (codes) kv::DogFind.FindCodes = *codes;
}

KV_EXPORT kv::TDogBool FindElement(double* distance, uint8_t applyFilters) {
  try {
    double d = kv::kDogFar;
    const bool found = kv::DogFindElement(d, applyFilters != 0);
    if (distance) *distance = d;
    return found;
  } catch (...) {
    // Exceptions must not cross the exported boundary; the caller sees not found, and distance is
    // left unwritten.
    return 0;
  }
}

KV_EXPORT kv::TDogBool FindStrokes(int32_t* count) {
  try {
    int32_t n = 0;
    const bool found = kv::DogFindStrokes(n);
    if (count) *count = n;
    return found;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void GetFinded(int32_t* page, int32_t* offset) {
  if (page) *page = kv::DogFind.FindedAdr.Page;
  if (offset) *offset = kv::DogFind.FindedAdr.Offset;
}

KV_EXPORT void BreakFinded() { kv::DogFind.FindedAdr.Page = -1; }

KV_EXPORT int32_t setFindZone(int32_t zone) {
  kv::DogFind.FindZonePixels = zone;
  return zone;
}

KV_EXPORT kv::TDogBool getCathedElem(int32_t* kind, int32_t* code, int32_t* page, int32_t* offset) {
  const kv::TDogCaught& c = kv::DogFind.Caught;
  if (kind) *kind = c.Kind;
  if (code) *code = c.Code;
  if (page) *page = c.Page;
  if (offset) *offset = c.Offset;
  // The outputs are filled in either way; a Kind of 0 or less means that nothing was caught.
  return c.Kind > 0;
}
