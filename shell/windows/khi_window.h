#pragma once
// TKhiWindow: a window of the toolkit, drawn by itself on the console's view: frame, title,
// client area and an ordered list of child objects.
//
// The child list is circular and doubly linked. The first node is the bottom-most object and
// the start of the Tab order; new objects are appended as the last node, the topmost. Every
// node carries the program's number of its object (0 for parts of the window's own frame).
//
//   First -> [n1] <-> [n2] <-> ... <-> [nk] -+
//              ^----------------------------+   (nk.next == n1, n1.prev == nk)
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/toolkit/khi_rect.h"
#include "shell/toolkit/shell_message.h"
#include "shell/windows/shell_rect.h"

namespace kv {

class TKhiObject;
class TKhiWindowManager;

inline constexpr std::int32_t kFrame = 4;  // the toolkit's frame width

class TKhiWindow : public TKhiRect {
 public:
  struct TNode {
    TKhiObject* Object = nullptr;
    std::int32_t Number = 0;
    TNode* Prev = nullptr;
    TNode* Next = nullptr;
  };

  TShRect Client;
  std::string Title = "NoTitle";
  bool ActiveFrame = false;
  bool Visible = true, Movable = true, Resizable = true;
  TKhiWindowManager* Manager = nullptr;
  std::int32_t Handler = -1, PostHandler = -1;
  std::int32_t Answer = 0;  // WINDRET
  std::uint8_t BorderColor = 7, LBorderColor = 7, BkgColor = 7, TextColor = 1, LTextColor = 8;
  std::int32_t ChildCount = 0;
  TNode* First = nullptr;
  TKhiObject* Current = nullptr;
  std::uint8_t PreActivate = 1, PreDeactivate = 1;

  ~TKhiWindow() override;
  TShRect Rect() const { return {x1, y1, x2, y2}; }

  void Done() override;
  std::string GetOnlineMessage() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& changed) override;
  std::string GetKindName() const override { return "SYSWIND"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t GetMessageProperty(std::string_view name, TPropValue& value) override;
  std::int32_t SetMessageProperty(std::string_view name, const TPropValue& value) override;

  // --- the window operations, in their order ---
  virtual void DrawFrame() {}
  virtual void Draw();
  virtual void Layout();
  virtual std::int32_t HandleInput();
  virtual bool QueryActivate(TKhiWindow* old);
  virtual bool QueryDeactivate(TKhiWindow* next);
  std::int32_t ObjectNumber(const TKhiObject* object) const;
  TKhiObject* ObjectByNumber(std::int32_t n);
  void DrawArea(const TShRect& r);
  void DrawChildrenFrom(TKhiObject* object);
  void DrawChildren() { DrawChildrenFrom(nullptr); }
  virtual void DrawBackground() { Draw(); }
  void DrawAreaContent(const TShRect& r, TNode* node);
  TNode* FindNode(const TKhiObject* object) const;
  void RedrawObject(TKhiObject* object);
  bool AddObject(TKhiObject* object, std::int32_t number);
  std::int32_t FreeObjectNumber() const;
  bool NumberUsed(std::int32_t n);
  TKhiObject* FindByCode(std::int32_t code) const;
  std::int32_t RemoveObject(std::int32_t number, bool redraw);
  std::int32_t PositionOfNumber(std::int32_t n) const;
  std::int32_t MoveObject(TKhiObject* object, std::int32_t position);
  // TOOBJ of the cells: result -3 when no object results.
  void ReadTargetObject(const TStatementArgs& params, std::int32_t& result, TKhiObject*& object);
  TKhiObject* NextFocusable(TKhiObject* start, bool forward) const;
  TKhiObject* NextFocusableForward(TKhiObject* start) const { return NextFocusable(start, true); }
  TKhiObject* NextFocusableBackward(TKhiObject* start) const { return NextFocusable(start, false); }
  void SetFocus(TKhiObject* object, bool redraw);
  virtual void SendEvent(TShellEvent& event);
  virtual void PostEvent(const TShellEvent& event);
  void DrawObjectsInRect(const TShRect& r, std::int32_t n, TNode* node);
  virtual void RunPostEvent();

  // Parts of the window's own frame: number 0. Kinds 1 to 3 only.
  void AddChild(TKhiObject* object);
  void AddChildOfKind(int kind, TKhiObject* object) {
    if (kind >= 1 && kind <= 3) AddChild(object);
  }
  // Every child's screen rectangle from the origin.
  void PlaceChildren(std::int32_t originX, std::int32_t originY);
  // Where this window's children are placed from: its corner as the first window, else its
  // client corner.
  void PlaceObject(TKhiObject* object);
  bool IsFirstWindow() const;
  bool IsActiveWindow() const;

  // The common construction from the named operands: rectangle (defaults given), title,
  // handlers, flags, colours; then the activation presets. Status 0 or -1.
  std::int32_t ConstructCommon(const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight);

 protected:
  // The common property chain (colours, rectangle, caption, handlers, flags, presets).
  std::int32_t CommonSetProperty(std::string_view name, const TPropValue& value, bool& changed);
  std::int32_t CommonGetProperty(std::string_view name, TPropValue& value);
  // Runs the window's HANDLER for the current event.
  std::int32_t DeliverMessageToObjects();
  void FreeChildren();
};

// The system window "SYSWIND": client offsets and sizes of its own, the status line and the
// exit key.
class TKhiSysWindow : public TKhiWindow {
 public:
  bool OnlineHelp = false;
  TKhiObject* StatusBox = nullptr;
  std::int32_t XClient = kFrame, YClient = 23;
  std::int32_t XSizeCl = 0, YSizeCl = 0;  // the client's width and height less one

  // CREATE's operands; status 0 or -1.
  std::int32_t Construct(const TStatementArgs& params);
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& changed) override;
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFrame() override;
  void Draw() override;
  void Layout() override;
};

// Builds a system window's status box (the first window's help line) and exit key; the control
// kinds install it. Without it a system window is made without both.
using TSysWindowParts = void (*)(TKhiSysWindow& window, bool statusBox, bool exitKey);
void SetSysWindowParts(TSysWindowParts build);

// Nil window, or not in the manager's table: both nil; an object the window does not own, or
// whose number is not above 0: nil.
void ValidateTarget(TKhiWindowManager& manager, TKhiRect*& window, TKhiRect*& object);
// The window's HANDLER for the current event; 0 when it has none.
std::int32_t RunWindowHandler(TKhiWindow* window);

}  // namespace kv
