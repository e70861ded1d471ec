// The page control with its tab sheets, the page scroller, the label, the panel, check boxes,
// radio buttons, speed buttons, the combo box and the tool bar, and selections hidden while an
// edit or memo has no focus.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/application.h"
#include "platform/check_control.h"
#include "platform/colors.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/memo_control.h"
#include "platform/page_control.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"
#include "platform/tool_bar.h"
#include "platform/virtual_keys.h"
#include "platform/codepage.h"
#include "platform/qt_widgets.h"

namespace kv::platform {
namespace {

bool HasPixel(const TBitmap& b, TColor c, int x0 = 0, int x1 = -1) {
  if (x1 < 0) x1 = b.Width();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (b.Pixel(x, y) == c) return true;
  return false;
}

// The mean column of the black pixels; -1 without any.
long InkColumn(const TBitmap& b) {
  long sum = 0, n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) == 0) sum += x, ++n;
  return n ? sum / n : -1;
}

int PixelCount(const TBitmap& b, TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}

struct Pages : ::testing::Test {
  void SetUp() override {
    pages.SetBounds(0, 0, 300, 150);
    const char* captions[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
      sheets[i].SetCaption(captions[i]);
      sheets[i].SetPageControl(&pages);
    }
    pages.OnPageChange = [this] { ++changes; };
  }
  TPageControl pages;
  TTabSheet sheets[3];
  int changes = 0;
};

TEST_F(Pages, HiddenTabsKeepTheirSheetsAndTheActiveSheetAloneShows) {
  sheets[1].SetTabVisible(false);
  ASSERT_EQ(pages.TabCount(), 2);
  EXPECT_EQ(pages.TabCaption(1), "Three");
  // The program may still make the page without a tab the active one.
  pages.SetActivePageIndex(1);
  EXPECT_EQ(pages.TabIndex(), -1);
  EXPECT_TRUE(sheets[1].Visible());
  EXPECT_FALSE(sheets[0].Visible() || sheets[2].Visible());
  EXPECT_EQ(changes, 0);
  // Sheets stand in the frame below the tabs.
  const TRect r = pages.DisplayRect();
  EXPECT_GE(r.top, pages.TabRect(0).bottom);
  EXPECT_EQ(sheets[2].Top(), r.top);
  EXPECT_EQ(sheets[2].Width(), r.Width());
  // Out of range shows none.
  pages.SetActivePageIndex(7);
  EXPECT_EQ(pages.ActivePageIndex(), -1);
}

TEST_F(Pages, AClickOnATabChoosesItsPageUnlessTheSheetIsDisabled) {
  pages.SetActivePageIndex(0);
  pages.ClickTab(2);
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  EXPECT_EQ(changes, 1);
  pages.ClickTab(2);
  EXPECT_EQ(changes, 1);
  sheets[1].SetEnabled(false);
  pages.ClickTab(1);
  EXPECT_EQ(pages.ActivePageIndex(), 2);
  EXPECT_EQ(pages.TabIndex(), 2);
  EXPECT_EQ(changes, 1);
  // Taking the active sheet off leaves no page chosen; the tabs follow.
  sheets[2].SetPageControl(nullptr);
  EXPECT_EQ(pages.ActivePageIndex(), -1);
  EXPECT_EQ(pages.TabCount(), 2);
}

TEST_F(Pages, ThePictureShowsTheTabsAndTheActiveSheet) {
  sheets[0].SetColor(RGB(255, 0, 0));
  sheets[1].SetColor(RGB(0, 0, 255));
  pages.SetActivePageIndex(0);
  TBitmap shown = pages.Picture();
  const TRect r = pages.DisplayRect();
  EXPECT_EQ(shown.Pixel(r.left + 10, r.top + 10), RGB(255, 0, 0));
  EXPECT_FALSE(HasPixel(shown, RGB(0, 0, 255)));
  // The tab row is not the sheet's colour.
  EXPECT_NE(shown.Pixel(pages.TabRect(0).left + 3, pages.TabRect(0).top + 3), RGB(255, 0, 0));
}

