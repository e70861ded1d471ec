// Part of libQel3.so only: loading the library puts the graphics services into the run-time.
// This may run before the layers' own static initialisers, so what it calls touches only
// constant-initialised state (the console pointer, the module table, plain pointers).
#include "graphics/graphics_subsystems.h"

namespace {

__attribute__((constructor(200))) void InstallOnLoad() { kv::InstallGraphicsSubsystems(); }

}  // namespace
