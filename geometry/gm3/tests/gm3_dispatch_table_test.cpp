// Every row of the GM3 dispatch table: the word and its condition cells reach the row's handler
// with what the row gives it; words without a row do nothing; SHOW is clipped to the viewport
// and TOBASE ends its capture however the drawing ends.
#include <stdexcept>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_handlers.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/tests/gm3_fixture.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/cursors.h"

namespace kv::test {
namespace {

// One handler call as a spy noted it. `A`, `B` and `C` hold the call's arguments from the left,
// zero where the handler takes fewer. `Cursor` is the argument position `Gm3.Args.Pos` at the
// moment of the call, not a mouse cursor.
struct TSeen {
  std::string Handler;
  int32_t A = 0, B = 0, C = 0;
  int Cursor = 0;
  bool operator==(const TSeen&) const = default;
};
// Calls in the order they came. The list is global because the spies are lambdas without captures;
// `SetUp` empties it, and the row loop empties it again before each row.
std::vector<TSeen> Seen;
// Reads `Gm3.Args.Pos` during the call, so a handler reached with the position already moved past
// a cell shows it: word 102 with W(101) gives 3, with W(123) it gives 2.
void See(const char* name, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
  Seen.push_back({name, a, b, c, Gm3.Args.Pos});
}

// A handler table in which each entry set here only notes its call. The three macros cover the
// common signatures: no arguments, word cell and last cell, word cell alone.
TGm3Handlers Spies() {
  TGm3Handlers h{};
// `#M` turns the member's name into the noted string, so renaming a handler member also means
// changing the name in the expected rows.
#define KV_PLAIN(M) h.M = [] { See(#M); }
#define KV_CELLS(M) h.M = [](int32_t p, int32_t c) { See(#M, p, c); }
#define KV_AT(M) h.M = [](int32_t p) { See(#M, p); }
  KV_PLAIN(Cc); KV_PLAIN(CcAxisPair); KV_PLAIN(CutsCurve); KV_PLAIN(CutsSurface); KV_PLAIN(Matr); KV_PLAIN(Op114);
  KV_PLAIN(Slice); KV_PLAIN(SsAddup); KV_PLAIN(Ss); KV_PLAIN(Cutf); KV_PLAIN(Projec); KV_PLAIN(Tobase3d);
  KV_PLAIN(Listcurv); KV_PLAIN(Surfarea); KV_PLAIN(Inters); KV_PLAIN(Dist); KV_PLAIN(HideShade); KV_PLAIN(Cros);
  KV_PLAIN(Quasiequ);
  KV_CELLS(Mark); KV_CELLS(Info); KV_CELLS(Conic); KV_CELLS(P3d); KV_CELLS(Cyl); KV_CELLS(Cn); KV_CELLS(Hsp);
  KV_CELLS(Tor); KV_CELLS(L3d); KV_CELLS(Sphere); KV_CELLS(SolidMass); KV_CELLS(Perspect); KV_CELLS(Draw3d);
  KV_AT(SsCss); KV_AT(Css); KV_AT(Export); KV_AT(SolidExport);
#undef KV_PLAIN
#undef KV_CELLS
#undef KV_AT
  // The flag lands in `A` as 0 or 1, which tells apart two words sharing a handler: 122 reaches
  // `Pl` with 0 and 151 with 1.
  h.Pl = [](bool f) { See("Pl", f); };
  h.Solid = [](bool f) { See("Solid", f); };
  h.SaveLoad = [](bool f) { See("SaveLoad", f); };
  // The word number arrives by reference. The spy only reads it, and `A` then shows which of the
  // words 158 to 162 led to the shared handler.
  h.Pnt = [](int16_t& op) { See("Pnt", op); };
  h.Coord = [](int16_t& op) { See("Coord", op); };
  h.Regular = [](int32_t n) { See("Regular", n); };
  h.Show = [](int32_t p, int32_t first, int32_t c) { See("Show", p, first, c); };
  return h;
}

// Runs the dispatcher with spies in place of the built handlers. `Gm3Handlers` and the capture
// services are globals, so what a test changes in them has to be undone in `TearDown`.
class Gm3DispatchTable : public Gm3Fixture {
 protected:
  void SetUp() override {
    // The base set-up dispatches the start word, so it comes before the spies and before `Seen` is
    // emptied.
    Gm3Fixture::SetUp();
    Gm3Handlers = Spies();
    Seen.clear();
  }
  void TearDown() override {
    // The built handlers return and the capture hooks are dropped before the base class dispatches
    // the stop word.
    Gm3Handlers = Gm3BuiltHandlers();
    Gm3NcServices.BaseCaptureBegin = nullptr;
    Gm3NcServices.BaseCaptureEnd = nullptr;
    Gm3Fixture::TearDown();
  }
  // The word at cell 2 with `cells` after it (cells 3 ..), dispatched.
  static void Dispatch(int op, const std::vector<TOperandCell>& cells) {
    // Starting at cell 2 instead of 1 makes the expected cells distinct from a fixed first cell.
    // With two operands the last cell is 4, which is why `Mark` expects 2 and 4.
    TStatementBus st(op, 0, 2);
    st.Cells(cells);
    st.Run(Gm3Dispatch);
  }
};

// Short form for the rows; the number matters only where a row reads it, as in W(123, 4.9).
TOperandCell W(int16_t tag, double number = 1) { return WordCell(tag, number); }

TEST_F(Gm3DispatchTable, EveryRowReachesItsHandler) {
  struct TRow {
    int Op;
    std::vector<TOperandCell> Cells;
    TSeen Expected;  // P is cell 2, C the last cell
  };
  const TOperandCell n = NumCell(7);
  // Where a word has several rows, an operand's tag chooses: word 123 looks at its third operand,
  // so 150 leads to `SsAddup` and 152 to `SsCss`. The number 4.9 in the row of word 145 reaches
  // `Regular` as 4, cut and not rounded.
  const std::vector<TRow> rows = {
      {101, {n, n, W(-107)}, {"Cc", 0, 0, 0, 2}},
      {101, {n, n, W(157)}, {"Cc", 0, 0, 0, 2}},
      {101, {n, n, W(143)}, {"CcAxisPair", 0, 0, 0, 2}},
      {102, {W(101), n}, {"CutsCurve", 0, 0, 0, 3}},
      {102, {W(123), n}, {"CutsSurface", 0, 0, 0, 2}},
      {106, {n}, {"Matr", 0, 0, 0, 2}},
      {114, {n}, {"Op114", 0, 0, 0, 2}},
      {115, {n}, {"Slice", 0, 0, 0, 2}},
      {117, {n, n}, {"Mark", 2, 4, 0, 2}},
      {118, {n}, {"Info", 2, 3, 0, 2}},
      {120, {n, n}, {"Show", 2, 2, 4, 2}},
      {122, {n}, {"Pl", 0, 0, 0, 2}},
      {123, {n, n, W(150)}, {"SsAddup", 0, 0, 0, 2}},
      {123, {n, n, W(152)}, {"SsCss", 2, 0, 0, 2}},
      {123, {n, n, W(154)}, {"Css", 2, 0, 0, 2}},
      {123, {n, n, W(101)}, {"Ss", 0, 0, 0, 2}},
      {135, {n}, {"Cutf", 0, 0, 0, 2}},
      {139, {n}, {"Projec", 0, 0, 0, 2}},
      {145, {W(123, 4.9)}, {"Regular", 4, 0, 0, 3}},
      {146, {n}, {"Tobase3d", 0, 0, 0, 2}},
      {147, {n}, {"Listcurv", 0, 0, 0, 2}},
      {148, {n}, {"Surfarea", 0, 0, 0, 2}},
      {149, {n}, {"Inters", 0, 0, 0, 2}},
      {151, {n}, {"Pl", 1, 0, 0, 2}},
      {152, {n}, {"Css", 2, 0, 0, 2}},
      {153, {W(178)}, {"SolidExport", 2, 0, 0, 2}},
      {153, {W(101)}, {"Export", 2, 0, 0, 2}},
      {156, {n}, {"Conic", 2, 3, 0, 2}},
      {157, {n}, {"P3d", 2, 3, 0, 2}},
      {158, {W(156)}, {"Pnt", 158, 0, 0, 2}},
      {159, {n}, {"Pnt", 159, 0, 0, 2}},
      {160, {n}, {"Pnt", 160, 0, 0, 2}},
      {161, {n}, {"Pnt", 161, 0, 0, 2}},
      {162, {n}, {"Pnt", 162, 0, 0, 2}},
      {163, {n}, {"Coord", 163, 0, 0, 2}},
      {164, {n}, {"Coord", 164, 0, 0, 2}},
      {165, {n}, {"Coord", 165, 0, 0, 2}},
      {167, {n}, {"Cyl", 2, 3, 0, 2}},
      {168, {n}, {"Cn", 2, 3, 0, 2}},
      {169, {n}, {"Hsp", 2, 3, 0, 2}},
      {170, {n}, {"Tor", 2, 3, 0, 2}},
      {171, {n}, {"L3d", 2, 3, 0, 2}},
      {172, {n}, {"Dist", 0, 0, 0, 2}},
      {173, {n}, {"HideShade", 0, 0, 0, 2}},
      {174, {n}, {"HideShade", 0, 0, 0, 2}},
      {175, {n}, {"Solid", 1, 0, 0, 2}},
      {176, {n}, {"Cros", 0, 0, 0, 2}},
      {177, {n}, {"Sphere", 2, 3, 0, 2}},
      {178, {n}, {"Solid", 0, 0, 0, 2}},
      {180, {n}, {"SaveLoad", 1, 0, 0, 2}},
      {181, {n}, {"SaveLoad", 0, 0, 0, 2}},
      {182, {W(178), n}, {"SolidMass", 2, 4, 0, 2}},
      {183, {W(178)}, {"SolidMass", 2, 3, 0, 2}},
      {184, {W(178)}, {"SolidMass", 2, 3, 0, 2}},
      {185, {W(178)}, {"SolidMass", 2, 3, 0, 2}},
      {186, {n}, {"Perspect", 2, 3, 0, 2}},
      {187, {n}, {"Quasiequ", 0, 0, 0, 2}},
  };
  for (const TRow& row : rows) {
    Seen.clear();
    ErrorByte = 0;
    Dispatch(row.Op, row.Cells);
    // Exactly one call per row; the assertion also guards the reads of `Seen[0]` below.
    ASSERT_EQ(Seen.size(), 1u) << row.Op;
    EXPECT_EQ(Seen[0].Handler, row.Expected.Handler) << row.Op;
    EXPECT_EQ(Seen[0].A, row.Expected.A) << row.Op;
    EXPECT_EQ(Seen[0].B, row.Expected.B) << row.Op;
    EXPECT_EQ(Seen[0].C, row.Expected.C) << row.Op;
    EXPECT_EQ(Seen[0].Cursor, row.Expected.Cursor) << row.Op;
    // No spy raises `Gm3.ResultKept`, so the bus count must fall back to its base after the
    // statement.
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << row.Op;
    EXPECT_EQ(ErrorByte, 0) << row.Op;
  }
}

TEST_F(Gm3DispatchTable, WordsWithoutARowAndRowsOnAnotherOperandDoNothing) {
  // Words 103, 166 and 179 appear in no row of the table above. The others have rows but carry the
  // wrong operand: 182 and 185 want W(178), 158 wants W(156), and 145 wants W(123).
  const std::vector<std::pair<int, std::vector<TOperandCell>>> cases = {
      {103, {NumCell(1)}},      {179, {NumCell(1)}},     {182, {W(101), NumCell(1)}}, {185, {NumCell(1)}},
      {158, {W(157)}},          {145, {W(101)}},         {145, {NumCell(4)}},         {166, {NumCell(1)}}};
  for (const auto& [op, cells] : cases) {
    // A nonzero value shows that the dispatcher neither clears the error byte nor sets one of its
    // own for an unmatched statement.
    ErrorByte = 6;
    Dispatch(op, cells);
    EXPECT_TRUE(Seen.empty()) << op;
    EXPECT_EQ(ErrorByte, 6) << op;
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << op;
  }
  // Cleared here because `TearDown` still dispatches the stop word.
  ErrorByte = 0;
}

TEST_F(Gm3DispatchTable, AVolumeLeftOnTheBusKeepsItsCount) {
  // Stands for a handler that leaves a result: with the word at cell 2 it sets the count to 3 and
  // raises the flag that keeps the dispatcher from dropping it.
  Gm3Handlers.SolidMass = [](int32_t p, int32_t) {
    OperandBus.SetArgEnd(p + 1);
    Gm3.ResultKept = true;
  };
  Gm3.ResultKept = true;  // lowered before the handler, which raises it again
  Dispatch(gm3word::Volume, {W(178), NumCell(3), NumCell(4)});
  EXPECT_EQ(OperandBus.ArgEnd(), 3);
  // The flag is down again after the statement, so it cannot keep the count of the next one.
  EXPECT_FALSE(Gm3.ResultKept);
}

TEST_F(Gm3DispatchTable, TobaseDrawsBetweenTheCapturesBeginAndEnd) {
  // Static so that the lambdas without captures can reach it; emptied because it outlives a single
  // run of the test.
  static std::vector<std::string> order;
  order.clear();
  // The comma expression notes the call and then returns true, which lets the drawing go on.
  Gm3NcServices.BaseCaptureBegin = [] { return order.push_back("begin"), true; };
  Gm3NcServices.BaseCaptureEnd = [] { order.push_back("end"); };
  // The sum packs the three arguments into one text: word cell 2, first cell 2 and last cell 4
  // give "show 8".
  Gm3Handlers.Show = [](int32_t p, int32_t first, int32_t c) { order.push_back("show " + std::to_string(p + first + c)); };
  // "draw 45" means first cell 4 and last cell 5: W(153) at cell 3 selects `Draw3d`, and the range
  // handed over starts after it.
  Gm3Handlers.Draw3d = [](int32_t first, int32_t last) { order.push_back("draw " + std::to_string(first * 10 + last)); };
  Dispatch(gm3word::Tobase, {W(101), NumCell(1)});
  Dispatch(gm3word::Tobase, {W(153), W(101), NumCell(1)});
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "show 8", "end", "begin", "draw 45", "end"}));
  // A drawing that throws still ends the capture.
  order.clear();
  Gm3Handlers.Show = [](int32_t, int32_t, int32_t) { throw std::runtime_error("show"); };
  EXPECT_THROW(Dispatch(gm3word::Tobase, {W(101)}), std::runtime_error);
  EXPECT_EQ(order, (std::vector<std::string>{"begin", "end"}));
  // A capture that cannot begin: error 1, nothing drawn, nothing ended.
  order.clear();
  Gm3NcServices.BaseCaptureBegin = [] {
    ErrorByte = 1;
    return false;
  };
  Dispatch(gm3word::Tobase, {W(101)});
  EXPECT_EQ(ErrorByte, 1);
  EXPECT_TRUE(order.empty());
  ErrorByte = 0;
}

