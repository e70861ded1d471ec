/*
 * Makes product files and writes words to them through one stream, which Create and Open close
 * before they do anything else, so a failed call leaves no earlier file open.
 */
#include "geometry/nc/cl_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kv {

namespace fs = std::filesystem;

bool CreateProductFile(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  // A directory is left in place, and the exclusive open below then fails on it.
  if (fs::exists(st) && !fs::is_directory(st)) fs::remove(path, ec);
  // "x": exclusively, never through a link.
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) return false;
  return std::fclose(f) == 0;
}

bool TClFile::Create(const std::string& path) {
  Close();
  return CreateProductFile(path) && file_.Open(path, TFileStream::Mode::ReadWrite);
}

bool TClFile::Open(const std::string& path) {
  Close();
  std::error_code ec;
  // The status is the link's own, so a link to a regular file is refused.
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
  return file_.Open(path, TFileStream::Mode::ReadWrite);
}

bool TClFile::Write(const double* words, int count) {
  if (!file_.IsOpen() || count <= 0) return false;
  const size_t bytes = static_cast<size_t>(count) * sizeof(double);
  return file_.Write(words, bytes) == bytes;
}

void TClFile::Close() { file_.Close(); }

}  // namespace kv
