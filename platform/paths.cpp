#include "platform/paths.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/ansi_text.h"
#include "platform/codepage.h"

extern char** environ;

namespace kv::platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Exists(const std::string& native) {
  struct stat st;
  return ::lstat(native.c_str(), &st) == 0;
}

std::vector<std::string> SplitParts(std::string_view normalized) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < normalized.size()) {
    const size_t j = normalized.find('/', i);
    const size_t end = j == std::string_view::npos ? normalized.size() : j;
    if (end > i) parts.emplace_back(normalized.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

// The entry of `folder` (native, "" for the current one) whose name equals `part` (a
// Windows-1251 name) ignoring letter case; the first by byte order when several do.
std::string FindIgnoringCase(const std::string& folder, const std::string& part) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view entry = e->d_name;
    // A name's code-page spelling is never longer than its bytes, and an ASCII name is its own:
    // most entries of a full folder are told apart by their length alone.
    if (entry.size() < part.size()) continue;
    if (std::all_of(entry.begin(), entry.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
      if (entry.size() == part.size() && AnsiSameText(entry, part) && (best.empty() || entry < best)) best = entry;
      continue;
    }
    const std::string name(entry);
    const std::string ansi = FromUtf8(name);
    if (ToUtf8(ansi) != name) continue;  // not a name the code page can spell
    if (AnsiSameText(ansi, part) && (best.empty() || name < best)) best = name;
  }
  ::closedir(dir);
  return best;
}

std::string EnvFolder(const char* var) {
  const char* v = std::getenv(var);
  if (v && v[0] == '/') return ExcludeTrailingSlash(PathTextFromNative(v));
  return {};
}

// A folder named in the user-dirs file ($XDG_CONFIG_HOME/user-dirs.dirs), e.g.
// XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string UserDirsFolder(const char* var) {
  std::string config = EnvFolder("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeFolder() + "/.config";
  std::ifstream in(NativePath(config + "/user-dirs.dirs"));
  std::string line;
  const std::string key = std::string(var) + "=";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) return ExcludeTrailingSlash(HomeFolder() + PathTextFromNative(value.substr(5)));
    if (!value.empty() && value[0] == '/') return ExcludeTrailingSlash(PathTextFromNative(value));
  }
  return {};
}

std::string XdgUserFolder(const char* var, const char* fallback) {
  std::string f = EnvFolder(var);
  if (f.empty()) f = UserDirsFolder(var);
  if (f.empty()) f = HomeFolder() + "/" + fallback;
  return f;
}

std::string FolderOf(const std::string& nativeFile) {
  const size_t slash = nativeFile.rfind('/');
  if (slash == std::string::npos) return CurrentFolderText();
  if (slash == 0) return "/";
  return PathTextFromNative(nativeFile.substr(0, slash));
}

std::string RealPath(const char* path) {
  char* r = ::realpath(path, nullptr);
  if (!r) return {};
  std::string s = r;
  std::free(r);
  return s;
}

const char* GetEnvIgnoringCase(const std::string& name) {
  if (const char* v = std::getenv(name.c_str())) return v;
  const std::string wanted = FromUtf8(name);
  for (char** e = environ; e && *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (!eq) continue;
    if (AnsiSameText(FromUtf8(std::string_view(*e, eq - *e)), wanted)) return eq + 1;
  }
  return nullptr;
}

}  // namespace

bool IsPathDelimiter(char c) { return c == '/' || c == '\\'; }

bool HasDrivePrefix(std::string_view path) { return path.size() >= 2 && path[1] == ':' && IsAsciiLetter(path[0]); }

bool IsAbsolutePathText(std::string_view path) {
  return (!path.empty() && IsPathDelimiter(path[0])) || (path.size() >= 2 && path[1] == ':');
}

std::string IncludeTrailingSlash(std::string_view path) {
  std::string s(path);
  if (s.empty() || !IsPathDelimiter(s.back())) s += '/';
  return s;
}

std::string ExcludeTrailingSlash(std::string_view path) {
  std::string s(path);
  if (s.size() > 1 && IsPathDelimiter(s.back()) && !(s.size() == 3 && HasDrivePrefix(s))) s.pop_back();
  return s;
}

