/*
 * Keeps the toolkit's shared state in one place; SetShellManager() updates the pointer and the
 * message's Directory together, so the two stay equal, null included.
 */
#include "shell/windows/shell_state.h"

#include "shell/windows/window_manager.h"

namespace kv {
namespace {

TKhiWindowManager* gManager = nullptr;

}  // namespace

TKhiWindowManager* ShellManager() { return gManager; }

void SetShellManager(TKhiWindowManager* manager) {
  gManager = manager;
  ShellMessage().Directory = manager;
}

TShellMessage& ShellMessage() {
  static TShellMessage message;
  return message;
}

TShellHandlerList& ShellHandlers() {
  static TShellHandlerList list;
  return list;
}

}  // namespace kv
