// Static and dynamic texts: their default size, alignment, the caption rules of each kind and
// the dynamic text drawn at once.
#include <gtest/gtest.h>

#include "shell/console/console_fonts.h"
#include "shell/controls/tests/controls_fixture.h"
#include "shell/controls/texts.h"

namespace kv::test {
namespace {

class Texts : public ControlsTest {};

// With no SIZEX or SIZEY given, Init takes the size from the word "SText" measured in the label's
// font, so the long caption changes the text but not the rectangle.
TEST_F(Texts, DefaultSizeIsTheWordSTextInTheFont) {
  TStatementBus cells;
  cells.Param("CAPTION", "A caption much longer than the label");
  auto* text = Make<TKhiStaticText>("STEXT", cells);
  ASSERT_NE(text, nullptr);
  // The measuring calls work on the selected font, so the label's own font is selected before the
  // expected numbers are taken.
  ApISelectFont(text->FontIndex);
  EXPECT_EQ(text->width, ApITextWidth("SText"));
  EXPECT_EQ(text->height, ApIFontHeight());
  EXPECT_EQ(text->Text, "A caption much longer than the label");
  EXPECT_EQ(text->TypeCode, 5);
  EXPECT_TRUE(text->Transparent);
}

// Each case gives the two alignment codes and the placement they should lead to. The pair 3 and 7
// shows that a code other than 0 or 2 falls to the left or top edge, with offset 0, instead of
// being refused.
TEST_F(Texts, AlignmentOffsets) {
  struct {
    int alignX, alignY;
    bool centredX, rightX, centredY, bottomY;
  } cases[] = {{0, 0, true, false, true, false}, {1, 1, false, false, false, false},
               {3, 7, false, false, false, false}, {2, 2, false, true, false, true}};
  for (const auto& c : cases) {
    TStatementBus cells;
    cells.Param("SIZEX", 200).Param("SIZEY", 40).Param("CAPTION", "Label").Param("ALIGNX", c.alignX).Param("ALIGNY", c.alignY);
    auto* text = Make<TKhiStaticText>("STEXT", cells);
    ApISelectFont(text->FontIndex);
    const int tw = ApITextWidth("Label"), fh = ApIFontHeight();
    EXPECT_EQ(text->OffsetX, c.centredX ? (200 - tw) / 2 : c.rightX ? 200 - tw : 0) << c.alignX;
    EXPECT_EQ(text->OffsetY, c.centredY ? (40 - fh) / 2 : c.bottomY ? 40 - fh : 0) << c.alignY;
  }
}

// "ab" starts centred by default, at (200 - its width) / 2. Writing CAPTION replaces the text
// without calling PlaceText, so the longer text keeps that offset. Writing ALIGNX calls PlaceText
// even though the code is still 0, and the wider text then gets a smaller offset.
TEST_F(Texts, ACaptionWriteKeepsTheOffsetsUntilTheAlignmentIsWritten) {
  TStatementBus cells;
  cells.Param("SIZEX", 200).Param("SIZEY", 20).Param("CAPTION", "ab");
  auto* text = Make<TKhiStaticText>("STEXT", cells);
  const std::int32_t before = text->OffsetX;
  bool redraw = false;
  ASSERT_EQ(text->SetProperty("CAPTION", TPropValue::Str("a much longer text"), redraw), kPropDone);
  EXPECT_TRUE(redraw);
  EXPECT_EQ(text->OffsetX, before);
  text->SetProperty("ALIGNX", TPropValue::Num(0), redraw);
  EXPECT_LT(text->OffsetX, before);
  // An unknown font is the default one.
  text->SetProperty("FONT", TPropValue::Str("NOSUCHFONT"), redraw);
  // Only the index falls back to the default. FontName keeps the name as written, which is why
  // reading FONT below returns it unchanged.
  EXPECT_EQ(text->FontIndex, manager->DefaultFont);
  TPropValue v;
  text->GetProperty("FONT", v);
  EXPECT_EQ(v.Text, "NOSUCHFONT");
}

TEST_F(Texts, ADynamicTextShowsItsNewCaptionAtOnce) {
  TStatementBus cells;
  cells.Param("X", 100).Param("Y", 100).Param("SIZEX", 200).Param("SIZEY", 30).Param("CAPTION", "")
      .Param("TEXTCOLOR", 4).Param("BKGCOLOR", 12);
  auto* text = Make<TKhiDynamicText>("DTEXT", cells);
  ASSERT_NE(text, nullptr);
  Paint();
  // Counts the pixels of the text colour inside the label's rectangle, x 100 to 299 and y 100 to
  // 129, so it sees only what the label drew there.
  auto count = [&] {
    int n = 0;
    for (int y = 100; y < 130; ++y)
      for (int x = 100; x < 300; ++x) n += At(x, y) == C(4);
    return n;
  };
  EXPECT_EQ(count(), 0);
  // Starts as true so that the check below proves the write cleared it. A label that has already
  // drawn itself must not ask its caller for another drawing.
  bool redraw = true;
  ASSERT_EQ(text->SetProperty("CAPTION", TPropValue::Str("Shown"), redraw), kPropDone);
  EXPECT_FALSE(redraw);
  // There is no Paint() between the write and this count, so any pixel found was drawn by
  // SetProperty itself.
  const int shown = count();
  EXPECT_GT(shown, 0);
  // The old text goes: what was behind is drawn first.
  text->SetProperty("CAPTION", TPropValue::Str("."), redraw);
  EXPECT_LT(count(), shown);
  TPropValue v;
  text->GetProperty("BKGCOLOR", v);
  // The background colour is kept and can be read back, though Draw never uses it.
  EXPECT_EQ(v.Number, 12);
  EXPECT_EQ(text->TextColour, 4);
}

// Three frames stand 50 pixels apart, each with a label set 2 pixels inside it. Going down, the
// labels are left and centred vertically, centred and at the top, then right and at the bottom.
// The last is a DTEXT, so the picture also covers the drawing it inherits from STEXT.
TEST_F(Texts, AlignedTextsPicture) {
  const char* captions[3] = {"Left", "Centre", "Right"};
  for (int i = 0; i < 3; ++i) {
    TStatementBus frame;
    TStatementBus cells = TStatementBus::At(60);
    frame.Param("X", 50).Param("Y", 40 + 50 * i).Param("SIZEX", 300).Param("SIZEY", 40).Param("BKGCOLOR", 15).Param("BORDERTYPE", 2).Param("BORDERSIZE", 1);
    Make("FRAME", frame);
    cells.Param("X", 52).Param("Y", 42 + 50 * i).Param("SIZEX", 296).Param("SIZEY", 36).Param("CAPTION", captions[i])
        .Param("ALIGNX", i == 0 ? 1 : i == 1 ? 0 : 2).Param("ALIGNY", i).Param("TEXTCOLOR", 1 + i);
    Make(i == 2 ? "DTEXT" : "STEXT", cells);
  }
  Paint();
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_texts.png"));
}

}  // namespace
}  // namespace kv::test
