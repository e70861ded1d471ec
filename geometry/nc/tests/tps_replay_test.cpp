// The CL replay: the reader's length checks, DRAWCLD drawing TPS.DAT again (its picture, the
// colours its records carry, the keys that pace it), DRAWTOOL, and TECHCALL placing a
// technology in the CL file and in the store alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/stream.h"
#include "core/unaligned.h"
#include "errors/tps.h"
#include "geometry/nc/tests/tps_path_scene.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_replay.h"
#include "geometry/nc/tps_technology.h"
#include "platform/scripted_input.h"
#include "runtime/io/gps_file.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using Record = std::vector<double>;

constexpr int kReplayFrom = tps::kCodeFrom, kReplayGoto = tps::kCodeGoTo, kReplayGoOn = tps::kCodeGoOn, kFedRat = tps::kCodeFedRat, kRapid = tps::kCodeRapid, kReplayLoadTl = tps::kCodeLoadTl, kDrawCld = tps::kCodeDrawCld,
              kDrawTool = tps::kCodeDrawTool, kTechStrt = tps::kCodeTechStrt, kTechEnd = tps::kCodeTechEnd, kTechCall = tps::kCodeTechCall, kReplayStop = tps::kCodeStop;
// Words and tags handed to the statements as operands. kWordCuts is tps::kWordOn, the DRAWTOOL
// operand that switches to the moving tool.
constexpr int kReplayTagX = tps::kX, kReplayTagA = tps::kA, kReplayTagR = tps::kR, kReplayTagD = tps::kD, kReplayTagN = tps::kN, kWordDwell = tps::kWordDwell, kWordNoEcv = tps::kWordNoEcv,
              kWordCuts = tps::kWordOn, kWordSave = tps::kWordSave, kOff = tps::kOff, kReplayWordLength = tps::kWordLength;

// Lays the words out as raw 8-byte doubles, the form the reader takes them in. The check for an
// empty list keeps memcpy away from a data pointer that may be null.
std::string Bytes(const std::vector<double>& words) {
  std::string b(words.size() * 8, '\0');
  if (!words.empty()) std::memcpy(b.data(), words.data(), b.size());
  return b;
}

// The records a reader hands out of the bytes, and whether it stopped at a bad one.
std::vector<Record> ReadAll(const std::string& bytes, bool& bad) {
  // The buffer is eight words longer than a record may be, and those eight keep the value -7. Each
  // record is copied out before the next call to Next overwrites w, with w[0] as its length.
  TMemoryStream stream(bytes);
  TTpsClReader reader(stream, 0, static_cast<int64_t>(bytes.size()));
  std::vector<Record> records;
  double w[kTpsRecordWords + 8];
  std::fill(std::begin(w), std::end(w), -7.0);
  while (reader.Next(w)) records.emplace_back(w, w + static_cast<int>(w[0]));
  for (int i = kTpsRecordWords; i < kTpsRecordWords + 8; ++i) EXPECT_EQ(w[i], -7.0) << "nothing past the buffer";
  // Next returns false both at a proper end and at a bad length; only Bad tells the two apart, so
  // it is asked after the loop.
  bad = reader.Bad();
  return records;
}

