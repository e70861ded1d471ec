/*
 * Runs the modal choosers: a check list, a list with a search line, a font list built on it, and a
 * popup menu with submenus. A window is filled first, then shown until something sets its modal
 * result, and the caller reads the selection, checks or choice afterwards. The search list works
 * through the pointer lb_, so the font window swaps in its own control and keeps the searching and
 * key handling. PressOwn and Answer choose by text and end in the same state as a person's action.
 */
#include "planning/common/choosers.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/screen_metrics.h"
#include "platform/timer.h"
#include "platform/virtual_keys.h"
#include "platform/form.h"

namespace kv::planning {

namespace {

// Folds a to z and no other letters, so a typed search distinguishes the case of Cyrillic text.
char LatinUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// An empty text matches every entry.
bool BeginsWith(const std::string& entry, const std::string& text) {
  if (entry.size() < text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (LatinUpper(entry[i]) != LatinUpper(text[i])) return false;
  return true;
}

std::vector<std::string> TextsOf(const std::vector<TListItem>& items) {
  std::vector<std::string> texts;
  for (const TListItem& i : items) texts.push_back(i.Text);
  return texts;
}

}  // namespace

// The search starts at the selected entry itself, so typing further letters stays on it while it
// still fits, and then wraps to the start. With "bolt", "nut", "bush", entry 1 selected and the
// text "b", it gives 2. A selection of -1 starts at 0, and no match gives -1.
int SearchEntry(const std::vector<std::string>& entries, int selected, const std::string& text) {
  const int n = static_cast<int>(entries.size());
  const int from = std::clamp(selected, 0, n);
  for (int i = from; i < n; ++i)
    if (BeginsWith(entries[static_cast<size_t>(i)], text)) return i;
  for (int i = 0; i < from; ++i)
    if (BeginsWith(entries[static_cast<size_t>(i)], text)) return i;
  return -1;
}

// ---------------------------------------------------------------- TfrmCheckMenu

TfrmCheckMenu::TfrmCheckMenu() {
  form_.SetCaption(platform::FromUtf8("Выберите элементы"));
  form_.SetBounds(0, 0, 263, 449);
  list_.SetParentWindow(form_.ScrollBox());
  list_.SetCheckBoxes(true);
  // The lowest 41 pixels are left for the buttons.
  list_.SetBounds(0, 0, 263, 449 - 41);
  list_.SetPopupMenu(&menu_);
  const auto item = [this](const char* utf8, std::function<void(TListItem&)> change) {
    platform::TMenuItem m;
    m.Caption = platform::FromUtf8(utf8);
    // The change is captured by copy because it runs long after this constructor's arguments are
    // gone.
    m.OnClick = [this, change] {
      for (TListItem& i : list_.Items) change(i);
      list_.Invalidate();
    };
    menu_.Items.push_back(m);
  };
  item("Выделить все", [](TListItem& i) { i.Checked = true; });
  item("Снять выделение", [](TListItem& i) { i.Checked = false; });
  item("Инвертировать выделение", [](TListItem& i) { i.Checked = !i.Checked; });
  // The buttons stand at 89 and 180, each 75 wide, which leaves 8 pixels at the right edge and 16
  // between them.
  AddButton(platform::FromUtf8("ОК"), 263 - 2 * 83 - 8, 449 - 33, 75, 25, mrOk);
  AddButton(platform::FromUtf8("Отмена"), 263 - 83, 449 - 33, 75, 25, mrCancel);
}

// The context menu's items by caption, then an entry by its text (its check turned over).
bool TfrmCheckMenu::PressOwn(const std::string& caption) {
  for (size_t i = 0; i < menu_.Items.size(); ++i)
    if (menu_.Items[i].Caption == caption) {
      // Menu captions are tried before entries, so an entry with the same text as a menu item
      // cannot be reached here.
      menu_.Choose(i);
      return true;
    }
  for (size_t i = 0; i < list_.Items.size(); ++i)
    if (list_.Items[i].Text == caption) {
      list_.SetItemIndex(static_cast<int>(i));
      list_.Toggle(static_cast<int>(i));
      return true;
    }
  return false;
}

void TfrmCheckMenu::SendKey(std::uint16_t vk, unsigned, char) {
  // The list has the first say; Return and Escape close the window only if it did not use the key.
  if (list_.HandleKey(vk)) return;
  if (vk == platform::VK_RETURN) SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- TfrmSizeList

TfrmSizeList::TfrmSizeList() {
  form_.SetCaption(platform::FromUtf8("Выберите строчку"));
  form_.SetBounds(0, 0, 424, 294);
  search_.SetParentWindow(form_.ScrollBox());
  search_.SetBounds(0, 0, 424, 22);
  search_.Show();
  search_.Events.KeyDown = [this](std::uint16_t& key, unsigned) {
    if (key == platform::VK_ESCAPE) {
      // Escape in the search line empties it and does not close the window; the zeroed key marks
      // it as used.
      search_.SetText("");
      key = 0;
    } else if (key == platform::VK_RETURN) {
      SearchKey(0);
    } else if (key == platform::VK_DOWN || key == platform::VK_UP) {
      // The arrows move the list's selection while typing stays in the search line, which then
      // shows the newly selected text.
      lb_->HandleKey(key);
      search_.SetText(Selected());
      key = 0;
    }
  };
  search_.Events.KeyPress = [this](char& ansi) {
    // The character is not yet in the text when this runs, so SearchKey appends it itself. The
    // cast is needed where char is signed: the byte 0xC0 would be -64 and fail the comparison.
    // Blanks and control characters start no search.
    if (static_cast<unsigned char>(ansi) > ' ') SearchKey(ansi);
  };
  UseList(list_);
}

// Makes the given list the active one and hides the one before it. The list is not owned, so it
// must live as long as the window. The handlers read lb_ when they run, and so follow a later
// change of list.
void TfrmSizeList::UseList(TItemListControl& list) {
  if (lb_) lb_->SetVisible(false);
  lb_ = &list;
  list.SetParentWindow(form_.ScrollBox());
  list.SetBounds(0, 22, 424, 294 - 22);
  list.SetVisible(true);
  list.OnClick = [this] { search_.SetText(Selected()); };
  list.OnDoubleClick = [this] {
    // A double click where nothing is selected must not close the window with OK.
    if (lb_->ItemIndex() >= 0) SetModalResult(mrOk);
  };
}

void TfrmSizeList::SetLines(const std::vector<std::string>& lines) {
  lb_->Items.clear();
  for (const std::string& l : lines) lb_->Items.push_back({l, false});
  // The old index could point past the new items, so it is dropped before the control is told of
  // the change.
  lb_->SetItemIndex(-1);
  lb_->ItemsChanged();
}

// Selects the first entry equal to the whole text without regard to case. If there is none, the
// text stays in the search line and nothing is selected.
void TfrmSizeList::SetLine(const std::string& line) {
  search_.SetText(line);
  const std::string wanted = platform::AnsiUpperCase(line);
  for (size_t i = 0; i < lb_->Items.size(); ++i)
    if (platform::AnsiUpperCase(lb_->Items[i].Text) == wanted) {
      lb_->SetItemIndex(static_cast<int>(i));
      return;
    }
  lb_->SetItemIndex(-1);
}

// Gives an empty text when nothing is selected, which looks the same as an empty entry; test the
// list's index to tell them apart.
std::string TfrmSizeList::Selected() const {
  const int i = lb_->ItemIndex();
  return i >= 0 ? lb_->Items[static_cast<size_t>(i)].Text : std::string();
}

// A typed value of 0 searches for the line's text as it stands. Without a match the selection
// stays where it was.
void TfrmSizeList::SearchKey(char typed) {
  std::string text = search_.Text();
  if (typed) text += typed;
  const int found = SearchEntry(TextsOf(lb_->Items), lb_->ItemIndex(), text);
  if (found >= 0) lb_->SetItemIndex(found);
}

// Takes an exact, case-sensitive match and closes with OK; without one the window is unchanged and
// the result is false.
bool TfrmSizeList::Answer(const std::string& text) {
  for (size_t i = 0; i < lb_->Items.size(); ++i)
    if (lb_->Items[i].Text == text) {
      lb_->SetItemIndex(static_cast<int>(i));
      SetModalResult(mrOk);
      return true;
    }
  return false;
}

void TfrmSizeList::Shown() {
  // Every showing starts with the keys in the search line, wherever Tab left them last time.
  listHasKeys_ = false;
  search_.SetFocus();
}

void TfrmSizeList::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  if (vk == platform::VK_TAB) {
    // Tab passes the keys between search line and list. The list receives them through HandleKey
    // below, so focus is set only on the way back to the search line.
    listHasKeys_ = !listHasKeys_;
    if (!listHasKeys_) search_.SetFocus();
    return;
  }
  if (!listHasKeys_) {
    search_.SendKey(vk, shift, ansi);
    return;
  }
  // Reached only while the list has the keys, so here Return accepts a selected line and Escape
  // cancels.
  if (lb_->HandleKey(vk)) return;
  if (vk == platform::VK_RETURN && lb_->ItemIndex() >= 0) SetModalResult(mrOk);
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

// ---------------------------------------------------------------- TFontListBox

TFontListBox::TFontListBox() {
  Font().height = -11;  // 8 points
  // The handler holds a pointer to this object, so the list must stay where it was constructed.
  OnDrawItem = [this](platform::TCanvas& c, int index, const platform::TRect& row, bool selected) {
    DrawFontItem(c, index, row, selected);
  };
}

void TFontListBox::SetFontsample(bool on) {
  // An unchanged setting returns early and saves a repaint.
  if (on == fontsample_) return;
  fontsample_ = on;
  Invalidate();
}

void TFontListBox::SetShowTrueType(bool on) {
  if (on == showTrueType_) return;
  showTrueType_ = on;
  Invalidate();
}

void TFontListBox::FillWithScreenFonts() {
  Items.clear();
  // The platform gives the names in UTF-8, while the items hold code page text; DrawFontItem
  // converts back to find the font.
  for (const std::string& name : platform::ScreenFontNames()) Items.push_back({platform::FromUtf8(name), false});
  SetItemIndex(Items.empty() ? -1 : 0);
  ItemsChanged();
}

void TFontListBox::DrawFontItem(platform::TCanvas& c, int index, const platform::TRect& row, bool selected) {
  const std::string& name = Items[static_cast<size_t>(index)].Text;
  const std::string utf8 = platform::ToUtf8(name);
  const bool trueType = platform::OutlineFont(utf8);
  c.Brush() = {selected ? platform::TColor{15780518} : Color(), platform::TBrushStyle::bsSolid};
  // A selected row is filled one pixel inside its bounds, any other row to its full size.
  c.FillRect(selected ? platform::TRect{row.left + 1, row.top + 1, row.right - 1, row.bottom - 1} : row);
  c.Brush().style = platform::TBrushStyle::bsClear;
  const platform::TColor text = selected ? platform::ColorToRGB(platform::clHighlightText)
                                         : platform::ColorToRGB(platform::clWindowText);
  int x = row.left + 2;
  // Outline fonts get a mark of two overlapping letters, and the name then starts 20 pixels
  // further right. On a selected row both letters take the highlight text colour.
  if (showTrueType_ && trueType) {
    c.Font() = {"Times New Roman", -13, platform::fsBold, text};
    c.TextOut(row.left + 2, row.top + 1, "T");
    c.Font().color = text == platform::ColorToRGB(platform::clHighlightText) ? text : platform::TColor{8421504};
    c.TextOut(row.left + 8, row.top + 6, "T");
    x += 20;
  }
  // Draws a text centred vertically in the row and returns its right edge, so the next part can
  // follow. The font is set before measuring: a text 16 high in a row of 22 starts 3 pixels down.
  const auto centred = [&](const platform::TFont& font, int left, const std::string& t) {
    c.Font() = font;
    c.Font().color = text;
    const int y = row.top + (row.Height() - c.TextHeight(t)) / 2;
    c.TextRect(row, left, y, t);
    return left + c.TextWidth(t);
  };
  if (fontsample_) {
    // The name comes first in Arial and the sample 20 pixels after it, so the name can be read
    // even when the font's own letters cannot.
    if (showFontName_) x = centred({"Arial", Font().height, 0, text}, x, name) + 20;
    centred({utf8, -16, 0, text}, x, name);
  } else {
    centred(Font(), x, name);
  }
}

TfrmFontList::TfrmFontList() {
  form_.SetCaption(platform::FromUtf8("Выберите шрифт"));
  // The base constructor has already installed its plain list; this hides it and puts the font
  // list in its place.
  UseList(fonts_);
  fonts_.SetFontsample(true);
  fonts_.SetShowFontName(true);
  fonts_.SetShowTrueType(false);
  fonts_.SetItemHeight(22);
  fonts_.FillWithScreenFonts();
}

// ---------------------------------------------------------------- TfrmRecMenu

TfrmRecMenu::TfrmRecMenu() {
  // The window is just a small anchor without a frame; the menu opens at its top left corner.
  form_.SetFrameless(true);
  form_.SetBounds(0, 0, 20, 20);
}

// Searches depth first for the item tagged with the row. The pointer leads into a vector, so it
// must be used before another item is added there.
platform::TMenuItem* TfrmRecMenu::ItemOfRow(std::vector<platform::TMenuItem>& items, int row) {
  for (platform::TMenuItem& i : items) {
    if (i.Tag == row) return &i;
    if (platform::TMenuItem* sub = ItemOfRow(i.SubItems, row)) return sub;
  }
  return nullptr;
}

// An item goes under its parent only if the parent is an earlier row already added. Row 4 with
// parent 2 becomes a subitem of row 2, while row 2 with parent 4 lands at the top level, as does
// one with parent 0. This also rules out cycles.
void TfrmRecMenu::AddItem(int row, int parent, platform::TMenuItem item) {
  item.Tag = row;
  item.OnClick = [this, row] {
    // Stored before the modal result, so the choice is ready when the modal loop ends.
    choice_ = row;
    SetModalResult(mrOk);
  };
  platform::TMenuItem* under = parent > 0 && parent < row ? ItemOfRow(menu_.Items, parent) : nullptr;
  (under ? under->SubItems : menu_.Items).push_back(std::move(item));
}

bool TfrmRecMenu::ChooseByCaption(std::vector<platform::TMenuItem>& items, const std::string& caption) {
  for (platform::TMenuItem& i : items) {
    // An item with subitems is no choice itself, so the search goes on inside it even when its
    // caption matches.
    if (i.Caption == caption && i.SubItems.empty()) {
      if (!i.Enabled) return true;  // shown, but a disabled item chooses nothing
      if (i.OnClick) i.OnClick();
      return true;
    }
    if (ChooseByCaption(i.SubItems, caption)) return true;
  }
  return false;
}

bool TfrmRecMenu::PressOwn(const std::string& caption) { return ChooseByCaption(menu_.Items, caption); }

// Takes the whole text as a decimal row number: "3" chooses row 3, while "" and "3x" are refused
// with false. A row that is unknown, disabled or has subitems dismisses the menu, and the answer
// still counts as used.
bool TfrmRecMenu::Answer(const std::string& text) {
  char* end = nullptr;
  const long row = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end) return false;
  platform::TMenuItem* item = ItemOfRow(menu_.Items, static_cast<int>(row));
  if (!item || !item->Enabled || !item->SubItems.empty()) {
    SetModalResult(mrCancel);  // dismissed
    return true;
  }
  item->OnClick();
  return true;
}

void TfrmRecMenu::SendKey(std::uint16_t vk, unsigned, char) {
  if (vk == platform::VK_ESCAPE) SetModalResult(mrCancel);
}

void TfrmRecMenu::Shown() {
  // Reset on showing, so a dismissed menu cannot return the choice of an earlier one.
  choice_ = -1;
  const platform::TPoint p{form_.Left(), form_.Top()};
  menu_.Popup(p.x, p.y);
  // On a screen the person may close the menu without a choice: the window goes with it.
  if (platform::DisplayPresent())
    platform::SetTimer(this, 1, 100, [this] {
      // Checked every 100 ms. A chosen item sets the modal result itself, and the test for mrNone
      // keeps this from turning that OK into a cancel.
      if (!menu_.Showing() && modalResult_ == mrNone) SetModalResult(mrCancel);
    });
}

// The timer's callback uses this object, so it has to be stopped before the object is gone.
TfrmRecMenu::~TfrmRecMenu() { platform::KillTimers(this); }

}  // namespace kv::planning
