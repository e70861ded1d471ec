#include "dialogs/kims/kims_help.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "dialogs/kims/kims_help_file.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/codepage.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"
#include "platform/virtual_keys.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_output.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"

namespace kv {

namespace {

constexpr int kPageRows = 14, kLineChars = 52, kPanelColumns = 54;
enum : std::uint8_t { kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81,
                      kContents = 94, kBack = 104 };

struct THelpState {
  std::uint8_t Text = 0x3E, Link = 0x31, Current = 0x4F;
  int CurrentTopic = 1;
  std::string Chosen;
  bool Closing = true;
  // The help window's page buttons, told after each page: previous, next.
  std::function<void(bool previous, bool next)> PageButtons;
  const TKimsHelpWindow* Window = nullptr;
} gHelp;

// How a topic ended.
enum TTopicEnd { teLeave, teContents, teBack, teFailed };

void ClearConsole() {
  EnsureDisplay();
  if (ApIScreenMode == kTextScreen && ApICurrentTextPanel) ApICurrentTextPanel->Clear();
  else if (TKGRView* v = ApICurrentView()) v->ClearView();
}

void ReadError(const std::string& fileName) {
  platform::MessageBox(platform::FromUtf8("Ошибка чтения файла ") + fileName + ".HLP", "", platform::MB_OK | platform::MB_ICONERROR);
}

bool LoadFile(const std::string& fileName, THelpFile& file) {
  std::string bytes;
  if (!platform::ReadNativeFile(platform::NativePath(fileName + ".HLP"), bytes) || !file.Load(std::move(bytes))) {
    ReadError(fileName);
    return false;
  }
  return true;
}

class TTopicView {
 public:
  TTopicView(const THelpFile& file, int number, THelpTopic topic)
      : file_(file), number_(number), topic_(std::move(topic)) {}

  TTopicEnd Run();

 private:
  // Clears the console and shows the page that starts at position_ as page page_ + 1.
  void ShowPage();
  int FirstVisible() const;
  int LastVisible() const;
  bool Visible(int link) const {
    const int line = topic_.Links[static_cast<size_t>(link - 1)].Line;
    return line > top_ && line <= top_ + kPageRows;
  }
  void DrawLink(int link, std::uint8_t attribute);
  void MoveTo(int link);
  void Vertical(int direction);
  bool TurnPage(int direction);
  // The link a click at the console cell hits, 0 for none.
  int LinkAt(int column, int row) const;
  std::string LinkText(int link) const;
  void WaitInput();

