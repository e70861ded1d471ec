// The printer set-up on a real display, with no responder and no scripted answer: the
// system's page set-up dialog is shown over the default printer. An X server of the test's
// own (Xvfb) serves a child run of this test ($KV_PAGE_SETUP_SHOT set), whose person is a
// timer: it turns the page to landscape and presses OK, then presses Escape in the next one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/form.h"
#include "platform/printers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::platform {
namespace {

// Acts on the modal dialog as soon as it is shown.
void OnDialog(std::function<void(QWidget&)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
      timer->stop();
      timer->deleteLater();
      act(*w);
    }
  });
  timer->start(50);
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::_Exit(1);
}

void SetUpAsAPersonWould(const std::string& shot) {
  unsetenv("KV_ANSWERS");
  EnsureApplication();
  if (!DisplayPresent()) Fail("no display");
  if (DefaultPrinterPage().landscape) Fail("landscape at first");
  OnDialog([shot](QWidget& w) {
    auto* landscape = w.findChild<QRadioButton*>("landscape");
    auto* box = w.findChild<QDialogButtonBox*>();
    if (!landscape || !box || !box->button(QDialogButtonBox::Ok)) Fail("no orientation or OK");
    landscape->click();
    // Shown as a person sees it, and as the dialog draws itself.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), QThread::msleep(20);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(shot + "/screen.png"));
    w.grab().save(QString::fromStdString(shot + "/dialog.png"));
    box->button(QDialogButtonBox::Ok)->click();
  });
  if (!RunPrinterSetupDialog()) Fail("OK pressed, yet cancelled");
  const TPrinterPage page = DefaultPrinterPage();
  if (!page.landscape || page.paperWidthMm != 210 || page.dpi != 600) Fail("the page set up");
  OnDialog([](QWidget& w) {
    if (auto* portrait = w.findChild<QRadioButton*>("portrait")) portrait->click();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
  });
  if (RunPrinterSetupDialog()) Fail("Escape pressed, yet set up");
  if (!DefaultPrinterPage().landscape) Fail("a cancelled dialog changed the page");
  std::_Exit(0);
}

TEST(PrinterSetUpOnADisplay, TheSystemsPageSetUpDialogSetsTheDefaultPage) {
  if (const char* shot = std::getenv("KV_PAGE_SETUP_SHOT")) SetUpAsAPersonWould(shot);
  test::TXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir dir;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const pid_t child = test::SpawnWithEnvironment(
      {self, "--gtest_filter=PrinterSetUpOnADisplay.*"},
      {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_PAGE_SETUP_SHOT=" + dir.path().string()});
  ASSERT_GT(child, 0);
  int status = -1;
  for (int i = 0; i < 600 && waitpid(child, &status, WNOHANG) != child; ++i) usleep(100000);
  if (!WIFEXITED(status)) test::EndChild(child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The dialog stands on the screen as it draws itself.
  TBitmap screen, dialog;
  ASSERT_TRUE(screen.LoadFromFile((dir / "screen.png").string()));
  ASSERT_TRUE(dialog.LoadFromFile((dir / "dialog.png").string()));
  EXPECT_GT(dialog.Width(), 200);
  EXPECT_TRUE(test::PictureContains(screen, test::PicturePart(dialog, 0, 0, dialog.Width(), dialog.Height() / 2)));
}

}  // namespace
}  // namespace kv::platform
