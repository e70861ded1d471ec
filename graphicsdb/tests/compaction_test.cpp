// Compaction of a .dog base and its safe replacement of the file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_compaction.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/dog_fixture.h"
#include "platform/file_write.h"
#include "platform/leftovers.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Adds to the base fixture a round of close, compact and reopen, and a reader that copies out what
// a segment holds afterwards.
class Compaction : public DogTest {
 protected:
  // The compactions' temporary copies in the base's folder.
  std::vector<fs::path> TemporaryCopies() const {
    // Looks only at the folder itself and matches the extension in capitals.
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir_.path()))
      if (e.path().extension() == ".TMP") found.push_back(e.path());
    return found;
  }
  // Compacts base 1 and opens the result.
  int32_t Compact(bool upgrade = false, int32_t key = -1) {
    // The base is closed first because compaction replaces its file. Records move, so addresses
    // taken before this call no longer hold afterwards, and the caller gets the new page of `key`.
    DogCloseBase(1);
    const int32_t r = DogComprBase(file_, upgrade, key);
    Reopen();
    return r;
  }
  // Copies whole records up to the end mark, leaving out the header, the font table and the
  // layers. Fillers are not left out, so a count of elements also shows whether they went. A page
  // that cannot be read gives an empty list.
  std::vector<std::vector<uint8_t>> Elements(int32_t segment = 0) {
    std::vector<std::vector<uint8_t>> out;
    if (!DogReadPage(segment)) return out;
    for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep())
      if (c != kDogSegment && c != kDogFontTable && c != kDogLayer)
        out.emplace_back(DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
    return out;
  }
};

// The lines start at x = 0, 1, 2 and 3. Deleting the second leaves a filler in its place; after
// compaction 0, 2 and 3 must follow one another.
TEST_F(Compaction, FillersGoAndTheRestKeepsItsOrder) {
  std::vector<TDogAddress> at;
  for (int i = 0; i < 4; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  ASSERT_TRUE(DogSetPointer(at[1].Page, at[1].Offset));
  DogDeleteRecord(false);
  Compact();
  const auto e = Elements();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(R(LoadUnaligned<Real48>(e[0].data() + offsetof(TDogCut, X1))), 0);
  EXPECT_EQ(R(LoadUnaligned<Real48>(e[1].data() + offsetof(TDogCut, X1))), 2);
  EXPECT_EQ(R(LoadUnaligned<Real48>(e[2].data() + offsetof(TDogCut, X1))), 3);
}

TEST_F(Compaction, HatchingsWhoseCircleWentAreDroppedWithTheirList) {
  // The drawers leave such hatchings in the base: compaction is where they go.
  for (uint8_t code : {kDogStroke, kDogStrokeU}) {
    SCOPED_TRACE(int{code});
    TDogCrk c{};
    c.Head.Code = kDogCrk;
    c.Head.Layer = 1;
    c.Radius = Real48Encode(5);
    const TDogAddress circle = Append(c);
    if (code == kDogStroke) {
      TDogStroke st{};
      st.Head.Code = kDogStroke;
      st.Head.Layer = 1;
      Append(st);
    } else {
      TDogStrokeU st{};
      st.Head.Code = kDogStrokeU;
      st.Head.Layer = 1;
      Append(st);
    }
    // The reference list ties the hatching to its circle: page and offset of the circle are stored
    // at bytes 13 and 15, the last four of the 17.
    uint8_t list[17] = {kDogRefList, 17, 0, 0, 0, 0, 1, 0, 0, 0, kDogCrk, 0, 0};
    StoreUnaligned<int16_t>(list + 13, static_cast<int16_t>(circle.Page));
    StoreUnaligned<int16_t>(list + 15, static_cast<int16_t>(circle.Offset));
    TDogAddress at;
    ASSERT_TRUE(DogAppendBytes(list, sizeof list, at));
    Append(Line(1, 1, 2, 2));
    // Only the circle is deleted. Hatching and list stay in the base until Compact, which must
    // leave just the line.
    ASSERT_TRUE(DogSetPointer(circle.Page, circle.Offset));
    DogDeleteRecord(false);
    Compact();
    const auto e = Elements();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0][0], kDogCut);
    // The next round starts from the line alone.
    ASSERT_TRUE(DogReadPage(0));
    // Deletes that line too. Its filler goes in the next round's Compact; without this the second
    // round would count two lines.
    for (uint8_t k = DogCode(); k != kDogEnd; k = DogStep())
      if (k == kDogCut) DogDeleteRecord(false);
  }
}

