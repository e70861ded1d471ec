#include "core/file_names.h"
#include "host/host_program.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "core/library_folder.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::FromUtf8;
using platform::RT_RCDATA;

const std::string kImage("KVX\0image\xFF", 10);

TEST(HostNames, RunNameAndProgramFileName) {
  EXPECT_EQ(BareRunName("KavroX3"), "KavroX3");
  EXPECT_EQ(BareRunName("KavroX3.dll"), "KavroX3");
  EXPECT_EQ(BareRunName("C:\\Program Files\\Kavro\\KavroX3.dll"), "KavroX3");
  EXPECT_EQ(BareRunName("/opt/kavro/my.run.so"), "my.run");
  EXPECT_EQ(fname::ChangeFileExt("/opt/k/calc", ".KVX"), "/opt/k/calc.KVX");
  EXPECT_EQ(fname::ChangeFileExt("C:\\K\\calc.exe", ".KVX"), "C:\\K\\calc.KVX");
  EXPECT_EQ(fname::ChangeFileExt("/opt/k.d/calc", ".KVX"), "/opt/k.d/calc.KVX");
}

// A host folder with a stand-in library, the host's resources and its messages.
class Host : public testing::Test {
 protected:
  Host() {
    Fresh();
    unsetenv("KV_HOST_TEST_THROW");
    previous_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      messages_.push_back(r.text);
      EXPECT_EQ(r.caption, "");
      EXPECT_EQ(r.flags, platform::MB_OK | platform::MB_ICONERROR);
      return platform::IDOK;
    });
  }
  ~Host() override {
    platform::SetMessageBoxResponder(previous_);
    unsetenv("KV_HOST_TEST_LOG");
    unsetenv("KV_HOST_TEST_THROW");
  }
  // A new host folder, log and resources.
  void Fresh() {
    dir_ = std::make_unique<test::TempDir>();
    log_ = *dir_ / "log.txt";
    setenv("KV_HOST_TEST_LOG", log_.c_str(), 1);
    writer_ = {};
    messages_.clear();
  }
  void Place(const char* library, const std::string& name) {
    std::filesystem::copy_file(library, *dir_ / name, std::filesystem::copy_options::overwrite_existing);
  }
  std::string Folder() const { return platform::PathTextFromNative(dir_->path().string()) + "/"; }
  int Run(const std::vector<std::string>& args = {}) {
    EXPECT_TRUE(bundle_.Assign(writer_.Bytes()));
    return RunPlinex(bundle_, Folder() + "calc", args);
  }
  std::string Log() const {
    return std::filesystem::exists(log_) ? test::ReadFileBytes(log_) : std::string();
  }

  std::unique_ptr<test::TempDir> dir_;
  std::filesystem::path log_;
  platform::TResourceBundleWriter writer_;
  platform::TResourceBundle bundle_;  // kept: the host's state points into it
  std::vector<std::string> messages_;
  platform::MessageBoxResponder previous_;
};

