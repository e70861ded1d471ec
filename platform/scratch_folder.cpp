#include "platform/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/ansi_text.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

namespace kv::platform {
namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;
pid_t g_owner = 0;
// Held while the process lives, so that others can tell the folder from a killed process's.
std::unique_ptr<THeldPath> g_held;

std::filesystem::path TemporaryFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    std::error_code ec;
    if (std::filesystem::is_directory(tmp, ec)) return tmp;
  }
  return "/tmp";
}

// The user's scratch folders live in one folder of the user's own under the temporary folder,
// so that the sweep for those of killed runs reads that folder alone, however many files
// others keep in the temporary folder. The name is longer than a scratch folder's, so that a
// sweep of the temporary folder itself never takes it for one.
std::filesystem::path ParentFolder() {
  return TemporaryFolder() / ("kavro-scratch-" + std::to_string(::geteuid()));
}

// Whether `path` is a real folder (no link) of this user that nobody else can read or write.
bool OwnPrivateFolder(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

// The parent folder, made when missing; empty when a file, a link or a folder not the user's
// own holds its name (the scratch folder is then made in the temporary folder itself).
std::filesystem::path EnsureParentFolder() {
  const std::filesystem::path parent = ParentFolder();
  if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return {};
  return OwnPrivateFolder(parent) ? parent : std::filesystem::path();
}

void RemoveAtExit() {
  // A forked child that ends normally must not take its parent's folder with it.
  if (g_folder.empty() || getpid() != g_owner) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
  // The parent goes with the last of the user's folders (it stays while another is in it).
  if (g_folder.parent_path() == ParentFolder()) ::rmdir(g_folder.parent_path().c_str());
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
  std::lock_guard lock(g_mutex);
  if (g_folder.empty()) {
    std::string pattern;
    // Another run's end may remove an empty parent between its making and the folder's.
    for (int attempt = 0; attempt < 4; ++attempt) {
      const std::filesystem::path parent = EnsureParentFolder();
      pattern = ((parent.empty() ? TemporaryFolder() : parent) / "kavro-XXXXXX").string();
      if (mkdtemp(pattern.data())) break;  // mkdtemp makes it 0700
      if (errno != ENOENT || parent.empty() || attempt == 3)
        throw std::system_error(errno, std::generic_category(), "cannot make the scratch folder");
    }
    g_folder = pattern;
    g_owner = getpid();
    g_held = std::make_unique<THeldPath>(g_folder.string());
    static const bool registered = (std::atexit(RemoveAtExit), true);
    (void)registered;
  }
  return g_folder;
}

void RemoveScratchFolder() {
  std::lock_guard lock(g_mutex);
  // The application's run-time folder may lie inside (see EnsureApplication): a program this
  // process starts later must not be told of a folder that has gone.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && !g_folder.empty()) {
    const std::string inside = g_folder.string() + "/";
    if (std::string_view(runtime).starts_with(inside)) unsetenv("XDG_RUNTIME_DIR");
  }
  RemoveAtExit();
  g_folder.clear();
  g_held.reset();
}

const std::filesystem::path* ScratchFolderIfMade() {
  std::lock_guard lock(g_mutex);
  return g_folder.empty() ? nullptr : &g_folder;
}

std::filesystem::path ScratchPath(std::string_view name) {
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    throw std::invalid_argument("not a plain file name: " + std::string(name));
  return ScratchFolder() / std::string(name);
}

void RemoveLeftoverScratchFolders() {
  const std::filesystem::path own = [] {
    std::lock_guard lock(g_mutex);
    return g_folder;
  }();
  const std::filesystem::path parent = ParentFolder();
  if (!OwnPrivateFolder(parent)) return;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(parent, ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != 12 || name.rfind("kavro-", 0) != 0 || e.path() == own) continue;
    struct stat st {};
    if (::lstat(e.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (IsLeftover(e.path().string(), 60)) std::filesystem::remove_all(e.path(), ec);
  }
}

std::string TempNameFile(std::string_view name) {
  constexpr std::string_view kPrefix = "{temp}\\";
  if (name.size() < kPrefix.size() || !AnsiSameText(name.substr(0, kPrefix.size()), kPrefix)) return std::string(name);
  try {
    return IncludeTrailingSlash(PathTextFromNative(ScratchFolder().string())) + std::string(name.substr(kPrefix.size()));
  } catch (const std::system_error&) {
    return {};
  }
}

}  // namespace kv::platform
