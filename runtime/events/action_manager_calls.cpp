// The event queue's handlers call program code through the subroutine machinery.
#include <cmath>
#include <cstring>
#include <string>

#include "core/heap_string.h"
#include "runtime/events/action_manager.h"
#include "runtime/image/operand_cell.h"
#include "runtime/model/class_model.h"
#include "runtime/model/frames_model.h"
#include "runtime/model/rec.h"
#include "runtime/sets/struct_heap.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// The call takes the name from bus cell 1 and the parameters above it; it entered a frame
// when the call depth grew.
bool CallSub(const std::string&, uint8_t noExport) {
  const int32_t depth = Variables.CallDepth;
  QelCallSubByName(noExport ? CallNoExport : 0);
  return Variables.CallDepth > depth;
}

bool CallMethod(const std::string&, uint8_t noExport) {
  const int32_t depth = Variables.CallDepth;
  QelCallMethodByName(noExport ? CallNoExport : 0);
  return Variables.CallDepth > depth;
}

bool SetProperty(const std::string& name, int16_t cellTag, const uint8_t* payload) {
  TKClass* cls = ProgramModel && Variables.Current ? ProgramModel->Class(Variables.Current->ClassIndex) : nullptr;
  if (!cls) return false;
  if (cellTag == tag::String) {
    PHeapStr s;
    std::memcpy(&s, payload, sizeof s);
    return cls->SetTextByName(name, HeapStrToStr(s).c_str());
  }
  double v;
  std::memcpy(&v, payload, sizeof v);
  int32_t type = -1, kind = 0;
  cls->PathTypeInfo(name, type, kind);
  switch (type) {
    case kRecInteger: {
      int32_t i = 0;
      return RoundToInt32(v, i) && cls->SetIntegerByName(name.c_str(), i);
    }
    case kRecReal: return cls->SetRealByName(name.c_str(), v);
    case kRecBoolean: return cls->SetBooleanByName(name.c_str(), v != 0 ? 1 : 0);
    default: return false;
  }
}

}  // namespace

void QelInstallEventCalls() {
  TEventCallServices s;
  s.CallSubByName = CallSub;
  s.CallMethodByName = CallMethod;
  s.RunMainLoop = QelMainLoop;
  s.ReturnFromSub = QelReturnFromSub;
  s.WriteExports = QelWriteExports;
  s.ReadImports = QelReadImports;
  s.SetFrameProperty = SetProperty;
  s.ReleaseWaits = EventCallServices().ReleaseWaits;  // the display's, installed before
  SetEventCallServices(s);
}

}  // namespace kv
