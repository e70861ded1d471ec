// Grips and padlocks; the block base and block libraries; a block as program text; DOGBLOCK,
// COPYSEGM and TOKCADMODEL; models drawn by id and the printing's draw list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

#include "graphicsdb/blocks/dog_block_base.h"
#include "graphicsdb/blocks/dog_block_text.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_models.h"
#include "graphicsdb/selection/dog_active_points.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_block_state.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/pump_console.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "platform/export.h"
#include "platform/message_box.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"
#include "runtime/vm/variables.h"

// The tests call these entry points directly, with the raw byte slots the editor hands over. The
// declarations are written out here and must agree with the definitions.
KV_EXPORT void saveActSet();
KV_EXPORT void toKcadModelGetV(uint8_t* first, uint8_t* second);
KV_EXPORT void drawElemLocks(uint8_t* slot, uint8_t highlight);

namespace kv::test {
namespace {

using namespace vez;

constexpr double kPi = std::numbers::pi;

using TPoints = std::vector<std::pair<double, double>>;

// Copies the record out of the page, so the result stays valid when the base moves on. The call
// moves the current pointer, and it does not compare the code: the caller must ask for the type
// that lies at the address.
template <typename T>
T Record(TDogAddress a) {
  T r;
  EXPECT_TRUE(DogSetPointer(a.Page, a.Offset));
  std::memcpy(&r, DogRecordPtr(), sizeof r);
  return r;
}

TDogBox BoxOf(double x, double y, double w, double h, double angle = 0) {
  TDogBox b{};
  b.Head.Code = kDogBox;
  b.Head.Layer = 1;
  b.Head.Color = 7;
  b.X = Real48Encode(x), b.Y = Real48Encode(y), b.Width = Real48Encode(w), b.Height = Real48Encode(h);
  b.Angle = Real48Encode(angle);
  return b;
}

// A fill bounded by the records at the addresses, with its list.
void AppendFill(const std::vector<std::pair<uint8_t, TDogAddress>>& refs) {
  TDogFill f{};
  f.Head.Code = kDogFill;
  f.Head.Layer = 1;
  f.Head.Color = 3;
  // The list has to follow its fill directly, because a reader finds it by one step onwards from
  // the fill.
  Append(f);
  // One header and 7 bytes for each reference, so two references need 14 bytes after the header.
  // Length in the header must name this total, as the walk moves on by it.
  std::vector<uint8_t> list(sizeof(TDogRefListHead) + 7 * refs.size());
  TDogRefListHead head{};
  head.Code = kDogRefList;
  head.Length = static_cast<uint16_t>(list.size());
  head.Count = static_cast<int16_t>(refs.size());
  std::memcpy(list.data(), &head, sizeof head);
  for (size_t k = 0; k < refs.size(); ++k) {
    const TDogRefEntry e{refs[k].first, 0, static_cast<int16_t>(refs[k].second.Page),
                         static_cast<int16_t>(refs[k].second.Offset)};
    std::memcpy(list.data() + sizeof head + 7 * k, &e, sizeof e);
  }
  TDogAddress at;
  ASSERT_TRUE(DogAppendBytes(list.data(), static_cast<int>(list.size()), at));
}

// The addresses of the current segment's records of a code.
std::vector<TDogAddress> OfCode(uint8_t code) {
  std::vector<TDogAddress> out;
  // Walks from the first page of the working segment to its end mark. The addresses come in
  // storage order, which is why the tests take back() for the newest record. The pointer is left
  // at the end of the segment.
  if (!DogReadPage(Dog.Segment)) return out;
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
    if (c == code) out.push_back({Dog.CurrentPage, Dog.Offset});
  return out;
}

std::vector<std::string> FileLines(const std::filesystem::path& p) {
  std::vector<std::string> lines;
  std::string all = ReadFileBytes(p), line;
  for (size_t i = 0; i < all.size(); ++i) {
    // Only a carriage return followed by a line feed ends a line. Either one alone stays in the
    // text, so a file written with other line ends does not equal the golden one.
    if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') {
      lines.push_back(line);
      line.clear();
      ++i;
    } else {
      line += all[i];
    }
  }
  // Keeps a last line that has no line end.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Runs whole statements against a fresh base with a block base of its own. The selection, the
// stored block, the sets and the variables are global, so they are set up here and cleared again
// for every test.
class Blocks : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    DogXml.Base.reset();
    DogSetRecording(false);
    QelInitVariables();
    DogSelection = TDogSelection{};
    DogBlock = TDogBlockState{};
    ASSERT_TRUE(SetsStoresStart());
    DogBase.Folder = (dir_ / "").string();
    // The block base is put into the test's own folder, away from the one an installed program
    // would use.
    DogSetBlockBase((dir_ / "block.dog").string());
    // Leaves the pointer at the end of the root segment, the place where Append adds.
    DogReadPage(0);
    Dog.Segment = 0;
    DogSegmEnd();
  }
  void TearDown() override {
    DogSelection = TDogSelection{};
    SetsStoresStop();
    QelFreeVariables();
    // A responder may refer to variables of the test that set it, and those are gone by now.
    platform::SetMessageBoxResponder(nullptr);
    VezTest::TearDown();
  }
  // Names the k-th global number variable, into which a statement writes a result.
  static TOperandCell Var(int k = 0) { return MakeCell(static_cast<int16_t>(tag::GlobalNumberFirst + k), 0); }
  void Select(const std::vector<TDogAddress>& all, int32_t id = 1) {
    SetHeap& heap = *SetsStores()->Sets;
    // The old contents are dropped before the set is made, so a selection never adds to the former
    // one. With an empty list the set becomes empty but stays the active one, and that is how
    // tests end an insertion.
    heap.Truncate(id, 0);
    heap.NewSet(id, sizeof(TOperandCell));
    for (const TDogAddress& a : all) DogSetAppend(id, a);
    DogSelection.ActiveSet = id;
  }
  int Run(TVezStatement s) {
    const int e = s.Run();
    // A statement may leave the pointer anywhere. It is brought back to the end of the working
    // segment, so that a following Append adds there.
    DogReadPage(Dog.Segment);
    DogSegmEnd();
    return e;
  }
};

// --- grips and padlocks ---

