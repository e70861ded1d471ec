/*
 * Paints a combo box with its own drop button and sizes its list to the widest item. Mouse
 * handlers only set the hover and pressed flags, ask for a repaint or open the list; Paint and
 * DrawDropButton turn those flags into a face. The measured width is cached behind fitted_, which
 * item changes and redraw locks reset so that the next opening can measure again. A height_ of 0
 * means that no height has been fixed yet.
 */
#include "cad/base/kt_combo_box.h"

#include <algorithm>

#include "cad/base/kt_bitmaps.h"
#include "graphics/gradient_painters.h"
#include "graphics/kt_skin.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TBitmap;
using platform::TCanvas;
using platform::TColor;
using platform::TRect;
using namespace platform;  // the system colours

// Built on first use and then kept, so the button colour is sampled once.
const TBitmap& ComboButtonSkin() {
  static const TBitmap skin = [] {
    const TBitmap grey = LoadKcadBitmap("btn");
    TBitmap b = grey;
    // Each pixel scaled from the button face by its ratio to a reference pixel, so the skin
    // follows the system's button colour.
    const TColor normalRef = grey.Pixel(13, 10) & 0xFFFFFF, otherRef = grey.Pixel(3, 3) & 0xFFFFFF;
    for (int y = 0; y < grey.Height(); ++y)
      for (int x = 0; x < grey.Width(); ++x) {
        const int tile = x / 26;
        const TColor r = tile == 0 || tile == 2 ? normalRef : otherRef;
        const double ratio = r ? static_cast<double>(grey.Pixel(x, y) & 0xFFFFFF) / r : 1.0;
        b.SetPixel(x, y, ColorScale(clBtnFace, ratio));
      }
    return b;
  }();
  return skin;
}

TCustomKTComboBox::TCustomKTComboBox() {
  SetOpaque(true);
  SetBoxShown(false);
}

// Repaints first so that the surface returned shows the current state.
TBitmap TCustomKTComboBox::Picture() {
  Repaint();
  return Surface();
}

void TCustomKTComboBox::ItemsChanged() {
  fitted_ = false;
  if (!Items().empty() && FitAllowed()) FitDropWidth(DropDownCount());
  Invalidate();
}

// Locks nest: two calls with false need two with true before the box refits and repaints.
void TCustomKTComboBox::SetRedraw(bool on) {
  if (!on) {
    fitted_ = false;
    ++redrawOff_;
    return;
  }
  // The count is lowered before the other conditions are looked at, so a lock is released even
  // while loading. The test for > 0 keeps a surplus unlock from taking it negative.
  if (redrawOff_ > 0 && --redrawOff_ == 0 && !Loading && FullWidthDroppedWindow) FitDropWidth(DropDownCount());
  if (redrawOff_ == 0) Invalidate();
}

void TCustomKTComboBox::Loaded() {
  Loading = false;
  if (height_ == 0) height_ = Height();
}

void TCustomKTComboBox::SetBevelKind(TKTBevelKind value) {
  bevelKind_ = value;
  Invalidate();
}

void TCustomKTComboBox::SetViewStyle(TComboViewStyle value) {
  if (viewStyle_ == value) return;
  viewStyle_ = value;
  Invalidate();
}

void TCustomKTComboBox::SetFixedHeight(int value) {
  if (value == height_) return;
  // Stored before any SetSize, so if sizing leads back into Resize, that finds a nonzero height_
  // and does not start the default height again.
  height_ = value;
  if (bevelKind_ != sbkKt2006) {
    SetSize(Width(), value);
    return;
  }
  platform::TSizeConstraints c = Constraints();
  // Equal minimum and maximum pin the height. They are replaced before SetSize so that the
  // previous pin no longer applies to the new value.
  c.minHeight = c.maxHeight = value;
  SetConstraints(c);
  SetSize(Width(), value);
  // Matches the edit rectangle in Paint, inset 3 above and below: a height of 21 leaves 15.
  editHeight_ = value - 6;
}

