/*
 * Executes one geometric statement standing on the operand bus. GpsDispatch locates the statement
 * cell, publishes it through GpsArgs and GpsStatementCode, and lets GpsReadOperands sort the
 * operands into the shared registers before RunHandler picks the handler. Handlers answer through
 * GpsRes and report failure through ErrorByte, which is tested after reading and again after the
 * handler. Only then are the operand cells released and the result written back to the bus, and an
 * element is drawn last, from the same GpsRes values.
 */
#include "errors/gps.h"
#include "geometry/gps/gps_module.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/error_byte.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_handlers.h"
#include "geometry/gps/gps_registers.h"
#include "geometry/gps/gps_segment_arc.h"
#include "graphics/current_view.h"
#include "shell/console/console_state.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_module.h"
#include "graphics/kgr_view.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

bool IsElementFunction(int code) { return (code >= gpscode::P && code <= gpscode::O) || code == gpscode::K; }

// Cells from..to leave the bus: their strings are freed.
void DropCells(int from, int to) {
  // An element statement without operands ends at w0 + 3, so the range from w0 + 4 is empty and
  // nothing may be freed.
  if (from <= to) BusFreeCells(from, to);
}

// Results of queries inside an element function or a module statement keep their query tag
// so that the enclosing statement counts them as that kind of operand.
int16_t QueryResultTag(int w0, int16_t own) {
  // With w0 = 1 nothing encloses the query. Otherwise cell 1 holds the outermost statement's tag:
  // a variable (above 1500) or another query, such as D with tag 10, gets a plain number, while P
  // or a module statement sees the query's own tag.
  if (w0 == 1) return tag::Number;
  const int outer = OperandBus.Cells[1].Tag;
  if (outer > 1500 || (outer < 100 && !IsElementFunction(outer))) return tag::Number;
  return own;
}

// The element just defined, drawn on the current view: points in pen 3, lines and circles in
// pen 2, contours in pen 5 with crosses at both ends.
void Echo(int code) {
  if (GraphOutputMode != 1 || ScreenMode == 0 || code == gpscode::O) return;
  TKGRView* view = GR();
  if (!view) return;
  if (ApIScreenMode == 1 || ApIScreenMode == kTextScreen) KgrConsole().SetScreenMode(1);
  // The pen is shared view state, so it is saved here and put back after drawing.
  const uint8_t pen = view->penColorIndex;
  switch (code) {
    case gpscode::P:
      view->SetPenColorIndex(3);
      view->DrawCrossMarker(GpsRes[1], GpsRes[2]);
      break;
    case gpscode::L:
      view->SetPenColorIndex(2);
      view->DrawLineEquation(GpsRes[1], GpsRes[2], GpsRes[3]);
      break;
    case gpscode::C:
      view->SetPenColorIndex(2);
      view->DrawCircle(GpsRes[1], GpsRes[2], GpsRes[3]);
      break;
    default: {  // K
      view->SetPenColorIndex(5);
      // A contour's result is its first and last record number, carried as doubles, hence the
      // rounding. A record that cannot be read only loses its cross.
      const int32_t first = static_cast<int32_t>(std::lround(GpsRes[1]));
      const int32_t last = static_cast<int32_t>(std::lround(GpsRes[2]));
      TGpsElement e{};
      if (GpsReadElement(e, first)) view->DrawCrossMarker(e.X, e.Y);
      KgrDrawContour(first, last);
      if (GpsReadElement(e, last)) view->DrawCrossMarker(e.X, e.Y);
      break;
    }
  }
  view->SetPenColorIndex(pen);
  if (ScreenMode == 2) KgrConsole().SetScreenMode(2);
}

// Only an Off tag in the last operand gives 0; a bare POSITIV gives 1. The end > w0 test keeps the
// statement's own cell from being taken for an operand.
void Positiv(int w0, int end) {
  GpsPositiv = end > w0 && OperandBus.Cells[end].Tag == gpstag::Off ? 0 : 1;
}

void RunHandler(int code) {
  switch (code) {
    case gpscode::P: GpsPointFunction(); break;
    case gpscode::L: GpsLineFunction(); break;
    case gpscode::C: GpsCircleFunction(); break;
    case gpscode::O: GpsFrameFunction(); break;
    case gpscode::K: GpsContourStatement(); break;
    case gpscode::Gcut: GpsCutStatement(); break;
    case gpscode::Garc: GpsArcStatement(); break;
    case gpscode::Trim: GpsTrimStatement(); break;
    default:
      if (code >= gpscode::X && code <= gpscode::N) GpsElementQuery();
      else ErrorByte = err::gps::BadCombination;
      break;
  }
}

}  // namespace

// GpsPrintOut depends on cell w0 still holding the target's number while a handler runs;
// GpsDispatch overwrites that cell only for queries, and only after the handler.
double GpsTargetNumber() { return OperandBus.Cells[OperandBus.ArgBase()].Number(); }

void GpsDispatch() {
  TOperandBus& bus = OperandBus;
  const int w0 = bus.ArgBase();
  // Cell 0 is the bus header, so a statement cannot start there.
  if (w0 <= 0 || w0 >= BusCells) {
    bus.SetArgBase(1);
    ErrorByte = err::gps::ElementUndefined;
    return;
  }
  const int end = std::min<int>(bus.ArgEnd(), BusCells - 1);
  GpsArgs = TStatementArgs(w0, end);
  // The tag's sign is dropped, so a negated query runs the same handler as a plain one.
  const int code = std::abs(bus.Cells[w0].Tag);
  GpsStatementCode = code;
  if (code == gpscode::Start) {
    GpsCreateStore();
    return;
  }
  if (code == gpscode::End) {
    GpsCloseStore();
    return;
  }
  if (code == gpscode::Positiv) {
    Positiv(w0, end);
    DropCells(w0 + 1, end);
    bus.SetArgEnd(w0);
    return;
  }
  const bool element = IsElementFunction(code);
  if (element && end < w0 + 3) {
    // No room for the target's value cells: a damaged statement.
    ErrorByte = err::gps::ElementUndefined;
  } else {
    GpsReadOperands();
    if (ErrorByte == 0) RunHandler(code);
  }
  if (ErrorByte != 0) {
    DropCells(w0 + 1, end);
    bus.SetArgEnd(w0);
    return;
  }
  if (element) {
    // Operand cells are freed first because w0 + 4, the first operand's cell, is reused for the
    // closing tag.
    DropCells(w0 + 4, end);
    for (int k = 1; k <= 3; ++k) bus.Cells[w0 + k].SetNumber(GpsRes[k]);
    bus.Cells[w0 + 4].Tag = tag::OpenArgList;
    bus.SetArgEnd(w0 + 4);
    Echo(code);
  } else if (code == gpscode::Gcut || code == gpscode::Garc || code == gpscode::Trim) {
    DropCells(w0 + 1, end);
    bus.SetArgEnd(w0);
  } else {
    DropCells(w0 + 1, end);
    TOperandCell& own = bus.Cells[w0];
    own.SetNumber(GpsRes[1]);
    own.Tag = QueryResultTag(w0, own.Tag);
    bus.SetArgEnd(w0 + 1);
  }
}

void InstallGpsModule() { QelRegisterModule(GpsModuleIndex, "GPS", GpsDispatch); }

}  // namespace kv
