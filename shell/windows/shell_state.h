#pragma once
// What the toolkit's windows share while the SHELL module runs: the one window manager, the
// SHELL message that handlers read and write, and the names of the handler subroutines.
#include "shell/toolkit/shell_handlers.h"
#include "shell/toolkit/shell_message.h"

namespace kv {

class TKhiWindowManager;

// Nil while no manager runs.
TKhiWindowManager* ShellManager();
// Makes the manager the message's directory too.
void SetShellManager(TKhiWindowManager* manager);
TShellMessage& ShellMessage();
TShellHandlerList& ShellHandlers();

}  // namespace kv
