#pragma once
// Process state a test changes for itself and gives back at its end: the test program runs
// every test in one process, and a later test must not start in a folder that has gone or
// with a home that points there.
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

// The working folder is `dir` until the object ends, then the one before.
class TScopedWorkFolder {
 public:
  explicit TScopedWorkFolder(const std::string& dir) {
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) previous_ = buf;
    moved_ = ::chdir(dir.c_str()) == 0;
  }
  ~TScopedWorkFolder() {
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) std::abort();
  }
  TScopedWorkFolder(const TScopedWorkFolder&) = delete;
  TScopedWorkFolder& operator=(const TScopedWorkFolder&) = delete;
  bool Moved() const { return moved_; }

 private:
  std::string previous_;
  bool moved_ = false;
};

// Environment variables set (or removed) until the object ends, then as they were.
class TScopedEnv {
 public:
  TScopedEnv() = default;
  ~TScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;
  void Set(const std::string& name, const std::string& value) {
    Save(name);
    setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    unsetenv(name.c_str());
  }

 private:
  void Save(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kv::test
