/*
 * Holds an ini file as a list of lines, each with its own line end, and interprets them afresh on
 * every call instead of keeping a parsed table. Lookups go through FindSection, which yields a
 * range of line indexes, then FindKey within it; edits change, insert or erase lines, so a range
 * or index is good only until the next edit. Changes stay in memory until Save. The two profile
 * functions at the end wrap a load, one operation and, for writing, a save.
 */
#include "platform/ini_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "platform/ansi_text.h"

namespace kv::platform {
namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// "[name]" lines; the name is what lies between the brackets, trimmed.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // Without a closing bracket the name runs to the end of the line, so "[Main" and "[ Main ] x"
  // both name "Main".
  const size_t close = line.find(']');
  return Trim(line.substr(0, close));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// Splits at the first "=", so "a = b=c" is key "a" with value "b=c". The value keeps its quotes
// here, and both views point into the caller's line.
std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return std::nullopt;
  const size_t eq = t.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

// Takes off one pair only. The size check keeps a lone quote character from counting as both ends.
std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

}  // namespace

bool SameTextAnsi(std::string_view a, std::string_view b) {
  return AnsiSameText(a, b);
}

IniFile::IniFile(std::string_view text) {
  const size_t firstBreak = text.find('\n');
  if (firstBreak != std::string_view::npos)
    eol_ = (firstBreak > 0 && text[firstBreak - 1] == '\r') ? "\r\n" : "\n";
  size_t pos = 0;
  // Splits so that joining the lines again gives the same bytes: "a\r\nb" becomes "a" with "\r\n"
  // and "b" with an empty end. A text that ends in a line break gets no extra empty line.
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view line = text.substr(pos, nl - pos);
    std::string end = nl < text.size() ? "\n" : "";
    if (!end.empty() && !line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
      end = "\r\n";
    }
    lines_.push_back(Line{std::string(line), std::move(end)});
    pos = nl + 1;
  }
}

bool IniFile::Load(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    *this = IniFile();
    // Absence leaves ec clear and counts as success; an error while checking for the file returns
    // false, with the contents already emptied.
    return !ec;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string text(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) return false;
  *this = IniFile(text);
  return true;
}

std::string IniFile::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line.text;
    out += line.end;
  }
  return out;
}

bool IniFile::Save(const std::filesystem::path& file) const {
  std::error_code ec;
  // An error here is not examined, because a missing folder makes opening the temporary file fail
  // below.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path tmp = file;
  // The process id keeps two processes that save the same file from writing to one temporary file.
  tmp += ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string text = Text();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing brings out write errors while the old file is still in place; the rename comes only
    // after the stream is closed.
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(tmp, ignored);
    return false;
  }
  return true;
}

// Finds the first section of that name, ending before the next header or at the end of the file.
// Later sections with the same name are not seen by lookups.
std::optional<IniFile::Range> IniFile::FindSection(std::string_view section) const {
  const std::string_view wanted = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i].text);
    if (!name || !SameTextAnsi(*name, wanted)) continue;
    size_t end = i + 1;
    while (end < lines_.size() && !SectionName(lines_[end].text)) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> IniFile::FindKey(const Range& range, std::string_view key) const {
  const std::string_view wanted = Trim(key);
  for (size_t i = range.header + 1; i < range.end; ++i) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && SameTextAnsi(kl->key, wanted)) return i;
  }
  return std::nullopt;
}

