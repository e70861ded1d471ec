#include "launcher/parent_obj.h"

#include "core/long_string.h"
#include "launcher/binding/qel_binding.h"

namespace kv::launcher {

uint8_t& BusyCount() {
  static uint8_t count = 0;
  return count;
}

TEventMethod LoadedEventMethod() {
  return [](std::string_view routine) {
    using F = void (*)(PLongStr);
    if (const auto f = QelBinding().EntryAs<F>("KX_EventMethod")) {
      LongString name(routine);
      f(name.get());
    }
  };
}

void TParentObj::WriteMessage(int32_t action, int32_t tag, int32_t owner) {
  // The results are not looked at: a program without these fields still gets its call.
  const int32_t st = Form.MessageStruct;
  access_.PutInt(st, 1, "Action", action, 1);
  access_.PutInt(st, 1, "Tag", tag, 1);
  access_.PutInt(st, 1, "Owner", owner, 1);
}

void TParentObj::SendProgramEvent(int32_t action, int32_t tag, int32_t owner, std::string_view handler,
                                  bool checkBusy, bool keepMainPanel) {
  if ((checkBusy && BusyCount() > 0) || handler.empty()) return;
  WriteMessage(action, tag, owner);
  if (!Form.AcceptEvent(owner, tag, -1, action)) return;
  Form.BeginProgramAction(keepMainPanel);
  ++BusyCount();
  try {
    if (eventMethod_) eventMethod_(handler);
  } catch (...) {
    --BusyCount();
    Form.EndProgramAction(false, keepMainPanel);
    throw;
  }
  --BusyCount();
  Form.EndProgramAction(false, keepMainPanel);
}

}  // namespace kv::launcher