// The record deleted in front of the table makes the table move, so a cell that kept its old owner
// address would point at the wrong place. Colours 255 and 200 check that large colour values are
// copied unchanged.
TEST_F(Compaction, TableCellFollowsItsMovedTableAndColoursStay) {
  Append(Line(0, 0, 1, 1));
  const TDogAddress gone = Append(Line(0, 0, 1, 1));
  TDogTable t{};
  t.Head.Code = kDogTable;
  t.Head.Layer = 1;
  t.Head.Color = 255;
  const TDogAddress table = Append(t);
  TDogTableCell cell{};
  cell.Head.Code = kDogTableCell;
  cell.Head.Layer = 1;
  cell.Head.Color = 200;
  cell.Head.FontSlot = 3;
  cell.OwnerPage = static_cast<int16_t>(table.Page);
  cell.OwnerOffset = static_cast<int16_t>(table.Offset);
  Append(cell);
  ASSERT_TRUE(DogSetPointer(gone.Page, gone.Offset));
  DogDeleteRecord(false);
  Compact();
  // The walk meets the table before its cell, as compaction keeps the order, so the new address is
  // known when the cell's owner is compared.
  TDogAddress newTable{-1, -1};
  DogReadPage(0);
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
    if (c == kDogTable) {
      newTable = {Dog.CurrentPage, Dog.Offset};
      EXPECT_EQ(DogRecordPtr()[offsetof(TDogElementHeader, Color)], 255) << "drawn in the background";
    }
    if (c == kDogTableCell) {
      TDogTableCell copy;
      std::memcpy(&copy, DogRecordPtr(), sizeof copy);
      EXPECT_EQ(+copy.OwnerPage, newTable.Page);
      EXPECT_EQ(+copy.OwnerOffset, newTable.Offset);
      EXPECT_NE(newTable.Offset, table.Offset) << "the table moved";
      EXPECT_EQ(+copy.Head.Color, 200);
    }
  }
}

// The key passed in is the first page of B before compaction, and the return value is its page
// afterwards. B was made second, so the root's Sub[1] must name the same page. With key -1 there
// is nothing to follow and -1 comes back.
TEST_F(Compaction, KeyOfASubSegmentGetsItsNewFirstPage) {
  int32_t a = -1, b = -1;
  ASSERT_EQ(DogMakeSegm(0, a, "A"), 0);
  ASSERT_EQ(DogMakeSegm(0, b, "B"), 0);
  // Making the segments may leave another position current, so the root is selected again before
  // the line is appended.
  DogReadPage(0);
  Dog.Segment = 0;
  Append(Line(0, 0, 1, 1));
  DogCloseBase(1);
  const int32_t moved = DogComprBase(file_, false, b);
  Reopen();
  TDogSegmentHeader root;
  ASSERT_TRUE(DogGetSegmHeader(0, root));
  EXPECT_EQ(moved, root.Sub[1]);
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(moved, h));
  EXPECT_EQ(h.Name.Str(), "B");
  EXPECT_EQ(int(h.Parent), 0);
  DogCloseBase(1);
  EXPECT_EQ(DogComprBase(file_, false, -1), -1);
  Reopen();
}

TEST_F(Compaction, OldVersionGetsItsLayersAndTheVersionText) {
  // A "1.8w" base: a root with its font table and a sub-segment, no layer records.
  DogCloseBase(1);
  // The file is written by hand, since a new base would already have its layers. Page 0 holds
  // header, font table, a line and the end mark; page 1 is the sub-segment, reached through the
  // root's Sub[0] = 1.
  std::string page0(kDogPageSize, '\0'), page1(kDogPageSize, '\0');
  TDogSegmentHeader root = DogNewRootHeader();
  std::memcpy(reinterpret_cast<uint8_t*>(&root) + kDogVersionOffset, "1.8w   ", 7);
  root.Sub[0] = 1;
  std::memcpy(page0.data(), &root, sizeof root);
  const TDogFontTable fonts = DogNewFontTable();
  std::memcpy(page0.data() + sizeof root, &fonts, sizeof fonts);
  const TDogCut line = Line(0, 0, 5, 5);
  std::memcpy(page0.data() + sizeof root + sizeof fonts, &line, sizeof line);
  page0[sizeof root + sizeof fonts + sizeof line] = kDogEnd;
  TDogSegmentHeader sub = DogNewRootHeader();
  sub.Name = "SUB";
  std::memcpy(page1.data(), &sub, sizeof sub);
  page1[sizeof sub] = kDogEnd;
  WriteFileBytes(file_, page0 + page1);
  DogComprBase(file_, true, -1);
  Reopen();
  const std::string b = FileBytes();
  EXPECT_EQ(b.substr(7, 7), "1.9w   ");
  const std::vector<int> codes = WalkCodes();
  // The root's stream is header, font table, 255 layers, the line and the end mark: layers at 2 to
  // 256 and the line at 257. The sub-segment gets its own 255 layers but no font table, so its
  // stream has 257 codes.
  ASSERT_GE(codes.size(), 2u + 255 + 2);
  EXPECT_EQ(codes[1], kDogFontTable);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(codes[2 + i], kDogLayer) << i;
  EXPECT_EQ(codes[257], kDogCut);
  TDogSegmentHeader r;
  ASSERT_TRUE(DogGetSegmHeader(0, r));
  ASSERT_GT(r.Sub[0], 0);
  // WalkCodes starts from the current segment, so this has to be set before it is called again.
  Dog.Segment = r.Sub[0];
  const std::vector<int> subCodes = WalkCodes();
  ASSERT_EQ(subCodes.size(), 1u + 255 + 1);
  EXPECT_EQ(subCodes[1], kDogLayer);
  EXPECT_EQ(Dog.Base[1].Layers[1].InUse, 1);
}