TEST_F(Blocks, GripsByRecordKind) {
  TDogFormat sheet{};
  sheet.Head.Code = kDogFormat;
  // Number 12 is A3, 420 by 297, so from the corner (1, 2) the far corner is (421, 299). Turned,
  // the sides change places and it is (298, 422).
  sheet.Number = 12;
  sheet.X = Real48Encode(1), sheet.Y = Real48Encode(2);
  TDogFormat turned = sheet;
  turned.Rotated = 1;
  // Count is left at 0. The grips are made as for the smallest section line, the first two points.
  TDogTrs trs{};
  trs.Head.Code = kDogTrs;
  trs.X[0] = Real48Encode(1), trs.Y[0] = Real48Encode(2), trs.X[1] = Real48Encode(3), trs.Y[1] = Real48Encode(4);
  struct {
    const char* what;
    TDogAddress at;
    TPoints grips;
  } cases[] = {
      {"circle", Append(CircleOf(0, 0, 5)), {{0, 0}, {-5, 0}, {5, 0}, {0, -5}, {0, 5}}},
      {"line with its middle", Append(Line(0, 0, 10, 4)), {{0, 0}, {10, 4}, {5, 2}}},
      {"A3 sheet", Append(sheet), {{1, 2}, {421, 2}, {421, 299}, {1, 299}}},
      {"A3 sheet turned", Append(turned), {{1, 2}, {298, 2}, {298, 422}, {1, 422}}},
      {"section line without a count", Append(trs), {{1, 2}, {3, 4}}},
      {"arc with its middle", Append(ArcOf(0, 0, 2, 0, kPi / 2)), {{0, 0}, {2, 0}, {0, 2}, {std::sqrt(2.0), std::sqrt(2.0)}}},
      {"box", Append(BoxOf(0, 0, 4, 2)), {{0, 0}, {2, 0}, {4, 0}, {0, 1}, {2, 1}, {4, 1}, {0, 2}, {2, 2}, {4, 2}}},
  };
  for (const auto& c : cases) {
    // The grips are worked out from the current record, so the pointer must be on it.
    ASSERT_TRUE(DogSetPointer(c.at.Page, c.at.Offset));
    const TPoints got = DogActivePoints();
    ASSERT_EQ(got.size(), c.grips.size()) << c.what;
    // The order is part of the check, since a grip is known by its number. An arc gives its
    // centre, start, end and middle; a box gives nine points row by row from its lower side.
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_NEAR(got[k].first, c.grips[k].first, 1e-4) << c.what << " grip " << k;
      EXPECT_NEAR(got[k].second, c.grips[k].second, 1e-4) << c.what << " grip " << k;
    }
  }
  // Reading the grips writes to the base here: the 0 becomes 2 in the stored record, not just in a
  // copy.
  EXPECT_EQ(Record<TDogTrs>(cases[4].at).Count, 2) << "the count is mended in the record";
}

TEST_F(Blocks, GripsOutsideTheEditorInPaletteColourTwoAndLocksOnlyWithIt) {
  const TDogAddress c = Append(CircleOf(0, 0, 5));
  // The colour of entry 2 is fetched from the view and the pen is then set to another one. The
  // grips must therefore choose the colour themselves.
  view->SetPenColorIndex(2);
  const platform::TColor two = view->penColor;
  view->SetPenColorIndex(7);
  ASSERT_TRUE(DogSetPointer(c.Page, c.Offset));
  DogDrawActivePoints();
  // The pixel lies 3 to the right of the grip at (5, 0), clear of the circle's own line but within
  // the marker.
  EXPECT_EQ(view->BackBuffer().Bitmap().Pixel(view->WorldToPixelX(5) + 3, view->WorldToPixelY(0)), two);
  // The editor's slot as bytes: the lock index at 0, the kind at 4, and from 32 on the four
  // numbers of the rectangle that come back.
  uint8_t slot[48] = {};
  const int32_t index = 1, kind = 1, untouched = -7;
  std::memcpy(slot, &index, 4);
  std::memcpy(slot + 4, &kind, 4);
  // A value no drawing would produce shows whether the place was written.
  std::memcpy(slot + 32, &untouched, 4);
  DogSelection.LockShown = c;
  drawElemLocks(slot, 0);
  int32_t left = 0;
  std::memcpy(&left, slot + 32, 4);
  EXPECT_EQ(left, untouched) << "no editor, no padlock";
  AttachStub();
  drawElemLocks(slot, 1);
  int32_t rect[4] = {};
  std::memcpy(rect, slot + 32, sizeof rect);
  // The left edge lies before the right one and the top before the bottom, so the rectangle is not
  // empty.
  EXPECT_LT(rect[0], rect[2]) << "the padlock's pixel rectangle comes back in the slot";
  EXPECT_LT(rect[1], rect[3]);
}

TEST_F(Blocks, PadlockPlacesOnLinesAndArcs) {
  struct {
    TDogAddress at;
    int32_t index;
    double x, y, angle;
  } cases[] = {
      {Append(Line(0, 0, 10, 0)), 1, 0, 0, kPi},
      {Append(Line(0, 0, 10, 0)), 2, 10, 0, 0},
      {Append(ArcOf(3, 4, 2, -kPi / 2, -kPi / 4)), 1, 3, 4, 21 * kPi / 8},
  };
  // A line's padlock sits at an end and points away from the line: half a turn at the first end, 0
  // at the second. The arc's sits at its centre, opposite the middle of the arc: -3/8 pi plus 3 pi
  // is 21/8 pi. The angle is compared without reducing it to one turn.
  for (const auto& c : cases) {
    ASSERT_TRUE(DogSetPointer(c.at.Page, c.at.Offset));
    double x = 0, y = 0, angle = 0;
    ASSERT_TRUE(DogLockMarkerPlace(c.index, x, y, angle));
    EXPECT_NEAR(x, c.x, 1e-6);
    EXPECT_NEAR(y, c.y, 1e-6);
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.index;
  }
  // A lock index from the editor names one of a dimension's two points, never a field beyond.
  TDogSizeL dim{};
  dim.Head.Code = kDogSizeL;
  // X2 alone is set, so a result of 4 proves that index 2 took the second point.
  dim.X2 = Real48Encode(4);
  const TDogAddress at = Append(dim);
  ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
  double x = 0, y = 0, angle = 0;
  EXPECT_TRUE(DogLockMarkerPlace(2, x, y, angle));
  EXPECT_EQ(x, 4);
  EXPECT_FALSE(DogLockMarkerPlace(3, x, y, angle));
}

// --- the block base and libraries ---

TEST_F(Blocks, BlockLibraryNamesStayInsideTheLibrary) {
  const std::filesystem::path lib = dir_ / "lib";
  std::filesystem::create_directories(lib / "deep");
  // The folder is two levels below the test's own, which leaves room to see a name that climbs out
  // of it.
  const std::string folder = (lib / "deep").string() + "\\";
  // The subfolder is created on the way, and the question mark, which a Windows file name cannot
  // hold, is left out.
  EXPECT_TRUE(DogCopyBlockToLib(folder, "mech/bolt?"));
  EXPECT_TRUE(std::filesystem::exists(lib / "deep" / "mech" / "bolt.dog"));
  EXPECT_TRUE(DogCopyBlockToLib(folder, "NUT.VEZ"));
  EXPECT_TRUE(std::filesystem::exists(lib / "deep" / "NUT.VEZ")) << "no second extension";
  // Steps upwards, an absolute path, a drive letter and single dots are all refused. The third
  // name goes down one level before climbing two, so looking at the beginning of a name is not
  // enough.
  for (const char* bad : {"..\\..\\x", "../x", "a\\..\\..\\x", "\\x", "C:x", ".", "mech\\.\\y"})
    EXPECT_FALSE(DogCopyBlockToLib(folder, bad)) << bad;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.dog"));
  EXPECT_FALSE(std::filesystem::exists(lib / "x.dog"));
  // Copying the file needs the block base closed for a moment. It must be open again after
  // successes and refusals alike.
  EXPECT_TRUE(DogBase.BlockBase.IsOpen());
}