// The first word of a record counts all its words, itself included: {2, 17, 3, 99, 33} is a record
// of two and one of three. Records ahead of a bad length are still handed out, so {2, 17, 0, 1, 2}
// gives one record and then the bad mark. In the last row 9 words are announced and 4 remain.
TEST(TpsClReader, ALengthOutsideTwoTo256OrPastTheEndStopsTheReading) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<double> words;
    size_t records;
    bool bad;
  } cases[] = {
      {"empty", {}, 0, false},
      {"two records", {2, 17, 3, 99, 33}, 2, false},
      {"length 0", {2, 17, 0, 1, 2}, 1, true},
      {"length 1", {2, 17, 1, 1}, 1, true},
      {"length 257", {257, 1}, 0, true},
      {"length 1e30", {1e30, 1}, 0, true},
      {"length NaN", {nan, 1}, 0, true},
      {"length 2.5", {2.5, 17, 2}, 0, true},
      {"longer than the rest", {2, 17, 9, 5005, 1, 2}, 1, true},
  };
  for (const Case& c : cases) {
    bool bad = false;
    const auto records = ReadAll(Bytes(c.words), bad);
    EXPECT_EQ(records.size(), c.records) << c.name;
    EXPECT_EQ(bad, c.bad) << c.name;
  }
  // A tail shorter than a word is no record either.
  bool bad = false;
  // Two words and three bytes make 19 bytes: the whole record is delivered and the three bytes add
  // none.
  EXPECT_EQ(ReadAll(Bytes({2, 17}) + "abc", bad).size(), 1u);
}

TEST(TpsPlacement, TurnsAboutZThenMoves) {
  TTpsPlacement p;
  // A quarter turn takes (5, 0) to (0, 5), and the shift by (10, 1) gives (10, 6). Moving first
  // would turn (15, 1) into (-1, 15). The height is only shifted, 1 + 2, hence the exact
  // comparison.
  p.Dx = 10, p.Dy = 1, p.Dz = 2, p.Angle = std::acos(-1.0) / 2;
  double x = 5, y = 0, z = 1;
  p.Place(x, y, z);
  EXPECT_NEAR(x, 10, 1e-12);
  EXPECT_NEAR(y, 6, 1e-12);
  EXPECT_EQ(z, 3);
}

// The view is a member, so it still exists while TearDown runs and ForgetPathView is called. The
// store is created after the view is prepared and closed before it is forgotten.
class TpsDrawCld : public ::testing::Test {
 protected:
  void SetUp() override {
    PreparePathView(view);
    GpsCreateStore();
  }
  void TearDown() override {
    platform::SetScriptedInput("");
    GpsCloseStore();
    ForgetPathView();
  }
  void WritePath(TpsRun& run) {
    // The ASSERT leaves only this helper when it fails; the calling test carries on.
    int errors = 0;
    WriteReplayPath(run, errors);
    ASSERT_EQ(errors, 0);
  }
  TKGRView view;
};

TEST_F(TpsDrawCld, TheReplayDrawsThePathInTheColoursOfItsRecords) {
  TpsRun run;
  WritePath(run);
  const auto before = ClRecords(run.ClWords());
  // The picture is wiped after the path was written, so every pixel counted below comes from the
  // replay.
  view.ClearViewport();
  // A marker point: the replay moves the current point along the path and has to put this one
  // back. The colour, in contrast, stays as the last record set it.
  Tps().Current.Set(1, 2, 3);
  ASSERT_EQ(run.Statement(kDrawCld), 0);
  EXPECT_EQ(Tps().Current.X.Get(), 1) << "the current point comes back";
  EXPECT_EQ(Tps().PathColour, 2) << "the state as the replay left it";
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  int rapid = 0, cut = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      // A comparison adds 1 or 0, so these are pixel counts per colour.
      rapid += picture.Pixel(x, y) == KgrPaletteColor(4);
      cut += picture.Pixel(x, y) == KgrPaletteColor(2);
    }
  // The fraction of the type word carries the colour: 5005.04 is a 5005 record in colour 4.
  EXPECT_GT(rapid, 20) << "the 5005.04 record in colour 4 though the replay began with 3";
  EXPECT_GT(cut, 40);
  EXPECT_TRUE(MatchesGolden(picture, "tps_drawcld.png"));
  // Nothing was written, and later statements append where the file ended.
  ASSERT_EQ(run.Statement(kReplayStop), 0);
  const auto after = ClRecords(run.ClWords());
  // STOP adds exactly one record behind the old ones. A replay that wrote its moves again, or left
  // the file position in the middle, would change the count or the last record.
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(after.back(), (Record{2, 2002}));
}

