// A model inserted through the editor as a user does it: the starter opens a page, the library
// lists the user's model library of kcad33.ini, the model is chosen, run and confirmed, and the
// page's program, saved as a program, holds its call. The model's own program writes what it was
// run with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "cad/models/model_records.h"
#include "cad/models/tests/model_session.h"
#include "core/real48.h"
#include "platform/codepage.h"
#include "platform/xml_document.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using test::TModelSession;

namespace fs = std::filesystem;
using platform::FromUtf8;

TEST(ModelInEditor, ChosenRunAndConfirmedTheModelsCallIsInTheSavedProgram) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path conf = tmp.path() / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3";
  const fs::path lib = tmp.path() / "lib";
  fs::create_directories(lib);
  fs::create_directories(conf);
  const fs::path out = tmp.path() / "out.txt";
  kv::test::WriteFileBytes(lib / "shaft.s", "{$DEFVAR}\r\nLL = 40 ! Length\r\nNN$ = \"S1\" ! Name\r\n{$ENDDEF}\r\n"
                                        "PRINT NN$, \" \", LL > \"" + out.string() + "\"\r\n"
                                        "cut n.1, p[x(0), y(0)], p[x(LL), y(0)]\r\n");
  kv::test::WriteFileBytes(conf / "kcad33.ini", "[Main]\r\nSetUpVersion=10047\r\n[ModelAliases]\r\nCount=1\r\nCurrent=0\r\n"
                                            "Alias1Name=Parts\r\nAlias1Path=" + lib.string() + "\r\n");
  const fs::path page = tmp.path() / "PAGE.s";
  kv::test::WriteFileBytes(page, "cut n.1, p[x(0), y(5)], p[x(10), y(5)]\r\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press shaft}{Press Выполнить модель}{Press Подтвердить модель}{Press Сохранить модель в формате Kavro}", 1);  // the environment is UTF-8
  const fs::path saved = tmp.path() / "SAVED.s";
  setenv("KV_ANSWERS", (saved.string() + ",6,6").c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, "model=" + page.string()});
  ASSERT_GT(pid, 0);
  EXPECT_EQ(platform::WaitProcess(pid, 100, {}), 0);
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  EXPECT_EQ(kv::test::ReadFileBytes(out), "S1 40.000\r\n");
  const std::string program = kv::test::ReadFileBytes(saved);
  EXPECT_NE(program.find("call \"{Parts}\\shaft\"(40, \"S1\")"), std::string::npos) << program;
}


// The user's session of a placed model (model_session.h): the page's base holds one drawing of
// it, the program saved from the page its new call.
class ModelSession : public ::testing::Test {
 protected:
  void SetUp() override { setenv("QT_QPA_PLATFORM", "offscreen", 1); }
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
  kv::test::TempDir tmp;
  TModelSession session;
};

TEST_F(ModelSession, APlacedModelEditedInTheInspectorIsDrawnOnceWithItsNewCall) {
  ASSERT_TRUE(session.Make(tmp.path(), KV_KVRUN));
  const fs::path saved = tmp / "SAVED.s";
  ASSERT_EQ(session.Run(KV_KAVROCAD, std::string(TModelSession::kKeys) + "{Press Сохранить модель в формате Kavro}",
                        saved.string() + ",6,6"),
            0);
  // The program: its own line and the one call, with the length typed.
  const std::string program = kv::test::ReadFileBytes(saved);
  const size_t call = program.find("call \"{Parts}\\frame\"(70, 20, ");
  EXPECT_NE(call, std::string::npos) << program;
  EXPECT_EQ(program.find("call ", call + 1), std::string::npos) << program;
  EXPECT_NE(program.find("cut n.1, p[x(0), y(5)], p[x(10), y(5)]"), std::string::npos) << program;
  // The base: one header and one end, the frame's four segments between them, 70 long.
  const std::vector<TRecord> records = Records(session.Conf() / "noname.dog");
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

// A frame placed on an empty page: its call is the program's first line, and the tool's
// KCADMODEL 0 edits it from there.
TEST_F(ModelSession, AModelCalledOnTheFirstLineIsEditedFromIt) {
  ASSERT_TRUE(session.Make(tmp.path(), KV_KVRUN, 0));
  kv::test::WriteFileBytes(session.page, "");
  const fs::path saved = tmp / "SAVED.s";
  ASSERT_EQ(session.Run(KV_KAVROCAD, std::string(TModelSession::kKeys) + "{Press Сохранить модель в формате Kavro}",
                        saved.string() + ",6,6"),
            0);
  const std::string program = kv::test::ReadFileBytes(saved);
  const size_t call = program.find("call \"{Parts}\\frame\"(70, 20, ");
  EXPECT_NE(call, std::string::npos) << program;
  EXPECT_EQ(program.find("call "), call) << program;
  EXPECT_EQ(program.find("call ", call + 1), std::string::npos) << program;
  const std::vector<TRecord> records = Records(session.Conf() / "noname.dog");
  const auto header = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; });
  ASSERT_NE(header, records.end());
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; }), 1);
  EXPECT_EQ((header + 1)->X2 - (header + 1)->X1, 70);
}

