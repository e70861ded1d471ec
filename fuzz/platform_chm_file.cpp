// Compiled help files from outside bytes: whatever the file holds, opening it, listing it,
// reading every file it lists, its options and context map, and parsing a contents file
// must end in an answer, never a crash. The bytes are also parsed as a contents file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "platform/chm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& e : kv::platform::ParseSitemap(bytes))
    if (e.Name.empty() && e.Local.empty()) std::abort();  // an entry holds one of them
  static kvfuzz::TFuzzFolder folder("chm");
  const std::string path = folder.path + "/input.chm";
  if (!kvfuzz::WriteInput(path, data, size)) return 0;
  const auto chm = kv::platform::TChmFile::Open(path);
  if (!chm) return 0;
  for (const std::string& name : chm->Names()) chm->Read(name);
  for (uint32_t context : {0u, 1u, 1001u, 0xFFFFFFFFu}) chm->ContextTopic(context);
  if (const auto contents = chm->Read("/" + chm->ContentsFile())) kv::platform::ParseSitemap(*contents);
  return 0;
}
