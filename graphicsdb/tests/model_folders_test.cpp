// Model folders and aliases from "kcad.ini", picture names, and BITMAP.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/library_folder.h"
#include "graphicsdb/output/dog_bmp_header.h"
#include "graphicsdb/output/dog_model_folders.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "platform/paths.h"
#include "runtime/vm/frames_recording.h"

namespace kv::test {
namespace {

// A 2 x 2 picture of 24 bits with 2835 pixels per metre.
std::string Bmp() {
  // The size is 54 bytes of headers plus two rows of 8: a row of two pixels takes 6 bytes and is
  // padded to a multiple of four.
  std::string b(54 + 16, '\0');
  b[0] = 'B';
  b[1] = 'M';
  // The values are copied byte by byte because offsets such as 2 and 10 are not aligned for a
  // 32-bit store.
  auto put = [&](size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
  put(2, static_cast<int32_t>(b.size()));
  put(10, 54);
  put(14, 40);
  put(18, 2);
  put(22, 2);
  b[26] = 1;
  b[28] = 24;
  put(38, 2835);
  return b;
}

// Each test gets an empty library folder of its own inside the fixture's directory, so the
// "kcad.ini" and the models it sees are just those it writes itself.
class ModelFolders : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    // The library folder is state of the whole process: it is kept here before it is replaced, and
    // TearDown puts it back so that later tests do not look into this test's directory.
    previous_ = LibraryFolder();
    lib_ = (dir_ / "lib").string();
    platform::ForceDirectories(lib_);
    SetLibraryFolder(lib_);
  }
  void TearDown() override {
    SetLibraryFolder(previous_);
    VezTest::TearDown();
  }
  // Each call replaces the whole file. The tests call it between lookups and expect the next
  // lookup to follow the new text.
  void Ini(const std::string& text) { WriteFileBytes(std::filesystem::path(lib_) / "kcad.ini", text); }
  std::string lib_, previous_;
};

// Without an ini file the folder is "Model" under the library folder; ModelDir overrides it, and
// the "{model}" prefix of a picture name then expands to the same folder.
TEST_F(ModelFolders, ModelDirDefaultsToTheLibrarysModelFolder) {
  EXPECT_EQ(DogModelDir(), lib_ + "/Model");
  EXPECT_EQ(DogModelFileName("\\part.kmd"), lib_ + "/Model\\part.kmd") << "glued without a separator";
  Ini("[General]\nModelDir=D:\\Lib\n");
  EXPECT_EQ(DogModelDir(), "D:\\Lib");
  EXPECT_EQ(DogBitmapFileName("{model}\\parts\\bolt.bmp"), "D:\\Lib\\parts\\bolt.bmp");
}

// Alias1 has no name and must not stop the reading of the two behind it. The path of Std itself
// starts with "{model}", so "{STD}\bolt.kmd" goes through two steps: "{model}\standard\bolt.kmd",
// then "D:\Lib\standard\bolt.kmd". A name whose alias is unknown comes back unchanged.
TEST_F(ModelFolders, AliasesResolveInAnyCase) {
  Ini("[General]\nModelDir=D:\\Lib\n[ModelAliases]\nCount=3\nAlias1Name=\nAlias1Path=X:\\none\n"
      "Alias2Name=Std\nAlias2Path={model}\\standard\nAlias3Name=Own\nAlias3Path=E:\\own\n");
  struct TCase {
    const char* Name;
    std::string File;
  } cases[] = {
      {"{STD}\\bolt.kmd", "D:\\Lib\\standard\\bolt.kmd"},
      {"{own}\\nut.kmd", "E:\\own\\nut.kmd"},
      {"{own}nut.kmd", "{own}nut.kmd"},  // no "}\": no alias
      {"{none}\\x", "{none}\\x"},
      {"plain", "plain"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DogResolveModelAlias(c.Name), c.File) << c.Name;
  // A leading ":std\" is the other spelling of "{std}\", and it is matched without regard to case
  // too.
  EXPECT_EQ(DogModelFileName(":std\\bolt.kmd"), DogModelFileName(":STD\\bolt.kmd"));
  EXPECT_EQ(DogModelFileName(":std\\bolt.kmd"), "D:\\Lib\\standard\\bolt.kmd");
}

// A refused name gives an empty string. What counts is whether the path ever rises above its
// folder: "\a\..\b" goes one level down and one up, so it passes, and it is returned as written,
// without being shortened.
TEST_F(ModelFolders, NamesThatClimbOutOfTheirFolderAreRefused) {
  Ini("[General]\nModelDir=D:\\Lib\n[ModelAliases]\nCount=1\nAlias1Name=Std\nAlias1Path=E:\\std\n");
  EXPECT_EQ(DogModelFileName("\\..\\..\\x"), "");
  EXPECT_EQ(DogModelFileName(":std\\..\\x"), "");
  EXPECT_EQ(DogModelFileName("\\a\\..\\b"), "D:\\Lib\\a\\..\\b") << "a name that stays inside";
  EXPECT_EQ(DogBitmapFileName("{MODEL}\\..\\x.bmp"), "");
}

TEST(BmpHeaders, ReadTheSizeAndResolution) {
  const std::string b = Bmp();
  TDogBmpInfo info;
  ASSERT_TRUE(DogReadBmpHeaders(reinterpret_cast<const uint8_t*>(b.data()), b.size(), info));
  EXPECT_EQ(info.Width, 2);
  EXPECT_EQ(info.XPelsPerMeter, 2835);
  // 53 bytes are one short of the two headers, so nothing may be read from them; the next call has
  // neither the signature nor the length.
  EXPECT_FALSE(DogReadBmpHeaders(reinterpret_cast<const uint8_t*>(b.data()), 53, info));
  EXPECT_FALSE(DogReadBmpHeaders(reinterpret_cast<const uint8_t*>("MB"), 2, info));
}

TEST_F(ModelFolders, BitmapStoresPortableNames) {
  const std::string base = Dog.Base[1].FileName;
  // The folder keeps its trailing separator, so names can be appended to it directly.
  const std::string folder = base.substr(0, base.find_last_of("\\/") + 1);
  platform::ForceDirectories(folder + "pics");
  WriteFileBytes(platform::NativePath(folder + "pics/a.bmp"), Bmp());
  platform::ForceDirectories(lib_ + "/Model");
  WriteFileBytes(platform::NativePath(lib_ + "/Model/m.bmp"), Bmp());
  struct TCase {
    std::string Operand, Stored;
  } cases[] = {{folder + "pics/a.bmp", "pics\\a.bmp"}, {folder + "pics/a", "pics\\a.bmp"}, {"{MODEL}\\m", "{MODEL}\\m.bmp"}};
  for (const TCase& c : cases) {
    TVezStatement s(vez::kBitmap);
    // No y is given here; the recorded text checked behind the loop shows it as y(0).
    s << StrCell(c.Operand) << WordCell(vez::kX, 3) << WordCell(vez::kM, 2) << MakeCell(vez::kTransparent, 0) << NumCell(5);
    ASSERT_EQ(s.Run(), 0) << c.Operand << " " << s.Text();
    const auto r = Records().back();
    // The name is stored with its length in the first byte and its characters behind it, without a
    // terminator to rely on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[offsetof(TDogBitmap, FileName) + 1]),
                          r[offsetof(TDogBitmap, FileName)]),
              c.Stored);
    // The resolution is no operand: 2835 can only come from the header that Bmp wrote, which
    // proves the file was opened. The fields are copied out because a byte vector does not promise
    // their alignment.
    int32_t resolution = 0, transparent = 0;
    std::memcpy(&resolution, &r[offsetof(TDogBitmap, Resolution)], 4);
    std::memcpy(&transparent, &r[offsetof(TDogBitmap, TransparentColor)], 4);
    EXPECT_EQ(resolution, 2835);
    EXPECT_EQ(transparent, 5);
  }
  EXPECT_EQ(Recorded().back(), "bitmap \"{MODEL}\\m.bmp\", x(3), y(0), m(2), transparent, 5");
  // A statement without a name gives 115, a picture that does not exist gives 118, and a number in
  // the place of the name gives 1.
  struct TErr {
    std::vector<TOperandCell> Operands;
    int Error;
  } errors[] = {{{WordCell(vez::kX, 1)}, 115}, {{StrCell("nothing.bmp")}, 118}, {{NumCell(3)}, 1}};
  for (const TErr& e : errors) {
    TVezStatement s(vez::kBitmap);
    s << e.Operands;
    EXPECT_EQ(s.Run(), e.Error) << s.Text();
  }
}