TEST(PageScroller, ArrowsShowWhileThereIsMoreToScrollAndTheOwnerSetsTheStep) {
  TPageScroller s;
  TCanvasControl tall;
  s.SetBounds(0, 0, 50, 100);
  tall.SetBounds(0, 0, 10, 250);
  s.SetButtonSize(16);
  s.SetControl(&tall);
  EXPECT_EQ(tall.Width(), 50);
  EXPECT_FALSE(s.BackArrowVisible());
  EXPECT_TRUE(s.ForwardArrowVisible());
  s.ClickArrow(true);
  EXPECT_EQ(s.Position(), 16);
  EXPECT_EQ(tall.Top(), -16);
  EXPECT_TRUE(s.BackArrowVisible());
  s.OnScroll = [](TPageScroller&, int& delta) { delta *= 10; };
  s.ClickArrow(true);
  EXPECT_EQ(s.Position(), 150);  // no further than the control's end
  EXPECT_FALSE(s.ForwardArrowVisible());
  s.ClickArrow(true);
  EXPECT_EQ(s.Position(), 150);
  s.ClickArrow(false);
  EXPECT_EQ(s.Position(), 0);
}

TEST(Label, AlignmentLayoutColoursAndTransparency) {
  TLabelControl label;
  label.SetBounds(0, 0, 120, 30);
  label.SetColor(RGB(0, 255, 0));
  label.SetCaption("Wide");
  const TColor ink = 0;
  const struct {
    int alignment, layout;
    bool left, top;
  } cases[] = {{taLeftJustify, tlTop, true, true}, {taRightJustify, tlBottom, false, false},
               {taCenter, tlCenter, false, false}};
  for (const auto& c : cases) {
    label.SetAlignment(c.alignment);
    label.SetLayout(c.layout);
    const TBitmap b = label.Picture();
    EXPECT_EQ(b.Pixel(119, 29) == RGB(0, 255, 0) || !c.top, true);
    EXPECT_EQ(HasPixel(b, ink, 0, 30), c.left) << c.alignment;
    EXPECT_EQ(HasPixel(b, ink, 90, 120), c.alignment == taRightJustify) << c.alignment;
    EXPECT_TRUE(HasPixel(b, ink));
  }
  // Transparent: what lies beneath shows instead of the colour.
  TBitmap under(120, 30);
  under.Canvas().Brush().color = RGB(255, 0, 0);
  under.Canvas().FillRect({0, 0, 120, 30});
  label.SetTransparent(true);
  TBitmap b = label.PictureOver(&under);
  EXPECT_EQ(b.Pixel(0, 29), RGB(255, 0, 0));
  EXPECT_TRUE(HasPixel(b, ink));
  // Disabled text is grey.
  label.SetTransparent(false);
  label.SetEnabled(false);
  b = label.Picture();
  EXPECT_FALSE(HasPixel(b, ink));
  EXPECT_TRUE(HasPixel(b, ColorToRGB(clGrayText)));
}

TEST(Label, AutoSizeFitsTheCaption) {
  TLabelControl label;
  label.SetAutoSize(true);
  label.SetCaption("Hi");
  const int narrow = label.Width();
  label.SetCaption("Hello there");
  EXPECT_GT(label.Width(), narrow);
  EXPECT_GT(label.Height(), 8);
  label.SetCaption("");
  EXPECT_EQ(label.Width(), 0);
  // A word-wrapped caption keeps the width and grows downwards.
  label.SetBounds(0, 0, 40, 13);
  label.SetWordWrap(true);
  const int oneLine = label.Height();
  label.SetCaption("one two three four");
  EXPECT_EQ(label.Width(), 40);
  EXPECT_GT(label.Height(), 2 * oneLine);
  // Without AutoSize the size stays.
  label.SetAutoSize(false);
  label.SetBounds(0, 0, 10, 10);
  label.SetCaption("much longer than ten pixels");
  EXPECT_EQ(label.Width(), 10);
}

TEST(CheckControl, ClicksToggleGreyedInTurnAndTheProgramsChangesAreSilent) {
  TCheckControl box(ckCheckBox);
  box.SetBounds(0, 0, 97, 17);
  box.SetCaption("Fine");
  std::vector<int> states;
  box.OnClick = [&] { states.push_back(box.State()); };
  box.SetChecked(true);
  box.SetState(cbGrayed);  // not allowed: stays checked
  EXPECT_EQ(box.State(), cbChecked);
  EXPECT_TRUE(states.empty());
  box.ClickBox();
  box.SetAllowGrayed(true);
  for (int i = 0; i < 3; ++i) box.ClickBox();
  EXPECT_EQ(states, (std::vector<int>{cbUnchecked, cbGrayed, cbChecked, cbUnchecked}));
  box.SetState(cbGrayed);
  EXPECT_EQ(box.State(), cbGrayed);
  box.SetAllowGrayed(false);
  EXPECT_EQ(box.State(), cbUnchecked);
  box.SetEnabled(false);
  box.ClickBox();
  EXPECT_EQ(states.size(), 4u);
  // A radio button only checks itself; clearing the others is its owner's part.
  TCheckControl a(ckRadioButton), b(ckRadioButton);
  TCanvasControl parent;
  for (TCheckControl* r : {&a, &b}) {
    r->SetParentWindow(parent.NativeWindow());
    r->SetBounds(0, r == &a ? 0 : 20, 100, 17);
  }
  a.SetChecked(true);
  b.ClickBox();
  b.ClickBox();
  EXPECT_TRUE(a.Checked());
  EXPECT_TRUE(b.Checked());
}

