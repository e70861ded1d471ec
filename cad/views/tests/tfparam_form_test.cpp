// The parameters window's grid: its red cells and its picture.
#include <gtest/gtest.h>

#include "cad/views/tfparam_form.h"
#include "platform/codepage.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

TEST(ParameterGrid, BadNamesAndValuesAreRedAndItsPictureShowsThem) {
  TParamTable t;
  // w is filled in before the next Add, so the test does not depend on the reference staying good
  // while the table grows.
  TParamRow& w = t.Add("WW", "25.5");
  w[pcRole] = " X";
  w[pcTitle] = FromUtf8("ширина");
  // Only the name is bad here, since it begins with a digit; the next row is the reverse, a good
  // name with a value that is no number.
  t.Add("2H", "10")[pcTitle] = FromUtf8("неверное имя");
  t.Add("HH", "abc")[pcVisible] = "0";
  // The value is left empty for EvaluateRows to fill: the expression lists the choices, and the
  // number after the semicolon picks one counting from 1, so 2 gives "green".
  t.Add("CC$", "", "red,green;2");
  t.Add("WW", "1");
  t.EvaluateRows();
  TFParamForm form(t, nullptr);
  // WW twice: both are red.
  EXPECT_TRUE(form.VarGrid.CellInvalid(0, pcName));
  EXPECT_TRUE(form.VarGrid.CellInvalid(4, pcName));
  EXPECT_FALSE(form.VarGrid.CellInvalid(2, pcName));
  EXPECT_FALSE(form.VarGrid.CellInvalid(0, pcValue));
  EXPECT_TRUE(form.VarGrid.CellInvalid(1, pcName));
  EXPECT_TRUE(form.VarGrid.CellInvalid(2, pcValue));
  EXPECT_FALSE(form.VarGrid.CellInvalid(3, pcValue));  // a list's item
  EXPECT_EQ(t.Row(3)[pcValue], "green");
  // The selected cell is part of the golden picture, so it is set before the form is shown.
  form.VarGrid.SelectCell(3, pcExpression);
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_parameters.png"));
}

}  // namespace
}  // namespace kv::cad
