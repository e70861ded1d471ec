#pragma once
// TFormCalc (UnitCalc), "Калькулятор": a small stay-on-top dialog that evaluates an arithmetic
// expression while the user draws. Buttons put their tokens at the caret (insert or replace
// mode), the result shows as the expression changes, and results can be kept in a memory
// list. The evaluation itself is the editor's expression calculator.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cad/tools/kcad_back_panel.h"
#include "platform/button_control.h"
#include "platform/combo_box_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/message_loop.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"

namespace kv::cad {

// The editor's expression calculator: true with the value's text in `text`, false (text
// empty) on a bad expression. Unset, the run-time's KcadCalcExpression is used.
using TCalcEvaluator = std::function<bool(std::string& text, int capacity)>;

class TFormCalc {
 public:
  explicit TFormCalc(TCalcEvaluator evaluator = {});
  ~TFormCalc();
  TFormCalc(const TFormCalc&) = delete;
  TFormCalc& operator=(const TFormCalc&) = delete;

  TKcadBackPanel backPanel;
  platform::TForm Form;
  platform::TComboBoxControl DispBox, MemBox;
  platform::TLabelControl Label1, Label2, ResLabel;
  platform::TPanelControl ResPanel;
  platform::TEditControl resultEdit;
  // The token buttons by tag (1..28), then pi and e.
  std::array<platform::TSpeedButton, 28> Tokens;
  platform::TSpeedButton BtnPi, BTN_E, BTNIns;
  platform::TButtonControl BTNLeft, BTNRight, BTNBSpace, BTNDel, BTNClear, BtnRes, BTNConvert, BTNVarCon;

  // The caret in the expression (0 before the first character), kept across button clicks.
  int Caret = 0;
  int ModalResult = 0;

  // The token of a button's tag ("" for none).
  static std::string_view TokenOf(int tag);
  // A token button by tag, nullptr for none.
  platform::TSpeedButton* TokenButton(int tag);

  void InsertText(const std::string& text, bool guarded);
  void Evaluate();
  static std::string TrimZeros(std::string text);

  // The form's handlers.
  void Btn1Click(int tag);
  void BtnPiClick();
  void BTN_EClick();
  void BTNDelClick();
  void BTNBSpaceClick();
  void BTNClearClick();
  void BtnResClick();
  void MemBoxClick();
  void ResPanelClick();
  void BTNLeftClick();
  void BTNRightClick();
  void BTNConvertClick();
  void BTNVarConClick();
  void DispBoxChange();
  void FormActivate();
  void FormDeactivate();

  // The application's messages while the form is active (its hook).
  void HandleMessage(platform::TMsg& msg, bool& handled);

  // Shown with `input` as the expression until it closes; the result text then.
  std::string Execute(const std::string& input);
  // The expression as it stands.
  std::string Expression() const { return DispBox.Text(); }
  void SetExpression(const std::string& text);

 private:
  void StoreInMemory(const std::string& value);
  TCalcEvaluator evaluator_;
  platform::TMessageHandler previous_{};
  bool active_ = false, settingText_ = false;
};

// The editor's calculator; null while there is none.
TFormCalc* KcadCalculator();

}  // namespace kv::cad
