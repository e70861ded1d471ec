// Every segment of every fixture base under tests/data/dog, converted and its program run
// again by the run-time: the records it draws are the segment's own, reals to the precision
// of their 6-byte form; the converted base is well-formed XML.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "cad/base/xb_dog_converter.h"
#include "core/real48.h"
#include "core/unaligned.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using TRecords = std::vector<std::vector<uint8_t>>;

// Offsets of the 6-byte reals of the records compared.
const std::map<int, std::vector<int>>& RealFields() {
  static const std::map<int, std::vector<int>> fields = [] {
    std::map<int, std::vector<int>> f = {
        {1, {7, 13, 19, 25, 31}},  {2, {7, 13, 19, 25, 31}}, {3, {7, 13, 19, 25, 31}},
        {4, {10, 16, 22, 28, 34, 40, 46, 52, 58, 152, 158}}, {5, {11, 17, 23, 29, 35, 123, 129, 143, 149}},
        {6, {9, 15, 21, 27, 33, 39, 45, 51, 153, 159}},       {7, {11, 17}},
        {8, {12, 18}},  {9, {11}},  {10, {10, 16, 22, 28, 65}},  {13, {10, 16, 43, 49}},
        {14, {11, 17, 23, 29}},  {15, {12, 18, 24}},  {16, {11, 17, 23, 29, 35}},  {17, {11, 17, 23, 31, 37}},
        {18, {8, 14}},  {19, {9, 15, 21, 27}},  {29, {8, 23}},  {30, {10, 16, 22, 28, 34}},
        {34, {17, 23, 29, 35}},  {35, {8, 14, 20, 290}},
    };
    std::vector<int> trs;
    for (int i = 0; i < 20; ++i) trs.push_back(12 + 6 * i), trs.push_back(132 + 6 * i);
    trs.push_back(252);
    f[11] = trs;
    return f;
  }();
  return fields;
}

bool Compared(uint8_t code) { return (code >= 1 && code <= 20 && code != 12) || code == 24 || code == 27 || code == 29 || code == 30 || code == 34 || code == 35; }

TRecords SegmentRecords(int32_t page) {
  TRecords out;
  if (!DogReadPage(page)) return out;
  for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
    const int n = DogRecordLength(Dog.Offset);
    if (Compared(c) && n > 0) out.emplace_back(DogRecordPtr(), DogRecordPtr() + n);
  }
  return out;
}

// The model headers (31) and ends (32) of a segment, ids left out: they count up in each run.
TRecords ModelBrackets(int32_t page) {
  TRecords out;
  if (!DogReadPage(page)) return out;
  for (uint8_t c = DogStep(); c != kDogEnd; c = DogStep()) {
    if (c != kDogModel && c != kDogModelEnd) continue;
    std::vector<uint8_t> r(DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
    const size_t id = c == kDogModel ? 259 : 3;
    if (r.size() >= id + 4) r.erase(r.begin() + static_cast<std::ptrdiff_t>(id), r.begin() + static_cast<std::ptrdiff_t>(id) + 4);
    out.push_back(std::move(r));
  }
  return out;
}

// The pages of the segments in the order the conversion gives their ids.
void SegmentPages(int32_t page, std::vector<int32_t>& pages) {
  pages.push_back(page);
  TDogSegmentHeader h{};
  if (!DogGetSegmHeader(page, h)) return;
  for (const int16_t slot : h.Sub) {
    TDogSegmentHeader child{};
    if (slot <= 0 || std::find(pages.begin(), pages.end(), slot) != pages.end() || !DogGetSegmHeader(slot, child) ||
        child.Code != kDogSegment)
      continue;
    SegmentPages(slot, pages);
  }
}

// Where two records of the same code differ beyond the reals' precision; empty when they agree.
std::string Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return "length " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  std::set<int> skip;
  auto it = RealFields().find(a[0]);
  if (it != RealFields().end())
    for (const int at : it->second) {
      if (at + 6 > static_cast<int>(a.size())) continue;
      const double x = Real48Decode(LoadUnaligned<Real48>(a.data() + at));
      const double y = Real48Decode(LoadUnaligned<Real48>(b.data() + at));
      if (std::fabs(x - y) > 1e-9 * std::max(1.0, std::fabs(x)))
        return "real at " + std::to_string(at) + ": " + std::to_string(x) + " and " + std::to_string(y);
      for (int k = 0; k < 6; ++k) skip.insert(at + k);
    }
  // Addresses of other records move with the records before them.
  if (a[0] == kDogRefList)
    for (size_t e = 10; e + 7 <= a.size(); e += 7)
      for (int k = 3; k < 7; ++k) skip.insert(static_cast<int>(e) + k);
  if (a[0] == kDogHatchLine)
    for (int k = 9; k < 17; ++k) skip.insert(k);
  for (size_t i = 0; i < a.size(); ++i)
    if (!skip.count(static_cast<int>(i)) && a[i] != b[i])
      return "byte " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
  return {};
}

