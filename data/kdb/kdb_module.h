#pragma once
// KDB, the statement module of bases, channels and records (module table entry 2).
namespace kv {

// Registers the module and installs its table field lists for the SETS module.
void InstallKdbModule();
void KdbDispatch();

}  // namespace kv
