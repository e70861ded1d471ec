/*
 * Runs one graphics statement per KgrDispatch call. The operand range is taken from the bus into
 * the shared KgrStatement, the statement word's tag selects a handler, and the handler leaves its
 * error number there for ErrorByte. Drawing statements go through RunDrawingGroup, which ends with
 * the switch back to the text screen; the rest go through RunOther. Most operands are freed here
 * after the handler, while statements that return results manage the bus themselves.
 */
#include "graphics/kgr_module.h"

#include <cmath>
#include <limits>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/long_string.h"
#include "core/view3d.h"
#include "errors/kgr.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_statements.h"
#include "graphics/kgr_view.h"
#include "graphics/kt_message_dialog.h"
#include "graphics/view3d_adapters.h"
#include "platform/codepage.h"
#include "platform/terminator.h"
#include "runtime/api/api.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"

namespace kv {

TKgrStatement KgrStatement;
TMat4 KgrViewMatrix = {};
TKgrRunSubProc KgrRunSubProc = QelRunSubByName;
TKgrRecordProc KgrRecordProc = nullptr;

namespace kgr {

// NaN gives 0. The limits are tested before the cast because casting a double outside int32 is
// undefined: 3e9 becomes 2147483647, while 2.5 becomes 2 and 3.5 becomes 4.
int32_t RoundInt(double v) {
  if (!(v == v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

uint8_t Clamp255(double v) {
  const int32_t n = RoundInt(v);
  return static_cast<uint8_t>(n < 0 ? 0 : n > 255 ? 255 : n);
}

void RecordStatement(const std::string& text) {
  if (KgrRecordProc) KgrRecordProc(text);
}

void SetRedrawSub(const std::string& name) {
  // The old name is released before its pointer is overwritten, or it would leak; an empty name is
  // kept as null.
  LongStrRelease(KgrRedrawSubName);
  KgrRedrawSubName = name.empty() ? nullptr : LongStrNew(name);
}

namespace {

bool InDrawingGroup(int32_t c) {
  switch (c) {
    case code::DRAW: case code::TEXT: case code::GETPOS: case code::DRAW3D: case code::HARDCOPY:
    case code::SAVEWIND: case code::RESTWIND: case code::CLRVIEW: case code::Rotate:
      return true;
    default:
      return false;
  }
}

// Statements that only change the module's own state, or need nothing of GR.
bool NeedsNoView(int32_t c) {
  // These codes reach their handlers even when GR is null, so a code may be added only if its
  // whole path does without GR.
  return c == code::GROUT || c == code::GRMODE || c == code::SHSC || c == code::HARDCOPY ||
         c == code::Start || c == code::End;
}

void ModuleStart() {
  if (!GR()) {
    const int answer = KtMessageDlgCentered(
        platform::FromUtf8("Объект GR не инициализирован. Загрузка KGR не возможна."), mtError,
        {"Abort", "Ignore"}, 1);
    // Any answer but 1 returns with the settings below untouched.
    if (answer == 1) platform::EndProcess(0);
    return;
  }
  // Mode 2 is the one in which AfterDrawing waits for input and switches screens.
  ScreenMode = 2;
  GraphOutputMode = 2;
  View3DSetEye(0, 0, 0);
  View3DSetDirection(100, 100, 100);
  View3DSetWindow(0, 0, 0.4, 0.4);
  Mat4StandardView(KgrViewMatrix, 0, 0);
  View3DThickness = 0;
  View3DRotateStep = 0.1;
  GR()->SelectVectorFont("FONT.FNT");
}

void AfterDrawing(bool drawing) {
  if (ScreenMode != 2) return;
  TKgrConsole& console = KgrConsole();
  // A failed statement skips the wait, so its error is not held back behind a key press.
  if (drawing && KgrStatement.Error == 0) console.WaitAnyInput();
  console.ShowTextScreen();
}

void RunDrawingGroup() {
  TKgrStatement& s = KgrStatement;
  switch (s.Code) {
    case code::DRAW: KgrDrawItems(false, s.Pos, s.Count); break;
    case code::DRAW3D: KgrDrawItems(true, s.Pos, s.Count); break;
    case code::TEXT: KgrText(); break;
    case code::GETPOS: KgrGetPos(); break;
    case code::SAVEWIND: SaveWind(); break;
    case code::RESTWIND: RestWind(); break;
    case code::CLRVIEW: Clrview(); break;
    case code::Rotate: View3DRotateByMouse(); break;
    default: break;  // HARDCOPY
  }
  const int32_t c = s.Code;
  // The other codes of the group, such as GETPOS and CLRVIEW, return to the text screen without a
  // wait.
  AfterDrawing(c == code::DRAW || c == code::TEXT || c == code::DRAW3D || c == code::RESTWIND);
}

void RunOther() {
  TKgrStatement& s = KgrStatement;
  switch (s.Code) {
    case code::GROUT: Grout(); break;
    case code::DRIVE: Drive(); break;
    case code::WINDOW: Window(); break;
    case code::SCALE: ShiftOrScale(true); break;
    case code::SHIFT: ShiftOrScale(false); break;
    case code::VIEW: View(); break;
    case code::FONT: Font(); break;
    case code::SHSC: break;
    case code::CLIPAREA: ClipArea(); break;
    case code::GRMODE: Grmode(); break;
    case code::GRCOL: Grcol(); break;
    case code::GRBACK: Grback(); break;
    case code::SETLINE: Setline(); break;
    case code::VECTOR: break;  // already run
    case code::GRCLS: Grcls(); break;
    case code::GETINFO: KgrGetInfo(); break;
    case code::Start: ModuleStart(); break;
    case code::End: IoErrorPending = false; break;
    default: s.Error = err::kgr::UnknownStatementCode; break;
  }
}

}  // namespace
}  // namespace kgr

void KgrDispatch() {
  using namespace kgr;
  TOperandBus& bus = OperandBus;
  TKgrStatement& s = KgrStatement;
  // Assigns just the operand part of KgrStatement, which is why Error and Code are set separately
  // below.
  static_cast<TStatementArgs&>(s) = TStatementArgs(bus.ArgBase(), bus.ArgEnd());
  s.Error = 0;
  // Tag 150 gives 50, DRAW. Start and End come out negative, so a test for Code > 0 means a
  // statement with operands to free.
  s.Code = s.Cell(s.Word).Tag - 100;
  // Noted before the handler runs, for the early return after it.
  const bool startWithoutView = s.Code == code::Start && !GR();
  if (!GR() && !NeedsNoView(s.Code)) {
    // The module could not start (no graphics view): its statements do nothing.
    if (s.Code > 0) {
      BusFreeCells(s.Pos, s.Count);
      bus.SetArgEnd(bus.ArgBase());
    }
    ErrorByte = 0;
    return;
  }
  if (s.Code == code::VECTOR) KgrVector();
  if (InDrawingGroup(s.Code)) {
    // With output mode 0 nothing is drawn. Posing as DRAW makes the cleanup below free the cells
    // even for GETPOS, which it would otherwise pass over.
    if (GraphOutputMode == 0) s.Code = code::DRAW;
    else RunDrawingGroup();
  } else {
    RunOther();
  }
  if (startWithoutView) return;  // Ignore: the bus and the error byte stay as they are
  // GETPOS and GETINFO leave results on the bus and set its end themselves; freeing here would
  // destroy them.
  if (s.Code > 0 && s.Code != code::GETPOS && s.Code != code::GETINFO) {
    BusFreeCells(s.Pos, s.Count);
    bus.SetArgEnd(bus.ArgBase());
  }
  ErrorByte = s.Error;
}

void InstallKgrModule() {
  QelRegisterModule(KgrModuleIndex, "KGR", KgrDispatch);
  InstallView3DAdapters();
}

}  // namespace kv
