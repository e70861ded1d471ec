/*
 * Forwards the two exported calls straight to their counterparts in kv::cad.
 */
#include "cad/views/kcad_print_exports.h"

#include "cad/views/kcad_print_job.h"
#include "cad/views/tfprint_form.h"

KV_EXPORT void incElemNum() { kv::cad::IncElemNum(); }

KV_EXPORT double KCADGetPrintScale() { return kv::cad::KCADPrintScaleValue(); }
