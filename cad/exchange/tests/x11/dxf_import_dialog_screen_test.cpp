// The DXF import dialog on a real display: a child run of the test shows it on an X server of
// the test's own (Xvfb), and the screen must show its offscreen golden picture. Skipped where
// no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/exchange/tfrmdxf_imp.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

TEST(DxfImportDialogOnTheScreen, TheDialogShowsAsDrawnOffscreen) {
  if (std::getenv("KV_DXF_DIALOG_SCREEN_CHILD")) {
    TExtraOpenDialog d;
    d.GraphicsCaption = platform::FromUtf8("Импортировать в графические элементы");
    d.DimsCaption = platform::FromUtf8("Импортировать размеры как набор элементов");
    d.FileName = "/data/plan.dxf";
    TExtraOpenDialogForm form(d);
    form.Form.Show();
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap whole;
  ASSERT_TRUE(whole.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_dxf_import_dialog.png"));
  // On a display the name's edit has the focus and its frame: what lies below it, the option
  // panel and the buttons, is compared.
  const int top = 52;
  platform::TBitmap golden(whole.Width(), whole.Height() - top);
  golden.Canvas().CopyRect({0, 0, golden.Width(), golden.Height()}, whole, {0, top, whole.Width(), whole.Height()});
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "DxfImportDialogOnTheScreen.TheDialogShowsAsDrawnOffscreen",
                                           "KV_DXF_DIALOG_SCREEN_CHILD=1", golden))
      << "the screen never showed kcad_dxf_import_dialog.png";
}

}  // namespace
}  // namespace kv::cad::test
