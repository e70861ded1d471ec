#pragma once
// A console that does nothing but call the test's hook from its message pump, for walks and
// statements that pump messages while they run.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/vm/console.h"

namespace kv::test {

class TPumpConsole : public TConsole {
 public:
  explicit TPumpConsole(std::function<void()> onPump) : onPump_(std::move(onPump)) {}
  void ApIInit() override {}
  void ApIClose() override {}
  bool DisplayExists() const override { return false; }
  void HideDisp() override {}
  void ShowDisp() override {}
  void ProcessMessages() override { onPump_(); }
  void ApIWrite(std::string_view) override {}
  void ApIWriteLn(std::string_view) override {}
  void ApIWriteAt(std::string_view, int32_t, int32_t, uint8_t) override {}
  bool ApIReadLine(std::string&, int32_t, int32_t, TKeyFilter, const TExitKeys&, int, int, int) override {
    return false;
  }
  void ClearScreen() override {}
  void SetTextColours(int, int) override {}
  int CharColour() const override { return 0; }
  int BackColour() const override { return 0; }
  int32_t CursorColumn() const override { return 0; }
  int32_t CursorRow() const override { return 0; }

 private:
  std::function<void()> onPump_;
};

}  // namespace kv::test