int RunProgram(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid < 0 ? -1 : platform::WaitProcess(pid, 50, [] {});
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing of the runs reaches the user's own folders.
    const std::string home = (work_.path() / ".home").string();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    // The models of the fixtures under the alias LIB: their programs for the conversion, their
    // code for the runs, which find the alias in the editor's settings.
    models_ = work_.path() / "models";
    setenv("KVRUN", KV_KVRUN, 1);
    ASSERT_EQ(RunProgram({"sh", (fs::path(KV_TEST_DATA) / "dog" / "make_models.sh").string(), models_.string()}), 0);
    for (const auto& e : fs::directory_iterator(fs::path(KV_TEST_DATA) / "dog" / "models"))
      fs::copy_file(e.path(), models_ / e.path().filename());
    const fs::path ini = fs::path(home) / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3";
    fs::create_directories(ini);
    WriteFileBytes(ini / "kcad33.ini", "[ModelAliases]\r\nCount=1\r\nAlias1Name=LIB\r\nAlias1Path=" + models_.string() + "\r\n");
    aliases_ = {{"LIB", "", models_.string()}};
  }
  // The records the program draws into the root of a new base, run as the editor runs a
  // segment's program: as a subroutine of its own.
  TRecords Replay(const std::vector<std::string>& program, TRecords* brackets = nullptr) {
    const fs::path dir = work_.path() / "replay";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string text = "SUB REPLAY\r\nSYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nNEWBASE \"replay.dog\"\r\n"
                       "positiv off\r\nmessages off\r\n";
    for (const std::string& line : program) text += line + "\r\n";
    // As after a segment's program: the base at the root's end.
    text += "CGSEGM \"\\\"\r\nSUBEND\r\n";
    WriteFileBytes(dir / "replay.kav", text);
    EXPECT_EQ(RunProgram({KV_KVRUN, "--editor", (dir / "replay.kav").string()}), 0) << text;
    DogOpenBase(1, (dir / "replay.dog").string());
    TRecords records = SegmentRecords(0);
    if (brackets) *brackets = ModelBrackets(0);
    DogCloseBase(1);
    return records;
  }
  TempDir work_;
  fs::path models_;
  tXBDogConverter::TModelAliases aliases_;
};

TEST_F(RoundTrip, EverySegmentOfEveryFixtureDrawsItsRecordsAgain) {
  std::vector<fs::path> fixtures;
  for (const auto& e : fs::directory_iterator(fs::path(KV_TEST_DATA) / "dog"))
    if (e.path().extension() == ".dog") fixtures.push_back(e.path());
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_FALSE(fixtures.empty());
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.filename().string());
    const fs::path copy = work_.path() / fixture.filename();
    fs::copy_file(fixture, copy, fs::copy_options::overwrite_existing);
    DogOpenBase(1, copy.string());
    ASSERT_TRUE(Dog.Base[1].Open);
    std::vector<int32_t> pages;
    SegmentPages(0, pages);
    std::vector<TRecords> source;
    for (const int32_t page : pages) source.push_back(SegmentRecords(page));
    auto base = tXBDogConverter::CreateFromDog(copy.string(), nullptr, aliases_, nullptr);
    DogCloseBase(1);
    ASSERT_EQ(base->SegmentCount(), static_cast<int32_t>(pages.size()));
    base->SaveToFile();
    EXPECT_EQ(RunProgram({"xmllint", "--noout", base->FileName()}), 0);

    for (size_t s = 0; s < pages.size(); ++s) {
      const tXBSegmentData* segment = base->FindSegment(static_cast<int32_t>(s) + 1);
      ASSERT_NE(segment, nullptr);
      SCOPED_TRACE(segment->Name());
      // Cells move behind their tables: records are compared kind by kind, in order.
      auto byCode = [](TRecords r) {
        std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a[0] < b[0]; });
        return r;
      };
      const TRecords again = byCode(Replay(segment->ProgramLines()));
      source[s] = byCode(source[s]);
      auto codes = [](const TRecords& r) {
        std::string out;
        for (const auto& bytes : r) out += std::to_string(bytes[0]) + " ";
        return out;
      };
      ASSERT_EQ(codes(again), codes(source[s]));
      for (size_t i = 0; i < again.size(); ++i) {
        ASSERT_EQ(again[i][0], source[s][i][0]) << "record " << i;
        EXPECT_EQ(Difference(source[s][i], again[i]), "") << "record " << i << " code " << int{again[i][0]};
      }
    }
  }
}

