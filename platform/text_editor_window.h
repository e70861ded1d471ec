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

class TTextEditorWindow {
 public:
  TTextEditorWindow();
  ~TTextEditorWindow();
  TTextEditorWindow(const TTextEditorWindow&) = delete;
  TTextEditorWindow& operator=(const TTextEditorWindow&) = delete;

  // A menu item or tool button chosen.
  std::function<void(TEditorCommand)> OnCommand;
  // A character typed into the text; 0 drops it.
  std::function<void(char& ansi)> OnKeyPress;
  // The window asked to close; canClose starts true.
  std::function<void(bool& canClose)> OnCloseQuery;

  void SetCaption(std::string_view ansi);
  std::string Caption() const;
  void SetStatusText(std::string_view ansi);

  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  bool Modified() const;
  void SetModified(bool modified);

  TEditorPlace Caret() const;
  // The selection from `anchor` to `caret` (the caret ends where `caret` says).
  void Select(TEditorPlace anchor, TEditorPlace caret);
  TEditorPlace SelectionStart() const;
  TEditorPlace SelectionEnd() const;
  bool HasSelection() const;
  void ReplaceSelection(std::string_view ansi);
  void Cut();
  void Copy();
  void Paste();
  void ClearSelection();
  void SelectAll();
  void Undo();
  void SetFont(std::string_view family, int pointSize);
  std::string FontFamily() const;
  int FontSize() const;

  // Types a character as a person would (through OnKeyPress).
  void TypeChar(char ansi);
  // Runs a command as its menu item would.
  void Command(TEditorCommand command);

  // Shows the window until it closes; its modal result (1 after Close).
  int ShowModal();
  // OnCloseQuery, then, when it allows, the modal showing ends. False when the window stays.
  bool Close();
  bool Showing() const { return showing_; }

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  bool showing_ = false;
  bool closed_ = false;
};

using TTextEditorResponder = std::function<void(TTextEditorWindow&)>;
// Installs a responder for this process (tests); returns the previous one.
TTextEditorResponder SetTextEditorResponder(TTextEditorResponder responder);

}  // namespace kv::platform