TEST_F(TpsDrawCld, DwellPageDownACharacterAndEsc) {
  TpsRun run;
  WritePath(run);
  // PgDn at the first move: 300; a character pauses; the next key (Esc) runs to the end.
  platform::SetScriptedInput("{PgDn}a{Esc}");
  ASSERT_EQ(run.Statement(kDrawCld, {Word(kWordDwell, 200)}), 0);
  // A page key changes the delay by 100: 200 + 100 here. Esc clears only the running
  // AnimationDelay, and SavedDelay keeps the 300.
  EXPECT_EQ(Tps().SavedDelay, 300);
  EXPECT_EQ(Tps().AnimationDelay, 0) << "Esc: no more waiting";
  platform::SetScriptedInput("{PgUp}");
  ASSERT_EQ(run.Statement(kDrawCld, {Word(kWordDwell, 200)}), 0);
  // 200 - 100: the statement starts again from its own DWELL operand and not from the 300 left by
  // the replay before, which would have given 200.
  EXPECT_EQ(Tps().SavedDelay, 100);
}

TEST_F(TpsDrawCld, NothingHappensInTechnologyMode) {
  TpsRun run;
  WritePath(run);
  // Opens a technology and leaves it open, so the DRAWCLD below runs in technology mode. TECHEND
  // at the end of the test closes it again.
  ASSERT_EQ(run.Statement(kTechStrt, {Str("T9")}), 0);
  view.ClearViewport();
  Tps().Current.Set(1, 2, 3);
  ASSERT_EQ(run.Statement(kDrawCld), 0);
  EXPECT_EQ(Tps().Current.X.Get(), 1) << "no reset, no replay";
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  int drawn = 0;
  // Counts whatever differs from colour 0, so a stray pixel in any colour would fail the test.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) drawn += picture.Pixel(x, y) != KgrPaletteColor(0);
  EXPECT_EQ(drawn, 0);
  ASSERT_EQ(run.Statement(kTechEnd), 0);
}

TEST_F(TpsDrawCld, DrawToolSaveLeavesAnImageAtEveryMoveAndOffErasesTheMovingOne) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kReplayLoadTl, {Word(kReplayTagN, 1), Word(kReplayTagD, 4), Word(kReplayWordLength, 5)}), 0);
  // SAVE switches XorTool off, so the tool images of the three moves below stay in the picture
  // instead of being taken away at the next move.
  ASSERT_EQ(run.Statement(kDrawTool, {Word(kWordSave)}), 0);
  EXPECT_EQ(Tps().XorTool, 0);
  view.ClearViewport();
  for (double x : {-8.0, 0.0, 8.0}) ASSERT_EQ(run.Statement(kReplayGoOn, {Num(x), Num(-6)}), 0);
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  // Counts either the pixels in the tool colour 11 or all that are not background. The same lambda
  // is used after later statements and relies on picture following the back buffer.
  const auto count = [&](bool toolColour) {
    int n = 0;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x)
        n += toolColour ? picture.Pixel(x, y) == KgrPaletteColor(11) : picture.Pixel(x, y) != KgrPaletteColor(0);
    return n;
  };
  EXPECT_GT(count(true), 100) << "saved images in the tool colour";
  ASSERT_EQ(run.Statement(kDrawTool, {Word(kWordCuts)}), 0);
  EXPECT_EQ(Tps().XorTool, 1);
  view.ClearViewport();
  ASSERT_EQ(run.Statement(kReplayGoOn, {Num(4), Num(4)}), 0);
  // Path and tool are counted together here. OFF without any further move must then lower the
  // count by more than 50 pixels, so the tool goes at once while the path remains.
  const int withTool = count(false);
  ASSERT_EQ(run.Statement(kDrawTool, {Word(kOff)}), 0);
  EXPECT_EQ(Tps().ToolDisplay, 0);
  const int without = count(false);
  EXPECT_LT(without + 50, withTool) << "OFF erases the moving tool";
  ASSERT_EQ(run.Statement(kReplayGoOn, {Num(-4), Num(4)}), 0);
  EXPECT_GT(count(false), without) << "the path goes on without the tool";
}

