#include "cad/views/kcad_print_exports.h"

#include "cad/views/kcad_print_job.h"

KV_EXPORT void incElemNum() { kv::cad::IncElemNum(); }
