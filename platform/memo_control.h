#pragma once
// A multi-line edit control over another window: its own font, colours and border, lines
// edited anywhere with the cursor keys, selection and the clipboard. Positions count a line
// break as two characters (CR LF), as the Windows text does; Text joins the lines that way.
// Off screen it edits just the same; SendKey delivers a key as the window system would.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::platform {

class TMemoControl {
 public:
  struct TEvents {
    // Every change of the text, by the user or by the program.
    std::function<void()> Change;
    // A click of the mouse in the memo; the keyboard focus left it.
    std::function<void()> Click;
    std::function<void()> Exit;
  };
  // 0 left, 1 right, 2 centre.
  enum TAlignment { taLeftJustify, taRightJustify, taCenter };
  // 0 none, 1 horizontal, 2 vertical, 3 both.
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

  TMemoControl();
  ~TMemoControl();
  TMemoControl(const TMemoControl&) = delete;
  TMemoControl& operator=(const TMemoControl&) = delete;

  TEvents Events;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }
  void SetColor(TColor background);
  TColor Color() const { return color_; }
  void SetBorder(bool border);
  bool Border() const { return border_; }
  void SetAlignment(int alignment);
  int Alignment() const { return alignment_; }
  void SetScrollBars(int scrollBars);
  void SetWordWrap(bool wrap);
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  // 0: no limit; otherwise the most characters the user may bring the text to.
  void SetMaxLength(int length) { maxLength_ = length > 0 ? length : 0; }
  int MaxLength() const { return maxLength_; }
  // Without them Enter and Tab type nothing.
  void SetWantReturns(bool want) { wantReturns_ = want; }
  bool WantReturns() const { return wantReturns_; }
  void SetWantTabs(bool want);
  bool WantTabs() const { return wantTabs_; }
  // Whether the selection is hidden while the memo has no focus (it stays selected).
  void SetHideSelection(bool hide);
  bool HideSelection() const { return hideSelection_; }

  // Windows-1251 lines; an empty memo has none.
  void SetLines(const std::vector<std::string>& lines);
  std::vector<std::string> Lines() const;
  void SetText(std::string_view ansi);
  std::string Text() const;
  // The caret's place and the selection (CR LF counts two).
  int SelStart() const;
  int SelLength() const;
  void SetSelection(int start, int length);
  std::string SelText() const;
  void SelectAll();
  // No selection, the caret after the last character.
  void CaretToEnd();
  // The selection replaced by `ansi` (line breaks CR LF or LF), within MaxLength.
  void ReplaceSelection(std::string_view ansi);
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();

  void Show();
  void Hide();
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetFocus();
  bool Focused() const;

  // A character message, as if the character were typed (Backspace, Enter and Tab included).
  void SendChar(char ansi);
  // A key pressed and released, with the character it types (0 for none).
  void SendKey(std::uint16_t vk, unsigned shift, char ansi = 0);
  // A left click at a point of the memo, as the window system reports it.
  void ClickAt(int x, int y);
  TBitmap Picture() const;

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  TFont font_;
  TColor color_ = 0xFFFFFF;
  bool border_ = true, wantReturns_ = true, wantTabs_ = false, hideSelection_ = true;
  int alignment_ = taLeftJustify, maxLength_ = 0;
};

}  // namespace kv::platform
