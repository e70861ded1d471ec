#pragma once
// What other subsystems and libraries reach of the KBDE objects.
#include <string>
#include <string_view>
#include <vector>

#include "data/kbde/kbde_objects.h"

namespace kv::kbde {

// The KBDE dataset an outside library holds (a query's or table's, or one made for it), with
// its back end; nullptr for any other object.
platform::db::TDataset* KbdeKnownDataSet(const void* object, TBackEnd* backEnd = nullptr);

// A program's BDE database as the engine's session shows it to other libraries: its switches
// and its parameter lines ("USER NAME=..."; the password is never handed out).
struct TKbdeSessionDatabase {
  bool Exclusive = false, KeepConnection = false, ReadOnly = false, LoginPrompt = false;
  std::vector<std::string> Params;
};
// The BDE database whose name is `name` (letter case ignored); false when there is none.
bool KbdeSessionDatabase(std::string_view name, TKbdeSessionDatabase& out);

// Installs the field access of queries and tables into the SETS module's interface.
void InstallKbdeServices();

}  // namespace kv::kbde
