#pragma once
// The running program's root class (class 0 of the run-time's class table), as the launcher
// reads it: its integer properties by name and whether it has a routine.
#include <string_view>

#include "launcher/binding/struct_access.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

// Class 0 of the table; null for a missing table or an empty one.
TAbstractKClass* RootClass(TAbstractClassTable* table);
// The run-time's current class table (GetKClassTable through the binding); null without it.
TAbstractClassTable* LoadedClassTable();
// A property's value as an integer: integer and boolean properties as they are, a real one
// rounded; a string or a record is no integer. Missing root: nothing is found.
TRootPropertyLookup RootPropertyLookup(TAbstractKClass* root);
bool RootHasMethod(TAbstractKClass* root, std::string_view name);

}  // namespace kv::launcher
