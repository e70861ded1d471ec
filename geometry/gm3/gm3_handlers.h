#pragma once
// The handlers the GM3 dispatcher calls, one member a row of its table. The built statements
// are bound here; a statement built by a later layer binds its member when that layer is
// installed, and until then its row does nothing. Tests put spies in.
//
// A handler without arguments reads its statement from Gm3.Args (its word, its cursor Pos and
// last cell Count, which it may move) and may raise Gm3.ResultKept.
#include <cstdint>

namespace kv {

struct TGm3Handlers {
  using TPlain = void (*)();
  using TCells = void (*)(int32_t p, int32_t c);
  using TAt = void (*)(int32_t p);
  using TFlag = void (*)(bool flag);
  using TWord = void (*)(int16_t& op);
  TPlain Cc, CcAxisPair, CutsCurve, CutsSurface, Matr, Op114, Slice, SsAddup, Ss, Cutf, Projec, Tobase3d, Listcurv,
      Surfarea, Inters, Dist, HideShade, Cros, Quasiequ;
  TCells Mark, Info, Conic, P3d, Cyl, Cn, Hsp, Tor, L3d, Sphere, SolidMass, Perspect;
  TAt SsCss, Css, Export, SolidExport;
  TFlag Pl;
  TFlag Solid;     // true: AS
  TFlag SaveLoad;  // true: SAVEGM
  TWord Pnt, Coord;
  void (*Regular)(int32_t surface);
  void (*Show)(int32_t p, int32_t first, int32_t c);
  // DRAW3D of the graphics module over cells first .. last (TOBASE with a DRAW3D word).
  TCells Draw3d;
};
extern TGm3Handlers Gm3Handlers;

// A statement of a layer above the module (the surfaces, the 3-D statements) bound by its word
// (100 + keyword code): it takes every form of the word, reading the statement from Gm3.Args,
// in place of the word's rows. Null gives the word back to its rows.
using TGm3StatementHandler = void (*)();
void Gm3SetStatementHandler(int op, TGm3StatementHandler handler);
// The handlers as the module binds them.
TGm3Handlers Gm3BuiltHandlers();

}  // namespace kv
