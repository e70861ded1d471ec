#include "graphics/kt_message_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "graphics/library_strings.h"
#include "platform/canvas_control.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"
#include "platform/scripted_answers.h"

namespace kv {

using platform::TCanvas;
using platform::TColor;
using platform::TRect;

namespace {

class CanvasTextMetrics final : public TDialogTextMetrics {
 public:
  explicit CanvasTextMetrics(const platform::TFont& font) : bitmap_(1, 1) { bitmap_.Canvas().Font() = font; }
  int TextWidth(std::string_view text) const override { return bitmap_.Canvas().TextWidth(text); }
  int TextHeight(std::string_view text) const override { return bitmap_.Canvas().TextHeight(text); }

 private:
  mutable platform::TBitmap bitmap_;
};

std::string& ApplicationTitle() {
  static std::string title = "KAVRO";
  return title;
}

TMessageDialogResponder& Responder() {
  static TMessageDialogResponder responder;
  return responder;
}

// A caption without its accelerator marks ("&&" stays one '&'), and the marked character's
// position (-1 without one).
std::string StripAccelerator(std::string_view caption, int* marked = nullptr) {
  std::string out;
  if (marked) *marked = -1;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      ++i;
      if (caption[i] != '&' && marked && *marked < 0) *marked = static_cast<int>(out.size());
    }
    out += caption[i];
  }
  return out;
}

// Upper case of a Windows-1251 letter.
int UpperAnsi(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0) return c - 32;
  if (c == 0xB8) return 0xA8;
  return c;
}

int LineWidth(std::string_view line, const TDialogTextMetrics& m, int tabWidth) {
  int x = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    const std::string_view part = line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
    if (!part.empty()) x += m.TextWidth(part);
    if (tab == std::string_view::npos) return x;
    if (tabWidth > 0) x = (x / tabWidth + 1) * tabWidth;
    start = tab + 1;
  }
}

}  // namespace

int AverageCharWidth(const TDialogTextMetrics& m) { return m.TextWidth(kDialogAlphabet) / 52; }

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long p = static_cast<long long>(a) * b;
  long long q = (2 * (p < 0 ? -p : p) + (c < 0 ? -c : c)) / (2 * static_cast<long long>(c < 0 ? -c : c));
  if ((p < 0) != (c < 0)) q = -q;
  return static_cast<int>(q);
}

std::unique_ptr<TDialogTextMetrics> MakeCanvasTextMetrics(const platform::TFont& font) {
  return std::make_unique<CanvasTextMetrics>(font);
}

std::vector<std::string> WrapDialogText(std::string_view text, int width, const TDialogTextMetrics& m) {
  const int tabWidth = 8 * std::max(1, AverageCharWidth(m));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view para = text.substr(start, end - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // Greedy by words; the spaces at a break disappear.
    std::string line;
    std::size_t i = 0;
    bool any = false;
    while (i < para.size()) {
      std::size_t j = para.find(' ', i);
      if (j == std::string_view::npos) j = para.size();
      const std::string_view word = para.substr(i, j - i);
      std::string candidate = line;
      if (any) candidate += ' ';
      candidate += word;
      if (any && LineWidth(candidate, m, tabWidth) > width) {
        lines.push_back(line);
        line.assign(word);
      } else {
        line = std::move(candidate);
      }
      any = true;
      i = j + 1;
    }
    lines.push_back(line);
    if (end == text.size()) break;
    start = end + 1;
  }
  if (text.empty()) lines.clear();
  return lines;
}

TMessageForm::TMessageForm() {}

void TMessageForm::SetApplicationTitle(std::string title) { ApplicationTitle() = std::move(title); }

namespace {
bool gRightToLeft = false;
}

void TMessageForm::SetApplicationRightToLeft(bool value) { gRightToLeft = value; }

std::string TMessageForm::CaptionOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return LoadLibraryString(kStrDialogWarning);
    case mtError: return LoadLibraryString(kStrDialogError);
    case mtInformation: return LoadLibraryString(kStrDialogInformation);
    case mtConfirmation: return LoadLibraryString(kStrDialogConfirmation);
    case mtCustom: break;
  }
  return ApplicationTitle();
}