TEST_F(Gm3DispatchTable, ShowIsClippedToTheViewportAndAThrowPutsTheCursorBack) {
  TKGRView view;
  view.SetSize(100, 100);
  view.Loaded();
  SetGR(&view);
  view.SetCursor(platform::crCross);
  Gm3Handlers.Show = [](int32_t, int32_t, int32_t) {
    // The cursor is compared inside the handler because it is put back by the time the exception
    // reaches the test; the result lands in `A`.
    See("Show", GR()->Cursor() == platform::kHourGlassCursor);
    throw std::runtime_error("show");
  };
  EXPECT_THROW(Dispatch(gm3word::Show, {NumCell(1), NumCell(2)}), std::runtime_error);
  ASSERT_EQ(Seen.size(), 1u);
  EXPECT_EQ(Seen[0].A, 1);
  EXPECT_EQ(view.Cursor(), platform::crCross);
  // The count is back at cell 2, where the word stands, although the handler never returned.
  EXPECT_EQ(OperandBus.ArgEnd(), 2);
  // The view is a local variable, so the global pointer must let go of it before the test ends.
  SetGR(nullptr);
}

TEST_F(Gm3DispatchTable, AStatementBoundByItsWordTakesEveryFormOfIt) {
  // A handler bound to the word goes before the rows, so the forms 150 and 152 both reach it.
  Gm3SetStatementHandler(gm3word::SS, [] { See("SsWord", Gm3.Args.Word, Gm3.Args.Count); });
  Dispatch(gm3word::SS, {NumCell(1), NumCell(2), W(150)});
  Dispatch(gm3word::SS, {NumCell(1), NumCell(2), W(152)});
  // Binding null gives the word back to its rows, and the third dispatch ends in `SsAddup` again.
  Gm3SetStatementHandler(gm3word::SS, nullptr);
  Dispatch(gm3word::SS, {NumCell(1), NumCell(2), W(150)});
  ASSERT_EQ(Seen.size(), 3u);
  // `Args.Word` is the word's cell, 2, and `Args.Count` is 5, the last cell, not the number of
  // operands, which is 3.
  EXPECT_EQ(Seen[0], (TSeen{"SsWord", 2, 5, 0, 2}));
  EXPECT_EQ(Seen[1].Handler, "SsWord");
  EXPECT_EQ(Seen[2].Handler, "SsAddup");
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
}

TEST_F(Gm3DispatchTable, TheStartResetsTheCutfSettingFirst) {
  static int resets = 0;
  Gm3SurfaceHooks.CutfReset = [] { ++resets; };
  // The fixture has already started the module, so it is stopped first. The new start also leaves
  // it running for `TearDown` to stop.
  Gm3Run(module::StopWord);
  Gm3Run(module::StartWord);
  Gm3SurfaceHooks.CutfReset = nullptr;
  EXPECT_EQ(resets, 1);
}

}  // namespace
}  // namespace kv::test
