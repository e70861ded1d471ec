/*
 * Checks a registry kept in ini files, one per hive, through keys that are opened or created by
 * path. The fixture points both hives into a temporary folder by environment variables, so a test
 * starts with empty hives and may write a hive file by hand or compare its bytes. Values go in as
 * a type with raw data and must come back the same, whatever letter case is used for keys and
 * names. Access is fixed when a key is opened, and writing through a read-only key fails.
 */
#include "platform/registry.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Each test gets hives of its own.
class Registry : public testing::Test {
 protected:
  // Runs before each test body, so the variables are set before a hive is first asked for.
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_ / "user").c_str(), 1);
    setenv("KV_MACHINE_CONFIG", (dir_ / "machine").c_str(), 1);
  }
  test::TempDir dir_;
};

const char kKey[] = "Software\\Kavro Technology\\KAVRO 3";

// The user's hive gets a folder of its own below the configuration folder; the machine's file lies
// directly in the one given.
TEST_F(Registry, HiveFilesFollowTheEnvironment) {
  EXPECT_EQ(RegistryHiveFile(HKEY_CURRENT_USER), dir_ / "user" / "kavro3" / "registry-user.ini");
  EXPECT_EQ(RegistryHiveFile(HKEY_LOCAL_MACHINE), dir_ / "machine" / "registry-machine.ini");
}

TEST_F(Registry, ReadsHandWrittenHive) {
  std::filesystem::create_directories(dir_ / "machine");
  test::WriteFileBytes(dir_ / "machine" / "registry-machine.ini",
                       "[software\\kavro technology\\kavro 3]\r\n"
                       "DllPath=C:\\K\\\r\n"
                       "Expand=hex(2):43,3a,00\r\n"
                       "Count=dword:0000002a\r\n"
                       "Bad=dword:xyz\r\n");
  auto key = RegistryKey::Open(HKEY_LOCAL_MACHINE, kKey);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->ReadString("dllpath"), "C:\\K\\");
  // The text in the file has no terminator, but the data has: five characters and a zero byte make
  // 6.
  EXPECT_EQ(key->QueryValue("DllPath")->data, std::string("C:\\K\\\0", 6));
  const auto expand = key->QueryValue("Expand");
  ASSERT_TRUE(expand);
  EXPECT_EQ(expand->type, REG_EXPAND_SZ);
  EXPECT_EQ(expand->data, std::string("C:\0", 3));
  EXPECT_FALSE(key->ReadString("Expand"));  // not a REG_SZ
  // A number is stored as four bytes, lowest first: 0000002a becomes 2a 00 00 00.
  EXPECT_EQ(key->QueryValue("Count")->data, std::string("\x2a\0\0\0", 4));
  // A number that can't be read makes its value missing; the lines around it still count.
  EXPECT_FALSE(key->QueryValue("Bad"));
  EXPECT_FALSE(key->QueryValue("Missing"));
  EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kKey));  // the other hive is empty
}

TEST_F(Registry, KeyPaths) {
  ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, kKey));
  // Letter case and one closing backslash don't matter; a leading backslash, tried below, makes
  // the path invalid.
  EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, "SOFTWARE\\KAVRO TECHNOLOGY\\kavro 3\\"));
  EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, "Software"));  // a parent exists through its child
  EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, ""));
  EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, "\\Software\\Kavro Technology\\KAVRO 3"));
  // A path must match whole key names: "Soft" is the beginning of one, not a key.
  EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, "Soft"));
  // The bracket would end the section's header line in the file early.
  EXPECT_FALSE(RegistryKey::Create(HKEY_CURRENT_USER, "A]B"));
  ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, "Software\\Other"));
  // Lists direct children alone, in the letters they were created with.
  EXPECT_EQ(RegistryKey::Open(HKEY_CURRENT_USER, "software")->SubKeyNames(),
            (std::vector<std::string>{"Kavro Technology", "Other"}));
  // Takes the key below it along, but leaves its sibling "Other".
  EXPECT_TRUE(RegistryDeleteKey(HKEY_CURRENT_USER, "Software\\Kavro Technology"));
  EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, kKey));
  EXPECT_TRUE(RegistryKey::Open(HKEY_CURRENT_USER, "Software\\Other"));
}

