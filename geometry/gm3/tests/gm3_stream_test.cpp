// The point stream, the display file's passes and the drawing batch; the files read back by
// the dump script of this folder, record by record as laid out.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "core/view3d.h"
#include "core/vma.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/tests/gm3_fixture.h"
#include "graphics/current_view.h"
#include "graphics/tests/kgr_fixture.h"
#include "runtime/sets/set_heap.h"
#include "runtime/vm/interpreter_state.h"

namespace kv::test {
namespace {

// The pen moves the batch makes.
class TPenView final : public TKGRView {
 public:
  // The letter is noted before the call goes on to the base class, so the view still draws as
  // usual while the test listens in.
  void MoveTo(double x, double y) override {
    moves += "M";
    TKGRView::MoveTo(x, y);
  }
  void LineTo(double x, double y) override {
    moves += "L";
    TKGRView::LineTo(x, y);
  }
  // One letter for each call in order, M for a move and L for a line, so a whole pen path is
  // compared as one string. Nothing clears it, so it keeps growing over several batches in one
  // test.
  std::string moves;
};

class Gm3Stream : public Gm3Fixture {
 protected:
  // The globals are given the addresses of this fixture's own view and console, so TearDown must
  // take them back before those members are destroyed.
  void SetUp() override {
    Gm3Fixture::SetUp();
    view.SetSize(200, 200);
    view.Loaded();
    SetGR(&view);
    SetKgrConsole(&console);
    View3DReset();
    View3DSetAngles(30, 20);
    View3DBuildMatrix();
  }
  // The tests change both mode globals, so they go back to 2 here and no setting leaks into the
  // next test.
  void TearDown() override {
    SetGR(nullptr);
    SetKgrConsole(nullptr);
    View3DReset();
    GraphOutputMode = 2;
    ScreenMode = 2;
    Gm3Fixture::TearDown();
  }
  // Returns all that the script prints. If the pipe cannot be opened the result is empty and the
  // caller's comparison fails; a script that ends with an error is reported here with its command.
  // The arguments go through the shell unquoted.
  static std::string Dump(const std::string& args) {
    const std::string command = "python3 " + std::string(KV_GM3_DUMP) + " " + args;
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buf[4096];
      size_t n;
      while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
      EXPECT_EQ(pclose(p), 0) << command;
    }
    return out;
  }
  // Seventeen significant digits are enough to tell any two doubles apart, so equal text means
  // equal values: 0.1 becomes 0.10000000000000001.
  static std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
  }
  TPenView view;
  TScriptConsole console;
};

TEST_F(Gm3Stream, EmittedPointsReachBothFilesAsLaidOut) {
  GraphOutputMode = 1;
  ScreenMode = 1;
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  const TGm3StreamPoint pts[] = {{0, 1, 2, 3}, {2, -1.5, 0.25, 8}, {0, 4, 5, 6}};
  for (const TGm3StreamPoint& p : pts) Gm3EmitPoint(p, 1);
  // Preset to -1, a value no run can return, so the checks below show that the close filled in
  // both.
  int32_t first = -1, next = -1;
  Gm3ShdCloseWrite(first, next);
  Gm3EndDraw();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(next, 3);
  EXPECT_EQ(Gm3PointCount(), 3);
  EXPECT_EQ(view.moves, "MLM");  // the point flagged 2 lifts the pen
  // The script is another process and sees only what has left this program's buffers.
  Gm3PointStream()->Flush();
  std::string ssd, shd;
  for (int n = 0; n < 3; ++n) {
    const TGm3StreamPoint& p = pts[n];
    ssd += std::to_string(n) + " " + std::to_string(p.Flag) + " " + Num(p.X) + " " + Num(p.Y) + " " + Num(p.Z) + "\n";
    // The expected screen coordinates come from the same projection the program uses, so this
    // checks that points are projected and laid out properly, not the projection itself.
    TVec4 v{{p.X, p.Y, p.Z, 1}};
    double x, y;
    View3DProject(v, x, y);
    shd += std::to_string(n) + " " + std::to_string(p.Flag) + " " + Num(x) + " " + Num(y) + "\n";
  }
  EXPECT_EQ(Dump("ssd " + Gm3ScratchPath("gm3.ssd") + " 3"), ssd);
  EXPECT_EQ(Dump("shd " + Gm3ShdPath()), shd);
}