void TMessageForm::Build(std::string_view msg, TMsgDlgType type, const std::vector<std::string>& buttons,
                         int defaultButton, const TDialogTextMetrics& m, platform::TPoint screen) {
  type_ = (type >= mtWarning && type <= mtCustom) ? type : mtCustom;
  rightToLeft_ = gRightToLeft;
  const int cx = AverageCharWidth(m);
  const int cy = m.TextHeight(kDialogAlphabet);
  const int hMargin = MulDiv(8, cx, 4);
  const int vMargin = MulDiv(8, cy, 8);
  const int hSpacing = MulDiv(10, cx, 4);
  const int vSpacing = MulDiv(10, cy, 8);
  int buttonWidth = MulDiv(50, cx, 4);
  for (const auto& b : buttons) buttonWidth = std::max(buttonWidth, m.TextWidth(StripAccelerator(b)) + 12);
  const int buttonHeight = MulDiv(14, cy, 8);
  const int buttonSpacing = MulDiv(4, cx, 4);

  lines_ = WrapDialogText(msg, screen.x / 2, m);
  lineHeight_ = cy;
  const int tabWidth = 8 * std::max(1, cx);
  int textWidth = 0;
  for (const auto& l : lines_) textWidth = std::max(textWidth, LineWidth(l, m, tabWidth));
  const int textHeight = static_cast<int>(lines_.size()) * cy;

  hasIcon_ = type_ != mtCustom;
  int iconTextWidth = textWidth, iconTextHeight = textHeight;
  if (hasIcon_) {
    iconTextWidth += hSpacing + 32;
    iconTextHeight = std::max(iconTextHeight, 32);
  }
  const int count = static_cast<int>(buttons.size());
  const int groupWidth = count > 0 ? count * buttonWidth + (count - 1) * buttonSpacing : 0;

  clientWidth_ = std::max(iconTextWidth, groupWidth) + 2 * hMargin;
  clientHeight_ = iconTextHeight + buttonHeight + vSpacing + 2 * vMargin;
  left_ = screen.x / 2 - Width() / 2;
  top_ = screen.y / 2 - Height() / 2;

  caption_ = CaptionOf(type_);
  imageBounds_ = hasIcon_ ? TRect{hMargin, vMargin, hMargin + 32, vMargin + 32} : TRect{};
  int msgLeft = iconTextWidth - textWidth + hMargin;
  // A label that reads right to left keeps its distance from the right edge instead.
  if (rightToLeft_) msgLeft = clientWidth_ - msgLeft - textWidth;
  messageBounds_ = TRect{msgLeft, vMargin, msgLeft + textWidth, vMargin + textHeight};

  copyText_ = std::string(45, '-') + "\r\n" + std::string(msg) + "\r\n" + std::string(45, '-');

  buttons_.clear();
  focused_ = count > 0 ? 0 : -1;
  int x = (clientWidth_ - groupWidth) / 2;
  const int y = iconTextHeight + vMargin + vSpacing;
  for (int i = 0; i < count; ++i) {
    TMessageButton b;
    b.name = "Button" + std::to_string(i);
    b.caption = buttons[static_cast<std::size_t>(i)];
    b.tag = i + 1;
    b.bounds = TRect{x, y, x + buttonWidth, y + buttonHeight};
    if (b.tag == defaultButton) focused_ = i;
    buttons_.push_back(std::move(b));
    x += buttonWidth + buttonSpacing;
  }
  result_ = 0;
  ended_ = false;
}

void TMessageForm::ClickButton(int index) {
  if (index < 0 || index >= static_cast<int>(buttons_.size())) return;
  result_ = buttons_[static_cast<std::size_t>(index)].tag;
  ended_ = true;
}

void TMessageForm::ClickAt(int x, int y) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const TRect& r = buttons_[i].bounds;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
      focused_ = static_cast<int>(i);
      ClickButton(static_cast<int>(i));
      return;
    }
  }
}

void TMessageForm::CloseBox() {
  result_ = 0;
  ended_ = true;
}

void TMessageForm::KeyDown(int vk, unsigned shift) {
  const int count = static_cast<int>(buttons_.size());
  switch (vk) {
    case platform::VK_RETURN:
      if (focused_ >= 0) ClickButton(focused_);
      return;
    case platform::VK_ESCAPE: CloseBox(); return;
    case platform::VK_TAB:
    case platform::VK_LEFT:
    case platform::VK_RIGHT:
      if (count > 0) {
        const bool back = vk == platform::VK_LEFT || (vk == platform::VK_TAB && (shift & platform::ssShift));
        focused_ = (focused_ + (back ? count - 1 : 1)) % count;
      }
      return;
    default: break;
  }
  if (shift & platform::ssCtrl) return;
  // A button's accelerator letter presses it.
  for (int i = 0; i < count; ++i) {
    int marked = -1;
    const std::string plain = StripAccelerator(buttons_[static_cast<std::size_t>(i)].caption, &marked);
    if (marked >= 0 && UpperAnsi(static_cast<unsigned char>(plain[static_cast<std::size_t>(marked)])) == vk) {
      focused_ = i;
      ClickButton(i);
      return;
    }
  }
}

