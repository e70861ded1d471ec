// The calculator as a user works it: buttons, caret, insert and replace, memory, and the
// library's version text.
#include <gtest/gtest.h>

#include <string>

#include "cad/tools/calc_form.h"
#include "cad/tools/calc_version.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "platform/codepage.h"
#include "platform/message_loop.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"
#include "platform/virtual_keys.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

struct CalcTest : ::testing::Test {
  TFormCalc calc{[](std::string& text, int capacity) { return CalcExpression(text, capacity); }};
  // The expression typed as the user would, caret at its end.
  void Type(const std::string& expression) {
    calc.Caret = 0;
    calc.SetExpression("");
    for (char c : expression) calc.InsertText(std::string(1, c), false);
  }
  // The user clicks into the expression at `at`.
  void PlaceCaret(int at) {
    calc.DispBox.SetFocus();
    calc.DispBox.SetSelStart(at);
    calc.Caret = at;
  }
};

TEST_F(CalcTest, ButtonsBuildTheExpressionAndTheResultFollowsEveryChange) {
  for (int tag : {2, 12, 13, 3, 16, 4}) calc.TokenButton(tag)->ClickButton();
  EXPECT_EQ(calc.Expression(), "2*(3+4");
  EXPECT_EQ(calc.resultEdit.Text(), "");  // the bracket is still open
  calc.TokenButton(14)->ClickButton();
  EXPECT_EQ(calc.Expression(), "2*(3+4)");
  EXPECT_EQ(calc.resultEdit.Text(), "14");
  EXPECT_EQ(calc.ResLabel.Caption(), "14");
}

TEST_F(CalcTest, GuardedTextGoesOnlyBehindAnOperatorOrABracket) {
  Type("23");
  PlaceCaret(1);
  calc.BtnPi.ClickButton();
  EXPECT_EQ(calc.Expression(), "23");
  // At the end the guard does not hold; behind "+" it lets the constant in.
  PlaceCaret(2);
  calc.BtnPi.ClickButton();
  EXPECT_EQ(calc.Expression(), "233.141592");
  Type("2+3");
  PlaceCaret(2);
  calc.BTN_E.ClickButton();
  EXPECT_EQ(calc.Expression(), "2+2.7182823");
  // Token buttons are not guarded.
  Type("23");
  PlaceCaret(1);
  calc.TokenButton(16)->ClickButton();
  EXPECT_EQ(calc.Expression(), "2+3");
  EXPECT_EQ(calc.resultEdit.Text(), "5");
}

TEST_F(CalcTest, ReplaceModeOverwritesBehindTheCaret) {
  Type("1+5");
  calc.BTNIns.ClickButton();  // up: replace
  ASSERT_FALSE(calc.BTNIns.Down());
  PlaceCaret(2);
  calc.TokenButton(7)->ClickButton();
  EXPECT_EQ(calc.Expression(), "1+7");
  EXPECT_EQ(calc.resultEdit.Text(), "8");
  EXPECT_EQ(calc.Caret, 3);
  calc.BTNIns.ClickButton();  // down again: insert
  PlaceCaret(1);
  calc.TokenButton(10)->ClickButton();
  EXPECT_EQ(calc.Expression(), "10+7");
}

TEST_F(CalcTest, ARejectedExpressionLeavesNoResultAndMemoryShowsTheError) {
  Type("2*/3");
  EXPECT_EQ(calc.resultEdit.Text(), "");
  EXPECT_EQ(calc.ResLabel.Caption(), "");
  calc.BtnRes.DispatchClick();
  EXPECT_EQ(calc.ResLabel.Caption(), "error");
  EXPECT_EQ(calc.resultEdit.Text(), FromUtf8("Ошибка"));
  EXPECT_TRUE(calc.MemBox.Items().empty());
}

TEST_F(CalcTest, MemoryKeepsResultsNewestFirstAndTheirExpressions) {
  Type("1/4");
  calc.BtnRes.DispatchClick();
  Type("2^3");
  calc.BtnRes.DispatchClick();
  EXPECT_EQ(calc.MemBox.Items(), (std::vector<std::string>{"8", "0.25"}));
  EXPECT_EQ(calc.MemBox.Text(), "8");
  EXPECT_EQ(calc.DispBox.Items(), (std::vector<std::string>{"2^3", "1/4"}));
  // The sign change of the memory value, and the reciprocal of the result.
  calc.BTNConvert.DispatchClick();
  EXPECT_EQ(calc.MemBox.Text(), "-8");
  Type("4");
  calc.BTNVarCon.DispatchClick();
  EXPECT_EQ(calc.MemBox.Text(), "0.25");
  EXPECT_EQ(calc.MemBox.Items().front(), "0.25");
  // A memory value goes in guarded, at the caret.
  Type("2*");
  calc.MemBox.Choose(0);
  EXPECT_EQ(calc.Expression(), "2*0.25");
  EXPECT_EQ(calc.resultEdit.Text(), "0.5");
  // The result itself too.
  Type("3-");
  calc.ResLabel.SetCaption("1.5");
  calc.ResPanelClick();
  EXPECT_EQ(calc.Expression(), "3-1.5");
}

