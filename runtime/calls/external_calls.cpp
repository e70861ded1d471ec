#include "runtime/calls/external_calls.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "platform/call_failure.h"
#include "platform/ffi_call.h"
#include "platform/library.h"
#include "runtime/calls/lib_cache.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

namespace {

constexpr int kErrNoLibrary = 134;
constexpr int kErrNoFunction = 135;
constexpr int kErrCallFailed = 136;

bool IsStringVar(int t) { return t >= tag::GlobalStringFirst && t <= tag::StringStoreLast; }
bool IsNumberVar(int t) { return tag::IsNumberVariable(t); }

// One argument's storage; the addresses handed to the function point in here.
struct TExternalArg {
  int32_t Kind = 0;  // the cell's tag to write back to (0: none)
  int BusIndex = 0;
  double Value = 0;
  std::vector<char> Text;  // zero-terminated, with room to write
  char* TextPtr = nullptr;

  void SetText(std::string_view s) {
    Text.assign(std::max(s.size() + 1, ExternalTextRoom), '\0');
    std::memcpy(Text.data(), s.data(), s.size());
    TextPtr = Text.data();
  }
  // What the function left behind the pointer.
  std::string ResultText() const {
    if (!TextPtr) return {};
    if (TextPtr >= Text.data() && TextPtr < Text.data() + Text.size())
      return std::string(TextPtr, strnlen(TextPtr, Text.data() + Text.size() - TextPtr));
    return std::string(TextPtr);
  }
};

std::string CellText(int i) { return HeapStrToStr(OperandBus.Cells[i].HeapStr()); }

void StoreTypedString(void* address, const std::string& text) {
  if (!address) return;
  PHeapStr old;
  std::memcpy(&old, address, sizeof old);
  HeapStrFree(old);
  PHeapStr fresh = HeapStrNew(text);
  std::memcpy(address, &fresh, sizeof fresh);
}

// The argument's text or number by value, or by address with the cell's tag to write back
// to (0: nothing comes back).
platform::TFfiArg PassText(TExternalArg& a, bool byAddress, int32_t backKind) {
  if (!byAddress) return platform::TFfiArg::Pointer(a.TextPtr);
  a.Kind = backKind;
  return platform::TFfiArg::Pointer(&a.TextPtr);
}
platform::TFfiArg PassNumber(TExternalArg& a, bool byAddress, int32_t backKind) {
  if (!byAddress) return platform::TFfiArg::Double(a.Value);
  a.Kind = backKind;
  return platform::TFfiArg::Pointer(&a.Value);
}

// Builds the argument of cell i; false when nothing is pushed for it.
bool Marshal(int i, bool byAddress, TExternalArg& a, std::vector<platform::TFfiArg>& args) {
  TOperandBus& bus = OperandBus;
  const TOperandCell& c = bus.Cells[i];
  const int t = c.Tag;
  a.BusIndex = i;
  using platform::TFfiArg;
  if (t == tag::Number) {
    // A literal has no variable behind it: a copy's address, nothing written back.
    a.Value = c.Number();
    args.push_back(PassNumber(a, byAddress, 0));
    return true;
  }
  if (t == tag::String || IsStringVar(t)) {
    a.SetText(CellText(i));
    args.push_back(PassText(a, byAddress, t == tag::String ? 0 : t));
    return true;
  }
  if (IsNumberVar(t)) {
    a.Value = c.Number();
    args.push_back(PassNumber(a, byAddress, t));
    return true;
  }
  if (t == tag::TypedVariable) {
    void* address = bus.BusAddress[i];
    const int32_t type = bus.BusElementType[i];
    if (!address) return false;
    if (type == elem::Int32) {
      int32_t v;
      std::memcpy(&v, address, sizeof v);
      args.push_back(byAddress ? TFfiArg::Pointer(address) : TFfiArg::Int32(v));
      return true;
    }
    if (type == elem::String) {
      a.SetText(CellText(i));
      args.push_back(PassText(a, byAddress, t));
      return true;
    }
    std::memcpy(&a.Value, address, sizeof a.Value);
    args.push_back(PassNumber(a, byAddress, t));
    return true;
  }
  return false;
}

void WriteBack(const TExternalArg& a) {
  if (a.Kind == 0) return;
  TOperandBus& bus = OperandBus;
  const int i = a.BusIndex;
  if (IsStringVar(a.Kind)) {
    QelSetString(a.Kind, a.ResultText());
  } else if (IsNumberVar(a.Kind)) {
    QelSetNumber(a.Kind, a.Value);
  } else if (a.Kind == tag::TypedVariable) {
    if (bus.BusElementType[i] == elem::String)
      StoreTypedString(bus.BusAddress[i], a.ResultText());
    else if (bus.BusAddress[i])
      std::memcpy(bus.BusAddress[i], &a.Value, sizeof a.Value);
  }
}

// Keeps the current folder across the call: the function may change it.
class TFolderKeeper {
 public:
  TFolderKeeper() { saved_ = std::filesystem::current_path(ec_); }
  ~TFolderKeeper() {
    if (ec_) return;
    std::error_code ec;
    std::filesystem::current_path(saved_, ec);
  }

