#include "cad/models/kcad_model_paths.h"

#include "cad/editor/kcad_folders.h"
#include "cad/models/kcad_model_exports.h"
#include "platform/ansi_text.h"
#include "platform/ini_file.h"

namespace kv::cad {

std::string KcadWithoutTrailingSeparator(std::string_view folder) {
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.remove_suffix(1);
  return std::string(folder);
}

std::string KcadModelFullPath(std::string_view path, const tModelAliases& aliases, std::string_view blocksDir) {
  if (path.empty() || path.front() != '{') return std::string(path);
  const size_t close = path.find("}\\");
  if (close == std::string_view::npos) return std::string(path);
  const std::string_view alias = path.substr(1, close - 1), rest = path.substr(close + 1);
  if (platform::SameTextAnsi(alias, "$BLOCKS$")) return KcadWithoutTrailingSeparator(blocksDir) + std::string(rest);
  for (const tModelAlias& a : aliases)
    if (platform::SameTextAnsi(a.name, alias)) return a.fullPath + std::string(rest);
  return std::string(path);
}

std::optional<std::string> KcadPathInside(std::string_view folder, std::string_view rest) {
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  if (rest.empty() || rest.find(':') != std::string_view::npos) return std::nullopt;
  size_t start = 0;
  while (start <= rest.size()) {
    const size_t end = rest.find_first_of("\\/", start);
    const std::string_view part = rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part == ".." || part == "." ) return std::nullopt;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (const char c : rest)
    if (static_cast<unsigned char>(c) < 32) return std::nullopt;
  return KcadWithoutTrailingSeparator(folder) + "\\" + std::string(rest);
}

}  // namespace kv::cad

KV_EXPORT void KCADGetModelFullPath(kv::PLongStr* out, kv::PLongStr path) {
  try {
    if (!out) return;
    const std::string full =
        kv::cad::KcadModelFullPath(kv::LongStrView(path), kv::cad::ModelAliases(), kv::cad::KcadFolders().BlocksDir);
    kv::LongStrRelease(*out);
    *out = kv::LongStrNew(full);
  } catch (...) {
  }
}
