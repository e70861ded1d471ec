#pragma once
// "Параметры ТП": the parameters of one typical object (created, renamed, retyped, deleted with
// their values and dictionary) and its sketch (loaded from a bitmap file, cleared).
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "planning/dialogs/condition_dialog.h"
#include "planning/dialogs/sketch.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"

namespace kv::planning {

// Characters a designation may not hold: it stands between "#" in conditions.
bool RefusedInDesignation(char c);

class TfrmTipDETName : public TModalWindow {
 public:
  TfrmTipDETName();
  // "ОК": the texts trimmed, every field required.
  void OkClick();
  platform::TEditControl edKod, edName;
  platform::TComboBoxControl edType;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;

 private:
  platform::TLabelControl kodLabel_, nameLabel_, typeLabel_;
  bool keysToName_ = false;
};

// "Эскиз ТП": the sketch enlarged.
class TfrmPicture : public TModalWindow {
 public:
  TfrmPicture();
  TSketchView Image1;

 protected:
  void SendKey(std::uint16_t vk, unsigned, char) override;
};

class TfrmTipDetAttr : public TModalWindow {
 public:
  TfrmTipDetAttr(std::string objectCode, std::string applName);
  void Reopen(const std::string& focusKod = {});
  void CreateParameter();
  void EditParameter();
  void DeleteParameter();
  void LoadSketch();
  void ClearSketch();
  // A click on the sketch shows it enlarged.
  void ShowPicture();
  // "#designation#" of the current parameter, empty without one.
  std::string Reference() const;
  void SetParameters(std::vector<TTipParameter> parameters);
  TColumnList DBGridEh1;
  TSketchView Image2;

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  platform::TCanvasControl* ClickView() override { return &DBGridEh1; }

 private:
  bool NameDialog(const std::string& caption, TfrmTipDETName& dialog);
  void ShowSketch();
  std::string objectCode_, applName_, blob_;
  std::vector<TTipParameter> parameters_;
  platform::TLabelControl paramLabel_, sketchLabel_;
};

}  // namespace kv::planning