void TCustomKTComboBox::Resize() {
  TComboBoxControl::Resize();
  if (bevelKind_ == sbkKt2006 && height_ == 0) SetFixedHeight(21);
}

TRect TCustomKTComboBox::ButtonRect() const {
  // Paint relies on the zero left edge of this empty rectangle to see that there is no button.
  if (Style() == csSimple) return {};
  return {Width() - 2 - kButtonWidth, 2, Width() - 2, Height() - 2};
}

// Measures on a scratch bitmap, so it needs no paint in progress. A widest text of 100 gives 107,
// or 124 when there are more items than visible rows; an empty list gives 7.
void TCustomKTComboBox::FitDropWidth(int visible) {
  TBitmap measure(1, 1);
  TCanvas& c = measure.Canvas();
  c.Font() = Font();
  int widest = 0;
  for (const std::string& s : Items()) widest = std::max(widest, c.TextWidth(s));
  droppedWidth_ = widest + 7 + (static_cast<int>(Items().size()) > visible ? 17 : 0);
  fitted_ = true;
  ++fitCount_;
}

void TCustomKTComboBox::DroppingDown() {
  // At least one row, so an empty list still opens with a visible height.
  const int n = std::max(1, std::min(static_cast<int>(Items().size()), DropDownCount()));
  if (FullWidthDroppedWindow && !fitted_) FitDropWidth(n);
  // In the control's own coordinates, directly below the box, and never narrower than it.
  listBounds_ = {0, Height(), std::max(Width(), droppedWidth_), Height() + n * kItemHeight + 2};
  SetListMinWidth(listBounds_.Width());
}

void TCustomKTComboBox::MouseDown(TMouseButton button, unsigned, int x, int y) {
  if (button != mbLeft || !Enabled()) return;
  const TRect b = ButtonRect();
  const bool onButton = x >= b.left && x < b.right && y >= b.top && y < b.bottom;
  // With an editable box a click in the text part does not press the button; in the other styles a
  // click anywhere does.
  if (bevelKind_ == sbkKt2006 && (Style() != csDropDown || onButton)) pressed_ = true;
  // The native box opens its list from the button, or from anywhere without an edit.
  if (Style() != csSimple && (onButton || Style() == csDropDownList)) {
    if (DroppedDown()) CloseUp();
    else DropDown();
  }
}

void TCustomKTComboBox::MouseMove(unsigned, int x, int y) {
  // Returning when already hot avoids a repaint for every further move; MouseLeave clears the
  // flag.
  if (viewStyle_ != cvsKC7 || buttonHot_) return;
  const TRect b = ButtonRect();
  if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
    buttonHot_ = true;
    Invalidate();
  }
}

void TCustomKTComboBox::MouseEnter() {
  mouseIn_ = true;
  if (bevelKind_ == sbkKt2006) Invalidate();
}

void TCustomKTComboBox::MouseLeave() {
  mouseIn_ = false;
  if (viewStyle_ == cvsKC7 && buttonHot_) {
    buttonHot_ = false;
    Repaint();
  } else if (bevelKind_ == sbkKt2006) {
    Invalidate();
  }
}

