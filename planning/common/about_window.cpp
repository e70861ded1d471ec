/*
 * Keeps one bitmap that is both the window's content and its drawing surface: Init loads it,
 * TextOut draws into it and Paint copies it to the control. ShowAbout takes the window's size from
 * that bitmap, so the picture has to be in place before showing. CloseAbout serves the double
 * click, Escape and the caller alike, whether the window was shown modally or not.
 */
#include "planning/common/about_window.h"

#include <chrono>
#include <filesystem>

#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/paths.h"
#include "platform/pending_messages.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

// The ground is filled first because the picture may be smaller than the control or absent.
void TAboutImage::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  if (!Picture.Empty()) c.Draw(0, 0, Picture);
}

// Two left presses less than 400 ms apart make a double click, timed on the steady clock so that a
// change of the system time has no effect. The start value of -1000 keeps a first press at time 0
// from counting as a second one.
void TAboutImage::MouseDown(platform::TMouseButton button, unsigned, int, int) {
  if (button != platform::mbLeft) return;
  const long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  if (now - lastClick_ < 400 && OnDoubleClick) OnDoubleClick();
  lastClick_ = now;
}

TfrmAbout::TfrmAbout() {
  form_.SetCaption(platform::FromUtf8("КАВРО ТП"));
  form_.SetFrameless(true);
  form_.SetStayOnTop(true);
  form_.SetBounds(0, 0, kWidth, kHeight);
  image_.SetParentWindow(form_.ScrollBox());
  image_.SetBounds(0, 0, kWidth, kHeight);
  image_.OnDoubleClick = [this] { CloseAbout(); };
}

void TfrmAbout::Init(const std::string& caption, const std::string& file, int borderStyle) {
  borderStyle_ = borderStyle;
  form_.SetFrameless(borderStyle == 0);
  std::string name = file;
  if (!platform::FileExists(name)) name = platform::CurrentFolderText() + "\\" + file;
  // An empty name, or one found in neither place, keeps the picture already held.
  if (!file.empty() && platform::FileExists(name)) {
    platform::TBitmap picture;
    if (picture.LoadFromFile(platform::NativePath(name))) image_.Picture = picture;
    else image_.Picture = platform::TBitmap();  // a picture of another kind: an empty bitmap
  }
  // A borderless window has no edge of its own, so a one pixel line is drawn into the picture
  // itself; the clear brush leaves the inside untouched.
  if (borderStyle == 0 && !image_.Picture.Empty()) {
    platform::TCanvas& c = image_.Picture.Canvas();
    c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Rectangle(0, 0, image_.Picture.Width(), image_.Picture.Height());
  }
  if (!image_.Picture.Empty()) image_.SetBounds(0, 0, image_.Picture.Width(), image_.Picture.Height());
  form_.SetCaption(caption);
  image_.Invalidate();
}

void TfrmAbout::TextOut(int x, int y, const std::string& text, int colour, bool bold, int size) {
  if (image_.Picture.Empty()) {
    // A new blank picture of the image's size.
    image_.Picture = platform::TBitmap(image_.Width(), image_.Height());
    platform::TCanvas& blank = image_.Picture.Canvas();
    blank.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
    blank.FillRect({0, 0, image_.Width(), image_.Height()});
  }
  platform::TCanvas& c = image_.Picture.Canvas();
  // Points become pixels at 96 per inch, rounded by the added 36: size 10 gives 996 / 72 = 13, so
  // the height is -13. The mask drops the colour's top byte.
  c.Font() = {"Arial", -(size * 96 + 36) / 72, bold ? unsigned{platform::fsBold} : 0u,
              static_cast<platform::TColor>(colour) & 0xFFFFFF};
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(x, y, text);
  image_.Invalidate();
}

void TfrmAbout::ShowAbout() {
  if (!image_.Picture.Empty()) {
    image_.SetBounds(0, 0, image_.Picture.Width(), image_.Picture.Height());
    form_.SetBounds(form_.Left(), form_.Top(), image_.Picture.Width(), image_.Picture.Height());
  }
  // Set again here because CloseAbout turns it off, and the same window may be shown more than
  // once.
  form_.SetStayOnTop(true);
  if (borderStyle_ != 0)
    ShowModal();
  else
    form_.Show();
  // After a modeless Show the caller goes straight on with its work, so the waiting messages are
  // handled now to let the window appear.
  platform::PumpPendingMessages();
}

// Hiding ends a modeless showing and the modal result ends a modal one; both are done because the
// border style may have chosen either.
void TfrmAbout::CloseAbout() {
  form_.Hide();
  form_.SetStayOnTop(false);
  SetModalResult(mrCancel);
}

void TfrmAbout::SendKey(std::uint16_t vk, unsigned, char) {
  if (vk == platform::VK_ESCAPE) CloseAbout();
}

}  // namespace kv::planning
