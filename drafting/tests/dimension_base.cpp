/*
 * Has kvrun run a script that makes the base in the test's folder, then patches one byte of the
 * file. The program text that picks from that base is built separately. It names "dim.dog" without
 * a folder, so it has to run where the base was made.
 */
#include "drafting/tests/dimension_base.h"

#include <cstdlib>
#include <sys/wait.h>

#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting::test {

namespace {

// The angle is given in decimal degrees: 30.25 is 30° and 0.25 * 60 = 15 minutes.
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

}  // namespace

int MakeDimensionBase(const std::filesystem::path& folder, const std::string& kvrun, std::string& errors) {
  kv::test::WriteFileBytes(folder / "make.kav", platform::FromUtf8(kMakeBase));
  // The relative HOME and XDG folders keep settings inside the test's folder; the single quotes
  // mean neither path may contain one.
  const std::string command = "cd '" + folder.string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data "
                              "QT_QPA_PLATFORM=offscreen '" + kvrun + "' make.kav >make.out 2>make.err";
  const int status = std::system(command.c_str());
  errors = kv::test::ReadFileBytes(folder / "make.err");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // The text's first character becomes the drawing font's diameter sign, which no
  // Windows-1251 character of a program stands for ("Ю" is stored as its OEM 0x9E).
  std::string base = kv::test::ReadFileBytes(folder / "dim.dog");
  // Two literals, because in "\x9E20" the digits would be read as part of the hex escape.
  const size_t at = base.find("\x9E" "20");
  if (at == std::string::npos) return -1;
  base[at] = '\xDE';
  kv::test::WriteFileBytes(folder / "dim.dog", base);
  return 0;
}

// `seg` goes in as it stands, so a quote in it would end the string. "Dimension" starts as "-" to
// tell an untouched field from one written empty.
std::string PickProgram(const std::string& seg) {
  return "SYSTEM SETS\n"
         "DEFINE STRUCT 1: \"DogName\" = STRING 255, \"SegName\" = STRING 255, \"Dimension\" = STRING 255\n"
         "STRUCT 1, 1: \"DogName\" = \"dim.dog\"\n"
         "STRUCT 1, 1: \"SegName\" = \"" + seg + "\"\n"
         "STRUCT 1, 1: \"Dimension\" = \"-\"\n"
         "HH : INTEGER\nRR : INTEGER\nNN : INTEGER\nHH = 1\nRR = 1\n"
         "RUNDLL NN = \"Ornex3.dll\":GetDimension(HH, RR)\n"
         "PRINT NN, \"|\", STRUCT$(1, 1, \"Dimension\"), \"|\", STRUCT$(1, 1, \"DogName\"), \"|\", "
         "STRUCT$(1, 1, \"SegName\")\nEND\n";
}

}  // namespace kv::drafting::test