TEST_F(Blocks, ReplacingALibraryBlockIsAskedAndNoKeepsIt) {
  const std::string folder = dir_.path().string() + "/";
  WriteFileBytes(dir_ / "old.dog", "old");
  std::string asked;
  // Stands in for the user and answers No. It also keeps the question, so that the test can
  // compare it with the expected text.
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r.text;
    return platform::IDNO;
  });
  EXPECT_FALSE(DogCopyBlockToLib(folder, "old"));
  EXPECT_EQ(ReadFileBytes(dir_ / "old.dog"), "old");
  EXPECT_EQ(asked, "\xD4\xE0\xE9\xEB \"old\" \xF3\xE6\xE5 \xF1\xF3\xF9\xE5\xF1\xF2\xE2\xF3\xE5\xF2. "
                   "\xC7\xE0\xEC\xE5\xED\xE8\xF2\xFC \xE5\xE3\xEE?");
  platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDYES; });
  // The same call with the answer Yes, so the answer alone decides whether the file is replaced.
  EXPECT_TRUE(DogCopyBlockToLib(folder, "old"));
  EXPECT_NE(ReadFileBytes(dir_ / "old.dog"), "old");
}

TEST_F(Blocks, SwitchingAndKeepingTheBlockBase) {
  const std::string other = (dir_ / "other.dog").string();
  DogSetBlockBase(other);
  EXPECT_TRUE(std::filesystem::exists(other));
  // A base that does not exist is created with a single page, and its extent starts as the A3
  // sheet, 420 by 297.
  EXPECT_EQ(std::filesystem::file_size(other), 4096u);
  const double shell[4] = {R(DogBase.BlockShell[0]), R(DogBase.BlockShell[1]), R(DogBase.BlockShell[2]),
                           R(DogBase.BlockShell[3])};
  EXPECT_EQ(shell[0], 0);
  EXPECT_EQ(shell[2], 420);
  EXPECT_EQ(shell[3], 297);
  // Copies the open block base over the default file in the base folder.
  DogCopyCurrentBlockToDefault();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "dogBlock$.dog"));
  DogRestoreDefaultBlockBase();
  // Now the current block base is the default file itself. Deleting the target before copying
  // would destroy the source, so this case must leave the file alone.
  DogCopyCurrentBlockToDefault();
  EXPECT_TRUE(std::filesystem::exists(dir_ / "dogBlock$.dog")) << "the default is not deleted onto itself";
  EXPECT_TRUE(DogBase.BlockBase.IsOpen());
}

// --- DOGBLOCK ---

TEST_F(Blocks, StoredLinesInsertedAsARowOfCopies) {
  std::vector<TDogAddress> lines;
  for (int k = 0; k < 4; ++k) lines.push_back(Append(Line(k, 0, k, 5)));
  Select(lines);
  // DOGBLOCK without operands stores the active set as the block. The insertions below take their
  // records from there and not from the selection.
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 10) << WordCell(vez::kN, 3)), 0);
  const std::vector<TDogAddress> all = OfCode(kDogCut);
  // The 4 lines drawn first and 3 copies of 4.
  ASSERT_EQ(all.size(), 16u);
  for (int copy = 1; copy <= 3; ++copy)
    for (int k = 0; k < 4; ++k) {
      const TDogCut c = Record<TDogCut>(all[4 * copy + k]);
      EXPECT_DOUBLE_EQ(R(c.X1), k + 10.0 * copy);
      EXPECT_DOUBLE_EQ(R(c.Y2), 5);
    }
  const std::vector<TDogAddress> selected = DogSetAddresses(1);
  // The selection moves from the originals to the copies, so its first address is that of record
  // 4.
  ASSERT_EQ(selected.size(), 12u) << "the active set holds the new records";
  EXPECT_EQ(selected[0].Offset, all[4].Offset);
  // The extent form measures the block.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kDrBlock) << Var(0) << Var(1) << Var(2) << Var(3)), 0);
  // The four lines span x 0 to 3 and y 0 to 5. These are the third and fourth variables given to
  // DRBLOCK.
  EXPECT_NEAR(QelGetNumber(tag::GlobalNumberFirst + 2), 3, 1e-9);
  EXPECT_NEAR(QelGetNumber(tag::GlobalNumberFirst + 3), 5, 1e-9);
  // One variable is too few for the extent. The errors below tell a wrong number of operands from
  // an unexpected number and from a missing point.
  EXPECT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kDrBlock) << Var(0)), 115);
  EXPECT_EQ(Run(TVezStatement(kDogBlock) << NumCell(3)), 89);
  EXPECT_EQ(Run(TVezStatement(kDogBlock) << NoPoint()), 88);
}

TEST_F(Blocks, BlocksOfManyPagesStoreAndInsertWhole) {
  std::vector<TDogAddress> lines;
  // Enough lines to run over several pages, so both the storing and the inserting have to cross
  // page ends.
  for (int k = 0; k < 400; ++k) lines.push_back(Append(Line(k, 0, k, 1)));
  Select(lines);
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  EXPECT_GT(DogBase.BlockBase.PageCount(), 3);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kY, 2)), 0);
  const std::vector<TDogAddress> all = OfCode(kDogCut);
  ASSERT_EQ(all.size(), 800u);
  // Steps of 57 reach 399 exactly, so the sample includes the first line and the last.
  for (int k = 0; k < 400; k += 57) {
    const TDogCut c = Record<TDogCut>(all[400 + k]);
    EXPECT_DOUBLE_EQ(R(c.X1), k);
    EXPECT_DOUBLE_EQ(R(c.Y1), 2);
  }
  // Inserting again without GETBLOCK replaces the last insertion.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kY, 5)), 0);
  const std::vector<TDogAddress> again = OfCode(kDogCut);
  // Still 800 and not 1200: the 400 copies at y 2 were cut off before those at y 5 were added. The
  // move is counted from the stored block, which gives 5 and not 7.
  ASSERT_EQ(again.size(), 800u);
  EXPECT_DOUBLE_EQ(R(Record<TDogCut>(again[799]).Y1), 5);
}

TEST_F(Blocks, InteractiveInsertionStopsWhenTheMouseMoves) {
  Select({Append(Line(0, 0, 1, 0)), Append(Line(0, 1, 1, 1)), Append(Line(0, 2, 1, 2))});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  // In the first round the mouse moves at the second pump, so one line is inserted beside the 3
  // drawn ones, the variable gets 0 and 4 remain. In the second it stays still: 2 copies of 3
  // lines are added to those 4, making 10, and the variable gets 1.
  for (const auto& [from, result, lines] : std::vector<std::tuple<int, double, size_t>>{{2, 0, 4}, {0, 1, 10}}) {
    view->mouseX = 5;
    int pumps = 0;
    // The mouse moves from the given pump on.
    TPumpConsole console([&, from = from] {
      // With 0 the mouse stays where it was. Pumps are counted only when a move is wanted.
      if (from > 0 && ++pumps >= from) view->mouseX = 99;
    });
    TConsole* previous = SetConsole(&console);
    const int e = Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(kInter) << WordCell(vez::kX, 10)
                                               << WordCell(vez::kN, 2) << Var());
    // Put back before the assertion below, which may leave the test while the console is about to
    // be destroyed.
    SetConsole(previous);
    ASSERT_EQ(e, 0);
    EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), result) << from;
    EXPECT_EQ(OfCode(kDogCut).size(), lines) << from;
    // Forgets where the insertion began. Otherwise the second round would replace the line left by
    // the first one, and the count of 10 would not come out.
    DogBlock.InsertionStart = {-1, -1};
    Select({});
  }
}