TEST_F(Registry, ValuesComeBackAsWritten) {
  auto key = RegistryKey::Create(HKEY_CURRENT_USER, kKey);
  ASSERT_TRUE(key);
  // Texts a line of the file could garble: outer blanks, quotes, a text that looks like a typed
  // value, a line break, and terminators missing or doubled. The data must return byte for byte,
  // with nothing added or trimmed.
  const RegistryValue cases[] = {
      {REG_SZ, std::string("plain\0", 6)},
      {REG_SZ, std::string("  spaced \0", 10)},
      {REG_SZ, std::string("\"quoted\"\0", 9)},
      {REG_SZ, std::string("dword:1\0", 8)},
      {REG_SZ, std::string("no terminator")},
      {REG_SZ, std::string("two\0\0", 5)},
      {REG_SZ, std::string("line\r\nbreak\0", 12)},
      {REG_SZ, std::string("\xCA\xC0\xC2\xD0\xCE\0", 6)},
      {REG_SZ, std::string()},
      {REG_EXPAND_SZ, std::string("%TEMP%\0", 7)},
      {REG_BINARY, std::string("\x00\xff\x10", 3)},
      {REG_DWORD, std::string("\x01\x02\x03\x04", 4)},
      {REG_MULTI_SZ, std::string("a\0b\0\0", 5)},
  };
  int n = 0;
  for (const auto& v : cases) ASSERT_TRUE(key->SetValue("V" + std::to_string(n++), v));
  n = 0;
  for (const auto& v : cases) {
    // Written as "V0" and read as "v0", so the look-up by name is tried in the other case too.
    const auto back = key->QueryValue("v" + std::to_string(n++));
    ASSERT_TRUE(back) << n;
    EXPECT_EQ(back->type, v.type) << n;
    EXPECT_EQ(back->data, v.data) << n;
  }
  EXPECT_EQ(key->ValueNames().size(), std::size(cases));
}

TEST_F(Registry, WritesNeedWriteAccessAndKeepTheFile) {
  ASSERT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, kKey)->WriteString("DllPath", "/opt/k/"));
  auto readOnly = RegistryKey::Open(HKEY_CURRENT_USER, kKey, KEY_READ);
  EXPECT_FALSE(readOnly->WriteString("DllPath", "x"));
  EXPECT_FALSE(readOnly->DeleteValue("DllPath"));
  auto writable = RegistryKey::Open(HKEY_CURRENT_USER, kKey, KEY_ALL_ACCESS);
  // The empty name is the key's default value, written to the file as "@".
  ASSERT_TRUE(writable->WriteString("", "default"));
  ASSERT_TRUE(writable->WriteDword("N", 10));
  // The equals sign would end the name in the file.
  EXPECT_FALSE(writable->WriteString("a=b", "x"));
  // The whole file is compared: the values stand in the order they were written, 10 is eight hex
  // digits, and the refused writes left no trace.
  EXPECT_EQ(test::ReadFileBytes(RegistryHiveFile(HKEY_CURRENT_USER)),
            "[Software\\Kavro Technology\\KAVRO 3]\r\nDllPath=/opt/k/\r\n@=default\r\nN=dword:0000000a\r\n");
  // This key was opened before the value was written, yet sees it: a key reads the hive as it is
  // now, not as it was at opening.
  EXPECT_EQ(readOnly->ReadString(""), "default");
  EXPECT_TRUE(writable->DeleteValue("dllpath"));
  EXPECT_FALSE(readOnly->ReadString("DllPath"));
}

}  // namespace
}  // namespace kv::platform
