/*
 * Checks how the about window takes its look from a model's root class. The fixture builds a class
 * table with one root, the tests add ABOUT properties to it, and the form reaches the root through
 * a callback. Values are compared after FillFromModel, except for the about box, which is checked
 * as constructed.
 */
#include "launcher/about_form.h"

#include <gtest/gtest.h>

#include "runtime/model/class_model.h"
#include "tests/support/temp_dir.h"

namespace kv::launcher {
namespace {

struct About : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
  }
  // The table destroys the root added to it, so the tests never delete it themselves.
  void TearDown() override { table.DestroyAll(); }
  TClassTable table;
  TKClass* root = nullptr;
  test::TempDir dir;
};

TEST_F(About, WithoutAboutPropertiesTheDefaultsStayAndTheWindowShrinks) {
  TfrmAbout a(TfrmAbout::TKind::Splash, [this] { return static_cast<TAbstractKClass*>(root); });
  a.FillFromModel();
  EXPECT_EQ(a.FirstText(), "KavroX ");
  // No picture counts as 0 by 0, and the form adds 2 pixels each way; the 40 by 20 picture of the
  // next test gives 42 by 22.
  EXPECT_EQ(a.Form().ClientWidth(), 2);
  EXPECT_EQ(a.Form().ClientHeight(), 2);
  TfrmAbout box(TfrmAbout::TKind::AboutBox, [this] { return static_cast<TAbstractKClass*>(root); });
  EXPECT_EQ(box.FirstText(), "Jex ");
  EXPECT_EQ(box.SecondText(), "");
  EXPECT_EQ(box.Form().Caption(), "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5");
}

TEST_F(About, TheModelBrandsPictureColoursAndTexts) {
  const std::string picture = (dir / "logo.png").string();
  platform::TBitmap logo(40, 20);
  ASSERT_TRUE(logo.SaveToFile(picture));
  root->SetString(root->AddProperty("ABOUTIMAGENAME", 0), picture.c_str());
  root->SetInteger(root->AddProperty("ABOUTBKGCOLOR", 1), 0x112233);
  root->SetInteger(root->AddProperty("ABOUTTEXT1COLOR", 1), 0xFF);
  root->SetInteger(root->AddProperty("ABOUTTEXT1SIZE", 1), 12);
  root->SetInteger(root->AddProperty("ABOUTTEXT2COLOR", 1), 0xFF00);
  root->SetString(root->AddProperty("ABOUTTEXT1", 0), "Calc");
  root->SetString(root->AddProperty("ABOUTTEXT2", 0), "notice");
  TfrmAbout a(TfrmAbout::TKind::Splash, [this] { return static_cast<TAbstractKClass*>(root); });
  a.FillFromModel();
  EXPECT_EQ(a.Form().ClientWidth(), 42);
  EXPECT_EQ(a.Form().ClientHeight(), 22);
  EXPECT_EQ(a.Color(), 0x112233u);
  EXPECT_EQ(a.Text1Font().color, 0xFFu);
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels; a negative font height measures
  // the characters without the internal leading.
  EXPECT_EQ(a.Text1Font().height, -16);
  EXPECT_EQ(a.Text2Font().color, 0xFF00u);
  EXPECT_EQ(a.FirstText(), "Calc");
  EXPECT_EQ(a.SecondText(), "notice");
  // A picture that cannot be read is skipped; the rest still applies.
  root->SetStringByName("ABOUTIMAGENAME", (dir / "missing.png").string().c_str());
  // A new form is used so that the picture loaded by the first cannot remain.
  TfrmAbout b(TfrmAbout::TKind::Splash, [this] { return static_cast<TAbstractKClass*>(root); });
  b.FillFromModel();
  EXPECT_EQ(b.Picture().Width(), 0);
  EXPECT_EQ(b.FirstText(), "Calc");
  EXPECT_EQ(b.Form().ClientWidth(), 2);
}

}  // namespace
}  // namespace kv::launcher
