#pragma once
// The SHELL event wait and dispatch: events come from the manager's queue, the console's keys
// and mouse and the SHELL timer; a pass routes one event to a window and returns to the program
// when an event is left unconsumed.
#include <cstdint>

#include "shell/toolkit/shell_message.h"
#include "shell/windows/shell_rect.h"

namespace kv {

class TKhiWindowManager;

void ShellWaitEvent(TKhiWindowManager& manager, TShellEvent& event);
void ShellDispatchEvents(TKhiWindowManager& manager, bool wait);
void ShellSendEvent(TKhiWindowManager& manager, TShellEvent& event);
void ShellPostExit(TKhiWindowManager& manager);
// 2 a key, 1 the left button alone, 3 Alt held, 0 another button.
std::uint8_t ShellWaitInput(TKhiWindowManager& manager, const TShRect& area);

// The display form sets it after putting SH_EXIT in the queue as its window closes.
void ShellSetEventPosted();

}  // namespace kv
