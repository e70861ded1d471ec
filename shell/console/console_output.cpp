/*
 * Writes, saves, restores and moves rectangles of cells on the screen that ApIScreenMode names.
 * Text-screen work goes to the grid from ConsoleText, which can stand in for a display form not
 * yet made; graphic-screen work turns cells into pixels and goes to the current view. ApIWrite and
 * ApIWriteLn take cursor and colours from the grid in both modes. A saved record carries its own
 * mode, so it can be restored after the screen has been switched.
 */
#include "shell/console/console_output.h"

#include <algorithm>

#include "graphics/kgr_view.h"
#include "graphics/text_grid.h"
#include "graphics/text_panel.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"

namespace kv {

using platform::TColor;

namespace {

// Bytes are joined one by one, low byte first, because the colour pairs follow the characters at
// an offset that need not be a multiple of 4. Hex bytes 10 20 30 00 give 0x00302010.
TColor Colour(const std::uint8_t* p) {
  return static_cast<TColor>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<TColor>(p[3]) << 24);
}

// Text at a cell of the graphic screen in the view's system-text output.
void TextOnView(std::string_view text, std::int32_t column, std::int32_t row, TColor back, TColor fore) {
  if (TKGRView* view = ApICurrentView())
    view->SystemTextOutAt(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, back, fore);
}

}  // namespace

void ShowGraphicScreen() {
  // This must come before the mode is set: making a waiting form runs ShowTextScreen, which would
  // put the mode back to text.
  EnsureDisplay();
  ApIScreenMode = kGraphicScreen;
  if (TKGRView* view = ApICurrentView()) view->SetVisible(true);
  if (ApICurrentTextPanel) ApICurrentTextPanel->SetVisible(false);
}

// The mode changes even while the form is pending; the return before ApICurrentView keeps that
// call from making the form.
void ShowTextScreen() {
  ApIScreenMode = kTextScreen;
  // A waiting display form shows the text screen when it comes.
  if (DisplayPending()) return;
  if (ApICurrentTextPanel) ApICurrentTextPanel->SetVisible(true);
  if (TKGRView* view = ApICurrentView()) view->SetVisible(false);
}

void ApISetScreenMode(std::uint8_t request) {
  switch (request) {
    case 0:
      if (ApIScreenMode == kGraphicScreen) ShowTextScreen();
      break;
    case 1:
      if (ApIScreenMode == kTextScreen) ShowGraphicScreen();
      break;
    case 2:
      // On the text screen request 2 returns at once, without waiting.
      if (ApIScreenMode == kGraphicScreen) {
        ApIWaitAnyInput();
        ShowTextScreen();
      }
      break;
    default: break;
  }
}

namespace {

// box counts only on the text screen, systemFont only on the graphic one.
void WriteInAttribute(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute,
                      bool systemFont, bool box = false) {
  // Attribute 0x1E gives text colour 14 on background 1.
  const TColor fore = ApIPalette(attribute & 15), back = ApIPalette(attribute >> 4);
  if (ApIScreenMode == kTextScreen) {
    if (TTextGrid* grid = ConsoleText()) grid->WriteAt(text, column, row, fore, back, box);
  } else if (ApIScreenMode == kGraphicScreen) {
    TKGRView* view = ApICurrentView();
    if (!view) return;
    const std::int32_t x = (column - 1) * ApICellWidth, y = (row - 1) * ApICellHeight;
    if (systemFont)
      view->SystemTextOut(text, x, y, back, fore);
    else
      view->SystemTextOutAt(text, x, y, back, fore);
  }
}

}  // namespace

void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) {
  WriteInAttribute(text, column, row, attribute, false);
}

void ApIWriteBoxAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) {
  WriteInAttribute(text, column, row, attribute, false, true);
}

void ApIWriteSystemFontAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute) {
  WriteInAttribute(text, column, row, attribute, true);
}

void ApIWrite(std::string_view text) {
  TTextGrid* panel = ConsoleText();
  if (!panel) return;
  if (ApIScreenMode == kTextScreen) {
    panel->Write(text);
  } else if (ApIScreenMode == kGraphicScreen) {
    const std::int32_t column = panel->CursorColumn(), row = panel->CursorRow();
    TextOnView(text, column, row, panel->GetBackColor(), panel->ColorChr);
    // The cap keeps the cast and the sum within int32. Three characters written at column 10 move
    // the cursor to 13.
    panel->GotoXY(column + static_cast<std::int32_t>(std::min<std::size_t>(text.size(), 0xFFFF)), row);
  }
}

void ApIWriteLn(std::string_view text) {
  TTextGrid* panel = ConsoleText();
  if (!panel) return;
  if (ApIScreenMode == kTextScreen) {
    panel->WriteLn(text);
  } else if (ApIScreenMode == kGraphicScreen) {
    const std::int32_t column = panel->CursorColumn(), row = panel->CursorRow();
    // An empty text draws nothing but still ends the line.
    if (!text.empty()) TextOnView(text, column, row, panel->GetBackColor(), panel->ColorChr);
    panel->GotoXY(1, row >= ApIRows ? 1 : row + 1);
  }
}

