// "Найти и заменить" as a program uses it through kvrun, answered by KV_KEYS: both buttons, the
// options both ways, the history files made in a temporary folder that had no "KavroTP", and
// a history that cannot be written failing the call with the caller's texts left alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "planning/dialogs/find_dialog.h"
#include "planning/metadata/tests/planning_database.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

// Scripted keys drive real dialogs inside a kvrun program, and the tests compare what the program
// prints with what is left in TMPDIR. In the first test the F$ and R$ texts and structure 3 carry
// over from one FindDlg call to the next, so each printed line depends on the calls before it.
// Every run points TMPDIR at a folder inside its own TempDir, which keeps the history files apart
// from those of other runs. The last test calls WriteHistory and ReadHistory directly, without a
// program or a dialog.
const char* const kFindProgram = R"(SYSTEM SETS
DEFINE STRUCT 3: "Register" = INTEGER, "WholeWord" = INTEGER, "UpDown" = INTEGER, "Fields" = INTEGER
STRUCT 3, 1: "Register" = 0
STRUCT 3, 1: "WholeWord" = 1
STRUCT 3, 1: "UpDown" = 1
STRUCT 3, 1: "Fields" = 1
NN : INTEGER
HH : INTEGER
HH = 3
F$ = ""
R$ = ""
RUNDLL NN = "KavroTP.dll":FindDlg(^F$, ^R$, HH)
PRINT NN, " [", F$, "] [", R$, "] ", STRUCT(3, 1, "Register"), STRUCT(3, 1, "WholeWord"), STRUCT(3, 1, "UpDown"), STRUCT(3, 1, "Fields")
RUNDLL NN = "KavroTP.dll":FindDlg(^F$, ^R$, HH)
PRINT NN, " [", F$, "] [", R$, "] ", STRUCT(3, 1, "Register"), STRUCT(3, 1, "WholeWord"), STRUCT(3, 1, "UpDown"), STRUCT(3, 1, "Fields")
RUNDLL NN = "KavroTP.dll":FindDlg(^F$, ^R$, HH)
PRINT NN, " [", F$, "] [", R$, "] ", STRUCT(3, 1, "Register"), STRUCT(3, 1, "WholeWord"), STRUCT(3, 1, "UpDown"), STRUCT(3, 1, "Fields")
F$ = "болт"
RUNDLL NN = "KavroTP.dll":FindDlg(^F$, ^R$, HH)
PRINT NN, " [", F$, "]"
END
)";

// The printed digits are Register, WholeWord, UpDown and Fields, starting from 0111. The first
// call toggles WholeWord off and Register on, giving 1011; the second toggles UpDown off, giving
// 1001. The cancelled third call returns 0 and keeps both texts, yet its Fields toggle is still
// written back, giving 1000.
TEST(FindDialogProgram, BothButtonsTheOptionsAndTheHistory) {
  kv::test::TempDir dir;
  std::filesystem::create_directories(dir / "tmp");
  // The keys form one stream shared by the four dialogs, and each group ends with the button that
  // closes its dialog. Adding or dropping a key shifts everything after it into the wrong call.
  const std::string keys =
      "KV_KEYS='болт{Press Только слово целиком}{Press С учетом регистра}{Press Найти далее}"
      "{Tab}гайка{Press Вверх}{Press Заменить}"
      "{Press По всем полям}{Press Отмена}"
      "{Press Найти далее}' TMPDIR='" +
      (dir / "tmp").string() + "'";
  const test::TProgramRun run = test::RunProgram(dir.path(), "find.kav", kFindProgram, keys);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "1 [болт] [] 1011\n"
            "2 [болт] [гайка] 1001\n"
            "0 [болт] [гайка] 1000\n"
            "1 [болт]\n")
      << run.err;
  const std::filesystem::path folder = dir / "tmp" / "KavroTP";
  EXPECT_EQ(kv::test::ReadFileBytes(folder / "fnd.tmp"), platform::FromUtf8("болт\r\n")) << "once, though found twice";
  EXPECT_EQ(kv::test::ReadFileBytes(folder / "fnd2.tmp"), platform::FromUtf8("гайка\r\n"));
}

// The typed text and the toggled option must both be lost: F$ stays "old", Register stays 0 and NN
// keeps its initial 0. This holds only if the history is written before any result is handed back.
TEST(FindDialogProgram, AHistoryThatCannotBeWrittenFailsBeforeAnythingGoesBack) {
  kv::test::TempDir dir;
  std::filesystem::create_directories(dir / "tmp");
  // A file where the folder should be.
  kv::test::WriteFileBytes(dir / "tmp" / "KavroTP", "x");
  const test::TProgramRun run =
      test::RunProgram(dir.path(), "find.kav",
                       "SYSTEM SETS\nDEFINE STRUCT 3: \"Register\" = INTEGER\nNN : INTEGER\nHH : INTEGER\nHH = 3\n"
                       "F$ = \"old\"\nR$ = \"\"\nSTRUCT 3, 1: \"Register\" = 0\n"
                       "RUNDLL NN = \"KavroTP.dll\":FindDlg(^F$, ^R$, HH)\n"
                       "PRINT NN, \" \", F$, \" \", STRUCT(3, 1, \"Register\")\nEND\n",
                       "KV_KEYS='новый{Press С учетом регистра}{Press Найти далее}' TMPDIR='" + (dir / "tmp").string() + "'");
  EXPECT_EQ(run.out, "0 old 0\n") << "the failed call assigns nothing; the texts and options stay" << run.err;
  EXPECT_NE(run.err.find("FindDlg) the find history cannot be written"), std::string::npos) << run.err;
}

// KV_ANSWERS replaces the key script here, with one answer per dialog. The first becomes the text
// to find and gives 1; the second names the cancel button, so the call gives 0 and F$ still holds
// the first answer.
TEST(FindDialogProgram, AnAnswerIsTheTextToFind) {
  kv::test::TempDir dir;
  std::filesystem::create_directories(dir / "tmp");
  const test::TProgramRun run = test::RunProgram(
      dir.path(), "find.kav",
      "SYSTEM SETS\nDEFINE STRUCT 3: \"Register\" = INTEGER\nNN : INTEGER\nHH : INTEGER\nHH = 3\nF$ = \"\"\nR$ = \"\"\n"
      "RUNDLL NN = \"KavroTP.dll\":FindDlg(^F$, ^R$, HH)\nPRINT NN, \" \", F$\n"
      "RUNDLL NN = \"KavroTP.dll\":FindDlg(^F$, ^R$, HH)\nPRINT NN, \" \", F$\nEND\n",
      "KV_ANSWERS='винт,Отмена' TMPDIR='" + (dir / "tmp").string() + "'");
  EXPECT_EQ(run.out, "1 винт\n0 винт\n") << run.err;
}

TEST(FindHistory, ALinkInPlaceOfTheFileIsReplacedNotWrittenThrough) {
  kv::test::TempDir dir;
  kv::test::WriteFileBytes(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "victim", dir / "fnd.tmp");
  // The ".new" name is a link to the same file too, so the test also fails if the text is written
  // through that name.
  std::filesystem::create_symlink(dir / "victim", dir / "fnd.tmp.new");
  ASSERT_TRUE(WriteHistory((dir / "fnd.tmp").string(), {"a", "b"}));
  EXPECT_EQ(kv::test::ReadFileBytes(dir / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "fnd.tmp"));
  EXPECT_EQ(kv::test::ReadFileBytes(dir / "fnd.tmp"), "a\r\nb\r\n");
  EXPECT_EQ(ReadHistory((dir / "fnd.tmp").string()), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace kv::planning
