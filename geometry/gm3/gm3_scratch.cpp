/*
 * Places module files in the scratch folder, creates them empty and erases them.
 */
#include "geometry/gm3/gm3_scratch.h"

#include <filesystem>

#include "core/stream.h"
#include "platform/scratch_folder.h"

namespace kv {

std::string Gm3ScratchPath(std::string_view name) { return platform::ScratchPath(name).string(); }

bool Gm3RewriteEmpty(const std::string& path) {
  TFileStream f;
  if (!f.Open(path, TFileStream::Mode::Create)) return false;
  f.Close();
  return true;
}

void Gm3EraseFile(const std::string& path) {
  std::error_code ec;
  // The error code overload keeps a missing or locked file from throwing.
  std::filesystem::remove(path, ec);
}

}  // namespace kv
