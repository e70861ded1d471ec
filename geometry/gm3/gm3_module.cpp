#include "geometry/gm3/gm3_module.h"

#include <cmath>
#include <cstdlib>

#include "core/view3d.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_handlers.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_perspective.h"
#include "geometry/gm3/gm3_planes.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_statement_frame.h"
#include "graphics/current_view.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_statements.h"
#include "graphics/kgr_view.h"
#include "core/error_byte.h"
#include "platform/cursors.h"
#include "graphics/view3d_adapters.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

TGm3State Gm3;
TGm3SurfaceHooks Gm3SurfaceHooks;

TGm3Handlers Gm3BuiltHandlers() {
  TGm3Handlers h{};
  h.Cc = Gm3CcStatement;
  h.CcAxisPair = Gm3CcAxisPairStatement;
  h.Matr = Gm3MatrStatement;
  h.Info = Gm3InfoStatement;
  h.Pl = Gm3PlStatement;
  h.Perspect = [](int32_t p, int32_t) { Gm3PerspectStatement(p + 1); };
  h.Draw3d = [](int32_t first, int32_t last) {
    // The graphics module's drawing reads its cells through its own statement.
    if (!GR()) return;
    static_cast<TStatementArgs&>(KgrStatement) = Gm3.Args;
    KgrStatement.Error = 0;
    kgr::KgrDrawItems(true, first, last);
    if (KgrStatement.Error != 0) ErrorByte = KgrStatement.Error;
  };
  return h;
}
TGm3Handlers Gm3Handlers = Gm3BuiltHandlers();

namespace {

const std::string& ConPath() {
  static const std::string path = Gm3ScratchPath("gm3.con");
  return path;
}

void Call(void (*hook)()) {
  if (hook) hook();
}

template <class F, class... A>
void Run(F handler, A... args) {
  if (handler) handler(args...);
}

// Words whose number stands first after CC start a construction.
bool CcConstruction(int kind) {
  switch (kind) {
    case gm3word::CC: case gm3word::Parall: case gm3word::Radial: case gm3word::Normal: case gm3word::Perpen:
    case gm3word::Connec: case gm3word::SS: case gm3word::Projec: case gm3word::Spline: case gm3word::P3D:
      return true;
    default: return false;
  }
}

// Copies the picture of the statement's objects into the drawing base: DRAW3D of the graphics
// module or SHOW, between the capture's begin and an end that runs however the drawing ends.
void Tobase(const TGm3Handlers& h, int32_t p, int32_t c) {
  if (!Gm3NcServices.BaseCaptureBegin || !Gm3NcServices.BaseCaptureBegin()) {
    if (ErrorByte == 0) ErrorByte = 1;
    return;
  }
  struct TCaptureEnd {
    ~TCaptureEnd() {
      if (Gm3NcServices.BaseCaptureEnd) Gm3NcServices.BaseCaptureEnd();
    }
  } end;
  if (ErrorByte != 0) return;
  if (Gm3.Args.TagAt(p + 1) == gm3word::DrawWord) Run(h.Draw3d, p + 2, c);
  else Run(h.Show, p, p, c);
}

void Show(const TGm3Handlers& h, int32_t p, int32_t c) {
  TKGRView* view = GR();
  const bool clipped = view && view->ClipToViewport();
  struct TRestore {
    TKGRView* View;
    bool Clipped;
    ~TRestore() {
      if (Clipped) View->RestoreClip();
    }
  } restore{view, clipped};
  Run(h.Show, p, p, c);
}

TGm3StatementHandler WordHandlers[256];

// One row of the table a line: the word, its condition, the handler and what it is given.
void RunStatement(int16_t op) {
  if (op > 0 && op < 256 && WordHandlers[op]) return WordHandlers[op]();
  const TGm3Handlers& h = Gm3Handlers;
  TStatementArgs& a = Gm3.Args;
  const int32_t p = a.Word, c = a.Count;
  switch (op) {
    case module::StartWord: Gm3ModuleStart(); break;
    case module::StopWord: Gm3ModuleEnd(); break;
    case gm3word::CC: Run(CcConstruction(a.KindAt(p + 3)) ? h.Cc : h.CcAxisPair); break;
    case gm3word::Cuts: if (a.TagAt(p + 1) == gm3word::CC) a.Pos = static_cast<int16_t>(p + 1), Run(h.CutsCurve); else Run(h.CutsSurface); break;
    case gm3word::Matr: Run(h.Matr); break;
    case gm3word::Op114: Run(h.Op114); break;
    case gm3word::Slice: Run(h.Slice); break;
    case gm3word::Mark: Run(h.Mark, p, c); break;
    case gm3word::Info: Run(h.Info, p, c); break;
    case gm3word::Show: Show(h, p, c); break;
    case gm3word::PL: Run(h.Pl, false); break;
    case gm3word::SS: {
      const int16_t third = a.TagAt(p + 3);
      if (third == gm3word::Addup) Run(h.SsAddup);
      else if (third == gm3word::CSS) Run(h.SsCss, p);
      else if (third == gm3word::Import) Run(h.Css, p);
      else Run(h.Ss);
      break;
    }
    case gm3word::Cutf: Run(h.Cutf); break;
    case gm3word::Projec: Run(h.Projec); break;
    case gm3word::Tobase: Tobase(h, p, c); break;
    case gm3word::Regular: a.Pos = static_cast<int16_t>(p + 1); if (a.TagAt(p + 1) == gm3word::SS) Run(h.Regular, static_cast<int32_t>(std::trunc(a.NumberAt(p + 1)))); break;
    case gm3word::Tobase3d: Run(h.Tobase3d); break;
    case gm3word::Listcurv: Run(h.Listcurv); break;
    case gm3word::Surfarea: Run(h.Surfarea); break;
    case gm3word::Inters: Run(h.Inters); break;
    case gm3word::PLS: Run(h.Pl, true); break;
    case gm3word::CSS: Run(h.Css, p); break;
    case gm3word::Export: if (a.TagAt(p + 1) == gm3word::Solid) Run(h.SolidExport, p); else Run(h.Export, p); break;
    case gm3word::Conic: Run(h.Conic, p, c); break;
    case gm3word::P3D: Run(h.P3d, p, c); break;
    case gm3word::Pnt: if (a.TagAt(p + 1) == gm3word::Conic) Run(h.Pnt, op); break;
    case gm3word::Op159: case gm3word::Crv: case gm3word::Kont: case gm3word::Numbr: Run(h.Pnt, op); break;
    case gm3word::X3D: case gm3word::Y3D: case gm3word::Z3D: Run(h.Coord, op); break;
    case gm3word::Cyl: Run(h.Cyl, p, c); break;
    case gm3word::Cn: Run(h.Cn, p, c); break;
    case gm3word::Hsp: Run(h.Hsp, p, c); break;
    case gm3word::Tor: Run(h.Tor, p, c); break;
    case gm3word::L3D: Run(h.L3d, p, c); break;
    case gm3word::Dist: Run(h.Dist); break;
    case gm3word::Hide: case gm3word::Shade: Run(h.HideShade); break;
    case gm3word::As: Run(h.Solid, true); break;
    case gm3word::Cros: Run(h.Cros); break;
    case gm3word::Sphere: Run(h.Sphere, p, c); break;
    case gm3word::Solid: Run(h.Solid, false); break;
    case gm3word::SaveGm: Run(h.SaveLoad, true); break;
    case gm3word::LoadGm: Run(h.SaveLoad, false); break;
    case gm3word::Volume: case gm3word::Inerc: case gm3word::Centre: case gm3word::Area: if (a.TagAt(p + 1) == gm3word::Solid) Gm3.ResultKept = false, Run(h.SolidMass, p, c); break;
    case gm3word::Perspect: Run(h.Perspect, p, c); break;
    case gm3word::Quasiequ: Run(h.Quasiequ); break;
    // Every other word does nothing and reports nothing.
    default: break;
  }
}

// DRAW3D of a curve number: the stored header's placement and element run.
bool ReadCurveForView(int32_t number, TGm3Curve& curve) {
  if (number < 1 || number > 65535 || !Gm3Store()) return false;
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(number), &e);
  if (e.State == 0) return false;
  TGm3CurveHeader h{};
  Gm3GetObject(gm3kind::CurveHeader, static_cast<uint16_t>(number), &h);
  curve.Spatial = e.State >= 2;
  for (int i = 0; i < 16; ++i) curve.Matrix[i / 4][i % 4] = curve.Spatial ? (i % 5 == 0) : h.Matrix[i];
  curve.First = h.First;
  curve.Last = h.Last;
  return true;
}

}  // namespace

