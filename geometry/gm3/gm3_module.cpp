#include "geometry/gm3/gm3_module.h"

#include <cstdlib>

#include "core/view3d.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_perspective.h"
#include "geometry/gm3/gm3_planes.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/gm3_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/cursors.h"
#include "graphics/view3d_adapters.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

TGm3State Gm3;
TGm3SurfaceHooks Gm3SurfaceHooks;

namespace {

const std::string& ConPath() {
  static const std::string path = Gm3ScratchPath("gm3.con");
  return path;
}

TGm3StatementHandler upperHandlers[256];

void Call(void (*hook)()) {
  if (hook) hook();
}

// Puts the cursor back and the bus count to the statement's position, however the
// statement ended.
class TStatementFrame {
 public:
  TStatementFrame() {
    if (TKGRView* view = GR()) {
      saved_ = view->Cursor();
      view->SetCursor(static_cast<platform::TCursor>(platform::kHourGlassCursor));
    }
  }
  ~TStatementFrame() {
    if (TKGRView* view = GR()) view->SetCursor(saved_);
    if (Gm3.ResultKept) Gm3.ResultKept = false;
    else OperandBus.SetArgEnd(OperandBus.ArgBase());
  }
  TStatementFrame(const TStatementFrame&) = delete;
  TStatementFrame& operator=(const TStatementFrame&) = delete;

 private:
  platform::TCursor saved_ = platform::crDefault;
};

void RunStatement(int op) {
  switch (op) {
    case module::StartWord: Gm3ModuleStart(); break;
    case module::StopWord: Gm3ModuleEnd(); break;
    case gm3word::CC: {
      const int at = Gm3.Args.Word + 3;
      const int first = at <= Gm3.Args.Count ? Gm3.Args.KindAt(at) : 0;
      // CC, PARALL .. CONNEC, SS, PROJEC, SPLINE and P3D start a construction.
      const bool construction = first == gm3word::CC || (first >= gm3word::Parall && first <= gm3word::Connec) ||
                                first == gm3word::SS || first == gm3word::Projec || first == gm3word::Spline ||
                                first == gm3word::P3D;
      if (construction) Gm3CcStatement();
      else Gm3CcPlaneCurve();
      break;
    }
    case gm3word::Matr: Gm3MatrStatement(); break;
    case gm3word::Info: Gm3InfoStatement(Gm3.Args.Word, Gm3.Args.Count); break;
    case gm3word::PL: Gm3PlStatement(false); break;
    case gm3word::PLS: Gm3PlStatement(true); break;
    case gm3word::Perspect: Gm3PerspectStatement(Gm3.Args.Word + 1); break;
    // The other statements of the module come with the subsystems that build them; until
    // then a word without its handler does nothing and reports nothing.
    default:
      if (op > 0 && op < 256 && upperHandlers[op]) upperHandlers[op]();
      break;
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
  if (op > 0 && op < 256) upperHandlers[op] = handler;
}

void Gm3ModuleStart() {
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
  const int op = std::abs(bus.Cells[position].Tag);
  TStatementFrame frame;
  RunStatement(op);
}

void InstallGm3Module() {
  QelRegisterModule(module::Gm3, "GM3", Gm3Dispatch);
  SetGm3CurveReader(ReadCurveForView);
  View3DPerspectiveSetter = Gm3SetPerspective;
}

}  // namespace kv
