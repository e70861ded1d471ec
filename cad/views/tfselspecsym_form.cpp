/*
 * Shows a frameless palette of special characters and puts the clicked one, written as a percent
 * sign and two hex digits, into the receiver that Target selects. The constructor renders the
 * glyphs once into button images, so painting merely copies them. A click passes from
 * TSpecSymButtons through OnClick to ToolButton1Click, which tests that the receiver is set, hands
 * it the text and hides the palette.
 */
#include "cad/views/tfselspecsym_form.h"

#include <cmath>

#include "cad/views/tffind_form.h"
#include "graphics/box_glyphs.h"
#include "graphics/vector_font.h"
#include "graphics/vector_font_manager.h"
#include "platform/codepage.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

constexpr int kMargin = 4;
constexpr int kSpecSymFormWidth = kMargin * 2 + TSpecSymButtons::kPerRow * TSpecSymButtons::kSize;
// Division rounded up, so that a partly filled last row gets its height: 66 buttons at 10 a row
// would give 75 / 10 = 7 rows.
constexpr int kRows = (TSpecSymButtons::kCount + TSpecSymButtons::kPerRow - 1) / TSpecSymButtons::kPerRow;
constexpr int kTitle = 20, kSpecSymFormHeight = kTitle + kRows * TSpecSymButtons::kSize + 34;

// Strokes of a vector font onto a picture, the world's y upwards.
class TBitmapPen : public TFont2ViewStub {
 public:
  TBitmapPen(platform::TCanvas& canvas, double originX, double originY, double scale)
      : canvas_(canvas), ox_(originX), oy_(originY), scale_(scale) {}
  void MoveTo(double x, double y) override { canvas_.MoveTo(X(x), Y(y)); }
  void LineTo(double x, double y) override { canvas_.LineTo(X(x), Y(y)); }

 private:
  int X(double x) const { return static_cast<int>(std::lround(ox_ + x * scale_)); }
  // The sign is turned because canvas rows grow downwards: with oy_ = 20 and scale_ = 2, y = 5
  // lands on pixel row 10.
  int Y(double y) const { return static_cast<int>(std::lround(oy_ - y * scale_)); }
  platform::TCanvas& canvas_;
  double ox_, oy_, scale_;
};

}  // namespace

std::string SpecSymText(uint8_t code) {
  static const char kHex[] = "0123456789ABCDEF";
  // Always three characters: 176 is B0 in hex and gives %B0, 124 gives %7C. Both indexes stay
  // within 0 to 15 for any byte.
  return {'%', kHex[code >> 4], kHex[code & 15]};
}

// Draws the character twice through the same font call: first into a pen that just records the
// extent, then onto the picture with the scale and origin computed from it.
platform::TBitmap SpecSymGlyph(uint8_t code, int size, const char* font) {
  platform::TBitmap picture(size, size);
  platform::TCanvas& c = picture.Canvas();
  c.Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
  c.FillRect({0, 0, size, size});
  TVectorFont* f = FontManager().GetFont(font);
  const std::string text(1, static_cast<char>(code));
  // The glyph's extent, measured by drawing it once.
  struct TBoxPen : TFont2ViewStub {
    // The limits start inverted, so maxX < minX afterwards means that the font made no stroke.
    double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
    void Take(double x, double y) {
      minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
    }
    void MoveTo(double x, double y) override { Take(x, y); }
    void LineTo(double x, double y) override { Take(x, y); }
  } box;
  // Must equal the height given to the drawing pen below, otherwise the measured extent would not
  // fit the strokes drawn.
  box.height = 10;
  if (f) f->DrawText(text, box);
  if (f && box.maxX >= box.minX && IsBoxGlyph(code)) {
    // The fonts are laid out in code page 866, where these codes are the drawing characters:
    // they are centred by their cell, so that a corner shows where it joins.
    box.minX = std::min(box.minX, 0.0);
    box.maxX = std::max(box.maxX, f->CharWidth(code, box));
  }
  // Without a font, or for a character with no strokes, the button gets a grey frame instead; this
  // also keeps the inverted limits out of the arithmetic below.
  if (!f || box.maxX < box.minX) {
    c.Pen().color = platform::RGB(160, 160, 160);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Rectangle(3, 3, size - 3, size - 3);
    return picture;
  }
  // The font's height fills the cell less 4 pixels above and below, so that small signs stay
  // small; each glyph is centred across and stands on the common base line.
  const double scale = (size - 8) / box.height;
  // Half the free width, less the glyph's own left offset. For size 28 the scale is 2; a glyph
  // from x = 1 to 7 is 12 pixels wide, so ox = 8 - 2 = 6 and it covers pixels 8 to 20.
  const double ox = (size - (box.maxX - box.minX) * scale) / 2 - box.minX * scale;
  // A glyph reaching below the base line is raised by half its depth. At size 28 and scale 2, minY
  // = -2 gives oy = 24 - 2 = 22, and its lowest point falls on pixel row 26.
  const double oy = size - 4 - std::max(0.0, -box.minY * scale) / 2;
  TBitmapPen pen(c, ox, oy, scale);
  pen.height = 10;
  c.Pen().color = platform::clBlack;
  f->DrawText(text, pen);
  return picture;
}

platform::TRect TSpecSymButtons::ButtonRect(int index) const {
  const int x = (index % kPerRow) * kSize, y = (index / kPerRow) * kSize;
  return {x, y, x + kSize, y + kSize};
}

