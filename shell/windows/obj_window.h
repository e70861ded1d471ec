#pragma once
// The window kinds a program makes besides the system window: "OBJWIND", with a raised frame,
// a title bar, a close box and moving and resizing with the mouse, and "OBJPANEL", a panel
// with a one-pixel edge that stays where it is.
#include "runtime/vm/statement_args.h"
#include "shell/windows/khi_window.h"

namespace kv {

class TKhiObjWindow : public TKhiWindow {
 public:
  // CREATE's operands; status 0 or -1.
  std::int32_t Construct(const TStatementArgs& params);
  std::string GetOnlineMessage() override;
  std::string GetKindName() const override { return "OBJWIND"; }
  void DrawFrame() override;
  void Draw() override {}
  void Layout() override;
  std::int32_t HandleInput() override;
  void DrawBackground() override;

 protected:
  std::int32_t FrameInput();
  // Tab and Shift+Tab through the focusable children, other keys to the current one.
  std::int32_t KeyInput();
  std::int32_t MessageInput() { return DeliverMessageToObjects(); }
  void PressCloseBox();
};

class TKhiObjPanel : public TKhiObjWindow {
 public:
  std::uint8_t Edge = 1;

  std::int32_t Construct(const TStatementArgs& params);
  std::string GetOnlineMessage() override;
  std::string GetKindName() const override { return "OBJPANEL"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void DrawFrame() override;
  void Draw() override;
  void Layout() override;
  std::int32_t HandleInput() override;
};

// The window handler of both kinds: the first window's when the window has none, called
// without an object.
std::int32_t RunObjWindowHandler(TKhiWindow* window);

}  // namespace kv
