#pragma once
// A debugger over fresh geometry tables, with no run-time bound: the tests give it their own
// run (CallSub) and run-time functions.
#include <gtest/gtest.h>

#include <string>

#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "runtime/translator/lexer.h"

namespace kv::cad::test {

class DebuggerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TKAnalizator::MessageFileName = std::string(KV_BUILD_DIR) + "/lib/QEL.ERR";
    KigiCreateGeometryTables();
    KigiRunTime() = {};
    KigiCreateDebugger();
    d = KigiDeb();
  }
  void TearDown() override {
    KigiDestroyDebugger();
    KigiDestroyGeometryTables();
    KigiRunTime() = {};
  }
  TFKigiDeb* d = nullptr;
};

}  // namespace kv::cad::test
