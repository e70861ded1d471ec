// DogSegmToWMF and DecideDogSeg as a program run by kvrun calls them: a segment of a base
// written here drawn into an enhanced metafile without a dialog, its size read back from the
// file's header and the outside converter reading it; an empty segment writing nothing; a
// folder's temp.emf; the choice dialog answered by the run's script.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "drafting/tests/drafting_base.h"
#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/outside_program.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

class SegmentMetafileRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_symlink(kv::test::BuildPath("KV_ORNEX3_LIBRARY"), dir_ / "libOrnex3.so");
    test::WriteDogBase((dir_ / "part.dog").string(),
                       {{"PART", -1, {{10, 10, 210, 110}}},
                        {"EMPTY", -1, {}},
                        {"A", -1, {{0, 0, 50, 50}}},
                        {"X", 2, {{0, 0, 10, 10}}},
                        {"B", -1, {{0, 0, 50, 50}}},
                        {"X", 4, {{0, 0, 300, 100}}}});
  }

  // Runs the program (UTF-8 here, Windows-1251 on disk) with the structure 1 whose row 1
  // holds `dogName` and `segName`; `env` goes before the command.
  TRun Run(const std::string& body, const std::string& dogName, const std::string& segName,
           const std::string& env = "") {
    const std::string program = "SYSTEM SETS\nDEFINE STRUCT 1: \"DogName\" = STRING 255, \"SegName\" = STRING 255, "
                                "\"FileWMFName\" = STRING 255\n"
                                "STRUCT 1, 1: \"DogName\" = \"" + dogName + "\"\n"
                                "STRUCT 1, 1: \"SegName\" = \"" + segName + "\"\n"
                                "HH : INTEGER\nRR : INTEGER\nNN : INTEGER\nQQ : INTEGER\nSS : INTEGER\nZZ : INTEGER\n"
                                "HH = 1\nRR = 1\nQQ = 1\nZZ = 0\n" + body +
                                "PRINT NN, \"|\", STRUCT$(1, 1, \"DogName\"), \"|\", STRUCT$(1, 1, \"SegName\"), \"|\", "
                                "STRUCT$(1, 1, \"FileWMFName\")\nEND\n";
    kv::test::WriteFileBytes(dir_ / "run.kav", platform::FromUtf8(program));
    const std::string command = "cd '" + dir_.path().string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data " +
                                env + " '" + kv::test::BuildPath("KV_KVRUN") + "' -k run.kav >out 2>err";
    TRun r;
    r.Status = std::system(command.c_str());
    r.Out = kv::test::ReadFileBytes(dir_ / "out");  // kvrun prints UTF-8
    r.Err = kv::test::ReadFileBytes(dir_ / "err");
    return r;
  }

  kv::test::TempDir dir_;
};

// The device size an enhanced metafile's header gives (its szlDevice, pixels).
std::pair<int32_t, int32_t> DeviceSize(const fs::path& emf) {
  const std::string bytes = kv::test::ReadFileBytes(emf);
  if (bytes.size() < 80) return {-1, -1};
  int32_t w = 0, h = 0;
  std::memcpy(&w, bytes.data() + 72, 4);
  std::memcpy(&h, bytes.data() + 76, 4);
  return {w, h};
}

TEST_F(SegmentMetafileRun, QuietConversionSizesTheMetafileByTheSegment) {
  struct TCase {
    const char* Name;
    int Scale;
    int32_t Width, Height;
  };
  for (const TCase& c : {TCase{"a.emf", 0, 3074, 1537}, TCase{"b.WMF", 2, 400, 200}}) {
    const TRun r = Run("SS = " + std::to_string(c.Scale) + "\nRUNDLL NN = \"Ornex3.dll\":DogSegmToWMF(HH, RR, \"" +
                           c.Name + "\", QQ, SS, ZZ, ZZ)\n",
                       "part.dog", "\\PART");
    EXPECT_EQ(r.Out, std::string("1|part.dog|\\PART|") + c.Name + "\n") << r.Err;
    const fs::path emf = dir_ / c.Name;
    ASSERT_TRUE(fs::exists(emf)) << r.Err;
    EXPECT_EQ(kv::test::ReadFileBytes(emf).substr(0, 4), std::string("\x01\0\0\0", 4)) << "an enhanced metafile";
    EXPECT_EQ(DeviceSize(emf), std::make_pair(c.Width, c.Height)) << c.Name;
    EXPECT_EQ(kv::test::RunOutsideProgram(kv::test::kEmf2Svg, {"-i", emf.string(), "-o", (emf.string() + ".svg")}), 0);
    EXPECT_NE(kv::test::ReadFileBytes(emf.string() + ".svg").find("<path"), std::string::npos) << "the line is drawn";
  }
}