void Gm3SetStatementHandler(int op, TGm3StatementHandler handler) {
  if (op > 0 && op < 256) WordHandlers[op] = handler;
}

void Gm3ModuleStart() {
  Call(Gm3SurfaceHooks.CutfReset);
  Gm3PerspectiveRelease();
  Gm3 = TGm3State{};  // the walk's buffers on the first one, the perspective and batch off
  Gm3SplineStoreExists = false;
  Gm3ShdRewrite();
  Gm3RewriteEmpty(ConPath());
  Gm3CreateObjectStore();
  Call(Gm3SurfaceHooks.CacheReset);
  Call(Gm3SurfaceHooks.TableReset);
  Call(Gm3SurfaceHooks.MeshStoreCreate);
}

void Gm3ModuleEnd() {
  Gm3ShdErase();
  Gm3EraseFile(ConPath());
  Gm3DestroyObjectStore();
  if (Gm3SplineStoreExists) Gm3SplFreeStore();
  Call(Gm3SurfaceHooks.MeshStoreFree);
  Gm3PerspectiveRelease();
}

void Gm3Dispatch() {
  // An input/output failure left by an earlier statement is not this statement's.
  IoErrorPending = false;
  TOperandBus& bus = OperandBus;
  const int position = bus.ArgBase();
  if (position <= 0 || position >= BusCells) {
    bus.SetArgBase(1);
    bus.SetArgEnd(1);
    return;
  }
  Gm3.Args.Word = static_cast<int16_t>(position);
  Gm3.Args.Count = static_cast<int16_t>(std::min<int>(bus.ArgEnd(), BusCells - 1));
  Gm3.Args.Pos = Gm3.Args.Word;
  Gm3.WalkStepBack = false;
  const auto op = static_cast<int16_t>(std::abs(bus.Cells[position].Tag));
  TGm3StatementFrame frame(Gm3.ResultKept);
  RunStatement(op);
}

void InstallGm3Module() {
  QelRegisterModule(module::Gm3, "GM3", Gm3Dispatch);
  SetGm3CurveReader(ReadCurveForView);
  View3DPerspectiveSetter = Gm3SetPerspective;
}

}  // namespace kv
