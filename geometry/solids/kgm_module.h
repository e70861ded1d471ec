#pragma once
// The KGM statement module (entry 12 of the module table): the solids of a program. It runs
// only beside GM3: its start (word 0) fails with error 1 unless GM3 runs, and a statement while
// neither runs only sets error 1.
//
// The dispatcher runs each statement in the GM3 statement frame (hourglass; cursor and bus count
// put back, also when a handler throws), then copies KgmPendingError, the error a handler left,
// into the error byte. A word without a row writes "KGM: опеpатоp с кодом N не обpабатывается"
// to the console and is no error. The statements plug their handlers into KgmHandlers; a row
// whose handler is not there yet does nothing.
//
// Start: the object heap (swap file "objs.tmp" in the scratch folder), the solid store, the
// texture and section tables, the tolerances reset. End: all of them freed.
#include <cstdint>

namespace kv {

void InstallKgmModule();
void KgmDispatch();
void KgmStart();
void KgmEnd();

// The error a handler leaves for the dispatcher to report (0: none).
extern int32_t KgmPendingError;
// Raised by a handler that leaves a result on the bus and set the bus count itself.
extern bool KgmResultKept;

// The statements' handlers; P is the statement word's cell, C its last cell.
struct TKgmHandlers {
  using TCells = void (*)(int32_t p, int32_t c);
  using TCellsKept = void (*)(int32_t p, int32_t c, bool& kept);
  using TCellsByRef = void (*)(int32_t& p, int32_t& c);
  TCells SaveSol = nullptr, LoadSol = nullptr, Shide = nullptr, Sshow = nullptr, Select = nullptr,
         AaRegion = nullptr, Bound = nullptr, CrossPoints = nullptr, Exp = nullptr, Tolproc = nullptr;
  TCellsByRef Sshade = nullptr, Sol = nullptr;
  TCellsKept Bmap = nullptr, MassProp = nullptr, Interior = nullptr, Kh = nullptr;
  // AA of solids: the operands from `first`, the result solid `target` (1 or more).
  void (*Aa)(int32_t first, int32_t c, int32_t target, bool flag) = nullptr;
  // The texture and section tables, made at start and freed at end.
  void (*TexturesCreate)() = nullptr;
  void (*TexturesFree)() = nullptr;
  void (*KhTableCreate)() = nullptr;
  void (*KhTableFree)() = nullptr;
};
extern TKgmHandlers KgmHandlers;

}  // namespace kv
