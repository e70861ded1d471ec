// DOGFIND: the snapping search at a point, or a query of the last catch.
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/search/dog_snap.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kDogFind = 190;
constexpr int16_t kMode = 157, kActiveSet = 196;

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
  std::vector<int> numbers;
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
      ++i;  // the editor queries' texts
    } else {
      ErrorByte = 113;
      return finish();
    }
  }
  auto store = [&](size_t k, double v) {
    Cell(numbers[k]).SetNumber(v);
    QelStoreCell(numbers[k]);
  };
  if (mode < 7) {
    if (numbers.size() < 2) {
      ErrorByte = 114;
      return finish();
    }
    if (havePoint) {
      DogSnap.X = px;
      DogSnap.Y = py;
    }
    DogSnap.SkipActiveSet = skipActive;
    DogSnap.RangeEnd = {-1, 0};
    DogSnapSearch();
    store(0, DogSnap.CaughtX);
    store(1, DogSnap.CaughtY);
  } else if (mode == 7 || mode == 8) {
    if (numbers.size() < 3) {
      ErrorByte = 114;
      return finish();
    }
    if (mode == 7) {
      if (havePoint) {
        DogSnap.X = px;
        DogSnap.Y = py;
      }
      DogSnapSearch();
    }
    store(0, DogFind.Caught.Kind);
    store(1, DogSnap.CaughtX);
    store(2, DogSnap.CaughtY);
  }
  // The editor's queries (100 and above) answer only inside the editor.
  finish();
}

}  // namespace

void InstallVezSnapStatements() { VezSetHandler(kDogFind, DogFindStatement); }

}  // namespace kv
