/*
 * Setting up graphics here comes down to one call, InstallKgrModule.
 */
#include "graphics/graphics_subsystems.h"

#include "graphics/kgr_module.h"

namespace kv {

void InstallGraphicsSubsystems() { InstallKgrModule(); }

}  // namespace kv