TEST(CheckControl, AlignmentPutsTheCaptionLeftOrRightOfTheBox) {
  TCheckControl box(ckCheckBox);
  box.SetBounds(0, 0, 300, 17);
  box.SetCaption("Wide caption");
  const auto inkColumn = [&] { return InkColumn(box.Picture()); };
  box.SetAlignment(1);
  const long boxFirst = inkColumn();
  EXPECT_LT(boxFirst, 100);
  box.SetAlignment(0);
  // The box at the right edge, the caption before it.
  EXPECT_GT(inkColumn(), boxFirst + 100);
  EXPECT_EQ(box.Alignment(), 0);
}

TEST(SpeedButton, GroupsOnOneParentAndAllowAllUp) {
  TCanvasControl parent, other;
  TSpeedButton a, b, c, plain;
  for (TSpeedButton* s : {&a, &b, &c, &plain}) {
    s->SetParentWindow((s == &c ? other : parent).NativeWindow());
    s->SetBounds(0, 0, 23, 22);
    if (s != &plain) s->SetGroupIndex(1);
  }
  int clicks = 0;
  a.OnClick = [&] { ++clicks; };
  a.ClickButton();
  EXPECT_TRUE(a.Down());
  c.SetDown(true);  // another parent: a different group
  b.ClickButton();
  EXPECT_TRUE(b.Down());
  EXPECT_FALSE(a.Down());
  EXPECT_TRUE(c.Down());
  // The last one down stays down unless all may be up; the click still counts.
  b.ClickButton();
  EXPECT_TRUE(b.Down());
  a.ClickButton();
  a.SetAllowAllUp(true);
  a.ClickButton();
  EXPECT_FALSE(a.Down());
  EXPECT_EQ(clicks, 3);
  // Without a group a button never stays down.
  plain.ClickButton();
  plain.SetDown(true);
  EXPECT_FALSE(plain.Down());
  plain.SetEnabled(false);
  a.SetEnabled(false);
  a.ClickButton();
  EXPECT_EQ(clicks, 3);
}

TEST(SpeedButton, GlyphAndCaptionStandAsTheLayoutSays) {
  TSpeedButton button;
  button.SetBounds(0, 0, 80, 60);
  button.SetColor(RGB(200, 200, 200));
  // Two glyphs, 8 x 8: red up, blue disabled, each with a green bottom-left that is left out.
  TBitmap glyph(16, 8);
  for (int x = 0; x < 16; ++x)
    for (int y = 0; y < 8; ++y) glyph.SetPixel(x, y, x < 8 ? RGB(255, 0, 0) : RGB(0, 0, 255));
  glyph.SetPixel(0, 7, RGB(0, 255, 0));
  glyph.SetPixel(8, 7, RGB(0, 255, 0));
  button.SetGlyph(glyph);
  button.SetNumGlyphs(2);
  button.SetCaption("Go");
  const auto extent = [](const TBitmap& b, TColor c) {
    TRect r{b.Width(), b.Height(), -1, -1};
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x)
        if (b.Pixel(x, y) == c) r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x), std::max(r.bottom, y)};
    return r;
  };
  const TColor red = RGB(255, 0, 0), ink = 0;
  TBitmap b = button.Content();
  EXPECT_FALSE(HasPixel(b, RGB(0, 255, 0)));
  EXPECT_LT(extent(b, red).right, extent(b, ink).left);
  button.SetLayout(blGlyphRight);
  b = button.Content();
  EXPECT_GT(extent(b, red).left, extent(b, ink).right);
  button.SetLayout(blGlyphBottom);
  b = button.Content();
  EXPECT_GT(extent(b, red).top, extent(b, ink).bottom);
  button.SetLayout(blGlyphTop);
  button.SetMargin(2);
  b = button.Content();
  EXPECT_EQ(extent(b, red).top, 2);
  EXPECT_EQ(extent(b, red).right - extent(b, red).left, 7);
  button.SetEnabled(false);
  b = button.Content();
  EXPECT_FALSE(HasPixel(b, red));
  EXPECT_TRUE(HasPixel(b, RGB(0, 0, 255)));
  EXPECT_TRUE(HasPixel(b, ColorToRGB(clGrayText)));
}