  const THelpFile& file_;
  int number_;
  THelpTopic topic_;
  std::vector<size_t> pageStarts_;  // text position of each page shown
  int page_ = 0;                    // the page shown, from 1
  int top_ = 0;                     // lines above the page
  size_t position_ = 0;             // where the page shown starts
  size_t nextPosition_ = 0;         // where the page after it starts
  bool endsHere_ = false;           // the text ends on this page
  int current_ = 1;
};

std::string TTopicView::LinkText(int link) const {
  const THelpLink& l = topic_.Links[static_cast<size_t>(link - 1)];
  size_t at = 0;
  for (int line = 1; line < l.Line && at != std::string::npos; ++line) {
    at = topic_.Text.find('\r', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  std::string line = topic_.Text.substr(at, topic_.Text.find('\r', at) - at);
  const int length = std::min(l.Length, kLineChars + 1 - l.Column);
  if (l.Column < 1 || length <= 0 || static_cast<size_t>(l.Column - 1) >= line.size()) return {};
  return line.substr(static_cast<size_t>(l.Column - 1), static_cast<size_t>(length));
}

void TTopicView::ShowPage() {
  ClearConsole();
  if (static_cast<int>(pageStarts_.size()) < page_ + 1) pageStarts_.resize(static_cast<size_t>(page_ + 1));
  pageStarts_[static_cast<size_t>(page_)] = position_;
  ++page_;
  top_ = kPageRows * (page_ - 1);
  size_t at = position_;
  const std::string& text = topic_.Text;
  for (int row = 1; row <= kPageRows && at < text.size(); ++row) {
    size_t end = text.find('\r', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view raw = std::string_view(text).substr(at, std::min<size_t>(end - at, kLineChars));
    std::string line;
    for (size_t k = 0; k < raw.size(); ++k) {
      const bool escaped = raw[k] == '\\' && k + 1 < raw.size() && raw[k + 1] == '~';
      line += escaped ? '@' : raw[k];
      k += escaped;
    }
    ApIWriteAt(line, 2, row, gHelp.Text);
    at = end < text.size() ? end + 1 : end;
  }
  endsHere_ = at >= text.size();
  nextPosition_ = at;
  for (int k = 1; k <= static_cast<int>(topic_.Links.size()); ++k)
    if (Visible(k)) DrawLink(k, gHelp.Link);
  if (gHelp.PageButtons) gHelp.PageButtons(page_ > 1, !endsHere_);
}

int TTopicView::FirstVisible() const {
  for (int k = 1; k <= static_cast<int>(topic_.Links.size()); ++k)
    if (Visible(k)) return k;
  return 0;
}

int TTopicView::LastVisible() const {
  for (int k = static_cast<int>(topic_.Links.size()); k >= 1; --k)
    if (Visible(k)) return k;
  return 0;
}

void TTopicView::DrawLink(int link, std::uint8_t attribute) {
  const THelpLink& l = topic_.Links[static_cast<size_t>(link - 1)];
  const std::string text = LinkText(link);
  if (!text.empty()) ApIWriteAt(text, l.Column + 1, l.Line - top_, attribute);
}

void TTopicView::MoveTo(int link) {
  if (link < 1 || link == current_) return;
  if (current_ >= 1 && current_ <= static_cast<int>(topic_.Links.size()) && Visible(current_))
    DrawLink(current_, gHelp.Link);
  current_ = link;
  DrawLink(current_, gHelp.Current);
}

bool TTopicView::TurnPage(int direction) {
  if (direction < 0 ? page_ <= 1 : endsHere_) return false;
  if (direction < 0) {
    page_ -= 2;
    position_ = pageStarts_[static_cast<size_t>(page_)];
  } else {
    position_ = nextPosition_;
  }
  return true;
}

void TTopicView::Vertical(int direction) {
  const int first = FirstVisible(), last = LastVisible();
  if (first == 0) return;
  const int line = topic_.Links[static_cast<size_t>(current_ - 1)].Line;
  int bestLine = 0;
  for (int k = first; k <= last; ++k) {
    const int l = topic_.Links[static_cast<size_t>(k - 1)].Line;
    if (direction < 0 ? l < line && l > bestLine : l > line && (bestLine == 0 || l < bestLine)) bestLine = l;
  }
  if (bestLine == 0) return;
  const int column = topic_.Links[static_cast<size_t>(current_ - 1)].Column;
  int best = 0;
  for (int k = first; k <= last; ++k) {
    const THelpLink& l = topic_.Links[static_cast<size_t>(k - 1)];
    if (l.Line != bestLine) continue;
    if (best == 0 || std::abs(l.Column - column) < std::abs(topic_.Links[static_cast<size_t>(best - 1)].Column - column))
      best = k;
  }
  MoveTo(best);
}

int TTopicView::LinkAt(int column, int row) const {
  if (row > kPageRows || column > kPanelColumns + 1) return 0;
  for (int k = FirstVisible(); k >= 1 && k <= LastVisible(); ++k) {
    const THelpLink& l = topic_.Links[static_cast<size_t>(k - 1)];
    if (l.Line - top_ == row && column >= l.Column + 1 && column <= l.Column + l.Length) return k;
  }
  return 0;
}

void TTopicView::WaitInput() {
  for (;;) {
    if (gHelp.Closing || EndOfWork) return;
    if (ApIKeyPressed()) {
      ApIReadKey();
      return;
    }
    if (ApIMouseClicked()) {
      ApIWaitMouseClick();
      return;
    }
    if (!ConsolePump()) {
      // Nobody can answer: the help is left.
      ConsoleDefaultTaken("the help", "Escape");
      ApIKeyKind = 1;
      ApIKeyCode = 27;
      return;
    }
  }
}

TTopicEnd TTopicView::Run() {
  current_ = 1;
  for (;;) {
    ShowPage();
    const int first = FirstVisible(), last = LastVisible();
    if (first != 0) {
      if (current_ <= 1 || current_ < first) current_ = first;
      else if (current_ > last) current_ = last;
      DrawLink(current_, gHelp.Current);
    }
    bool turned = false;
    while (!turned) {
      WaitInput();
      if (gHelp.Closing || EndOfWork) {
        ApIKeyKind = 1;
        ApIKeyCode = 27;
        return teLeave;
      }
      const std::uint8_t kind = ApIKeyKind, code = ApIKeyCode;
      int follow = 0;
      if (kind == 1) return teLeave;
      if (kind == 10) {
        if (code & 2) {
          ApIKeyKind = 1;
          ApIKeyCode = 27;
          return teLeave;
        }
        const int hit = LinkAt(ApIMouseColumn, ApIMouseRow);
        if (hit != 0 && topic_.Links[static_cast<size_t>(hit - 1)].Target != 0) follow = hit;
      } else if (kind == 9) {
        if (first != 0) gHelp.Chosen = LinkText(current_).substr(0, kPanelColumns);
        ApIKeyKind = 1;
        ApIKeyCode = 27;
        return teLeave;
      } else if (kind == 2) {
        if (first != 0 && topic_.Links[static_cast<size_t>(current_ - 1)].Target != 0) follow = current_;
      } else if (kind == 3) {
        switch (code) {
          case kHome: if (first) MoveTo(first); break;
          case kEnd: if (first) MoveTo(last); break;
          case kLeft: if (first && current_ > first) MoveTo(current_ - 1); break;
          case kRight: if (first && current_ < last) MoveTo(current_ + 1); break;
          case kUp:
          case kDown: {
            const int before = current_;
            if (first) Vertical(code == kUp ? -1 : 1);
            if (current_ == before) turned = TurnPage(code == kUp ? -1 : 1);
            break;
          }
          case kPgUp: turned = TurnPage(-1); break;
          case kPgDn: turned = TurnPage(1); break;
          case kContents:
            gHelp.CurrentTopic = 1;
            return teContents;
          case kBack: return teBack;
          default: break;
        }
      }
      if (follow == 0) continue;
      // A followed link: its topic, then this one again at the page it was on, unless that
      // one was left for good.
      const int target = topic_.Links[static_cast<size_t>(follow - 1)].Target;
      gHelp.CurrentTopic = target;
      THelpTopic next;
      if (!file_.ReadTopic(target, next)) return teFailed;
      const TTopicEnd end = TTopicView(file_, target, std::move(next)).Run();
      if (end != teBack) return end;
      gHelp.CurrentTopic = number_;
      position_ = pageStarts_[static_cast<size_t>(--page_)];
      current_ = follow;
      turned = true;
    }
  }
}

}  // namespace

void KimsHelpStart() { gHelp.Closing = true; }
void KimsHelpStop() { gHelp.Closing = true; }

void KimsHelpSetColours(std::uint8_t, std::uint8_t text, std::uint8_t link, std::uint8_t current) {
  gHelp.Text = text;
  gHelp.Link = link;
  gHelp.Current = current;
}

int KimsHelpCurrentTopic() { return gHelp.CurrentTopic; }

int KimsHelpFindTopic(const std::string& fileName, std::string_view topicName) {
  THelpFile file;
  if (!LoadFile(fileName, file)) return 1;
  return file.FindTopic(topicName);
}

void KimsHelpRun(const std::string& fileName, int topicNumber) {
  gHelp.Chosen.clear();
  THelpFile file;
  if (!LoadFile(fileName, file)) return;
  if (topicNumber != 0) gHelp.CurrentTopic = topicNumber;
  for (;;) {
    const int topic = gHelp.CurrentTopic;
    if (topic < 1 || topic > file.TopicCount()) break;
    THelpTopic t;
    if (!file.ReadTopic(topic, t)) break;
    const TTopicEnd end = TTopicView(file, topic, std::move(t)).Run();
    if (end == teFailed || (end == teLeave && ApIKeyCode == 27) || gHelp.Closing || EndOfWork) break;
  }
  ApIKeyKind = 255;
}

const TKimsHelpWindow* KimsHelpWindowParts() { return gHelp.Window; }

std::string KimsHelp(const std::string& fileName, std::string_view topicName) {
  // The help window: its character panel is the console while it is open. Above it the
  // speed buttons, below it the status bar.
  using platform::FromUtf8;
  constexpr int kBar = 30, kMargin = 4, kWidth = 450;
  // The console's panel is put aside and back: it must be there first.
  EnsureDisplay();
  platform::TForm form;
  form.SetCaption(FromUtf8("Справка"));
  TTextPanel panel;
  panel.SetParentWindow(form.ScrollBox());
  TTextPanel* const savedPanel = ApICurrentTextPanel;
  const auto savedColumns = ApIColumns;
  const auto savedRows = ApIRows;
  const auto savedMode = ApIScreenMode;
  const int cellW = ApICellWidth, cellH = ApICellHeight;
  panel.SymPixW = cellW;
  panel.SymPixH = cellH;
  panel.SetMaxX(kPanelColumns);
  panel.SetMaxY(kPageRows);
  panel.UpdateGrid();
  const int panelW = kPanelColumns * cellW, panelH = kPageRows * cellH;
  const int width = std::max(kWidth, panelW + 2 * kMargin);
  panel.SetBounds((width - panelW) / 2, kBar, panelW, panelH);
  panel.SetBackColor(ApIPalette(gHelp.Text >> 4));

  platform::TButtonControl contents, back, pgUp, pgDn, exit;
  struct TSpeed {
    platform::TButtonControl& Button;
    const char* Caption;
    int Left, Width;
    std::uint16_t Key;
    unsigned Shift;
  } speed[] = {
      {contents, "Оглавл.", kMargin, 70, platform::VK_F1, platform::ssCtrl},
      {back, "Назад", kMargin + 72, 70, platform::VK_F1, platform::ssAlt},
      {pgUp, "PgUp", kMargin + 144, 60, platform::VK_PRIOR, 0},
      {pgDn, "PgDn", kMargin + 206, 60, platform::VK_NEXT, 0},
      {exit, "Выход", width - kMargin - 70, 70, 0, 0},
  };
  for (TSpeed& b : speed) {
    b.Button.SetParentWindow(form.ScrollBox());
    b.Button.SetCaption(FromUtf8(b.Caption));
    b.Button.SetBounds(b.Left, 2, b.Width, kBar - 4);
    b.Button.SetTakesFocus(false);
    const std::uint16_t key = b.Key;
    const unsigned shift = b.Shift;
    if (key == 0) {
      b.Button.OnClick = [] { gHelp.Closing = true; };
    } else {
      // As if the key was typed.
      b.Button.OnClick = [key, shift] {
        Keyboard().KeyDown(key, shift);
        Keyboard().KeyUp(key, shift);
      };
    }
  }
  TTextPanel status;
  status.SetParentWindow(form.ScrollBox());
  status.SymPixW = cellW;
  status.SymPixH = cellH;
  status.SetBounds(0, kBar + panelH + kMargin, width, cellH);
  status.SetMaxX(width / std::max(1, cellW));
  status.SetMaxY(1);
  status.SetBackColor(ApIPalette(7));
  const char* const texts[] = {"  Enter-выбор", "  Ctrl+F1-оглавление", "  ESC-выход"};
  const int columns[] = {1, 16, 38};
  for (int k = 0; k < 3; ++k) status.WriteAt(FromUtf8(texts[k]), columns[k], 1, ApIPalette(0), ApIPalette(7));
  const TKimsHelpWindow parts{&contents, &back, &pgUp, &pgDn, &exit, &status};
  gHelp.Window = &parts;
  gHelp.PageButtons = [&](bool previous, bool next) {
    pgUp.SetEnabled(previous);
    pgDn.SetEnabled(next);
  };

  form.SetBounds(form.Left(), form.Top(), width, kBar + panelH + kMargin + cellH);
  ApICurrentTextPanel = &panel;
  ApIColumns = kPanelColumns;
  ApIRows = kPageRows;
  ApIScreenMode = kTextScreen;
  form.Show();
  form.Focus();
  gHelp.Closing = false;
  KimsHelpRun(fileName, KimsHelpFindTopic(fileName, topicName));
  gHelp.Closing = true;
  gHelp.PageButtons = nullptr;
  gHelp.Window = nullptr;
  ApICurrentTextPanel = savedPanel;
  ApIColumns = savedColumns;
  ApIRows = savedRows;
  ApIScreenMode = savedMode;
  form.Hide();
  std::string chosen = std::move(gHelp.Chosen);
  gHelp.Chosen.clear();
  return chosen;
}

}  // namespace kv
