// The library window's picture offscreen, and its tree answering the mouse.
#include <gtest/gtest.h>

#include "cad/models/tests/models_scene.h"
#include "cad/models/tfmodels_form.h"
#include "tests/support/golden_image.h"

namespace kv::cad::test {
namespace {

TEST(TFModelsForm, TheWindowShowsTreeDescriptionAndPreview) {
  const TModelsScene scene;
  TFModels w;
  scene.Fill(w);
  TFModelsForm form(w, nullptr, 100);
  ASSERT_NE(w.Selected, nullptr);
  EXPECT_EQ(w.Selected->Text, platform::FromUtf8("Вал"));
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_model_library.png"));
  // A click on the block root's row selects it; a click on a box closes its group.
  const auto rows = w.Rows();
  const auto row = [&](const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->Text == text) return static_cast<int>(i);
    return -1;
  };
  const int blocks = row(platform::FromUtf8("Блоки"));
  ASSERT_GE(blocks, 0);
  form.View.MouseDown(platform::mbLeft, 0, 40, form.View.TreeTop() + blocks * TModelsView::kRowHeight + 5);
  EXPECT_EQ(w.Selected, w.BlockRoot);
  EXPECT_FALSE(w.RunEnabled);
  const int shafts = row(platform::FromUtf8("Валы"));
  form.View.MouseDown(platform::mbLeft, 0, 4 + TModelsView::kIndent + 2, form.View.TreeTop() + shafts * TModelsView::kRowHeight + 9);
  EXPECT_FALSE(rows[static_cast<size_t>(shafts)]->Expanded);
}

}  // namespace
}  // namespace kv::cad::test
