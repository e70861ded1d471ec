#pragma once
// The settings dialog "Системные установки" over the live settings record: its pages "Общее",
// "Геометрия" and "Экспорт" show the record's fields; OK takes them in and writes kcad33.ini,
// Cancel gives every field its stored value back.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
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

  // The controls by name, for the tests that drive the dialog.
  platform::TCheckControl& Check(const std::string& name);
  platform::TEditControl& Edit(const std::string& name);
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
  void AddSwatch(platform::TTabSheet& page, TSwatch which, const char* label, int x, int y);
  void AddLabel(platform::TTabSheet& page, const char* caption, int x, int y, int width);
  int32_t& SwatchField(TSwatch which);

  tSetUpRec& rec_;
  tKcadIni& ini_;
  std::vector<std::unique_ptr<platform::TTabSheet>> sheets_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::TCheckControl>>> checks_;
  std::vector<std::pair<std::string, std::unique_ptr<platform::TEditControl>>> edits_;
  std::vector<std::unique_ptr<platform::TLabelControl>> labels_;
  std::array<TSwatchField, swCount> swatches_;
  platform::TButtonControl saveBtn_, cancelBtn_, helpBtn_, dogBoxBtn_;
};

}  // namespace kv::cad
