#include "shell/console/line_edit.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <type_traits>

#include "graphics/kgr_view.h"
#include "graphics/text_grid.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/edit_control.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_fonts.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/host_libraries.h"
#include "shell/console/keyboard.h"

namespace kv {
namespace {

using platform::TColor;
using platform::TEditControl;

// An edit control of the host: (text colour, background) -> the control, freed here.
using TCreateTEdit = TEditControl* (*)(TColor textColour, TColor background);
static_assert(std::has_virtual_destructor_v<TEditControl>, "a host's edit is freed by the host's own destructor");

std::unique_ptr<TEditControl> CreateEdit(TColor textColour, TColor background) {
  const THostLibrary* host = nullptr;
  static constexpr THostLibrary kLauncher = THostLibrary::Launcher, kJex = THostLibrary::Jex;
  if (ApIHostKind == hkLauncher) host = &kLauncher;
  if (ApIHostKind == hkJex) host = &kJex;
  if (host)
    if (auto create = reinterpret_cast<TCreateTEdit>(HostProc(*host, "KX_CreateTEdit")))
      if (TEditControl* edit = create(textColour, background)) return std::unique_ptr<TEditControl>(edit);
  // The hosts' own edit is required; without one the console's serves.
  return std::make_unique<TEditControl>();
}

// The font of an edit by the rules of Place.
platform::TFont EditFont(std::string_view fontName) {
  platform::TFont font;
  if (fontName.empty()) {
    font.name = ApICurrentTextPanel ? ApICurrentTextPanel->Font().name : kConsoleFont;
    font.height = ApICellHeight;
    return font;
  }
  if (const int index = ApIFontIndexByName(fontName)) {
    font.name = ApIFontName(index);
    font.height = FontHeightOfName(font.name);
    return font;
  }
  font.name = std::string(fontName);
  if (const auto comma = fontName.find(','); comma != std::string_view::npos) {
    font.name = std::string(fontName.substr(0, comma));
    const std::string_view digits = fontName.substr(comma + 1, 3);
    int height = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), height);
    if (ec == std::errc() && end == digits.data() + digits.size() && height > 0) font.height = height;
  }
  return font;
}

// Cut or padded to `count` characters.
std::string Fitted(const std::string& text, std::int32_t count) {
  std::string shown = text.substr(0, static_cast<std::size_t>(std::max(count, 0)));
  shown.resize(static_cast<std::size_t>(std::max(count, 0)), ' ');
  return shown;
}

// Step 8 of an editing: the text drawn where the edit was.
void LeaveDrawn(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                TColor textColour, TColor background, const platform::TFont& font) {
  const int cw = ApICellWidth ? ApICellWidth : 8, ch = ApICellHeight ? ApICellHeight : 16;
  if (ApIScreenMode == kTextScreen) {
    if (TTextGrid* grid = ConsoleText())
      grid->WriteAt(Fitted(text, width / cw), x / cw + 1, y / ch + 1, textColour, background);
    return;
  }
  TKGRView* view = ApICurrentView();
  if (!view || width <= 0) return;
  view->PixelFillRect(x, y, x + width - 1, y + std::max(height, 1) - 1, background);
  view->FontTextOut(text, x, y, width, background, textColour, font);
}

}  // namespace

TLineEdit& LineEdit() {
  static TLineEdit edit;
  return edit;
}

void TLineEdit::SetFinished(bool finished) {
  Finished = finished;
  if (OnFinish) OnFinish(finished);
}

void TLineEdit::Place(TEditControl& edit, const std::string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                      TColor textColour, TColor background, std::string_view fontName) {
  edit.Hide();
  platform::TFont font = EditFont(fontName);
  const bool hostColours = ApIHostKind == hkLauncher || ApIHostKind == hkJex || ApIHostKind == hkJex3r;
  font.color = hostColours ? edit.Font().color : textColour;
  edit.SetFont(font);
  edit.SetBounds(x, y, width, std::abs(font.height));
  if (!hostColours) edit.SetColor(background);
  edit.SetText(text);
  edit.Events.KeyDown = [this](std::uint16_t& key, unsigned shift) {
    Keyboard().KeyDown(key, shift);
    // A key the editing takes is not left waiting for a reader; the one that ends it is.
    if (!Finished) Keyboard().KeyWaiting = false;
  };
  edit.Events.KeyPress = [this](char& c) {
    Keyboard().Char = static_cast<std::uint8_t>(c);
    if (KeyFilter) c = KeyFilter(c);
  };
  edit.Events.Change = [this, &edit] {
    if (!TextFilter) return;
    std::string out = edit.Text();
    TextFilter(edit.Text(), out);
    if (out != edit.Text()) edit.SetText(out);
  };
  edit.SetBorder(false);
  edit.SetEnabled(true);
}

