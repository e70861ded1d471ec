/*
 * Defines, draws and hit-tests numbered buttons that live in one table for the whole program. A
 * statement with operands beyond the number fills in a button and stores it without drawing it;
 * the number alone, or with the word for the pressed state, draws the stored one. A key or a click
 * is turned into a button number, and a button number into its return code, and both answers
 * replace the statement's operands. A button must therefore be defined before it can be drawn,
 * found or asked for its code. Failures are reported through ErrorByte.
 */
#include "dialogs/kims/kims_buttons.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "dialogs/kims/kims_draw.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "core/file_helpers.h"
#include "errors/kims.h"
#include "graphics/dog_bitmaps.h"
#include "graphics/kgr_view.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_state.h"

namespace kv {

namespace {

// These two values in the key operand stand for mouse clicks. KimsCheckButton then compares places
// instead of keys, so neither can serve as a button's key.
constexpr int kClickLeft = 10001, kClickRight = 10002;
constexpr std::uint8_t kPictureButton = 1;

// A string gives one key per character and a number one key, with 0 skipped. Reading stops at the
// first cell that is neither; its index goes into used, also when no further key fitted.
void ReadKeys(TKimsButton& b, const TKimsOperands& ops, int from, int& used) {
  size_t k = 0;
  used = from;
  for (int i = from; ops.IsStringAt(i) || ops.IsTagAt(i, tag::Number); ++i, ++used) {
    // A button keeps six keys; further ones are ignored.
    if (ops.IsStringAt(i)) {
      // The step through an unsigned byte keeps codes above 127 in 128 to 255. Where char is
      // signed, 0xE0 would otherwise widen to 0xFFE0 and match no key.
      for (char c : ops.TextAt(i))
        if (k < b.Keys.size()) b.Keys[k++] = static_cast<std::uint8_t>(c);
    } else if (const int v = static_cast<int>(ops.NumberAt(i)); v != 0 && k < b.Keys.size()) {
      b.Keys[k++] = static_cast<std::uint16_t>(v);
    }
  }
}

// Puts a defined button of `width` x `height` (cells, or pixels) in its place in the table;
// false (error 57) when a cell button leaves the console.
bool Store(TKimsButton& b, int width, int height) {
  // Pixel buttons are stored from 0 and with the size less one, so X + Width is the last pixel: X
  // 11 with width 100 becomes X 10 and Width 99, pixels 10 to 109. Cell buttons keep their 1-based
  // place and full size. Drawing and hit-testing depend on this difference.
  if (b.Pixel) {
    b.X -= 1;
    b.Y -= 1;
    b.Width = width - 1;
    b.Height = height - 1;
  } else {
    b.Width = width;
    b.Height = height;
    // The last cell is X + width - 1: on 80 columns a button at 75 may be 6 wide, but not 7.
    if (b.X > ApIColumns || b.Y > ApIRows || b.X + width - 1 > ApIColumns || b.Y + height - 1 > ApIRows) {
      ErrorByte = err::kims::ButtonOffScreen;
      return false;
    }
  }
  // A button defined again replaces the old entry completely. The contents of b are moved out, so
  // callers must not use it afterwards.
  KimsButtons()[b.Number] = std::move(b);
  return true;
}

// The picture file of a picture button's text: the extension ".BMP".
std::string PictureFile(const std::string& text) { return StrRemoveExt(text) + ".BMP"; }

// A picture button's size from its pictures unless given; false (error 58) when a picture
// has no size.
bool DefinePicture(TKimsButton& b, int width, int height) {
  // The larger of the two pictures decides each dimension, so both states fit. An empty text means
  // there is no such picture.
  int w = 0, h = 0;
  for (std::string* text : {&b.FirstText, &b.SecondText}) {
    if (text->empty()) continue;
    *text = PictureFile(*text);
    std::int32_t pw, ph;
    DogGetBitmapSize(*text, pw, ph);
    // A negative size is the sign that the picture could not be read.
    if (pw < 0 || ph < 0) {
      ErrorByte = err::kims::ButtonPictureNotFound;
      return false;
    }
    w = std::max(w, pw);
    h = std::max(h, ph);
  }
  const int bevels = 2 * b.ReleasedBevel;
  if (b.Pixel) {
    if (width < 0) width = w + bevels;
    if (height < 0) height = h + bevels;
  } else {
    // The size is rounded up to whole cells: a picture 50 wide with a bevel of 2 needs 54 pixels,
    // and with cells of 8 that is (54+7)/8 = 7. The minimum of 1 keeps the division valid when no
    // cell size is set.
    const int cw = std::max<int>(1, ApICellWidth), ch = std::max<int>(1, ApICellHeight);
    if (width < 0) width = (w + bevels + cw - 1) / cw;
    if (height < 0) height = (h + bevels + ch - 1) / ch;
  }
  return Store(b, width, height);
}

// The picture over the whole rectangle.
void DrawStretched(const std::string& file, const TKimsRect& r, bool transparent) {
  TKGRView* v = ApICurrentView();
  platform::TBitmap picture;
  if (!v || !DogLoadPicture(file, picture) || picture.Empty()) return;
  const int w = r.X2 - r.X1 + 1, h = r.Y2 - r.Y1 + 1;
  if (w <= 0 || h <= 0) return;
  // Every target pixel copies one source pixel, without smoothing. The integer division stays
  // inside the picture: from 10 to 40 pixels, x = 39 reads column 390/40 = 9, the last one.
  platform::TBitmap stretched(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      stretched.SetPixel(x, y, picture.Pixel(x * picture.Width() / w, y * picture.Height() / h));
  if (transparent) {
    // The picture's bottom left pixel names the colour that is left out.
    stretched.SetTransparentColor(picture.Pixel(0, picture.Height() - 1));
    stretched.SetTransparent(true);
  }
  v->DrawBitmap(stretched, r.X1, r.Y1);
}

void DrawPicture(const TKimsButton& b, bool pressed) {
  TKGRView* v = ApICurrentView();
  if (!v) return;
  // The viewport is opened to draw the button wherever it lies, and the caller's clipping is put
  // back at the end.
  const TPixelRect clip = v->pixelViewport;
  v->ResetViewport();
  const TKimsRect r = b.Pixel ? TKimsRect{b.X, b.Y, b.X + b.Width, b.Y + b.Height}
                              : KimsCellRect(b.X, b.Y, b.Width, b.Height);
  const int bevel = pressed ? b.PressedBevel : b.ReleasedBevel;
  // The bevel routine also fills the background, so it runs before the picture. With a bevel of 0
  // nothing is filled.
  if (bevel > 0) {
    if (b.Pixel) {
      if (pressed) KimsBevelSunkenPx(r, !b.NoFill, bevel, b.Background, b.FillColour);
      else KimsBevelRaisedPx(r, !b.NoFill, bevel, b.Background, b.FillColour);
    } else {
      // The background goes into the high four bits and the text colour into the low four:
      // background 1 and text 14 give 0x1E.
      const std::uint8_t attribute = static_cast<std::uint8_t>((b.Background & 15) << 4 | (b.TextColour & 15));
      if (pressed) KimsFrameSunken(b.X, b.Y, b.Width, b.Height, "", !b.NoFill, bevel, attribute);
      else KimsFrameRaised(b.X, b.Y, b.Width, b.Height, "", !b.NoFill, bevel, attribute);
    }
  }
  // A button without a second picture shows its first one in both states; the bevel then makes the
  // difference.
  const std::string& file = pressed && !b.SecondText.empty() ? b.SecondText : b.FirstText;
  if (b.Stretch) {
    DrawStretched(file, r, b.Transparent);
  } else {
    std::int32_t pw, ph;
    DogGetBitmapSize(file, pw, ph);
    // The picture is centred at its own size: 60 pixels in a width of 100 start 20 from the left.
    // If the file can no longer be read, it is left out.
    if (pw >= 0)
      DogDrawBitmapFile(file, r.X1 + (r.X2 - r.X1 + 1 - pw) / 2, r.Y1 + (r.Y2 - r.Y1 + 1 - ph) / 2, b.Transparent);
  }
  v->pixelViewport = clip;
}

// Defines a button from the statement's operands; false with the error byte set.
bool Define(const TKimsOperands& ops) {
  TKimsButton b;
  b.Number = static_cast<std::uint16_t>(ops.NumberAt(ops.First()));
  // The -1 marks a size that was not given; it is worked out after the loop, when the texts, bevel
  // and font are known.
  int width = -1, height = -1;
  bool pressedGiven = false;
  // The words may come in any order. A branch that takes more than one cell leaves i on the last
  // one, and the loop steps on from there.
  for (int i = ops.First() + 1; i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    if (ops.IsStringAt(i)) {
      b.FirstText = ops.TextAt(i).substr(0, 250);
      if (i + 1 <= ops.Count && ops.IsStringAt(i + 1)) b.SecondText = ops.TextAt(++i).substr(0, 80);
    } else if (t == kimsword::Bmp) {
      // The picture word needs a file name right after it; without one nothing is stored and an
      // earlier button of this number stays as it was.
      if (i + 1 > ops.Count || !ops.IsStringAt(i + 1)) {
        ErrorByte = err::kims::ButtonPictureNotFound;
        return false;
      }
      b.Kind = kPictureButton;
      b.FirstText = ops.TextAt(++i).substr(0, 250);
      if (i + 1 <= ops.Count && ops.IsStringAt(i + 1)) b.SecondText = ops.TextAt(++i).substr(0, 80);
    } else if (t == kimsword::X || t == kimsword::Y || t == kimsword::M || t == kimsword::MenuCol ||
               t == kimsword::RetVol) {
      const std::vector<double> n = KimsWordNumbers(ops, i);
      i += static_cast<int>(n.size()) - 1;
      if (t == kimsword::X) {
        b.X = static_cast<int>(n[0]);
        if (n.size() > 1) width = static_cast<int>(n[1]);
      } else if (t == kimsword::Y) {
        b.Y = static_cast<int>(n[0]);
        if (n.size() > 1) height = static_cast<int>(n[1]);
      } else if (t == kimsword::M) {
        b.ReleasedBevel = std::max(0, static_cast<int>(n[0]));
        if (n.size() > 1) {
          b.PressedBevel = static_cast<int>(n[1]);
          pressedGiven = true;
        }
      } else if (t == kimsword::MenuCol) {
        // All the numbers are checked before a colour is set, and one outside 0 to 255 ends the
        // definition without storing anything.
        for (double v : n)
          if (v < 0 || v > 255) {
            ErrorByte = err::kims::BadOperand;
            return false;
          }
        b.TextColour = static_cast<std::uint8_t>(n[0]);
        if (n.size() > 1) b.Background = static_cast<std::uint8_t>(n[1]);
        if (n.size() > 2) b.HotColour = static_cast<std::uint8_t>(n[2]);
      } else {
        // RETVOL n, or RETVOL = n.
        double code = n[0];
        if (n.size() == 1 && i + 2 <= ops.Count && ops.TagAt(i + 1) == kimsword::Separator && ops.IsTagAt(i + 2, tag::Number)) {
          code = ops.NumberAt(i + 2);
          i += 2;
        } else if (n.size() > 1) {
          code = n[1];
        }
        // The code is kept as a whole number, with halves going away from zero: 2.5 becomes 3.
        b.Code = std::round(code);
      }
    } else if (t == kimsword::HotKey) {
      int used;
      if (ops.NumberAt(i) != 0) b.Keys[0] = static_cast<std::uint16_t>(ops.NumberAt(i));
      ReadKeys(b, ops, i + 1, used);
      // The first unread cell is the next to look at, and the loop adds one itself.
      i = used - 1;
    } else if (t == kimsword::CheckBut) {
      const std::vector<double> n = KimsWordNumbers(ops, i);
      if (n.size() >= 3) {
        // Three numbers are packed into one colour with the first in the lowest byte: 255, 128, 0
        // gives 255 + 128*256 = 33023. With fewer than three the fill colour stays unset.
        b.FillColour = std::clamp(static_cast<int>(n[0]), 0, 255) | std::clamp(static_cast<int>(n[1]), 0, 255) << 8 |
                       std::clamp(static_cast<int>(n[2]), 0, 255) << 16;
        i += 2;
      }
    } else if (t == kimsword::Mask) {
      b.Transparent = true;
    } else if (t == kimsword::Menu) {
      b.Stretch = true;
    } else if (t == kimsword::NoFill) {
      b.NoFill = true;
    } else if (t == kimsword::Pixel) {
      b.Pixel = true;
    } else if (t == kimsword::Font && i + 1 <= ops.Count && ops.IsStringAt(i + 1)) {
      b.FontName = ops.TextAt(++i).substr(0, 12);
    }
  }
  // This waits until the loop is done because M may stand anywhere. Equal bevels also matter to
  // Draw, which then shifts the pressed text.
  if (!pressedGiven) b.PressedBevel = b.ReleasedBevel;
  if (b.Kind == kPictureButton) return DefinePicture(b, width, height);
  size_t hot;
  // The labels are measured without their marks, and the longer one decides, so the width does not
  // change when the button is pressed. The hot position is not needed here.
  std::string first = KimsButtonLabel(b.FirstText, hot), second = KimsButtonLabel(b.SecondText, hot);
  const size_t longer = std::max(first.size(), second.size());
  if (b.Pixel) {
    // The font is selected before the cell size is read, so that the button is measured in the
    // font Draw will use.
    ApISelectFont(b.FontName.empty() ? Kims.ConsoleFont : ApIFontIndexByName(b.FontName));
    const int bevels = 2 * b.ReleasedBevel;
    // A label of 6 characters in cells of 8 with a bevel of 2 gives 48 + 4 + 4 = 56 pixels.
    if (width < 0) width = static_cast<int>(longer) * ApICellWidth + 4 + bevels;
    if (height < 0) height = ApICellHeight + bevels;
  } else {
    if (width < 0) width = static_cast<int>(longer) + 2;
    if (height < 0) height = 1;
  }
  return Store(b, width, height);
}

// The label in the button's colours with its hot letter; underlined when both colours agree.
void DrawLabel(const TKimsButton& b, const std::string& text, int column, int row, std::uint8_t attribute,
               size_t hot) {
  // The hot letter keeps the label's background and changes just the low four bits.
  const std::uint8_t hotAttribute = static_cast<std::uint8_t>((attribute & 0xF0) | (b.HotColour & 15));
  KimsWriteCells(text, column, row, attribute);
  // Draw may have cut the label to the button's width, so the hot letter can lie beyond its end.
  if (hot == std::string::npos || hot >= text.size()) return;
  KimsWriteCells(text.substr(hot, 1), column + static_cast<int>(hot), row, hotAttribute);
  // When the two colours agree the letter would not stand out, so it is underlined, which takes a
  // graphic screen.
  if ((b.HotColour & 15) != (b.TextColour & 15) || !KimsOnGraphicScreen()) return;
  if (TKGRView* v = ApICurrentView()) {
    const TKimsRect cell = KimsCellRect(column + static_cast<int>(hot), row, 1, 1);
    const int y = ApIWindowHeight == 350 ? cell.Y2 : cell.Y2 - 2;
    // The pen belongs to the view and is shared with other drawing, so its colour is put back
    // after the line.
    const std::uint8_t pen = v->penColorIndex;
    v->SetPenColorIndex(b.HotColour & 15);
    v->PixelLine(cell.X1, y, cell.X2, y);
    v->SetPenColorIndex(pen);
  }
}

void Draw(const TKimsButton& b, bool pressed) {
  if (b.Kind == kPictureButton) {
    DrawPicture(b, pressed);
    return;
  }
  size_t hot;
  // Without a second text the first one serves for the pressed state too.
  const std::string& source = pressed && !b.SecondText.empty() ? b.SecondText : b.FirstText;
  std::string text = KimsButtonLabel(source, hot);
  const std::uint8_t attribute = static_cast<std::uint8_t>((b.Background & 15) << 4 | (b.TextColour & 15));
  const int bevel = pressed ? b.PressedBevel : b.ReleasedBevel;
  if (b.Pixel) {
    TKGRView* v = ApICurrentView();
    if (!v) return;
    const TPixelRect clip = v->pixelViewport;
    v->ResetViewport();
    ApISelectFont(b.FontName.empty() ? Kims.ConsoleFont : ApIFontIndexByName(b.FontName));
    const TKimsRect r{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
    if (!b.NoFill) {
      // A FillColour of 0 or more is the colour packed in Define; below 0 the background's palette
      // entry is used.
      if (b.FillColour >= 0) v->PixelFillRect(r.X1, r.Y1, r.X2, r.Y2, static_cast<platform::TColor>(b.FillColour));
      else v->PixelFillRectIndex(r.X1, r.Y1, r.X2, r.Y2, b.Background & 15);
    }
    // Store took one off the width, so one is added back. The 56 pixels of a label of 6 in cells
    // of 8 with a bevel of 2 leave (56-4)/8 = 6 characters; a longer text is cut.
    const int room = std::max(0, (b.Width + 1 - 2 * b.ReleasedBevel) / std::max<int>(1, ApICellWidth));
    if (static_cast<int>(text.size()) > room) text.resize(static_cast<size_t>(room));
    const int textWidth = static_cast<int>(text.size()) * ApICellWidth;
    // A label that ends in a blank is set to the left, one letter's width from the edge; others
    // are centred. A trailing blank in the text thus chooses the alignment.
    int x = !text.empty() && text.back() == ' ' ? r.X1 + ApICharWidth('A') : r.X1 + (b.Width + 1 - textWidth) / 2 + 1;
    const int y = b.Height + 1 > ApICellHeight ? r.Y1 + (b.Height + 1 - ApICellHeight) / 2 : r.Y1;
    // The pressed text moves one pixel to the right if it has a hot letter or if the bevel is the
    // same in both states.
    if (pressed && (hot != std::string::npos || b.ReleasedBevel == b.PressedBevel)) ++x;
    const platform::TColor back = ApIPalette(b.Background), fore = ApIPalette(b.TextColour);
    v->SystemTextOutColored(text, x, y, back, fore);
    if (hot != std::string::npos && hot < text.size()) {
      const int hx = x + static_cast<int>(hot) * ApICellWidth;
      if ((b.HotColour & 15) != (b.TextColour & 15)) {
        v->SystemTextOutColored(text.substr(hot, 1), hx, y, back, ApIPalette(b.HotColour));
      } else {
        const int uy = ApIWindowHeight == 350 ? y + ApICellHeight - 1 : y + ApICellHeight - 3;
        const std::uint8_t pen = v->penColorIndex;
        v->SetPenColorIndex(b.HotColour & 15);
        v->PixelLine(hx, uy, hx + ApICellWidth - 1, uy);
        v->SetPenColorIndex(pen);
      }
    }
    // The bevel comes after the text and without filling, or it would wipe out the label.
    if (bevel > 0) {
      if (pressed) KimsBevelSunkenPx(r, false, bevel, b.Background);
      else KimsBevelRaisedPx(r, false, bevel, b.Background);
    }
    v->pixelViewport = clip;
    return;
  }
  if (!b.NoFill) KimsFillCells(b.X, b.Y, b.Width, b.Height, attribute);
  if (static_cast<int>(text.size()) > b.Width) text.resize(static_cast<size_t>(b.Width));
  // An odd remainder goes to the right: 5 characters in 10 cells from column 5 start at 5 + 5/2 =
  // 7, with 2 cells free before them and 3 after. An even height puts the text in the upper of the
  // two middle rows.
  const int column = b.X + (b.Width - static_cast<int>(text.size())) / 2;
  DrawLabel(b, text, column, b.Y + (b.Height - 1) / 2, attribute, hot);
  // The text screen has no bevels, so a pressed button there differs just by its second text.
  if (KimsOnGraphicScreen() && bevel > 0) {
    if (pressed) KimsFrameSunken(b.X, b.Y, b.Width, b.Height, "", false, bevel, attribute);
    else KimsFrameRaised(b.X, b.Y, b.Width, b.Height, "", false, bevel, attribute);
  }
}

// The old operands are dropped before the base is read, and the end is set one past the single new
// cell, so the caller finds exactly one operand. Whatever is needed from the operands must be read
// before this call.
void ReturnNumber(double value) {
  KimsDropOperands();
  TOperandBus& bus = OperandBus;
  const int w0 = bus.ArgBase();
  bus.Cells[w0] = MakeCell(tag::Number, value);
  bus.SetArgEnd(w0 + 1);
}

}  // namespace

std::map<std::uint16_t, TKimsButton>& KimsButtons() {
  // The table is created on first use and lasts until the program ends. It is ordered by button
  // number, which the backward search in KimsCheckButton relies on.
  static std::map<std::uint16_t, TKimsButton> buttons;
  return buttons;
}

// A pair of tildes marks the hot letter: E~x~it is shown as Exit with hot 1. A single tilde, or
// two with nothing between them, are removed without marking a letter, and hot stays npos.
std::string KimsButtonLabel(const std::string& text, std::size_t& hot) {
  hot = std::string::npos;
  const size_t open = text.find('~');
  if (open == std::string::npos) return text;
  const size_t close = text.find('~', open + 1);
  std::string shown = text;
  // The closing mark goes first; removing the opening one would move it one place to the left.
  // Afterwards the marked letter stands where the opening mark was.
  if (close != std::string::npos) shown.erase(close, 1);
  shown.erase(open, 1);
  if (close != std::string::npos && close > open + 1) hot = open;
  return shown;
}

void KimsButton() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsTagAt(ops.First(), tag::Number)) {
    ErrorByte = err::kims::NoButtonNumber;
    return;
  }
  // The number alone draws the released button, and the number followed by DOWN the pressed one;
  // anything more is a definition.
  const bool drawOnly = ops.Operands() == 1 || (ops.Operands() == 2 && ops.TagAt(ops.Count) == kimsword::Down);
  if (!drawOnly) {
    // The result can be dropped because Define has already set the error byte on failure.
    Define(ops);
    return;
  }
  const auto found = KimsButtons().find(static_cast<std::uint16_t>(ops.NumberAt(ops.First())));
  if (found == KimsButtons().end()) {
    ErrorByte = err::kims::ButtonUndefined;
    return;
  }
  Draw(found->second, ops.Operands() == 2);
}

void KimsCheckButton() {
  const TKimsOperands ops = KimsStatementOperands();
  // Without a number in front the key is 0, which skips the search, so the answer is 0.
  int key = ops.Operands() >= 1 && ops.IsTagAt(ops.First(), tag::Number) ? static_cast<int>(ops.NumberAt(ops.First())) : 0;
  // The place starts one cell outside the console, so in cells a click without X or Y hits no cell
  // button. The limits start at 1, which leaves out a button 0, as 0 means no hit.
  int x = ApIColumns + 1, y = ApIRows + 1, highest = 65535, lowest = 1;
  bool pixel = false;
  for (int i = ops.First(); i <= ops.Count; ++i) {
    const int t = ops.TagAt(i);
    const int v = static_cast<int>(ops.NumberAt(i));
    if (t == kimsword::X) x = v;
    else if (t == kimsword::Y) y = v;
    else if (t == kimsword::Max) highest = v;
    else if (t == kimsword::Min) lowest = v;
    else if (t == kimsword::Pixel) pixel = true;
  }
  // The click's place in pixels and in cells.
  int px = x, py = y, column = x, row = y;
  // Both forms are needed because pixel and cell buttons share one table. Pixels count from 0 and
  // cells from 1: with cells of 8, pixel 16 lies in column 3, and column 3 stands for its left
  // edge, pixel 16.
  if (pixel) {
    column = ApICellWidth ? x / ApICellWidth + 1 : x;
    row = ApICellHeight ? y / ApICellHeight + 1 : y;
  } else {
    px = (x - 1) * ApICellWidth;
    py = (y - 1) * ApICellHeight;
  }
  int hit = 0;
  const auto& buttons = KimsButtons();
  // The search runs from the highest number down and stops at the first hit, so where buttons
  // overlap or share a key, the higher number wins.
  for (auto it = buttons.rbegin(); key != 0 && it != buttons.rend() && hit == 0; ++it) {
    const TKimsButton& b = it->second;
    if (b.Number < lowest || b.Number > highest) continue;
    if (key == kClickLeft || key == kClickRight) {
      // The right and lower edges differ on purpose: a pixel button's X + Width is its last pixel,
      // while a cell button's X + Width is the first column after it.
      const bool in = b.Pixel ? (b.X <= px && px <= b.X + b.Width && b.Y <= py && py <= b.Y + b.Height)
                              : (b.X <= column && column < b.X + b.Width && b.Y <= row && row < b.Y + b.Height);
      if (in) hit = b.Number;
    } else if (std::find(b.Keys.begin(), b.Keys.end(), static_cast<std::uint16_t>(key)) != b.Keys.end()) {
      hit = b.Number;
    }
  }
  ReturnNumber(hit);
}

void KimsButtonCode() {
  const TKimsOperands ops = KimsStatementOperands();
  if (ops.Operands() < 1 || !ops.IsTagAt(ops.First(), tag::Number)) {
    ErrorByte = err::kims::NoButtonNumber;
    return;
  }
  const auto found = KimsButtons().find(static_cast<std::uint16_t>(ops.NumberAt(ops.First())));
  if (found == KimsButtons().end()) {
    ErrorByte = err::kims::ButtonUndefined;
    return;
  }
  // The code is the rounded RETVOL number of the definition; looking it up does not draw or change
  // the button.
  ReturnNumber(found->second.Code);
}

}  // namespace kv
