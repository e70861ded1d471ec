#pragma once
// The registry, kept as one ini file per hive:
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/kavro3/registry-user.ini (XDG_CONFIG_HOME defaults
//                       to ~/.config)
//   HKEY_LOCAL_MACHINE  $KV_MACHINE_CONFIG/registry-machine.ini (KV_MACHINE_CONFIG defaults
//                       to /etc/kavro3)
//   HKEY_CLASSES_ROOT   $XDG_CONFIG_HOME/kavro3/registry-classes.ini: file types (".txt" and
//                       its type's "Shell\Open\Command")
// A key is a section named by its path below the hive ("Software\Kavro Technology\KAVRO 3"),
// a value is a key of that section ("@" is the key's default value). Value lines:
//   Name=text               REG_SZ; the data is the text and its terminating zero
//   Name=dword:0000000a     REG_DWORD (eight hex digits)
//   Name=hex:01,02          REG_BINARY
//   Name=hex(2):43,3a,00    any other type (here REG_EXPAND_SZ) or a REG_SZ whose data the
//                           plain form cannot carry (no terminator, zeros or line breaks in it)
// A REG_SZ text with spaces at its ends is written in quotes, which the ini reader drops.
// Names of keys and values ignore letter case. Texts are Windows-1251 bytes.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

enum class HKEY { CurrentUser, LocalMachine, ClassesRoot };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY::LocalMachine;
inline constexpr HKEY HKEY_CLASSES_ROOT = HKEY::ClassesRoot;

enum : uint32_t {
  REG_NONE = 0,
  REG_SZ = 1,
  REG_EXPAND_SZ = 2,
  REG_BINARY = 3,
  REG_DWORD = 4,
  REG_MULTI_SZ = 7,
};

enum : uint32_t {
  KEY_QUERY_VALUE = 0x0001,
  KEY_SET_VALUE = 0x0002,
  KEY_CREATE_SUB_KEY = 0x0004,
  KEY_ENUMERATE_SUB_KEYS = 0x0008,
  KEY_READ = 0x20019,
  KEY_WRITE = 0x20006,
  KEY_ALL_ACCESS = 0xF003F,
};

// The file that holds a hive.
std::filesystem::path RegistryHiveFile(HKEY root);

struct RegistryValue {
  uint32_t type = REG_NONE;
  std::string data;  // the bytes as stored, a REG_SZ with its terminating zero
};

// An open key. Reads look at the hive file at each call, so changes by others show.
class RegistryKey {
 public:
  // Opens an existing key; an empty path opens the hive itself. A path that begins with a
  // backslash is refused, as the Windows call refuses it; a trailing one is ignored.
  static std::optional<RegistryKey> Open(HKEY root, std::string_view subKey, uint32_t access = KEY_READ);
  // Opens the key, making it (with its parents' path) when missing.
  static std::optional<RegistryKey> Create(HKEY root, std::string_view subKey);

  std::optional<RegistryValue> QueryValue(std::string_view name) const;
  // The text of a REG_SZ value without its terminating zero; nothing for other types.
  std::optional<std::string> ReadString(std::string_view name) const;

  // Writes need an open with KEY_SET_VALUE; false otherwise or when the file cannot be written.
  bool SetValue(std::string_view name, const RegistryValue& value);
  bool WriteString(std::string_view name, std::string_view text);
  bool WriteDword(std::string_view name, uint32_t value);
  bool DeleteValue(std::string_view name);

  std::vector<std::string> ValueNames() const;
  std::vector<std::string> SubKeyNames() const;

  const std::string& Path() const { return path_; }

 private:
  RegistryKey(HKEY root, std::string path, uint32_t access)
      : root_(root), path_(std::move(path)), access_(access) {}
  HKEY root_;
  std::string path_;
  uint32_t access_;
};

// Removes a key and everything below it; false when it did not exist.
bool RegistryDeleteKey(HKEY root, std::string_view subKey);

}  // namespace kv::platform
