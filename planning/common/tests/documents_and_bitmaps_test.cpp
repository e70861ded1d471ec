// What the common library takes from the outside document library, and the bitmap files it
// marks up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/document_printing.h"
#include "platform/jex_document.h"
#include "platform/library.h"
#include "tests/support/build_path.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using platform::jex::IJexTextList;
using platform::jex::TJexWindowFrame;

class TextList final : public IJexTextList {
 public:
  void Add(const char* text) override { Items.emplace_back(text); }
  std::vector<std::string> Items;
};

template <class F>
F Entry(void* entry) {
  return reinterpret_cast<F>(entry);
}

TEST(DocumentLibrary, AllTwelveFunctionsAreBoundAndAnswerAndAMissingLibraryLeavesThemEmpty) {
  const TJexEntryPoints saved = Jex;
  Jex = {};
  platform::AddLibrarySearchFolder(test::BuildPath("KV_STANDIN_DIR"));
  BindJex();
  platform::ClearLibrarySearchFolders();
  void* const all[] = {Jex.PrintDocWithConfig, Jex.PrintDoc, Jex.LoadDoc, Jex.PrinterSetup,
                       Jex.JEX_GetFieldsFromJEXObject, Jex.JEX_GetFieldsFromRecord, Jex.JEX_GetFieldsFromAbsRecord,
                       Jex.GetVersion, Jex.JEX_GetJexWindowHandle, Jex.PrintKindDialog, Jex.PrintDocument,
                       Jex.PrintChangePrinter};
  for (size_t i = 0; i < std::size(all); ++i) EXPECT_NE(all[i], nullptr) << "function " << i;

  using Fields3 = bool (*)(int32_t, int32_t, int32_t, IJexTextList*);
  TextList object, record, absolute, none, refused;
  EXPECT_TRUE(Entry<Fields3>(Jex.JEX_GetFieldsFromJEXObject)(1, 2, 3, &object));
  EXPECT_EQ(object.Items, (std::vector<std::string>{"NAME", "QTY", platform::FromUtf8("Обозначение")}));
  EXPECT_TRUE(Entry<Fields3>(Jex.JEX_GetFieldsFromRecord)(4, 0, 1, &record));
  EXPECT_EQ(record.Items, (std::vector<std::string>{"POS", "NAME", "MASS"}));
  EXPECT_TRUE(Entry<bool (*)(int32_t, int32_t, IJexTextList*)>(Jex.JEX_GetFieldsFromAbsRecord)(7, 8, &absolute));
  EXPECT_EQ(absolute.Items, (std::vector<std::string>{"CODE", "NAME"}));
  EXPECT_TRUE(Entry<Fields3>(Jex.JEX_GetFieldsFromJEXObject)(0, 0, 0, &none));
  EXPECT_TRUE(none.Items.empty());
  EXPECT_FALSE(Entry<Fields3>(Jex.JEX_GetFieldsFromRecord)(-1, 0, 0, &refused));

  const TJexWindowFrame* frame = Entry<const TJexWindowFrame* (*)()>(Jex.JEX_GetJexWindowHandle)();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->Width, 640);
  EXPECT_EQ(frame->Height, 480);
  EXPECT_TRUE(Entry<bool (*)()>(Jex.PrinterSetup)());
  const uint8_t kind = Entry<uint8_t (*)()>(Jex.PrintKindDialog)();
  Entry<void (*)(int32_t)>(Jex.PrintChangePrinter)(1);
  Entry<void (*)(const char*)>(Jex.LoadDoc)("card.jex");
  Entry<void (*)(int32_t, int32_t, uint8_t)>(Jex.PrintDocument)(0, -1, kind);
  EXPECT_STREQ(Entry<const char* (*)()>(Jex.GetVersion)(), "3.5.0.1");

  auto journal = reinterpret_cast<const char* (*)()>(
      platform::GetProcAddress(platform::GetModuleHandle("JEX3R.dll"), "JexStandinJournal"));
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(std::string(journal()),
            "FieldsFromJEXObject 1,2,3\nFieldsFromRecord 4,0,1\nFieldsFromAbsRecord 7,8\nFieldsFromJEXObject 0,0,0\n"
            "FieldsFromRecord -1,0,0\nGetJexWindowHandle\nPrinterSetup\nPrintKindDialog\nPrintChangePrinter 1\n"
            "LoadDoc \"card.jex\"\nPrintDocument 0,-1,2\n");

  FreeBindings();
  Jex = {};
  BindJex();  // the stand-in lies apart from the system's libraries: not found now
  for (void* entry : {Jex.PrintDocWithConfig, Jex.JEX_GetFieldsFromJEXObject, Jex.GetVersion, Jex.JEX_GetJexWindowHandle})
    EXPECT_EQ(entry, nullptr);
  // The printing functions are the platform's own then.
  EXPECT_EQ(Jex.LoadDoc, reinterpret_cast<void*>(&platform::document_printing::LoadDoc));
  EXPECT_EQ(Jex.PrintDocument, reinterpret_cast<void*>(&platform::document_printing::PrintDocument));
  EXPECT_EQ(Jex.PrintChangePrinter, reinterpret_cast<void*>(&platform::document_printing::PrintChangePrinter));
  Jex = saved;
}

