#pragma once
// Puts the graphics layer's services into the run-time: the display console in place of the
// headless one, and the graphics statement module.
namespace kv {

void InstallGraphicsSubsystems();

}  // namespace kv
