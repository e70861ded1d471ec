#pragma once
// The tool path the display pictures show: the view of the GM3 outline pictures with the
// graphics module running; then FROM 0, 0, 0, a cut at feed 100 to (8, 0), a quarter arc
// about (0, 0) to (0, 8), a rapid move to (-8, 4, 5) and, with the trace on, a cut onto the
// check line y = -4.
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"
#include "runtime/vm/module_table.h"

namespace kv::test {

inline void PreparePathView(TKGRView& view) {
  PrepareOutlineView(view, DrawSegmentOnGR);
  ModuleTable[module::Kgr].Running = 1;
}

inline void ForgetPathView() {
  ModuleTable[module::Kgr].Running = 0;
  ForgetOutlineView();
  LineOutputProc = nullptr;
  SetGR(nullptr);
  GraphOutputMode = 2;
  View3DReset();
}

// The statements of the picture; each answers with its error.
inline void RunPathStatements(TpsRun& run, int& errors) {
  errors = 0;
  errors += run.Statement(38, {Num(0), Num(0), Num(0)});
  errors += run.Statement(1, {Num(8), Num(0), Word(161, 100)});
  errors += run.Statement(2, {Word(1), Num(0), Num(8), Num(0), Word(3), Num(0), Num(0), Num(8)});
  errors += run.Statement(1, {Num(-8), Num(4), Num(5), Word(161, 900)});
  TraceOn = 1;
  errors += run.Statement(2, {Word(2), Num(0), Num(1), Num(4), Word(161, 100)});
  TraceOn = 0;
}

}  // namespace kv::test
