// FILL and STROKE in a run that opened its base from the file: the numbered lines an earlier
// run or an outside writer put there are found by a walk of the segment, and a statement
// that names a missing number leaves the file as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/process.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own directory for programs, bases and settings, and reads the results back
// in this process through the store.
class KvrunFillReopened : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string home = (work_.path() / ".home").string();
    env_.Set("HOME", home);
    env_.Set("XDG_CONFIG_HOME", home + "/config");
    env_.Set("XDG_DATA_HOME", home + "/data");
    // The programs name their bases by relative paths.
    previous_ = fs::current_path();
    fs::current_path(work_.path());
  }
  // Leaves the work directory before the members, work_ among them, are destroyed.
  void TearDown() override { fs::current_path(previous_); }
  fs::path At(const std::string& name) const { return work_.path() / name; }
  // Wraps the body in a fixed head and a closing END, so each body must finish its last line with
  // \r\n. Returns -1 if the process could not be started.
  int Run(const std::string& name, const std::string& body, bool keepGoing = false) {
    const fs::path program = At(name);
    WriteFileBytes(program.string(), "SYSTEM KGR\r\nSYSTEM VEZ\r\n" + body + "END\r\n");
    std::vector<std::string> args{KV_KVRUN};
    if (keepGoing) args.push_back("-k");
    args.push_back(program.string());
    const int64_t pid = platform::StartProcess(args);
    return pid < 0 ? -1 : platform::WaitProcess(pid, 50, [] {});
  }
  // The root segment's records: code, and for the reference lists their entries.
  struct TRecord {
    int Code;
    // Page and offset where the record was met, for comparison with the entries that refer to it.
    TDogAddress At;
    std::vector<TDogRefEntry> Refs;
  };
  std::vector<TRecord> Records(const std::string& base) {
    std::vector<TRecord> out;
    DogOpenBase(1, At(base).string());
    // If the root cannot be reached the result is empty, which the callers' checks on codes or
    // size then report.
    if (DogSetPointer(0, 0))
      for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
        TRecord r{c, {Dog.CurrentPage, Dog.Offset}, {}};
        if (c == kDogRefList) {
          const int16_t n = LoadUnaligned<int16_t>(DogRecordPtr() + offsetof(TDogRefListHead, Count));
          for (int k = 0; k < n; ++k) {
            TDogRefEntry e;
            // Entries start at byte 10 and lie 7 apart, so the third is at 24. They can be
            // unaligned, hence the copy.
            std::memcpy(&e, DogRecordPtr() + 10 + 7 * k, sizeof e);
            r.Refs.push_back(e);
          }
        }
        // Other records are dropped, so positions in the result count these four kinds only.
        if (c == kDogCut || c == kDogFill || c == kDogStroke || c == kDogRefList) out.push_back(r);
      }
    DogCloseBase(1);
    return out;
  }
  // Lines 1..4 of a square, then a fill and a stroke of it: their lists name those lines.
  void ExpectFilledSquare(const std::string& base) {
    const std::vector<TRecord> r = Records(base);
    std::vector<int> codes;
    for (const TRecord& x : r) codes.push_back(x.Code);
    // Stops here if the order differs, because the fixed indexes below rely on it: lines at 0 to
    // 3, lists at 5 and 7.
    ASSERT_EQ(codes, (std::vector<int>{14, 14, 14, 14, 27, 24, 18, 24}));
    for (const size_t list : {5u, 7u}) {
      ASSERT_EQ(r[list].Refs.size(), 4u);
      for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r[list].Refs[k].Code, kDogCut);
        // The braces make an int copy, so the macro binds to that and not to the entry's field.
        EXPECT_EQ(int{r[list].Refs[k].Number}, k + 1);
        EXPECT_EQ(int{r[list].Refs[k].Page}, r[k].At.Page);
        EXPECT_EQ(int{r[list].Refs[k].Offset}, r[k].At.Offset);
      }
    }
  }
  TempDir work_;
  fs::path previous_;
  TScopedEnv env_;
};

