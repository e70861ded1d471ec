#include "launcher/binding/qel_binding.h"
#include "launcher/binding/struct_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/library_folder.h"
#include "platform/message_box.h"

namespace kv::launcher {
namespace {

TEST(QelBinding, ALibraryThatLacksNamesLeavesThemNull) {
  TQelBinding b;
  int code = -1;
  ASSERT_TRUE(b.Load(std::string(KV_FAKE_QEL_FOLDER) + "/Qel3.DLL", code)) << platform::LastLibraryError();
  EXPECT_EQ(code, 0);
  EXPECT_NE(b.Entry("GetStructFldInt"), nullptr);  // the structure group binds at once
  EXPECT_EQ(b.Entry("KV_Path"), nullptr);          // the run-time group not yet
  b.BindQELEntryPoints();
  b.BindHostInterface();
  EXPECT_NE(b.Entry("KV_Path"), nullptr);
  EXPECT_EQ(b.BoundCount(), 2u);
  EXPECT_EQ(b.Entry("Call_KAVRO"), nullptr);
  EXPECT_EQ(b.Entry("GetKavroPanel"), nullptr);
  EXPECT_EQ(b.Entry("NotBound"), nullptr);
  const std::string missing = b.MissingNames();
  EXPECT_EQ(missing.rfind("GetStructFldStr, PutStructFldStr, ", 0), 0u);
  EXPECT_EQ(missing.find("KV_Path"), std::string::npos);
  EXPECT_NE(missing.find(", QELKeyPsevdoDown"), std::string::npos);
  using F = int32_t (*)(int32_t, int32_t, const void*, int32_t*, int32_t);
  int32_t v = 0;
  EXPECT_EQ(b.EntryAs<F>("GetStructFldInt")(1, 1, nullptr, &v, 1), 1);
  EXPECT_EQ(v, 42);
  b.Unload();
  EXPECT_EQ(b.BoundCount(), 0u);
}

TEST(QelBinding, AMissingLibraryBindsNothing) {
  TQelBinding b;
  int code = 0;
  EXPECT_FALSE(b.Load("/no/such/folder/Qel3.DLL", code));
  EXPECT_EQ(code, 126);
  b.BindQELEntryPoints();
  b.BindHostInterface();
  EXPECT_EQ(b.BoundCount(), 0u);
  EXPECT_FALSE(b.Loaded());
}

TEST(QelBinding, LoadingFindsTheRunTimeByTheLibraryFolderAndSaysWhenItCannot) {
  std::vector<platform::MessageBoxRequest> boxes;
  const auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r);
    return platform::IDOK;
  });
  SetLibraryFolder("/no/such/folder/");
  // The debug lines show where a debugger would look; a normal run says nothing.
  ::testing::internal::CaptureStderr();
  KavroLoadQELLibrary();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  boxes.clear();
  setenv("KV_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  KavroLoadQELLibrary();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("QEL Load from ", 0), 0u) << err;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "\xCE\xF8\xE8\xE1\xEA\xE0!");
  EXPECT_EQ(boxes[0].text, "\xC1\xE8\xE1\xEB\xE8\xEE\xF2\xE5\xEA\xE0 Qel3.DLL \xED\xE5 \xEC\xEE\xE6\xE5\xF2 "
                           "\xE1\xFB\xF2\xFC \xE7\xE0\xE3\xF0\xF3\xE6\xE5\xED\xE0 126");
  EXPECT_EQ(boxes[0].flags, unsigned(platform::MB_OK | platform::MB_ICONERROR));
  EXPECT_EQ(QelBinding().BoundCount(), 0u);
  SetLibraryFolder(KV_FAKE_QEL_FOLDER);  // without a trailing delimiter: one is added
  KavroLoadQELLibrary();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(QelBinding().BoundCount(), 2u);
  // The builders' field operations go through the binding; a missing one answers false.
  const TStructFields fields = LoadedStructFields();
  int32_t v = 0;
  EXPECT_TRUE(fields.GetInt(1, 1, "Tag", v, 1));
  EXPECT_EQ(v, 42);
  std::string text;
  EXPECT_FALSE(fields.GetStr(1, 1, "Caption", text, 1));
  EXPECT_FALSE(fields.PutInt(1, 1, "Tag", 3, 1));
  ::testing::internal::CaptureStderr();
  KavroUnloadQELLibrary();
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("QEL Unload from ", 0), 0u);
  unsetenv("KV_DEBUG_OUTPUT");
  EXPECT_FALSE(QelBinding().Loaded());
  platform::SetMessageBoxResponder(previous);
}

#ifdef KV_KAVROX3_LIBRARY
TEST(QelBinding, TheLauncherLibraryBindsTheRunTimeAsItLoads) {
  // The library folder is the process's one, which the tests above pointed elsewhere: here it
  // is the libraries' own, where the launcher library finds the run-time.
  InitModuleLibraryFolder();
  setenv("KV_DEBUG_OUTPUT", "1", 1);
  ::testing::internal::CaptureStderr();
  platform::HMODULE x3 = platform::LoadLibrary(KV_KAVROX3_LIBRARY);
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("KV_DEBUG_OUTPUT");
  ASSERT_NE(x3, nullptr) << platform::LastLibraryError();
  EXPECT_NE(err.find(std::string("QEL Load from ") + KV_KAVROX3_LIBRARY), std::string::npos) << err;
  // Its exports reach the run-time's: the module table knows no "NOSUCH" module.
  using F = int32_t (*)(const char*);
  const auto isRun = reinterpret_cast<F>(platform::GetProcAddress(x3, "GetSubSysIsRun"));
  ASSERT_NE(isRun, nullptr);
  EXPECT_EQ(isRun("NOSUCH"), 1);
  using Len = int32_t (*)(int32_t);
  const auto len = reinterpret_cast<Len>(platform::GetProcAddress(x3, "KV_GetLenOfSet"));
  ASSERT_NE(len, nullptr);
  EXPECT_EQ(len(1), 0);  // no set before the program has started its SETS module
  // Only the exports: the binding's own code stays hidden.
  EXPECT_EQ(platform::GetProcAddress(x3, "_ZN2kv8launcher10QelBindingEv"), nullptr);
}
#endif

}  // namespace
}  // namespace kv::launcher