// Bitmap files made, marked up and read back, in a folder of the test's own.
class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::TBitmap source(60, 40);
    platform::TCanvas& canvas = source.Canvas();
    canvas.Brush() = {platform::RGB(200, 220, 255), platform::TBrushStyle::bsSolid};
    canvas.FillRect({0, 0, 60, 20});
    const std::string bytes = source.EncodedAs("BMP");
    ASSERT_FALSE(bytes.empty());
    test::WriteFileBytes(Path("source.bmp"), bytes);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  // What ImageMagick's identify says of the file: format and size.
  std::string Identify(const char* name) const {
    const std::string out = Path("identify.txt");
    const std::string command = "identify -format '%m %wx%h' '" + Path(name) + "' > '" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "identify comes with imagemagick";
    return test::ReadFileBytes(out);
  }
  platform::TBitmap Picture(const char* name) const {
    platform::TBitmap picture;
    EXPECT_TRUE(picture.LoadFromFile(Path(name)));
    return picture;
  }
  test::TempDir dir_;
};

TEST_F(BitmapFiles, ARectangleAndATextAreDrawnAndSavedAsBitmaps) {
  // Blue, in the Windows colour order (red in the low byte).
  EXPECT_EQ(kvBMPDrawRect(Path("source.bmp").c_str(), Path("rect.noext").c_str(), 0xFF0000, 10, 5, 20, 25), 1);
  EXPECT_EQ(Identify("rect.noext"), "BMP3 60x40") << "a bitmap whatever the target's name";
  EXPECT_TRUE(test::MatchesGolden(Picture("rect.noext"), "planning_bmp_draw_rect.png"));

  const std::string text = platform::FromUtf8("Деталь 12");
  EXPECT_EQ(kvDrawText(Path("source.bmp").c_str(), Path("text.bmp").c_str(), text.c_str(), "DejaVu Sans", 0x0000C0,
                       0xFFFFFF, 8, 3, 12),
            1);
  EXPECT_EQ(Identify("text.bmp"), "BMP3 60x40");
  EXPECT_TRUE(test::MatchesGolden(Picture("text.bmp"), "planning_bmp_draw_text.png"));
}

// Corners far outside the picture, up to the ends of the coordinate range: the part inside is
// filled, as with corners just outside it.
TEST_F(BitmapFiles, ARectangleReachingFarPastThePictureFillsWhatLiesInside) {
  ASSERT_EQ(kvBMPDrawRect(Path("source.bmp").c_str(), Path("far.bmp").c_str(), 0xFF0000, 2147483000, 5, 2147483000, 10), 1);
  const platform::TBitmap untouched = Picture("far.bmp"), source = Picture("source.bmp");
  for (int x = 0; x < source.Width(); ++x) EXPECT_EQ(untouched.Pixel(x, 7), source.Pixel(x, 7)) << x;
  ASSERT_EQ(kvBMPDrawRect(Path("source.bmp").c_str(), Path("huge.bmp").c_str(), 0xFF0000, -2147483000, -2147483000,
                          2147483647, 2147483647),
            1);
  ASSERT_EQ(kvBMPDrawRect(Path("source.bmp").c_str(), Path("near.bmp").c_str(), 0xFF0000, -1, -1, 62, 42), 1);
  const platform::TBitmap huge = Picture("huge.bmp"), near = Picture("near.bmp");
  for (int y = 0; y < huge.Height(); ++y)
    for (int x = 0; x < huge.Width(); ++x) ASSERT_EQ(huge.Pixel(x, y), near.Pixel(x, y)) << x << "," << y;
}

TEST_F(BitmapFiles, AnEmptyTextCopiesThePictureAndFailuresLeaveTheTargetAlone) {
  EXPECT_EQ(kvDrawText(Path("source.bmp").c_str(), Path("copy.bmp").c_str(), "", "DejaVu Sans", 0, 0, 10, 0, 0), 1);
  const platform::TBitmap source = Picture("source.bmp"), copy = Picture("copy.bmp");
  ASSERT_EQ(copy.Width(), source.Width());
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x) ASSERT_EQ(copy.Pixel(x, y), source.Pixel(x, y)) << x << "," << y;

  ASSERT_TRUE(Picture("source.bmp").SaveToFile(Path("picture.png")));
  test::WriteFileBytes(Path("target.bmp"), "kept");
  struct Case {
    const char* source;
    const char* target;
  } cases[] = {{"picture.png", "target.bmp"}, {"missing.bmp", "target.bmp"}, {"source.bmp", "no/such/folder.bmp"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kvBMPDrawRect(Path(c.source).c_str(), Path(c.target).c_str(), 0, 0, 0, 5, 5), 0) << c.source;
    EXPECT_EQ(kvDrawText(Path(c.source).c_str(), Path(c.target).c_str(), "x", "DejaVu Sans", 0, 0, 10, 0, 0), 0)
        << c.source;
  }
  EXPECT_EQ(test::ReadFileBytes(Path("target.bmp")), "kept");
  EXPECT_FALSE(fs::exists(Path("no")));
}

}  // namespace
}  // namespace kv::planning
