#pragma once
// An editor started in this process over folders of the test's own, freed after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cad/editor/kcad_editor.h"
#include "platform/message_loop.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {

struct KcadEditorRun : ::testing::Test {
  kv::test::TempDir tmp;
  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
    setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (tmp / "docs").c_str(), 1);
    setenv("KV_DB_ALIASES", (tmp / "aliases.ini").c_str(), 1);
    // A standalone editor of an earlier test may have ended the application's loops.
    platform::ResetApplicationTerminated();
  }
  void TearDown() override { KcadFreeEditor(); }
};

}  // namespace kv::cad
