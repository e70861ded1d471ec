#pragma once
// A test that starts and ends without an element store or its file.
#include <filesystem>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "runtime/io/gps_file.h"

namespace kv::test {

class GpsStoreTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    GpsCloseStore();
    std::error_code ec;
    std::filesystem::remove(File(), ec);
  }
  static std::filesystem::path File() { return platform::NativePath(GpsFileName()); }
};

}  // namespace kv::test
