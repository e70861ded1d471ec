/*
 * Keeps translated model code on disk and decides whether the stored copy still belongs to the
 * present source. MakeModelObjFile derives the file name, computes the digest text for the current
 * input and code, and compares it with what lies beside the old file before it writes anything.
 * ModelObjKey supplies the key that the caller passes in; with an empty key the digest text has
 * two lines instead of three.
 */
#include "cad/models/model_obj_file.h"

#include <chrono>
#include <filesystem>

#include "platform/ansi_text.h"
#include "platform/file_write.h"
#include "platform/md5_digest.h"
#include "platform/password_hash.h"
#include "platform/paths.h"

namespace kv::cad {

namespace fs = std::filesystem;

// "lib/door.s" gives "lib/DOOR.OBJ3". A file named just ".s" has no name before the extension and
// gives an empty result.
std::string ModelObjFileName(std::string_view source) {
  const size_t slash = source.find_last_of("\\/");
  const std::string folder(source.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  const std::string name = platform::AnsiUpperCase(source.substr(folder.size()));
  if (name.size() < 3 || name.compare(name.size() - 2, 2, ".S") != 0) return {};
  return folder + name.substr(0, name.size() - 2) + ".OBJ3";
}

std::string ModelObjDigest(const std::vector<std::string>& input, std::string_view code, std::string_view key) {
  std::string text;
  // Ending each line keeps different splits apart: the lines "ab" and the lines "a", "b" give
  // different sums.
  for (const std::string& l : input) text.append(l).append("\r\n");
  const std::string sums = platform::Sha256Hex(text) + "\r\n" + platform::Sha256Hex(code) + "\r\n";
  if (key.empty()) return sums;
  // Key and two fixed-length digests: nothing can be appended to what the key covers.
  return sums + platform::Sha256Hex(std::string(key) + sums) + "\r\n";
}

std::string ModelObjKey(std::string_view folder) {
  if (folder.empty()) return {};
  std::string f(folder);
  if (f.back() != '/' && f.back() != '\\') f += "/";
  const std::string file = f + "kcadmodels.key";
  std::string key;
  // A key file of another length counts as no key and is replaced by a new one, after which
  // digests made with an earlier key no longer match.
  if (platform::ReadNativeFile(platform::NativePath(file), key) && key.size() == 32) return key;
  try {
    key = platform::RandomBytes(32);
  } catch (...) {
    return {};
  }
  platform::TFileReplacement out(file);
  if (!out.Write(key.data(), key.size()) || !out.Commit()) return {};
  std::error_code ec;
  fs::permissions(platform::NativePath(file), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  return key;
}

std::string MakeModelObjFile(std::string_view source, const std::vector<std::string>& input, std::string_view code,
                             bool* reused, std::string_view key) {
  if (reused) *reused = false;
  const std::string obj = ModelObjFileName(source);
  if (obj.empty()) return {};
  std::error_code ec;
  const fs::path src = platform::NativePath(source), out = platform::NativePath(obj);
  // A missing source is newer than any code file.
  const auto sourceTime = fs::exists(src, ec) ? fs::last_write_time(src, ec) : fs::file_time_type::max();
  const std::string digest = ModelObjDigest(input, code, key);
  // Equal times are accepted, as a file written right after its source may carry the same time
  // stamp; the digests decide then.
  if (fs::is_regular_file(out, ec) && fs::last_write_time(out, ec) >= sourceTime) {
    std::string kept, bytes;
    // The input's digest as now, the code's as the file holds, and the key's over both.
    if (platform::ReadNativeFile(out.string() + ".sha256", kept) && platform::ReadNativeFile(out.string(), bytes) &&
        kept == ModelObjDigest(input, bytes, key)) {
      if (reused) *reused = true;
      return obj;
    }
  }
  platform::TFileReplacement file(obj);
  if (!file.Write(code.data(), code.size()) || !file.Commit()) return {};
  // Written after the code: if this step fails, changed code stands beside sums that don't cover
  // its bytes, and the next call writes both again.
  platform::TFileReplacement sums(obj + ".sha256");
  if (!sums.Write(digest.data(), digest.size()) || !sums.Commit()) return {};
  return obj;
}

}  // namespace kv::cad
