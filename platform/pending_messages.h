#pragma once
// The hook through which long computations of the layers above let the window messages that
// wait be handled, so that the application stays responsive while they run. The application
// object installs its message pump when it is made; without one (batch runs, tests) a call
// does nothing.
namespace kv::platform {

using TPendingMessagesPump = void (*)();

void SetPendingMessagesPump(TPendingMessagesPump pump);
TPendingMessagesPump GetPendingMessagesPump();
// Runs the installed pump once.
void PumpPendingMessages();

}  // namespace kv::platform