// The frame run, then a press on the drawing away from its point: it is placed there, its
// call carries the point and the base draws it there (the view's centre, where it was first
// drawn, is further right and lower).
TEST_F(ModelSession, AModelPlacedAtAPickedPointIsDrawnThereWithItsCall) {
  ASSERT_TRUE(session.Make(tmp.path(), KV_KVRUN));
  const fs::path saved = tmp / "SAVED.s";
  ASSERT_EQ(session.Run(KV_KAVROCAD, "{Press frame}{Press Выполнить модель}{Click 100 80}{Press Сохранить модель в формате Kavro}",
                        saved.string() + ",6,6"),
            0);
  const std::string program = kv::test::ReadFileBytes(saved);
  const size_t call = program.find("call \"{Parts}\\frame\"(");
  ASSERT_NE(call, std::string::npos) << program;
  double ll = 0, hh = 0, xx = 0, yy = 0;
  ASSERT_EQ(std::sscanf(program.c_str() + call + std::strlen("call \"{Parts}\\frame\"("), "%lf, %lf, %lf, %lf", &ll, &hh, &xx, &yy),
            4)
      << program;
  EXPECT_EQ(ll, 40);
  EXPECT_EQ(hh, 20);
  // The window of the page's view, as the saved program keeps it: x1, y1, x2, y2.
  const size_t window = program.find("window ");
  ASSERT_NE(window, std::string::npos) << program;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  ASSERT_EQ(std::sscanf(program.c_str() + window, "window %lf,%lf,%lf,%lf", &x1, &y1, &x2, &y2), 4) << program;
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  EXPECT_LT(xx, cx - 50) << program;
  EXPECT_GT(yy, cy + 20) << program;
  EXPECT_GT(xx, x1);
  EXPECT_LT(yy, y2);
  const std::vector<TRecord> records = Records(session.Conf() / "noname.dog");
  const auto header = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; });
  ASSERT_NE(header, records.end());
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; }), 1);
  ASSERT_EQ((header + 1)->Code, kDogCut);
  EXPECT_NEAR((header + 1)->X1, xx, 1e-6);
  EXPECT_NEAR((header + 1)->X2, xx + 40, 1e-6);
}

// On a project page of its own: two frames placed, the second edited. The saved project keeps
// both with their setup and attribute lines, the second with its new length; the page's base
// holds each drawing once.
TEST_F(ModelSession, OnAProjectPageTheEditedModelIsSavedWithItsSetupAndDrawnOnce) {
  ASSERT_TRUE(session.Make(tmp.path(), KV_KVRUN, 6));  // the second call, behind the first's attribute lines
  const fs::path saved = tmp / "PLATE.sgb";
  const std::string place = "{Press frame}{Press Выполнить модель}{Press Подтвердить модель}";
  ASSERT_EQ(session.Run(KV_KAVROCAD,
                        "{Press Создать проект}" + place + place +
                            "{Press Edit model}{Press Length}{Backspace}{Backspace}70{Press Подтвердить модель}{Press Сохранить}",
                        saved.string() + ",6,6", false),
            0);
  platform::TXmlDocument xml;
  ASSERT_NO_THROW(xml.LoadFromFile(saved.string())) << saved;
  const std::string base = kv::test::ReadFileBytes(saved);
  const auto count = [&base](const std::string& what) {
    size_t n = 0;
    for (size_t at = base.find(what); at != std::string::npos; at = base.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("<ModelData modelName=\"{Parts}\\frame\""), 2u) << base;
  EXPECT_NE(base.find("<ModelData modelName=\"{Parts}\\frame\" modelLine=\"6\">"), std::string::npos) << base;
  EXPECT_EQ(count("<ModelSetup lineStyle=\"1\" color=\"15\""), 2u) << base;
  EXPECT_EQ(count("call &quot;{Parts}\\frame&quot;(40, 20, "), 1u) << base;
  EXPECT_EQ(count("call &quot;{Parts}\\frame&quot;(70, 20, "), 1u) << base;
  EXPECT_EQ(count("\nsetLine 1\ngrCol 15\n"), 2u) << base;
  const std::vector<TRecord> records = Records(session.Conf() / "noname.dog");
  std::string codes;
  for (const TRecord& r : records) codes += std::to_string(r.Code) + " ";
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; }), 2)
      << codes;
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelEndCode; }), 2)
      << codes;
}

// The edit given up with "Отказ (Esc)" after the length was typed: the program and the base
// keep the placed frame as it was.
TEST_F(ModelSession, AnEditGivenUpKeepsThePlacedModelInTheProgramAndTheBase) {
  ASSERT_TRUE(session.Make(tmp.path(), KV_KVRUN));
  const fs::path saved = tmp / "SAVED.s";
  ASSERT_EQ(session.Run(KV_KAVROCAD,
                        "{Press frame}{Press Выполнить модель}{Press Подтвердить модель}{Press Edit model}{Press Length}"
                        "{Backspace}{Backspace}70{Press Отказ (Esc)}{Press Сохранить модель в формате Kavro}",
                        saved.string() + ",6,6"),
            0);
  const std::string program = kv::test::ReadFileBytes(saved);
  EXPECT_NE(program.find("call \"{Parts}\\frame\"(40, 20, "), std::string::npos) << program;
  EXPECT_EQ(program.find("(70"), std::string::npos) << program;
  const std::vector<TRecord> records = Records(session.Conf() / "noname.dog");
  const auto header = std::find_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; });
  ASSERT_NE(header, records.end());
  EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const TRecord& r) { return r.Code == kModelHeaderCode; }), 1);
  ASSERT_EQ((header + 1)->Code, kDogCut);
  EXPECT_EQ((header + 1)->X2 - (header + 1)->X1, 40);
}

}  // namespace
}  // namespace kv::cad
