#pragma once
// The modal choosers: the check list of CheckMenu, the searchable line list of kvList, the font
// list of kvFontList, and the pop-up menu of RecMenu.
#include <cstdint>
#include <string>
#include <vector>

#include "planning/common/item_list.h"
#include "planning/common/modal_window.h"
#include "platform/edit_control.h"
#include "platform/popup_menu.h"

namespace kv::planning {

// The entry a search for `text` selects: from the selected entry to the end, then from the
// first; an entry matches when it begins with the text, Latin letters in either case. -1 when
// none does.
int SearchEntry(const std::vector<std::string>& entries, int selected, const std::string& text);

class TfrmCheckMenu : public TModalWindow {
 public:
  TfrmCheckMenu();
  TItemListControl& List() { return list_; }
  platform::TPopupMenu& Menu() { return menu_; }

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &list_; }

 private:
  TItemListControl list_;
  platform::TPopupMenu menu_;
};

// TfrmSizeList: the search edit over the list; a double click or Enter in the list confirms,
// Esc there cancels. The script's keys go to the edit until Tab gives them to the list.
class TfrmSizeList : public TModalWindow {
 public:
  TfrmSizeList();
  platform::TEditControl& Search() { return search_; }
  TItemListControl& List() { return *lb_; }
  void SetLines(const std::vector<std::string>& lines);
  // The incoming line: into the edit, and the entry equal to it (in any case) selected.
  void SetLine(const std::string& line);
  // The selected entry; empty when none.
  std::string Selected() const;

 protected:
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return lb_; }
  void Shown() override;
  // The list shown under the edit (the window's own unless a derived window gives another).
  void UseList(TItemListControl& list);
  TItemListControl list_;
  TItemListControl* lb_ = nullptr;

 private:
  void SearchKey(char typed);
  platform::TEditControl search_;
  bool listHasKeys_ = false;
};

// TFontListBox drawing rules over the item list.
class TFontListBox : public TItemListControl {
 public:
  TFontListBox();
  bool Fontsample() const { return fontsample_; }
  void SetFontsample(bool on);
  bool ShowFontName() const { return showFontName_; }
  void SetShowFontName(bool on) { showFontName_ = on; }
  bool ShowTrueType() const { return showTrueType_; }
  void SetShowTrueType(bool on);
  // The screen's fonts, sorted, the first selected.
  void FillWithScreenFonts();

 private:
  void DrawFontItem(platform::TCanvas& canvas, int index, const platform::TRect& row, bool selected);
  bool fontsample_ = false, showFontName_ = false, showTrueType_ = false;
};

class TfrmFontList : public TfrmSizeList {
 public:
  TfrmFontList();
  TFontListBox& Fonts() { return fonts_; }

 private:
  TFontListBox fonts_;
};

// TfrmRecMenu: a narrow form that carries the pop-up menu; the chosen item's row, -1 when the
// menu is dismissed.
class TfrmRecMenu : public TModalWindow {
 public:
  TfrmRecMenu();
  ~TfrmRecMenu() override;
  platform::TPopupMenu& Menu() { return menu_; }
  int Choice() const { return choice_; }
  // Row `row`'s item goes under the item of row `parent` when 0 < parent < row.
  void AddItem(int row, int parent, platform::TMenuItem item);

 protected:
  bool PressOwn(const std::string& caption) override;
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  void Shown() override;

 private:
  platform::TMenuItem* ItemOfRow(std::vector<platform::TMenuItem>& items, int row);
  bool ChooseByCaption(std::vector<platform::TMenuItem>& items, const std::string& caption);
  platform::TPopupMenu menu_;
  int choice_ = -1;
};

}  // namespace kv::planning