void TLineEdit::Run(std::string& text, std::int32_t x, std::int32_t y, std::int32_t width, TColor textColour,
                    TColor background, TLineKeyFilter keyFilter, TLineTextFilter textFilter,
                    std::string_view fontName) {
  EnsureDisplay();  // the edit sits on the console's surface
  KeyFilter = std::move(keyFilter);
  TextFilter = std::move(textFilter);
  std::unique_ptr<TEditControl> edit = CreateEdit(textColour, background);
  Place(*edit, text, x, y, width, textColour, background, fontName);
  platform::TCanvasControl* under = ApIScreenMode == kTextScreen
                                        ? static_cast<platform::TCanvasControl*>(ApICurrentTextPanel)
                                        : static_cast<platform::TCanvasControl*>(ApICurrentView());
  if (under) edit->SetParentWindow(under->NativeWindow());
  edit->Show();
  edit->SetFocus();
  // The edit selects its text when it takes the focus: typing replaces it.
  edit->SelectAll();
  Edit = edit.get();
  SetFinished(false);
  if (ApIKeyKind == 0 || ApIKeyKind == 8)
    edit->SendChar(static_cast<char>(ApIKeyCode));
  else if (ApIKeyKind == 2)
    edit->CaretToEnd();
  bool defaulted = false;
  while (!Finished && !EndOfWork) {
    if (ConsolePump()) continue;
    ConsoleDefaultTaken("the line", "Enter");
    defaulted = true;
    SetFinished(true);
  }
  text = edit->Text();
  edit->Hide();
  platform::ProcessMessages();
  LeaveDrawn(text, x, y, width, edit->Height(), textColour, background, edit->Font());
  Edit = nullptr;
  edit->Events = {};
  edit.reset();
  KeyFilter = nullptr;
  TextFilter = nullptr;
  if (defaulted) {
    // The default ends the line as Enter would.
    Keyboard().Key = 0x0D;
    Keyboard().Shift = 0;
    Keyboard().KeyWaiting = true;
  }
}

void TLineEdit::ShowText(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                         TColor textColour, TColor background, std::string_view fontName) {
  if (ApIScreenMode == kTextScreen) {
    LeaveDrawn(text, x, y, width, ApICellHeight, textColour, background, {});
    return;
  }
  // Only for its font and rectangle.
  TEditControl probe;
  Place(probe, text, x, y, width, textColour, background, fontName);
  probe.Events = {};
  LeaveDrawn(text, probe.Left(), probe.Top(), probe.Width(), probe.Height(), textColour, background, probe.Font());
}

void ApIEditAt(std::string& text, std::int32_t x, std::int32_t y, std::int32_t width, TColor textColour,
               TColor background, const TConsoleExitKeys& exitKeys, TLineTextFilter textFilter,
               TLineKeyFilter keyFilter, std::string_view fontName) {
  if (width == 0) return;
  TLineEdit& e = LineEdit();
  e.ExitKeys = exitKeys;
  e.SetFinished(false);
  e.Run(text, x, y, width, textColour, background, std::move(keyFilter), std::move(textFilter), fontName);
  e.ExitKeys.reset();
  if (Keyboard().KeyWaiting)
    ApIReadKey();
  else
    ApIWaitMouseClick();
}

void ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, std::int32_t width,
                 std::uint8_t textColour, std::uint8_t background, const TConsoleExitKeys& exitKeys,
                 TLineTextFilter textFilter, TLineKeyFilter keyFilter) {
  if (width == 0) width = ApIColumns - column + 1;
  ApIEditAt(text, (column - 1) * ApICellWidth, (row - 1) * ApICellHeight, width * ApICellWidth,
            ApIPalette(textColour), ApIPalette(background), exitKeys, std::move(textFilter), std::move(keyFilter),
            {});
}

}  // namespace kv
