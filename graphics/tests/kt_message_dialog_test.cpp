/*
 * Checks the message dialog at three depths: the form's layout from fixed text metrics, the dialog
 * answered by a responder function, and the dialog in its window on the offscreen platform. Each
 * shown dialog gives back the one-based number of the button taken, or 0 when it is closed without
 * one, while focus and ClickButton count from 0. Responder, window driver, error dialog and
 * message box display are process-wide hooks, so whatever a test installs is removed again before
 * the next runs.
 */
#include "graphics/kt_message_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "graphics/library_strings.h"
#include "tests/support/golden_image.h"
#include "platform/canvas_control.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"
#include "runtime/vm/error_reports.h"

namespace kv {
namespace {

// Every character 7 pixels wide, lines 13 high: cx = 7, cy = 13.
class FixedMetrics final : public TDialogTextMetrics {
 public:
  // Texts are in a single-byte code page, so the byte count is the character count.
  int TextWidth(std::string_view text) const override { return 7 * static_cast<int>(text.size()); }
  int TextHeight(std::string_view) const override { return 13; }
};

// These have 2, 3 and 6 characters, so with the fixed metrics they measure 14, 21 and 42 pixels.
const std::string kDa = "\xC4\xE0", kNet = "\xCD\xE5\xF2", kOtmena = "\xCE\xF2\xEC\xE5\xED\xE0";
const platform::TPoint kScreen{1024, 768};

// Button 2 is the default, counted from 1 like the tags, so the focus index is 1. The client is
// 306 x 97: three buttons set the width, and the icon of 32, being taller than the one text line,
// sets the height.
TEST(MessageDialogLayout, FromFixedMetrics) {
  // hMargin 14, vMargin 13, hSpacing 18, vSpacing 16, button 88 x 23, spacing 7.
  TMessageForm f;
  f.Build("Hello", mtConfirmation, {kDa, kNet, kOtmena}, 2, FixedMetrics(), kScreen);
  EXPECT_EQ(f.ClientWidth(), 3 * 88 + 2 * 7 + 2 * 14);
  EXPECT_EQ(f.ClientHeight(), 32 + 23 + 16 + 2 * 13);
  // The outer size including the frame is centred, not the client area.
  EXPECT_EQ(f.Left(), 512 - f.Width() / 2);
  EXPECT_EQ(f.Top(), 384 - f.Height() / 2);
  EXPECT_EQ(f.ImageBounds(), (platform::TRect{14, 13, 46, 45}));
  EXPECT_EQ(f.MessageBounds(), (platform::TRect{14 + 32 + 18, 13, 14 + 32 + 18 + 35, 26}));
  ASSERT_EQ(f.Buttons().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const auto& b = f.Buttons()[static_cast<std::size_t>(i)];
    EXPECT_EQ(b.name, "Button" + std::to_string(i));
    EXPECT_EQ(b.tag, i + 1);
    // The row starts under the icon at 13 + 32 + 16 = 61, and each button begins 88 + 7 = 95
    // pixels after the one before.
    EXPECT_EQ(b.bounds, (platform::TRect{14 + i * 95, 61, 14 + i * 95 + 88, 84}));
  }
  EXPECT_EQ(f.FocusedButton(), 1);
  EXPECT_EQ(f.Caption(), "\xCF\xEE\xE4\xF2\xE2\xE5\xF0\xE6\xE4\xE5\xED\xE8\xE5");
}

// All buttons share one width: the widest caption plus 12, but at least 88. In the last case 12
// letters give 96; measuring the ampersand too would give 103.
TEST(MessageDialogLayout, ButtonWidthRule) {
  struct Case {
    std::vector<std::string> captions;
    int width;
  } cases[] = {
      {{"OK"}, 88},                                        // the minimum from cx
      {{"OK", std::string(11, 'x')}, 89},                  // 77 + 12 just passes it
      {{"OK", std::string(20, 'x')}, 20 * 7 + 12},         // the widest caption sets every button
      {{"&\xC8\xE3\xED\xEE\xF0\xE8\xF0\xEE\xE2\xE0\xF2\xFC"}, 12 * 7 + 12},  // '&' is not measured
  };
  for (const auto& c : cases) {
    TMessageForm f;
    f.Build("m", mtCustom, c.captions, 1, FixedMetrics(), kScreen);
    for (const auto& b : f.Buttons()) EXPECT_EQ(b.bounds.Width(), c.width) << c.captions.back();
  }
}

// A custom box has neither icon nor caption of its own type, so it takes the application title and
// its text starts at the left margin.
TEST(MessageDialogLayout, CustomLongAndButtonless) {
  TMessageForm::SetApplicationTitle("App title");
  TMessageForm custom;
  custom.Build("Hello", mtCustom, {"OK"}, 1, FixedMetrics(), kScreen);
  EXPECT_FALSE(custom.HasIcon());
  EXPECT_EQ(custom.Caption(), "App title");
  EXPECT_EQ(custom.MessageBounds().left, 14);
  EXPECT_EQ(custom.ClientHeight(), 13 + 23 + 16 + 26);

  // Half of a 200-pixel screen holds 14 characters a line.
  TMessageForm wrapped;
  // Half the screen is 100 pixels. The first three words are 14 characters, 98 pixels, and still
  // fit; a fourth would need 133.
  wrapped.Build("aaaa bbbb cccc dddd eeee", mtError, {}, 0, FixedMetrics(), platform::TPoint{200, 600});
  EXPECT_EQ(wrapped.MessageLines(), (std::vector<std::string>{"aaaa bbbb cccc", "dddd eeee"}));
  EXPECT_EQ(wrapped.MessageBounds().Height(), 26);

  // Without buttons: icon and text plus the margins; taller text than the icon sets the height.
  TMessageForm bare;
  bare.Build("1\n2\n3", mtWarning, {}, 0, FixedMetrics(), kScreen);
  EXPECT_EQ(bare.ClientWidth(), 7 + 18 + 32 + 28);
  // The height of a button row and its spacing are counted even though there are no buttons.
  EXPECT_EQ(bare.ClientHeight(), 39 + 23 + 16 + 26);
  EXPECT_EQ(bare.FocusedButton(), -1);
}

// The direction is taken when the form is built, so the setting is on only around the second
// Build. The message spans 64 to 99 in a client of 306, so mirrored it starts at 306 - 99 = 207.
TEST(MessageDialogLayout, RightToLeftMirrorsTheMessage) {
  TMessageForm ltr, rtl;
  ltr.Build("Hello", mtConfirmation, {kDa, kNet, kOtmena}, 2, FixedMetrics(), kScreen);
  TMessageForm::SetApplicationRightToLeft(true);
  rtl.Build("Hello", mtConfirmation, {kDa, kNet, kOtmena}, 2, FixedMetrics(), kScreen);
  TMessageForm::SetApplicationRightToLeft(false);
  EXPECT_FALSE(ltr.RightToLeft());
  EXPECT_TRUE(rtl.RightToLeft());
  const platform::TRect l = ltr.MessageBounds(), r = rtl.MessageBounds();
  EXPECT_EQ(l.left, 14 + 32 + 18);
  EXPECT_EQ(r.left, rtl.ClientWidth() - l.right);
  EXPECT_EQ(r.Width(), l.Width());
  EXPECT_EQ(rtl.ClientWidth(), ltr.ClientWidth());
}

TEST(MessageDialogText, WrapsAtWordsAndKeepsLongWords) {
  const FixedMetrics m;
  // The limit of 49 pixels is seven characters and is inclusive, so "one two" just fits.
  EXPECT_EQ(WrapDialogText("one two three", 49, m), (std::vector<std::string>{"one two", "three"}));
  // A word wider than the limit is not cut: it gets a line of its own and sticks out.
  EXPECT_EQ(WrapDialogText("averyveryverylongword x", 49, m),
            (std::vector<std::string>{"averyveryverylongword", "x"}));
  // A carriage return with its line feed is one break, and the empty line between two breaks is
  // kept.
  EXPECT_EQ(WrapDialogText("a\r\n\r\nb", 49, m), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(WrapDialogText("", 49, m).empty());
  // A tab reaches the next stop of 8 average characters (56 pixels): "a\tb" is 63 wide.
  EXPECT_EQ(WrapDialogText("x a\tb", 62, m), (std::vector<std::string>{"x", "a\tb"}));
}

// 350 / 4 = 87.5 becomes 88 and 130 / 8 = 16.25 becomes 16, the button width and vertical spacing
// of the layout test. Halves go away from zero on both sides, so -17.5 gives -18. A zero divisor
// answers -1.
TEST(MessageDialogText, MulDivRoundsHalfAway) {
  EXPECT_EQ(MulDiv(50, 7, 4), 88);
  EXPECT_EQ(MulDiv(10, 13, 8), 16);
  EXPECT_EQ(MulDiv(-10, 7, 4), -18);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

class ShownDialog : public ::testing::Test {
 protected:
  // A responder left behind would answer the dialogs of later tests, among them those that expect
  // none.
  void TearDown() override { SetMessageDialogResponder(nullptr); }
  // Installs the responder first, because the call below returns only when the dialog has been
  // answered. The responder acts on the form in the meantime.
  int Show(TMessageDialogResponder r, int defaultButton = 2) {
    SetMessageDialogResponder(std::move(r));
    return KtMessageDlgCentered("Save?", mtConfirmation, {"&" + kDa, kNet, kOtmena}, defaultButton);
  }
};

// Focus starts on the second button, so Tab leads to the third and Shift+Tab to the first. Enter
// answers on key down and Space on key up. The accelerator is the letter after the ampersand, here
// 0xC4, pressed without Alt.
TEST_F(ShownDialog, DefaultButtonHasFocusAndAnswers) {
  int focused = -1;
  EXPECT_EQ(Show([&](TMessageForm& f) {
              focused = f.FocusedButton();
              f.ClickButton(f.FocusedButton());
            }),
            2);
  EXPECT_EQ(focused, 1);
  struct Case {
    const char* what;
    std::function<void(TMessageForm&)> act;
    int result;
  } cases[] = {
      {"close box", [](TMessageForm& f) { f.CloseBox(); }, 0},
      {"escape", [](TMessageForm& f) { f.KeyDown(platform::VK_ESCAPE, 0); }, 0},
      {"enter", [](TMessageForm& f) { f.KeyDown(platform::VK_RETURN, 0); }, 2},
      {"tab enter", [](TMessageForm& f) { f.KeyDown(platform::VK_TAB, 0); f.KeyDown(platform::VK_RETURN, 0); }, 3},
      {"shift tab space", [](TMessageForm& f) { f.KeyDown(platform::VK_TAB, platform::ssShift); f.KeyUp(platform::VK_SPACE, 0); }, 1},
      {"accelerator", [](TMessageForm& f) { f.KeyDown(0xC4, 0); }, 1},
      {"click third", [](TMessageForm& f) { const auto& r = f.Buttons()[2].bounds; f.ClickAt(r.left + 1, r.top + 1); }, 3},
      {"click beside", [](TMessageForm& f) { f.ClickAt(0, 0); }, 0},
  };
  // In the last case nothing is hit and the responder returns with the form still open, which
  // counts as closed: 0.
  for (const auto& c : cases) EXPECT_EQ(Show(c.act), c.result) << c.what;
}

// The copied text is the message between two lines of 45 dashes, with no line break after the last
// one.
TEST_F(ShownDialog, CtrlCCopiesTheFramedMessageAndItStays) {
  platform::SetClipboardText("before");
  Show([](TMessageForm& f) {
    f.KeyUp('C', platform::ssCtrl | platform::ssShift);  // not only Ctrl: no copy
    f.KeyUp('C', platform::ssCtrl);
    f.CloseBox();
  });
  const std::string line(45, '-');
  EXPECT_EQ(platform::GetClipboardText(), line + "\r\nSave?\r\n" + line);
}

TEST_F(ShownDialog, ErrorReportsRouteThroughIt) {
  std::string caption;
  SetMessageDialogResponder([&](TMessageForm& f) {
    caption = f.Caption();
    f.ClickButton(1);
  });
  // The responder clicks index 1, the second button, so the result is 2.
  EXPECT_EQ(KtErrorDialog("bad", {"a", "b"}, 1), 2);
  EXPECT_EQ(caption, TMessageForm::CaptionOf(mtError));
  InstallKtMessageDialog();
  // The setter returns the handler it replaces, so this one call both checks what was installed
  // and removes it.
  EXPECT_EQ(SetErrorDialog(nullptr), &KtErrorDialog);
  platform::SetMessageBoxDisplay(nullptr);
}

TEST_F(ShownDialog, PlatformMessageBoxesShowInIt) {
  InstallKtMessageDialog();
  // The install call also sets the error dialog. It is taken out at once, since only the message
  // box route is tested here.
  SetErrorDialog(nullptr);
  std::vector<std::string> captions;
  std::string caption;
  int focused = -1;
  auto press = [&](int index) {
    // The index is captured by value, because press has returned by the time the responder runs.
    // The other variables live in the test body and are taken by reference.
    SetMessageDialogResponder([&, index](TMessageForm& f) {
      captions.clear();
      for (const auto& b : f.Buttons()) captions.push_back(b.caption);
      caption = f.Caption();
      focused = f.FocusedButton();
      if (index < 0) f.CloseBox();
      else f.ClickButton(index);
    });
  };
  press(1);
  EXPECT_EQ(platform::MessageBox("q", "Title", platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION), platform::IDNO);
  EXPECT_EQ(captions, (std::vector<std::string>{kDa, kNet, kOtmena}));
  EXPECT_EQ(caption, "Title") << "the box's caption, not the type's";
  // Closing a box that has a cancel button answers IDCANCEL.
  press(-1);
  EXPECT_EQ(platform::MessageBox("q", "Title", platform::MB_YESNOCANCEL), platform::IDCANCEL);
  EXPECT_EQ(caption, "Title");  // no icon: the box's caption
  // There is no cancel button here, and closing the box gives IDNO, the second button, which is
  // also the default.
  EXPECT_EQ(platform::MessageBox("q", "", platform::MB_YESNO | platform::MB_DEFBUTTON2), platform::IDNO);
  EXPECT_EQ(focused, 1);
  press(0);
  EXPECT_EQ(platform::MessageBox("q", "", platform::MB_ABORTRETRYIGNORE), platform::IDABORT);
  platform::SetMessageBoxDisplay(nullptr);
}

// With no display and no responder the default button is the answer at once. A default beyond the
// last button, 5 of 1, gives 0. The question still goes to the error stream, so it is not lost.
TEST(MessageDialogUnanswered, TakesTheDefaultButtonWithoutWaiting) {
  ASSERT_FALSE(platform::DisplayAvailable());
  testing::internal::CaptureStderr();
  EXPECT_EQ(KtMessageDlgCentered("Go on?", mtWarning, {"a", "b", "c"}, 3), 3);
  EXPECT_EQ(KtMessageDlgCentered("Go on?", mtWarning, {"a"}, 5), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Go on?"), std::string::npos);
}

// The three answers are packed into the exit code. 201 means a = 2 and b = c = 0, so the 9 that
// names no button counts as 0 and not as the default button 1, which would give 211.
TEST(MessageDialogUnanswered, ScriptedAnswersAreTakenInOrder) {
  // The variable is set in the child process only, so the other tests never see scripted answers.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("KV_ANSWERS", "2,9,0", 1);
        const int a = KtMessageDlgCentered("q", mtWarning, {"a", "b", "c"}, 1);
        const int b = KtMessageDlgCentered("q", mtWarning, {"a", "b", "c"}, 1);  // out of range
        const int c = KtMessageDlgCentered("q", mtWarning, {"a", "b", "c"}, 1);
        std::exit(a * 100 + b * 10 + c + 1);
      },
      ::testing::ExitedWithCode(201), "");
}

TEST(MessageDialogCaptions, AreTheLibrarysStringResources) {
  struct Case {
    TMsgDlgType type;
    std::uint32_t id;
    const char* text;  // UTF-8
  };
  for (const Case& k : {Case{mtWarning, 65120, "Внимание"}, Case{mtError, 65121, "Ошибка"},
                        Case{mtInformation, 65122, "Информация"}, Case{mtConfirmation, 65123, "Подтверждение"}}) {
    // The expected texts are written in UTF-8 and converted, because the resource strings come in
    // the program's 8-bit code page.
    EXPECT_EQ(LoadLibraryString(k.id), platform::FromUtf8(k.text)) << k.id;
    EXPECT_EQ(TMessageForm::CaptionOf(k.type), LoadLibraryString(k.id)) << k.id;
  }
  // An identifier without a string gives an empty text, not an error.
  EXPECT_EQ(LoadLibraryString(65124), "");
}

// The dialog shown in its window on the offscreen platform, answered through the window.
class DialogWindow : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetDialogWindowDriver(nullptr); }
  // Lays out the same dialog without showing it, so that a test can paint it and find its buttons.
  static std::unique_ptr<TMessageForm> Layout() {
    return CreateKtMessageDialog("Save?", mtConfirmation, {"&" + kDa, kNet, kOtmena}, 2);
  }
  // The driver runs while the dialog's window is open and acts through the probe; the call returns
  // the button number as usual.
  int Show(std::function<void(platform::TDialogWindowProbe&)> act) {
    platform::SetDialogWindowDriver(std::move(act));
    return KtMessageDlgCentered("Save?", mtConfirmation, {"&" + kDa, kNet, kOtmena}, 2);
  }
};

TEST_F(DialogWindow, ShowsTheFormAndAnswersKeysClicksAndTheCloseBox) {
  ASSERT_FALSE(platform::DisplayAvailable());
  std::string caption;
  platform::TBitmap shown;
  EXPECT_EQ(Show([&](platform::TDialogWindowProbe& w) {
              caption = w.Caption();
              shown = w.Picture();
              w.Key(platform::VK_RETURN, 0);
            }),
            2);
  EXPECT_EQ(caption, TMessageForm::CaptionOf(mtConfirmation));
  const auto form = Layout();
  platform::TBitmap painted(form->ClientWidth(), form->ClientHeight());
  form->PaintClient(painted.Canvas());
  // The sizes are asserted first, so the loop below reads no pixel outside the smaller picture.
  ASSERT_EQ(shown.Width(), painted.Width());
  ASSERT_EQ(shown.Height(), painted.Height());
  int differing = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) differing += shown.Pixel(x, y) != painted.Pixel(x, y);
  // The window may add or change nothing: its picture must equal the form's own painting pixel for
  // pixel.
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(test::MatchesGolden(shown, "message_dialog_window.png"));

