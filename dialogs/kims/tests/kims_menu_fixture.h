#pragma once
// KIMS statements run through the module's dispatcher on a fresh console, with variables,
// scripted keys and a folder of its own per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "dialogs/kims/kims_menus.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_operands.h"
#include "dialogs/kims/kims_state.h"
#include "platform/scripted_input.h"
#include "runtime/vm/variables.h"
#include "shell/console/console_state.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/statement_bus.h"

namespace kv::test {

inline constexpr std::int16_t kStr1 = tag::GlobalStringFirst, kStr2 = tag::GlobalStringFirst + 1;
inline constexpr std::int16_t kNum1 = tag::GlobalNumberFirst, kNum2 = tag::GlobalNumberFirst + 1,
                              kNum3 = tag::GlobalNumberFirst + 2;

class KimsStatements : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    old_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("kims_" + std::to_string(getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    QelInitVariables();
    ErrorByte = 0;
    KimsStart();
    ErrorByte = 0;
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    KimsStop();
    Kims = {};
    ErrorByte = 0;
    QelFreeVariables();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
    ConsoleTest::TearDown();
  }
  // Runs the statement whose word and operands `cells` holds; the error byte.
  int Run(TStatementBus& cells) {
    cells.Place();
    ErrorByte = 0;
    KimsDispatch();
    const int e = ErrorByte;
    ErrorByte = 0;
    return e;
  }
  // A statement of a word and a name (INPMENU "M", ENDMENU, ...).
  int Statement(int word, const std::string& name = "") {
    TStatementBus c;
    c.Tag(word);
    if (!name.empty()) c.Str(name);
    return Run(c);
  }
  // Plays the keys; `watch` runs before each event is handed out (with the number of events
  // given so far). After the script nothing comes, so polling waits see no input.
  void Play(const std::string& keys, std::function<void(size_t next)> watch = nullptr) {
    events_.clear();
    next_ = 0;
    std::string error;
    ASSERT_TRUE(platform::ParseInputScript(keys, events_, &error)) << error;
    platform::SetInputResponder([this, watch]() -> std::optional<platform::TInputEvent> {
      if (watch) watch(next_);
      if (next_ >= events_.size()) return std::nullopt;
      return events_[next_++];
    });
  }
  size_t Played() const { return next_; }
  // A string variable cell with a value.
  static TStatementBus& StrVar(TStatementBus& c, std::int16_t code, const std::string& value) {
    QelSetString(code, value);
    TOperandCell cell = MakeCell(code, 0);
    cell.SetHeapStr(HeapStrNew(value));
    return c.Cell(cell);
  }
  static TStatementBus& NumVar(TStatementBus& c, std::int16_t code, double value) {
    QelSetNumber(code, value);
    return c.Tag(code, value);
  }
  static std::string StrOf(std::int16_t code) { return std::string(HeapStrView(QelGetString(code))); }
  // The centre of a cell in view pixels, for clicks.
  static std::string ClickAt(int column, int row, bool right = false) {
    const int x = (column - 1) * ApICellWidth + ApICellWidth / 2, y = (row - 1) * ApICellHeight + ApICellHeight / 2;
    return std::string(right ? "{RClick " : "{Click ") + std::to_string(x) + " " + std::to_string(y) + "}";
  }
  std::string Row(int row, int column, int count) { return Cells(column, row, count); }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
  std::vector<platform::TInputEvent> events_;
  size_t next_ = 0;
};

}  // namespace kv::test
