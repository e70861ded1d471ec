#pragma once
// The print exports: the run-time reports each element it draws onto the printer, and asks
// for the print dialog's scale (1.0 when its text is no number).
#include "platform/export.h"

KV_EXPORT void incElemNum();
KV_EXPORT double KCADGetPrintScale();
