/*
 * Drives a canvas control through a recording subclass and checks painting, clicks, focus, keys
 * and the wheel. Some tests call the control's own methods and dispatchers, while others send Qt
 * events to its native window, so that the translation from Qt is covered as well. Painting is
 * deferred: Invalidate marks the control, and Update erases and paints it. Tests that send Qt
 * events call EnsureApplication first.
 */
#include "platform/canvas_control.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/form.h"
#include "platform/qt_widgets.h"
#include "platform/virtual_keys.h"

namespace kv::platform {
namespace {

// Counts or stores what the control's virtual methods receive, so a test can compare it
// afterwards. Paint leaves one marked pixel at (0, 0) to show that it ran.
struct Probe : TCanvasControl {
  int paints = 0, resizes = 0, clicks = 0;
  std::vector<unsigned> presses;  // the shift of each press
  void MouseDown(TMouseButton, unsigned shift, int, int) override { presses.push_back(shift); }
  bool erase = true;
  void Paint() override {
    ++paints;
    Canvas().SetPixel(0, 0, RGB(1, 2, 3));
  }
  void Resize() override { ++resizes; }
  void Click() override { ++clicks; }
  // Returning false without calling the base leaves the old picture under the next Paint.
  bool EraseBackground() override { return erase ? TCanvasControl::EraseBackground() : false; }
  // Takes Down, sees every key.
  std::vector<std::uint16_t> keys;
  std::vector<int> wheel;
  void DoKeyDown(std::uint16_t& key, unsigned) override {
    keys.push_back(key);
    // The key comes by reference, and zeroing it marks it as used, so the form does not get it.
    // Other keys pass on unchanged.
    if (key == VK_DOWN) key = 0;
  }
  void DoMouseWheel(int steps, unsigned, int, int) override { wheel.push_back(steps); }
};

TEST(CanvasControlTest, DrawingStaysUntilPaintedOver) {
  Probe p;
  p.SetColor(clWindow);
  p.SetSize(20, 10);
  EXPECT_EQ(p.resizes, 1);
  EXPECT_TRUE(p.PaintPending());
  p.Update();
  EXPECT_EQ(p.paints, 1);
  // Drawn outside Paint, yet it stays on the surface until the next erase.
  p.Canvas().SetPixel(5, 5, RGB(255, 0, 0));
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));
  p.Invalidate();
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));  // nothing until painted
  p.Update();
  // The erase filled the surface with clWindow, which is white, and Paint then set its own pixel
  // again.
  EXPECT_EQ(p.Surface().Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(p.Surface().Pixel(0, 0), RGB(1, 2, 3));
  p.erase = false;
  p.Canvas().SetPixel(5, 5, RGB(255, 0, 0));
  // Paint runs a third time, but with the erase refused the red pixel survives.
  p.Repaint();
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(255, 0, 0));
  EXPECT_EQ(p.paints, 3);
}

TEST(CanvasControlTest, PressAndReleaseInsideIsAClick) {
  Probe p;
  p.SetSize(20, 10);
  p.DispatchMouseDown(mbLeft, 0, 3, 3);
  p.DispatchMouseUp(mbLeft, 0, 4, 4);
  p.DispatchMouseDown(mbMiddle, 0, 3, 3);
  // x = 40 lies beyond the width of 20. Of the three buttons, the left pair alone makes a click.
  p.DispatchMouseUp(mbMiddle, 0, 40, 4);  // released outside
  p.DispatchMouseUp(mbRight, 0, 4, 4);     // never pressed
  EXPECT_EQ(p.clicks, 1);
}

// The window's double click: its second press tells it is one, the first does not.
TEST(CanvasControlTest, TheSecondPressOfADoubleClickSaysSo) {
  EnsureApplication();
  Probe p;
  p.SetSize(20, 10);
  QWidget* w = ToQt(p.NativeWindow());
  ASSERT_NE(w, nullptr);
  const QPointF at(3, 4);
  // Qt sends a double click as press, release, double click, release: the second press arrives as
  // MouseButtonDblClick in place of a MouseButtonPress.
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    // Qt's buttons argument gives the state after the event, so a release of the one held button
    // carries NoButton.
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w, &e);
  }
  ASSERT_EQ(p.presses.size(), 2u);
  EXPECT_EQ(p.presses[0], ssShift | ssLeft);
  EXPECT_EQ(p.presses[1], ssShift | ssLeft | ssDouble);
  // The double click's press and release also count as a click, so there are two in all.
  EXPECT_EQ(p.clicks, 2);
}

// A control that takes the focus gets it from a click and then the keys, before its form; what
// it leaves goes on to the form. One that does not take it leaves every key to the form.
TEST(CanvasControlTest, AClickGivesTheKeysToAControlThatTakesThem) {
  EnsureApplication();
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  std::vector<std::uint16_t> formKeys;
  form.Events.KeyDown = [&](std::uint16_t& key, unsigned) { formKeys.push_back(key); };
  Probe taking, other;
  taking.SetTakesFocus(true);
  for (Probe* p : {&taking, &other}) p->SetParentWindow(form.ScrollBox());
  taking.SetBounds(0, 0, 50, 50);
  other.SetBounds(60, 0, 50, 50);
  // A widget must be on a shown window to hold the focus, so the form is shown and its events
  // handled before the first press.
  form.Show();
  ProcessMessages();
  // Sends the events straight to the control's widget, so the point is in its own coordinates and
  // no hit test on the form takes part.
  const auto press = [](Probe& p) {
    QWidget* w = ToQt(p.NativeWindow());
    const QPointF at(3, 4);
    QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &up);
  };
  press(other);
  EXPECT_FALSE(WindowFocused(other.NativeWindow()));
  form.SendKey(VK_DOWN, 0, 0);
  EXPECT_TRUE(other.keys.empty());
  EXPECT_EQ(formKeys, (std::vector<std::uint16_t>{VK_DOWN}));
  press(taking);
  EXPECT_TRUE(WindowFocused(taking.NativeWindow()));
  form.SendKey(VK_DOWN, 0, 0);
  form.SendKey(VK_TAB, 0, 0);
  EXPECT_EQ(taking.keys, (std::vector<std::uint16_t>{VK_DOWN, VK_TAB}));
  // The Down here is the one from before, when the form had the focus to itself. Of the two later
  // keys, Tab alone was added.
  EXPECT_EQ(formKeys, (std::vector<std::uint16_t>{VK_DOWN, VK_TAB})) << "the Tab it left, not the Down it took";
  // The wheel, two notches towards the user.
  QWidget* w = ToQt(taking.NativeWindow());
  // Qt counts 120 units to a wheel notch, so -240 gives -2 steps.
  QWheelEvent turn(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &turn);
  EXPECT_EQ(taking.wheel, (std::vector<int>{-2}));
}

TEST(CanvasControlTest, ShowsAWindowHeadless) {
  Probe p;
  p.SetSize(20, 10);
  p.Show();
  p.SetCursor(crNone);
  EXPECT_EQ(p.Cursor(), crNone);
  ProcessMessages();
  p.Update();
  // At least one, because showing the window may already have painted it before Update.
  EXPECT_GE(p.paints, 1);
}

}  // namespace
}  // namespace kv::platform
