// GetDimension as a program run by kvrun calls it: a base made by a program with a linear
// dimension (25 with deviations +0.1 and -0.05, and one without deviations), an angle of
// 30° 15', a position mark of three numbers and a text beginning with the drawing font's
// diameter sign; the script clicks each on the view, turns parts' checks over by their
// captions, composes and confirms.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

namespace fs = std::filesystem;

constexpr char kMakeBase[] = R"(SYSTEM KGR
SYSTEM VEZ
NEWBASE "dim.dog"
MKSEGM "L"
SIZEL p[x(0), y(0)], p[x(100), y(0)], M 20, A 0, SIZE 25, 0.1, -0.05
CGSEGM "\"
MKSEGM "L0"
SIZEL p[x(0), y(0)], p[x(100), y(0)], M 20, A 0, SIZE 25
CGSEGM "\"
MKSEGM "ANG"
SIZEA p[x(0), y(0)], R 50, R 50, A 0, A 30.25, SIZE 30.25
CGSEGM "\"
MKSEGM "POS"
POZ p[x(0), y(0)], p[x(40), y(30)], "1", "2", "3"
CGSEGM "\"
MKSEGM "TXT"
STRING p[x(0), y(0)], "Ю20"
END
)";

class DimensionPickRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_symlink(kv::test::BuildPath("KV_ORNEX3_LIBRARY"), dir_ / "libOrnex3.so");
    ASSERT_EQ(Kvrun("make.kav", kMakeBase, ""), 0) << kv::test::ReadFileBytes(dir_ / "err");
    // The text's first character becomes the drawing font's diameter sign, which no
    // Windows-1251 character of a program stands for ("Ю" is stored as its OEM 0x9E).
    std::string base = kv::test::ReadFileBytes(dir_ / "dim.dog");
    const size_t at = base.find("\x9E" "20");
    ASSERT_NE(at, std::string::npos);
    base[at] = '\xDE';
    kv::test::WriteFileBytes(dir_ / "dim.dog", base);
  }

  int Kvrun(const std::string& name, const std::string& program, const std::string& env) {
    kv::test::WriteFileBytes(dir_ / name, platform::FromUtf8(program));
    const std::string command = "cd '" + dir_.path().string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data " +
                                env + " '" + kv::test::BuildPath("KV_KVRUN") + "' -k " + name + " >out 2>err";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The pick on segment `seg` with the script `keys`: the result and the three fields.
  std::string Pick(const std::string& seg, const std::string& keys) {
    const std::string program = "SYSTEM SETS\n"
                                "DEFINE STRUCT 1: \"DogName\" = STRING 255, \"SegName\" = STRING 255, "
                                "\"Dimension\" = STRING 255\n"
                                "STRUCT 1, 1: \"DogName\" = \"dim.dog\"\n"
                                "STRUCT 1, 1: \"SegName\" = \"" + seg + "\"\n"
                                "STRUCT 1, 1: \"Dimension\" = \"-\"\n"
                                "HH : INTEGER\nRR : INTEGER\nNN : INTEGER\nHH = 1\nRR = 1\n"
                                "RUNDLL NN = \"Ornex3.dll\":GetDimension(HH, RR)\n"
                                "PRINT NN, \"|\", STRUCT$(1, 1, \"Dimension\"), \"|\", STRUCT$(1, 1, \"DogName\"), \"|\", "
                                "STRUCT$(1, 1, \"SegName\")\nEND\n";
    std::string quoted;  // for the shell, inside single quotes
    for (char ch : keys) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    Kvrun("pick.kav", program, "KV_KEYS='" + quoted + "'");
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

}  // namespace
}  // namespace kv::drafting
