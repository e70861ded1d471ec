#pragma once
// The system's message box: an icon, a word-wrapped message and a row of buttons with the
// caller's captions, laid out from the form font's average character size. The caller learns
// the pressed button by its position (1-based; 0 when the dialog is closed otherwise).
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// What the layout measures with: the form's font.
class TDialogTextMetrics {
 public:
  virtual ~TDialogTextMetrics() = default;
  virtual int TextWidth(std::string_view text) const = 0;  // one line, Windows-1251
  virtual int TextHeight(std::string_view text) const = 0;
};

// Dialog units: the average width of the alphabet's letters, and their height.
inline constexpr char kDialogAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
int AverageCharWidth(const TDialogTextMetrics& metrics);

// Measures with a canvas in the given font.
std::unique_ptr<TDialogTextMetrics> MakeCanvasTextMetrics(const platform::TFont& font);

// The window frame around the client area.
inline constexpr int kDialogFrame = 3;
inline constexpr int kDialogCaptionHeight = 19;

struct TMessageButton {
  std::string name;     // "Button0", ...
  std::string caption;  // as given, '&' marks the accelerator
  int tag = 0;          // position, from 1
  platform::TRect bounds;
};

class TMessageForm {
 public:
  // The form without a resource: the message font, result 0, no copy text yet.
  TMessageForm();

  // The dialog type's caption ("Внимание", "Ошибка", ...; the application's title for custom).
  static std::string CaptionOf(TMsgDlgType type);
  // The title the custom dialog shows.
  static void SetApplicationTitle(std::string title);
  // The application's reading order, which every dialog built afterwards takes.
  static void SetApplicationRightToLeft(bool value);
  bool RightToLeft() const { return rightToLeft_; }

  // Lays the dialog out for the message and buttons.
  void Build(std::string_view msg, TMsgDlgType type, const std::vector<std::string>& buttons,
             int defaultButton, const TDialogTextMetrics& metrics, platform::TPoint screen);

  const platform::TFont& Font() const { return font_; }
  const std::string& Caption() const { return caption_; }
  // A title of the caller's in place of the type's.
  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& CopyText() const { return copyText_; }
  int ClientWidth() const { return clientWidth_; }
  int ClientHeight() const { return clientHeight_; }
  int Width() const { return clientWidth_ + 2 * kDialogFrame; }
  int Height() const { return clientHeight_ + 2 * kDialogFrame + kDialogCaptionHeight; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  bool HasIcon() const { return hasIcon_; }
  TMsgDlgType DlgType() const { return type_; }
  platform::TRect ImageBounds() const { return imageBounds_; }      // "Image"
  platform::TRect MessageBounds() const { return messageBounds_; }  // "Message"
  const std::vector<std::string>& MessageLines() const { return lines_; }
  const std::vector<TMessageButton>& Buttons() const { return buttons_; }
  // Index into Buttons() of the focused button, -1 without buttons.
  int FocusedButton() const { return focused_; }

  int Result() const { return result_; }
  bool Ended() const { return ended_; }

  // Input as the window delivers it. A click stores the button's tag and ends the dialog.
  void ClickButton(int index);
  void ClickAt(int x, int y);
  void CloseBox();
  void KeyDown(int vk, unsigned shift);
  // Ctrl+C (C with only Ctrl held) copies the message to the clipboard.
  void KeyUp(int vk, unsigned shift);
  bool CopyToClipboard();

  // Draws the client area (size ClientWidth x ClientHeight).
  void PaintClient(platform::TCanvas& canvas) const;
  // Draws the whole window with its frame and title (size Width x Height).
  void PaintWindow(platform::TCanvas& canvas) const;

 private:
  platform::TFont font_;
  std::string caption_;
  std::string copyText_ = "* no message *";
  TMsgDlgType type_ = mtCustom;
  bool rightToLeft_ = false;
  bool hasIcon_ = false;
  int clientWidth_ = 0, clientHeight_ = 0, left_ = 0, top_ = 0;
  platform::TRect imageBounds_, messageBounds_;
  std::vector<std::string> lines_;
  int lineHeight_ = 0;
  std::vector<TMessageButton> buttons_;
  int focused_ = -1;
  int result_ = 0;
  bool ended_ = false;
};

// Windows-style MulDiv: a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);

// Wraps `text` at word boundaries within `width` (tabs expanded to 8 average characters);
// a word wider than the width keeps a line of its own.
std::vector<std::string> WrapDialogText(std::string_view text, int width, const TDialogTextMetrics& metrics);

std::unique_ptr<TMessageForm> CreateKtMessageDialog(std::string_view msg, TMsgDlgType type,
                                                    const std::vector<std::string>& buttons,
                                                    int defaultButton);

// Answers the dialog in place of a person: the responder acts on the built form (clicks,
// keys, close box); the form's result is then the dialog's result. Returns the previous one.
using TMessageDialogResponder = std::function<void(TMessageForm& form)>;
TMessageDialogResponder SetMessageDialogResponder(TMessageDialogResponder responder);

// Builds, centres and shows the dialog modally, and returns the pressed button. A responder,
// else a scripted answer (KV_ANSWERS), else the display answers; with none of them the
// default button is taken and the message goes to standard error.
int KtMessageDlgCentered(std::string_view msg, TMsgDlgType type, const std::vector<std::string>& buttons,
                         int defaultButton);

// The run-time error report's dialog in this form (install with SetErrorDialog).
int KtErrorDialog(const std::string& text, const std::vector<std::string>& buttons, int defaultButton);

// A platform message box (MB_ buttons, icon and default flags) shown in this form; closing it
// otherwise gives the Cancel result where the box has one, else its default button.
int KtMessageBoxDisplay(const std::string& text, const std::string& caption, unsigned flags);

// Makes this dialog the run-time's error dialog and the message boxes' display back end.
void InstallKtMessageDialog();

}  // namespace kv