// A drawing with groups and a radius dimension drawn by kvrun, converted by sgbtool fromdog:
// the converted program draws the same records, groups included.
TEST_F(RoundTrip, ADrawingWithGroupsConvertedByTheToolDrawsItsRecordsAgain) {
  const fs::path dog = work_.path() / "drawn.dog", sgb = work_.path() / "drawn.sgb", program = work_.path() / "draw.kav";
  WriteFileBytes(program, "SYSTEM KGR\r\nSYSTEM VEZ\r\nNEWBASE \"" + dog.string() +
                              "\"\r\nDEFBLOCK N(7)\r\nCUT P[X(0), Y(0)], P[X(10), Y(0)]\r\n"
                              "SIZER R, C[P[X(20), Y(20)], R(5)], A(30)\r\nDEFBLOCK N(0)\r\n"
                              "CUT P[X(0), Y(5)], P[X(10), Y(5)]\r\nDEFBLOCK N(3)\r\nCRK P[X(4), Y(4)], 2\r\nEND\r\n");
  ASSERT_EQ(RunProgram({KV_KVRUN, program.string()}), 0);
  ASSERT_EQ(RunProgram({KV_SGBTOOL, "fromdog", dog.string(), sgb.string()}), 0);
  DogOpenBase(1, dog.string());
  const TRecords source = SegmentRecords(0);
  DogCloseBase(1);
  ASSERT_EQ(source.size(), 4u);
  EXPECT_EQ(LoadUnaligned<uint16_t>(source[0].data() + 3), 7) << "the drawing's first cut is in group 7";
  auto base = tXMLBase::CreateFromFile(sgb.string(), nullptr, nullptr);
  ASSERT_NE(base->FindSegment(1), nullptr);
  const TRecords again = Replay(base->FindSegment(1)->ProgramLines());
  ASSERT_EQ(again.size(), source.size());
  for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(Difference(source[i], again[i]), "") << "record " << i;
}

// Models placed by the editor's run: those with a parameter block become calls with the
// arguments their headers keep (a quote in one follows the literal rule), the one without is
// converted element by element; the calls run again leave the headers the source holds.
TEST_F(RoundTrip, FixtureModelsBecomeCallsThatLeaveTheirHeadersAgain) {
  const fs::path copy = work_.path() / "models.dog";
  fs::copy_file(fs::path(KV_TEST_DATA) / "dog" / "models.dog", copy);
  DogOpenBase(1, copy.string());
  ASSERT_TRUE(Dog.Base[1].Open);
  TRecords source = ModelBrackets(0);
  auto base = tXBDogConverter::CreateFromDog(copy.string(), nullptr, aliases_, nullptr);
  DogCloseBase(1);
  const std::vector<std::string> program = base->FindSegment(1)->ProgramLines();
  std::vector<std::string> statements;
  for (const std::string& line : program) {
    const std::string keyword = line.substr(0, line.find(' '));
    if (keyword != "layer" && keyword != "grCol" && keyword != "setLine" && keyword != "font" && keyword != "fontSize")
      statements.push_back(line);
  }
  EXPECT_EQ(statements, (std::vector<std::string>{"cut p[x(-10), y(-10)], p[x(-5), y(-10)]",
                                                  "call \"{LIB}\\bolt\"(10,2,\"M6\")",
                                                  "call \"{LIB}\\bolt\"(20.5,1.5,\"M\"+chr(34)+\"8\")",
                                                  "cut p[x(0), y(5)], p[x(5), y(5)]", "crk p[x(-20), y(0)], 1"}));
  ASSERT_EQ(base->FindSegment(1)->ModelCount(), 2);
  EXPECT_EQ(program[static_cast<size_t>(base->FindSegment(1)->Model(1)->Line)], statements[2]) << "on its call line";

  TRecords again;
  Replay(program, &again);
  ASSERT_EQ(source.size(), 6u);
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(std::string(source[4].begin() + 4, source[4].begin() + 4 + source[4][3]), ":LIB\\plain.s");
  source.erase(source.begin() + 4, source.end());
  EXPECT_EQ(again, source) << "names, arguments and ends as the source keeps them";
}

