#pragma once
// The main form's application-message hook (ApplicationEvents1): it sees every message of the
// editor before it is dispatched, starts the long job behind a shown progress window, maps the
// editor-wide shortcuts, gives the mouse wheel to the drawing view and chooses the help
// context of F1. It also holds the main form's own Alt keys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/application_events.h"
#include "platform/message_loop.h"

namespace kv::cad {

class TKcadHook {
 public:
  TKcadHook();
  ~TKcadHook();
  TKcadHook(const TKcadHook&) = delete;
  TKcadHook& operator=(const TKcadHook&) = delete;

  // TFMod2D.ApplicationEventsMessage.
  void ApplicationEventsMessage(platform::TMsg& msg, bool& handled);
  // A message the run-time's own loop hands on (ApplicationOnMessage): one the events
  // component has just given the hook is not taken twice.
  void RunTimeMessage(platform::TMsg& msg, bool& handled);
  // The main form's own key-down event: only while Alt is held. True when it took the key.
  bool FormKeyDown(uint16_t key, unsigned shift);

  // The help context F1 asks for now: the focused control's, then the first rule that holds.
  int32_t HelpContext() const;
  int32_t BaseHelpContext() const;
  // Shows help for a context: the help viewer's command 15 on the editor's help file.
  std::function<void(int32_t context)> ShowHelp;
  // A program of the drawing panel runs (the view panel's tool run).
  std::function<bool()> ProgramRunning;
  int32_t LastHelpContext = 0;

 private:
  bool KeyDown(uint16_t key, unsigned shift);
  bool Wheel(const platform::TMsg& msg);
  void NextPage(int by);
  void DeleteKey(bool& handled);
  std::unique_ptr<platform::TApplicationEvents> events_;
  // The run-time's own loop hands on the messages its handler gets, which the events
  // component saw already: the same message is taken once.
  const platform::TMsg* last_ = nullptr;
  platform::TMsg lastCopy_{};
};

// The editor's hook; null while the editor has none.
TKcadHook* KcadHook();
// The context numbers F1 may ask for, every one of them (the help file maps each).
const std::vector<int32_t>& KcadHelpContexts();

}  // namespace kv::cad
