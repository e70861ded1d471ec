/*
 * Lets a test run its own code each time the runtime pumps messages, while the other calls go on
 * to the object HeadlessConsole() returns, which keeps the text, colours and cursor.
 */
#pragma once
// The headless console with a hook on every message pump.
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/vm/console.h"

namespace kv::test {

class TPumpingConsole final : public TConsole {
 public:
  // The hook must hold a callable: pumping with an empty std::function throws
  // std::bad_function_call.
  explicit TPumpingConsole(std::function<void()> onPump) : onPump_(std::move(onPump)) {}
  // The hook replaces the pump; the headless console's own ProcessMessages is not called from
  // here.
  void ProcessMessages() override { onPump_(); }
  void ApIInit() override { h().ApIInit(); }
  void ApIClose() override { h().ApIClose(); }
  bool DisplayExists() const override { return h().DisplayExists(); }
  void HideDisp() override { h().HideDisp(); }
  void ShowDisp() override { h().ShowDisp(); }
  void ApIWrite(std::string_view t) override { h().ApIWrite(t); }
  void ApIWriteLn(std::string_view t) override { h().ApIWriteLn(t); }
  void ApIWriteAt(std::string_view t, int32_t c, int32_t r, uint8_t a) override { h().ApIWriteAt(t, c, r, a); }
  bool ApIReadLine(std::string& t, int32_t c, int32_t r, TKeyFilter f, const TExitKeys& k, int b, int ch,
                   int w) override {
    return h().ApIReadLine(t, c, r, f, k, b, ch, w);
  }
  void ClearScreen() override { h().ClearScreen(); }
  void SetTextColours(int c, int b) override { h().SetTextColours(c, b); }
  int CharColour() const override { return h().CharColour(); }
  int BackColour() const override { return h().BackColour(); }
  int32_t CursorColumn() const override { return h().CursorColumn(); }
  int32_t CursorRow() const override { return h().CursorRow(); }

 private:
  // Static and returning a non-const reference, so const and non-const methods forward through the
  // same lookup.
  static THeadlessConsole& h() { return HeadlessConsole(); }
  std::function<void()> onPump_;
};

}  // namespace kv::test
