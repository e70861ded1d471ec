// DOGFIND: the snapping search at a point, or a query of the last catch or of the editor.
// FINDINBOX: the elements in a rectangle, or a whole model, into the active set.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/dyn_array.h"
#include "core/error_byte.h"
#include "core/unaligned.h"
#include "core/long_string.h"
#include "errors/vez.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_element.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_hit_tests.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/statements/vez_statements.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using namespace vez;

// The editor's highlight and program-line queries; an entry the editor lacks leaves the
// variables as they are. False when the variables the query needs are missing.
bool EditorQuery(int32_t mode, const std::vector<int>& numbers, const std::vector<int>& strings) {
  auto in = [&](size_t k) { return static_cast<int32_t>(std::lround(Vez.NumberAt(numbers[k]))); };
  auto out = [&](size_t k, double v) {
    if (k < numbers.size()) SetNumberVariable(numbers[k], v);
  };
  auto text = [&](std::string_view t) {
    if (!strings.empty()) SetStringVariable(strings[0], t);
  };
  switch (mode) {
    case 100: {
      if (numbers.size() < 3) return false;
      auto highlighted = KcadFunction<void (*)(int32_t*, int32_t*, int32_t*)>(TKcadFn::kcadGetHighlighted);
      if (!highlighted) return true;
      int32_t kind = 0, page = -1, offset = -1;
      highlighted(&kind, &page, &offset);
      out(0, kind), out(1, page), out(2, offset);
      std::string name;
      double id = 0;
      if (kind == kDogModel) {
        if (auto xModel = KcadFunction<void (*)(int32_t*)>(TKcadFn::kcadGetXModelLine)) {
          int32_t line = 0;
          xModel(&line);
          name = "[*xModel*]";
          id = line;
        } else {
          const TDogSavedPosition at = DogSavePositionState();
          if (DogSetPointer(page, offset) && DogCode() == kDogModel) {
            TDogModel m;
            std::memcpy(&m, DogRecordPtr(), sizeof m);
            name = m.Name.Str();
            id = m.Id;
          }
          DogRestorePositionState(at);
        }
      }
      text(name);
      out(3, id);
      return true;
    }
    case 101: {
      if (numbers.size() < 2 || strings.empty()) return false;
      auto command = KcadFunction<void (*)(PLongStr*, int32_t*, int32_t, int32_t, int32_t)>(TKcadFn::kcadGetSnapCommand);
      if (!command) return true;
      PLongStr t = nullptr;
      int32_t n = 0;
      command(&t, &n, 0, in(0), in(1));
      text(LongStrView(t));
      LongStrRelease(t);
      out(2, n);
      return true;
    }
    case 102: {
      if (numbers.size() < 5) return false;
      auto index = KcadFunction<int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t*, PLongStr*)>(
          TKcadFn::kcadGetGeomElemIndex);
      if (!index) return true;
      int32_t line = -1;
      PLongStr t = nullptr;
      out(4, index(in(0), in(1), in(2), in(3), &line, &t));
      out(5, line);
      text(LongStrView(t));
      LongStrRelease(t);
      return true;
    }
    case 103: {
      if (numbers.size() < 3) return false;
      auto index = KcadFunction<int32_t (*)(int32_t, int32_t, int32_t*, int32_t*, double*, double*, double*, int32_t*)>(
          TKcadFn::kcadGetGGeomElemIndex);
      if (!index) return true;
      int32_t line = -1, code = 99, sign = 0;
      double p1 = 0, p2 = 0, p3 = 0;
      const int32_t n = index(in(0), in(1), &line, &code, &p1, &p2, &p3, &sign);
      const double results[7] = {double(n), double(code), p1, p2, p3, double(line), double(sign)};
      for (size_t k = 0; k < 7; ++k) out(2 + k, results[k]);
      return true;
    }
    case 104:
    case 105: {
      if (numbers.size() < 4) return false;
      auto dependent = KcadFunction<void (*)(int32_t, void**)>(TKcadFn::kcadGetDependentElems);
      if (!dependent) return true;
      if (mode == 104)
        if (auto autoLock = KcadFunction<TKcadBoolFn>(TKcadFn::kcadGetAutoLock); autoLock && autoLock()) return true;
      void* list = nullptr;
      dependent(in(0), &list);
      const int32_t page = in(1), offset = in(2);
      bool set = false;
      const auto* entries = static_cast<const int32_t*>(list);
      for (int32_t k = 0; k < DynArrayLength(list) && !set; ++k) {
        const int32_t p = entries[2 * k], o = entries[2 * k + 1];
        const bool other = p != page || o != offset;
        set = mode == 104 ? other && !DogInActiveSet(p, o) : other;
      }
      DynArrayFree(list);
      out(3, set ? 1 : 0);
      return true;
    }
    case 106: {
      if (numbers.size() < 3) return false;
      auto lineOf = KcadFunction<TDogBool (*)(int32_t, int32_t, int32_t*)>(TKcadFn::kcadGetLineNumber);
      if (!lineOf) return true;
      int32_t line = -1;
      lineOf(in(0), in(1), &line);
      out(2, line);
      return true;
    }
    default:
      return true;
  }
}

