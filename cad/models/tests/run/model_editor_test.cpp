// A model inserted through the editor as a user does it: the starter opens a page, the library
// lists the user's model library of kcad33.ini, the model is chosen, run and confirmed, and the
// page's program, saved as a program, holds its call. The model's own program writes what it was
// run with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace kv::cad
