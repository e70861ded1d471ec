#pragma once
// A one-line edit control over another window (a console surface): its own font, colours and
// border, and hooks on its keys and text. Typed keys reach KeyDown first (setting the key to
// 0 drops it), then the character reaches KeyPress (0 drops it), then the edit; every change
// of the text calls Change. Off screen it edits just the same; SendKey delivers a key as the
// window system would.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::platform {

// Whether edit carets blink (on by default); off, pictures of an editing stay the same.
void SetCaretBlinking(bool blinking);

class TEditControl {
  // Its vtable and type information stay in class_anchors.cpp (see TCanvasControl): the
  // sanitizers' type checks of the layers above read them.
  virtual void ClassAnchor();

 public:
  struct TEvents {
    std::function<void(std::uint16_t& key, unsigned shift)> KeyDown;
    std::function<void(char& ansi)> KeyPress;
    std::function<void()> Change;
    // The keyboard focus left the edit; a click of the mouse in it.
    std::function<void()> Exit;
    std::function<void()> Click;
  };

  TEditControl();
  // Virtual: a host library makes the console's edits (KX_CreateTEdit) and the run-time frees
  // them, so the code that frees one must be its maker's.
  virtual ~TEditControl();
  TEditControl(const TEditControl&) = delete;
  TEditControl& operator=(const TEditControl&) = delete;

  TEvents Events;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* ParentWindow() const { return parent_; }
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetHeight(int height);

  // Name and height (pixels; raster faces keep their own) and colour of the text.
  void SetFont(const TFont& font);
  const TFont& Font() const { return font_; }
  void SetColor(TColor background);
  TColor Color() const { return color_; }
  void SetBorder(bool border);
  bool Border() const;
  // Whether the selection is hidden while the edit has no focus (it stays selected).
  void SetHideSelection(bool hide);
  bool HideSelection() const;
  void SetMaxLength(int length);
  int MaxLength() const;
  void SetReadOnly(bool readOnly);
  bool ReadOnly() const;
  // 0 shows the text; another character stands for every character.
  void SetPasswordChar(char ansi);
  char PasswordChar() const { return passwordChar_; }

  void SetText(std::string_view ansi);
  std::string Text() const;  // Windows-1251
  // The caret's place (0 ... length) and the selection.
  int CaretPosition() const;
  bool HasSelection() const;
  void SelectAll();
  // No selection, the caret after the last character.
  void CaretToEnd();

  void Show();
  void Hide();
  bool Visible() const;
  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetFocus();
  // The edit is where its window's keys go.
  bool Focused() const;

  // A character message, as if the character were typed (Backspace included).
  void SendChar(char ansi);
  // A key pressed and released, with the character it types (0 for none).
  void SendKey(std::uint16_t vk, unsigned shift, char ansi);
  // The pixels the edit shows.
  TBitmap Picture() const;

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  TNativeWindow* parent_ = nullptr;
  TFont font_;
  TColor color_ = 0xFFFFFF;
  char passwordChar_ = 0;
};

}  // namespace kv::platform
