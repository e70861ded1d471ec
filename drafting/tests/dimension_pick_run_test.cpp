// GetDimension as a program run by kvrun calls it, on the base of dimension_base.h: the
// script clicks each element on the view, turns parts' checks over by their captions, moves
// them, composes and confirms.
#include <gtest/gtest.h>

#include <filesystem>

#include "drafting/tests/dimension_base.h"
#include "platform/codepage.h"
#include "platform/bitmap.h"
#include "tests/support/build_path.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

namespace fs = std::filesystem;

class DimensionPickRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_symlink(kv::test::BuildPath("KV_ORNEX3_LIBRARY"), dir_ / "libOrnex3.so");
    std::string errors;
    ASSERT_EQ(test::MakeDimensionBase(dir_.path(), kv::test::BuildPath("KV_KVRUN"), errors), 0) << errors;
  }

  int Kvrun(const std::string& name, const std::string& program, const std::string& env) {
    kv::test::WriteFileBytes(dir_ / name, platform::FromUtf8(program));
    const std::string command = "cd '" + dir_.path().string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data " +
                                env + " '" + kv::test::BuildPath("KV_KVRUN") + "' -k " + name + " >out 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The pick on segment `seg` with the script `keys`: the result and the three fields.
  std::string Pick(const std::string& seg, const std::string& keys, const std::string& env = "") {
    const std::string program = test::PickProgram(seg);
    std::string quoted;  // for the shell, inside single quotes
    for (char ch : keys) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    Kvrun("pick.kav", program, env + " KV_KEYS='" + quoted + "'");
    return kv::test::ReadFileBytes(dir_ / "out");  // kvrun prints UTF-8
  }

  kv::test::TempDir dir_;
};

TEST_F(DimensionPickRun, ClicksPickTheElementsAndTheirPartsCompose) {
  struct TCase {
    const char* Seg;
    const char* Keys;
    const char* Out;
  };
  const std::string compose = "{Press Сформировать}{Press ОК}";
  for (const TCase& c : {
           TCase{"\\L", "{Click 50 178}", "1|250.1;-0.05;|dim.dog|\\L\n"},
           TCase{"\\L0", "{Click 80 177}", "1|25|dim.dog|\\L0\n"},  // zero deviations stay unchecked
           TCase{"\\ANG", "{Click 275 180}", "1|30°15'|dim.dog|\\ANG\n"},
           TCase{"\\ANG", "{Click 275 180}{Press Угол (')}", "1|30°|dim.dog|\\ANG\n"},
           TCase{"\\POS", "{Click 55 338}", "1|123|dim.dog|\\POS\n"},
           TCase{"\\POS", "{Click 55 338}{Press Позиция 2}", "1|13|dim.dog|\\POS\n"},
           TCase{"\\TXT", "{Click 250 200}", "1|Ф20|dim.dog|\\TXT\n"},
           TCase{"\\L", "{Click 250 20}", "1||dim.dog|\\L\n"},  // nothing there: no parts
       })
    EXPECT_EQ(Pick(c.Seg, c.Keys + compose), c.Out) << c.Seg << " " << c.Keys << "\n"
                                                     << kv::test::ReadFileBytes(dir_ / "err");
}

TEST_F(DimensionPickRun, MovedPartsComposeInTheirNewOrderAndCancelWritesNothing) {
  // The value moved below the upper deviation.
  EXPECT_EQ(Pick("\\L", "{Click 50 178}{Press Значение размера}{Press Значение размера}{Press Сместить вниз}"
                        "{Press Сформировать}{Press ОК}"),
            "1|0.1;25-0.05;|dim.dog|\\L\n");
  EXPECT_EQ(Pick("\\L", "{Click 50 178}{Press Сформировать}{Press Отменить}"), "0|-|dim.dog|\\L\n");
}

// The dialog as the script leaves it: the dimension clicked is highlighted and its parts are
// listed; the run ends as the close box cancels.
TEST_F(DimensionPickRun, TheDialogShowsTheClickedDimension) {
  EXPECT_EQ(Pick("\\L", "{Click 50 178}", "KV_WINDOW_PICTURE=dialog.png"), "0|-|dim.dog|\\L\n");
  platform::TBitmap picture;
  ASSERT_TRUE(picture.LoadFromFile((dir_ / "dialog.png").string()));
  EXPECT_TRUE(kv::test::MatchesGolden(picture, "drafting_dimension_dialog.png"));
}

}  // namespace
}  // namespace kv::drafting
