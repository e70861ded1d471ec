#pragma once
// TKhiLineEditor: one line of text (up to 255 characters) edited inside a pixel rectangle of
// the console's view, with a blinking bar cursor drawn in exclusive-or, horizontal scrolling,
// insert and overwrite typing, Home/End/arrows, clipboard copy and paste, and two checks of
// the owning control: one may refuse a change, the other may refuse to let the user leave.
// Controls build one in place for each draw or editing run; it owns nothing.
//
// The view: characters FirstVisible..LastVisible are shown from pixel X; the cursor stands
// before character Cursor (1..length + 1), CursorOffset pixels right of the first visible
// character's left edge.
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/windows/shell_rect.h"

namespace kv {

class TKhiObject;
class TKhiWindow;
class TKhiLineEditor;

// (owner, editor): the editor's text is the candidate.
using TEntryCheck = bool (*)(TKhiObject* owner, TKhiLineEditor& editor);

// The toolkit's cursor blink interval in milliseconds and its cursor shape (the bar is the one
// shape drawn); the input fields set them before they edit.
extern std::uint16_t KhiCursorBlinkMs;
extern std::uint8_t KhiCursorShape;

class TKhiLineEditor {
 public:
  static constexpr std::size_t kMaxText = 255;

  TKhiObject* Owner = nullptr;
  std::int32_t X = 0, Y = 0;
  std::uint16_t Width = 0;
  std::uint8_t Background = 7, TextColour = 0, CursorColour = 15;
  std::uint8_t FirstVisible = 1, LastVisible = 0, Cursor = 1;
  std::string Text;
  double LastBlink = 0;
  std::int16_t CursorOffset = 0;
  bool CursorShown = false;
  TKhiWindow* Window = nullptr;
  std::int32_t Font = 0;
  TShRect Clip;
  TEntryCheck AcceptCheck = nullptr;
  TEntryCheck ExitCheck = nullptr;

  virtual ~TKhiLineEditor() = default;

  void Init(TKhiObject* owner, std::int32_t x, std::int32_t y, std::int32_t width, std::uint8_t background,
            std::uint8_t textColour, std::uint8_t cursorColour);
  // The in-place form of the input fields: clip rectangle, font and window too, no checks.
  void InitInPlace(TKhiObject* owner, std::int32_t x, std::int32_t y, std::int32_t width, std::uint8_t background,
                   std::uint8_t textColour, std::uint8_t cursorColour, const TShRect& clip, TKhiWindow* window,
                   std::int32_t font);
  void SetAcceptCheck(TEntryCheck check) { AcceptCheck = check; }
  void SetExitCheck(TEntryCheck check) { ExitCheck = check; }

  // --- the editor operations, in their order ---
  virtual void SetText(std::string_view text);
  virtual std::string GetText() const { return Text; }
  virtual bool AcceptText();
  virtual bool MayExit();
  virtual void ShowCursor();
  virtual void HideCursor();
  virtual void ToggleCursor();
  virtual void DrawCursor(std::int32_t px);
  // Characters from..LastVisible; with `handleCursor` over a background fill to the clip's
  // right and bottom edges, the cursor hidden meanwhile.
  virtual void DrawText(std::int32_t from, bool handleCursor);
  virtual void HandleKey();
  virtual void HandleMouse();
  virtual void BeginHook() {}
  virtual bool MayBegin() { return true; }
  virtual void EndHook() {}
  // 0 ended by Enter, 255 otherwise; 1, 2 or 3 when it does not start (too wide, too low,
  // refused).
  virtual std::uint8_t Run();
  virtual void RedrawFrom(std::int32_t index) { DrawText(index, true); }

  // --- the view ---
  void SetView(std::int32_t cursor, std::int32_t offset, std::int32_t last, std::int32_t first);
  void ResetToEnd();
  void ScrollToCursor();
  void ComputeLastVisible();

  std::int32_t Length() const { return static_cast<std::int32_t>(Text.size()); }
  // Pixel width of the characters from..to (1-based, inclusive) in the current font.
  std::int32_t WidthOf(std::int32_t from, std::int32_t to) const;
  std::int32_t CharWidthAt(std::int32_t index) const;
  std::int32_t RightMargin() const;

 private:
  // Applies the change when the accept check takes it; false (the text as it was) otherwise.
  bool TryChange(const std::string& changed);
  // Moves the view one character left of the cursor when the cursor stands at the first
  // visible character; true when it moved.
  bool ScrollLeftAtCursor();
  void TypeCharacter(char c);
  void HandleExtendedKey();
};

}  // namespace kv
