#pragma once
// Program texts translated and run by the interpreter with the GPS module installed; the
// element variables they define are read back afterwards. Run-time error reports are
// collected instead of shown.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gps/gps_module.h"
#include "geometry/gps/gps_registers.h"
#include "platform/message_box.h"
#include "runtime/api/program_run.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/variables.h"

namespace kv::test {

class GpsProgram : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      reports.push_back(r.text);
      return platform::IDIGNORE;
    });
    HeadlessConsole().Capture = true;
    HeadlessConsole().Output.clear();
    WorkMode = 0;
    ASSERT_TRUE(QelStart("", nullptr, 0));
    InstallGpsModule();
    GpsPositiv = 1;
  }
  void TearDown() override {
    QelStop();
    ModuleTable[GpsModuleIndex] = TModuleEntry{};
    GpsPositiv = 1;
    HeadlessConsole().Capture = false;
    HeadlessConsole().Output.clear();
    platform::SetMessageBoxResponder(saved_);
  }

  // Translates and runs the lines (an END is added); false when the translation failed.
  bool Run(std::vector<std::string> lines) {
    lines.emplace_back("END");
    TSTR t;
    CTrans constants;
    constants.SetAnalizator(&t);
    t.Prepare(&lines, "GPSTEST.KVS", "");
    t.TranslateProgram();
    if (t.ErrorCount != 0) return false;
    EndOfWork = 0;
    QelRunCamBuffer(t.Code.data(), static_cast<int32_t>(t.Code.size()));
    return true;
  }
  // A fresh run-time: no variable defined, no report.
  void Restart() {
    QelStop();
    ASSERT_TRUE(QelStart("", nullptr, 0));
    reports.clear();
  }
  // The number of the first run-time error reported (0: none).
  int FirstError() const { return reports.empty() ? 0 : std::atoi(reports.front().c_str()); }
  // The run-time error number reported last (0: none).
  int LastError() { return static_cast<int>(QelGetNumber(1501)); }

  // The three values of element variable `number` of the kind (third 1e37: undefined).
  static std::array<double, 3> Element(int kind, int number) {
    std::array<double, 3> v{};
    QelElementVarAccess(false, kind, number, v[0], v[1], v[2]);
    return v;
  }
  static void Define(int kind, int number, double a, double b, double c) {
    QelElementVarAccess(true, kind, number, a, b, c);
  }

  std::vector<std::string> reports;

 private:
  platform::MessageBoxResponder saved_;
};

}  // namespace kv::test
