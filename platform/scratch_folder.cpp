#include "platform/scratch_folder.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;
pid_t g_owner = 0;

void RemoveAtExit() {
  // A forked child that ends normally must not take its parent's folder with it.
  if (g_folder.empty() || getpid() != g_owner) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}

std::filesystem::path TemporaryFolder() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    std::error_code ec;
    if (std::filesystem::is_directory(tmp, ec)) return tmp;
  }
  return "/tmp";
}

}  // namespace

const std::filesystem::path& ScratchFolder() {
  std::lock_guard lock(g_mutex);
  if (g_folder.empty()) {
    std::string pattern = (TemporaryFolder() / "kavro-XXXXXX").string();
    if (!mkdtemp(pattern.data()))  // mkdtemp makes it 0700
      throw std::system_error(errno, std::generic_category(), "cannot make the scratch folder");
    g_folder = pattern;
    g_owner = getpid();
    static const bool registered = (std::atexit(RemoveAtExit), true);
    (void)registered;
  }
  return g_folder;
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

}  // namespace kv::platform
