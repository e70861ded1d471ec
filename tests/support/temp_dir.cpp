/*
 * Gives tests scratch folders, whole-file byte access and an environment pointing at a chosen
 * home.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace kv::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kvtest-XXXXXX").string();
  // mkdtemp fills in the X's in place, so `pattern` names the real folder only after this call.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // With `ec` a failed removal is not thrown out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that did not open gives an empty string, just like an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void UseAsUserHome(const std::filesystem::path& dir) {
  for (const char* d : {"data", "docs", "config"}) std::filesystem::create_directories(dir / d);
  // The 1 replaces values already set, such as main's scratch folders; they stay set for later
  // tests in this process.
  setenv("HOME", dir.c_str(), 1);
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (dir / "docs").c_str(), 1);
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
}

}  // namespace kv::test
