#pragma once
// The find and replace dialogs as their pictures show them: a search text with its history,
// whole words on, downwards; the replace dialog asking before each replacement.
#include "cad/views/tffind_form.h"
#include "platform/codepage.h"

namespace kv::cad::test {

inline void ShowFindScene(TfindFrm& form) {
  form.SetHistory({"p12", "x(", "layer"});
  form.ComboBox1.SetText("p12");
  form.CheckBox2.SetChecked(true);
  form.Form.Show();
}

inline void ShowReplaceScene(TreplaceFrm& form) {
  form.SetHistory({"p12"});
  form.ComboBox1.SetText("p12");
  form.ComboBox2.SetText("p14");
  form.CheckBox1.SetChecked(true);
  form.CheckBox3.SetChecked(true);
  form.Form.Show();
}

inline void ShowConfirmScene(TReplaceConfirmBox& box) { box.Form.Show(); }
inline std::string ConfirmSceneText() { return platform::FromUtf8("Заменить 'p12'?"); }

}  // namespace kv::cad::test