void TCustomKTComboBox::DrawDropButton(TCanvas& c, TRect r) {
  if (Style() == csSimple) return;
  const bool enabled = Enabled(), dropped = DroppedDown();
  const bool themes = ThemesEnabled();
  TColor arrow;
  if (viewStyle_ == cvsCommon) {
    int tile;
    double factor;
    // The order sets the priority: disabled beats pressed, and pressed beats dropped. Hover shows
    // only while the list is closed.
    if (!enabled) tile = 3, factor = 0.8;
    else if (pressed_) tile = 2, factor = 0.4;
    else if (dropped || !mouseIn_) tile = 0, factor = 0.4;
    else tile = 1, factor = 0.6;
    arrow = ColorScale(clBtnShadow, factor);
    // The tile is already chosen, so this paint still shows the pressed face, and later ones with
    // the list open show the normal face.
    if (dropped) pressed_ = false;
    TBitmap face(26, 26);
    face.Canvas().BitBlt(0, 0, 26, 26, ComboButtonSkin(), tile * 26, 0, SRCCOPY);
    if (themes) {
      const TRect outer = r;
      // Leaves a one-pixel margin at the top, right and bottom for the lines drawn below; the left
      // side gets no line.
      r.top += 1, r.right -= 1, r.bottom -= 1;
      c.StretchDraw(r, face);
      c.Pen().color = ColorToRGB(clBtnFace);
      c.MoveTo(outer.left, outer.top);
      c.LineTo(outer.right - 1, outer.top);
      c.LineTo(outer.right - 1, outer.bottom - 1);
      c.LineTo(outer.left - 1, outer.bottom - 1);
    } else {
      c.StretchDraw(r, face);
      c.Brush().style = TBrushStyle::bsSolid;
      c.Brush().color = ColorToRGB(clBtnShadow);
      c.FrameRect(r);
    }
  } else {
    if (themes) r.top += 1, r.right -= 1, r.bottom -= 1;
    const bool hot = buttonHot_ && !dropped;
    r.top = 2, r.bottom = Height() - 2;
    DrawSkinButtonFace(c, r, 0, false, 2, 1, hot && enabled, hot && enabled ? skHot : skNormal, 0);
    arrow = enabled ? ColorToRGB(clBlack) : ColorScale(0x808080, 1.4);  // clGray
  }
  // A downward triangle a third of the way down.
  const int w = r.Width();
  // Rows shrink by two and step in by one. A width of 17 starts at left + 4 with rows of 8, 6, 4
  // and 2; a width of 12 starts at left + 4 with 5, 3 and 1, where the odd length ends in a point.
  int n = w / 2;
  int x = r.left + n - n / 2 + (w < 14 ? 1 : 0);
  if (w < 14) n -= 1;
  int y = r.top + r.Height() / 3 + 2;
  c.Pen().color = arrow;
  for (; n > 0; n -= 2, ++x, ++y) {
    c.MoveTo(x, y);
    c.LineTo(x + n, y);
  }
}

void TCustomKTComboBox::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  // The edit part.
  c.Brush().style = TBrushStyle::bsSolid;
  const bool enabled = Enabled();
  c.Brush().color = ColorToRGB(enabled ? clWindow : clBtnFace);
  c.FillRect(client);
  const std::string shown = Text();
  c.Font() = Font();
  c.Font().color = ColorToRGB(enabled ? clWindowText : clGrayText);
  // Clear, so the text does not paint a background of its own over the fill.
  c.Brush().style = TBrushStyle::bsClear;
  const TRect edit{3, 3, ButtonRect().left ? ButtonRect().left : Width() - 3, Height() - 3};
  c.TextRect(edit, edit.left + 1, edit.top + (edit.Height() - c.TextHeight(shown)) / 2, shown);
  c.Brush().style = TBrushStyle::bsSolid;
  // Other bevel kinds get a plain button face without an arrow and return before DrawDropButton.
  if (bevelKind_ != sbkKt2006) {
    c.Brush().color = ColorToRGB(clBtnShadow);
    c.FrameRect(client);
    const TRect b = ButtonRect();
    c.Brush().color = ColorToRGB(clBtnFace);
    c.FillRect(b);
    return;
  }
  c.Brush().color = ColorToRGB(clBtnShadow);
  c.FrameRect(client);
  c.Brush().color = ColorToRGB(clBtnFace);
  // A second ring just inside the first. The button rectangle starts two pixels in, so it covers
  // neither.
  c.FrameRect({1, 1, Width() - 1, Height() - 1});
  DrawDropButton(c, ButtonRect());
}

}  // namespace kv::cad