// A model call leaves the header the editor keeps for a placed model: the stored name its file
// is found by, one value entry per argument, a new id that its end repeats.
TEST_F(ModelFolders, ModelCallsLeaveTheEditorsHeaderAndAnEndOfItsId) {
  // Ids continue from the last one used, so the first call below gets 5.
  Dog.LastModelId = 4;
  EXPECT_EQ(DogRecordSubCall("{Lib}\\bolt", {"2.5", "M6"}), 5u);
  EXPECT_EQ(DogRecordSubCall("{LIB}nut.S", {}), 6u);
  // The calls are nested: the inner model 6 ends before the outer 5, and the end records are
  // expected in that order.
  DogRecordSubReturn(6);
  DogRecordSubReturn(5);
  // The 20 values would need 271 + 20 * 6 + 20 * 251 = 5411 bytes. The refusal returns 0 and uses
  // up no id: the next header gets 7.
  EXPECT_EQ(DogRecordSubCall("{Lib}\\big", std::vector<std::string>(20, std::string(250, 'x'))), 0u)
      << "a header no page would hold is not written";
  // An empty argument still counts as a value and keeps its entry. This call has no return, so the
  // base holds three headers but two ends.
  DogRecordSubCall("\xC1\\plain", {""});
  DogReadPage(0);
  struct THeader {
    std::string Name;
    uint32_t Id;
    std::vector<std::string> Values;
  };
  std::vector<THeader> headers;
  std::vector<int32_t> ends;
  for (uint8_t c = DogCode(); c != kDogEnd; c = DogStep()) {
    const uint8_t* r = DogRecordPtr();
    if (c == kDogModelEnd) ends.push_back(LoadUnaligned<int32_t>(r + 3));
    if (c != kDogModel) continue;
    const int count = LoadUnaligned<uint16_t>(r + 267);
    // The value entries start at byte 271 and take six bytes each, and the texts follow them: with
    // two values they begin at 271 + 12 = 283.
    const int texts = 271 + 6 * count;
    // The record's length is the start of the texts plus their total size, and stepping to the
    // next record depends on it.
    EXPECT_EQ(LoadUnaligned<uint16_t>(r + 1), texts + LoadUnaligned<uint16_t>(r + 269));
    EXPECT_EQ(DogRecordLength(Dog.Offset), LoadUnaligned<uint16_t>(r + 1));
    EXPECT_EQ(LoadUnaligned<int32_t>(r + 263), count);
    THeader h{std::string(reinterpret_cast<const char*>(r + 4), r[3]), LoadUnaligned<uint32_t>(r + 259), {}};
    for (int i = 0; i < count; ++i) {
      const uint8_t* e = r + 271 + 6 * i;
      EXPECT_EQ(e[0], i);
      EXPECT_EQ(e[1], 255) << "single values";
      // An entry holds the offset of its text counted from the start of the texts, not of the
      // record; the text begins with its length byte.
      const uint8_t* t = r + texts + LoadUnaligned<uint16_t>(e + 4);
      h.Values.emplace_back(reinterpret_cast<const char*>(t + 1), t[0]);
    }
    headers.push_back(h);
  }
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].Name, ":Lib\\bolt.s");
  EXPECT_EQ(headers[0].Values, (std::vector<std::string>{"2.5", "M6"}));
  EXPECT_EQ(headers[1].Name, ":LIB\\nut.S") << "a backslash behind the alias, the extension kept";
  EXPECT_EQ(headers[2].Name, "\x81\\plain.s") << "in the OEM code page";
  EXPECT_EQ(headers[2].Values, (std::vector<std::string>{""}));
  EXPECT_EQ(headers[0].Id, 5u);
  EXPECT_EQ(headers[1].Id, 6u);
  EXPECT_EQ(headers[2].Id, 7u);
  EXPECT_EQ(ends, (std::vector<int32_t>{6, 5}));
  // The model's file is found from the stored name.
  Ini("[ModelAliases]\nCount=1\nAlias1Name=LIB\nAlias1Path=E:\\parts\n");
  // The stored ":Lib" finds the alias written as LIB, and the ini file may appear after the header
  // was recorded.
  EXPECT_EQ(DogModelFileName(headers[0].Name), "E:\\parts\\bolt.s");
}

}  // namespace
}  // namespace kv::test
