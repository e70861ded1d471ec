#pragma once
// The style manager "Менеджер стилей": named text styles of document blanks kept as sections of
// an ini file, each attribute with its mode (not applied, applied from the style, as the blank
// has it), picked with the scope to apply it to.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "planning/common/choosers.h"
#include "planning/common/item_list.h"
#include "planning/common/modal_window.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/ini_file.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"
#include "platform/popup_menu.h"

namespace kv::planning {

// The attributes in the order of the style's keys.
enum TStyleAttr : int {
  saFontName, saSize, saFontColor, saBkColor, saBold, saItalic, saUnderline, saStrikeOut, saVert, saLayout,
  saAlignment, kStyleAttrs
};
enum TStyleMode : int { smNotApplied = 0, smApplied = 1, smAsInBlank = 2 };

class TTPFontStyle {
 public:
  std::string Name;
  std::string FontName, fSize;
  int32_t FontColor = -1, BkColor = -1;
  int8_t FontBold = -1, FontItalic = -1, FontUnderline = -1, FontStrikeOut = -1, Vert = -1;
  int32_t Layout = -1, Alignment = -1;
  std::array<int, kStyleAttrs> Modes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

  // The section `name`: modes first, then the values; a missing value makes its mode 0. A font
  // name that is not installed (`installed` says) reads as "Tahoma".
  void Read(const platform::IniFile& ini, const std::string& name, const std::vector<std::string>& installed);
  // The section written whole in the file's key order.
  void Write(platform::IniFile& ini) const;
};

// "Стиль по умолчанию", "Стиль из буфера", "Стиль текущего поля".
const std::string& DefaultStyleName();
const std::string& BufferStyleName();
const std::string& FieldStyleName();
bool IsSpecialStyle(const std::string& name);
// The list as shown: the file's sections without the special names, "Стиль по умолчанию" first,
// "Стиль из буфера" second when the file has it, "Стиль текущего поля" after them.
std::vector<std::string> StyleListOf(const platform::IniFile& ini);
// 2, 2.5 ... 30.
std::vector<std::string> StyleSizes();
// The font height in pixels of a size in millimetres on a screen of `ppi`.
int StyleFontHeight(const std::string& size, int ppi = 96);

class TStyleOptTree;
class TStylePreview;

class TfrmStyleManager : public TModalWindow {
 public:
  TfrmStyleManager(std::string iniFile, std::vector<std::string> fonts);
  ~TfrmStyleManager() override;

  // Fills the list selecting `name` (the first entry when absent) and shows that style.
  void FillStyleList(const std::string& name);
  void SelectStyle(int index);  // a click on the list
  int StyleIndex() const { return list_.ItemIndex(); }
  std::string SelectedStyle() const;
  const std::vector<std::string>& Styles() const { return styles_; }
  bool Changed();
  void SetMode(int attr, int mode);
  int Mode(int attr) const { return modes_[attr]; }
  void SetAllModes(int mode);
  int Scope() const;
  void SetScope(int index);
  // The buttons.
  void New();
  void SaveAs();
  void Save();
  void Delete();
  void Apply();

  TItemListControl& lbStyleList() { return list_; }
  TFontListBox& lbFontList() { return fonts_; }
  platform::TEditControl& edSearch() { return fontSearch_; }
  platform::TEditControl& edStyleSearch() { return styleSearch_; }
  platform::TComboBoxControl& cbFontSize() { return size_; }
  platform::TCheckControl& chBold() { return bold_; }
  bool ControlEnabled(int attr) const;
  platform::TColor FontColor() const { return fontColor_; }
  platform::TColor Background() const { return background_; }
  void SetFontColor(platform::TColor c);
  // A key typed into a search field as the user would (Esc, Enter or a character).
  void FontSearchKey(char typed, bool escape = false);
  void StyleSearchKey(char typed, bool escape = false);
  const TTPFontStyle& Style() const { return style_; }

 protected:
  bool PressOwn(const std::string& caption) override;
  void Shown() override;

 private:
  void ReadIntoControls();
  void SaveUnder(const std::string& name);
  bool OfferSave();  // false when the user cancelled
  void EnableControls();
  void Redraw();
  std::optional<std::string> AskName();
  int HAlignShown() const;  // the radio group's index
  void DrawStyleItem(platform::TCanvas& c, int index, const platform::TRect& row, bool selected);

  std::string iniFile_;
  platform::IniFile ini_;
  TTPFontStyle style_;
  std::vector<std::string> styles_;
  std::string shown_;  // the style the controls show
  std::array<int, kStyleAttrs> modes_{};
  platform::TColor fontColor_ = 0, background_ = 0xFFFFFF;

  platform::TEditControl styleSearch_;
  TItemListControl list_;
  std::unique_ptr<TStyleOptTree> tree_;
  platform::TPopupMenu treeMenu_;
  platform::TPanelControl group_;
  platform::TLabelControl groupCaption_, sizeLabel_, patternLabel_;
  platform::TEditControl fontSearch_;
  TFontListBox fonts_;
  platform::TComboBoxControl size_;
  platform::TPanelControl fontColorPanel_, backgroundPanel_;
  platform::TButtonControl fontColorButton_, backgroundButton_;
  platform::TLabelControl fontColorLabel_, backgroundLabel_;
  platform::TCheckControl bold_{platform::ckCheckBox}, italic_{platform::ckCheckBox},
      underline_{platform::ckCheckBox}, strike_{platform::ckCheckBox}, vert_{platform::ckCheckBox};
  platform::TPanelControl vGroup_, hGroup_, applyGroup_;
  platform::TLabelControl vCaption_, hCaption_, applyCaption_;
  std::vector<std::unique_ptr<platform::TCheckControl>> vRadios_, hRadios_, applyRadios_;
  std::unique_ptr<TStylePreview> preview_;
};

}  // namespace kv::planning
