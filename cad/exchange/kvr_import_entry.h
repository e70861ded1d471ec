#pragma once
// The run-time's DXF import: IMPORTDXF binds forQEL_StartDXFImport
// of libKCAD.so and imports a DXF file straight into the current graphics base, without a
// dialog and without waiting for anyone. Every entity becomes records (AddRecord): lines,
// circles, arcs, polylines, solids and splines as line and arc records, texts and dimensions
// as text and dimension records (or a dimension's block as plain elements); the program lines
// POINT and XLINE write are dropped. The calling rules are those of
// graphicsdb/format/dog_abi.h: no exception leaves the export.
#include <cstdint>

#include "core/long_string.h"
#include "graphicsdb/format/dog_abi.h"
#include "platform/export.h"

// The file is a path text (Windows-1251); precision is the number of decimals of the import's
// coincidence tolerance, tolerance the chord tolerance of splines; dimensions come as their
// blocks' elements when dims is true; dos says the file's texts are in the DOS code page.
KV_EXPORT kv::TDogBool forQEL_StartDXFImport(kv::PLongStr file, int32_t precision, double tolerance, kv::TDogBool dims,
                                             kv::TDogBool dos);
