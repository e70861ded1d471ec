// A model inserted through the editor as a user does it: the starter opens a page, the library
// lists the user's model library of kcad33.ini, the model is chosen, run and confirmed, and the
// page's program, saved as a program, holds its call. The model's own program writes what it was
// run with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "cad/models/model_records.h"
#include "core/real48.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

TEST(ModelInEditor, ChosenRunAndConfirmedTheModelsCallIsInTheSavedProgram) {
  test::TempDir tmp;
  test::UseAsUserHome(tmp.path());
  const fs::path conf = tmp.path() / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3";
  const fs::path lib = tmp.path() / "lib";
  fs::create_directories(lib);
  fs::create_directories(conf);
  const fs::path out = tmp.path() / "out.txt";
  test::WriteFileBytes(lib / "shaft.s", "{$DEFVAR}\r\nLL = 40 ! Length\r\nNN$ = \"S1\" ! Name\r\n{$ENDDEF}\r\n"
                                        "PRINT NN$, \" \", LL > \"" + out.string() + "\"\r\n"
                                        "cut n.1, p[x(0), y(0)], p[x(LL), y(0)]\r\n");
  test::WriteFileBytes(conf / "kcad33.ini", "[Main]\r\nSetUpVersion=10047\r\n[ModelAliases]\r\nCount=1\r\nCurrent=0\r\n"
                                            "Alias1Name=Parts\r\nAlias1Path=" + lib.string() + "\r\n");
  const fs::path page = tmp.path() / "PAGE.s";
  test::WriteFileBytes(page, "cut n.1, p[x(0), y(5)], p[x(10), y(5)]\r\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press shaft}{Press Выполнить модель}{Press Подтвердить модель}{Press Сохранить модель в формате Kavro}", 1);  // the environment is UTF-8
  const fs::path saved = tmp.path() / "SAVED.s";
  setenv("KV_ANSWERS", (saved.string() + ",6,6").c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, "model=" + page.string()});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitProcess(pid, 100, {}), 0);
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  EXPECT_EQ(test::ReadFileBytes(out), "S1 40.000\r\n");
  const std::string program = test::ReadFileBytes(saved);
  EXPECT_NE(program.find("call \"{Parts}\\shaft\"(40, \"S1\")"), std::string::npos) << program;
}