std::string NormalizePathText(std::string_view path) {
  std::string out;
  out.reserve(path.size() + 1);
  size_t i = 0;
  if (HasDrivePrefix(path)) {
    out += '/';
    i = 2;
  }
  for (; i < path.size(); ++i) {
    const char c = IsPathDelimiter(path[i]) ? '/' : path[i];
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

std::string NativePath(std::string_view pathText) {
  const std::string normalized = NormalizePathText(pathText);
  const std::string direct = ToUtf8(normalized);
  if (normalized.empty() || Exists(direct)) return direct;

  const bool absolute = normalized[0] == '/';
  const bool trailing = normalized.size() > 1 && normalized.back() == '/';
  const std::vector<std::string> parts = SplitParts(normalized);
  std::string native = absolute ? "/" : "";
  bool searching = true;
  for (size_t k = 0; k < parts.size(); ++k) {
    const std::string exact = ToUtf8(parts[k]);
    std::string chosen = exact;
    if (searching && !Exists(native + exact)) {
      const std::string found = parts[k] == "." || parts[k] == ".." ? std::string() : FindIgnoringCase(native, parts[k]);
      if (found.empty())
        searching = false;  // nothing below a missing folder can exist
      else
        chosen = found;
    }
    native += chosen;
    if (k + 1 < parts.size() || trailing) native += '/';
  }
  return native;
}

std::string PathTextFromNative(std::string_view nativePath) { return FromUtf8(nativePath); }

std::string CurrentFolderText() {
  std::string buf(4096, '\0');
  while (!::getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE) return "/";
    buf.resize(buf.size() * 2);
  }
  buf.resize(std::strlen(buf.c_str()));
  return PathTextFromNative(buf);
}

std::string ExpandPathText(std::string_view path) {
  std::string normalized = NormalizePathText(path);
  if (normalized.empty() || normalized[0] != '/') normalized = CurrentFolderText() + "/" + normalized;
  const bool trailing = normalized.back() == '/';
  std::vector<std::string> kept;
  for (std::string& part : SplitParts(normalized)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty()) kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  std::string out;
  for (const std::string& part : kept) out += "/" + part;
  if (out.empty() || trailing) out += '/';
  return out;
}

bool FileExists(std::string_view pathText) {
  struct stat st;
  return ::stat(NativePath(pathText).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view pathText) {
  struct stat st;
  return ::stat(NativePath(pathText).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadNativeFile(const std::string& nativePath, std::string& out) {
  const int fd = ::open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
  std::string bytes;
  // The size is a first guess only: a file may grow while it is read, or report none.
  if (ok && st.st_size > 0) bytes.reserve(static_cast<size_t>(st.st_size) + 1);
  char chunk[65536];
  while (ok) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (ok) out = std::move(bytes);
  return ok;
}

bool ForceDirectories(std::string_view pathText) {
  if (pathText.empty()) return false;
  if (DirectoryExists(pathText)) return true;
  const std::string full = ExcludeTrailingSlash(ExpandPathText(pathText));
  const size_t slash = full.rfind('/');
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(full.substr(0, slash))) return false;
  if (::mkdir(NativePath(full).c_str(), 0777) == 0 || errno == EEXIST) return DirectoryExists(full);
  return false;
}

std::string ExpandEnvironmentStrings(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    const size_t close = text.find('%', i + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    const std::string_view name = text.substr(i + 1, close - i - 1);
    const char* value = name.empty() ? nullptr : GetEnvIgnoringCase(ToUtf8(name));
    if (value) {
      out += FromUtf8(value);
      i = close + 1;
    } else {
      // Not a reference: keep the text, and let the closing '%' open the next one.
      out.append(text.substr(i, close - i));
      i = close;
    }
  }
  return out;
}

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return ExcludeTrailingSlash(PathTextFromNative(h));
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return ExcludeTrailingSlash(PathTextFromNative(pw->pw_dir));
  return "/";
}

std::string UserDataFolder() {
  std::string f = EnvFolder("XDG_DATA_HOME");
  return f.empty() ? HomeFolder() + "/.local/share" : f;
}

std::string CommonDataFolder() {
  if (const char* dirs = std::getenv("XDG_DATA_DIRS")) {
    std::string_view all = dirs;
    while (!all.empty()) {
      const size_t colon = all.find(':');
      const std::string_view one = all.substr(0, colon);
      if (!one.empty() && one[0] == '/') return ExcludeTrailingSlash(PathTextFromNative(one));
      if (colon == std::string_view::npos) break;
      all.remove_prefix(colon + 1);
    }
  }
  return "/usr/local/share";
}

std::string DocumentsFolder() { return XdgUserFolder("XDG_DOCUMENTS_DIR", "Documents"); }
std::string DesktopFolder() { return XdgUserFolder("XDG_DESKTOP_DIR", "Desktop"); }

std::string TempFolder() {
  std::string f = EnvFolder("TMPDIR");
  return f.empty() ? "/tmp" : f;
}

// Where this module and the executable lie stays so for the life of the process: each is
// looked up once.
namespace {

const std::string& ModuleRealPath() {
  static const std::string real = [] {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) && info.dli_fname && info.dli_fname[0])
      return RealPath(info.dli_fname);
    return std::string();
  }();
  return real;
}

}  // namespace

