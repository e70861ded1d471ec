#pragma once
// The text editor window: a plain editor (no colouring) with the file, clipboard and search
// commands in its menu and tool bar and a status bar, shown modally. Text is Windows-1251;
// places are (line, column) in characters from 0. Every showing is answerable: a responder
// installed by a test gets the window instead of a person, else a display shows it, else it
// closes at once and says so on standard error.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum class TEditorCommand {
  Load, Save, SaveAs, Font, Close, Cut, Copy, Paste, Delete, SelectAll, Undo, Find, Replace, FindAgain,
};

struct TEditorPlace {
  int Line = 0, Column = 0;
  bool operator==(const TEditorPlace&) const = default;
};

// Made by New(); the window itself lives in the editor module, loaded with the first one.
class TTextEditorWindow {
 public:
  static std::unique_ptr<TTextEditorWindow> New();
  virtual ~TTextEditorWindow() = default;
  TTextEditorWindow(const TTextEditorWindow&) = delete;
  TTextEditorWindow& operator=(const TTextEditorWindow&) = delete;

  // A menu item or tool button chosen.
  std::function<void(TEditorCommand)> OnCommand;
  // A character typed into the text; 0 drops it.
  std::function<void(char& ansi)> OnKeyPress;
  // The window asked to close; canClose starts true.
  std::function<void(bool& canClose)> OnCloseQuery;

  virtual void SetCaption(std::string_view ansi) = 0;
  virtual std::string Caption() const = 0;
  virtual void SetStatusText(std::string_view ansi) = 0;

  virtual void SetLines(const std::vector<std::string>& lines) = 0;
  virtual std::vector<std::string> Lines() const = 0;
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool ReadOnly() const = 0;
  virtual bool Modified() const = 0;
  virtual void SetModified(bool modified) = 0;

  virtual TEditorPlace Caret() const = 0;
  // The selection from `anchor` to `caret` (the caret ends where `caret` says).
  virtual void Select(TEditorPlace anchor, TEditorPlace caret) = 0;
  virtual TEditorPlace SelectionStart() const = 0;
  virtual TEditorPlace SelectionEnd() const = 0;
  virtual bool HasSelection() const = 0;
  virtual void ReplaceSelection(std::string_view ansi) = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectAll() = 0;
  virtual void Undo() = 0;
  virtual void SetFont(std::string_view family, int pointSize) = 0;
  virtual std::string FontFamily() const = 0;
  virtual int FontSize() const = 0;

  // Types a character as a person would (through OnKeyPress).
  void TypeChar(char ansi) {
    if (OnKeyPress) OnKeyPress(ansi);
    if (ansi != 0 && !ReadOnly()) InsertChar(ansi);
  }
  // Runs a command as its menu item would.
  void Command(TEditorCommand command) {
    if (OnCommand) OnCommand(command);
  }

  // Shows the window until it closes; its modal result (1 after Close).
  int ShowModal();
  // OnCloseQuery, then, when it allows, the modal showing ends. False when the window stays.
  bool Close();
  bool Showing() const { return showing_; }

 protected:
  TTextEditorWindow() = default;
  // The character typed into the text where the caret is (unless the text is read-only).
  virtual void InsertChar(char ansi) = 0;
  // Shows the window on the display, owned by the main form, until it closes; its result.
  virtual int ExecModal() = 0;
  // Ends a showing of ExecModal with `result` (nothing when the window is not shown).
  virtual void EndModal(int result) = 0;

 private:
  bool showing_ = false;
  bool closed_ = false;
};

using TTextEditorResponder = std::function<void(TTextEditorWindow&)>;
// Installs a responder for this process (tests); returns the previous one.
TTextEditorResponder SetTextEditorResponder(TTextEditorResponder responder);

}  // namespace kv::platform
