// The pattern hatching scale the editor asks for.
#include <gtest/gtest.h>

#include "core/library_folder.h"
#include "core/short_string.h"
#include "tests/support/temp_dir.h"

// Writes a small pattern file into a temporary library folder and checks the scale computed from
// it by name.
extern "C" double GetUStrokeKoef(const kv::TShortStr<8>* name);

namespace kv::test {
namespace {

TEST(PatternScale, ThirtyOverTheWidestLineAndOneWithoutLines) {
  TempDir dir;
  const std::string previous = LibraryFolder();
  SetLibraryFolder(dir.path().string() + "/");
  WriteFileBytes(dir.path() / "hatch.pat",
                 "[OFFS]!offsets\n0,0,0,2,-6\n45,0,0,1,3\n"
                 "[DASH]!dashes\n0,0,0,0,4,5,-2,0,-3\n"
                 "[NONE]!empty\n");
  // OFFS takes the larger step of its lines, 30 / |-6| = 5; DASH adds up its dash lengths without
  // signs, 5 + 2 + 0 + 3 = 10, giving 30 / 10 = 3.
  const struct {
    const char* name;
    double k;
  } cases[] = {{"OFFS", 5}, {"DASH", 3}, {"NONE", 1}, {"MISSING", 1}};
  for (const auto& c : cases) {
    const TShortStr<8> name(c.name);
    EXPECT_DOUBLE_EQ(GetUStrokeKoef(&name), c.k) << c.name;
  }
  EXPECT_DOUBLE_EQ(GetUStrokeKoef(nullptr), 1);
  // The folder is process-wide, so it is put back.
  SetLibraryFolder(previous);
}

}  // namespace
}  // namespace kv::test
