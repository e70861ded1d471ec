#pragma once
// Ini files with the Windows profile semantics: section and key names ignore letter case
// (Windows-1251 letters included), spaces around names and values are dropped, a value in
// matching quotes loses them on reading, a missing key reads as the caller's default. The
// file is held as its lines, so writing one key keeps every other line (comments, blank
// lines, line ends) as it was. Texts are Windows-1251 bytes; only the file name is a native
// path.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv::platform {

class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text);

  // An absent file loads as an empty one; false only when the file exists but cannot be read.
  bool Load(const std::filesystem::path& file);
  // Writes through a temporary file beside it, so a failed write never leaves half a file.
  bool Save(const std::filesystem::path& file) const;
  std::string Text() const;

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The value as the reader sees it (trimmed, outer quotes removed), when the key exists.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // GetPrivateProfileString: the value, else `def` without its trailing spaces.
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;

  // Replaces the key's line or adds one at the end of the section (the section at the end
  // of the file when missing). Refuses (false) texts that would read back as other lines:
  // line breaks anywhere, "]" in the section, "=" in the key, or a key that is empty or
  // begins with ";" or "[".
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);
  // Adds an empty section at the end when there is none of that name.
  bool EnsureSection(std::string_view section);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);

  // Section names once each, in file order.
  std::vector<std::string> Sections() const;
  // Key names of the section in file order; the values as `Find` reads them.
  std::vector<std::string> Keys(std::string_view section) const;
  std::vector<std::pair<std::string, std::string>> Values(std::string_view section) const;

 private:
  struct Range {
    size_t header;  // index of the "[...]" line
    size_t end;     // one past the section's last line
  };
  std::optional<Range> FindSection(std::string_view section) const;
  std::optional<size_t> FindKey(const Range& range, std::string_view key) const;

  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", or "" for a last line without one
  };
  std::vector<Line> lines_;
  std::string eol_ = "\r\n";  // for new lines: the file's first line end
};

// Windows-1251 letter-case-blind equality, as profile names compare.
bool SameTextAnsi(std::string_view a, std::string_view b);

// The profile calls: each reads the file and, for a write, puts it straight back.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::filesystem::path& file);
// A null key erases the section, a null value deletes the key. False when the file cannot
// be written.
bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::filesystem::path& file);

}  // namespace kv::platform