// A redraw shows the segment as it was before an insertion only while the insertion is under
// way: once its records have left the selection, or base 1 was closed and opened again,
// everything is drawn and nothing is cut back.
TEST_F(Blocks, FinishedInsertionNoLongerEndsTheRedraw) {
  LogExports();
  // Draws the segment with the highest page as its limit, so whatever is missing from the log was
  // left out by the redraw itself.
  auto redraw = [&] {
    log.items.clear();
    DogShowTillAdr(kDogMaxPage, 0, true);
    return log.items;
  };
  Select({Append(Line(0, 0, 1, 0))});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 10)), 0);
  // The inserted copy at x 10 is absent here, because the active set draws it while it is being
  // placed.
  EXPECT_EQ(redraw(), (std::vector<std::string>{"line 0 0 1 0"})) << "under way: the base before the insertion";
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kX, 20)), 0);
  EXPECT_EQ(OfCode(kDogCut).size(), 2u) << "a repeated insertion replaces the last one";

  // Emptying the selection ends the insertion. The copy at x 20 then counts as an ordinary record
  // and turns up in the next redraw.
  Select({});
  Append(Line(0, 5, 1, 5));
  EXPECT_EQ(redraw(), (std::vector<std::string>{"line 0 0 1 0", "line 20 0 21 0", "line 0 5 1 5"}));
  Select({OfCode(kDogCut)[0]});
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kY, 30)), 0);
  // The original, the copy at x 20, the line at y 5 and the new copy. Had the old start still been
  // in force, the records behind it would have been cut off.
  EXPECT_EQ(OfCode(kDogCut).size(), 4u) << "an insertion after a finished one cuts nothing back";

  // Another base opened in place of the first: its redraw is whole.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 40)), 0);
  // The base is closed in the middle of an insertion, so its start is still noted and belongs to a
  // file that is no longer open.
  DogCloseBase(1);
  DogCreateNewBase(1, (dir_ / "other.dog").string());
  ASSERT_TRUE(Dog.Base[1].Open);
  DogReadPage(0);
  Dog.Segment = 0;
  std::vector<TDogAddress> lines;
  std::vector<std::string> drawn;
  // The insertion in the closed base began behind four lines. Eight lines here run past such a
  // place, so a start carried over from the old base would show as a shorter list.
  for (int k = 0; k < 8; ++k) {
    lines.push_back(Append(Line(k, 1, k, 2)));
    drawn.push_back("line " + std::to_string(k) + " 1 " + std::to_string(k) + " 2");
  }
  Select({lines.back()});
  drawn.pop_back();
  EXPECT_EQ(redraw(), drawn) << "the selected line is left to the active set's drawing";
}

TEST_F(Blocks, InsertionTurnsScalesAndMirrorsEachKindByItsFields) {
  // Four kinds of record that keep their shape in different fields: a radius, two angles, a width
  // and height with an angle, and plain points.
  Select({Append(CircleOf(2, 0, 1)), Append(ArcOf(2, 0, 1, 0, kPi / 2)), Append(BoxOf(1, 0, 2, 1)),
          Append(Line(1, 0, 3, 0))});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  struct {
    const char* what;
    std::vector<TOperandCell> ops;
    double cx, cy, r, a1, a2, boxAngle, boxHeight;
  } cases[] = {
      {"ROT 90 CONV 2 about (0, 0)", {WordCell(kRot, 90), WordCell(kConv, 2)}, 0, 4, 2, kPi / 2, kPi, kPi / 2, 2},
      {"mirrored across x = 0", ElemCells(vez::kL, 1, 0, 0), -2, 0, 1, kPi / 2, kPi, kPi, -1},
  };
  for (const auto& c : cases) {
    TVezStatement s(kDogBlock);
    // The fixed point of the turn, the scale and the mirror is (0, 0). The circle's centre (2, 0),
    // doubled and turned by 90 degrees, arrives at (0, 4).
    s << WordCell(kGetBlock) << Pt(0, 0) << c.ops;
    ASSERT_EQ(Run(s), 0) << c.what;
    const TDogCrk crk = Record<TDogCrk>(OfCode(kDogCrk).back());
    EXPECT_NEAR(R(crk.CX), c.cx, 1e-6) << c.what;
    EXPECT_NEAR(R(crk.CY), c.cy, 1e-6) << c.what;
    EXPECT_NEAR(R(crk.Radius), c.r, 1e-6) << c.what;
    const TDogArc arc = Record<TDogArc>(OfCode(kDogArc).back());
    // Four pi are added before the remainder is taken, because fmod keeps the sign of a negative
    // angle. Mirrored, the arc from 0 to pi/2 covers pi/2 to pi; its ends change places, since
    // arcs run anticlockwise.
    EXPECT_NEAR(std::fmod(R(arc.StartAngle) + 4 * kPi, 2 * kPi), c.a1, 1e-6) << c.what;
    EXPECT_NEAR(std::fmod(R(arc.EndAngle) + 4 * kPi, 2 * kPi), c.a2, 1e-6) << c.what;
    const TDogBox box = Record<TDogBox>(OfCode(kDogBox).back());
    EXPECT_NEAR(std::fmod(R(box.Angle) + 4 * kPi, 2 * kPi), c.boxAngle, 1e-6) << c.what;
    // A mirrored box is turned by half a turn and gets a negative height. From its corner at (-1,
    // 0) the width runs left to x -3, and the negative height brings it back above the x axis.
    EXPECT_NEAR(R(box.Height), c.boxHeight, 1e-6) << c.what;
  }
}

TEST_F(Blocks, CopiesOfAModelGetNewIdsAndAMatrixOfTheirMove) {
  Append(ModelHeader(7));
  TDogModelEnd end7{kDogModelEnd, {0, 0}, 7};
  Append(end7);
  // Model 3 is the one copied, while 7 is the highest id in the segment. New ids must continue
  // from the highest and not from the model's own.
  const TDogAddress h = Append(ModelHeader(3, "bolt"));
  const TDogAddress l = Append(Line(0, 0, 1, 0));
  TDogModelEnd end3{kDogModelEnd, {0, 0}, 3};
  const TDogAddress e = Append(end3);
  Select({h, l, e});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 5) << WordCell(vez::kN, 2)), 0);
  const std::vector<TDogAddress> heads = OfCode(kDogModel), ends = OfCode(kDogModelEnd);
  ASSERT_EQ(heads.size(), 4u);
  // The unary plus makes a plain value of the field, since EXPECT_EQ takes its arguments by
  // reference.
  EXPECT_EQ(+Record<TDogModel>(heads[2]).Id, 8u);
  EXPECT_EQ(+Record<TDogModel>(heads[3]).Id, 9u);
  // The end mark carries the id too and must change together with its header, or a search by id
  // would not find the model's end.
  EXPECT_EQ(+Record<TDogModelEnd>(ends[3]).Id, 9);
  const std::vector<TDogAddress> matrices = OfCode(kDogModelMatrix);
  // Each copy gets one matrix and the originals get none. The second copy was moved twice by 5,
  // hence DX 10.
  ASSERT_EQ(matrices.size(), 2u);
  EXPECT_DOUBLE_EQ(R(Record<TDogModelMatrix>(matrices[1]).DX), 10);
}