TEST(Panel, FramesFromTheOutsideInAndTheCaptionsPlace) {
  TPanelControl panel;
  panel.SetBounds(0, 0, 100, 40);
  const struct {
    int border, outer, borderWidth, inner, inset;
  } cases[] = {{0, pbNone, 0, pbNone, 0}, {0, pbRaised, 0, pbNone, 1}, {0, pbRaised, 3, pbLowered, 5},
               {1, pbLowered, 0, pbSpace, 3}};
  for (const auto& c : cases) {
    panel.SetBorderStyle(c.border);
    panel.SetBevelOuter(c.outer);
    panel.SetBorderWidth(c.borderWidth);
    panel.SetBevelInner(c.inner);
    const TRect r = panel.InnerRect();
    EXPECT_EQ(r.left, c.inset) << c.outer << " " << c.inner;
    EXPECT_EQ(r.bottom, 40 - c.inset) << c.outer << " " << c.inner;
  }
  // A raised bevel is light at the top left, dark at the bottom right.
  panel.SetBorderStyle(0);
  panel.SetBevelInner(pbNone);
  panel.SetBevelOuter(pbRaised);
  TBitmap b = panel.Picture();
  EXPECT_EQ(b.Pixel(0, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(b.Pixel(99, 39), ColorToRGB(clBtnShadow));
  panel.SetBevelOuter(pbLowered);
  b = panel.Picture();
  EXPECT_EQ(b.Pixel(0, 0), ColorToRGB(clBtnShadow));
  // The caption left, centred or right, always in the middle.
  panel.SetCaption("Text");
  const auto inkColumn = [&] { return InkColumn(panel.Picture()); };
  panel.SetAlignment(0);
  const long left = inkColumn();
  panel.SetAlignment(2);
  const long centre = inkColumn();
  panel.SetAlignment(1);
  const long right = inkColumn();
  EXPECT_LT(left, 30);
  EXPECT_NEAR(centre, 50, 4);
  EXPECT_GT(right, 70);
}

TEST(ComboBox, ChoicesAndTypingAreEventsAndTheProgramsSettingsAreNot) {
  TComboBoxControl box;
  box.SetBounds(0, 0, 120, 21);
  std::vector<std::string> events;
  box.OnClick = [&] { events.push_back("click " + box.Text()); };
  box.OnChange = [&] { events.push_back("change " + box.Text()); };
  box.SetSorted(true);
  box.SetItems({"gamma", "alpha", "beta"});
  EXPECT_EQ(box.Items(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  box.AddItem("b2");
  EXPECT_EQ(box.Items()[1], "b2");  // byte order
  box.SetItemIndex(1);
  box.SetText("free");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_TRUE(events.empty());
  box.Choose(3);
  EXPECT_EQ(events, (std::vector<std::string>{"click gamma", "change gamma"}));
  events.clear();
  box.SendKey('X', ssShift, 'X');
  EXPECT_EQ(events, std::vector<std::string>{"change gammaX"});
  // Without an edit only items show; the limit holds for typing.
  box.SetStyle(csDropDownList);
  box.SetText("nothing");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.Text(), "");
  box.SetText("beta");
  EXPECT_EQ(box.ItemIndex(), 2);
  box.SetStyle(csDropDown);
  box.SetMaxLength(5);
  box.SetText("");
  for (char c : std::string("abcdefg")) box.SendKey(0, 0, c);
  EXPECT_EQ(box.Text(), "abcde");
  box.SetStyle(9);
  EXPECT_EQ(box.Style(), csDropDownList);
}

TEST(ComboBox, TheOwnerSeesEachTypedKeyOnceAndMayDropIt) {
  for (int style : {csDropDown, csDropDownList}) {
    TComboBoxControl box;
    box.SetBounds(0, 0, 120, 21);
    box.SetStyle(style);
    std::string seen;
    box.OnKeyPress = [&](char& c) {
      seen += c == '\r' ? '|' : c;
      if (c == 'x') c = 0;  // dropped
    };
    for (char c : std::string("5x.")) box.SendKey(0, 0, c);
    box.SendKey(VK_RETURN, 0, '\r');
    EXPECT_EQ(seen, "5x.|") << style;
    if (style == csDropDown) {
      EXPECT_EQ(box.Text(), "5.");
    }
  }
}

TEST(ComboBox, TakesTheFocusOfItsWindow) {
  TForm form;
  TComboBoxControl a, b;
  for (TComboBoxControl* box : {&a, &b}) box->SetParentWindow(form.ScrollBox());
  form.Show();
  a.SetFocus();
  EXPECT_TRUE(a.Focused());
  b.SetFocus();
  EXPECT_TRUE(b.Focused());
  EXPECT_FALSE(a.Focused());
  // The window's keys reach the focused box's owner once each.
  std::string seen;
  b.OnKeyPress = [&](char& c) { seen += c == '\r' ? '|' : c; };
  for (char c : std::string("12\r")) form.SendKey(c == '\r' ? VK_RETURN : 0, 0, c);
  EXPECT_EQ(seen, "12|");
  EXPECT_EQ(b.Text(), "12");
  b.SelectAll();
  form.SendKey(0, 0, '7');
  EXPECT_EQ(b.Text(), "7");
}

TEST(ComboBox, TheOwnerDrawsTheLinesOfTheOwnerDrawnStylesAndTheListOpensAndCloses) {
  TComboBoxControl box;
  box.SetBounds(0, 0, 100, 21);
  box.SetItems({"a", "b", "c"});
  box.SetItemHeight(12);
  std::vector<std::string> drawn;
  box.OnDrawItem = [&](TCanvas& c, int index, const TRect& r, bool selected) {
    drawn.push_back(std::to_string(index) + (selected ? "*" : "") + "@" + std::to_string(r.top));
    c.Brush().color = RGB(255, 0, 0);
    c.FillRect(r);
  };
  TBitmap list = box.ListPicture(1);
  EXPECT_TRUE(drawn.empty());
  box.SetStyle(csOwnerDrawFixed);
  list = box.ListPicture(1);
  EXPECT_EQ(drawn, (std::vector<std::string>{"0@0", "2@24", "1*@12"}));
  EXPECT_EQ(list.Height(), 36);
  EXPECT_EQ(list.Pixel(5, 30), RGB(255, 0, 0));
  int opened = 0, closed = 0;
  box.OnDropDown = [&] { ++opened; };
  box.OnCloseUp = [&] { ++closed; };
  box.DropDown();
  EXPECT_TRUE(box.DroppedDown());
  box.CloseUp();
  box.CloseUp();
  EXPECT_FALSE(box.DroppedDown());
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(closed, 1);
}

TEST(ToolBar, GroupedCheckButtonsStayDownInTurn) {
  TToolBar bar;
  bar.SetBounds(0, 0, 300, 22);
  bar.Buttons.resize(5);
  for (TToolButton& b : bar.Buttons) b.Style = tbsCheck;
  for (int i : {0, 1, 2}) bar.Buttons[i].Grouped = true;  // 3 and 4 stand alone
  bar.Buttons[1].Down = true;
  bar.Buttons[3].Down = true;
  bar.LayoutButtons();
  int clicks = 0;
  bar.Buttons[0].OnClick = [&] { ++clicks; };
  bar.ClickButton(0);
  const auto downs = [&] {
    std::string out;
    for (const TToolButton& b : bar.Buttons) out += b.Down ? '1' : '0';
    return out;
  };
  EXPECT_EQ(downs(), "10010");
  EXPECT_EQ(clicks, 1);
  // The one down stays down unless all may be up.
  bar.ClickButton(0);
  EXPECT_EQ(downs(), "10010");
  bar.Buttons[0].AllowAllUp = true;
  bar.ClickButton(0);
  EXPECT_EQ(downs(), "00010");
  // A lone check button toggles; a disabled one does nothing; a plain button stays up.
  bar.ClickButton(3);
  bar.Buttons[4].Enabled = false;
  bar.ClickButton(4);
  EXPECT_EQ(downs(), "00000");
  bar.Buttons[2].Style = tbsButton;
  bar.ClickButton(2);
  EXPECT_EQ(downs(), "00000");
}

TEST(ToolBar, TheButtonUnderThePointerShowsItsHint) {
  TToolBar bar;
  bar.SetBounds(0, 0, 300, 22);
  bar.Buttons.resize(3);
  bar.Buttons[0].Hint = FromUtf8("Определение прямой");
  bar.Buttons[1].Style = tbsSeparator;
  bar.Buttons[2].Hint = FromUtf8("Шаг назад (Ctrl+Z)");
  bar.LayoutButtons();
  const QWidget* w = ToQt(bar.NativeWindow());
  ASSERT_NE(w, nullptr);
  const auto over = [&](int i) {
    const TRect r = bar.Buttons[static_cast<size_t>(i)].Bounds;
    bar.SendMouseEvent(TCanvasControl::TMouseEventKind::Move, mbLeft, 0, r.left + 2, r.top + 2);
    return w->toolTip().toStdString();
  };
  EXPECT_EQ(over(0), "Определение прямой");
  EXPECT_EQ(over(2), "Шаг назад (Ctrl+Z)");
  EXPECT_EQ(over(1), "");  // a separator has none
}

TEST(ToolBar, RowsWrapAndTheStyleDrawsFacesAndImages) {
  TToolBar bar;
  bar.SetBounds(0, 0, 60, 10);
  bar.SetAutoSize(true);
  bar.Buttons.resize(4);
  bar.Buttons[1].Style = tbsSeparator;
  bar.LayoutButtons();
  EXPECT_EQ(bar.Buttons[1].Bounds.Width(), 8);
  EXPECT_TRUE(bar.Buttons[3].Wrap);
  EXPECT_EQ(bar.Buttons[3].Bounds.top, 22);
  EXPECT_EQ(bar.Height(), 44);
  // A picture of the list, a flat bar's idle face left out, a down button sunken.
  TImageList images(16, 16);
  TBitmap red(16, 16);
  red.Canvas().Brush().color = RGB(255, 0, 0);
  red.Canvas().FillRect({0, 0, 16, 16});
  images.AddMasked(red, RGB(0, 255, 0));
  bar.SetImages(&images);
  bar.SetColor(RGB(200, 200, 200));
  bar.Buttons[0].ImageIndex = 0;
  bar.Buttons[2].Down = true;
  bar.Repaint();
  const TBitmap& shown = bar.Surface();
  const TRect a = bar.Buttons[0].Bounds, c = bar.Buttons[2].Bounds;
  EXPECT_EQ(shown.Pixel((a.left + a.right) / 2, (a.top + a.bottom) / 2), RGB(255, 0, 0));
  EXPECT_EQ(shown.Pixel(a.left + 1, a.top + 1), RGB(200, 200, 200));
  bool face = false;
  for (int y = c.top; y < c.bottom; ++y)
    for (int x = c.left; x < c.right; ++x) face |= shown.Pixel(x, y) != RGB(200, 200, 200);
  EXPECT_TRUE(face);
}

// A shown form with an edit and a memo, so the focus can move between them.
struct Selections : ::testing::Test {
  void SetUp() override {
    form.SetBounds(0, 0, 300, 200);
    edit.SetParentWindow(form.ScrollBox());
    edit.SetBounds(0, 0, 120, 21);
    edit.Show();
    memo.SetParentWindow(form.ScrollBox());
    memo.SetBounds(0, 40, 200, 80);
    memo.Show();
    form.Show();
    form.Focus();
    ProcessMessages();
  }
  TForm form;
  TEditControl edit;
  TMemoControl memo;
};

TEST_F(Selections, ASelectionIsHiddenWithoutTheFocusButKept) {
  const TColor highlight = ColorToRGB(clHighlight);
  edit.SetText("selected text");
  memo.SetLines({"memo text"});
  for (bool hide : {true, false}) {
    edit.SetHideSelection(hide);
    memo.SetHideSelection(hide);
    memo.SetFocus();
    memo.SelectAll();
    EXPECT_TRUE(HasPixel(memo.Picture(), highlight));
    edit.SetFocus();
    ASSERT_TRUE(edit.Focused());
    edit.SelectAll();
    // The edit shows its selection in the text's colour on the background's: a block of ink.
    const int focused = PixelCount(edit.Picture(), 0);
    EXPECT_EQ(HasPixel(memo.Picture(), highlight), !hide) << hide;
    EXPECT_EQ(memo.SelLength(), 9);
    memo.SetFocus();
    ASSERT_TRUE(memo.Focused());
    EXPECT_TRUE(edit.HasSelection());
    const int unfocused = PixelCount(edit.Picture(), 0);
    EXPECT_EQ(unfocused < focused / 2, hide) << unfocused << " of " << focused;
  }
}

}  // namespace
}  // namespace kv::platform
