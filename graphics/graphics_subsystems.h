#pragma once
// Puts the graphics layer's services into the run-time: the graphics statement module.
namespace kv {

void InstallGraphicsSubsystems();

}  // namespace kv
