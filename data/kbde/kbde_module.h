#pragma once
// KBDE, the statement module of numbered databases, queries and tables (module table entry
// 14). Statements DB, DB$, QUERY, QUERY$, TABL, TABL$, BDERES, BDERES$, BDEFREEID,
// BDEDBLIST and BDEDBLIST$; the statement word on the bus is 100 + its code.
namespace kv {

// Registers the module and installs its field access for the SETS module.
void InstallKbdeModule();
void KbdeDispatch();

}  // namespace kv
