// Values for the debugger, nested evaluation of instruction buffers and the CAM run.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/library_folder.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

bool IsNumberTag(int t) { return t == tag::Number || (t >= tag::LastErrorNumber && t <= tag::FrameNumberLast + 1); }
bool IsStringTag(int t) { return t == tag::String || (t >= tag::GlobalStringFirst && t <= tag::StringStoreLast); }

// The bus, program counter and error byte a nested evaluation leaves as it found them.
class TSavedMachine {
 public:
  explicit TSavedMachine(bool restoreError) : error_(ErrorByte), restoreError_(restoreError) {
    if (Program) pc_ = Program->PC;
  }
  ~TSavedMachine() {
    bus_.Restore();
    if (Program) Program->PC = pc_;
    if (restoreError_) ErrorByte = error_;
  }
  TSavedMachine(const TSavedMachine&) = delete;
  TSavedMachine& operator=(const TSavedMachine&) = delete;

 private:
  TSavedBus bus_;
  int32_t pc_ = 0;
  uint8_t error_;
  bool restoreError_;
};

const std::string& NotInitialisedText() {
  static const std::string t = platform::FromUtf8("массив не проинициализирован");
  return t;
}

// The text of one value of the given type at `address`.
std::string ValueText(int32_t type, int32_t module, const uint8_t* address) {
  if (module != 0) {
    if (module < 0 || module >= ModuleCount || !ModuleTable[module].TypeProvider) return "type error";
    return ModuleTable[module].TypeProvider->ValueAsText(type, const_cast<uint8_t*>(address));
  }
  if (type == elem::Double) {
    double v;
    std::memcpy(&v, address, sizeof v);
    return NumberText(v);
  }
  if (type == elem::Int32) {
    int32_t v;
    std::memcpy(&v, address, sizeof v);
    return std::to_string(v);
  }
  if (type == elem::String) {
    PHeapStr s;
    std::memcpy(&s, address, sizeof s);
    return "\"" + HeapStrToStr(s) + "\"";
  }
  return "type error";
}

// Item `item` (from 1) of `count` values of `size` bytes from `at`, or all of them in brackets.
template <typename ItemAt>
std::string ItemsText(int32_t count, int32_t item, int32_t type, int32_t module, ItemAt itemAt) {
  if (item > 0) {
    const uint8_t* a = item <= count ? itemAt(item - 1) : nullptr;
    return a ? ValueText(type, module, a) : std::string();
  }
  std::string text = "[";
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* a = itemAt(i);
    if (!a) break;
    if (i > 0) text += ", ";
    text += ValueText(type, module, a);
  }
  return text + "]";
}

// The place of one value to show: a pointer only where the run-time put one (plain zeros read
// as nil), a number only where no pointer lies; nullptr otherwise. Reading makes no place.
const uint8_t* ShownPlace(int64_t offset, int32_t size, TPlace kind) {
  if (offset < 0 || offset > INT32_MAX) return nullptr;
  const uint8_t* a = QelDataBlockAddress(static_cast<int32_t>(offset), size);
  if (!a) return nullptr;
  if (kind == TPlace::Plain) return QelDataBlockNumber(static_cast<int32_t>(offset), std::min(size, 8));
  if (QelHoldsPointer(*Variables.Current, a, kind)) return a;
  return std::all_of(a, a + size, [](uint8_t b) { return b == 0; }) ? a : nullptr;
}

std::string TypedVariableText(int32_t type, int32_t index, int32_t module, int32_t offset, int32_t item) {
  const int32_t size = QelTypeElementSize(type, module);
  if (size <= 0) return "type error";
  const TPlace kind = QelPlaceOfType(type, module);
  if (index < 0) {
    const uint8_t* a = ShownPlace(offset, size, kind);
    return a ? ValueText(type, module, a) : std::string();
  }
  const TNextSub* frame = Variables.Current;
  if (!frame || static_cast<size_t>(index) >= frame->Stores->Descriptors.size()) return {};
  const TVarDescriptor& d = frame->Stores->Descriptors[static_cast<size_t>(index)];
  if (d.Count == -1) {
    const uint8_t* slot = ShownPlace(offset, sizeof(TDMA*), QelArrayPlaceOf(d.ElementType, d.ModuleIndex));
    TDMA* array = nullptr;
    if (slot) std::memcpy(&array, slot, sizeof array);
    if (!array) return NotInitialisedText();
    if (array->ItemSize < size) return "type error";
    return ItemsText(array->Last + 1, item, type, module,
                     [&](int32_t i) { return static_cast<const uint8_t*>(array->ItemPtr(i)); });
  }
  return ItemsText(d.Count, item, type, module,
                   [&](int32_t i) { return ShownPlace(int64_t{offset} + int64_t{i} * size, size, kind); });
}

}  // namespace

