// DOGFIND: the snapping search at a point, or a query of the last catch.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/dyn_array.h"
#include "core/error_byte.h"
#include "core/long_string.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/statements/vez_statements.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kDogFind = 190;
constexpr int16_t kMode = 157, kActiveSet = 196;

// The editor's highlight and program-line queries; an entry the editor lacks leaves the
// variables as they are. False when the variables the query needs are missing.
bool EditorQuery(int32_t mode, const std::vector<int>& numbers, const std::vector<int>& strings) {
  auto in = [&](size_t k) { return static_cast<int32_t>(std::lround(Value(numbers[k]))); };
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
  const int start = Vez.Start;
  auto finish = [&] {
    BusFreeCells(start + 1, Vez.End);
    OperandBus.SetArgEnd(start);
  };
  int32_t mode = 0;
  bool havePoint = false;
  double px = 0, py = 0;
  bool skipActive = false;
  std::vector<int> numbers, strings;
  for (int i = start + 1; i <= Vez.End;) {
    const int16_t t = TagAt(i);
    if (t == kMode) {
      mode = static_cast<int32_t>(std::lround(Value(i)));
      ++i;
    } else if (t == kP) {
      TElementOperand p;
      if (!ElementAt(i, p) || !p.Defined) {
        ErrorByte = 111;
        return finish();
      }
      havePoint = true;
      px = p.X;
      py = p.Y;
      i += 4;
    } else if (t == kActiveSet) {
      skipActive = true;
      ++i;
    } else if (t >= tag::LastErrorNumber && IsNumber(i)) {
      numbers.push_back(i);
      ++i;
    } else if (tag::IsStringVariable(t)) {
      strings.push_back(i);
      ++i;
    } else {
      ErrorByte = 113;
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
      ErrorByte = 114;
      return finish();
    }
    search();
    store(0, DogSnap.CaughtX);
    store(1, DogSnap.CaughtY);
  } else if (mode == 7 || mode == 8) {
    if (numbers.size() < 3) {
      ErrorByte = 114;
      return finish();
    }
    if (mode == 7) search();
    store(0, DogFind.Caught.Kind);
    store(1, DogSnap.CaughtX);
    store(2, DogSnap.CaughtY);
  } else if (!EditorQuery(mode, numbers, strings)) {
    ErrorByte = 114;
  }
  finish();
}

}  // namespace

void InstallVezSnapStatements() { VezSetHandler(kDogFind, DogFindStatement); }

}  // namespace kv
