#pragma once
// The dialog "Установки вывода ": pen widths and dash patterns stepped by spin buttons, the
// printer's calibration, the curve tolerance, the paper and printable sizes and the output
// flags. The values live in the form's record; OK checks the number texts first and only then
// stores them in the process-wide patterns, the [Print] section of the settings and the file;
// any other close reloads the stored values.
#include <array>
#include <functional>
#include <string>

#include "cad/views/kcad_print_layout.h"
#include "cad/views/kcad_print_setup.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/check_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"

namespace kv::cad {

class tKcadIni;

// The [Print] section: a missing key reads as the record's default, and what is read is
// brought into range.
TPrintSetupRecord KcadReadPrintSetup(const tKcadIni& ini);
void KcadWritePrintSetup(tKcadIni& ini, const TPrintSetupRecord& r);

// A frame with its title in the top edge.
class TPrintGroupBox : public platform::TCanvasControl {
 public:
  std::string Caption;  // Windows-1251

 protected:
  void Paint() override;
};

// The dialog's back, in the button face's colour of the labels that stand on it.
class TPrintBackPanel : public platform::TCanvasControl {
 protected:
  void Paint() override;
};

// A pair of arrow buttons, up over down; a click steps the value its tag names.
class TPrintSpinButton : public platform::TCanvasControl {
 public:
  int Tag = 0;
  std::function<void(int tag)> OnUpClick, OnDownClick;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
};

class TPrintSetUp {
 public:
  explicit TPrintSetUp(tKcadIni& ini);
  ~TPrintSetUp();
  TPrintSetUp(const TPrintSetUp&) = delete;
  TPrintSetUp& operator=(const TPrintSetUp&) = delete;

  TPrintSetupRecord Rec;
  TPrinterMetrics Metrics;
  platform::TForm Form;
  int ModalResult = 0;

  TPrintBackPanel backPanel;
  TPrintGroupBox widthGroup, sizeGroup, scaleGroup, listGroup;
  std::array<platform::TLabelControl, 4> widthCaptions;
  // LabelL0 .. LabelL3, then dDashLbl, dSpaceLbl, ddDashLbl, ddSpaceLbl, ddDotLbl: by tag.
  std::array<platform::TLabelControl, 9> valueLabels;
  std::array<TPrintSpinButton, 9> spinButtons;
  std::array<platform::TLabelControl, 7> sizeCaptions;
  platform::TLabelControl scaleXLabel, scaleYLabel, interpolateLabel, listLabel, workAreaLabel, scaleStepLabel;
  platform::TLabelControl LabelList, LabelWorkArea;
  platform::TEditControl PrintScaleX_Edit, PrintScaleY_Edit, kIterpolateEdit, Edit_Scale;
  platform::TButtonControl ChangeList, Btn_Write, Btn_Cancel;
  platform::TCheckControl CheckBox_OutInColor, CheckBox_FullWin, CheckBox_OutByExample;

  platform::TLabelControl& ValueLabel(int tag) { return valueLabels[tag]; }

  // The record into the controls.
  void ShowCurrentState();
  // The controls into the record, the pen widths in the printer's pixels. A number text that
  // is no valid value keeps the stored one.
  void MakeStructByForm();
  // Printer metrics and the stored settings again, then shown.
  void GetSetUp();
  void FormActivate();
  // The spin buttons by tag: 0..3 the widths, 4..8 the dash and dash-dot lengths.
  void SpinButtonUpClick(int tag) { Step(tag, true); }
  void SpinButtonDownClick(int tag) { Step(tag, false); }
  // "Изменить": the printer set-up dialog, then the stored settings again.
  void ChangeListClick();
  // OK's storing: the process-wide patterns, the settings object and its file.
  void Btn_WriteClick();
  // Whether the dialog may close with ModalResult; OK refuses a bad number text and puts
  // the focus in its edit, anything else reloads the stored settings.
  bool FormCloseQuery();
  // Shown modally until it may close; the modal result.
  int Execute();

 private:
  void Step(int tag, bool up);
  double* FieldOf(int tag);
  void HookNumberEdit(platform::TEditControl& edit, double& field);

  tKcadIni& ini_;
};

}  // namespace kv::cad
