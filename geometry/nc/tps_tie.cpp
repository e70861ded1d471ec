// TIE: a statement saved with a point of the plane, for the contour passes to run there.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/vm/operand_bus.h"
#include "errors/tps.h"

namespace kv::tps {

namespace {

// Statements a point cannot carry: motions, positions, the output's own, the contour passes
// and TIE itself.
bool CanBeTied(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 10: case 17: case 31: case 36: case 37: case 38:
    case 39: case 70: case 73: case 74: case 76: case 96: case 97:
      return false;
    default:
      return true;
  }
}

// The statements a contour pass runs where the tool passes their point; a tie of any other
// (THREAD, TURN, COMMENT, the technology files, ...) is taken and never run, so that no pass
// starts inside a pass and no output file changes under it.
bool RunsOnTheContour(int code) {
  switch (code) {
    case kCodeHead: case kCodeSafPos: case kCodeSelCtl: case kCodeLoadTl: case kCodeCutCom:
    case kCodeSafPlan: case kCodeCoolnt: case kCodeRotabl: case kCodeSpindl: case kCodeFedRat:
    case kCodeRapid: case kCodeStop: case kCodeOpStop: case kCodeOpSkip: case kCodeDelay:
    case kCodeAbsMove: case kCodeIncr: case kCodeInsrt: case kCodePprint: case kCodeCycle:
    case kCodeStartSub: case kCodeEndSub: case kCodeCallSub: case kCodeRepStart: case kCodeRepEnd:
    case kCodeTechInfo: case kCodePpFun: case kCodePaletta: case kCodeDrawTool:
      return true;
    default:
      return code >= kCodeDrill && code <= kCodeDeep;
  }
}

double Signed(const TOperandCell& c) { return c.Tag < 0 ? -c.Number() : c.Number(); }

}  // namespace

void TpsTie(TTpsStatement& st) {
  TTpsState& s = Tps();
  if (static_cast<int>(s.Ties.size()) >= kTpsTieCapacity) {
    ErrorByte = err::tps::TieTableFull;
    return;
  }
  double x = 0, y = 0;
  int at = st.Pos;
  if (st.HasAt(at) && std::abs(st.Cell(at).Tag) == kPoint) {
    if (!st.HasAt(at + 3)) {
      ErrorByte = err::tps::BadTie;
      return;
    }
    x = st.Cell(at + 1).Number();
    y = st.Cell(at + 2).Number();
    at += 4;
  } else {
    for (int k = 0; k < 2 && st.HasAt(at); ++k, ++at) {
      const int t = std::abs(st.Cell(at).Tag);
      if (t == kX) x = Signed(st.Cell(at));
      else if (t == kY) y = Signed(st.Cell(at));
      else break;
    }
  }
  // A position, then a TPS statement word that may be tied.
  const int16_t word = st.HasAt(at) ? st.Cell(at).Tag : int16_t{0};
  if (at == st.Pos || word <= tag::StatementWordBase || word >= 2 * tag::StatementWordBase ||
      !CanBeTied(word - tag::StatementWordBase)) {
    ErrorByte = err::tps::BadTie;
    return;
  }
  TTpsTie tie;
  tie.X.Set(x);
  tie.Y.Set(y);
  for (int i = at; i <= st.Count; ++i) {
    TOperandCell c = st.Cell(i);
    if (BusCellIsString(i)) {
      // The saved list owns the string from now on.
      c.Tag = tag::String;
      st.Cell(i).SetHeapStr(nullptr);
    }
    tie.Cells.push_back(c);
  }
  tie.StatementCell = 0;
  tie.LastCell = static_cast<int16_t>(tie.Cells.size() - 1);
  s.Ties.push_back(std::move(tie));
}

void TpsRunTie(size_t k) {
  TTpsState& s = Tps();
  if (k >= s.Ties.size() || ErrorByte != 0) return;
  TTpsTie& tie = s.Ties[k];
  tie.Pending = 0;
  if (tie.Cells.empty() || !RunsOnTheContour(std::abs(tie.Cells[0].Tag) - tag::StatementWordBase)) return;
  // The saved list goes on the bus after the running statement's cells; its strings go as
  // copies, which the dispatcher frees with the cells, while the table keeps its own.
  const int base = OperandBus.ArgBase(), end = OperandBus.ArgEnd();
  const int word = std::max(base, end) + 1;
  // In the tie the statement word carries its number as an operand word does (FEDRAT 300);
  // a statement of the program has it in the cell after the word.
  std::vector<TOperandCell> cells = tie.Cells;
  if (!cells.empty() && cells[0].HasOperand() && cells[0].Number() != 0) {
    cells.insert(cells.begin() + 1, MakeCell(tag::Number, cells[0].Number()));
    cells[0].SetNumber(0);
  }
  const int last = word + static_cast<int>(cells.size()) - 1;
  if (cells.empty() || last >= BusCells - 1) {
    ErrorByte = err::tps::BadOperand;
    return;
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    TOperandCell c = cells[i];
    if (c.Tag == tag::String) c.SetHeapStr(HeapStrNew(HeapStrToStr(c.HeapStr())));
    OperandBus.Cells[word + static_cast<int>(i)] = c;
  }
  OperandBus.SetArgBase(word);
  OperandBus.SetArgEnd(last);
  // What the running statement holds in the module across the tied one.
  const int32_t code = s.StatementCode, pos = s.OperandPos, lastOperand = s.LastOperand;
  const uint8_t plane = s.PlaneFlag, sphere = s.SphereFlag, noLoop = s.NoLoop;
  TpsFlushMotion(3);
  TpsDispatch();
  TTpsState& after = Tps();
  after.StatementCode = code;
  after.OperandPos = pos;
  after.LastOperand = lastOperand;
  after.PlaneFlag = plane;
  after.SphereFlag = sphere;
  after.NoLoop = noLoop;
  OperandBus.SetArgBase(base);
  OperandBus.SetArgEnd(end);
}

}  // namespace kv::tps
