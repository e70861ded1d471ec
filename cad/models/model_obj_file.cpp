#include "cad/models/model_obj_file.h"

#include <chrono>
#include <filesystem>

#include "platform/ansi_text.h"
#include "platform/file_write.h"
#include "platform/md5_digest.h"
#include "platform/paths.h"

namespace kv::cad {

namespace fs = std::filesystem;

std::string ModelObjFileName(std::string_view source) {
  const size_t slash = source.find_last_of("\\/");
  const std::string folder(source.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  const std::string name = platform::AnsiUpperCase(source.substr(folder.size()));
  if (name.size() < 3 || name.compare(name.size() - 2, 2, ".S") != 0) return {};
  return folder + name.substr(0, name.size() - 2) + ".OBJ3";
}

std::string ModelObjDigest(const std::vector<std::string>& input, std::string_view code) {
  std::string text;
  for (const std::string& l : input) text.append(l).append("\r\n");
  return platform::Sha256Hex(text) + "\r\n" + platform::Sha256Hex(code) + "\r\n";
}

std::string MakeModelObjFile(std::string_view source, const std::vector<std::string>& input, std::string_view code,
                             bool* reused) {
  if (reused) *reused = false;
  const std::string obj = ModelObjFileName(source);
  if (obj.empty()) return {};
  std::error_code ec;
  const fs::path src = platform::NativePath(source), out = platform::NativePath(obj);
  // A missing source is newer than any code file.
  const auto sourceTime = fs::exists(src, ec) ? fs::last_write_time(src, ec) : fs::file_time_type::max();
  const std::string digest = ModelObjDigest(input, code);
  if (fs::is_regular_file(out, ec) && fs::last_write_time(out, ec) >= sourceTime) {
    std::string kept, bytes;
    if (platform::ReadNativeFile(out.string() + ".sha256", kept) && platform::ReadNativeFile(out.string(), bytes) &&
        kept.substr(0, 66) == digest.substr(0, 66) && kept.substr(66) == platform::Sha256Hex(bytes) + "\r\n") {
      if (reused) *reused = true;
      return obj;
    }
  }
  platform::TFileReplacement file(obj);
  if (!file.Write(code.data(), code.size()) || !file.Commit()) return {};
  platform::TFileReplacement sums(obj + ".sha256");
  if (!sums.Write(digest.data(), digest.size()) || !sums.Commit()) return {};
  return obj;
}

}  // namespace kv::cad
