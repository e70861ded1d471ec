#pragma once
// The parameter choice as the tests show it: three named parameters and an unnamed row, the
// second parameter selected.
#include "cad/views/tfselparam_form.h"
#include "platform/codepage.h"

namespace kv::cad::test {

inline TParamTable SelParamTable() {
  TParamTable t;
  t.Add("WW", "25.5");
  t.Add("", "7");
  t.Add("HH", "10");
  t.Add("NN$", platform::FromUtf8("плита"));
  return t;
}

inline void ShowSelParamScene(TFSelParam& form) {
  form.Fill(SelParamTable());
  form.VarsList.Select(1);
  form.Form.Show();
}

}  // namespace kv::cad::test
