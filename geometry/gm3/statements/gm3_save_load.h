#pragma once
// SAVEGM and LOADGM: the whole GM3 model as three files from one name N: the object store
// (N), the mesh store (N1, N's last character raised by one) and the GPS element records
// (N2, N1's raised the same way).
namespace kv {

// The statement of Gm3.Args; `save` true for SAVEGM.
void Gm3SaveLoadStatement(bool save);
// At module start: kind-9 records 1 and 2 hold the saved counters, so curve lists start at 3.
void Gm3ReserveCounterRecords();

}  // namespace kv
