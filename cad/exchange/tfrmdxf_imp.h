#pragma once
// The editor's DXF import: the open dialog with the import options (import into graphics
// elements, dimensions as sets of elements, the texts' code page), the import form that reads
// the file, puts the generated program into the debugger, runs it and draws its contours as
// contour records, and the name form of a new drawing.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "cad/exchange/kvr_file.h"
#include "platform/button_control.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"

namespace kv::cad {

// The open dialog "Импорт DXF" with its option panel. On a screen (or with a modal-form
// responder) Execute shows `TExtraOpenDialogForm`; a batch run answers the platform's open
// dialog from KV_ANSWERS and the options keep what they were set to.
struct TExtraOpenDialog {
  std::string GraphicsCaption, DimsCaption;
  bool Graphics = true, DimsAsSets = true;
  int Encoding = 0;  // 0 "Windows", 1 "DOS"
  bool DosText() const { return Encoding == 1; }
  std::string FileName;
  bool Execute();
  // The platform's open dialog of the import, the file it returns (nullopt when cancelled).
  std::optional<std::string> RunOpenDialog() const;
};

// The dialog's window: the file's name with "..." (the platform's open dialog), below it the
// option panel "OptionPanel" (the two check boxes, "Кодировка:" and the encoding list), then
// "Открыть" and "Отмена".
class TExtraOpenDialogForm {
 public:
  explicit TExtraOpenDialogForm(TExtraOpenDialog& dialog);
  TExtraOpenDialog& Dialog;
  platform::TForm Form;
  platform::TPanelControl BackPanel;  // the dialog's face under the controls
  platform::TLabelControl NameLabel;
  platform::TEditControl NameEdit;
  platform::TButtonControl NameBtn;
  platform::TPanelControl OptionPanel;
  platform::TCheckControl GraphicsBox{platform::ckCheckBox}, DimsBox{platform::ckCheckBox};
  platform::TLabelControl EncodingLabel;
  platform::TComboBoxControl EncodingBox;
  platform::TButtonControl OpenBtn, CancelBtn;
  int Result = 0;  // 1 "Открыть", 2 "Отмена"
  // The encodings "Windows" and "DOS", the first selected; the dialog's DosText follows.
  void FillEncodings();
  void EncodingChange();
  // "Открыть": the name and the check boxes go into the dialog; false (the form stays) with
  // no name.
  bool Accept();
};

// The contour k of the editor's tables as a contour record (code 20, 13 bytes) with the
// layer, colour and line style of `attrs` and its element records (37 bytes each, the end
// node the last), appended to the current graphics base; nothing for one of a single record.
void KvrDrawContourRecords(int32_t k, const TKvrAttrs& attrs);

class TFrmDXF_Imp {
 public:
  std::string FileName, Caption = "DXFImport";
  void SetFileName(const std::string& name);

  // The editor around the import (each may stay unset).
  std::function<void(const std::string& text)> Status;
  std::function<void()> ShowAll;
  bool ModelMode = false;    // the view panel shows a model: the program draws, no records
  int32_t ColourIndex = 0;   // the view panel's colour box
  // Reads the file, writes its program into the debugger, runs it and, without run errors and
  // outside model mode, draws the contours; true when it got so far.
  bool ImportBtnClick(const TExtraOpenDialog& options);
};
TFrmDXF_Imp& KcadDxfImportForm();

// The view panel's import command: the dialog, then the import of the chosen file.
bool KcadImportDxf();

// The name form "Создание нового чертежа": the name typed (at most 85 characters), empty when
// cancelled. Answerable from KV_ANSWERS.
std::string KcadAskNewSegmentName();

}  // namespace kv::cad
