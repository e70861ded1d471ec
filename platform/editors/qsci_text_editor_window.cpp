/*
 * Builds a modal text editor dialog around a Scintilla memo and drives it through the
 * toolkit-neutral TTextEditorWindow interface. Menu, tool bar, typed keys and close requests go
 * from the dialog to the owning window object, through its Command method and its OnKeyPress and
 * OnCloseQuery hooks; calls on the window go the other way, into the memo. Strings cross the
 * interface in the program's own code page and are converted to and from UTF-8 at this border.
 * Places are a line and a character column outside but byte positions inside Scintilla, so caret
 * and selection calls are translated between the two. The window object owns the dialog, and the
 * dialog keeps a plain pointer back to it.
 */
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <utility>

#include "platform/codepage.h"
#include "platform/editor_module.h"
#include "platform/editors/qsci_editors.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

QString Q(std::string_view ansi) { return QString::fromStdString(ToUtf8(ansi)); }

// The memo: typed characters go through the window's key hook first.
class TMemo final : public QsciScintilla {
 public:
  explicit TMemo(TTextEditorWindow* owner) : owner_(owner) {
    // The document is held as UTF-8, so a character may take several bytes and a byte position is
    // not a column. Text sent straight through SendScintilla has to be UTF-8 too.
    setUtf8(true);
    setWrapMode(WrapNone);
    // Margin 1 has a visible width by default in QScintilla; zero hides it.
    setMarginWidth(1, 0);
    SendScintilla(SCI_SETHSCROLLBAR, 1L);
    SendScintilla(SCI_SETSELEOLFILLED, 0L);
  }
  void keyPressEvent(QKeyEvent* e) override {
    const QString text = e->text();
    // Keys that carry no text, such as the arrows, skip the hook. Enter and Backspace carry one
    // control character and do reach it.
    if (text.size() == 1 && owner_->OnKeyPress) {
      std::string ansi = FromUtf8(text.toStdString());
      char c = ansi.size() == 1 ? ansi[0] : 0;
      // The hook works on a single byte, so a character whose conversion does not give exactly one
      // byte goes straight to Scintilla.
      if (ansi.size() == 1) {
        // The hook may change c. Zero swallows the key, another value is typed in its place, and
        // an unchanged one falls through to normal handling, so 'a' turned into 'A' enters only
        // 'A'.
        owner_->OnKeyPress(c);
        if (c == 0) return;
        if (c != ansi[0]) {
          owner_->TypeChar(c);
          return;
        }
      }
    }
    QsciScintilla::keyPressEvent(e);
  }

 private:
  TTextEditorWindow* owner_;
};

struct EditorDialog : QDialog {
  // The memo gets the owner while the owner is still being constructed, so it may only store the
  // pointer here.
  explicit EditorDialog(TTextEditorWindow* owner) : owner_(owner), memo(owner) {
    resize(727, 504);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    auto* tools = new QToolBar(this);
    tools->setIconSize(QSize(30, 30));
    layout->setMenuBar(menu);
    layout->addWidget(tools);
    layout->addWidget(&memo);
    layout->addWidget(&status);
    struct TItem {
      const char* Menu;
      const char* Caption;
      const char* Shortcut;
      const char* Tool;
      TEditorCommand Command;
    };
    // Rows of one menu must stay next to each other, since the loop below opens a new menu
    // whenever the title changes. An empty Shortcut or Tool means none. Key names inside a caption
    // are plain text; only the Shortcut field registers a key.
    static const TItem kItems[] = {
        {"&Файл", "Загрузить", "F3", "Загрузить", TEditorCommand::Load},
        {"&Файл", "Записать", "F2", "Записать", TEditorCommand::Save},
        {"&Файл", "Записать как ...", "", "", TEditorCommand::SaveAs},
        {"&Файл", "Фонт", "", "", TEditorCommand::Font},
        {"&Файл", "Выход", "Alt+X", "", TEditorCommand::Close},
        {"&Редактор", "Вырезать           Shift+Del", "", "Вырезать", TEditorCommand::Cut},
        {"&Редактор", "Скопировать    Ctrl+Ins", "", "Скопировать", TEditorCommand::Copy},
        {"&Редактор", " Вставить           Shift+Ins", "", "Вставить", TEditorCommand::Paste},
        {"&Редактор", "Удалить              Ctrl+Del", "", "Удалить", TEditorCommand::Delete},
        {"&Редактор", "Выделить все", "", "", TEditorCommand::SelectAll},
        {"&Редактор", "Отменить", "", "Отменить", TEditorCommand::Undo},
        {"&Поиск", "Найти", "", "Найти", TEditorCommand::Find},
        {"&Поиск", "Заменить", "", "Заменить", TEditorCommand::Replace},
        {"&Поиск", "Повторный поиск", "Ctrl+L", "Повторный поиск", TEditorCommand::FindAgain},
    };
    QMenu* current = nullptr;
    QString currentTitle;
    for (const TItem& item : kItems) {
      const QString title = QString::fromUtf8(item.Menu);
      if (!current || title != currentTitle) {
        current = menu->addMenu(title);
        currentTitle = title;
      }
      QAction* a = current->addAction(QString::fromUtf8(item.Caption));
      if (*item.Shortcut) a->setShortcut(QKeySequence(QString::fromUtf8(item.Shortcut)));
      const TEditorCommand command = item.Command;
      connect(a, &QAction::triggered, this, [this, command] { owner_->Command(command); });
      if (*item.Tool) {
        // The button is an action of its own, without the shortcut: the same key on two active
        // actions would be ambiguous to Qt and trigger neither.
        QAction* t = tools->addAction(QString::fromUtf8(item.Tool));
        connect(t, &QAction::triggered, this, [this, command] { owner_->Command(command); });
      }
    }
  }
  // Without a hook the dialog may close. The base handler is not called, because it would run
  // reject(), which leads back to close(). An accepted close hides the dialog and so ends exec().
  void closeEvent(QCloseEvent* e) override {
    bool canClose = true;
    if (owner_->OnCloseQuery) owner_->OnCloseQuery(canClose);
    if (canClose) e->accept();
    else e->ignore();
  }
  // Esc arrives here. QDialog's own reject() would hide the dialog at once; close() sends it
  // through closeEvent, so OnCloseQuery is asked first.
  void reject() override { close(); }

