// The application's main form: closing it ends the application, dialogs and modal forms are
// owned by it, a freed one is forgotten.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/message_loop.h"
#include "platform/modal_form.h"
#include "platform/qt_dialog.h"
#include "platform/qt_widgets.h"

namespace kv::platform {
namespace {

QWindow* WindowOf(TForm& form) {
  QWidget* w = ToQt(form.Window());
  w->winId();
  return w->windowHandle();
}

struct MainFormTest : ::testing::Test {
  void TearDown() override {
    SetMainForm(nullptr);
    ResetApplicationTerminated();
  }
};

TEST_F(MainFormTest, ClosingTheMainFormEndsTheApplicationOtherFormsAndRefusalsDoNot) {
  TForm main, other;
  bool allow = false;
  main.Events.CloseQuery = [&](bool& canClose) { canClose = allow; };
  SetMainForm(&main);
  EXPECT_EQ(MainForm(), &main);
  main.Show();
  other.Show();
  other.CloseBox();
  EXPECT_FALSE(other.Visible());
  EXPECT_FALSE(ApplicationTerminated());
  main.CloseBox();  // refused by its close query
  EXPECT_TRUE(main.Visible());
  EXPECT_FALSE(ApplicationTerminated());
  allow = true;
  main.CloseBox();
  EXPECT_FALSE(main.Visible());
  EXPECT_TRUE(ApplicationTerminated());
  // Hiding is not closing: a new main form that is only hidden ends nothing.
  ResetApplicationTerminated();
  SetMainForm(&other);
  main.Show();
  main.Close();
  other.Show();
  other.Hide();
  EXPECT_FALSE(ApplicationTerminated());
}

TEST_F(MainFormTest, AFreedMainFormIsForgotten) {
  auto form = std::make_unique<TForm>();
  SetMainForm(form.get());
  form.reset();
  EXPECT_EQ(MainForm(), nullptr);
  EXPECT_EQ(MainFormWidget(), nullptr);
}

TEST_F(MainFormTest, DialogsAndModalFormsAreOwnedByTheMainFormWhileThereIsOne) {
  TForm main;
  auto ownerOfDialog = [] {
    QWindow* owner = reinterpret_cast<QWindow*>(1);
    const TDialogWindowDriver previous = SetDialogWindowDriver([&](TDialogWindowProbe&) {
      QWidget* shown = QApplication::activeModalWidget();
      owner = shown && shown->windowHandle() ? shown->windowHandle()->transientParent() : owner;
    });
    TDialogWindowHooks hooks;
    hooks.ended = [] { return true; };
    RunDialogWindow("d", 0, 0, 20, 10, hooks);
    SetDialogWindowDriver(previous);
    return owner;
  };
  EXPECT_EQ(ownerOfDialog(), nullptr);
  SetMainForm(&main);
  EXPECT_EQ(ownerOfDialog(), WindowOf(main));

  TForm modal;
  int result = 0;
  QWindow* modalOwner = nullptr;
  const TModalFormResponder previous = SetModalFormResponder([&](TForm& f, int& r) {
    modalOwner = WindowOf(f)->transientParent();
    r = 1;
  });
  EXPECT_EQ(ShowModalForm(modal, result), 1);
  EXPECT_EQ(modalOwner, WindowOf(main));
  // The main form shown modally owns nothing of its own.
  main.Show();
  ShowModalForm(main, result);
  EXPECT_EQ(modalOwner, nullptr);
  SetModalFormResponder(previous);
}

}  // namespace
}  // namespace kv::platform
