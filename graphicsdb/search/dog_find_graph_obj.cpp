// The element search of the editor's cursor: only the pages whose extent in the page box index
// comes near the position are read, the active set is passed over, and no messages are let
// in (it runs inside the editor's mouse handling).
#include "graphicsdb/search/dog_find_graph_obj.h"

#include <algorithm>
#include <cstring>

#include "core/dma.h"
#include "core/short_string.h"
#include "core/unaligned.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

// The model open at the current point of the walk; page -1 means none.
struct TModel {
  TDogAddress At{-1, -1};
  bool InsideFiltered = false;
};

void EnterModel(TModel& m, const TDogFindFilters& filters) {
  TDogFindState& f = DogFind;
  const uint8_t* r = DogRecordPtr();
  m.At = {Dog.CurrentPage, Dog.Offset};
  if (filters.Type.Has(kDogModel)) {
    f.FindModelId = static_cast<int32_t>(TDogModelView(r).Id());
    f.FindModelName = TDogModelView(r).Name().Str();
  } else {
    // The id and name are left alone here, because the records of a model whose type is filtered
    // out are skipped until its end.
    m.InsideFiltered = true;
  }
}

void LeaveModel(TModel& m) {
  DogFind.FindModelId = 0;
  DogFind.FindModelName.clear();
  m = {};
}

// The model open at a page's start, from its index entry.
void ModelOfEntry(const TDogPageBox& e, TModel& m, const TDogFindFilters& filters) {
  // Reading starts at the top of a page, where the opening record of a model may lie on an earlier
  // page, so it is fetched from there. This moves the store's position, and the caller has to read
  // the wanted page afterwards.
  LeaveModel(m);
  if (e.ModelPage >= 0 && DogSetPointer(e.ModelPage, e.ModelOffset) && DogCode() == kDogModel)
    EnterModel(m, filters);
}

// The hatch that owns the hatch line at the position lies in the active set.
bool HatchInActiveSet() {
  const uint8_t* r = DogRecordPtr();
  return DogInActiveSet(TDogHatchLineView(r).OwnerPage(),
                        TDogHatchLineView(r).OwnerOffset());
}

// The records of the current page; false when the walk ends (end marker, range end).
bool WalkPage(TModel& model, TDogAddress& modelOfFound, const TDogFindFilters& filters) {
  TDogFindState& f = DogFind;
  const int32_t page = Dog.CurrentPage;
  // Starts with the record the store stands on, not the one after it. DogStep runs on into the
  // next page, and the change of page is what ends this one with true.
  for (uint8_t code = DogCode();; code = DogStep()) {
    if (code == kDogEnd || Dog.CurrentPage < 0) return false;
    if (Dog.CurrentPage != page) return true;
    if (FindBeyondRange()) return false;
    // Noted before any filter is applied, so that a hatch line can still find its hatch and model
    // when the hatch itself is filtered out.
    if (code == kDogHatch) FindHatchListAdd();
    if (code == kDogModel) {
      EnterModel(model, filters);
      continue;
    }
    if (code == kDogModelEnd) {
      LeaveModel(model);
      continue;
    }
    if (!FindRecordTakesPart(code) || model.InsideFiltered) continue;
    const uint8_t* r = DogRecordPtr();
    if (!filters.Type.Has(code) || !filters.Colour.Has(TDogElementHeadView(r).Color()) ||
        !filters.Layer.Has(TDogElementHeadView(r).Layer()))
      continue;
    // A hatch line is passed over when its hatch is in the active set, even if the line is not,
    // because picking the line would yield the hatch.
    if (DogInActiveSet(Dog.CurrentPage, Dog.Offset) || (code == kDogHatchLine && HatchInActiveSet())) continue;
    const TDogAddress before = f.FindedAdr;
    const double best = f.FindBestDist;
    FindTestRecord(code, filters);
    // FindTestRecord does not tell whether it took a candidate, so the state before and after is
    // compared. The address matters as well as the distance: a record at the same 4.0 can replace
    // the earlier one, and its model must then be noted.
    if (f.FindBestDist != best || f.FindedAdr.Page != before.Page || f.FindedAdr.Offset != before.Offset)
      modelOfFound = model.At;
  }
}

}  // namespace

