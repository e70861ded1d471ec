#pragma once
#include <filesystem>
#include <string>

namespace kv::test {

// A fresh folder under the test run's scratch folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
// The user's home is `dir`: its folders data, config and docs are made and the environment
// names them as the data, configuration and documents folders; no keys or answers are scripted.
void UseAsUserHome(const std::filesystem::path& dir);

}  // namespace kv::test
