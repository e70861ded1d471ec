#pragma once
// The model search dialog: the name to find (typed or picked from the list), what kind of name
// it is (property, method or object) and whether the search starts from the current item.
// The model inspector keeps one and fills its list itself (inspector mode); otherwise the
// list is made from every class of the model when it drops down.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cad/base/kt_combo_box.h"
#include "graphics/kt_panel.h"
#include "platform/button_control.h"
#include "platform/check_control.h"
#include "platform/label_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TClassFind {
 public:
  explicit TClassFind(std::function<TAbstractClassTable*()> classTable);
  ~TClassFind();
  TClassFind(const TClassFind&) = delete;
  TClassFind& operator=(const TClassFind&) = delete;

  // Shown modally over the main form; true when "&Искать" was chosen. Without a person (no
  // display, no test acting on the form) the next KV_ANSWERS item answers: a number is the
  // button (1 search, 2 cancel), any other text is the name to search for.
  bool ShowModal();

  // The combo box's text: what the edit over it shows.
  std::string Text() const;
  void SetText(const std::string& text);
  // The list of names the combo box offers.
  void SetNames(const std::vector<std::string>& names);
  bool FromCurrent() const { return checkBox1_.Checked(); }
  // 0 property, 1 method, 2 object.
  int SearchObject() const { return radioGroupIndex_; }
  bool InspectorMode = false;

  // The form's events.
  void radioButtonsClick(platform::TCheckControl& sender);
  void RadioGroup1Click() { SetText(""); }
  void ComboBox1DropDown();
  // The inspector's set-up: no choice of the search object, properties, its own list.
  void SetInspectorMode();

  platform::TForm& Form() { return form_; }
  int& ModalResult() { return modalResult_; }
  cad::TKTComboBox& ComboBox1();
  platform::TCheckControl& RadioButton(int index) { return *radios_[index]; }
  platform::TCheckControl& CheckBox1() { return checkBox1_; }
  platform::TButtonControl& Button1() { return button1_; }
  platform::TButtonControl& Button2() { return button2_; }
  bool RadioGroupEnabled() const { return radioGroupEnabled_; }

 private:
  std::function<TAbstractClassTable*()> classTable_;
  platform::TForm form_;
  TKtPanel backPanel_, ktPanel2_;
  platform::TLabelControl label1_;
  std::unique_ptr<cad::TKTComboBox> combo_;
  platform::TEditControl comboEdit_;
  platform::TCheckControl propertyRadio_{platform::ckRadioButton}, methodRadio_{platform::ckRadioButton},
      objectRadio_{platform::ckRadioButton};
  platform::TCheckControl* radios_[3] = {&propertyRadio_, &methodRadio_, &objectRadio_};
  platform::TCheckControl checkBox1_{platform::ckCheckBox};
  platform::TButtonControl button1_, button2_;
  int radioGroupIndex_ = 0;
  bool radioGroupEnabled_ = true;
  int modalResult_ = 0;
};

}  // namespace kv::launcher
