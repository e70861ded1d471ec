// A model program's parameter block from outside bytes: every name comes from a line between
// the markers, so there are never more names than lines, and they are numbered in order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "graphicsdb/output/dog_model_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool found = kv::DogParseModelParams(text);
  if (!found && !kv::DogModelParams.empty()) __builtin_trap();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (found && kv::DogModelParams.size() + 2 > lines) __builtin_trap();  // the markers are lines too
  for (size_t i = 0; i < kv::DogModelParams.size(); ++i) {
    const kv::TDogModelParam& p = kv::DogModelParams[i];
    if (p.Number != static_cast<int32_t>(i + 1) || p.Name.find('=') != std::string::npos) __builtin_trap();
  }
  return 0;
}