TEST_F(CalcTest, DeleteAndBackspaceEditAroundTheCaret) {
  Type("123");
  PlaceCaret(1);
  calc.BTNDel.DispatchClick();
  EXPECT_EQ(calc.Expression(), "13");
  calc.BTNBSpace.DispatchClick();
  EXPECT_EQ(calc.Expression(), "3");
  EXPECT_EQ(calc.Caret, 0);
  calc.BTNBSpace.DispatchClick();  // nothing before the caret
  EXPECT_EQ(calc.Expression(), "3");
  calc.BTNClear.DispatchClick();
  EXPECT_EQ(calc.Expression(), "");
  EXPECT_EQ(calc.resultEdit.Text(), "");
}

TEST_F(CalcTest, TrimZerosCutsOnlyAfterADecimalPoint) {
  EXPECT_EQ(TFormCalc::TrimZeros("0.25000000"), "0.25");
  EXPECT_EQ(TFormCalc::TrimZeros("-8.00000000"), "-8");
  EXPECT_EQ(TFormCalc::TrimZeros("100"), "100");
}

TEST_F(CalcTest, EscapeClosesTheFormWhileItHoldsTheHook) {
  calc.FormActivate();
  platform::TMsg key{};
  key.Message = platform::WM_KEYDOWN;
  key.WParam = platform::VK_ESCAPE;
  const platform::TMessageHandler hook = platform::GetMessageHandler();
  ASSERT_NE(hook.Proc, nullptr);
  bool handled = false;
  hook.Proc(key, handled, hook.Data);
  EXPECT_TRUE(handled);
  EXPECT_EQ(calc.ModalResult, 2);
  calc.FormDeactivate();
  EXPECT_EQ(platform::GetMessageHandler().Data, nullptr);
}

TEST_F(CalcTest, TheFormLooksAsDesigned) {
  Type("2*(3+4)");
  calc.Form.Show();
  EXPECT_TRUE(test::MatchesGolden(calc.Form.Picture(), "kcad_calculator.png"));
}

TEST(CalcVersion, TheFixedBlockGivesTheFourNumbersAndThePreReleaseFlag) {
  std::string block = platform::MakeVersionInfo(3, 1, 2, 7);
  TKcadVersionStrings v = KcadParseVersionBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  EXPECT_EQ(v.Major, "3");
  EXPECT_EQ(v.MinorRelease, "1.2");
  EXPECT_EQ(v.Build, "7");
  EXPECT_FALSE(v.PreRelease);
  // The flags word is the fixed block's eighth.
  const size_t fixed = block.find("\xBD\x04\xEF\xFE");
  ASSERT_NE(fixed, std::string::npos);
  block[fixed + 28] = 0x02;
  v = KcadParseVersionBlock(reinterpret_cast<const uint8_t*>(block.data()), block.size());
  EXPECT_TRUE(v.PreRelease);
  const TKcadVersionStrings none = KcadParseVersionBlock(nullptr, 0);
  EXPECT_EQ(none.Major + "." + none.MinorRelease + "." + none.Build, "0.0.0.0");
}

TEST(CalcVersion, TheLibraryCarriesTheProjectsVersion) {
  platform::TResourceBundle lib;
  ASSERT_TRUE(lib.Open(KV_KCAD_LIBRARY));
  const platform::HRSRC r = lib.FindResource(platform::RT_VERSION, "#1");
  const TKcadVersionStrings v = KcadParseVersionBlock(static_cast<const uint8_t*>(lib.LoadResource(r)),
                                                      platform::TResourceBundle::SizeofResource(r));
  std::string expected = KV_PROJECT_VERSION;
  for (int dots = static_cast<int>(std::count(expected.begin(), expected.end(), '.')); dots < 3; ++dots)
    expected += ".0";
  EXPECT_EQ(v.Major + "." + v.MinorRelease + "." + v.Build, expected);
}

}  // namespace
}  // namespace kv::cad
