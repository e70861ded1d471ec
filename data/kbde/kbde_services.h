#pragma once
namespace kv::kbde {

// Installs the field access of queries and tables into the SETS module's interface.
void InstallKbdeServices();

}  // namespace kv::kbde