void ApISaveScreenRect(std::unique_ptr<TApIScreenSave>& save, std::int32_t column, std::int32_t row,
                       std::int32_t height, std::int32_t width) {
  save = std::make_unique<TApIScreenSave>();
  if (ApIScreenMode == kGraphicScreen) {
    TKGRView* view = ApICurrentView();
    save->Mode = kGraphicScreen;
    save->Left = (column - 1) * ApICellWidth;
    save->Top = (row - 1) * ApICellHeight;
    // Nothing beyond the surface can be saved.
    const int cw = std::max<int>(ApICellWidth, 1), ch = std::max<int>(ApICellHeight, 1);
    // Capping the number of cells first keeps the product small: at 8 pixels a cell, 65535 / 8 =
    // 8191 cells, or 65528 pixels. A negative size becomes 0.
    save->Width = std::clamp(width, 0, 0xFFFF / cw) * ApICellWidth;
    save->Height = std::clamp(height, 0, 0xFFFF / ch) * ApICellHeight;
    if (view) {
      // With a view 640 wide and Left at 600, a width of 80 shrinks to 40; a Left beyond the edge
      // gives 0.
      save->Width = std::min(save->Width, std::max(view->Width() - save->Left, 0));
      save->Height = std::min(save->Height, std::max(view->Height() - save->Top, 0));
    }
    save->Picture = std::make_unique<platform::TBitmap>();
    // Height goes before width here, as in RestoreRectFromBitmap and CopyPixelRect.
    if (view) view->SaveRectToBitmap(save->Picture.get(), save->Left, save->Top, save->Height, save->Width);
    return;
  }
  save->Mode = kTextScreen;
  save->Left = column;
  save->Top = row;
  // The grid has 180 x 50 cells; a larger rectangle holds nothing more.
  save->Width = std::clamp(width, 0, TTextPanel::kMaxColumns);
  save->Height = std::clamp(height, 0, TTextPanel::kMaxRows);
  // Nine bytes a cell: one for the character, eight for its colours. 10 x 2 cells take 180 bytes,
  // with the colours from byte 20 on. Without a grid they stay zero.
  save->Cells.resize(static_cast<std::size_t>(save->Width) * static_cast<std::size_t>(save->Height) * 9);
  if (const TTextGrid* grid = ConsoleText()) grid->GetBlock(save->Cells.data(), column, save->Width, save->Height, row);
}

void ApIRestoreScreenRect(std::unique_ptr<TApIScreenSave>& save, bool free) {
  if (!save) return;
  const TApIScreenSave& s = *save;
  // The text screen's cells need no view (nor a display form that waits for its first need).
  TKGRView* view = s.Mode == kGraphicScreen || ApIScreenMode == kGraphicScreen ? ApICurrentView() : nullptr;
  if (s.Mode == kGraphicScreen) {
    // The pixels go to the view even when the text screen is the current one.
    if (s.Picture && view) view->RestoreRectFromBitmap(s.Picture.get(), s.Left, s.Top, s.Height, s.Width);
  } else {
    const std::size_t n = static_cast<std::size_t>(s.Width) * static_cast<std::size_t>(s.Height);
    // The record's fields can be changed after saving, so Cells must still hold nine bytes for
    // each cell before it is read.
    if (s.Width > 0 && s.Height > 0 && s.Cells.size() >= n * 9) {
      if (ApIScreenMode != kGraphicScreen) {
        if (TTextGrid* grid = ConsoleText()) grid->PutBlock(s.Cells.data(), s.Left, s.Width, s.Height, s.Top);
      } else if (view) {
        // Cells saved on the text screen, drawn on the graphic screen one text per run of equal
        // colours.
        const std::uint8_t* pairs = s.Cells.data() + n;
        for (std::int32_t r = 0; r < s.Height; ++r) {
          const std::size_t base = static_cast<std::size_t>(r) * static_cast<std::size_t>(s.Width);
          std::int32_t start = 0;
          // c goes one past the last cell so that the final run is drawn too; the c < s.Width test
          // keeps that step from comparing beyond the row. Colours A A B draw cells 0 and 1 at c =
          // 2, then cell 2 at c = 3.
          for (std::int32_t c = 1; c <= s.Width; ++c) {
            if (c < s.Width && std::equal(pairs + 8 * (base + c), pairs + 8 * (base + c) + 8, pairs + 8 * (base + start)))
              continue;
            const std::string_view run(reinterpret_cast<const char*>(s.Cells.data() + base + start),
                                       static_cast<std::size_t>(c - start));
            const std::uint8_t* pair = pairs + 8 * (base + start);
            view->SystemTextOutAt(run, (s.Left + start - 1) * ApICellWidth, (s.Top + r - 1) * ApICellHeight,
                                  Colour(pair), Colour(pair + 4));
            start = c;
          }
        }
      }
    }
  }
  if (free) save.reset();
}

void ApIMoveScreenRect(std::int32_t sourceColumn, std::int32_t sourceRow, std::int32_t targetColumn,
                       std::int32_t targetRow, std::int32_t height, std::int32_t width) {
  if (ApIScreenMode == kGraphicScreen) {
    if (TKGRView* view = ApICurrentView())
      view->CopyPixelRect((sourceColumn - 1) * ApICellWidth, (sourceRow - 1) * ApICellHeight,
                          (targetColumn - 1) * ApICellWidth, (targetRow - 1) * ApICellHeight, height * ApICellHeight,
                          width * ApICellWidth);
    return;
  }
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, sourceColumn, sourceRow, height, width);
  // The source is already copied into the record before the target is written, so the two
  // rectangles may overlap.
  save->Left = targetColumn;
  save->Top = targetRow;
  ApIRestoreScreenRect(save, true);
}

}  // namespace kv