TEST_F(Compaction, TooLittleSpaceLeavesTheFileAlone) {
  Append(Line(0, 0, 1, 1));
  DogCloseBase(1);
  const std::string before = FileBytes();
  // The disk claims 4096 free bytes. Compaction must give up with error 104, hand the key back
  // unchanged and leave each byte of the file. The real source is put back straight after the
  // call, for the tests that follow.
  auto previous = platform::SetFreeSpaceSource([](std::string_view) -> int64_t { return 4096; });
  ErrorByte = 0;
  EXPECT_EQ(DogComprBase(file_, false, 7), 7);
  platform::SetFreeSpaceSource(previous);
  EXPECT_EQ(ErrorByte, 104);
  ErrorByte = 0;
  EXPECT_EQ(FileBytes(), before);
  Reopen();
}

// All four files are a minute old, so age protects none of them. What saves a file is being held,
// having foreign contents, or a name without hex digits after DOG; the empty, unheld copy with a
// fitting name is removed.
TEST_F(Compaction, OpeningABaseLeavesTheFilesOfLivingCompactionsAndOthers) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  const fs::path held = dir_ / "DOG0A1F.TMP", other = dir_ / "DOG0B2E.TMP", notHex = dir_ / "DOGXYZW.TMP",
                 killed = dir_ / "DOG0C3D.TMP";
  WriteFileBytes(held, std::string(1, static_cast<char>(kDogSegment)));
  WriteFileBytes(other, "a file of someone else's");
  WriteFileBytes(notHex, "");
  WriteFileBytes(killed, "");
  for (const fs::path& p : {held, other, notHex, killed}) fs::last_write_time(p, old);
  {
    // The path is held only within this block, so opening the base happens while the compaction
    // seems to be running.
    const platform::THeldPath compacting(held.string());
    Reopen();
  }
  EXPECT_TRUE(fs::exists(held)) << "a compaction under way";
  EXPECT_TRUE(fs::exists(other)) << "not a copy of a base";
  EXPECT_TRUE(fs::exists(notHex));
  EXPECT_FALSE(fs::exists(killed)) << "an empty copy nobody holds";
}

// Of 400 lines the first is deleted, so 399 must be found whether the old or the new file
// survived. Each step works on its own copy of the uncompacted base.
TEST_F(Compaction, AKillAtAnyStepLeavesAWholeBase) {
  std::vector<TDogAddress> at;
  for (int i = 0; i < 400; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  ASSERT_TRUE(DogSetPointer(at[0].Page, at[0].Offset));
  DogDeleteRecord(false);
  DogCloseBase(1);
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    // Static because the hook's lambda captures nothing and can still read it.
    static int killAt;
    killAt = step;
    const std::string copy = (dir_ / ("copy" + std::to_string(step) + ".dog")).string();
    fs::copy_file(file_, copy);
    // Killed in a process of its own, in this folder.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The hook is set in the child alone, so the parent's stays untouched. _exit ends the child
      // at once, without destructors or the test framework's own shutdown.
      DogCompactionStep = [](int s) {
        if (s == killAt) _exit(9);
      };
      DogComprBase(copy, false, -1);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Status 9 means that the step was reached; a compaction that ran through would end with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    // What the kill left is removed when the base is opened (once it is no fresher than a
    // compaction that has just begun its copy).
    const std::vector<fs::path> left = TemporaryCopies();
    // A kill at step 1 or 2 must leave one temporary copy. For step 3 no number is demanded.
    if (step < 3) {
      EXPECT_EQ(left.size(), 1u) << "the partial copy";
    }
    for (const fs::path& p : left) fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(1));
    // The base there is whole: old (399 lines and a filler) or new (399 lines).
    DogOpenBase(1, copy);
    EXPECT_TRUE(TemporaryCopies().empty());
    ASSERT_TRUE(Dog.Base[1].Open);
    DogReadPage(0);
    Dog.Segment = 0;
    int lines = 0;
    for (int c : WalkCodes()) lines += c == kDogCut;
    EXPECT_EQ(lines, 399);
    DogCloseBase(1);
  }
  Reopen();
}

}  // namespace
}  // namespace kv::test