void DogFindStatement() {
  const int start = Vez.Word;
  auto finish = [&] {
    BusFreeCells(start + 1, Vez.Count);
    OperandBus.SetArgEnd(start);
  };
  int32_t mode = 0;
  bool havePoint = false;
  double px = 0, py = 0;
  bool skipActive = false;
  std::vector<int> numbers, strings;
  for (int i = start + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kMode) {
      mode = static_cast<int32_t>(std::lround(Vez.NumberAt(i)));
      ++i;
    } else if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = err::vez::PointUndefined;
        return finish();
      }
      havePoint = true;
      px = p.X;
      py = p.Y;
      i += 4;
    } else if (t == kKcadActSet) {
      skipActive = true;
      ++i;
    } else if (t >= tag::LastErrorNumber && Vez.IsNumberAt(i)) {
      numbers.push_back(i);
      ++i;
    } else if (tag::IsStringVariable(t)) {
      strings.push_back(i);
      ++i;
    } else {
      ErrorByte = err::vez::BadOperand;
      return finish();
    }
  }
  auto store = [&](size_t k, double v) { SetNumberVariable(numbers[k], v); };
  auto search = [&] {
    if (havePoint) {
      DogSnap.X = px;
      DogSnap.Y = py;
    }
    DogSnap.SkipActiveSet = skipActive;
    DogSnap.RangeEnd = {-1, 0};
    DogSnapSearch();
  };
  if (mode < 7) {
    if (numbers.size() < 2) {
      ErrorByte = err::vez::TooFewOperands;
      return finish();
    }
    search();
    store(0, DogSnap.CaughtX);
    store(1, DogSnap.CaughtY);
  } else if (mode == 7 || mode == 8) {
    if (numbers.size() < 3) {
      ErrorByte = err::vez::TooFewOperands;
      return finish();
    }
    if (mode == 7) search();
    store(0, DogFind.Caught.Kind);
    store(1, DogSnap.CaughtX);
    store(2, DogSnap.CaughtY);
  } else if (!EditorQuery(mode, numbers, strings)) {
    ErrorByte = err::vez::TooFewOperands;
  }
  finish();
}

// ---------------------------------------------------------------------------- FINDINBOX

// The active set: address pairs of 10-byte number cells, with a hash of what it holds.
class TActiveSet {
 public:
  explicit TActiveSet(int32_t id) : id_(id) {
    for (const TDogAddress& a : DogSetAddresses(id)) held_.insert(Key(a));
    SetHeap& heap = *SetsStores()->Sets;
    if (!heap.FindSet(id)) heap.NewSet(id, sizeof(TOperandCell));
  }
  bool Has(TDogAddress a) const { return held_.count(Key(a)) != 0; }
  void Add(TDogAddress a) {
    if (held_.insert(Key(a)).second) DogSetAppend(id_, a);
  }
  void Remove(const std::vector<TDogAddress>& gone) {
    std::unordered_set<uint64_t> drop;
    for (const TDogAddress& a : gone) drop.insert(Key(a));
    std::vector<TDogAddress> keep;
    for (const TDogAddress& a : DogSetAddresses(id_))
      if (!drop.count(Key(a))) keep.push_back(a);
    SetsStores()->Sets->Truncate(id_, 1);
    held_.clear();
    for (const TDogAddress& a : keep) Add(a);
  }

 private:
  static uint64_t Key(TDogAddress a) { return uint64_t(uint32_t(a.Page)) << 32 | uint32_t(a.Offset); }
  int32_t id_;
  std::unordered_set<uint64_t> held_;
};