// Resets the search state in DogFind, walks the pages near (x, y) and fills out from the best
// candidate. The caller's store position is restored, but codes and layers stay set in DogFind,
// and on success FindX and FindY hold the point found.
bool DogFindGraphObj(double x, double y, const TDogCodeSet& codes, int32_t layer, TDogGraphObj& out) {
  TDogFindState& f = DogFind;
  const TDogFindFilters& filters = DogFindFilters();
  f.FindX = x;
  f.FindY = y;
  f.FindCodes = codes;
  out = {};
  f.FindedAdr = {-1, 0};
  f.FindedModelId = f.FindModelId = 0;
  f.FindedModelName.clear();
  f.FindModelName.clear();
  f.FindHatchList.clear();
  f.FindBestDist = kDogFar;
  FindPrepareZone();
  const TDogSavedPosition at = DogSavePositionState();
  TDMA* boxes = DogBase.PageBoxes.get();
  if (boxes && DogReadPage(Dog.Segment)) {
    // A negative layer means the layers marked visible in the segment header, whose 32 bytes hold
    // one bit for each of 256 layers; otherwise only the given layer is searched.
    if (layer < 0) {
      std::memcpy(f.FindLayers.Bits, TDogSegmentHeaderEdit(DogRecordPtr()).VisibleAt(), 32);
    } else {
      f.FindLayers = {};
      f.FindLayers.Add(layer);
    }
    // Pages whose grown box holds the pick point strictly.
    const double zone = f.Zone();
    TModel model;
    TDogAddress modelOfFound{-1, -1};
    for (int32_t i = 0; i < boxes->Count(); ++i) {
      TDogPageBox e;
      std::memcpy(&e, boxes->ItemPtr(i), sizeof e);
      // Leaving the loop here, rather than skipping the entry, relies on the index being in
      // ascending page order.
      if (f.LastPageBound >= 0 && e.Page > f.LastPageBound) break;
      const double x1 = Real48Decode(e.Box[0]) - zone, y1 = Real48Decode(e.Box[1]) - zone;
      const double x2 = Real48Decode(e.Box[2]) + zone, y2 = Real48Decode(e.Box[3]) + zone;
      // With a box from 10 to 20 and a zone of 2, x must lie between 8 and 22, both excluded.
      if (!(x1 < x && x < x2 && y1 < y && y < y2)) continue;
      ModelOfEntry(e, model, filters);
      if (!DogReadPage(e.Page)) continue;
      // False means the end marker or the range end was met, so later pages are not looked at
      // either.
      if (!WalkPage(model, modelOfFound, filters)) break;
    }
    if (f.Zone() >= f.FindBestDist) {
      f.FindX = Real48Decode(f.FindedPoint[0]);
      f.FindY = Real48Decode(f.FindedPoint[1]);
      out.Found = true;
      out.Distance = f.FindBestDist;
      out.Page = f.FindedAdr.Page;
      out.Offset = f.FindedAdr.Offset;
      out.ModelPage = modelOfFound.Page;
      out.ModelOffset = modelOfFound.Page >= 0 ? modelOfFound.Offset : -1;
    }
  }
  DogRestorePositionState(at);
  return out.Found;
}

}  // namespace kv

KV_EXPORT kv::TDogBool FindGraphObj(double x, double y, const kv::TDogCodeSet* codes, int32_t layer, double* distance,
                                    int32_t* page, int32_t* offset, int32_t* modelPage, int32_t* modelOffset) {
  kv::TDogGraphObj out;
  try {
    kv::DogFindGraphObj(x, y, codes ? *codes : kv::TDogCodeSet::All(), layer, out);
  } catch (...) {
    // Whatever was filled in before the exception is discarded, and the outputs below then receive
    // the default values. Null output pointers are skipped.
    out = {};
  }
  if (distance) *distance = out.Distance;
  if (page) *page = out.Page;
  if (offset) *offset = out.Offset;
  if (modelPage) *modelPage = out.ModelPage;
  if (modelOffset) *modelOffset = out.ModelOffset;
  return out.Found;
}
