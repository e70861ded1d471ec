// GetVersion, JEX_GetVersion and JEX3R_GetVersion: versions as zero-terminated texts. The
// answer of the last call of any of them stays valid until the next one.
#include <cstring>
#include <string>

#include "core/file_helpers.h"
#include "core/library_folder.h"
#include "core/long_string.h"
#include "data/jex/version_texts.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/resource_bundle.h"
#include "platform/version_info.h"

namespace kv::jex {

namespace {

std::string gResult;
const void* gRunTimeLibrary = nullptr;

// A document library's "GetVersion", at most 255 characters; empty without the library or
// the function.
template <class TFunction, class TRead>
const char* LibraryVersion(const char* file, TRead read) {
  gResult.clear();
  try {
    platform::HMODULE lib = platform::LoadLibrary(CombinePath(GetDllPath(file), file));
    if (!lib) return gResult.c_str();
    if (auto f = reinterpret_cast<TFunction>(platform::GetProcAddress(lib, "GetVersion"))) gResult = read(f);
    platform::FreeLibrary(lib);
  } catch (...) {
    gResult.clear();
  }
  if (gResult.size() > 255) gResult.resize(255);
  return gResult.c_str();
}

}  // namespace

TVersionTexts ReadVersionResource(const uint8_t* data, size_t size) {
  TVersionTexts t;
  const auto v = platform::ReadFileVersion(data, size);
  if (!v) return t;
  t.Major = std::to_string((*v)[0]);
  t.MinorRelease = std::to_string((*v)[1]) + "." + std::to_string((*v)[2]);
  t.Build = std::to_string((*v)[3]);
  return t;
}

void SetRunTimeLibrary(const void* address) { gRunTimeLibrary = address; }

const TVersionTexts& RunTimeVersion() {
  static const TVersionTexts texts = [] {
    platform::TResourceBundle own;
    const void* library = gRunTimeLibrary ? gRunTimeLibrary : reinterpret_cast<const void*>(&ReadVersionResource);
    if (!own.Open(platform::ModuleFileOf(library))) return TVersionTexts{};
    platform::HRSRC r = own.FindResource(platform::RT_VERSION, "#1");
    const void* data = own.LoadResource(r);
    return ReadVersionResource(static_cast<const uint8_t*>(data), data ? r->Size : 0);
  }();
  return texts;
}

}  // namespace kv::jex

using namespace kv;

KV_EXPORT const char* GetVersion() {
  try {
    jex::gResult = jex::RunTimeVersion().Text();
  } catch (...) {
    jex::gResult = "0.0.0.0";
  }
  return jex::gResult.c_str();
}

KV_EXPORT const char* JEX3R_GetVersion() {
  return jex::LibraryVersion<const char* (*)()>("JEX3R.DLL", [](auto f) {
    const char* text = f();
    return std::string(text ? text : "");
  });
}

// JEX3.DLL answers with a long string, which the caller releases.
KV_EXPORT const char* JEX_GetVersion() {
  return jex::LibraryVersion<PLongStr (*)()>("JEX3.DLL", [](auto f) {
    PLongStr text = f();
    std::string out(LongStrView(text));
    LongStrRelease(text);
    return out;
  });
}