 private:
  std::error_code ec_;
  std::filesystem::path saved_;
};

// Holds the program event queue for the whole statement, its error reports included: no
// handler may run while the bus holds the call. A queue held before stays held.
class TQueueHold {
 public:
  TQueueHold() {
    if (TKTActionManager* queue = ActionManager()) {
      stopped_ = queue->Stopped;
      queue->SetStopped(1);
    }
  }
  ~TQueueHold() {
    if (TKTActionManager* queue = ActionManager()) queue->SetStopped(stopped_);
  }

 private:
  uint8_t stopped_ = 0;
};

void Finish() {
  ErrorContext.clear();
  QelClearBus();
}

}  // namespace

void QelOpRunDll() {
  TOperandBus& bus = OperandBus;
  TFolderKeeper folder;
  TQueueHold hold;
  ErrorContext.clear();
  const bool wantsResult = AddressOf(bus.CurrentInstruction) > 0;
  const int top = bus.BusTop;
  if (top < 2 || !BusCellIsString(top)) {
    QelReportError(0, kErrNoFunction);
    Finish();
    return;
  }
  const std::string function = CellText(top);
  const int resultCell = wantsResult ? top - 1 : 0;
  const int lastArg = wantsResult ? top - 2 : top - 1;

  void* library = nullptr;
  if (bus.Cells[1].Tag == tag::OwnExecutable) {
    library = platform::OwnExecutableHandle();
  } else {
    for (int i = 1; i <= lastArg && !library; ++i) {
      if (!BusCellIsString(i)) continue;
      library = QelLoadExternalLib(CellText(i));
      break;
    }
  }
  if (!library) {
    QelReportError(0, kErrNoLibrary);
    Finish();
    return;
  }
  ErrorContext += "  (\xf4\xf3\xed\xea\xf6\xe8\xff:" + function + ")";
  void* fn = platform::GetProcAddress(library, function.c_str());
  if (!fn) {
    QelReportError(0, kErrNoFunction);
    Finish();
    return;
  }

  try {
    std::deque<TExternalArg> store;  // stable addresses
    std::vector<platform::TFfiArg> args;
    platform::TFfiResult rtype = platform::TFfiResult::None;
    TExternalArg* resultText = nullptr;
    if (resultCell > 0) {
      const int t = bus.Cells[resultCell].Tag;
      const int32_t type = bus.BusElementType[resultCell];
      if (IsStringVar(t) || (t == tag::TypedVariable && type == elem::String)) {
        // The text comes back through the first parameter.
        resultText = &store.emplace_back();
        resultText->BusIndex = resultCell;
        resultText->Kind = t;
        resultText->SetText(CellText(resultCell));
        args.push_back(platform::TFfiArg::Pointer(&resultText->TextPtr));
      } else if (IsNumberVar(t)) {
        rtype = platform::TFfiResult::Double;
      } else if (t == tag::TypedVariable && bus.BusAddress[resultCell]) {
        rtype = type == elem::Int32 ? platform::TFfiResult::Int32 : platform::TFfiResult::Double;
      }
    }
    bool byAddress = false;
    for (int i = 2; i <= lastArg; ++i) {
      if (bus.Cells[i].Tag == tag::ByAddress) {
        byAddress = true;
        continue;
      }
      TExternalArg& a = store.emplace_back();
      if (!Marshal(i, byAddress, a, args)) store.pop_back();
      byAddress = false;
    }
    platform::TFfiValue value;
    platform::TakeCallFailure();
    if (!platform::FfiCall(fn, args, rtype, value)) {
      QelReportError(0, kErrCallFailed);
      Finish();
      return;
    }
    // A library that failed the call told why; its results are not taken.
    if (auto failure = platform::TakeCallFailure()) {
      ErrorContext += " " + *failure;
      QelReportError(0, kErrCallFailed);
      Finish();
      return;
    }
    if (resultCell > 0) {
      const int t = bus.Cells[resultCell].Tag;
      if (rtype == platform::TFfiResult::Double)
        QelStoreNumber(t, bus.BusAddress[resultCell], bus.BusElementType[resultCell], value.D);
      else if (rtype == platform::TFfiResult::Int32)
        std::memcpy(bus.BusAddress[resultCell], &value.I, sizeof value.I);
    }
    for (const TExternalArg& a : store) WriteBack(a);
  } catch (...) {
    QelReportError(0, kErrCallFailed);
  }
  Finish();
}

void QelRegisterRunDll() { QelRegisterOpcode(op::RunDll, QelOpRunDll); }

}  // namespace kv