std::string NumberText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void FreeCamLibrary() {
  if (CamLibrary) platform::FreeLibrary(CamLibrary);
  CamLibrary = nullptr;
}

}  // namespace kv

using namespace kv;

KV_EXPORT double KV_GetVar(int32_t code) {
  try {
    return QelGetNumber(code);
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void KV_GetStr(PLongStr* text, int32_t code) {
  try {
    AssignLongStr(text, HeapStrView(QelGetString(code)));
  } catch (...) {
  }
}

KV_EXPORT double KV_GetV(int32_t n) {
  double v = 0;
  try {
    QelGetV(n, v);
  } catch (...) {
    v = 0;
  }
  return v == UndefinedValue ? 0 : v;
}

KV_EXPORT uint8_t KV_GetG(int32_t kind, int32_t n, double* v1, double* v2, double* v3) {
  double a = 0, b = 0, c = UndefinedValue;
  try {
    QelElementVarAccess(false, kind, n, a, b, c);
  } catch (...) {
    c = UndefinedValue;
  }
  const bool defined = c != UndefinedValue;
  if (!defined) a = b = c = 0;
  if (v1) *v1 = a;
  if (v2) *v2 = b;
  if (v3) *v3 = c;
  return defined ? 1 : 0;
}

KV_EXPORT void KV_GetNewVar(PLongStr* text, int32_t type, int32_t index, int32_t module, int32_t offset,
                            int32_t item) {
  try {
    AssignLongStr(text, TypedVariableText(type, index, module, offset, item));
  } catch (...) {
  }
}

KV_EXPORT void KV_RunBuff(PLongStr* text, const TOperandCell* code, int32_t count, TOperandCell* value) {
  AssignLongStr(text, {});
  if (EndOfWork || WorkMode != 1) return;
  std::string result;
  TOperandCell cell{};
  WorkMode = 2;
  try {
    TSavedMachine saved(true);
    EmptyBusKeepingStrings();
    ErrorByte = 0;
    bool failed = false;
    try {
      QelRunBuffer(code, code ? count : 0);
    } catch (...) {
      failed = true;
    }
    TOperandBus& bus = OperandBus;
    if (failed || ErrorByte != 0 || bus.BusTop != 1 || !(IsNumberTag(bus.Cells[1].Tag) || IsStringTag(bus.Cells[1].Tag))) {
      if (bus.BusTop > 0) BusFreeCells(1, std::min(bus.BusTop, BusCells - 1));
      result = platform::FromUtf8("*Ошибка в выражении*");
      ErrorByte = 0;
    } else {
      cell = bus.Cells[1];
      if (IsNumberTag(cell.Tag)) {
        result = NumberText(cell.Number());
      } else {
        result = HeapStrToStr(cell.HeapStr());
        BusFreeCells(1, 1);
        // The text is given back; the freed string is not.
        cell.SetPointer(nullptr);
      }
    }
  } catch (...) {
    result = platform::FromUtf8("*Ошибка в выражении*");
    cell = TOperandCell{};
  }
  if (value) *value = cell;
  WorkMode = 1;
  EndOfWork = 0;
  try {
    AssignLongStr(text, result);
  } catch (...) {
  }
}

KV_EXPORT void KV_RunKavroCAM(const TOperandCell* code, int32_t count) {
  try {
    CamLibrary = platform::LoadLibrary(WithTrailingDelimiter(platform::ModuleFolder()) + "KavroCAM.EXE");
  } catch (...) {
    CamLibrary = nullptr;
  }
  const int32_t workMode = WorkMode;
  const uint8_t endOfWork = EndOfWork;
  EndOfWork = 0;
  EditorDebugOn = 1;
  try {
    TSavedMachine saved(false);
    EmptyBusKeepingStrings();
    ErrorByte = 0;
    try {
      QelRunCamBuffer(code, code ? count : 0);
    } catch (...) {
    }
    ErrorByte = 0;
  } catch (...) {
  }
  WorkMode = workMode;
  EndOfWork = endOfWork;
  FreeCamLibrary();
}
