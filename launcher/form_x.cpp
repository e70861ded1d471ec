/*
 * Builds a program's window contract by running its InitW method, checking the root class and
 * taking its message structure, then serves the program's messages until closing is allowed. The
 * root's change callback leads through RootChanged to PropertyChanged, which reads a batch from
 * the Message structure and hands each entry to ExecuteMessage. BuildWindows has to succeed first,
 * since it supplies both Root and MessageStruct. Running is the shared stop flag: Close clears it
 * and BuildWindows tests it after InitW.
 */
#include "launcher/form_x.h"

#include "core/long_string.h"
#include "launcher/binding/qel_binding.h"
#include "launcher/root_class.h"
#include "platform/ansi_text.h"
#include "platform/message_box.h"

namespace kv::launcher {

namespace {
constexpr char kFormXMessageLabel[] = "Message";
constexpr char kFormXWinLabel[] = "Win";
// "Класс верхнего объекта должен быть InitW"
constexpr char kNotInitW[] =
    "\xCA\xEB\xE0\xF1\xF1 \xE2\xE5\xF0\xF5\xED\xE5\xE3\xEE \xEE\xE1\xFA\xE5\xEA\xF2\xE0 "
    "\xE4\xEE\xEB\xE6\xE5\xED \xE1\xFB\xF2\xFC InitW";
// "Ошибка в определение структур KavroX - NumMessage"
constexpr char kNoMessageStruct[] =
    "\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xE5 "
    "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0 KavroX - NumMessage";

// `form` is the `this` that BuildWindows registered, so the TFormX must stay alive while the root
// can still call back. A null name is passed on as an empty one.
void RootChanged(void* form, const char* name) {
  try {
    static_cast<TFormX*>(form)->PropertyChanged(name ? name : "");
  } catch (...) {
    // Nothing goes back into the run-time's assignment.
  }
}

}  // namespace

// Both entries are looked up once here and captured by value. Without KV_GetEndWork, EndWork
// answers false and BuildWindows therefore fails.
TBuildRunTime LoadedBuildRunTime() {
  using FSpec = void (*)(PLongStr);
  using FEnd = uint8_t (*)();
  const auto call = QelBinding().EntryAs<FSpec>("KX_CallMethod");
  const auto end = QelBinding().EntryAs<FEnd>("KV_GetEndWork");
  TBuildRunTime rt;
  rt.CallMethod = [call](const std::string& spec) {
    LongString s(spec);
    if (call) call(s.get());
  };
  rt.EndWork = [end] { return end && end() != 0; };
  rt.RootClass = [] { return RootClass(LoadedClassTable()); };
  return rt;
}

TFormX::TFormX(TStructAccess& access, TEventMethod eventMethod)
    : access_(access), events_(*this, access, std::move(eventMethod)) {}

bool TFormX::BuildWindows(const std::string& programFile, const TBuildRunTime& rt) {
  try {
    rt.CallMethod(programFile + ":InitW");
  } catch (...) {
    return false;
  }
  if (!Running || !rt.EndWork()) return false;
  Root = rt.RootClass();
  std::string libraryName;
  if (Root) {
    // The library of a class is the first name of its record: the class's own name.
    PHeapStr name = Root->ClassName();
    libraryName = name ? std::string(HeapStrView(name)) : std::string();
  }
  // A null Root leaves the name empty and fails here too, so Root can be used without a test
  // below.
  if (!platform::AnsiSameText(libraryName, "INITW")) {
    platform::MessageBox(kNotInitW, "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
    Root = nullptr;
    return false;
  }
  try {
    Root->SetChangeCallback(&RootChanged, this);
    int32_t number = 0;
    if (!ReadRootProperty(RootPropertyLookup(Root), "NumMessage", "NMessage", number)) return false;
    MessageStruct = number;
    return true;
  } catch (...) {
    platform::MessageBox(kNoMessageStruct, "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
    return false;
  }
}

void TFormX::PropertyChanged(std::string_view name) {
  if (name != "MessageX") {
    if (OnPropertyChanged) OnPropertyChanged(name);
    return;
  }
  if (!Root) return;
  if (Root->GetIntegerByName("MESSAGEX", 0) != 1) return;
  // A program without MessageCount sends one message.
  const int32_t count = Root->FindPropertyByPath("MessageCount") == -1 ? 1 : Root->GetIntegerByName("MessageCount", 1);
  // The count was read before this reset. With MessageCount 3, elements 1, 2 and 3 are executed;
  // with 0, none.
  Root->SetIntegerByName("MESSAGECOUNT", 0);
  for (int32_t i = 1; i <= count; ++i) {
    bool ok = true;
    const int32_t action = access_.ReadIntField(MessageStruct, i, kFormXMessageLabel, 1, ok, "Action");
    const int32_t owner = access_.ReadIntField(MessageStruct, i, kFormXMessageLabel, 1, ok, "Owner");
    const int32_t tag = access_.ReadIntField(MessageStruct, i, kFormXMessageLabel, 1, ok, "Tag");
    ExecuteMessage(action, owner, i, tag);
  }
  if (OnBatchEnd) OnBatchEnd();
  // Reset last: should this write come back through the change callback, the value 0 fails the
  // test for 1 and no second batch starts.
  Root->SetIntegerByName("MESSAGEX", 0);
}

void TFormX::ExecuteMessage(int32_t action, int32_t owner, int32_t index, int32_t tag) {
  // Tested before the range 1 to 8, which also contains 3, so closing never reaches
  // OnBuilderMessage.
  if (action == 3) {
    events_.CloseApplication();
  } else if ((action >= 1 && action <= 8)) {
    if (OnBuilderMessage) OnBuilderMessage(action, owner, index, tag);
  } else if (action >= 20) {
    // DoCommand needs a variable it may zero. With no control passed, code 70 shows no menu here.
    int32_t code = action;
    DoCommand(nullptr, code);
  }
  // 9 to 19: nothing.
}

void TFormX::DoCommand(void* control, int32_t& code) {
  switch (code) {
    case 70:
      if (control && ShowHelpMenu) ShowHelpMenu(control);
      break;
    case 71:
      if (ShowHelpContents) ShowHelpContents();
      break;
    case 72:
      break;
    case 73:
      if (ShowAbout) ShowAbout();
      break;
    case 74:
      if (OpenManual) OpenManual();
      break;
    default:
      return;
  }
  code = 0;
}

void TFormX::FormCloseQuery(bool& canClose) {
  // Without a window structure canClose keeps the caller's value, so Close, which passes true,
  // ends the run.
  if (!WinStruct) return;
  bool ok = true;
  std::string handler;
  access_.ReadStrField(WinStruct, 1, kFormXWinLabel, handler, ok, "HandlerWin");
  // Ret is 1 before the event goes out, so a handler that leaves it alone permits closing and one
  // that sets 0 refuses.
  access_.PutInt(MessageStruct, 1, "Ret", 1, 1);
  events_.SendProgramEvent(actCloseQuery, 0, ownGraphWindow, handler, true, false);
  const int32_t ret = access_.ReadIntField(MessageStruct, 1, kFormXMessageLabel, 1, ok, "Ret");
  canClose = ret != 0;
}

void TFormX::Close() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) Running = false;
}

}  // namespace kv::launcher
