// A program of compiled subroutines written into a fresh temporary folder and started in the
// interpreter, for the benchmarks whose handlers are program subroutines.
#pragma once

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/long_string.h"
#include "platform/paths.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/vm/interpreter_state.h"

namespace kvbench {

class TStartedProgram {
 public:
  // The main code and the subroutines by name; Loaded() tells whether the last one is there.
  explicit TStartedProgram(const std::string& mainCode, const std::vector<std::pair<std::string, std::string>>& subs)
      : dir_(std::filesystem::temp_directory_path() / ("kv_bench_program_" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(dir_);
    kv::TKvxImageContent content;
    content.ModuleName = "MAIN.KVX";
    content.Resources.push_back({99, "MAIN", mainCode, 0});
    for (const auto& [name, code] : subs) content.Resources.push_back({99, name, code, 0});
    const std::filesystem::path image = dir_ / "MAIN.KVX";
    const std::string bytes = kv::WriteKvxImage(content);
    if (FILE* f = std::fopen(image.string().c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    kv::LongString name(kv::platform::PathTextFromNative(image.string()));
    KX_StartInterpretator(name.get(), 1);
    loaded_ = kv::QelLoadProgram() && kv::Program && (subs.empty() || kv::Program->ResourceExists(subs.back().first, 99));
  }
  ~TStartedProgram() {
    KX_StopInterpretator();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TStartedProgram(const TStartedProgram&) = delete;
  TStartedProgram& operator=(const TStartedProgram&) = delete;
  bool Loaded() const { return loaded_; }

 private:
  std::filesystem::path dir_;
  bool loaded_ = false;
};

}  // namespace kvbench