bool ModelPart(uint8_t code) { return !(code >= 1 && code <= 3) && code != kDogHatchLine; }

// The records of the model whose header is at the position, header to end.
std::vector<TDogAddress> ModelRecords() {
  std::vector<TDogAddress> out;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (ModelPart(code)) out.push_back({Dog.CurrentPage, Dog.Offset});
    if (code == kDogModelEnd) break;
  }
  return out;
}

void ToggleModel(TActiveSet& set, uint32_t id) {
  FindStartSegmentWalk(false);
  for (uint8_t code = DogStep(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (code != kDogModel || TDogModelView(DogRecordPtr()).Id() != id) continue;
    const TDogAddress header{Dog.CurrentPage, Dog.Offset};
    const std::vector<TDogAddress> records = ModelRecords();
    if (set.Has(header)) {
      set.Remove(records);
    } else {
      for (const TDogAddress& a : records) set.Add(a);
    }
    return;
  }
}

void AddInBox(TActiveSet& set, double x1, double y1, double x2, double y2) {
  TDogFindState& f = DogFind;
  f.FindBox[0] = Real48Encode(std::min(x1, x2));
  f.FindBox[1] = Real48Encode(std::min(y1, y2));
  f.FindBox[2] = Real48Encode(std::max(x1, x2));
  f.FindBox[3] = Real48Encode(std::max(y1, y2));
  const TDogFindFilters& filters = DogFindFilters();
  const bool wholeModels = filters.Type.Has(kDogModel);
  FindStartSegmentWalk(false);
  std::vector<TDogAddress> model;  // the records of the model being walked
  bool inModel = false, modelTaken = false;
  for (uint8_t code = DogStep(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (code == kDogModel) {
      inModel = true;
      modelTaken = false;
      model.clear();
    }
    if (inModel && ModelPart(code)) model.push_back(at);
    if (code == kDogModelEnd) {
      if (modelTaken)
        for (const TDogAddress& a : model) set.Add(a);
      inModel = false;
      continue;
    }
    if (!DogElementCode(code)) continue;
    const uint8_t* r = DogRecordPtr();
    const uint8_t layer = TDogElementHeadView(r).Layer();
    if (!filters.Type.Has(code) || !filters.Colour.Has(TDogElementHeadView(r).Color()) ||
        !filters.Layer.Has(layer) || !f.FindLayers.Has(layer))
      continue;
    const bool inside = ElementInFindBox();
    if (Dog.CurrentPage != at.Page || Dog.Offset != at.Offset) DogSetPointer(at.Page, at.Offset);
    if (!inside) continue;
    if (inModel && wholeModels) modelTaken = true;
    else set.Add(at);
  }
}

void FindInBoxStatement() {
  double x[2] = {}, y[2] = {};
  int points = 0;
  bool haveModel = false;
  double modelId = 0;
  for (int i = Vez.Word + 1; i <= Vez.Count;) {
    const int16_t t = Vez.Cell(i).Tag;
    if (t == kP) {
      TElementOperand p;
      if (points == 2 || !ElementAt(i, p)) {
        ErrorByte = err::vez::BlockBoundsNeedFour;
        return;
      }
      if (!p.Defined) {
        ErrorByte = err::vez::PointUndefined;
        return;
      }
      x[points] = p.X;
      y[points] = p.Y;
      ++points;
      i += 4;
    } else if (t == dogfind::kOption) {
      ++i;  // the option is taken and has no use here
    } else if (Vez.IsNumberAt(i)) {
      haveModel = true;
      modelId = Vez.NumberAt(i);
      ++i;
    } else {
      ErrorByte = err::vez::BlockBoundsNeedFour;
      return;
    }
  }
  const int32_t id = DogWalkHooks.ActiveSetNumber ? DogWalkHooks.ActiveSetNumber() : 0;
  TSetsStores* stores = SetsStores();
  if (id <= 0 || !stores || !stores->Sets) return;
  const TDogSavedPosition at = DogSavePositionState();
  TActiveSet set(id);
  if (haveModel) ToggleModel(set, static_cast<uint32_t>(std::llround(modelId)));
  else if (points == 2) AddInBox(set, x[0], y[0], x[1], y[1]);
  DogRestorePositionState(at);
}

}  // namespace

void InstallVezSnapStatements() {
  VezSetHandler(kDogFind, DogFindStatement);
  VezSetHandler(kFindInBox, FindInBoxStatement);
}

}  // namespace kv