void TSpecSymButtons::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {platform::RGB(236, 241, 248), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  for (int i = 0; i < kCount; ++i) {
    const platform::TRect r = ButtonRect(i);
    // The images are 4 pixels smaller than the button, so an inset of 2 leaves a rim for the
    // frame.
    c.Draw(r.left + 2, r.top + 2, Buttons[static_cast<size_t>(i)].Image);
    c.Pen().color = i == Hot ? platform::RGB(0, 84, 166) : platform::RGB(170, 180, 196);
    // With a solid brush the rectangle would fill over the image just drawn.
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Rectangle(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
  }
}

void TSpecSymButtons::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  // Negative coordinates must be refused before the division, which truncates toward zero and
  // would turn x = -5 into column 0.
  if (button != platform::mbLeft || x < 0 || y < 0) return;
  const int index = (y / kSize) * kPerRow + x / kSize;
  // Right of the last column the index would otherwise run on into the next row; the test against
  // kCount covers the empty places of the last row.
  if (x / kSize < kPerRow && index < kCount && OnClick) OnClick(index);
}

void TSpecSymButtons::MouseMove(unsigned, int x, int y) {
  const int index = x >= 0 && y >= 0 && x / kSize < kPerRow ? (y / kSize) * kPerRow + x / kSize : -1;
  const int hot = index < kCount ? index : -1;
  // Repaints on a change of button, not on every mouse move within one.
  if (hot != Hot) {
    Hot = hot;
    Invalidate();
  }
}

void TSpecSymButtons::MouseLeave() {
  if (Hot < 0) return;
  Hot = -1;
  Invalidate();
}

TFSelSpecSymNew::TFSelSpecSymNew() : back_(std::make_unique<TSearchBackPanel>()) {
  Form.SetCaption(platform::FromUtf8("Специальные символы"));
  Form.SetFrameless(true);
  Form.SetStayOnTop(true);
  Form.SetScrollBarsVisible(false, false);
  Form.SetBounds(0, 0, kSpecSymFormWidth, kSpecSymFormHeight);
  back_->SetParentWindow(Form.ScrollBox());
  back_->SetBounds(0, 0, kSpecSymFormWidth, kSpecSymFormHeight);
  back_->Labels = {{kMargin + 2, 4, platform::FromUtf8("Специальные символы")}};
  int i = 0;
  // Fills the next button and does not check i, so the calls below may not outnumber the Buttons
  // array. They make 48 + 16 + 2 = 66.
  const auto add = [&](int code) {
    ToolButtons.Buttons[static_cast<size_t>(i)].Tag = code;
    ToolButtons.Buttons[static_cast<size_t>(i)].Image = SpecSymGlyph(static_cast<uint8_t>(code), TSpecSymButtons::kSize - 4);
    ++i;
  };
  for (int code = 176; code <= 223; ++code) add(code);
  // The codes 224 to 239 between the two ranges are left out: in code page 866 they are ordinary
  // Cyrillic letters.
  for (int code = 240; code <= 255; ++code) add(code);
  add(124);
  add(127);
  ToolButtons.SetParentWindow(back_->NativeWindow());
  ToolButtons.SetBounds(kMargin, kTitle, TSpecSymButtons::kPerRow * TSpecSymButtons::kSize,
                        kRows * TSpecSymButtons::kSize);
  ToolButtons.OnClick = [this](int index) { ToolButton1Click(index); };
  CloseButton.SetParentWindow(back_->NativeWindow());
  CloseButton.SetCaption(platform::FromUtf8("Закрыть"));
  CloseButton.SetBounds(kSpecSymFormWidth - kMargin - 80, kSpecSymFormHeight - 28, 80, 23);
  CloseButton.OnClick = [this] { Form.Hide(); };
}

TFSelSpecSymNew::~TFSelSpecSymNew() {
  // Children first: the button and the symbols sit in the window of back_, which is detached from
  // the form after them.
  CloseButton.SetParentWindow(nullptr);
  ToolButtons.SetParentWindow(nullptr);
  back_->SetParentWindow(nullptr);
}

// Not modal: the choice arrives later through ToolButton1Click, so Target and its receiver have to
// be set by then. The position is used as given.
void TFSelSpecSymNew::ShowAt(int left, int top) {
  Form.SetBounds(left, top, kSpecSymFormWidth, kSpecSymFormHeight);
  Form.Show();
}

void TFSelSpecSymNew::ToolButton1Click(int index) {
  if (index < 0 || index >= TSpecSymButtons::kCount) return;
  const std::string text = SpecSymText(static_cast<uint8_t>(ToolButtons.Buttons[static_cast<size_t>(index)].Tag));
  switch (Target) {
    case 0:
      if (InspectorEdit) {
        // Typed in, so that it goes in at the caret and the caret stands after it.
        for (char ch : text) InspectorEdit->SendChar(ch);
        if (InspectorEdit->Enabled() && InspectorEdit->Visible()) InspectorEdit->SetFocus();
      }
      break;
    case 1:
      if (ProgramEditor) {
        int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
        ProgramEditor->GetSelection(l1, c1, l2, c2);
        ProgramEditor->ReplaceSelection(text);
        // The selection's start was read before the replacement, so the caret can be put right
        // after the inserted text: a start column of 5 gives 8.
        ProgramEditor->SetCaret(l1, c1 + static_cast<int>(text.size()));
        platform::FocusWindow(ProgramEditor->NativeWindow());
      }
      break;
    case 2:
      if (AppendToTableCell) AppendToTableCell(TableCol, TableRow, text);
      break;
    default:
      break;
  }
  // Reached for an unknown Target or an unset receiver too, so the palette closes even when
  // nothing was inserted.
  Form.Hide();
}

}  // namespace kv::cad