std::string ModuleFolder() {
  const std::string& real = ModuleRealPath();
  return real.empty() ? ExecutableFolder() : FolderOf(real);
}

std::string ModuleFileName() {
  const std::string& real = ModuleRealPath();
  return PathTextFromNative(real.empty() ? RealPath("/proc/self/exe") : real);
}

std::string ExecutableFolder() {
  static const std::string real = RealPath("/proc/self/exe");
  return real.empty() ? CurrentFolderText() : FolderOf(real);
}

std::string SpecialFolderPath(int csidl) {
  std::string folder;
  switch (csidl & 0xFF) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: folder = DesktopFolder(); break;
    case CSIDL_PERSONAL:
    case CSIDL_MYDOCUMENTS: folder = DocumentsFolder(); break;
    case CSIDL_FONTS: folder = UserDataFolder() + "/fonts"; break;
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA: folder = UserDataFolder(); break;
    case CSIDL_COMMON_APPDATA: folder = CommonDataFolder(); break;
    case CSIDL_PROFILE: folder = HomeFolder(); break;
    default: return {};
  }
  if ((csidl & CSIDL_FLAG_CREATE) && !ForceDirectories(folder)) return {};
  return folder;
}

std::string ShellFolderPath(int csidl) {
  const char* own = nullptr;
  switch (csidl & 0xFF) {
    case CSIDL_INTERNET_CACHE: own = "Temporary Internet Files"; break;
    case CSIDL_COOKIES: own = "Cookies"; break;
    case CSIDL_HISTORY: own = "History"; break;
    case CSIDL_WINDOWS: own = "Windows"; break;
    case CSIDL_SYSTEM: own = "System"; break;
    case CSIDL_PROGRAM_FILES: own = "Program Files"; break;
    case CSIDL_MYPICTURES: own = "Pictures"; break;
    case CSIDL_PROGRAM_FILES_COMMON: own = "Common Files"; break;
    case CSIDL_COMMON_DOCUMENTS: own = "Common Documents"; break;
    case CSIDL_COMMON_ADMINTOOLS: own = "Common Administrative Tools"; break;
    case CSIDL_ADMINTOOLS: own = "Administrative Tools"; break;
    default: return SpecialFolderPath(csidl);
  }
  const std::string folder = UserDataFolder() + "/kavro3/" + own;
  if ((csidl & CSIDL_FLAG_CREATE) && !ForceDirectories(folder)) return {};
  return folder;
}

std::string CreateTempFile(std::string_view folderText, std::string_view prefix) {
  const std::string folder = IncludeTrailingSlash(ExpandPathText(folderText.empty() ? std::string_view(TempFolder()) : folderText));
  const std::string native = IncludeTrailingSlash(NativePath(folder));
  const std::string pre(prefix.substr(0, 3));
  static unsigned counter = 0;
  const auto seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                    static_cast<unsigned>(::getpid()) ^ (counter++ * 7919u);
  for (unsigned k = 0; k < 0x10000; ++k) {
    const unsigned unique = (seed + k) & 0xFFFF;
    if (unique == 0) continue;
    char hex[5];
    static const char digits[] = "0123456789ABCDEF";
    for (int d = 0; d < 4; ++d) hex[d] = digits[(unique >> (12 - 4 * d)) & 0xF];
    hex[4] = '\0';
    const std::string name = pre + hex + ".TMP";
    const int fd = ::open((native + ToUtf8(name)).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return folder + name;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kv::platform