TEST_F(Gm3Stream, ThePenFlagDecidesWhetherAFlaggedPointLiftsThePen) {
  GraphOutputMode = 1;
  ScreenMode = 1;
  Gm3BeginDraw();
  Gm3ShdOpenWrite(0, 0);
  Gm3EmitPoint({0, 0, 0, 0}, 0);
  Gm3EmitPoint({2, 1, 0, 0}, 0);
  Gm3EmitPoint({0, 2, 0, 0}, 0);  // pen flag 0: drawing goes on
  // The flagged point is itself still drawn to; its flag shows only at the next point, which
  // becomes the last M.
  Gm3EmitPoint({2, 3, 0, 0}, 1);
  Gm3EmitPoint({0, 4, 0, 0}, 1);  // pen flag 1: a move
  EXPECT_EQ(view.moves, "MLLLM");
  // Output mode 2 draws nothing and leaves the pen as it was.
  GraphOutputMode = 2;
  Gm3BeginDraw();
  Gm3EmitPoint({2, 5, 0, 0}, 1);
  EXPECT_EQ(view.moves, "MLLLM");
  int32_t f, n;
  Gm3ShdCloseWrite(f, n);
  // Six records for five pen moves: the point emitted in output mode 2 still went into the open
  // run.
  EXPECT_EQ(n, 6);
}

TEST_F(Gm3Stream, GraphicModeTwoSwitchesScreensAroundTheBatch) {
  GraphOutputMode = 1;
  ScreenMode = 2;
  // Queued before the batch, because the wait happens inside the end of the drawing and nothing
  // else would supply a key.
  console.Enter();  // the key that ends the wait on the graphic screen
  Gm3BeginDraw();
  EXPECT_TRUE(Gm3.DrawingOn);
  Gm3EndDraw();
  Gm3EndDraw();  // once only
  EXPECT_EQ(console.modes, (std::vector<uint8_t>{1, 2}));
}

TEST_F(Gm3Stream, RunsAreReadBackInBlocksOfAThousand) {
  Gm3ShdOpenWrite(0, 0);
  // X counts up from 0, so on reading back each record's X must equal the number of calls made
  // before it.
  for (int k = 0; k < 2500; ++k) Gm3ShdAppend({static_cast<uint8_t>(k % 3), double(k), -double(k)});
  int32_t first, next;
  Gm3ShdCloseWrite(first, next);
  ASSERT_EQ(next, 2500);
  Gm3ShdStartRead = true;
  TGm3ShdRecord r{};
  int calls = 0;
  bool last = false;
  // The read returns true together with the final record, which is why that call is counted too.
  // The bound of 3000 ends the loop if true never comes.
  while (!last && calls < 3000) {
    last = Gm3ShdReadRecord(r, 0, 2500);
    EXPECT_EQ(Copy(r.X), calls);
    ++calls;
  }
  Gm3ShdCloseRead();
  EXPECT_EQ(calls, 2500);
  EXPECT_EQ(Gm3ShdReadBlocks(), (std::vector<int32_t>{1000, 1000, 500}));
  // A run of the same length rewrites in place; a new run goes to the end.
  Gm3ShdOpenWrite(1000, 2000);
  // The opened run spans 2000 - 1000 = 1000 records, just as many as are appended here, so the run
  // keeps its place.
  for (int k = 0; k < 1000; ++k) Gm3ShdAppend({1, 7, 7});
  Gm3ShdCloseWrite(first, next);
  EXPECT_EQ(first, 1000);
  EXPECT_EQ(next, 2000);
  Gm3ShdOpenWrite(0, 0);
  Gm3ShdAppend({1, 9, 9});
  Gm3ShdCloseWrite(first, next);
  EXPECT_EQ(first, 2500);
  EXPECT_EQ(next, 2501);
  // The rewrite added nothing: 2500 records plus the one appended, each of 17 bytes, a flag byte
  // and two doubles of 8.
  EXPECT_EQ(std::filesystem::file_size(Gm3ShdPath()), 2501u * 17);
}

TEST_F(Gm3Stream, AFullBlockIsWrittenByTheCloseAlone) {
  Gm3ShdOpenWrite(0, 0);
  // A thousand records fill the block but do not send it out; that takes one more record or the
  // close. The file is therefore still empty, and the next append brings it to 1000 * 17 = 17000
  // bytes.
  for (int k = 0; k < 1000; ++k) Gm3ShdAppend({0, double(k), 0});
  EXPECT_EQ(std::filesystem::file_size(Gm3ShdPath()), 0u);
  Gm3ShdAppend({0, 1000, 0});
  EXPECT_EQ(std::filesystem::file_size(Gm3ShdPath()), 17000u);
  int32_t first, next;
  Gm3ShdCloseWrite(first, next);
  EXPECT_EQ(next, 1001);
}

