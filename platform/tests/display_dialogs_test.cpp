// The text editor's dialogs (find, replace, special symbols) on a real display: an X server
// of the test's own (Xvfb) serves a child run of this test ($KV_DISPLAY_CHILD set), whose
// person is a timer that fills in the dialog shown and presses its button. Skipped where no
// X server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/qt_image.h"
#include "platform/search_dialogs.h"
#include "tests/support/x_server.h"

extern char** environ;

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// Acts on the modal dialog as soon as it is shown.
void OnDialog(std::function<void(QWidget&)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      act(*w);
    }
  });
  timer->start(20);
}

QAbstractButton* Button(QWidget& w, const char* utf8) {
  for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
    if (b->text().remove('&') == QString::fromUtf8(utf8)) return b;
  return nullptr;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::_Exit(1);
}

// The child run: each dialog answered as a person would.
void AnswerTheDialogs() {
  EnsureApplication();
  if (!DisplayPresent()) Fail("no display");
  OnDialog([](QWidget& w) {
    auto* list = w.findChild<QListWidget*>();
    if (!list || !w.isVisible()) Fail("no symbol list");
    // The system's face, as the console draws it.
    const TRasterFace* face = FindRasterFace("KTW_HELV16");
    if (!face || list->font().family() != face->family || list->font().pixelSize() != face->pixelSize)
      Fail("symbol font");
    // Symbols with a picture show it; the others are written in the face.
    if (list->count() != 3 || list->item(0)->icon().isNull() || !list->item(2)->icon().isNull() ||
        list->item(2)->text().isEmpty())
      Fail("symbol pictures");
    list->setCurrentRow(2);
    if (QAbstractButton* b = Button(w, "Вставить")) b->click();
  });
  if (RunSymbolDialog("\xB0\xB1\xB2", "KTW_HELV16", {TBitmap(16, 18), TBitmap(16, 18)}) != '\xB2') Fail("symbol");
  OnDialog([](QWidget& w) {
    auto* pattern = w.findChild<QLineEdit*>();
    QAbstractButton* matchCase = Button(w, "С учетом регистра");
    if (!pattern || !matchCase) Fail("find controls");
    pattern->setText(QString::fromUtf8("абв"));
    matchCase->click();
    if (QAbstractButton* ok = Button(w, "OK")) ok->click();
    else Fail("no OK");
  });
  const auto found = RunFindDialog({"x", true, false, false});
  if (!found || found->Pattern != FromUtf8("абв") || !found->MatchCase || !found->Down) Fail("find");
  OnDialog([](QWidget& w) {
    const auto combos = w.findChildren<QComboBox*>();
    if (combos.size() != 2) Fail("replace controls");
    combos[0]->setEditText("old");
    combos[1]->setEditText("new");
    if (QAbstractButton* all = Button(w, "Заменить все")) all->click();
  });
  TReplaceDialogState state;
  state.Patterns = {"p1"};
  if (RunReplaceDialog(state) != 6 || state.Pattern != "old" || state.Replacement != "new") Fail("replace");
  // Closing the dialog is a cancel.
  OnDialog([](QWidget& w) { w.close(); });
  if (RunSymbolDialog("\xB0", "KTW_HELV16")) Fail("closed symbol dialog");
  std::_Exit(0);
}

// Runs this test again in a child process on the display; its exit code (-1 when it did
// not end within a minute and was killed).
int RunChild(const std::string& display) {
  const std::string filter = "--gtest_filter=DialogsOnADisplay.FindReplaceAndSymbolsAnswerAsTheUserChose";
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("KV_DISPLAY_CHILD=1");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  const char* argv[] = {self.c_str(), filter.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, self.c_str(), nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) return -2;
  for (int i = 0; i < 600; ++i) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    usleep(100000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(DialogsOnADisplay, FindReplaceAndSymbolsAnswerAsTheUserChose) {
  if (std::getenv("KV_DISPLAY_CHILD")) AnswerTheDialogs();
  test::TXServer server;
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  EXPECT_EQ(RunChild(server.Display()), 0);
}

}  // namespace
}  // namespace kv::platform
