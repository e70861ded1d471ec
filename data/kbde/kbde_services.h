#pragma once
// What other subsystems and libraries reach of the KBDE objects.
#include "data/kbde/kbde_objects.h"

namespace kv::kbde {

// The KBDE dataset an outside library holds (a query's or table's, or one made for it), with
// its back end; nullptr for any other object.
platform::db::TDataset* KbdeKnownDataSet(const void* object, TBackEnd* backEnd = nullptr);

// Installs the field access of queries and tables into the SETS module's interface.
void InstallKbdeServices();

}  // namespace kv::kbde