  // Character place <-> document position.
  long PositionOf(TEditorPlace p) {
    const long start = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(p.Line));
    // Scintilla answers -1 for a line past the end of the document; such a place becomes the end
    // of the text.
    if (start < 0) return memo.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    const long end = memo.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(p.Line));
    // Steps by characters, not bytes: in a line of Cyrillic letters, two bytes each in UTF-8,
    // column 3 is start + 6.
    const long pos = memo.SendScintilla(QsciScintilla::SCI_POSITIONRELATIVE, static_cast<unsigned long>(start),
                                        static_cast<long>(p.Column));
    return pos == 0 && p.Column > 0 ? end : std::min(pos, end);
  }
  // Reverse of PositionOf, with line and column counted from zero. Counting characters from the
  // line start turns byte offset 6 in a Cyrillic line into column 3.
  TEditorPlace PlaceOf(long pos) {
    const long line = memo.SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
    const long start = memo.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long column = memo.SendScintilla(QsciScintilla::SCI_COUNTCHARACTERS, static_cast<unsigned long>(start), pos);
    return {static_cast<int>(line), static_cast<int>(column)};
  }

  TTextEditorWindow* owner_;
  // The memo and status bar are members, yet the layout makes them Qt children of the dialog. That
  // works because members are destroyed before the QDialog base, and each leaves its parent's
  // child list before the parent deletes what remains.
  TMemo memo;
  QStatusBar status;
};

class TQsciTextEditorWindow final : public TTextEditorWindow {
 public:
  explicit TQsciTextEditorWindow(const TEditorHost& host);

  void SetCaption(std::string_view ansi) override;
  std::string Caption() const override;
  void SetStatusText(std::string_view ansi) override;
  void SetLines(const std::vector<std::string>& lines) override;
  std::vector<std::string> Lines() const override;
  void SetReadOnly(bool readOnly) override;
  bool ReadOnly() const override;
  bool Modified() const override;
  void SetModified(bool modified) override;
  TEditorPlace Caret() const override;
  void Select(TEditorPlace anchor, TEditorPlace caret) override;
  TEditorPlace SelectionStart() const override;
  TEditorPlace SelectionEnd() const override;
  bool HasSelection() const override;
  void ReplaceSelection(std::string_view ansi) override;
  void Cut() override;
  void Copy() override;
  void Paste() override;
  void ClearSelection() override;
  void SelectAll() override;
  void Undo() override;
  void SetFont(std::string_view family, int pointSize) override;
  std::string FontFamily() const override;
  int FontSize() const override;

 private:
  void InsertChar(char ansi) override;
  int ExecModal() override;
  void EndModal(int result) override;

  // Held by reference, so the host must outlive the window.
  const TEditorHost& host_;
  std::unique_ptr<EditorDialog> widget_;
};

TQsciTextEditorWindow::TQsciTextEditorWindow(const TEditorHost& host) : host_(host) {
  // Qt needs an application object before the first widget exists, which is why the dialog is
  // created in the body and not in the initializer list.
  host_.EnsureApplication();
  widget_ = std::make_unique<EditorDialog>(this);
  widget_->setWindowTitle(QString::fromUtf8("Text Editor"));
}

void TQsciTextEditorWindow::SetCaption(std::string_view ansi) { widget_->setWindowTitle(Q(ansi)); }
std::string TQsciTextEditorWindow::Caption() const { return FromUtf8(widget_->windowTitle().toStdString()); }
void TQsciTextEditorWindow::SetStatusText(std::string_view ansi) { widget_->status.showMessage(Q(ansi)); }

