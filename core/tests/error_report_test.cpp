/*
 * Checks that ReportRuntimeError passes its arguments to an installed reporter and writes a line
 * to standard error when there is none; each test puts back the reporter it found, since the
 * setting outlives the test.
 */
#include "core/error_report.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

struct Seen {
  int module = -1, number = -1;
  std::string detail;
  bool null_detail = false;
};
Seen g_seen;

void RecordReport(int module, int number, const char* detail) {
  g_seen.module = module;
  g_seen.number = number;
  // A null detail and an empty one both leave the stored text empty, so this flag tells them
  // apart.
  g_seen.null_detail = detail == nullptr;
  g_seen.detail = detail ? detail : "";
}

TEST(ErrorReport, InstalledReporterGetsEveryArgument) {
  g_seen = {};
  RuntimeErrorReporter before = SetRuntimeErrorReporter(&RecordReport);
  ReportRuntimeError(3, 17, "PAGES.DAT");
  EXPECT_EQ(g_seen.module, 3);
  EXPECT_EQ(g_seen.number, 17);
  EXPECT_EQ(g_seen.detail, "PAGES.DAT");
  ReportRuntimeError(0, 5);
  EXPECT_TRUE(g_seen.null_detail);
  // The setter returns the reporter it replaces, so one call restores and checks.
  EXPECT_EQ(SetRuntimeErrorReporter(before), &RecordReport);
}

TEST(ErrorReport, WithoutReporterTheLineGoesToStandardError) {
  RuntimeErrorReporter before = SetRuntimeErrorReporter(nullptr);
  testing::internal::CaptureStderr();
  ReportRuntimeError(2, 41, "x.dat");
  ReportRuntimeError(0, 7);
  const std::string err = testing::internal::GetCapturedStderr();
  SetRuntimeErrorReporter(before);
  EXPECT_NE(err.find("41"), std::string::npos);
  EXPECT_NE(err.find("module 2"), std::string::npos);
  EXPECT_NE(err.find("x.dat"), std::string::npos);
  EXPECT_NE(err.find("7 (module 0)\n"), std::string::npos);
}

}  // namespace
}  // namespace kv