// A technology: a feed, two points and an arc about (5, 0).
void RecordTechnology(TpsRun& run, const char* name) {
  // TECHSTRT sends the statements up to TECHEND into the technology's own pair of files. The two
  // straight moves end up in one record of two points, and the arc leads from (10, 0) back to (0,
  // 0) with radius 5.
  ASSERT_EQ(run.Statement(kTechStrt, {Str(name)}), 0);
  ASSERT_EQ(run.Statement(kFedRat, {Num(100)}), 0);
  ASSERT_EQ(run.Statement(kReplayGoOn, {Num(5), Num(0)}), 0);
  ASSERT_EQ(run.Statement(kReplayGoOn, {Num(10), Num(0)}), 0);
  ASSERT_EQ(run.Statement(kReplayGoOn, {Word(tps::kPoint), Num(0), Num(0), Num(0), Word(tps::kCircle), Num(5), Num(0), Num(5)}), 0);
  ASSERT_EQ(run.Statement(kTechEnd), 0);
}

TEST(TpsTechnology, TheFilesStayAndTpsDatGoesOnWhereItStopped) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kReplayFrom, {Num(1), Num(1), Num(0)}), 0);
  RecordTechnology(run, "T1");
  EXPECT_TRUE(std::filesystem::exists(run.Path("T1.CLD")));
  EXPECT_TRUE(std::filesystem::exists(run.Path("T1.MCD")));
  // The recorded path ended at x = 0, so the 1 can only be the FROM point put back by TECHEND.
  EXPECT_EQ(Tps().Current.X.Get(), 1) << "the current point is restored";
  ASSERT_EQ(run.Statement(kReplayStop), 0);
  const auto records = ClRecords(run.ClWords());
  // FROM is followed directly by STOP: none of the feed, points or arc recorded in between reached
  // TPS.DAT.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], (Record{5, 5003, 1, 1, 0}));
  EXPECT_EQ(records[2], (Record{2, 2002}));
}

TEST(TpsTechnology, TechcallPlacesTheClWordsAndTheStoreRecordsAlike) {
  TpsRun run;
  RecordTechnology(run, "T1");
  const size_t before = ClRecords(run.ClWords()).size();
  const int32_t storeBefore = Tps().Store->Count();
  // The placing turns by A and then shifts by X: (5, 0) goes to (0, 5) and (10, 5), and (10, 0)
  // goes to (0, 10) and (10, 10).
  ASSERT_EQ(run.Statement(kTechCall, {Str("T1"), Word(kReplayTagX, 10), Word(kReplayTagA, 90)}), 0);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), before + 3);
  // The feed record holds no coordinates, so it must come through unchanged. Placing its words as
  // a point would spoil the 100.
  EXPECT_EQ(records[before], (Record{5, 1009, 100, 0, 315}));
  const Record& points = records[before + 1];
  // Length, type and two points of three words each, 2 + 2 * 3 = 8. The points start at index 2
  // and index 5.
  ASSERT_EQ(points.size(), 8u);
  EXPECT_NEAR(points[2], 10, 1e-12);
  EXPECT_NEAR(points[3], 5, 1e-12);
  EXPECT_NEAR(points[5], 10, 1e-12);
  EXPECT_NEAR(points[6], 10, 1e-12);
  const Record& arc = records[before + 2];
  EXPECT_NEAR(arc[2], 10, 1e-12);  // the centre (5, 0) turned to (0, 5), then shifted
  EXPECT_NEAR(arc[3], 5, 1e-12);
  // The store holds the same placed points (5005 x 2, 15000 centre and end).
  TCLD& store = *Tps().Store;
  // Store records are numbered from 1, so the new ones are storeBefore + 1 to storeBefore + 4. The
  // first placed point is the second of them and the arc the last.
  ASSERT_EQ(store.Count(), storeBefore + 4);
  uint8_t* r = nullptr;
  ASSERT_EQ(store.GetRecord(storeBefore + 2, &r), 5005);
  // The doubles begin 4 bytes into the record and so need not lie on an 8-byte boundary, which is
  // why they are loaded with LoadUnaligned.
  EXPECT_NEAR(LoadUnaligned<double>(r + 4), 10, 1e-12);
  EXPECT_NEAR(LoadUnaligned<double>(r + 12), 5, 1e-12);
  ASSERT_EQ(store.GetRecord(storeBefore + 4, &r), 15000);
  // The seven values of the arc are compared with the CL record itself, words 2 to 8, so file and
  // store cannot drift apart in any of them.
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(LoadUnaligned<double>(r + 4 + 8 * k), arc[2 + k], 1e-12) << k;
}