bool IniFile::SectionExists(std::string_view section) const { return FindSection(section).has_value(); }

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
  return Find(section, key).has_value();
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const auto at = FindKey(*range, key);
  if (!at) return std::nullopt;
  // The dereference holds because FindKey returns only lines that ParseKeyLine accepts.
  return Unquote(ParseKeyLine(lines_[*at].text)->value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  // A key that exists with an empty value gives an empty text, not the default.
  if (auto v = Find(section, key)) return *v;
  while (!def.empty() && def.back() == ' ') def.remove_suffix(1);
  return std::string(def);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Texts that would read back as other lines, sections or keys are refused.
  const auto breaks = [](std::string_view t) { return t.find_first_of("\r\n") != std::string_view::npos; };
  // All refusals come before the first change, so a refused write leaves the lines as they were.
  if (breaks(section) || breaks(key) || breaks(value) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || Trim(key).empty() || Trim(key).front() == ';' ||
      Trim(key).front() == '[')
    return false;
  const std::string line = std::string(Trim(key)) + "=" + std::string(value);
  // A last line without its line end gets one before anything follows it.
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = eol_;
  const auto range = FindSection(section);
  if (!range) {
    lines_.push_back(Line{"[" + std::string(Trim(section)) + "]", eol_});
    lines_.push_back(Line{line, eol_});
    return true;
  }
  if (const auto at = FindKey(*range, key)) {
    // Keep the key as the file spells it.
    const auto kl = ParseKeyLine(lines_[*at].text);
    // The key is a view into the text being replaced; the new string is complete before the
    // assignment ends that view.
    lines_[*at].text = std::string(kl->key) + "=" + std::string(value);
    return true;
  }
  // Steps back over blank lines so the new key joins the section's others: with the header at 0,
  // "a=1" at 1 and a blank at 2, it goes in at 2. The bound stops it from passing the header.
  size_t insert = range->end;
  while (insert > range->header + 1 && Trim(lines_[insert - 1].text).empty()) --insert;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), Line{line, eol_});
  return true;
}

bool IniFile::EnsureSection(std::string_view section) {
  if (section.find_first_of("]\r\n") != std::string_view::npos) return false;
  if (FindSection(section)) return true;
  if (!lines_.empty() && lines_.back().end.empty()) lines_.back().end = eol_;
  lines_.push_back(Line{"[" + std::string(Trim(section)) + "]", eol_});
  return true;
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  bool any = false;
  // Removes every duplicate of the key in the section. Going backwards, an erase shifts only lines
  // already visited; with header 2 and end 5 it visits 4 and 3, leaving the header alone.
  for (size_t i = range->end; i-- > range->header + 1;) {
    const auto kl = ParseKeyLine(lines_[i].text);
    if (kl && SameTextAnsi(kl->key, Trim(key))) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      any = true;
    }
  }
  return any;
}

bool IniFile::EraseSection(std::string_view section) {
  bool any = false;
  // Repeats until no section of that name is left, unlike DeleteKey, which works in the first one.
  // Each pass removes at least the header, so the loop ends.
  while (const auto range = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
    any = true;
  }
  return any;
}

std::vector<std::string> IniFile::Sections() const {
  std::vector<std::string> out;
  for (const auto& line : lines_) {
    const auto name = SectionName(line.text);
    if (!name) continue;
    bool seen = false;
    // Names differing only in letter case count as one, and the first spelling is kept.
    for (const auto& s : out) seen = seen || SameTextAnsi(s, *name);
    if (!seen) out.emplace_back(*name);
  }
  return out;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> out;
  for (auto& kv : Values(section)) out.push_back(std::move(kv.first));
  return out;
}

// A repeated key appears once per line here, while Find gives only its first value.
std::vector<std::pair<std::string, std::string>> IniFile::Values(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto range = FindSection(section);
  if (!range) return out;
  for (size_t i = range->header + 1; i < range->end; ++i)
    if (const auto kl = ParseKeyLine(lines_[i].text)) out.emplace_back(std::string(kl->key), Unquote(kl->value));
  return out;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::filesystem::path& file) {
  IniFile ini;
  // The result can be ignored: after a failed load the object is empty, and the default is
  // returned.
  ini.Load(file);
  return ini.ReadString(section, key, def);
}

bool WritePrivateProfileString(std::string_view section, const char* key, const char* value,
                               const std::filesystem::path& file) {
  IniFile ini;
  // Stopping here keeps a file that could not be read from being overwritten with almost nothing.
  // Erasing something absent is no failure, and the file is still saved.
  if (!ini.Load(file)) return false;
  if (!key)
    ini.EraseSection(section);
  else if (!value)
    ini.DeleteKey(section, key);
  else if (!ini.WriteString(section, key, value))
    return false;
  return ini.Save(file);
}

}  // namespace kv::platform
