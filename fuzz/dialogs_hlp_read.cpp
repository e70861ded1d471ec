// Help files from outside bytes: a name lookup and every topic read; what is read lies in the
// file and a topic never holds more links than the reader does.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "dialogs/kims/kims_help_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::THelpFile file;
  if (!file.Load(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  file.FindTopic("CONTENTS");
  const int count = std::min(file.TopicCount(), 64);
  for (int t = 1; t <= count; ++t) {
    kv::THelpTopic topic;
    if (!file.ReadTopic(t, topic)) continue;
    if (topic.Links.size() > static_cast<size_t>(kv::kHelpMaxLinks) || topic.Text.size() > size) std::abort();
  }
  return 0;
}
