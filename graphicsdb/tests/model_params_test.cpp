// The parameter names of a model's program file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/library_folder.h"
#include "graphicsdb/output/dog_model_params.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// Joins number and name, so that one comparison checks both the names and their numbering from 1.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const TDogModelParam& p : DogModelParams) out.push_back(std::to_string(p.Number) + ":" + p.Name);
  return out;
}

TEST(ModelParams, NamesBetweenTheMarkersInLineOrder) {
  // The markers are found in any case. A name ends before "=", loses the blanks around it and
  // keeps its "$"; a line without "=", like d, is a parameter too. The lines x and b lie outside
  // the block and get no number.
  EXPECT_TRUE(DogParseModelParams("x=1\r\n{$defvar}\r\naa=0  {$A}  ! angle\r\n name$ = \"x\"\r\nd\r\n{$ENDDEF}\r\nb=2\r\n"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:aa", "2:name$", "3:d"}));
  // An empty block is still a success: the return value, not the empty list, tells it from a
  // missing one.
  EXPECT_TRUE(DogParseModelParams("{$DEFVAR}\n{$ENDDEF}\n"));
  EXPECT_TRUE(DogModelParams.empty());
}

TEST(ModelParams, AnIncompleteOrMisplacedBlockGivesNone) {
  // In order: no end marker, no start marker, the two swapped, a start marker that does not begin
  // its line, and an empty text.
  const char* texts[] = {"{$DEFVAR}\nx=1\n", "x=1\n{$ENDDEF}\n", "{$ENDDEF}\n{$DEFVAR}\nx=1\n", " {$DEFVAR}\nx=1\n{$ENDDEF}\n", ""};
  for (const char* t : texts) {
    // The list is filled first, so finding it empty afterwards proves that the failed parse
    // cleared it.
    DogParseModelParams("{$DEFVAR}\nold=1\n{$ENDDEF}\n");
    EXPECT_FALSE(DogParseModelParams(t)) << t;
    EXPECT_TRUE(DogModelParams.empty()) << t;
  }
}

TEST(ModelParams, TheFileIsTheModelFoldersOne) {
  TempDir dir;
  const std::string previous = LibraryFolder();
  const std::string lib = (dir.path() / "lib").string();
  platform::ForceDirectories(lib + "/Model");
  SetLibraryFolder(lib);
  WriteFileBytes(std::filesystem::path(lib) / "Model" / "bolt.kmd", "{$DEFVAR}\r\nd=10\r\nname$=M10\r\n{$ENDDEF}\r\n");
  EXPECT_TRUE(DogReadModelParams("\\bolt.kmd"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:d", "2:name$"}));
  // A file that is not there fails and clears the names of the model read before.
  EXPECT_FALSE(DogReadModelParams("\\nut.kmd"));
  EXPECT_TRUE(DogModelParams.empty());
  EXPECT_FALSE(DogReadModelParams(""));
  SetLibraryFolder(previous);
}

}  // namespace
}  // namespace kv::test