void TQsciTextEditorWindow::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t k = 0; k < lines.size(); ++k) {
    // Separators go between lines, not after the last, so {"a", "b"} becomes "a\r\nb" and reads
    // back as two lines.
    if (k) text += "\r\n";
    text += lines[k];
  }
  widget_->memo.setText(Q(text));
  // Undo must not lead back to the text that was there before, and the new text counts as
  // unmodified.
  widget_->memo.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
  widget_->memo.SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
}

std::vector<std::string> TQsciTextEditorWindow::Lines() const {
  std::vector<std::string> lines;
  // An empty document still has one line, so an empty list given to SetLines comes back as one
  // empty string.
  const int n = widget_->memo.lines();
  for (int k = 0; k < n; ++k) {
    // The memo returns a line together with its line end, which is stripped below.
    std::string line = FromUtf8(widget_->memo.text(k).toStdString());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

void TQsciTextEditorWindow::SetReadOnly(bool readOnly) { widget_->memo.setReadOnly(readOnly); }
bool TQsciTextEditorWindow::ReadOnly() const { return widget_->memo.isReadOnly(); }
bool TQsciTextEditorWindow::Modified() const { return widget_->memo.isModified(); }
void TQsciTextEditorWindow::SetModified(bool modified) { widget_->memo.setModified(modified); }

TEditorPlace TQsciTextEditorWindow::Caret() const {
  return widget_->PlaceOf(widget_->memo.SendScintilla(QsciScintilla::SCI_GETCURRENTPOS));
}

// The anchor may lie after the caret; the caret then sits at the front of the selection, while
// SelectionStart and SelectionEnd still report the places in document order.
void TQsciTextEditorWindow::Select(TEditorPlace anchor, TEditorPlace caret) {
  widget_->memo.SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(widget_->PositionOf(anchor)),
                              widget_->PositionOf(caret));
}

TEditorPlace TQsciTextEditorWindow::SelectionStart() const {
  return widget_->PlaceOf(widget_->memo.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
}
TEditorPlace TQsciTextEditorWindow::SelectionEnd() const {
  return widget_->PlaceOf(widget_->memo.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
}
bool TQsciTextEditorWindow::HasSelection() const { return widget_->memo.hasSelectedText(); }

// Works on a read-only memo as well: the flag is lifted for the replacement and then put back as
// it was.
void TQsciTextEditorWindow::ReplaceSelection(std::string_view ansi) {
  const bool readOnly = widget_->memo.isReadOnly();
  widget_->memo.setReadOnly(false);
  widget_->memo.replaceSelectedText(Q(ansi));
  widget_->memo.setReadOnly(readOnly);
}

void TQsciTextEditorWindow::Cut() { widget_->memo.cut(); }
void TQsciTextEditorWindow::Copy() { widget_->memo.copy(); }
void TQsciTextEditorWindow::Paste() { widget_->memo.paste(); }
void TQsciTextEditorWindow::ClearSelection() { widget_->memo.removeSelectedText(); }
void TQsciTextEditorWindow::SelectAll() { widget_->memo.selectAll(true); }
void TQsciTextEditorWindow::Undo() { widget_->memo.undo(); }
void TQsciTextEditorWindow::SetFont(std::string_view family, int pointSize) {
  widget_->memo.setFont(QFont(Q(family), pointSize));
}

std::string TQsciTextEditorWindow::FontFamily() const { return FromUtf8(widget_->memo.font().family().toStdString()); }
int TQsciTextEditorWindow::FontSize() const { return widget_->memo.font().pointSize(); }

// Replaces the selection, or inserts at the caret when there is none. Unlike ReplaceSelection it
// leaves the read-only flag alone, so a read-only memo stays unchanged.
void TQsciTextEditorWindow::InsertChar(char ansi) {
  widget_->memo.SendScintilla(QsciScintilla::SCI_REPLACESEL, ToUtf8(std::string(1, ansi)).c_str());
}

int TQsciTextEditorWindow::ExecModal() {
  host_.OwnByMainForm(FromQt(widget_.get()));
  // Blocks until the dialog is hidden, by an accepted close or by EndModal. The dialog object
  // survives, so its text can still be read afterwards.
  return widget_->exec();
}

void TQsciTextEditorWindow::EndModal(int result) {
  // done() stores the result and hides the dialog, which makes the exec() in ExecModal return that
  // result. A dialog that is not showing is left alone.
  if (widget_->isVisible()) widget_->done(result);
}

}  // namespace

// The caller owns the returned window, and with it the dialog.
std::unique_ptr<TTextEditorWindow> NewQsciTextEditorWindow(const TEditorHost& host) {
  return std::make_unique<TQsciTextEditorWindow>(host);
}

}  // namespace kv::platform