TEST_F(RoundTrip, TheConvertedModelBaseOpensWithTheElementsOfItsSource) {
  // OLDBASE runs each segment's program into its scratch base; GETCODE then reads it back.
  const fs::path copy = work_.path() / "models.dog";
  fs::copy_file(fs::path(KV_TEST_DATA) / "dog" / "models.dog", copy);
  DogOpenBase(1, copy.string());
  ASSERT_TRUE(Dog.Base[1].Open);
  auto base = tXBDogConverter::CreateFromDog(copy.string(), nullptr, aliases_, nullptr);
  DogCloseBase(1);
  ASSERT_EQ(base->FindSegment(1)->ModelCount(), 2);
  base->SaveToFile();
  auto codes = [&](const fs::path& file) {
    const fs::path program = work_.path() / "codes.kav", out = work_.path() / "codes.txt";
    WriteFileBytes(program, "SYSTEM KGR\r\nSYSTEM GPS\r\nSYSTEM VEZ\r\nOLDBASE \"" + file.string() +
                                "\"\r\nFOR I = 1 TO 16 DO BEGIN\r\n  CODE = 0\r\n  GETCODE N I CODE\r\n"
                                "  PRINT CODE\r\nEND\r\nEND\r\n");
    EXPECT_EQ(RunProgram({"sh", "-c", "exec \"$0\" \"$1\" > \"$2\"", KV_KVRUN, program.string(), out.string()}), 0);
    return ReadFileBytes(out);
  };
  const std::string source = codes(copy);
  EXPECT_EQ(source, "14\n14\n15\n27\n19\n14\n15\n27\n19\n14\n15\n0\n0\n0\n0\n0\n");
  EXPECT_EQ(codes(base->FileName()), source);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST(SgbTool, FromDogConvertsAndSavesWithoutTouchingTheSource) {
  TempDir dir;
  const fs::path dog = fs::path(KV_TEST_DATA) / "dog" / "segments.dog";
  const std::string before = ReadFileBytes(dog);
  const fs::path out = dir.path() / "plan.sgb";
  EXPECT_EQ(RunProgram({KV_SGBTOOL, "fromdog", dog.string(), out.string()}), 0);
  EXPECT_EQ(ReadFileBytes(dog), before);
  auto base = tXMLBase::CreateFromFile(out.string(), nullptr, nullptr);
  EXPECT_EQ(base->SegmentCount(), 4);
  EXPECT_EQ(base->GetSegmentPath(2), "\\plan\\B");
  EXPECT_EQ(base->GetSegmentPath(3), "\\plan\\B\\E");
  EXPECT_EQ(base->GetSegmentPath(4), "\\plan\\D");
  EXPECT_NE(RunProgram({KV_SGBTOOL, "fromdog", (dir.path() / "none.dog").string(), out.string()}), 0);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// Of a segment's layer records only those in use are taken over, each with its freeze.
TEST(FixtureLayers, LayersInUseWithTheirFreezeAndNoOthers) {
  TempDir dir;
  const fs::path copy = dir.path() / "segments.dog";
  fs::copy_file(fs::path(KV_TEST_DATA) / "dog" / "segments.dog", copy);
  DogOpenBase(1, copy.string());
  ASSERT_TRUE(Dog.Base[1].Open);
  auto base = tXBDogConverter::CreateFromDog(copy.string(), nullptr, {}, nullptr);
  DogCloseBase(1);
  ASSERT_EQ(base->SegmentCount(), 4);
  auto layers = [&](int32_t id) {
    std::vector<std::string> out;
    const tXBSegmentData* s = base->FindSegment(id);
    for (int32_t k = 0; s && k <= s->LayerHigh(); ++k)
      if (const tXBLayer* l = s->GetLayer(k)) out.push_back(std::to_string(l->Number) + (l->Frozen ? " frozen" : ""));
    return out;
  };
  EXPECT_EQ(layers(1), (std::vector<std::string>{"1"}));
  EXPECT_EQ(layers(3), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(layers(4), (std::vector<std::string>{"1", "4", "5 frozen"}));
}

}  // namespace
}  // namespace kv::test