void WriteWords(const std::filesystem::path& file, const std::vector<double>& words) {
  TFileStream f(file.string(), TFileStream::Mode::Create);
  f.WriteBuffer(words.data(), words.size() * 8);
}

// Each fault of a technology pair has its own error, and a refused technology writes nothing
// to either output.
TEST(TpsTechnology, AMissingDamagedOrDisagreeingPairIsRefusedWithNothingWritten) {
  TpsRun run;
  EXPECT_EQ(run.Statement(kTechCall, {Str("NONE")}), err::tps::TechFileMissing);
  EXPECT_EQ(run.Statement(kTechCall, {Str("")}), err::tps::NoTechName);
  EXPECT_EQ(run.Statement(kTechStrt, {Str("")}), err::tps::NoTechName);
  RecordTechnology(run, "T2");
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // T3 and on: a CL file (words, or T2's) with a store (bytes, or T2's).
  const std::string t2Store = ReadFileBytes(run.Path("T2.MCD"));
  std::string cutStore = t2Store;
  // Four bytes fewer are enough to make the store incomplete while the CL file beside it stays
  // sound.
  cutStore.resize(cutStore.size() - 4);
  // Each row spoils one thing. The first announces 40 words where 4 remain. 1e308 is a finite
  // double and is refused all the same with NotFiniteWord, so a size limit applies too. The two
  // rows that end in TechPairDisagree have files readable on their own which do not describe the
  // same path.
  struct Case {
    const char* name;
    std::vector<double> cl;  // empty: T2's CL file; {-1}: an empty file
    std::string store;       // empty: none
    int error;
  } cases[] = {
      {"a record past the end", {5, 1009, 100, 0, 315, 40, 5005, 1, 2}, t2Store, err::tps::TechFileDamaged},
      {"a store without its trailer", {}, cutStore, err::tps::TechFileDamaged},
      {"no store", {}, "", err::tps::TechFileMissing},
      {"NaN", {5, 1009, 100, 0, 315, 8, 5005, 1, 2, 3, nan, 0, 0}, t2Store, err::tps::NotFiniteWord},
      {"infinity", {8, 5005, 1, 2, 3, -inf, 0, 0}, t2Store, err::tps::NotFiniteWord},
      {"1e308", {5, 5005, 1e308, 0, 0}, t2Store, err::tps::NotFiniteWord},
      {"numbers for a text", {6, 1044, nan, 1e308, 1e308, nan}, t2Store, err::tps::NotFiniteWord},
      {"a text without its quote", {3, 1044, 1}, t2Store, err::tps::TechFileDamaged},
      {"an empty CL file beside a whole store", {-1}, t2Store, err::tps::TechPairDisagree},
      {"another path", {8, 5005, 1, 2, 3, 4, 5, 6}, t2Store, err::tps::TechPairDisagree},
  };
  // The ten cases get the names T3 to T12, so no case finds files left by another.
  int n = 3;
  for (const Case& c : cases) {
    const std::string name = "T" + std::to_string(n++);
    if (c.cl.empty())
      std::filesystem::copy_file(run.Path("T2.CLD"), run.Path(name + ".CLD"));
    else
      WriteWords(run.Path(name + ".CLD"), c.cl.size() == 1 ? std::vector<double>{} : c.cl);
    if (!c.store.empty()) WriteFileBytes(run.Path(name + ".MCD"), c.store);
    // Both outputs are measured before the call and must be unchanged after it. The whole pair
    // therefore has to be checked before the first word is written; checking while replaying would
    // leave the records ahead of the fault behind.
    const size_t before = ClRecords(run.ClWords()).size();
    const int32_t stored = Tps().Store->Count();
    EXPECT_EQ(run.Statement(kTechCall, {Str(name), Word(kReplayTagX, 10)}), c.error) << c.name;
    EXPECT_EQ(ClRecords(run.ClWords()).size(), before) << c.name;
    EXPECT_EQ(Tps().Store->Count(), stored) << c.name;
  }
  EXPECT_EQ(run.Statement(kTechCall, {Str("T2")}), 0) << "the sound pair replays";
  // Eleven names are one too many.
  std::vector<TOperandCell> names;
  // Built in a loop and passed through StatementCells. Every name is the valid T2, so only their
  // number can cause the error.
  for (int i = 0; i < 11; ++i) names.push_back(Str("T2"));
  EXPECT_EQ(run.StatementCells(kTechCall, names), err::tps::BadOperand);
}

