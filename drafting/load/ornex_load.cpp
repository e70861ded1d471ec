// Loading the drafting extension binds the run-time library's structure accessors.
#include "drafting/structure_link.h"

namespace {

__attribute__((constructor(700))) void LoadOrnex() { kv::drafting::BindStructureAccessors(); }

}  // namespace