TEST_F(Blocks, StrokeReferencesFollowTheirCopies) {
  const TDogAddress circle = Append(CircleOf(0, 0, 2));
  const TDogAddress line = Append(Line(5, 5, 6, 6));
  AppendFill({{kDogCrk, circle}});
  // Taken while there is just one fill, so this is the one that needs the circle alone.
  const TDogAddress fill = OfCode(kDogFill)[0];
  AppendFill({{kDogCrk, circle}, {kDogCut, line}});
  Select({circle});
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kStroke)), 0);
  // The second of the two STROKE calls puts the fills found into the active set. A fill joins only
  // if all the records it refers to are selected.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kStroke) << WordCell(kKcadActSet)), 0);
  std::vector<TDogAddress> selected = DogSetAddresses(1);
  ASSERT_EQ(selected.size(), 2u) << "the fill of the circle alone joins; the one that needs the line does not";
  EXPECT_EQ(selected[1].Offset, fill.Offset);
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 10)), 0);
  const TDogAddress newCircle = OfCode(kDogCrk).back(), newFill = OfCode(kDogFill).back();
  EXPECT_NEAR(R(Record<TDogCrk>(newCircle).CX), 10, 1e-9);
  ASSERT_TRUE(DogSetPointer(newFill.Page, newFill.Offset));
  // One step on from the fill lies its reference list, whose first entry follows the list's
  // header.
  ASSERT_EQ(DogStep(), kDogRefList);
  TDogRefEntry ref;
  std::memcpy(&ref, DogRecordPtr() + sizeof(TDogRefListHead), sizeof ref);
  EXPECT_EQ(ref.Code, kDogCrk);
  // The entry must lead to the copied circle. Kept as it was stored, it would tie the new fill to
  // the old circle or to some other record.
  EXPECT_EQ(+ref.Page, newCircle.Page);
  EXPECT_EQ(+ref.Offset, newCircle.Offset);
  // The references of a stroke into a set; a line gives none.
  TVezStatement refs(kDogBlock);
  refs << WordCell(kStroke) << NumCell(fill.Page) << NumCell(fill.Offset) << NumCell(4);
  // The receiving set is made before the statement runs.
  SetsStores()->Sets->NewSet(4, sizeof(TOperandCell));
  ASSERT_EQ(Run(refs), 0);
  // One reference takes three cells in the set.
  EXPECT_EQ(SetsStores()->Sets->FindSet(4)->Count, 3);
  TVezStatement none(kDogBlock);
  none << WordCell(kStroke) << NumCell(line.Page) << NumCell(line.Offset) << NumCell(4);
  ASSERT_EQ(Run(none), 0);
  // A line has no reference list, so the statement succeeds and the set stays as it was.
  EXPECT_EQ(SetsStores()->Sets->FindSet(4)->Count, 3);
}

TEST_F(Blocks, StrokesPassTheFiltersOnlyWhenAsked) {
  const TDogAddress circle = Append(CircleOf(0, 0, 2));
  AppendFill({{kDogCrk, circle}});
  Select({circle});
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kStroke)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kStroke) << WordCell(kKcadActSet)), 0);
  // The circle and its fill are stored as a block before a filter is set, so both are in it.
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  DogSelection.Filters.Colour = TDogCodeSet::Of({7});  // the fill's colour 3 is filtered out
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kGTablOut) << WordCell(vez::kOff)), 0);
  // The fill drawn at the start is still the only one, while the circle has its copy beside it.
  EXPECT_EQ(OfCode(kDogFill).size(), 1u);
  EXPECT_EQ(OfCode(kDogCrk).size(), 2u);
  // The colour filter is still set and has no effect, so the fill is inserted this time.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock)), 0);
  EXPECT_EQ(OfCode(kDogFill).size(), 2u) << "without GTABLOUT OFF no filter applies";
}

TEST_F(Blocks, BlockLayersMapByName) {
  TDogBase& base = DogCurrentBase();
  // The block remembers the layer by its name, as the number 3 means something else by the time it
  // is inserted.
  base.Layers[3].Name = "axis";
  base.Layers[3].InUse = 1;
  TDogCut onAxis = Line(0, 0, 1, 1);
  onAxis.Head.Layer = 3;
  Select({Append(onAxis)});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  // In the drawing the name now belongs to another number.
  base.Layers[3].Name = "other";
  int highest = 0;
  // Finds the highest layer in use, because a name unknown to the drawing gets the next number
  // after it. The assertion below keeps one number free.
  for (int n = 1; n <= 255; ++n)
    if (base.Layers[n].InUse) highest = n;
  ASSERT_LT(highest, 255);
  if (highest < 200) {
    // Written in capitals, although the block says "axis": the names are compared without regard
    // to case.
    base.Layers[200].Name = "AXIS";
    base.Layers[200].InUse = 1;
  }
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(vez::kX, 1)), 0);
  const uint8_t layer = Record<TDogCut>(OfCode(kDogCut).back()).Head.Layer;
  // With layer 200 offering the name, the line goes there. Otherwise a new layer is made.
  if (highest < 200) EXPECT_EQ(layer, 200);
  else EXPECT_EQ(layer, highest + 1);
}

TEST_F(Blocks, EraseFormAndTheSavedActiveSet) {
  const TDogAddress a = Append(Line(0, 0, 1, 1)), b = Append(Line(2, 2, 3, 3));
  Select({a});
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kErase)), 0);
  EXPECT_EQ(OfCode(kDogCut).size(), 1u);
  // Page and offset stand one after the other in a flat list, two numbers for each erased record.
  EXPECT_EQ(DogBlock.Erased, (std::vector<int32_t>{a.Page, a.Offset}));
  Select({b});
  // The copy is kept outside the sets, so it survives the emptying of the selection on the next
  // line.
  saveActSet();
  Select({});
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kGetBlock) << WordCell(kKcadActSet)), 0);
  const std::vector<TDogAddress> back = DogSetAddresses(1);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].Offset, b.Offset);
  // Takes set 1 away altogether, unlike Select with an empty list, which leaves an empty set
  // behind.
  SetsStores()->Sets->Truncate(1, 0);
  saveActSet();
  // Two numbers are one address, the page and the offset of line b.
  EXPECT_EQ(DogBlock.SavedActiveSet.size(), 2u) << "without set 1 the copy stays";
}

TEST_F(Blocks, AMoveKeepsTheProgramLinesOfTheErasedRecordsForTheirCopies) {
  AttachStub();
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  Select({a});
  // A move is made of three statements: store the block, erase the originals with NOTEXT, insert
  // the block at its new place.
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kErase) << WordCell(vez::kNoText)), 0);
  EXPECT_EQ(StubLog().find("DogDataErase"), std::string::npos) << "NOTEXT keeps the program lines";
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kX, 5)), 0);
  // The editor is told the old and the new address, so that the program line which drew the record
  // goes on belonging to it after the move.
  const TDogAddress moved = OfCode(kDogCut).back();
  EXPECT_NE(StubLog().find("kcadChangeAddressInProgLines " + std::to_string(a.Page) + " " + std::to_string(a.Offset) +
                           " " + std::to_string(moved.Page) + " " + std::to_string(moved.Offset)),
            std::string::npos)
      << StubLog();
  // Without NOTEXT the editor hears of the erasing.
  Select({moved});
  // Erased for good this time, so the program line has to go as well.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(kErase)), 0);
  EXPECT_NE(StubLog().find("DogDataErase"), std::string::npos);
}

