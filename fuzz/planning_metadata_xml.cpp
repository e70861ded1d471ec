// The metadata's XML form from outside bytes. Whatever the document holds, a load into a fresh
// root must fail in order or succeed; what a successful load saves must load back and save to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "planning/metadata/methadata.h"
#include "planning/metadata/xml_writer.h"
#include "platform/xml_document.h"

namespace {

// The root's form under an element "Methadata"; empty when it could not be written.
std::string Saved(const kv::planning::TTPMethadata& root) {
  std::string bytes;
  kv::planning::TTPXmlWriter w(bytes);
  w.StartElement("Methadata");
  root.SaveToXML(w);
  return w.Finish() ? bytes : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string once;
  try {
    kv::platform::TXmlDocument doc;
    doc.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc.Root()) return 0;
    kv::planning::TTPMethadata root("");
    root.LoadFromXML(doc.Root());
    once = Saved(root);
  } catch (const std::exception&) {
    return 0;
  }
  if (once.empty()) return 0;
  kv::platform::TXmlDocument again;
  again.LoadFromBytes(once);
  kv::planning::TTPMethadata back("");
  back.LoadFromXML(again.Root());
  if (Saved(back) != once) std::abort();
  return 0;
}