// Each line starts where the one before ended, and the fourth returns to (0, 0), closing the
// outline.
const char* const kSquare =
    "CUT N(1), P[X(0), Y(0)], P[X(10), Y(0)]\r\nCUT N(2), P[X(10), Y(0)], P[X(10), Y(10)]\r\n"
    "CUT N(3), P[X(10), Y(10)], P[X(0), Y(10)]\r\nCUT N(4), P[X(0), Y(10)], P[X(0), Y(0)]\r\n";
const char* const kFillAndStroke =
    "FILL CUT 1, CUT 2, CUT 3, CUT 4\r\nSTROKE A(30), STEP 2, CUT 1, CUT 2, CUT 3, CUT 4\r\n";

TEST_F(KvrunFillReopened, SecondRunFillsTheLinesOfTheFirst) {
  ASSERT_EQ(Run("draw.kav", std::string("NEWBASE \"plate.dog\"\r\n") + kSquare), 0);
  ASSERT_EQ(Run("fill.kav", std::string("OLDBASE \"plate.dog\"\r\n") + kFillAndStroke), 0);
  ExpectFilledSquare("plate.dog");
}

TEST_F(KvrunFillReopened, FillsTheLinesOfABaseWrittenFromTheRecordTables) {
  DogCreateNewBase(1, At("outside.dog").string());
  ASSERT_TRUE(DogSetPointer(0, 0));
  // The position is set to the root segment and then to its end before anything is appended.
  DogSegmEnd();
  const double corners[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int k = 0; k < 4; ++k) {
    TDogCut line{};
    line.Head.Code = kDogCut;
    line.Head.Layer = 1;
    line.Head.Color = 4;
    line.Head.LineType = 1;
    // Numbers 1 to 4 are what the FILL and STROKE statements name.
    line.Head.Number = static_cast<int16_t>(k + 1);
    line.X1 = Real48Encode(corners[k][0]);
    line.Y1 = Real48Encode(corners[k][1]);
    line.X2 = Real48Encode(corners[k + 1][0]);
    line.Y2 = Real48Encode(corners[k + 1][1]);
    TDogAddress at{};
    ASSERT_TRUE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&line), sizeof line, at));
  }
  // Closed before the child process opens the same file.
  DogCloseBase(1);
  ASSERT_EQ(Run("fill.kav", std::string("OLDBASE \"outside.dog\"\r\n") + kFillAndStroke), 0);
  ExpectFilledSquare("outside.dog");
}

TEST_F(KvrunFillReopened, AMissingNumberIsError3AndLeavesTheFileAsItWas) {
  ASSERT_EQ(Run("draw.kav", std::string("NEWBASE \"plate.dog\"\r\n") + kSquare), 0);
  fs::copy_file(At("plate.dog"), At("same.dog"));
  // The copy is opened by a run of its own, so any change that opening alone makes is in both
  // files, and the final comparison shows just what the failed statements did.
  ASSERT_EQ(Run("open.kav", "OLDBASE \"same.dog\"\r\n"), 0);
  // CUT 1 exists and CUT 9 does not, so a valid reference ahead of the missing one must leave no
  // trace either.
  EXPECT_EQ(Run("fill.kav", "OLDBASE \"plate.dog\"\r\nFILL CUT 1, CUT 9\r\n"), 2) << "error 3 ends the run";
  // With -k the program reaches the IF after the failed STROKE, yet the exit code is still 2.
  EXPECT_EQ(Run("stroke.kav",
                "OLDBASE \"plate.dog\"\r\nSTROKE STEP 2, CUT 9\r\nIF ERROR = 3 THEN EXPORTXML \"seen.xml\"\r\n", true),
            2);
  EXPECT_TRUE(fs::exists(At("seen.xml"))) << "the program saw error 3";
  EXPECT_EQ(ReadFileBytes(At("plate.dog").string()), ReadFileBytes(At("same.dog").string()));
  ASSERT_EQ(Records("plate.dog").size(), 4u) << "all four lines are still there";
}

}  // namespace
}  // namespace kv::test
