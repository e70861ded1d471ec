/*
 * Deletes what interrupted work left beside a base: replacement files through the platform layer,
 * compaction copies by a scan of the folder. Such a copy must pass the tests of name, file type,
 * holder and first byte before it is removed.
 */
#include "graphicsdb/store/dog_leftovers.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "graphicsdb/format/dog_records.h"
#include "platform/file_write.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

namespace kv {
namespace {

// "DOGxxxx.TMP": four hexadecimal digits, as the temporary files are named.
bool CompactionName(const std::string& name) {
  const size_t pre = kDogCompactionPrefix.size();
  // The length is tested first, so the fixed offsets exist: DOG1A2F.TMP has 3 + 8 characters with
  // the digits at 3 to 6.
  if (name.size() != pre + 8 || name.compare(0, pre, kDogCompactionPrefix) != 0 || name.compare(pre + 4, 4, ".TMP") != 0)
    return false;
  for (size_t i = pre; i < pre + 4; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  return true;
}

// A copy the compaction began: empty, or a base's first page begun.
bool PartialBase(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  const int first = in.get();
  return first == std::char_traits<char>::eof() || first == kDogSegment;
}

}  // namespace

void DogRemoveLeftovers(std::string_view baseFile) {
  platform::RemoveReplacementLeftovers(baseFile);
  const std::filesystem::path folder = std::filesystem::path(platform::NativePath(baseFile)).parent_path();
  std::error_code ec;
  // A folder that cannot be opened yields an empty loop because of the error code.
  for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    if (!CompactionName(e.path().filename().string()) || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
    if (platform::IsLeftover(e.path().string()) && PartialBase(e.path())) std::filesystem::remove(e.path(), ec);
  }
}

}  // namespace kv
