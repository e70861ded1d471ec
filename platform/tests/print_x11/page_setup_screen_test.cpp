// The printer set-up on a real display, with no responder and no scripted answer: a dialog
// choosing the printer and its page. An X server of the test's own (Xvfb) serves a child run
// of this test ($KV_PAGE_SETUP_SHOT set), whose person is a timer: it chooses A5 landscape and
// presses OK, then chooses a printer of the process's own, then presses Escape.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPageSize>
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
#include <vector>

#include "platform/application.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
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

QComboBox& Combo(QWidget& w, const char* name) {
  auto* combo = w.findChild<QComboBox*>(name);
  if (!combo) Fail("no printer or paper choice");
  return *combo;
}

void PressOk(QWidget& w) {
  auto* box = w.findChild<QDialogButtonBox*>();
  if (!box || !box->button(QDialogButtonBox::Ok)) Fail("no OK");
  box->button(QDialogButtonBox::Ok)->click();
}

void SetUpAsAPersonWould(const std::string& shot) {
  unsetenv("KV_ANSWERS");
  EnsureApplication();
  if (!DisplayPresent()) Fail("no display");
  if (DefaultPrinterPage().landscape) Fail("landscape at first");
  // The machine's printers and "PDF" when it is the default (with none, "PDF" alone): A5
  // landscape is chosen.
  std::vector<std::string> offered;
  for (const std::string& name : PrinterNames()) offered.push_back(ToUtf8(name));
  if (DefaultPrinter() < 0) offered.push_back("PDF");
  OnDialog([shot, offered](QWidget& w) {
    QComboBox& printers = Combo(w, "printer");
    std::vector<std::string> listed;
    for (int i = 0; i < printers.count(); ++i) listed.push_back(printers.itemText(i).toStdString());
    if (listed != offered) Fail("the printers offered");
    if (printers.currentText().toStdString() != ToUtf8(DefaultPrinterName())) Fail("not the default printer");
    QComboBox& papers = Combo(w, "paper");
    const int a5 = papers.findText(QStringLiteral("A5"));
    if (a5 < 0 || papers.currentText() != QStringLiteral("A4")) Fail("no A5, or A4 not chosen at first");
    papers.setCurrentIndex(a5);
    auto* landscape = w.findChild<QRadioButton*>("landscape");
    if (!landscape) Fail("no orientation");
    landscape->click();
    // Shown as a person sees it, and as the dialog draws itself.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), QThread::msleep(20);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(shot + "/screen.png"));
    w.grab().save(QString::fromStdString(shot + "/dialog.png"));
    PressOk(w);
  });
  const std::string before = DefaultPrinterName();
  if (!RunPrinterSetupDialog()) Fail("OK pressed, yet cancelled");
  TPrinterPage page = DefaultPrinterPage();
  if (!page.landscape || page.paperWidthMm != 148 || page.paperHeightMm != 210 || page.dpi != 600)
    Fail("the page set up");
  if (DefaultPrinterName() != before) Fail("the printer changed");

  // With one of the process's own and "PDF" the default, both are offered: the own one is
  // chosen and keeps the page.
  InstallPrinter("\xCB\xE8\xF1\xF2", nullptr);  // "Лист"
  SetDefaultPrinter(-1);
  OnDialog([shot](QWidget& w) {
    QComboBox& printers = Combo(w, "printer");
    const int own = printers.findText(QString::fromUtf8("\xd0\x9b\xd0\xb8\xd1\x81\xd1\x82"));
    if (own < 0 || printers.currentText() != QStringLiteral("PDF")) Fail("the own printer not offered");
    printers.setCurrentIndex(own);
    if (Combo(w, "paper").currentText() != QStringLiteral("A5")) Fail("another printer lost the paper");
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), QThread::msleep(20);
    w.grab().save(QString::fromStdString(shot + "/chosen.png"));
    PressOk(w);
  });
  if (!RunPrinterSetupDialog()) Fail("OK pressed, yet cancelled");
  if (DefaultPrinterName() != "\xCB\xE8\xF1\xF2") Fail("the chosen printer not the default");
  page = DefaultPrinterPage();
  if (!page.landscape || page.paperWidthMm != 148) Fail("choosing the printer changed the page");

  // A paper of the page's own is offered beside the printer's; Escape keeps everything.
  page.paperWidthMm = 100, page.paperHeightMm = 150;
  SetDefaultPrinterPage(page);
  OnDialog([](QWidget& w) {
    const QSizeF own = Combo(w, "paper").currentData().value<QPageSize>().size(QPageSize::Millimeter);
    if (own != QSizeF(100, 150)) Fail("the page's own paper not offered");
    if (auto* portrait = w.findChild<QRadioButton*>("portrait")) portrait->click();
    QComboBox& printers = Combo(w, "printer");
    printers.setCurrentIndex(printers.count() - 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
  });
  if (RunPrinterSetupDialog()) Fail("Escape pressed, yet set up");
  page = DefaultPrinterPage();
  if (!page.landscape || page.paperWidthMm != 100) Fail("a cancelled dialog changed the page");
  if (DefaultPrinterName() != "\xCB\xE8\xF1\xF2") Fail("a cancelled dialog changed the printer");
  std::_Exit(0);
}

TEST(PrinterSetUpOnADisplay, TheSetUpDialogChoosesThePrinterAndItsPage) {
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
  TBitmap chosen;
  ASSERT_TRUE(chosen.LoadFromFile((dir / "chosen.png").string()));
  // Kept for a person to look at when asked.
  if (const char* keep = std::getenv("KV_KEEP_PRINTER_SETUP_SHOTS"))
    for (const char* name : {"screen.png", "dialog.png", "chosen.png"})
      std::filesystem::copy_file(dir / name, std::filesystem::path(keep) / name,
                                 std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace kv::platform
