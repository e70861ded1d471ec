/*
 * Finds font resources in a folder tree and keeps their bytes in memory. GetResDllHandle locates
 * the folder and creates the shared container; FindResource then looks for the type's folder and
 * the file within it, reads the file and caches it. SetFontContainerFolder moves the current
 * container to a retired list, so that pointers handed out earlier stay valid until
 * FreeResDllHandle.
 */
#include "graphics/font_container.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/library.h"

namespace kv {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (platform::AnsiUpperChar(a[i]) != platform::AnsiUpperChar(b[i])) return false;
  return true;
}

// A resource type or name is one plain file-name part; anything else never reaches the disk.
bool PlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name)
    if (ch == '/' || ch == '\\' || ch == '\0') return false;
  return true;
}

std::filesystem::path FindEntry(const std::filesystem::path& folder, std::string_view name,
                                bool wantFolder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    // A separate error code: a failed type check skips this entry, while an error in ec would end
    // the scan.
    std::error_code typeError;
    if (wantFolder ? !it->is_directory(typeError) : !it->is_regular_file(typeError)) continue;
    // Names on disk are UTF-8, resource names Windows-1251.
    const std::string file = platform::FromUtf8(p.filename().string());
    // The resource FONT matches a file FONT or FONT.FNT in any letter case. When several files
    // match, the directory's own order decides.
    if (SameText(file, name)) return p;
    if (!wantFolder && !p.extension().empty() &&
        SameText(platform::FromUtf8(p.stem().string()), name))
      return p;
  }
  return {};
}

std::filesystem::path g_chosenFolder;
std::unique_ptr<TFontContainer> g_container;
// Containers given up while fonts may still point into them.
std::vector<std::unique_ptr<TFontContainer>> g_retired;

std::filesystem::path LocateFolder() {
  std::error_code ec;
  auto isFolder = [&ec](const std::filesystem::path& p) {
    return !p.empty() && std::filesystem::is_directory(p, ec);
  };
  // A folder chosen here or by the variable below is final: if it is not a directory the result is
  // empty, and the search does not go on to the default places.
  if (!g_chosenFolder.empty()) return isFolder(g_chosenFolder) ? g_chosenFolder : std::filesystem::path{};
  if (const char* env = std::getenv("KV_FONT_DIR"); env && *env)
    return isFolder(env) ? std::filesystem::path(env) : std::filesystem::path{};
  // Beside the library that holds this code, else beside (or one up from) the executable.
  const std::filesystem::path module =
      platform::ModuleFileOf(reinterpret_cast<const void*>(&GetResDllHandle));
  const std::filesystem::path exeDir = platform::ExecutableFile().parent_path();
  const std::filesystem::path candidates[] = {
      module.empty() ? std::filesystem::path{} : module.parent_path() / "fonts",
      exeDir / "fonts", exeDir.parent_path() / "lib" / "fonts"};
  for (const auto& candidate : candidates)
    if (isFolder(candidate)) return candidate;
  return {};
}

}  // namespace

TFontContainer::TFontContainer(std::filesystem::path folder) : folder_(std::move(folder)) {}

const std::vector<uint8_t>* TFontContainer::FindResource(std::string_view type,
                                                         std::string_view name) {
  if (!PlainName(type) || !PlainName(name)) return nullptr;
  // PlainName has ruled out slashes in both parts, so a key such as FONT_FNT/FONT stands for one
  // pair only, letter case aside.
  std::string key(type);
  key += '/';
  key += name;
  key = platform::AnsiUpperCase(key);
  // Only successful reads are cached; a failed lookup goes to the disk again next time.
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second.get();

  const std::filesystem::path typeFolder = FindEntry(folder_, type, true);
  if (typeFolder.empty()) return nullptr;
  const std::filesystem::path file = FindEntry(typeFolder, name, false);
  if (file.empty()) return nullptr;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0 || size > kMaxResourceSize) return nullptr;
  auto bytes = std::make_unique<std::vector<uint8_t>>(static_cast<std::size_t>(size));
  std::ifstream in(file, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size)))
    return nullptr;
  // Stored only after a complete read. Later insertions into the map do not move the vector, so
  // callers may keep the pointer while the container lives.
  return (loaded_[key] = std::move(bytes)).get();
}

TFontContainer* GetResDllHandle() {
  if (!g_container) {
    std::filesystem::path folder = LocateFolder();
    if (folder.empty()) return nullptr;
    g_container = std::make_unique<TFontContainer>(std::move(folder));
  }
  return g_container.get();
}

void SetFontContainerFolder(const std::filesystem::path& folder) {
  g_chosenFolder = folder;
  if (g_container) g_retired.push_back(std::move(g_container));
}

void FreeResDllHandle() {
  // Pointers given out by FindResource end here. A chosen folder is remembered, so a later
  // GetResDllHandle opens a new container from it.
  g_container.reset();
  g_retired.clear();
}

}  // namespace kv
