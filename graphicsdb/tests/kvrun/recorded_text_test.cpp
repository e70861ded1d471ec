// The program text a run records into an XML graphics base (.sgb) draws the same records
// again: a drawing with a group and a radius dimension, run into a .dog base and into an .sgb
// base, and the .sgb base's recorded text run into a new .dog base, give the same records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

int RunProgram(const fs::path& program, const std::string& body) {
  WriteFileBytes(program, "SYSTEM KGR\r\nSYSTEM VEZ\r\n" + body + "END\r\n");
  const int64_t pid = platform::StartProcess({KV_KVRUN, program.string()});
  return pid < 0 ? -1 : platform::WaitProcess(pid, 50, [] {});
}

// The element records of the base's root segment, byte for byte.
std::vector<std::string> ElementRecords(const fs::path& base) {
  std::vector<std::string> out;
  DogOpenBase(1, base.string());
  if (DogSetPointer(0, 0))
    for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep())
      if (DogElementCode(c))
        out.emplace_back(reinterpret_cast<const char*>(DogRecordPtr()), static_cast<size_t>(DogRecordLength(Dog.Offset)));
  DogCloseBase(1);
  return out;
}

// The lines of the first segment's recorded program, as program text.
std::string RecordedProgram(const fs::path& sgb) {
  const std::string xml = ReadFileBytes(sgb);
  const size_t from = xml.find("<Commands>"), to = xml.find("</Commands>");
  if (from == std::string::npos || to == std::string::npos) return {};
  std::string text = xml.substr(from + 10, to - from - 10), out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 6, "&quot;") == 0) out += '"', i += 5;
    else if (text.compare(i, 5, "&amp;") == 0) out += '&', i += 4;
    else if (text[i] == '\n') out += "\r\n";
    else if (text[i] != '\r') out += text[i];
  }
  return out;
}

TEST(KvrunRecordedText, TheRecordedProgramOfAGroupAndARadiusDimensionGivesTheSameRecords) {
  TempDir work;
  const std::string home = (work.path() / ".home").string();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  const std::string drawing =
      "DEFBLOCK N(7)\r\nCUT P[X(0), Y(0)], P[X(10), Y(0)]\r\nCUT P[X(10), Y(0)], P[X(10), Y(10)]\r\n"
      "SIZER R, C[P[X(20), Y(20)], R(5)], A(30)\r\nDEFBLOCK N(0)\r\nCUT P[X(0), Y(5)], P[X(10), Y(5)]\r\n";
  const fs::path dog = work / "drawn.dog", sgb = work / "recorded.sgb", again = work / "again.dog";
  ASSERT_EQ(RunProgram(work / "dog.kav", "NEWBASE \"" + dog.string() + "\"\r\n" + drawing), 0);
  ASSERT_EQ(RunProgram(work / "sgb.kav", "NEWBASE \"" + sgb.string() + "\"\r\n" + drawing), 0);
  const std::string recorded = RecordedProgram(sgb);
  EXPECT_NE(recorded.find("defBlock n.7\r\n"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("m(8)"), std::string::npos) << "the shelf the drawer gave the record\n" << recorded;
  ASSERT_EQ(RunProgram(work / "again.kav", "NEWBASE \"" + again.string() + "\"\r\n" + recorded), 0);
  const std::vector<std::string> first = ElementRecords(dog), second = ElementRecords(again);
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(static_cast<uint8_t>(first[0][0]), kDogCut);
  EXPECT_EQ(static_cast<uint8_t>(first[2][0]), kDogSizeR);
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace kv::test
