// Part of libQel3.so only: loading the library puts the graphics services into the run-time.
#include "graphics/graphics_subsystems.h"

namespace {

__attribute__((constructor)) void InstallOnLoad() { kv::InstallGraphicsSubsystems(); }

}  // namespace
