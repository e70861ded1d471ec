#include "launcher/form_x.h"

namespace kv::launcher {

namespace {
constexpr char kMessageLabel[] = "Message";
constexpr char kWinLabel[] = "Win";
}  // namespace

TFormX::TFormX(TStructAccess& access, TEventMethod eventMethod)
    : access_(access), events_(*this, access, std::move(eventMethod)) {}

void TFormX::PropertyChanged(std::string_view name) {
  if (name != "MessageX" || !Root) return;
  if (Root->GetIntegerByName("MESSAGEX", 0) != 1) return;
  // A program without MessageCount sends one message.
  const int32_t count = Root->FindPropertyByPath("MessageCount") == -1 ? 1 : Root->GetIntegerByName("MessageCount", 1);
  Root->SetIntegerByName("MESSAGECOUNT", 0);
  for (int32_t i = 1; i <= count; ++i) {
    bool ok = true;
    const int32_t action = access_.ReadIntField(MessageStruct, i, kMessageLabel, 1, ok, "Action");
    const int32_t owner = access_.ReadIntField(MessageStruct, i, kMessageLabel, 1, ok, "Owner");
    const int32_t tag = access_.ReadIntField(MessageStruct, i, kMessageLabel, 1, ok, "Tag");
    ExecuteMessage(action, owner, i, tag);
  }
  Root->SetIntegerByName("MESSAGEX", 0);
}

void TFormX::ExecuteMessage(int32_t action, int32_t owner, int32_t index, int32_t tag) {
  if (action == 3) {
    events_.CloseApplication();
  } else if ((action >= 1 && action <= 8)) {
    if (OnBuilderMessage) OnBuilderMessage(action, owner, index, tag);
  } else if (action >= 20) {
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
  if (!WinStruct) return;
  bool ok = true;
  std::string handler;
  access_.ReadStrField(WinStruct, 1, kWinLabel, handler, ok, "HandlerWin");
  access_.PutInt(MessageStruct, 1, "Ret", 1, 1);
  events_.SendProgramEvent(actCloseQuery, 0, ownGraphWindow, handler, true, false);
  const int32_t ret = access_.ReadIntField(MessageStruct, 1, kMessageLabel, 1, ok, "Ret");
  canClose = ret != 0;
}

void TFormX::Close() {
  bool canClose = true;
  FormCloseQuery(canClose);
  if (canClose) Running = false;
}

}  // namespace kv::launcher
