#pragma once
// The tool path the display pictures show: the view of the GM3 outline pictures with the
// graphics module running; then FROM 0, 0, 0, a cut at feed 100 to (8, 0), a quarter arc
// about (0, 0) to (0, 8), a rapid move to (-8, 4, 5) and, with the trace on, a cut onto the
// check line y = -4.
#include "core/error_byte.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_offset_contour.h"
#include "runtime/io/gps_file.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_tool_image.h"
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

// The tool of the pictures with the tool shown: radius 2, corner 1, flank at 20 degrees,
// length 5, in XOR or saved on the screen. Its image goes through the element file, which the
// caller has created.
inline void SetPathTool(bool xorTool) {
  Tps().ToolRadius.Set(2);
  Tps().ToolCornerRadius.Set(1);
  Tps().ToolAngle.Set(20 * 3.14159265358979323846 / 180);
  Tps().ToolLength.Set(5);
  Tps().XorTool = xorTool;
  TpsComputeToolProfile();
}

// The statements of the picture; each answers with its error.
inline void RunPathStatements(TpsRun& run, int& errors) {
  errors = 0;
  errors += run.Statement(tps::kCodeFrom, {Num(0), Num(0), Num(0)});
  errors += run.Statement(tps::kCodeGoTo, {Num(8), Num(0), Word(tps::kWordFr, 100)});
  errors += run.Statement(tps::kCodeGoOn, {Word(tps::kPoint), Num(0), Num(8), Num(0), Word(tps::kCircle), Num(0), Num(0), Num(8)});
  errors += run.Statement(tps::kCodeGoTo, {Num(-8), Num(4), Num(5), Word(tps::kWordFr, 900)});
  TraceOn = 1;
  errors += run.Statement(tps::kCodeGoOn, {Word(tps::kLine), Num(0), Num(1), Num(4), Word(tps::kWordFr, 100)});
  TraceOn = 0;
}

// The path DRAWCLD draws again: a tool (radius 2, corner 1, length 5), a cut at feed 100 in
// the cutting colour 2 to (8, 0), a quarter arc to (0, 8), a rapid move in colour 4 to
// (-8, 4, 5) and a cut at feed 50 to (-8, -6, 0); each statement answers with its error.
inline void WriteReplayPath(TpsRun& run, int& errors) {
  errors = 0;
  errors += run.Statement(tps::kCodeLoadTl, {Word(tps::kN, 1), Word(tps::kD, 4), Word(tps::kR, 1), Word(tps::kWordLength, 5)});
  errors += run.Statement(tps::kCodeFrom, {Num(0), Num(0), Num(0)});
  errors += run.Statement(tps::kCodeFedRat, {Num(100), Word(tps::kWordNoEcv, 2)});
  errors += run.Statement(tps::kCodeGoOn, {Num(8), Num(0)});
  errors += run.Statement(tps::kCodeGoOn, {Word(tps::kPoint), Num(0), Num(8), Num(0), Word(tps::kCircle), Num(0), Num(0), Num(8)});
  errors += run.Statement(tps::kCodeRapid, {});
  errors += run.Statement(tps::kCodeGoOn, {Num(-8), Num(4), Num(5)});
  errors += run.Statement(tps::kCodeFedRat, {Num(50)});
  errors += run.Statement(tps::kCodeGoOn, {Num(-8), Num(-6), Num(0)});
  errors += run.Statement(tps::kCodeStop);
}

// The working contour the trace draws: a plate from (-6, -4) to (6, 4) with its corner at
// (6, 4) rounded by 2, offset outward by 1.5 (corner links at the sharp corners), in the
// contour trace colour. The element file is the caller's. The error byte.
inline int TraceWorkingContour() {
  const TGpsElement plate[] = {{2, 0, -6, -4, 0, 0, 0}, {2, 0, 6, -4, 0, 0, 0}, {3, 0, 6, 2, 4, 2, 2},
                               {2, 0, 4, 4, 0, 0, 0},   {2, 0, -6, 4, 0, 0, 0}, {1, 0, -6, -4, 0, 0, 0}};
  GpsWriteElements(plate, 1, 6);
  Tps().Trace = 1;
  ErrorByte = 0;
  TpsOffsetContour(1, 6, -1.5);
  Tps().Trace = 0;
  return ErrorByte;
}

// The pocket the pictures show: a plate from (-8, -5) to (8, 5) with a square island from
// (-2, -2) to (2, 2), cleared by a tool of radius 1 in strokes 2 apart (the step of the
// diameter), from (0, 6, 0). The element file is the caller's. The error byte.
inline int RunPocketPath(TpsRun& run) {
  const std::vector<TOperandCell> plate = PutContour(PolylineRecords({{-8, -5}, {8, -5}, {8, 5}, {-8, 5}, {-8, -5}}));
  const std::vector<TOperandCell> island = PutContour(PolylineRecords({{-2, -2}, {-2, 2}, {2, 2}, {2, -2}, {-2, -2}}));
  Tps().ToolRadius.Set(1);
  run.Statement(tps::kCodeFrom, {Num(0), Num(6), Num(0)});
  std::vector<TOperandCell> operands = plate;
  operands.insert(operands.end(), island.begin(), island.end());
  operands.push_back(Word(tps::kWordFr, 100));
  return run.StatementCells(tps::kCodePock, operands);
}

// The contour machining the pictures show, with a tool of radius 1 from (-10, -8, 0): MILL of
// an open plate outline (-6, -4) .. (6, -4) .. (6, 4) .. (-6, 4) with quarter-circle leads of
// radius 2 at both ends, then AUTO around a small square inside it, to the right, plunged by
// 2 and 1 from (0, 0) and back up. The element file is the caller's. The errors added up.
inline int RunContourMachiningPath(TpsRun& run) {
  const std::vector<TOperandCell> plate = PutContour(PolylineRecords({{-6, -4}, {6, -4}, {6, 4}, {-6, 4}}));
  const std::vector<TOperandCell> square = PutContour(PolylineRecords({{-2, -1}, {2, -1}, {2, 1}, {-2, 1}, {-2, -1}}));
  Tps().ToolRadius.Set(1);
  int errors = run.Statement(tps::kCodeFrom, {Num(-10), Num(-8), Num(0)});
  std::vector<TOperandCell> mill = {Word(tps::kR, 2)};
  mill.insert(mill.end(), plate.begin(), plate.end());
  mill.insert(mill.end(), {Word(tps::kR, 2), Word(tps::kWordFr, 100)});
  errors += run.StatementCells(tps::kCodeMill, mill);
  std::vector<TOperandCell> autoCells = {Word(tps::kPoint), Num(0), Num(0), Num(0)};
  autoCells.insert(autoCells.end(), square.begin(), square.end());
  autoCells.insert(autoCells.end(), {Word(tps::kWordRgt), Word(tps::kZ, 2), Word(tps::kZ, 1), Word(tps::kWordFr, 100), Word(tps::kWordFr, 50)});
  errors += run.StatementCells(tps::kCodeAuto, autoCells);
  return errors;
}

}  // namespace kv::test
