#pragma once
// The save-with form's picture: two models, the second unticked, the table only it registers
// disabled, a registered file, and a destination name.
#include "cad/views/tfsave_with_form.h"
#include "platform/codepage.h"

namespace kv::cad::test {

inline void ShowSaveWithScene(TsaveWithFrm& form) {
  TSaveWithProject& p = form.Project;
  tTable_ steel{"STEEL", "WORK:STEEL", {"WORK", "/t", "FOLDER"}, 1, true};
  tTable_ bolts{"BOLTS", "WORK:BOLTS", {"WORK", "/t", "FOLDER"}, 1, true};
  tFile data{"\\parts\\data.txt", "/m/parts/data.txt", 1, true};
  p.Models = {{"\\parts\\plate.s", "/m/parts/plate.s", {data}, {steel}, 1},
              {"\\{BOLTS}\\m10.s", "/l/m10.s", {}, {steel, bolts}, 1}};
  p.Tables = {steel, bolts};
  p.Files = {data};
  p.CheckModel(1, false);
  form.ShowMarks();
  form.saveFileEdit.SetText("/home/user/copy/plate.dog");
  form.StatusBar.Text = platform::FromUtf8("Поиск моделей в сегменте Лист 1...");
  form.Form.Show();
}

}  // namespace kv::cad::test
