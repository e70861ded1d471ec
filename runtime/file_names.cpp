#include "runtime/file_names.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/codepage.h"

namespace kv::fname {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
bool IsSlash(char c) { return c == '\\' || c == '/'; }

unsigned char UpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c >= 0xE0) return static_cast<unsigned char>(c - 32);  // а..я
  switch (c) {
    case 0xB8: return 0xA8;  // ё
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9D: return 0x8D;
    case 0x9E: return 0x8E;
    case 0x9F: return 0x8F;
    case 0x90: return 0x80;
    case 0x83: return 0x81;
    case 0xA2: return 0xA1;
    case 0xB3: return 0xB2;
    case 0xB4: return 0xA5;
    case 0xBA: return 0xAA;
    case 0xBC: return 0xA3;
    case 0xBE: return 0xBD;
    case 0xBF: return 0xAF;
    default: return c;
  }
}

std::string DiskText(std::string_view name) {
  std::string utf8 = platform::ToUtf8(name);
  for (char& c : utf8)
    if (c == '\\') c = '/';
  return utf8;
}

}  // namespace

std::string AnsiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return out;
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char x = UpperChar(static_cast<unsigned char>(a[i]));
    const unsigned char y = UpperChar(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ExtractFileExt(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;) {
    if (name[i] == '.') return std::string(name.substr(i));
    if (IsSeparator(name[i])) break;
  }
  return {};
}

std::string ChangeFileExt(std::string_view name, std::string_view ext) {
  const size_t keep = name.size() - ExtractFileExt(name).size();
  return std::string(name.substr(0, keep)) + std::string(ext);
}

std::string ExtractFileName(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;)
    if (IsSeparator(name[i])) return std::string(name.substr(i + 1));
  return std::string(name);
}

std::string ExtractFilePath(std::string_view name) {
  for (size_t i = name.size(); i-- > 0;)
    if (IsSeparator(name[i])) return std::string(name.substr(0, i + 1));
  return {};
}

std::string ExpandFileName(std::string_view name, std::string_view base) {
  std::string full;
  if (!name.empty() && IsSlash(name[0])) {
    full = std::string(name);
  } else {
    std::string folder(base);
    if (folder.empty()) {
      std::error_code ec;
      folder = platform::FromUtf8(std::filesystem::current_path(ec).string());
    }
    full = folder + "/" + std::string(name);
  }
  // Resolve '.' and '..' over the parts; separators come out as '/'.
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : full) {
    if (IsSlash(c)) flush();
    else part += c;
  }
  flush();
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  if (out.empty()) out = "/";
  if (!full.empty() && IsSlash(full.back()) && out != "/") out += "/";
  return out;
}

std::string FindDiskFile(std::string_view name) {
  namespace fs = std::filesystem;
  if (name.empty()) return {};
  const std::string text = DiskText(name);
  std::error_code ec;
  if (fs::is_regular_file(text, ec)) return text;
  // Walk the parts, taking the exact name where it exists and else one that differs only in
  // letter case.
  fs::path path(text);
  fs::path found = path.is_absolute() ? path.root_path() : fs::path(".");
  for (const auto& part : path.relative_path()) {
    const std::string p = part.string();
    if (p.empty() || p == ".") continue;
    if (p == "..") {
      found /= p;
      continue;
    }
    if (fs::exists(found / part, ec)) {
      found /= part;
      continue;
    }
    const std::string key = AnsiUpper(platform::FromUtf8(p));
    bool matched = false;
    for (fs::directory_iterator it(found, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (AnsiUpper(platform::FromUtf8(entry)) == key) {
        found /= entry;
        matched = true;
        break;
      }
    }
    if (!matched) return {};
  }
  if (!fs::is_regular_file(found, ec)) return {};
  return found.string();
}

}  // namespace kv::fname
