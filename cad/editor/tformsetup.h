#pragma once
// The settings dialog "Системные установки" over the live settings record: its pages "Общее",
// "Геометрия" and "Экспорт" show the record's fields, "Библиотеки" the model library aliases,
// "Шрифты" the font tables and "Отладчик" the program editor's text attributes; OK takes them
// in and writes kcad33.ini, Cancel gives every field its stored value back.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/editor/kcad_string_grid.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/list_box_control.h"
#include "platform/memo_control.h"
#include "platform/page_control.h"

namespace kv::cad {

struct tSetUpRec;
class tKcadIni;

class TFormSetUp {
 public:
  TFormSetUp(tSetUpRec& record, tKcadIni& ini);
  ~TFormSetUp();

  platform::TForm Form;
  platform::TPageControl Pages;
  int ModalResult = 0;

  // Record to controls, controls to record.
  void OutSetUp();
  void InSetUp();
  // The apply: the controls into the record, the record into the settings file, saved.
  void WriteSetUp();
  // What closing with `ModalResult` does: Cancel reverts; OK applies and checks the projects
  // folder. False keeps the dialog open (the message was shown).
  bool FormCloseQuery();
  // Shows the dialog until it may close; the modal result.
  int Execute();

  // A swatch asks the colour dialog for its colour.
  void PickColor(int swatch);
  // "..." asks the folder dialog for the projects folder.
  void PickProjectsFolder();

  // Page "Библиотеки": the alias list (name, stored path) and its buttons; the name of the
  // selected alias is edited in `aliasNameEdit`.
  TKcadStringGrid modelAliasesTree;
  platform::TButtonControl addAliasBtn, delAliasBtn, selAliasBtn, aliasUpBtn, aliasDownBtn;
  void AddAlias();
  void DeleteAlias();
  void MoveAlias(int by);
  // "Выбрать": the folder dialog for the selected alias's path.
  void ChooseAliasFolder();
  void UpdateAliasButtons();
  // The check of algorithm 7: false keeps the dialog open (the message was shown or the
  // duplicate warning cancelled).
  bool CheckAliases();

  // Page "Шрифты": the font table of the base in work and the available fonts.
  TKcadStringGrid SG_Alias, SG_DLLfonts;
  platform::TButtonControl ButtonReplace, Btn_SaveFontTable;
  // The run-time's font table setter (SetFntTab); skipped while null.
  std::function<void(const TDogFontTable&)> SetFntTab;
  void ReplaceFont();
  void UpdateReplaceButton();
  // "Сохранить в базе": the base's table to the run-time.
  void SaveFontTable();
  // The first ten available fonts as the run-time's table.
  void ApplyDefaultFontTable();
  TDogFontTable BaseFontTable() const;

  // Page "Отладчик": the nine text attributes, their colours and styles, the preview.
  platform::TListBoxControl lbItems;
  platform::TButtonControl ButtonColor, ButtonColorBack;
  platform::TMemoControl Memo;
  void SelectEditorItem(int index);
  // "&Цвет " / "&Фон": the colour dialog for the selected attribute; takes effect at once.
  void PickEditorColor(bool background);

  // The controls by name, for the tests that drive the dialog.
  platform::TCheckControl& Check(const std::string& name);
  platform::TEditControl& Edit(const std::string& name);
  platform::TComboBoxControl& Combo(const std::string& name);
  platform::TCanvasControl& Swatch(int index) { return *swatches_[index].control; }

  enum TSwatch { swCursor, swField, swPoint, swLine, swCircle, swProfile, swSelected, swCaught, swGrid, swCount };

 private:
  struct TSwatchField {
    std::unique_ptr<platform::TCanvasControl> control;
    int32_t value = 0;
  };
  platform::TTabSheet& AddPage(const std::string& caption);
  platform::TCheckControl& AddCheck(platform::TTabSheet& page, const std::string& name, const char* caption, int x, int y,
                                    platform::TCheckKind kind = platform::ckCheckBox);
  platform::TEditControl& AddEdit(platform::TTabSheet& page, const std::string& name, const char* label, int x, int y,
                                  int width);
  platform::TComboBoxControl& AddCombo(platform::TTabSheet& page, const std::string& name, int x, int y, int width);
  void AddSwatch(platform::TTabSheet& page, TSwatch which, const char* label, int x, int y);
  void AddButton(platform::TTabSheet& page, platform::TButtonControl& b, const char* caption, int x, int y, int width,
                 std::function<void()> click);
  void BuildAliasPage(platform::TTabSheet& page);
  void BuildFontPage(platform::TTabSheet& page);
  void BuildEditorPage(platform::TTabSheet& page);
  void OutAliases();
  void InAliases();
  void OutFonts();
  void ApplyEditorStyle();
  void AddLabel(platform::TTabSheet& page, const char* caption, int x, int y, int width);
  int32_t& SwatchField(TSwatch which);

  tSetUpRec& rec_;
  tKcadIni& ini_;
  std::vector<std::unique_ptr<platform::TTabSheet>> sheets_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::TCheckControl>>> checks_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::TEditControl>>> edits_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::TComboBoxControl>>> combos_;
  std::vector<std::unique_ptr<platform::TLabelControl>> labels_;
  std::array<TSwatchField, swCount> swatches_;
  platform::TButtonControl saveBtn_, cancelBtn_, helpBtn_, dogBoxBtn_;
  std::vector<platform::TButtonControl*> pageButtons_;
  bool showingItem_ = false;  // selecting an attribute does not feed back into it
};

}  // namespace kv::cad