TEST_F(Gm3Stream, RunsFromDamagedHeadersDeliverNothing) {
  Gm3ShdOpenWrite(0, 0);
  // The X values run from 1 to 10, so the -1 preset in r below can only survive if no record was
  // delivered.
  for (int k = 0; k < 10; ++k) Gm3ShdAppend({0, double(k) + 1, 0});
  int32_t first, next;
  Gm3ShdCloseWrite(first, next);
  struct Run {
    int32_t first, end;
  };
  // Against the ten records written: an empty run, a reversed one, one a single record too long,
  // one starting below zero and one ending far beyond the file.
  for (const Run run : {Run{5, 5}, Run{7, 3}, Run{0, 11}, Run{-4, 2}, Run{9, 400000}}) {
    TGm3ShdRecord r{3, -1, -1};
    Gm3ShdStartRead = true;
    EXPECT_TRUE(Gm3ShdReadRecord(r, run.first, run.end)) << run.first << " " << run.end;
    // Asking again after the end gives the same answer and still leaves the record alone.
    EXPECT_TRUE(Gm3ShdReadRecord(r, run.first, run.end));
    EXPECT_EQ(Copy(r.X), -1) << run.first << " " << run.end;
    Gm3ShdCloseRead();
  }
}

TEST_F(Gm3Stream, TheSavedViewIgnoresTheEyePoint) {
  TGm3SurfaceHeader h{};
  Gm3SaveView(h);
  EXPECT_TRUE(Gm3ViewUnchanged(h));
  View3DSetEye(5, 6, 7);
  EXPECT_TRUE(Gm3ViewUnchanged(h));
  View3DSetAngles(31, 20);
  EXPECT_FALSE(Gm3ViewUnchanged(h));
  // The saved angles come back first, so that the axis mode alone makes the difference.
  View3DSetAngles(30, 20);
  View3DSetAxisMode(2);
  EXPECT_FALSE(Gm3ViewUnchanged(h));
}

TEST_F(Gm3Stream, TheStoreFileHoldsItsRecordsAsLaidOut) {
  TGm3CurveHeader h;
  Gm3NewCurveHeader(3, h);
  const int32_t last = Write(1, {Line(0, 0), Line(3, 4)});
  h.First = 1;
  h.Last = last;
  Gm3PutCurve(3, h, 1);
  const double p[3] = {0.5, -2, 1e10};
  Gm3PutObject(gm3kind::Point, 2, p);
  SetHeap& store = *Gm3Store();
  store.Flush();
  std::string map;
  // Builds the script's third argument, a kind:size:slot entry for each set, joined by commas. The
  // point's 24 bytes are its three doubles.
  for (const auto& [kind, size] : {std::pair{1, 201}, std::pair{11, 24}, std::pair{21, 5}}) {
    if (!map.empty()) map += ",";
    map += std::to_string(kind) + ":" + std::to_string(size) + ":" + std::to_string(store.FindSet(kind)->Slots[0]);
  }
  EXPECT_EQ(Dump("prm " + store.FileName + " " + map),
            "1 3 method 0 M 0.10000000000000001 first 1 last 2 nodes 1 spans 0 length 5\n"
            "11 2 0.5 -2 10000000000\n"
            "21 3 1 3\n");
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The file may grow to `bytes` only: writes beyond fail as on a full disk.
void LimitFileSize(rlim_t bytes) {
  // By default this signal kills the process; ignored, it lets the write fail with an error that
  // the program can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  // The hard limit drops as well and an ordinary process cannot raise it again, so this belongs
  // only in the child process of a death test.
  setrlimit(RLIMIT_FSIZE, &limit);
}

using Gm3StreamDeathTest = Gm3Stream;

// Writes `count` records under the file-size limit, closing the run when
// `close` is set; the halt for a full disk ends the process with code 2.
void FillPastLimit(int count, bool close) {
  // Room for exactly one block: 1000 records of 17 bytes.
  LimitFileSize(17000);
  Gm3ShdOpenWrite(0, 0);
  for (int k = 0; k < count; ++k) Gm3ShdAppend({0, double(k), 0});
  if (close) {
    int32_t first, next;
    Gm3ShdCloseWrite(first, next);  // the first block fits, the rest does not
  }
  // Reached only if no write halted the program; code 0 then fails the test, which expects 2.
  std::exit(0);
}

TEST_F(Gm3StreamDeathTest, ABlockThatCannotBeWrittenEndsTheProgram) {
  // Record 1001 sends out the first block, which fits; record 2001 sends out the second, which
  // does not. With 2000 records the second block would still be waiting.
  EXPECT_EXIT(FillPastLimit(2001, false), ::testing::ExitedWithCode(2), "");
}

TEST_F(Gm3StreamDeathTest, TheLastRecordsAreWrittenAsABlockToo) {
  // The first block goes out at record 1001; the other 500 records wait for the close, and that
  // write is the one to fail.
  EXPECT_EXIT(FillPastLimit(1500, true), ::testing::ExitedWithCode(2), "");
}

}  // namespace
}  // namespace kv::test