// The user's session of a placed model: placed from the library, its call line handed to the
// library's edit by a tool program (KCADMODEL with the line), its length changed in the object
// inspector and confirmed. The page's base holds one drawing of it, the program its new call.
class ModelSession : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseAsUserHome(tmp.path());
    fs::create_directories(Conf());
    fs::create_directories(lib);
    // A frame of LL by HH at the point XX, YY (the view's centre when it is placed).
    test::WriteFileBytes(lib / "frame.s", "{$DEFVAR}\r\nLL = 40 ! Length\r\nHH = 20 ! Height\r\nXX = 0 {$X} ! X\r\n"
                                          "YY = 0 {$Y} ! Y\r\n{$ENDDEF}\r\n"
                                          "cut n.1, p[x(XX), y(YY)], p[x(XX + LL), y(YY)]\r\n"
                                          "cut n.2, p[x(XX + LL), y(YY)], p[x(XX + LL), y(YY + HH)]\r\n"
                                          "cut n.3, p[x(XX + LL), y(YY + HH)], p[x(XX), y(YY + HH)]\r\n"
                                          "cut n.4, p[x(XX), y(YY + HH)], p[x(XX), y(YY)]\r\n");
    test::WriteFileBytes(Conf() / "kcad33.ini", "[Main]\r\nSetUpVersion=10047\r\n[ModelAliases]\r\nCount=1\r\nCurrent=0\r\n"
                                                "Alias1Name=Parts\r\nAlias1Path=" + lib.string() + "\r\n");
    // The tool that hands the second program line to the library's edit.
    test::WriteFileBytes(tmp / "EDM.kav", "SUB EDM\nSYSTEM DOG\nKCADMODEL 1\nSUBEND\n");
    ASSERT_EQ(RunToEnd({KV_KVRUN, "--lib", (tmp / "TOOLS.KVL").string(), (tmp / "EDM.kav").string()}), 0);
    test::WriteFileBytes(Conf() / "kcad33tool.ini",
                         "[KCADTools]\r\nPanelsCount=1\r\n\r\n[Panel1]\r\nname=T\r\ntag=10000\r\nbuttonsCount=1\r\n"
                         "coolBar=1\r\nbreak=1\r\nbandIndex=0\r\npanelIsVisible=1\r\n\r\n[Panel1Tool1]\r\n"
                         "buttonID=10001\r\nlib=" + (tmp / "TOOLS.KVL").string() + "\r\nfunc=EDM\r\nhint=Edit model\r\n");
    test::WriteFileBytes(page, "cut n.1, p[x(0), y(5)], p[x(10), y(5)]\r\n");
  }
  fs::path Conf() const { return tmp / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3"; }
  static int RunToEnd(const std::vector<std::string>& argv) {
    const int64_t pid = platform::StartProcess(argv);
    return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
  }
  // The records of the base's first segment that are not fillers: their codes, and of each
  // segment its x1 and x2.
  struct TRecord {
    int Code;
    double X1 = 0, X2 = 0;
  };
  static std::vector<TRecord> Records(const fs::path& base) {
    std::vector<TRecord> records;
    DogOpenBase(1, base.string());
    GetData1(0);
    int32_t p = 0, o = 0;
    uint8_t code = 0;
    for (GetBaseAdr(&p, &o, &code); code != kDogEnd; code = SetNextRecord()) {
      GetBaseAdr(&p, &o, &code);
      if (code == kDogFiller) continue;
      TRecord r{code};
      if (code == kDogCut) {
        TDogCut c{};
        getCut(&c, p, o);
        r.X1 = Real48Decode(c.X1), r.X2 = Real48Decode(c.X2);
      }
      records.push_back(r);
    }
    DogCloseBase(1);
    return records;
  }
  test::TempDir tmp;
  const fs::path lib = tmp / "lib";
  const fs::path page = tmp / "PAGE.s";
};

TEST_F(ModelSession, APlacedModelEditedInTheInspectorIsDrawnOnceWithItsNewCall) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press frame}{Press Выполнить модель}{Press Подтвердить модель}{Press Edit model}{Press Length}"
                    "{Backspace}{Backspace}70{Press Подтвердить модель}{Press Сохранить модель в формате Kavro}", 1);
  const fs::path saved = tmp / "SAVED.s";
  setenv("KV_ANSWERS", (saved.string() + ",6,6").c_str(), 1);
  // A tool run again and again (the fault this session once showed) ends with the time limit.
  const int rc = RunToEnd({"/usr/bin/timeout", "120", KV_KAVROCAD, "model=" + page.string()});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  ASSERT_EQ(rc, 0);
  // The program: its own line and the one call, with the length typed.
  const std::string program = test::ReadFileBytes(saved);
  const size_t call = program.find("call \"{Parts}\\frame\"(70, 20, ");
  EXPECT_NE(call, std::string::npos) << program;
  EXPECT_EQ(program.find("call ", call + 1), std::string::npos) << program;
  EXPECT_NE(program.find("cut n.1, p[x(0), y(5)], p[x(10), y(5)]"), std::string::npos) << program;
  // The base: one header and one end, the frame's four segments between them, 70 long.
  const std::vector<TRecord> records = Records(Conf() / "noname.dog");
  const auto count = [&](int code) {
    return std::count_if(records.begin(), records.end(), [code](const TRecord& r) { return r.Code == code; });
  };
  std::string codes;
  for (const TRecord& r : records) codes += std::to_string(r.Code) + " ";
  ASSERT_EQ(count(kModelHeaderCode), 1) << codes;
  ASSERT_EQ(count(kModelEndCode), 1) << codes;
  const auto header = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; });
  const auto end = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelEndCode; });
  ASSERT_EQ(end - header, 5) << codes;
  EXPECT_EQ(count(kDogCut), 5) << codes;  // the page's own segment and the frame's four
  EXPECT_EQ((header + 1)->X2 - (header + 1)->X1, 70);
}

}  // namespace
}  // namespace kv::cad
