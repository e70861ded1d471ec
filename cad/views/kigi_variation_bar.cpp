/*
 * Draws the five letter buttons by hand and hosts one native edit box to their right. It keeps no
 * button state of its own: what is down, the value text and whether it can be edited are read from
 * the highlighter through the Highlighter callback. Clicks and typed text go to the highlighter,
 * and after a click ShowState copies its state back. The showing_ flag tells that copying from the
 * user's typing.
 */
#include "cad/views/kigi_variation_bar.h"

#include "cad/views/kigi_highlight.h"
#include "platform/colors.h"

namespace kv::cad {

namespace {

constexpr const char* kLetters = "XYRAM";
constexpr int kEditLeft = 5 * TKigiVariationBar::kButton + 8;

}  // namespace

TKigiVariationBar::TKigiVariationBar() {
  SetOpaque(true);
  EditVal.Events.KeyPress = [](char& key) { key = TKigiHighlighter::EditValKeyPress(key); };
  EditVal.Events.Change = [this] {
    // ShowState's own SetText may raise Change; showing_ keeps that text from returning to the
    // highlighter as typed input.
    if (showing_ || !Highlighter) return;
    if (TKigiHighlighter* h = Highlighter()) {
      h->EditVal = EditVal.Text();
      h->EditValChange();
    }
  };
}

TKigiVariationBar::~TKigiVariationBar() { EditVal.SetParentWindow(nullptr); }

void TKigiVariationBar::Resize() {
  // The edit needs a native parent, so it is attached here and then filled from the highlighter.
  if (!EditVal.ParentWindow()) {
    EditVal.SetParentWindow(NativeWindow());
    EditVal.Show();
    ShowState();
  }
  // kEditLeft is 5 * 22 + 8 = 118, so a client width of 200 gives an 80 pixel edit; the width
  // stays within 40 to 120.
  EditVal.SetBounds(kEditLeft, 1, std::max(40, std::min(120, ClientWidth() - kEditLeft - 2)), kHeight - 2);
}

void TKigiVariationBar::ShowState() {
  TKigiHighlighter* h = Highlighter ? Highlighter() : nullptr;
  showing_ = true;
  if (EditVal.Text() != (h ? h->EditVal : "")) EditVal.SetText(h ? h->EditVal : "");
  EditVal.SetEnabled(h && h->EditValEnabled);
  showing_ = false;
  Invalidate();
}

void TKigiVariationBar::ButtonClick(int tag) {
  TKigiHighlighter* h = Highlighter ? Highlighter() : nullptr;
  if (!h || tag < 1 || tag > 5) return;
  h->SB_XClick(tag, !h->Down(tag));
  ShowState();
}

void TKigiVariationBar::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft || y < 0 || y >= kHeight || x < 2) return;
  // x = 23 gives 21 / 22 + 1 = 1 and x = 24 gives 2. Without the x < 2 check, x = 1 would also
  // give 1, as division truncates toward zero.
  const int tag = (x - 2) / kButton + 1;
  if (tag <= 5) ButtonClick(tag);
}

void TKigiVariationBar::Paint() {
  platform::TCanvas& c = Canvas();
  const TKigiHighlighter* h = Highlighter ? Highlighter() : nullptr;
  c.Brush() = {platform::ColorToRGB(platform::clBtnFace), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -12, platform::fsBold, 0};
  for (int i = 0; i < 5; ++i) {
    const bool down = h && h->Down(i + 1);
    const platform::TRect r{2 + i * kButton, 1, 2 + (i + 1) * kButton - 2, kHeight - 1};
    c.Brush() = {down ? platform::RGB(200, 214, 236) : platform::ColorToRGB(platform::clBtnFace),
                 platform::TBrushStyle::bsSolid};
    c.FillRect(r);
    // Raised when up, sunk when down.
    c.Pen().color = down ? platform::RGB(96, 96, 96) : platform::clWhite;
    c.MoveTo(r.left, r.bottom - 1);
    c.LineTo(r.left, r.top);
    c.LineTo(r.right - 1, r.top);
    c.Pen().color = down ? platform::clWhite : platform::RGB(96, 96, 96);
    c.LineTo(r.right - 1, r.bottom - 1);
    c.LineTo(r.left, r.bottom - 1);
    const std::string letter(1, kLetters[i]);
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Font().color = 0;
    c.TextOut(r.left + (r.Width() - c.TextWidth(letter)) / 2 + (down ? 1 : 0), r.top + 3 + (down ? 1 : 0), letter);
  }
}

}  // namespace kv::cad