TEST_F(Blocks, EditorFormsReachTheEditor) {
  AttachStub();
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kCut) << StrCell("bolt")), 0);
  // The same word takes either a name or a point. Each form leads to its own editor call, and the
  // log shows them in the order of the statements.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kCut) << WordCell(vez::kX, 3) << WordCell(vez::kY, 4)), 0);
  EXPECT_NE(StubLog().find("kcadSetBlockName bolt\nkcadSetBlockPoint 3 4\n"), std::string::npos) << StubLog();
}

// --- the block as program text ---

TEST_F(Blocks, BoxBlockWrittenAsProgramText) {
  Select({Append(BoxOf(10, 20, 20, 40))});
  ASSERT_EQ(Run(TVezStatement(kDogBlock)), 0);
  // The editor is attached after the block was stored, as only the writing of the text needs its
  // blocks folder.
  AttachStub();
  const std::filesystem::path blocks = dir_ / "blocks";
  std::filesystem::create_directories(blocks);
  StubCall<void (*)(const char*)>("StubSetBlocksPath")(blocks.string().c_str());
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << WordCell(vez::kCut) << StrCell("lib/box")), 0);
  // The command is given in mixed case here and in small letters at the end, so case does not
  // matter. The variable gets 1 once the file is open.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << StrCell("START write BLOCK") << Var()), 0);
  EXPECT_EQ(QelGetNumber(tag::GlobalNumberFirst), 1);
  // Coordinates in the text are counted from (10, 20). The box covers x 10 to 30 and y 20 to 60,
  // so its centre (20, 40) is written as (10, 20).
  DogContinueWriteBlock(10, 20);
  // While the file is open, a line reported through TOKCADMODEL is added to the block's text.
  ASSERT_EQ(Run(TVezStatement(kToKcadModel) << NumCell(14) << NumCell(0) << NumCell(0) << NumCell(3)
                                            << StrCell("cut p[x(0), y(0)], p[x(1), y(1)]")),
            0);
  // Closes the file and has the editor insert the call, so the file can be read only after this.
  ASSERT_EQ(Run(TVezStatement(kDogBlock) << StrCell("end write block")), 0);
  EXPECT_NE(StubLog().find("kcadInsCall"), std::string::npos);
  const std::vector<std::string> got = FileLines(blocks / "lib" / "box.s");
  const std::vector<std::string> golden = FileLines(std::string(KV_TEST_DATA) + "/golden/box_block.s");
  // A golden file that cannot be found would read as an empty list, and this assertion tells that
  // from a real difference.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(got, golden);
  // Grip 1 (0, 40), grip 5 (10, 20), grip 9 (20, 0), written without decimals.
  EXPECT_EQ(got[3], "xx1=0  {$X}  ! X1");
  EXPECT_EQ(got[4], "yy1=40  {$Y}  ! Y1");
  EXPECT_EQ(got[11], "xx5=10  {$X}  ! X5");
  // Each grip takes two lines, x and then y, from index 3 on. The y of grip 9 is at 4 + 2 * 8 =
  // 20.
  EXPECT_EQ(got[20], "yy9=0  {$Y}  ! Y9");
  // No file open: nothing is written.
  DogContinueWriteBlock(0, 0);
  EXPECT_EQ(FileLines(blocks / "lib" / "box.s"), golden);
  // The name climbs out of the blocks folder and is refused at opening.
  EXPECT_FALSE(DogBlockTextOpen("..\\..\\escape"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.s"));
}

// --- COPYSEGM ---

TEST_F(Blocks, CopySegmWithinTheBase) {
  Append(Line(1, 1, 2, 1));
  Append(Line(2, 1, 2, 3));
  // MKSEGM also makes the new segment the working one, so the copies go into A while the lines
  // stay in the root.
  ASSERT_EQ(Run(TVezStatement(kMkSegm) << StrCell("A")), 0);
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\") << WordCell(kConv, 2)), 0);
  const std::vector<TDogAddress> lines = OfCode(kDogCut);
  ASSERT_EQ(lines.size(), 2u);
  // Scaled by 2 about the origin, the line from (2, 1) to (2, 3) becomes (4, 2) to (4, 6).
  const TDogCut second = Record<TDogCut>(lines[1]);
  EXPECT_DOUBLE_EQ(R(second.X1), 4);
  EXPECT_DOUBLE_EQ(R(second.Y2), 6);
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\") << Pt(10, 0) << WordCell(kRot, 90)), 0);
  const TDogCut turned = Record<TDogCut>(OfCode(kDogCut).back());
  // The turn comes before the move: (2, 1) turned by 90 degrees is (-1, 2), and adding (10, 0)
  // gives (9, 2).
  EXPECT_NEAR(R(turned.X1), 9, 1e-9);
  EXPECT_NEAR(R(turned.Y1), 2, 1e-9);
  // Copying a segment into itself would read the records it is adding, so it is refused.
  EXPECT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\A")), 74) << "the working segment itself";
  // A source with its own base point, turned about it.
  ASSERT_EQ(Run(TVezStatement(kMkSegm) << StrCell("\\S") << Pt(5, 5)), 0);
  Append(Line(6, 5, 7, 5));
  ASSERT_EQ(Run(TVezStatement(kMkSegm) << StrCell("\\T")), 0);
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\S") << Pt(5, 5) << WordCell(kRot, 90)), 0);
  const TDogCut about = Record<TDogCut>(OfCode(kDogCut).back());
  // The source's base point (5, 5) is the centre of the turn. The line's start is 1 to the right
  // of it and comes out 1 above it, at (5, 6).
  EXPECT_NEAR(R(about.X1), 5, 1e-9);
  EXPECT_NEAR(R(about.Y1), 6, 1e-9);
  EXPECT_NEAR(R(about.Y2), 7, 1e-9);
  // Back to segment A for the failing forms, so that the count at the end covers it.
  ASSERT_EQ(Run(TVezStatement(vez::kCgSegm) << StrCell("\\A")), 0);
  EXPECT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\NONE")), 90);
  EXPECT_EQ(Run(TVezStatement(kCopySegm)), 114);
  EXPECT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\") << NumCell(1)), 89);
  // Two successful copies of two lines. The failed statements added nothing.
  EXPECT_EQ(OfCode(kDogCut).size(), 4u);
}

TEST_F(Blocks, CopySegmCarriesReferencesAndMakesNewModelIds) {
  const TDogAddress circle = Append(CircleOf(0, 0, 2));
  AppendFill({{kDogCrk, circle}});
  TDogTable table{};
  table.Head.Code = kDogTable;
  table.Head.Layer = 1;
  const TDogAddress t = Append(table);
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell;
  cell.Head.Layer = 1;
  // A cell names its table by address, just as a fill names its outline, so a copied cell has to
  // be led to the copied table.
  cell.OwnerPage = static_cast<int16_t>(t.Page), cell.OwnerOffset = static_cast<int16_t>(t.Offset);
  Append(cell);
  Append(ModelHeader(5));
  TDogModelMatrix m{};
  m.Code = kDogModelMatrix;
  m.Length = sizeof m;
  Append(m);
  TDogModelEnd end{kDogModelEnd, {0, 0}, 5};
  Append(end);
  ASSERT_EQ(Run(TVezStatement(kMkSegm) << StrCell("B")), 0);
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\")), 0);
  // The second copy tells the difference: its references must lead to its own records and not to
  // those of the first copy, which have the same codes.
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell("\\")), 0);
  const std::vector<TDogAddress> circles = OfCode(kDogCrk), fills = OfCode(kDogFill), tables = OfCode(kDogTable),
                                 cells = OfCode(kDogTableCell), heads = OfCode(kDogModel);
  ASSERT_EQ(circles.size(), 2u);
  // Index 1 is the fill of the second copy.
  ASSERT_TRUE(DogSetPointer(fills[1].Page, fills[1].Offset));
  ASSERT_EQ(DogStep(), kDogRefList);
  TDogRefEntry ref;
  std::memcpy(&ref, DogRecordPtr() + sizeof(TDogRefListHead), sizeof ref);
  EXPECT_EQ(+ref.Page, circles[1].Page);
  EXPECT_EQ(+ref.Offset, circles[1].Offset);
  EXPECT_EQ(+Record<TDogTableCell>(cells[1]).OwnerOffset, tables[1].Offset);
  ASSERT_EQ(heads.size(), 2u);
  // The id 5 of the source is not kept. Ids are counted anew in the target segment, from 1.
  EXPECT_EQ(+Record<TDogModel>(heads[0]).Id, 1u);
  EXPECT_EQ(+Record<TDogModel>(heads[1]).Id, 2u) << "two copies in one segment never share an id";
  EXPECT_TRUE(OfCode(kDogModelMatrix).empty()) << "matrices are not copied";
}

