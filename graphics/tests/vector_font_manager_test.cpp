/*
 * Checks how TFontManager turns a font name into a loaded font and how TFontContainer finds the
 * bytes behind it. The helpers build small font files in memory, the fixture writes them into type
 * folders of a temporary directory, and each test then asks by name and compares the returned
 * pointers. An equal pointer shows that a font or resource was kept and not read again. The last
 * test works on the library-wide container folder, which is shared state, so it has to put the
 * choice back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/chr_font.h"
#include "graphics/fnt_font.h"
#include "graphics/font_container.h"
#include "graphics/vector_font_manager.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// Yields 223 records, one for each code from 33 to 255, at three bytes each, 669 bytes in all. The
// explicit length 3 is needed because the literal contains a zero byte, where a plain C string
// would stop.
std::string FntBytes() {
  std::string data;
  for (int code = 33; code <= 255; ++code) data += std::string("\x30\x31\0", 3);
  return data;
}

// The result is a 128-byte block, a 16-byte header and 9 data bytes, 153 in all. Replacing 8 bytes
// with 8 keeps the first block at its length, so the header still starts at offset 0x80.
std::string ChrBytes() {
  std::string f(0x80, '\0');
  f.replace(0, 8, "PK\b\bBGI\x1a", 8);
  f[8] = char(0x80);
  std::string header(16, '\0');
  header[0] = '+';
  header[1] = 1;
  header[4] = 'A';
  header[8] = 10;
  return f + header + std::string("\0\0\x07\x80\x80\x81\x80\0\0", 9);
}

// Member order matters: the container is built from the path of dir, and the manager's callback
// hands out the container. Destruction runs backwards, so the manager goes first and the folder
// last. The constructor body writes the files after all three members exist, so the tests rely on
// the container looking at the disk when asked.
struct ManagerFixture : ::testing::Test {
  ManagerFixture() {
    fs::create_directories(dir / "FONT_FNT");
    fs::create_directories(dir / "font_bgi");  // letter case of the type folder does not matter
    test::WriteFileBytes(dir / "FONT_FNT" / "FONT.FNT", FntBytes());
    test::WriteFileBytes(dir / "font_bgi" / "litt.chr", ChrBytes());
  }
  test::TempDir dir;
  TFontContainer container{dir.path()};
  TFontManager manager{[this] { return &container; }};
};

TEST_F(ManagerFixture, LoadsEachFormatOnceWhateverTheLetterCase) {
  TVectorFont* lower = manager.GetFont("font.fnt");
  ASSERT_NE(lower, nullptr);
  EXPECT_EQ(manager.GetFont("FONT.FNT"), lower);
  EXPECT_EQ(manager.GetFont("Font.Fnt"), lower);
  // The font was first asked for in lower case, yet its name is the upper-case form.
  EXPECT_EQ(lower->GetName(), "FONT.FNT");
  EXPECT_NE(dynamic_cast<TFNTFont*>(lower), nullptr);

  TVectorFont* chr = manager.GetFont("LITT.CHR");
  ASSERT_NE(chr, nullptr);
  auto* bgi = dynamic_cast<TBGIFont*>(chr);
  ASSERT_NE(bgi, nullptr);
  EXPECT_TRUE(bgi->HasGlyphs());

  // FindLoaded compares the name exactly, unlike GetFont: the lower-case spelling finds nothing
  // although that font is loaded.
  EXPECT_EQ(manager.FindLoaded("LITT.CHR"), chr);
  EXPECT_EQ(manager.FindLoaded("litt.chr"), nullptr);
  EXPECT_EQ(manager.FindLoaded("NONE.FNT"), nullptr);
}

TEST_F(ManagerFixture, CyrillicNamesMatchTheirFilesInEitherCase) {
  // "ШРИФТ.FNT" on disk (UTF-8), asked for as "шрифт.fnt" in Windows-1251.
  test::WriteFileBytes(dir / "FONT_FNT" / "\xD0\xA8\xD0\xA0\xD0\x98\xD0\xA4\xD0\xA2.FNT",
                       FntBytes());
  // In Windows-1251 these lower-case letters lie 0x20 above their capitals, for example F8 and D8.
  // The match therefore needs both a change of case and a conversion to the UTF-8 file name.
  TVectorFont* font = manager.GetFont("\xF8\xF0\xE8\xF4\xF2.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->GetName(), "\xD8\xD0\xC8\xD4\xD2.FNT");
  EXPECT_EQ(manager.GetFont("\xD8\xD0\xC8\xD4\xD2.FNT"), font);
}

TEST_F(ManagerFixture, NamesThatCannotBeFontsGiveNothing) {
  // FONT.CHR and LITT.FNT name existing fonts under the other format's extension. The first name
  // with ".." would reach a real file if it were joined to the type folder as a path.
  for (const char* name : {"", ".FNT", "ABCD", "A.TXT", "FONT.FNTX", "FONT", "NONE.FNT",
                           "FONT.CHR", "LITT.FNT", "../FONT_FNT/FONT.FNT", "FONT_FNT/FONT.FNT",
                           "..\\FONT.FNT", "...FNT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(manager.GetFont(name), nullptr);
  }
}

TEST_F(ManagerFixture, AMissingOrEmptyResourceIsLookedForAgainLater) {
  test::WriteFileBytes(dir / "FONT_FNT" / "EMPTY.FNT", "");
  EXPECT_EQ(manager.GetFont("EMPTY.FNT"), nullptr);
  // This failed request must not be remembered, or the file written next would not be found.
  EXPECT_EQ(manager.GetFont("LATE.FNT"), nullptr);
  test::WriteFileBytes(dir / "FONT_FNT" / "LATE.FNT", FntBytes());
  EXPECT_NE(manager.GetFont("LATE.FNT"), nullptr);
}

TEST(FontManager, NoContainerGivesNothingUntilOneIsThere) {
  test::TempDir dir;
  fs::create_directories(dir / "FONT_FNT");
  test::WriteFileBytes(dir / "FONT_FNT" / "FONT.FNT", FntBytes());
  // Captured by reference and declared before the manager, so the callback sees the pointer's
  // present value and the pointer outlives its user.
  std::unique_ptr<TFontContainer> container;
  TFontManager manager([&container] { return container.get(); });
  EXPECT_EQ(manager.GetFont("FONT.FNT"), nullptr);
  container = std::make_unique<TFontContainer>(dir.path());
  EXPECT_NE(manager.GetFont("FONT.FNT"), nullptr);
}

TEST(FontContainer, FindsResourcesByTypeAndNameOnly) {
  test::TempDir dir;
  fs::create_directories(dir / "FONT_FNT" / "SUB.FNT");
  test::WriteFileBytes(dir / "FONT_FNT" / "PLAIN", "xy");
  // Lies beside the type folders, where a type of "." or a name starting with "../" would lead if
  // taken as a path.
  test::WriteFileBytes(dir / "SECRET", "no");
  TFontContainer container(dir.path());
  const std::vector<uint8_t>* plain = container.FindResource("FONT_FNT", "plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->size(), 2u);
  EXPECT_EQ(container.FindResource("font_fnt", "PLAIN"), plain);  // read once, kept
  EXPECT_EQ(container.FindResource("FONT_FNT", "SUB"), nullptr);  // a folder is no resource
  EXPECT_EQ(container.FindResource("FONT_FNT", "../SECRET"), nullptr);
  EXPECT_EQ(container.FindResource("..", "SECRET"), nullptr);
  EXPECT_EQ(container.FindResource(".", "SECRET"), nullptr);
  EXPECT_EQ(container.FindResource("FONT_BGI", "PLAIN"), nullptr);
}

TEST(FontContainer, TheLibraryContainerFollowsTheChosenFolder) {
  test::TempDir dir;
  fs::create_directories(dir / "FONT_FNT");
  test::WriteFileBytes(dir / "FONT_FNT" / "ONE.FNT", FntBytes());
  // A folder that does not exist gives no container, and choosing a valid one afterwards takes
  // effect at once.
  SetFontContainerFolder(dir / "missing");
  EXPECT_EQ(GetResDllHandle(), nullptr);
  SetFontContainerFolder(dir.path());
  TFontContainer* container = GetResDllHandle();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(GetResDllHandle(), container);
  EXPECT_NE(container->FindResource("FONT_FNT", "ONE"), nullptr);
  // Not FreeResDllHandle: the library's font manager still holds fonts other tests loaded,
  // and they point into the containers; choosing again keeps those aside.
  SetFontContainerFolder({});
}

}  // namespace
}  // namespace kv
