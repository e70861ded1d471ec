#pragma once
// TKhiObject: the root of the toolkit's controls. It holds what every control shares (caption,
// command code, where its messages go, state, owner, help line, handler subroutines), the
// settings every control reads from its CREATE group, and the operations windows call on any
// control. Controls append their operations after PostEvent.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/toolkit/khi_rect.h"
#include "shell/toolkit/shell_message.h"
#include "shell/windows/shell_rect.h"

namespace kv {

class TKhiWindow;

// Visual states (FLAG).
inline constexpr std::uint8_t kStateDisabled = 0, kStateUsual = 1, kStateDefault = 2, kStatePressed = 3;

class TKhiObject : public TKhiRect {
 public:
  std::string Caption;
  bool Transparent = false;
  std::int32_t TypeCode = 0;
  std::int32_t CodeId = 0;
  TKhiWindow* TargetWindow = nullptr;
  TKhiObject* TargetObject = nullptr;
  TShRect ScreenRect;
  std::uint8_t State = kStateUsual;
  TKhiWindow* Window = nullptr;
  std::string OnlineMessage;
  std::int32_t HandlerIndex = -1;
  std::int32_t PostEventIndex = -1;

  void SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
  std::string GetOnlineMessage() override { return OnlineMessage; }
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "OBJ"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;

  // --- the control operations, in their order ---
  virtual void Idle() {}
  virtual void Draw() {}
  virtual void Redraw();
  virtual void Unfocus();
  virtual void Focus();
  virtual void SetState(std::uint8_t s) {
    if (s < 4) State = s;
  }
  virtual std::int32_t HandleEvent() { return 0; }
  virtual std::int32_t RunHandler();
  virtual void SendEvent(TShellEvent& event);
  virtual void PostEvent(TShellEvent& event);

  // The common settings of a CREATE group (its parameter cells): 0, or -1 when a value had the
  // wrong form (the caller frees the object).
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight,
                    std::int32_t typeCode, bool readsCodeId, std::string_view defaultCaption);
  // For controls the toolkit builds itself.
  void InitDirect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::string_view caption,
                  std::int32_t typeCode, std::int32_t codeId, TKhiWindow* targetWindow, TKhiObject* targetObject,
                  std::int32_t handler);
  void MoveScreenRect(std::int32_t dx, std::int32_t dy) {
    ScreenRect = {x1 + dx, y1 + dy, x2 + dx, y2 + dy};
  }
  bool CanFocus(bool allowed) const { return CodeId != 0 && allowed && State != 0; }
  std::int32_t ActivateCode();
  std::int32_t ObjectNumberOfSelf() const;
  void RunPostEvent();
};

}  // namespace kv