TEST_F(Blocks, CopySegmFromAnotherBaseMapsItsFonts) {
  const std::string other = (dir_ / "source.dog").string();
  // Both drawings take turns as base 1: the source is filled and closed here, and the target is
  // created in its place further down.
  DogCloseBase(1);
  DogCreateNewBase(1, other);
  TDogFontTable fonts = Dog.Base[1].Fonts;
  fonts.Name[0] = "ROMAN";
  fonts.Name[1] = "SCRIPT";
  fonts.Slant[1] = 15;
  DogSetFontTable(fonts);
  DogReadPage(0);
  Dog.Segment = 0;
  TDogString text{};
  text.Head.Code = kDogString;
  text.Head.Layer = 1;
  // Font slots count from 1, so slot 2 is the entry at index 1, SCRIPT.
  text.Head.FontSlot = 2;
  text.X = Real48Encode(1);
  Append(text);
  DogCloseBase(1);
  DogCreateNewBase(1, file_);
  DogReadPage(0);
  Dog.Segment = 0;
  // The working segment belongs to the base just closed and must be set back to the root for the
  // new one.
  DogSegments.Working = DogSegments.Addressed = 0;
  fonts = Dog.Base[1].Fonts;
  // In the target the same font, with the same slant of 15, stands in the first slot. A slot
  // number copied unchanged would pick another font.
  fonts.Name[0] = "SCRIPT";
  fonts.Slant[0] = 15;
  DogSetFontTable(fonts);
  ASSERT_EQ(Run(TVezStatement(kMkSegm) << StrCell("C")), 0);
  ASSERT_EQ(Run(TVezStatement(kCopySegm) << StrCell(other) << StrCell("\\")), 0);
  const std::vector<TDogAddress> texts = OfCode(kDogString);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(Record<TDogString>(texts[0]).Head.FontSlot, 1) << "SCRIPT is the first font here";
  // ROMAN is added although the copied text does not use it, so the whole font table of the source
  // is brought over.
  EXPECT_EQ(Dog.Base[1].Fonts.Name[1].Str(), "ROMAN") << "the missing font is added";
  EXPECT_EQ(Run(TVezStatement(kCopySegm) << StrCell(other) << StrCell("\\X")), 90);
}

// --- models and draw lists ---

TEST_F(Blocks, ModelsDrawnByIdAndTheHighestIdUnsigned) {
  LogExports();
  Append(ModelHeader(5));
  Append(Line(0, 0, 1, 0));
  TDogModelEnd end5{kDogModelEnd, {0, 0}, 5};
  Append(end5);
  // This model has no end mark, and its id has the highest bit set.
  Append(ModelHeader(0x80000001u));
  Append(Line(2, 0, 3, 0));
  Append(ModelHeader(9));
  Append(Line(4, 0, 5, 0));
  TDogModelEnd end9{kDogModelEnd, {0, 0}, 9};
  Append(end9);
  Append(Line(6, 0, 7, 0));
  // Read as a signed number this id would be negative and 9 would be the highest. New ids are made
  // from the highest, so the comparison must be unsigned.
  EXPECT_EQ(DogFindLastModelId(), 0x80000001u);
  // The walk by id starts at the model's header and stops at the end mark with the same id.
  DogDrawModel(5, 0, 7, false);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 1 0"}));
  log.items.clear();
  DogDrawModel(0x80000001u, 0, 7, false);
  // The end mark of model 9 does not stop the walk, because its id is a different one.
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 2 0 3 0", "line 4 0 5 0", "line 6 0 7 0"}))
      << "no end: to the segment's end";
  log.items.clear();
  DogDrawModel(5, 0, 7, true);
  EXPECT_TRUE(log.items.empty()) << "grips only";
  // The second header is the model without an end mark.
  const TDogAddress outer = OfCode(kDogModel)[1];
  ASSERT_TRUE(DogSetPointer(outer.Page, outer.Offset));
  DogDrawCurrentModel(0, 7);
  // Drawn from the current header, the model stops at the first end mark whatever its id, so the
  // last line is missing here.
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 2 0 3 0", "line 4 0 5 0"})) << "to the nested end";
}

TEST_F(Blocks, DrawListOfNoViewsDrawsNothingAndBlackPrinting) {
  LogExports();
  Append(Line(0, 0, 1, 0));
  // The last index is -1, so the list is empty and the loop over it must not run even once.
  DogDrawList.LastIndex = -1;
  DogOutListOfDraws();
  EXPECT_TRUE(log.items.empty());
  EXPECT_EQ(DogWalk.LoopFlag, 0);
  // The flag marks a walk in progress. A second walk inside it would disturb the shared pointer,
  // so the entry is refused.
  DogWalk.LoopFlag = 1;
  TDogDrawListEntry e{};
  e.Scale = 1;
  DogDrawListEntry(e);
  EXPECT_TRUE(log.items.empty()) << "refused while a walk runs";
  // The list can be drawn again only after the flag is cleared by hand, since the refused call
  // left it as it was.
  DogWalk.LoopFlag = 0;
  DogDrawList.X1 = -10, DogDrawList.Y1 = -5, DogDrawList.X2 = 10, DogDrawList.Y2 = 5;
  DogDrawList.Entries[0] = e;
  DogDrawList.LastIndex = 0;
  DogWalk.ColourMode = 0;
  DogOutListOfDraws();
  // Set back at once, as the colour mode is shared with the following tests.
  DogWalk.ColourMode = 1;
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 1 0"}));
  EXPECT_EQ(DogWalk.LoopFlag, 0);
  EXPECT_FALSE(view->colorOutput) << "colour mode 0 prints every palette colour black";
}