TEST_F(SegmentMetafileRun, AnEmptySegmentOrAMissingPathWritesNothing) {
  for (const char* seg : {"\\EMPTY", "\\NONE"}) {
    const TRun r = Run("RUNDLL NN = \"Ornex3.dll\":DogSegmToWMF(HH, RR, \"e.emf\", QQ, ZZ, ZZ, ZZ)\n", "part.dog", seg);
    EXPECT_EQ(r.Out, std::string("0|part.dog|") + seg + "|\n") << r.Err;
    EXPECT_FALSE(fs::exists(dir_ / "e.emf")) << seg;
  }
}

TEST_F(SegmentMetafileRun, AFolderNameGivesItsTempEmf) {
  fs::create_directory(dir_ / "pics");
  const TRun r = Run("RUNDLL NN = \"Ornex3.dll\":DogSegmToWMF(HH, RR, \"pics\\\", QQ, ZZ, ZZ, ZZ)\n", "part.dog", "\\B\\X");
  EXPECT_EQ(r.Out, "1|part.dog|\\B\\X|pics\\temp.emf\n") << r.Err;
  EXPECT_EQ(DeviceSize(dir_ / "pics" / "temp.emf"), std::make_pair(4611, 1537)) << "the second X, 300 by 100";
}

TEST_F(SegmentMetafileRun, TheChoiceDialogAnsweredByTheScriptKeepsTheSegment) {
  struct TCase {
    const char* Seg;
    const char* Keys;
    const char* Out;
  };
  for (const TCase& c : {TCase{"\\", "{Press ОК}", "1|part.dog|\\|\n"},
                         TCase{"\\B\\X", "{Press ОК}", "1|part.dog|\\B\\X|\n"},
                         TCase{"\\A\\X", "{Press ОК}", "1|part.dog|\\A\\X|\n"},
                         TCase{"\\A\\X", "{Press Отменить}", "0|part.dog|\\A\\X|\n"}}) {
    const TRun r = Run("RUNDLL NN = \"Ornex3.dll\":DecideDogSeg(HH, RR, \"Сегмент\")\n", "part.dog", c.Seg,
                       std::string("KV_KEYS='") + c.Keys + "'");
    EXPECT_EQ(r.Out, c.Out) << c.Seg << " " << c.Keys << "\n" << r.Err;
  }
}

// Without quiet mode the dialog shows and its OK makes the metafile; an empty segment
// confirmed there cancels the dialog and writes nothing.
TEST_F(SegmentMetafileRun, TheDialogsOkMakesTheMetafile) {
  struct TCase {
    const char* Seg;
    const char* Out;
    bool Written;
  };
  for (const TCase& c : {TCase{"\\PART", "1|part.dog|\\PART|d.emf\n", true}, TCase{"\\EMPTY", "0|part.dog|\\EMPTY|\n", false}}) {
    fs::remove(dir_ / "d.emf");
    const TRun r = Run("QQ = 0\nRUNDLL NN = \"Ornex3.dll\":DogSegmToWMF(HH, RR, \"d.emf\", QQ, ZZ, ZZ, ZZ)\n", "part.dog", c.Seg,
                       "KV_KEYS='{Press ОК}'");
    EXPECT_EQ(r.Out, c.Out) << r.Err;
    EXPECT_EQ(fs::exists(dir_ / "d.emf"), c.Written) << c.Seg;
    if (c.Written) {
      EXPECT_EQ(DeviceSize(dir_ / "d.emf"), std::make_pair(3074, 1537));
    }
  }
}

// A base the program names that does not exist: the file dialog comes at once; its answer
// opens the base with its first node selected, and cancelling it ends the call with nothing
// written.
TEST_F(SegmentMetafileRun, AMissingBaseAsksForTheFileFirst) {
  const std::string call = "RUNDLL NN = \"Ornex3.dll\":DecideDogSeg(HH, RR, \"x\")\n";
  TRun r = Run(call, "gone.dog", "\\B", "KV_ANSWERS='part.dog' KV_KEYS='{Press ОК}'");
  EXPECT_EQ(r.Out, "1|part.dog|\\|\n") << r.Err;
  r = Run(call, "gone.dog", "\\B", "KV_ANSWERS=''");
  EXPECT_EQ(r.Out, "0|gone.dog|\\B|\n") << r.Err;
}

}  // namespace
}  // namespace kv::drafting
