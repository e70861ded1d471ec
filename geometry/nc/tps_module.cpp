/*
 * Runs one TPS statement per call of TpsDispatch and manages the start and end of its outputs.
 * Dispatch reads the statement from the operand bus, sets the path pen, checks or ends the pending
 * motion and lets Run choose the handler by code. It then clears the flags that last one
 * statement, drops the operands and restores the pen. Handlers share the state behind Tps() and
 * report failure through ErrorByte or an exception. The start word and PARTNO renew that state, so
 * what must survive is held in locals.
 */
#include "geometry/nc/tps_module.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "core/float_error.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/nc/cl_store_records.h"
#include "geometry/nc/tps_capture.h"
#include "geometry/nc/tps_exports.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_range_boxes.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "errors/tps.h"

namespace kv {

namespace tps {

namespace {

// The motion statements: they extend the pending motion record, the others end it.
bool IsMotionCode(int code) {
  switch (code) {
    case kCodeGoTo: case kCodeGoOn: case kCodeGoPast: case kCodeGoIn: case kCodeMtext: case kCodeMill:
    case kCodeSafPlan: case kCodeRoug: case kCodeAuto: case kCodePock: return true;
    default: return false;
  }
}

// Element operands whose third value is undefined: 37 point, 38 line, 39 circle, 40 contour.
void PrecheckElements(const TTpsStatement& st) {
  for (int i = st.Pos; i < st.Count && ErrorByte == 0; ++i) {
    const int kind = std::abs(st.Cell(i).Tag);
    if (kind != kPoint && kind != kLine && kind != kCircle && kind != kContour) continue;
    // An element is its word and three values. For a point in cell 5 this moves to cell 8, tests
    // the third value there, and the loop goes on at cell 9. An element cut short by the end of
    // the operands is not judged here.
    i += 3;
    if (i > st.Count || st.Cell(i).Number() != kTpsUndefined) continue;
    ErrorByte = kind == kPoint    ? err::tps::PointUndefined
                : kind == kLine   ? err::tps::LineUndefined
                : kind == kCircle ? err::tps::CircleUndefined
                                  : err::tps::ContourUndefined;
  }
}

void MoveMode(bool absolute) {
  TTpsState& s = Tps();
  const uint8_t minor = absolute ? 72 : 71;
  s.Absolute = absolute ? 1 : 0;
  s.Buffer.W[0] = 3;
  s.Buffer.W[1] = 66;
  s.Buffer.W[2] = minor;
  // Only the store is served here; TpsDispatch writes the buffer after the handler, because
  // WritesBuffer lists both move modes.
  if (s.Store) TcldWriteMoveMode(*s.Store, s.Store->Count() + 1, minor);
}

void TextRecord(TTpsStatement& st, int32_t type) {
  if (!st.AtString()) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  TpsEmitText(st.TakeString(), type);
}

std::string NumberName(double v) {
  char text[64];
  // Rounded to a whole number with no decimal point: 12.6 gives "13".
  const auto r = std::to_chars(text, text + sizeof text, std::nearbyint(v), std::chars_format::fixed, 0);
  return std::string(text, r.ptr);
}

void CloseOutputs() {
  TTpsState& s = Tps();
  s.ClFile.Close();
  s.Store.reset();
}

void TpsPartNo(TTpsStatement& st) {
  TTpsState& s = Tps();
  // Cut to 80 characters only after the folder and extension are stripped (TpsStartOutput):
  // a long path must not leave a piece of a folder as the name.
  std::string name = ProgramFileName;
  if (st.AtString()) {
    name = st.TakeString();
  } else if (st.AtNumber()) {
    name = NumberName(st.Cell(st.Pos++).Number());
  } else if (st.Has()) {
    // Fails before the outputs are touched, so a bad PARTNO leaves the current ones open.
    ErrorByte = err::tps::BadOperand;
    return;
  }
  uint8_t cycle = 0, startSub = 0, repStart = 0;
  for (; st.Has(); ++st.Pos) {
    const int16_t t = st.Tag();
    cycle |= t == kWordCycle;
    startSub |= t == kWordStartSub;
    repStart |= t == kWordRepStart;
  }
  s.OptionCycle = s.OptionStartSub = s.OptionRepStart = 0;
  // The old outputs are closed first, since TpsStartOutput creates new ones under the same names.
  CloseOutputs();
  TpsStartOutput(name);
  // The options outlive the reset of the new output.
  TTpsState& fresh = Tps();
  fresh.OptionCycle = cycle;
  fresh.OptionStartSub = startSub;
  fresh.OptionRepStart = repStart;
}

void ModuleEnd() {
  TTpsState& s = Tps();
  s.ToolImage.clear();
  TpsFreeTieTable();
  TpsFlushMotion(3);
  // FINI is added only when the buffer does not already hold one and an output is still open. The
  // flush above comes first, because FINI overwrites the start of the buffer.
  if (s.Buffer.W[1] != TCLD::kFiniType && (s.ClFile.IsOpen() || s.Store)) TpsFini();
  CloseOutputs();
}

// Code 32: the base capture on, or off with OFF as the last operand.
void Capture(TTpsStatement& st) {
  TTpsState& s = Tps();
  // Count is the index of the last operand, so the first test keeps a statement without operands
  // from reading its own word as one.
  if (st.Count >= st.First() && std::abs(st.Cell(st.Count).Tag) == kOff) {
    if (s.LineCapture) TpsBaseCaptureEnd();
    s.LineCapture = 0;
    return;
  }
  // The flag follows the result of the start, so a later OFF ends only a capture that really
  // began.
  if (TpsBaseCaptureBegin()) s.LineCapture = 1;
}

void Run(TTpsStatement& st, int code) {
  switch (code) {
    case kCodeAbsMove: return MoveMode(true);
    case kCodeIncr: return MoveMode(false);
    case kCodeInsrt: return TextRecord(st, 1046);
    case kCodePprint: return TextRecord(st, 1044);
    case kCodeComment: return TextRecord(st, 1065);
    case kCodeFini: return TpsFini();
    case kCodePartNo: return TpsPartNo(st);
    case kCodeTechInfo: return TpsTechInfo(st);
    case kCodeTie: return TpsTie(st);
    case kCodeGoTo:
    case kCodeGoOn:
    case kCodeGoPast: return TpsGoTo(st, code);
    case kCodeFrom: return TpsFrom(st);
    case kCodeOrigin: return TpsOrigin(st);
    case kCodeSafPos: return TpsSafPos(st);
    case kCodeGoHome: return TpsGoHome(st);
    case kCodeSphere: return TpsSphereEntry(st);
    case kCodeHead: return TpsHead(st);
    case kCodeCoolnt: return TpsCoolnt(st);
    case kCodeRotabl: return TpsRotabl(st);
    case kCodeStop:
    case kCodeOpStop: return TpsStopWord(st, code);
    case kCodeOpSkip: return TpsOpSkip(st);
    case kCodeDelay: return TpsDelay(st);
    case kCodeCapture: return Capture(st);
    case kCodeSelCtl: return TpsSelCtl(st);
    case kCodeLoadTl: return TpsLoadTl(st);
    case kCodeCutCom: return TpsCutCom(st);
    case kCodeSpindl: return TpsSpindl(st);
    case kCodeFedRat: return TpsFedRat(st);
    case kCodeRapid: return TpsRapid(st);
    case kCodePlane: return TpsPlane(st);
    case kCodeThread: return TpsThread(st);
    case kCodePpFun: return TpsPpFun(st);
    case kCodePaletta: return TpsPaletta(st);
    case kCodeStartSub:
    case kCodeEndSub:
    case kCodeCallSub: return TpsSubroutine(st, code);
    case kCodeRepStart: return TpsRepStart(st);
    case kCodeRepEnd: return TpsRepEnd(st);
    case kCodeTechStrt: return TpsTechStrt(st);
    case kCodeTechEnd: return TpsTechEnd();
    case kCodeTechCall: return TpsTechCall(st);
    case kCodeCycle: return TpsCycle(st);
    case kCodeGoIn: return TpsGoIn(st);
    case kCodeSafPlan: return TpsSafPlan(st);
    case kCodeTurn:
    case kCodeMill:
    case kCodeAuto: return TpsContourMachining(st, code);
    case kCodeMtext: return TpsMtext(st);
    case kCodeRoug: return TpsRoug(st);
    case kCodePock: return TpsPocket(st);
    case kCodeDrawCld: return TpsDrawCld(st);
    case kCodeDrawTool: return TpsDrawToolStatement(st);
    default:
      // The drilling statements are taken as a range, so their codes must stay together between
      // kCodeDrill and kCodeDeep.
      if (code >= kCodeDrill && code <= kCodeDeep) return TpsDrillCycle(st, code);
      return;  // statements of later NC work: the common steps only
  }
}

// Statements whose handlers leave a filled buffer for TpsDispatch to write. A handler that calls
// TpsWriteRecord itself, such as TpsHead, must not be listed, or its record would be written
// twice.
bool WritesBuffer(int code) {
  return code == kCodeAbsMove || code == kCodeIncr || code == kCodeInsrt || code == kCodePprint ||
         code == kCodeComment;
}

}  // namespace

void TpsFini() {
  TTpsState& s = Tps();
  if (s.TechMode) TpsTechEnd();
  s.Buffer.W[0] = 2;
  s.Buffer.W[1] = TCLD::kFiniType;
  TpsWriteRecord();
  CloseOutputs();
}

}  // namespace tps

std::string TpsPartName(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  // The folder is gone by now, so a dot in a folder name cuts nothing: "a.b/part" gives "part".
  // Only the last extension goes, "part.v2.nc" giving "part.v2", and a bare ".nc" gives an empty
  // name.
  const size_t dot = path.rfind('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return std::string(path.substr(0, kPartNameLength));
}

void TpsStartOutput(std::string_view partName) {
  const std::string name = TpsPartName(partName);
  // The reset has to precede the outputs, which live in the state it renews. The PARTNO record
  // then becomes the first one in them.
  TpsResetState();
  TTpsState& s = Tps();
  s.Store = TCLD::Create(kTpsStoreName);
  s.ClFile.Create(kTpsClFileName);
  TpsEmitText(name, 1045);
  TpsWriteRecord();
}

void TpsDispatch() {
  using namespace tps;
  ErrorByte = 0;
  TTpsStatement st;
  static_cast<TStatementArgs&>(st) = TStatementArgs::Dispatched();
  // The word's position indexes the bus below, so a position outside it ends the call at once.
  if (st.Word < 1 || st.Word >= BusCells) return;
  const int word = std::abs(OperandBus.Cells[st.Word].Tag);
  // The start word only opens the outputs under the program's name; the pen, the pending motion
  // and the operands are left alone.
  if (word == module::StartWord) {
    TpsStartOutput(ProgramFileName);
    return;
  }
  TTpsState& s = Tps();
  s.Trace = TraceOn;
  const bool drawing = TpsGraphicsBegin();
  uint8_t savedPen = 0;  // kept here too: PARTNO renews the state
  if (drawing) {
    TKGRView* view = GR();
    savedPen = s.SavedPenColour = view->penColorIndex;
    view->SetPenColorIndex(s.PathColour);
    TpsGraphicsEnd();
  }
  // With a word base of 100, word 132 is code 32. The stop word lies outside that scheme and gets
  // its code directly.
  const int code = word == module::StopWord ? kCodeModuleEnd : word - tag::StatementWordBase;
  s.StatementCode = code;
  s.OperandPos = st.Pos;
  s.LastOperand = st.Count;
  // A motion statement may add to the pending record, so only its elements are checked. Any other
  // statement flushes first, which keeps its own record behind the points already collected.
  if (code > 0 && code < 255 && IsMotionCode(code)) PrecheckElements(st);
  else if (code > 0) TpsFlushMotion(3);

  if (code == kCodeModuleEnd) {
    ModuleEnd();
    BusFreeCells(st.Word + 1, st.Count);
    OperandBus.SetArgEnd(st.Word);
    return;
  }
  // An undefined element found by the precheck skips the handler but still reaches the common end.
  if (ErrorByte == 0) {
    try {
      Run(st, code);
    } catch (const TStatementError& e) {
      ErrorByte = static_cast<uint8_t>(e.Number);
    } catch (const EMathError&) {
      ErrorByte = err::tps::BadOperand;  // a number beyond what the state holds
    }
    // A handler that failed may have left the buffer half filled, so it is written only without an
    // error.
    if (ErrorByte == 0 && WritesBuffer(code)) TpsWriteRecord();
  }

  // The common end, also after an error.
  TTpsState& after = Tps();  // PARTNO renews the state
  // Cleared after errors too, so a plane or sphere modifier never reaches the next statement.
  after.PlaneFlag = after.SphereFlag = after.NoLoop = after.MoveDone = 0;
  const int end = std::min<int>(OperandBus.ArgEnd(), BusCells - 2);
  // A frame marker as the last cell means the statement returned something in the cells, which
  // must then stay. Otherwise they are freed up to the larger end, as the handler may have moved
  // the bus end.
  if (end < st.Word || OperandBus.Cells[end].Tag != kFrameMarker) {
    BusFreeCells(st.Word + 1, std::max(end, st.Count));
    OperandBus.SetArgEnd(st.Word);
  }
  if (drawing) {
    // The view is asked for again, because the one seen before the handler ran may be gone.
    if (TKGRView* view = GR()) view->SetPenColorIndex(savedPen);
    TpsGraphicsEnd();
  }
}

void InstallTpsModule() {
  QelRegisterModule(module::Tps, "TPS", TpsDispatch);
  // The 3-D constructions prune their edges with the module's boxes.
  Gm3NcServices.ElementRangeBox = [](int32_t first, int32_t last, double& minX, double& minY, double& maxX,
                                     double& maxY) {
    const TTpsBox box = TpsElementRangeBox(first, last);
    minX = box.MinX, minY = box.MinY, maxX = box.MaxX, maxY = box.MaxY;
  };
  Gm3NcServices.SegmentTouchesBox = [](double minX, double minY, double maxX, double maxY, double x1, double y1,
                                       double x2, double y2) {
    return TpsSegmentTouchesBox(TTpsBox{minX, minY, maxX, maxY}, x1, y1, x2, y2);
  };
  Gm3NcServices.BaseCaptureBegin = TpsBaseCaptureBegin;
  Gm3NcServices.BaseCaptureEnd = TpsBaseCaptureEnd;
  Gm3NcServices.BaseSegment3D = TpsBaseSegment3D;
  // The radius is read at each call, so a tool change is seen without registering again.
  Gm3NcServices.ToolOffset = [] { return Tps().ToolRadius.Get(); };
}

}  // namespace kv