TEST_F(Host, LauncherGetsTheProgramStartTextAndImage) {
  Place(KV_TEST_START_LIBRARY, "libKvLaunch.so");
  writer_.Add(RT_RCDATA, "KRN", "C:\\Kavro\\KvLaunch.dll");  // only the bare name counts
  writer_.Add(RT_RCDATA, "KVX", kImage);
  writer_.Add(RT_RCDATA, "KVP", "/start text");
  EXPECT_EQ(Run({"1024x768"}), kHostExitOk);
  EXPECT_TRUE(messages_.empty());
  const std::string log = Log();
  EXPECT_NE(log.find("call=StartQELExe\nfile=" + Folder() + "calc.KVX\nstart=/start text\nwords=0,0,0\n"
                     "image=4b565800696d616765ff\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(HostState().RunName.str(), "KvLaunch");
  EXPECT_EQ(HostState().LibraryPath.str(), Folder() + "KvLaunch.DLL");
  EXPECT_FALSE(HostState().Icon);
}

TEST_F(Host, WithoutKvpTheStartTextIsEmpty) {
  Place(KV_TEST_START_LIBRARY, "libKvLaunch.so");
  writer_.Add(RT_RCDATA, "KRN", "KvLaunch");
  writer_.Add(RT_RCDATA, "KVX", kImage);
  writer_.Add(platform::RT_GROUP_ICON, "MAINICON", "icon bytes");
  EXPECT_EQ(Run(), kHostExitOk);
  EXPECT_NE(Log().find("\nstart=\nwords=0,0,0\n"), std::string::npos) << Log();
  ASSERT_TRUE(HostState().Icon);
  EXPECT_EQ(HostState().Icon->Size, 10u);
}

TEST_F(Host, QelRunsTheRunTimeDirectlyWithTheScreenSize) {
  Place(KV_TEST_START_LIBRARY, "libQel3.so");
  writer_.Add(RT_RCDATA, "KRN", "QEL");
  writer_.Add(RT_RCDATA, "KVX", kImage);
  struct Case {
    std::vector<std::string> args;
    const char* screen;
  } cases[] = {
      {{}, "-777x-777"},           {{"1024x768", "ignored"}, "1024x768"},
      {{"0x0"}, "-666x-666"},      {{"$10x$20"}, "16x32"},
      {{"junk"}, "800x600"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(log_);
    EXPECT_EQ(Run(c.args), kHostExitOk) << c.screen;
    EXPECT_EQ(Log(), "call=KV_RunEXE_Screen\nfile=" + Folder() + "calc.KVX\nimage=4b565800696d616765ff\nscreen=" +
                         c.screen + "\ntitle=<none>\npath=<none>\nicon=<none>\n");
  }
  EXPECT_EQ(HostState().LibraryPath.str(), Folder() + "Qel3.DLL");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(Host, FailuresShowTheirMessageAndExitCode) {
  InitHostLibraryFolder();  // as the host's main does: its own folder, which holds no run-time
  const std::string libFolder = WithTrailingDelimiter(LibraryFolder());
  struct Case {
    const char* what;
    const char* krn;  // null: none
    bool kvx;
    bool damagedKvx;
    const char* library;  // placed as
    const char* file;
    bool throws;
    int code;
    std::string message;  // empty: none
  } cases[] = {
      {"no KRN", nullptr, true, false, nullptr, nullptr, false, 1,
       FromUtf8("Ошибка при запуске программы (не найден ресурс RunName), код \"1814")},
      {"no KVX", "KvLaunch", false, false, nullptr, nullptr, false, 1,
       FromUtf8("Ошибка при запуске программы  (не найден KVX-файл), код \"1814")},
      {"damaged KVX", "KvLaunch", true, true, nullptr, nullptr, false, 2,
       FromUtf8("Ошибка при запуске программы, код \"13")},
      {"no Qel3", "QEL", true, false, nullptr, nullptr, false, 1,
       FromUtf8("Ошибка при запуске программы (не найден ") + libFolder + FromUtf8("Qel3.DLL), код \"126")},
      {"Qel3 without its run call", "QEL", true, false, KV_TEST_NO_START_LIBRARY, "libQel3.so", false, 1,
       FromUtf8("Ошибка при запуске программы (не найден KV_RunEXE_Screen), код \"127")},
      {"no launcher", "KvLaunch", true, false, nullptr, nullptr, false, 1,
       FromUtf8("Не найдена среда исполнения KvLaunch.DLL")},
      {"lower-case qel is a launcher", "qel", true, false, KV_TEST_START_LIBRARY, "libQel3.so", false, 1,
       FromUtf8("Не найдена среда исполнения qel.DLL")},
      {"launcher without its start call", "KvLaunch", true, false, KV_TEST_NO_START_LIBRARY, "libKvLaunch.so",
       false, 1, FromUtf8("Среда исполнения \"@KvLaunch.DLL\" не соответсвует спецификации")},
      {"launcher throws", "KvLaunch", true, false, KV_TEST_START_LIBRARY, "libKvLaunch.so", true, 3, ""},
  };
  for (const auto& c : cases) {
    Fresh();
    if (c.krn) writer_.Add(RT_RCDATA, "KRN", c.krn);
    if (c.kvx) writer_.Add(RT_RCDATA, "KVX", kImage);
    if (c.library) Place(c.library, c.file);
    if (c.throws) setenv("KV_HOST_TEST_THROW", "1", 1);
    std::string bytes = writer_.Bytes();
    if (c.damagedKvx) bytes[bytes.find("KVXKVX") + 6] ^= 1;  // a byte of the KVX data
    ASSERT_TRUE(bundle_.Assign(bytes)) << c.what;
    EXPECT_EQ(RunPlinex(bundle_, Folder() + "calc", {}), c.code) << c.what;
    std::string expected = c.message;
    if (const size_t at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, Folder());
    if (expected.empty()) {
      EXPECT_TRUE(messages_.empty()) << c.what;
    } else {
      ASSERT_EQ(messages_.size(), 1u) << c.what;
      EXPECT_EQ(messages_[0], expected) << c.what;
    }
    unsetenv("KV_HOST_TEST_THROW");
    // The throwing launcher was still called with the program.
    if (c.throws) {
      EXPECT_NE(Log().find("call=StartQELExe"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kv
