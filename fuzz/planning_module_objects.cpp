// The XML form of an object list from outside bytes, over a fixed metadata root with two
// classes, a link type with an attribute and a document kind. Whatever the document holds, a
// load fails in order or succeeds; every document file it names lies inside the XML file's
// folder; what a successful load saves loads back and saves to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/planning_metadata_root.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/xml_writer.h"
#include "planning/module/object_model.h"
#include "platform/xml_document.h"

namespace {

const char* kXmlFile = "/fuzz/exchange/objects.xml";

std::string Saved(const kv::planning::TTPObjectList& list) {
  std::string bytes;
  kv::planning::TTPXmlWriter w(bytes);
  w.StartElement("Objects");
  list.SaveToXML(w);
  return w.Finish() ? bytes : std::string();
}

// A ".." between delimiters leaves the folder; "a..b" or "..x" is a name like any other.
bool HasParentPart(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::planning::TTPObjectList list(&kvfuzz::PlanningRoot());
  list.XmlDocumentFile = kXmlFile;
  std::string once;
  try {
    kv::platform::TXmlDocument doc;
    doc.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc.Root()) return 0;
    list.LoadFromXML(doc.Root());
  } catch (const std::exception&) {
    return 0;
  }
  for (int32_t i = 0; i < list.Count(); ++i) {
    const kv::planning::TTPObject* o = list.GetObject(i);
    for (int32_t d = 0; d < o->Documents->Count(); ++d) {
      const std::string& path = o->Documents->GetDocument(d)->FilePath;
      if (!path.empty() && (path.rfind("/fuzz/exchange/", 0) != 0 || HasParentPart(path))) std::abort();
    }
    for (int32_t l = 0; l < o->Children->Count(); ++l)
      if (list.IndexOf(o->Children->GetLink(l)->Target) < 0) std::abort();
  }
  once = Saved(list);
  if (once.empty()) return 0;
  kv::planning::TTPObjectList back(&kvfuzz::PlanningRoot());
  kv::platform::TXmlDocument again;
  again.LoadFromBytes(once);
  back.LoadFromXML(again.Root());
  if (Saved(back) != once) std::abort();
  return 0;
}