// DRAWCLD draws nothing of a CL file holding a word that is no number: 68.
TEST(TpsTechnology, DrawcldRefusesACLFileWithAWordThatIsNoNumber) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kReplayGoto, {Num(1), Num(2)}), 0);
  const double words[] = {5, 5005, std::numeric_limits<double>::infinity(), 0, 0};
  // Written straight into the CL file, past the statements, as a record with a correct length of
  // 5. The infinity is then the only thing wrong with it.
  ASSERT_TRUE(Tps().ClFile.Write(words, 5));
  EXPECT_EQ(run.Statement(kDrawCld), err::tps::NotFiniteWord);
}

// TECHSTRT writes beside the technology it replaces: until TECHEND the earlier pair stays as
// it was and replays; a partial pair a dead process left is removed.
TEST(TpsTechnology, ATechnologyIsPutInPlaceOnlyWhenWhole) {
  TpsRun run;
  RecordTechnology(run, "T1");
  // The bytes of the finished pair, against which the files are compared while the second
  // recording is still open.
  const std::string cl = ReadFileBytes(run.Path("T1.CLD")), store = ReadFileBytes(run.Path("T1.MCD"));
  // A leftover under the name pattern of the temporary files. Starting the same technology again
  // has to clear it away.
  WriteFileBytes(run.Path("T1.CLD.~999999999"), "left by a killed run");
  ASSERT_EQ(run.Statement(kTechStrt, {Str("T1")}), 0);
  EXPECT_FALSE(std::filesystem::exists(run.Path("T1.CLD.~999999999")));
  ASSERT_EQ(run.Statement(kFedRat, {Num(50)}), 0);
  ASSERT_EQ(run.Statement(kReplayGoOn, {Num(7), Num(7)}), 0);
  EXPECT_EQ(ReadFileBytes(run.Path("T1.CLD")), cl);
  EXPECT_EQ(ReadFileBytes(run.Path("T1.MCD")), store);
  ASSERT_EQ(run.Statement(kTechEnd), 0);
  // Only now does the new recording take the name T1. A comparison that still matched would mean
  // TECHEND had thrown the new path away.
  EXPECT_NE(ReadFileBytes(run.Path("T1.CLD")), cl);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(run.Path("")))
    if (e.path().filename().string().find(".~") != std::string::npos) left.push_back(e.path().filename().string());
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(left.empty()) << left.front();
  EXPECT_EQ(run.Statement(kTechCall, {Str("T1")}), 0);
}

}  // namespace
}  // namespace kv::test