void TMessageForm::KeyUp(int vk, unsigned shift) {
  if (vk == platform::VK_SPACE && focused_ >= 0) {
    ClickButton(focused_);
    return;
  }
  if (vk == 'C' && (shift & (platform::ssShift | platform::ssAlt | platform::ssCtrl)) == platform::ssCtrl)
    CopyToClipboard();
}

bool TMessageForm::CopyToClipboard() {
  if (copyText_.empty()) return false;
  return platform::SetClipboardText(copyText_);
}

namespace {

void DialogLine(TCanvas& c, int x0, int y0, int x1, int y1, TColor color) {
  c.Pen().color = color;
  c.Pen().mode = platform::TPenMode::pmCopy;
  c.Pen().style = platform::TPenStyle::psSolid;
  c.Pen().width = 1;
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

void DrawIcon(TCanvas& c, TMsgDlgType type, int x, int y) {
  using platform::TPoint;
  c.Pen().width = 1;
  c.Pen().mode = platform::TPenMode::pmCopy;
  c.Pen().style = platform::TPenStyle::psSolid;
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Pen().color = 0x000000;
  if (type == mtWarning) {
    c.Brush().color = platform::RGB(255, 220, 0);
    c.Polygon({TPoint{x + 16, y + 1}, TPoint{x + 31, y + 30}, TPoint{x + 1, y + 30}});
    c.Brush().color = 0x000000;
    c.FillRect(TRect{x + 15, y + 10, x + 18, y + 22});
    c.FillRect(TRect{x + 15, y + 24, x + 18, y + 27});
    return;
  }
  const TColor fill = type == mtError ? platform::RGB(210, 20, 20) : platform::RGB(30, 80, 200);
  c.Brush().color = fill;
  c.Pen().color = type == mtError ? platform::RGB(120, 0, 0) : platform::RGB(10, 40, 120);
  c.Ellipse(x + 1, y + 1, x + 31, y + 31);
  if (type == mtError) {
    c.Pen().color = 0xFFFFFF;
    c.Pen().width = 3;
    c.MoveTo(x + 10, y + 10);
    c.LineTo(x + 22, y + 22);
    c.MoveTo(x + 22, y + 10);
    c.LineTo(x + 10, y + 22);
    c.Pen().width = 1;
    return;
  }
  c.Brush().color = 0xFFFFFF;
  if (type == mtInformation) {
    c.FillRect(TRect{x + 15, y + 7, x + 18, y + 10});
    c.FillRect(TRect{x + 15, y + 13, x + 18, y + 25});
    return;
  }
  // The question mark.
  c.FillRect(TRect{x + 11, y + 8, x + 21, y + 11});
  c.FillRect(TRect{x + 19, y + 10, x + 22, y + 16});
  c.FillRect(TRect{x + 15, y + 15, x + 21, y + 18});
  c.FillRect(TRect{x + 15, y + 17, x + 18, y + 21});
  c.FillRect(TRect{x + 15, y + 23, x + 18, y + 26});
}

void DrawPushButton(TCanvas& c, const TMessageButton& b, bool focused, const platform::TFont& font) {
  using platform::ColorToRGB;
  const TRect& r = b.bounds;
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = ColorToRGB(platform::clBtnFace);
  c.FillRect(r);
  TRect e = r;
  if (focused) {
    c.Brush().color = 0x000000;
    c.FrameRect(e);
    e = TRect{e.left + 1, e.top + 1, e.right - 1, e.bottom - 1};
  }
  const TColor hi = ColorToRGB(platform::clBtnHighlight), sh = ColorToRGB(platform::clBtnShadow),
               dk = ColorToRGB(platform::cl3DDkShadow);
  DialogLine(c, e.left, e.bottom - 1, e.left, e.top, hi);
  DialogLine(c, e.left, e.top, e.right - 1, e.top, hi);
  DialogLine(c, e.right - 1, e.top, e.right - 1, e.bottom - 1, dk);
  DialogLine(c, e.left, e.bottom - 1, e.right, e.bottom - 1, dk);
  DialogLine(c, e.right - 2, e.top + 1, e.right - 2, e.bottom - 2, sh);
  DialogLine(c, e.left + 1, e.bottom - 2, e.right - 1, e.bottom - 2, sh);

  int marked = -1;
  const std::string text = StripAccelerator(b.caption, &marked);
  c.Font() = font;
  c.Font().color = ColorToRGB(platform::clBtnText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  const int tw = c.TextWidth(text), th = c.TextHeight(text);
  const int tx = r.left + (r.Width() - tw) / 2, ty = r.top + (r.Height() - th) / 2;
  c.TextOut(tx, ty, text);
  if (marked >= 0) {
    const int ux = tx + c.TextWidth(std::string_view(text).substr(0, static_cast<std::size_t>(marked)));
    const int uw = c.TextWidth(std::string_view(text).substr(static_cast<std::size_t>(marked), 1));
    DialogLine(c, ux, ty + th - 2, ux + uw, ty + th - 2, c.Font().color);
  }
  if (focused) {
    // Dotted focus rectangle inside the edges.
    for (int x = r.left + 4; x < r.right - 4; x += 2) {
      c.SetPixel(x, r.top + 4, 0x000000);
      c.SetPixel(x, r.bottom - 5, 0x000000);
    }
    for (int y = r.top + 4; y < r.bottom - 4; y += 2) {
      c.SetPixel(r.left + 4, y, 0x000000);
      c.SetPixel(r.right - 5, y, 0x000000);
    }
  }
}

}  // namespace

void TMessageForm::PaintClient(TCanvas& c) const {
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clBtnFace);
  c.FillRect(TRect{0, 0, clientWidth_, clientHeight_});
  if (hasIcon_) DrawIcon(c, type_, imageBounds_.left, imageBounds_.top);
  c.Font() = font_;
  c.Font().color = platform::ColorToRGB(platform::clWindowText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  int y = messageBounds_.top;
  for (const auto& l : lines_) {
    // Tabs are laid out by the wrap; on screen they show as the gap they make.
    std::string shown = l;
    std::replace(shown.begin(), shown.end(), '\t', ' ');
    const int x = rightToLeft_ ? messageBounds_.right - c.TextWidth(shown) : messageBounds_.left;
    c.TextOut(x, y, shown);
    y += lineHeight_;
  }
  for (std::size_t i = 0; i < buttons_.size(); ++i)
    DrawPushButton(c, buttons_[i], static_cast<int>(i) == focused_, font_);
}

void TMessageForm::PaintWindow(TCanvas& c) const {
  const int w = Width(), h = Height();
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clBtnFace);
  c.FillRect(TRect{0, 0, w, h});
  DialogLine(c, 0, h - 1, 0, 0, platform::ColorToRGB(platform::cl3DLight));
  DialogLine(c, 0, 0, w - 1, 0, platform::ColorToRGB(platform::cl3DLight));
  DialogLine(c, w - 1, 0, w - 1, h - 1, platform::ColorToRGB(platform::cl3DDkShadow));
  DialogLine(c, 0, h - 1, w, h - 1, platform::ColorToRGB(platform::cl3DDkShadow));
  const TRect title{kDialogFrame, kDialogFrame, w - kDialogFrame, kDialogFrame + kDialogCaptionHeight - 1};
  c.Brush().color = platform::ColorToRGB(platform::clActiveCaption);
  c.FillRect(title);
  c.Font() = font_;
  c.Font().style = platform::fsBold;
  c.Font().color = platform::ColorToRGB(platform::clCaptionText);
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.TextOut(title.left + 4, title.top + (title.Height() - c.TextHeight(caption_)) / 2, caption_);
  platform::TBitmap client(clientWidth_, clientHeight_);
  PaintClient(client.Canvas());
  c.Draw(kDialogFrame, kDialogFrame + kDialogCaptionHeight, client);
}

std::unique_ptr<TMessageForm> CreateKtMessageDialog(std::string_view msg, TMsgDlgType type,
                                                    const std::vector<std::string>& buttons, int defaultButton) {
  auto form = std::make_unique<TMessageForm>();
  const auto metrics = MakeCanvasTextMetrics(form->Font());
  form->Build(msg, type, buttons, defaultButton, *metrics, platform::ScreenSize());
  return form;
}

TMessageDialogResponder SetMessageDialogResponder(TMessageDialogResponder responder) {
  return std::exchange(Responder(), std::move(responder));
}

namespace {

// Shows a built form modally and returns the pressed button (see KtMessageDlgCentered).
int ShowMessageForm(TMessageForm& f, std::string_view msg, int count, int defaultButton, bool topmost) {
  if (Responder()) {
    Responder()(f);
    return f.Ended() ? f.Result() : 0;
  }
  if (auto scripted = platform::NextScriptedAnswer()) return (*scripted >= 0 && *scripted <= count) ? *scripted : 0;
  if (platform::DialogWindowsAvailable()) {
    platform::TDialogWindowHooks hooks;
    hooks.paint = [&f](platform::TBitmap& client) { f.PaintClient(client.Canvas()); };
    hooks.keyDown = [&f](int vk, unsigned shift) { f.KeyDown(vk, shift); };
    hooks.keyUp = [&f](int vk, unsigned shift) { f.KeyUp(vk, shift); };
    hooks.click = [&f](int x, int y) { f.ClickAt(x, y); };
    hooks.closeBox = [&f] { f.CloseBox(); };
    hooks.ended = [&f] { return f.Ended(); };
    platform::RunDialogWindow(f.Caption(), f.Left(), f.Top(), f.ClientWidth(), f.ClientHeight(), hooks, topmost);
    return f.Result();
  }
  std::fprintf(stderr, "[%s] %s\n", platform::ToUtf8(f.Caption()).c_str(), platform::ToUtf8(msg).c_str());
  return (defaultButton >= 1 && defaultButton <= count) ? defaultButton : 0;
}

}  // namespace

int KtMessageDlgCentered(std::string_view msg, TMsgDlgType type, const std::vector<std::string>& buttons,
                         int defaultButton) {
  auto form = CreateKtMessageDialog(msg, type, buttons, defaultButton);
  return ShowMessageForm(*form, msg, static_cast<int>(buttons.size()), defaultButton, false);
}

int KtErrorDialog(const std::string& text, const std::vector<std::string>& buttons, int defaultButton) {
  return KtMessageDlgCentered(text, mtError, buttons, defaultButton);
}

int KtMessageBoxDisplay(const std::string& text, const std::string& caption, unsigned flags) {
  using namespace platform;
  struct Set {
    std::vector<const char*> captions;  // UTF-8
    std::vector<int> results;
    int cancel;  // the result of closing the box otherwise (0: its default)
  };
  static const Set kSets[] = {
      {{"ОК"}, {IDOK}, IDOK},
      {{"ОК", "Отмена"}, {IDOK, IDCANCEL}, IDCANCEL},
      {{"Прервать", "Повтор", "Пропустить"}, {IDABORT, IDRETRY, IDIGNORE}, 0},
      {{"Да", "Нет", "Отмена"}, {IDYES, IDNO, IDCANCEL}, IDCANCEL},
      {{"Да", "Нет"}, {IDYES, IDNO}, 0},
      {{"Повтор", "Отмена"}, {IDRETRY, IDCANCEL}, IDCANCEL},
      {{"ОК"}, {IDOK}, IDOK},
      {{"Прервать", "Пропустить"}, {IDABORT, IDIGNORE}, 0},
      {{"Да", "Нет", "Отмена", "Все"}, {IDYES, IDNO, IDCANCEL, IDALL}, IDCANCEL},
      {{"Прервать"}, {IDABORT}, IDABORT},
  };
  const unsigned setIndex = flags & 0xF;
  const Set& set = kSets[setIndex <= 9 ? setIndex : 0];
  std::vector<std::string> buttons;
  for (const char* c : set.captions) buttons.push_back(FromUtf8(c));
  const int count = static_cast<int>(buttons.size());
  const int def = std::min(static_cast<int>((flags >> 8) & 0xF), count - 1) + 1;
  TMsgDlgType type = mtCustom;
  switch (flags & 0xF0) {
    case MB_ICONERROR: type = mtError; break;
    case MB_ICONQUESTION: type = mtConfirmation; break;
    case MB_ICONWARNING: type = mtWarning; break;
    case MB_ICONINFORMATION: type = mtInformation; break;
    default: break;
  }
  // The box's caption is the title, whatever its icon; without one the type's own stands.
  auto form = CreateKtMessageDialog(text, type, buttons, def);
  if (!caption.empty()) form->SetCaption(caption);
  const int pressed = ShowMessageForm(*form, text, count, def, (flags & MB_TOPMOST) != 0);
  if (pressed >= 1 && pressed <= count) return set.results[static_cast<std::size_t>(pressed - 1)];
  return set.cancel ? set.cancel : DefaultMessageBoxResult(flags);
}

}  // namespace kv
