#pragma once
// The print job's export: the run-time reports each element it draws onto the printer.
#include "platform/export.h"

KV_EXPORT void incElemNum();
