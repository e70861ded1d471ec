// The about box: its version label, its look as splash and as dialog, and the version and
// build date the built library carries; the copy-drawing form's controls.
#include <gtest/gtest.h>

#include <regex>

#include "cad/editor/kcad_about_box.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/tformcopysegm.h"
#include "platform/codepage.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

// A missing version gives four zeros and a missing date gives x's, each on its own. Text after the
// ten characters of the date is dropped: "17.12.2026 extra" shows as 17.12.2026.
TEST(KcadAboutBox, TheVersionLabelNamesVersionAndBuildDate) {
  struct Case {
    std::optional<std::array<uint16_t, 4>> version;
    std::optional<std::string> date;
    const char* text;
  } cases[] = {
      {std::array<uint16_t, 4>{3, 0, 12, 7}, "17.12.2026", "Версия 3.0.12.7 (сборка 17.12.2026)"},
      {std::array<uint16_t, 4>{3, 0, 0, 0}, std::nullopt, "Версия 3.0.0.0 (сборка xx.xx.xxxx)"},
      {std::array<uint16_t, 4>{3, 1, 0, 0}, "17.12.2026 extra", "Версия 3.1.0.0 (сборка 17.12.2026)"},
      {std::nullopt, std::nullopt, "Версия 0.0.0.0 (сборка xx.xx.xxxx)"},
  };
  for (const Case& c : cases) EXPECT_EQ(KcadVersionText(c.version, c.date), FromUtf8(c.text));
  EXPECT_TRUE(kcadIs33());
}

// One box goes through both looks in turn, so MakeDialog has to undo what MakeSplash set: the
// missing frame, the visible form and the hidden contacts.
TEST(KcadAboutBox, ItIsTheSplashFirstAndThenTheDialog) {
  TKavroCADAboutBox box(std::array<uint16_t, 4>{3, 0, 0, 0}, std::string("17.12.2026"));
  EXPECT_EQ(box.Form.Caption(), FromUtf8("KavroCAD информация"));
  EXPECT_EQ(box.VersionLabel.Caption(), FromUtf8("Версия 3.0.0.0 (сборка 17.12.2026)"));
  EXPECT_EQ(box.VersionLabel2.Caption(), "");
  box.MakeSplash(false);
  EXPECT_FALSE(box.Form.Visible());  // only a standalone start shows it
  EXPECT_TRUE(box.Form.Frameless());
  EXPECT_EQ(box.Form.Width(), box.Picture.Width() - 2);
  EXPECT_EQ(box.Form.Height(), box.Picture.Height() - 2);
  for (auto& l : box.Contacts) EXPECT_FALSE(l.Visible());
  // The argument decides whether the splash is shown; the call with false above had already given
  // the form its size and removed its frame.
  box.MakeSplash(true);
  EXPECT_TRUE(box.Form.Visible());
  EXPECT_TRUE(test::MatchesGolden(box.Form.Picture(), "kcad_splash.png"));
  box.MakeDialog();
  EXPECT_FALSE(box.Form.Frameless());
  // MakeDialog hides the form again, so the caller has to show it, as the test does before
  // comparing the picture.
  EXPECT_FALSE(box.Form.Visible());
  EXPECT_EQ(box.Picture.Left(), 0);
  EXPECT_EQ(box.Form.Height(), box.Picture.Height() + 20);
  EXPECT_TRUE(box.Contacts[0].Visible());
  EXPECT_TRUE(box.Contacts[1].Visible());
  // The dialog brings back the first two contact lines only; the third stays hidden in both looks.
  EXPECT_FALSE(box.Contacts[2].Visible());
  box.Form.Show();
  EXPECT_TRUE(test::MatchesGolden(box.Form.Picture(), "kcad_about.png"));
}

// Reads the resources out of the library file itself, at the path the build supplies as
// KV_KCAD_LIBRARY, so it needs the library to be built first.
TEST(KcadAboutBox, TheBuiltLibraryCarriesItsVersionAndBuildDate) {
  platform::TResourceBundle bundle;
  ASSERT_TRUE(bundle.Open(KV_KCAD_LIBRARY));
  platform::HRSRC v = bundle.FindResource(platform::RT_VERSION, "#1");
  const auto version = platform::ReadFileVersion(static_cast<const uint8_t*>(bundle.LoadResource(v)),
                                                 platform::TResourceBundle::SizeofResource(v));
  // Stops here when the version block can't be read, since the next line dereferences the result.
  ASSERT_TRUE(version);
  // Only the major number is fixed; the other three may change without touching this test.
  EXPECT_EQ((*version)[0], 3);
  platform::HRSRC d = bundle.FindResource(platform::RT_STRING, "#500");
  const char* date = static_cast<const char*>(bundle.LoadResource(d));
  ASSERT_TRUE(date);
  // The string is built from the resource's size, so it needs no closing zero. The pattern checks
  // the form of the date, not a particular day, because the value changes with the build.
  EXPECT_TRUE(std::regex_match(std::string(date, platform::TResourceBundle::SizeofResource(d)),
                               std::regex("[0-3][0-9]\\.[01][0-9]\\.20[0-9][0-9]")));
}

// Captions are compared apart from the picture, so a changed text is reported by its control and
// not just as differing pixels.
TEST(KcadCopyDrawingForm, ItsControls) {
  TFormCopySegm form;
  EXPECT_EQ(form.Form.Caption(), "FormCopySegm");
  EXPECT_EQ(form.LabelSource.Caption(), FromUtf8("Чертеж ИСТОЧНИК"));
  EXPECT_EQ(form.LabelBase.Caption(), FromUtf8("Базовая точка"));
  EXPECT_EQ(form.CopyButton.Caption(), FromUtf8("Копировать"));
  EXPECT_EQ(form.CancelButton.Caption(), FromUtf8("Отменить"));
  form.Form.Show();
  EXPECT_TRUE(test::MatchesGolden(form.Form.Picture(), "kcad_copy_drawing.png"));
}

}  // namespace
}  // namespace kv::cad
