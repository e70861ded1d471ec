// A stand-in for the document libraries JEX3.DLL, JEX3R.DLL and JEX2014.DLL, which do not
// exist here: "GetVersion" as the run-time expects it of each. The text is "3.5.0.1", or
// $KV_JEX_VERSION when a test sets it. JEX3 answers with a long string (reference count,
// length, text, zero) that the caller releases; the others with a zero-terminated text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string VersionText() {
  const char* v = std::getenv("KV_JEX_VERSION");
  return v ? v : "3.5.0.1";
}

}  // namespace

#if defined(KV_JEX3)
STANDIN_EXPORT char* GetVersion() {
  const std::string text = VersionText();
  if (text.empty()) return nullptr;
  auto* block = static_cast<char*>(std::malloc(8 + text.size() + 1));
  if (!block) return nullptr;
  const int32_t header[2] = {1, static_cast<int32_t>(text.size())};
  std::memcpy(block, header, sizeof header);
  std::memcpy(block + 8, text.c_str(), text.size() + 1);
  return block + 8;
}
#else
STANDIN_EXPORT const char* GetVersion() {
  static std::string text;
  text = VersionText();
  return text.c_str();
}
#endif
