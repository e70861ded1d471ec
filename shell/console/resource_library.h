#pragma once
// The system's resource library ROZOZAZA.DLL (the CAD editor's cursors among others): a
// resource bundle file in the library folder, opened as a data file once.
#include "platform/resource_bundle.h"

namespace kv {

inline constexpr char kResourceLibraryName[] = "ROZOZAZA.DLL";

// The opened library, nullptr when it cannot be read.
const platform::TResourceBundle* ResourceLibrary();
// Opens it and says so in a box when it cannot be read; the run goes on either way.
void CheckResourceLibrary();
// Forgets the opened library (the next use opens it again).
void ResetResourceLibrary();

}  // namespace kv