// A view of the list drawn with a quarter turn: a level line of the segment comes out upright
// on the sheet, turned about the middle of the view's extent.
TEST_F(Blocks, DrawListViewWithAQuarterTurn) {
  Append(Line(0, 0, 10, 0));
  TDogDrawListEntry e{};
  e.Scale = 1;
  // The extent is 10 by 10, so the view turns about (5, 5).
  e.XMin = Real48Encode(0), e.YMin = Real48Encode(0), e.XMax = Real48Encode(10), e.YMax = Real48Encode(10);
  for (const uint8_t turn : {0, 1}) {
    // Each round starts from an upright view and an empty picture, so the first round leaves
    // nothing for the second to find.
    view->quarterTurn = false;
    view->ClearView();
    const platform::TColor background = view->BackBuffer().Bitmap().Pixel(0, 0);
    e.QuarterTurn = turn;
    DogDrawList.Entries[0] = e;
    DogDrawList.LastIndex = 0;
    DogDrawList.X1 = -20, DogDrawList.Y1 = -20, DogDrawList.X2 = 30, DogDrawList.Y2 = 30;
    DogOutListOfDraws();
    ASSERT_EQ(view->quarterTurn, turn != 0);
    // (x, 0) turns about (5, 5) to (10, x).
    int32_t level[2], upright[2];
    // The pixels are wanted in sheet coordinates. With the turn still on, the view would turn the
    // two points as well.
    view->quarterTurn = false;
    // (5, 0) lies on the line as it is stored, and (10, 5) on the line after the turn. Each round
    // must colour one of the two and leave the other as background.
    view->WorldToPixel(level[0], level[1], 5, 0);
    view->WorldToPixel(upright[0], upright[1], 10, 5);
    const platform::TBitmap& b = view->BackBuffer().Bitmap();
    // If both points fell on one pixel, the checks below would contradict each other.
    ASSERT_NE(level[0] == upright[0] && level[1] == upright[1], true);
    EXPECT_EQ(b.Pixel(level[0], level[1]) != background, turn == 0) << int{turn};
    EXPECT_EQ(b.Pixel(upright[0], upright[1]) != background, turn == 1) << int{turn};
  }
}

// A repaint during a long walk (the messages pumped once 256 records were counted raise the
// loop exit) starts the walk again from its first record, and the walk then ends whole.
TEST_F(Blocks, DrawListWalkStartsAgainWhenARepaintInterrupts) {
  LogExports();
  std::vector<std::string> all;
  // 300 lines are more than the 256 records after which messages are pumped, so the walk is
  // interrupted before its end.
  for (int k = 0; k < 300; ++k) {
    Append(Line(k, 0, k, 1));
    all.push_back("line " + std::to_string(k) + " 0 " + std::to_string(k) + " 1");
  }
  TDogDrawListEntry e{};
  e.Scale = 1;
  e.XMax = Real48Encode(300), e.YMax = Real48Encode(1);
  DogDrawList.Entries[0] = e;
  DogDrawList.LastIndex = 0;
  DogDrawList.X1 = 0, DogDrawList.Y1 = 0, DogDrawList.X2 = 300, DogDrawList.Y2 = 1;
  // The first pump after something was drawn interrupts the walk.
  size_t drawnBefore = 0;
  int pumps = 0;
  TPumpConsole console([&] {
    ++pumps;
    // Acts once: pumps before anything was drawn are passed over, and after the first interruption
    // drawnBefore is no longer 0.
    if (drawnBefore == 0 && !log.items.empty()) {
      drawnBefore = log.items.size();
      DogWalk.LoopExitFlag = 1;
    }
  });
  TConsole* previous = SetConsole(&console);
  DogOutListOfDraws();
  SetConsole(previous);
  ASSERT_GT(drawnBefore, 0u);
  // Fewer than all were drawn, so the interruption really fell in the middle of the walk.
  ASSERT_LT(drawnBefore, all.size());
  // The records drawn before the repaint, then the whole segment again.
  ASSERT_EQ(log.items.size(), drawnBefore + all.size());
  EXPECT_EQ(std::vector<std::string>(log.items.begin(), log.items.begin() + static_cast<std::ptrdiff_t>(drawnBefore)),
            std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(drawnBefore)));
  EXPECT_EQ(std::vector<std::string>(log.items.begin() + static_cast<std::ptrdiff_t>(drawnBefore), log.items.end()), all);
  EXPECT_GT(pumps, 1) << "the second walk pumps too";
  EXPECT_EQ(DogWalk.LoopFlag, 0);
  // The exit flag must be taken back as well, or the next walk would end as soon as it looked at
  // it.
  EXPECT_EQ(DogWalk.LoopExitFlag, 0);
}

// --- TOKCADMODEL ---

TEST_F(Blocks, ToKcadModelReportsLinesAndKeepsInsertionPoints) {
  TVezStatement ten(kToKcadModel);
  // Ten operands are more than the statement takes, whatever their values are.
  for (int k = 0; k < 10; ++k) ten << NumCell(k);
  EXPECT_EQ(ten.Run(), 112) << ten.Text();
  // Two missing points are accepted and do nothing, while a word that does not belong to the
  // statement gives 113.
  EXPECT_EQ((TVezStatement(kToKcadModel) << NoPoint() << NoPoint()).Run(), 0);
  EXPECT_EQ((TVezStatement(kToKcadModel) << WordCell(vez::kX, 1)).Run(), 113);
  TVezStatement point(kToKcadModel);
  // The two last numbers are the ones kept. They can be fetched later through the exported
  // function, without an editor being attached.
  point << NumCell(101) << NumCell(0) << NumCell(0) << NumCell(0) << NumCell(0) << NumCell(2.5) << NumCell(-4);
  ASSERT_EQ(point.Run(), 0) << point.Text();
  double a = 0, b = 0;
  // The results come back through byte pointers, so both variables must be whole doubles.
  toKcadModelGetV(reinterpret_cast<uint8_t*>(&a), reinterpret_cast<uint8_t*>(&b));
  EXPECT_EQ(a, 2.5);
  EXPECT_EQ(b, -4);
  AttachStub();
  // The editor takes the numbers in another order than the statement gives them: 14, 1, 20, 2
  // arrive as 1, 20, 14, 2.
  ASSERT_EQ((TVezStatement(kToKcadModel) << NumCell(14) << NumCell(1) << NumCell(20) << NumCell(2)
                                         << StrCell("cut ...")).Run(),
            0);
  EXPECT_NE(StubLog().find("AddLineInModel 1 20 14 2 0 0 cut ..."), std::string::npos) << StubLog();
  // The form with INSERT passes a point on. Its third number, 7, goes before the coordinates 3 and
  // 4, and the places not used are filled with zeros.
  ASSERT_EQ((TVezStatement(kToKcadModel) << NumCell(14) << NumCell(1) << NumCell(20) << WordCell(vez::kInsert)
                                         << Pt(3, 4, 7)).Run(),
            0);
  EXPECT_NE(StubLog().find("kcadSetObjectPoints 14 1 20 101 7 3 4 99 0 0 0"), std::string::npos) << StubLog();
}

}  // namespace
}  // namespace kv::test
