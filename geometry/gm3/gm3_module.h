#pragma once
// The GM3 statement module (entry 9 of the module table): its dispatcher, start and end.
//
// The dispatcher drops an input/output failure still pending from an earlier statement, takes
// the statement from the bus (cell ArgBase the word, ArgEnd its last cell) into the module
// state (Gm3.Args: its word, last cell and cursor, read through TStatementArgs), shows the
// hourglass while the statement runs and, also when a handler throws, puts the cursor back
// and sets the bus count to the statement's position unless the handler kept a result there.
//
// Start (word 0): display file "GM3.SHD" and "gm3.con" rewritten empty, the object store
// "GM3.Prm" and the point stream "gm3.ssd" made, the spline store marked absent. End (word 44):
// all of them erased and freed. They live in the scratch folder (gm3_scratch.h).
#include <cstdint>

namespace kv {

struct TGpsElement;

void InstallGm3Module();
void Gm3Dispatch();
void Gm3ModuleStart();
void Gm3ModuleEnd();

// Hooks of the surface layer: reset the surface cache and table, make and free the mesh store.
struct TGm3SurfaceHooks {
  void (*CacheReset)() = nullptr;
  void (*TableReset)() = nullptr;
  void (*MeshStoreCreate)() = nullptr;
  void (*MeshStoreFree)() = nullptr;
  // The two grid sizes of a stored surface; false when it cannot be opened.
  bool (*GridSize)(uint8_t surface, int32_t& first, int32_t& second) = nullptr;
  // Access to a point-grid surface: open it in the access cache (false when it is no such
  // surface or no slot is free), close it, and its point at (u, v) into a spatial record
  // (x, y, z, the x and y of the unit normal, the kind negated for a normal pointing down).
  bool (*Open)(uint8_t surface) = nullptr;
  void (*Close)(uint8_t surface) = nullptr;
  void (*DerivsAt)(uint8_t surface, TGpsElement& element, int16_t kind, double u, double v) = nullptr;
};
extern TGm3SurfaceHooks Gm3SurfaceHooks;

// Handlers of the statements built in the layers above the module (the surfaces and the 3-D
// statements), by statement op (100 + keyword code); a word without one does nothing.
using TGm3StatementHandler = void (*)();
void Gm3SetStatementHandler(int op, TGm3StatementHandler handler);

}  // namespace kv