  // Button bounds are in client coordinates, which are also those the window's Click takes.
  const platform::TRect first = form->Buttons()[0].bounds;
  struct Case {
    const char* what;
    std::function<void(platform::TDialogWindowProbe&)> act;
    int result;
  } cases[] = {
      {"close box", [](platform::TDialogWindowProbe& w) { w.CloseBox(); }, 0},
      {"escape", [](platform::TDialogWindowProbe& w) { w.Key(platform::VK_ESCAPE, 0); }, 0},
      {"tab space", [](platform::TDialogWindowProbe& w) { w.Key(platform::VK_TAB, 0); w.Key(platform::VK_SPACE, 0); }, 3},
      {"accelerator", [](platform::TDialogWindowProbe& w) { w.Key(0xC4, 0); }, 1},
      {"click", [&](platform::TDialogWindowProbe& w) { w.Click(first.left + 3, first.top + 3); }, 1},
      {"left alone", [](platform::TDialogWindowProbe&) {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Show(c.act), c.result) << c.what;
}

// Enter takes the default, the first button, hence IDYES both times. The second box has no caption
// and no topmost flag, which shows that neither carries over from the first.
TEST_F(DialogWindow, APlatformBoxKeepsItsCaptionAndATopmostOneStaysOnTop) {
  InstallKtMessageDialog();
  SetErrorDialog(nullptr);
  std::string caption;
  bool onTop = false;
  platform::SetDialogWindowDriver([&](platform::TDialogWindowProbe& w) {
    caption = w.Caption();
    onTop = w.StaysOnTop();
    w.Key(platform::VK_RETURN, 0);
  });
  const std::string question = platform::FromUtf8("Вопрос");
  EXPECT_EQ(platform::MessageBox("Save?", question,
                                 platform::MB_ICONQUESTION | platform::MB_YESNO | platform::MB_TASKMODAL | platform::MB_TOPMOST),
            platform::IDYES);
  EXPECT_EQ(caption, question);
  EXPECT_TRUE(onTop);
  EXPECT_EQ(platform::MessageBox("Save?", "", platform::MB_ICONQUESTION | platform::MB_YESNO), platform::IDYES);
  EXPECT_EQ(caption, TMessageForm::CaptionOf(mtConfirmation)) << "without a caption the type's title";
  EXPECT_FALSE(onTop);
  // The fixture removes only the window driver, so the display installed above has to be taken out
  // here.
  platform::SetMessageBoxDisplay(nullptr);
}

// Copying must not close the dialog, so the probe is asked right after the key. The clipboard is
// read only when the window is gone, since the text has to outlast it.
TEST_F(DialogWindow, CtrlCInTheWindowLeavesTheTextOnTheClipboard) {
  platform::SetClipboardText("before");
  bool openAfterCopy = false;
  Show([&](platform::TDialogWindowProbe& w) {
    w.Key('C', platform::ssCtrl);
    openAfterCopy = w.Open();
    w.CloseBox();
  });
  EXPECT_TRUE(openAfterCopy);
  const std::string line(45, '-');
  EXPECT_EQ(platform::GetClipboardText(), line + "\r\nSave?\r\n" + line);
}

// Unlike the layout tests this one measures with the dialog's real font, and it paints the whole
// window with its frame, not only the client area. The metrics object is a temporary that lives
// until Build returns.
TEST(MessageDialogPicture, MatchesGolden) {
  TMessageForm f;
  f.Build("The drawing has changed.\nSave the changes before closing?", mtConfirmation,
          {"&" + kDa, kNet, kOtmena}, 2, *MakeCanvasTextMetrics(f.Font()), kScreen);
  platform::TBitmap window(f.Width(), f.Height());
  f.PaintWindow(window.Canvas());
  EXPECT_TRUE(test::MatchesGolden(window, "message_dialog.png"));
}

}  // namespace
}  // namespace kv
