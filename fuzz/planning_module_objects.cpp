// The XML form of an object list from outside bytes, over a fixed metadata root with two
// classes, a link type with an attribute and a document kind. Whatever the document holds, a
// load fails in order or succeeds; every document file it names lies inside the XML file's
// folder; what a successful load saves loads back and saves to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "planning/metadata/methadata.h"
#include "planning/metadata/xml_writer.h"
#include "planning/module/object_model.h"
#include "platform/xml_document.h"

namespace {

const char* kMetadata = R"(<Methadata>
  <TPDocTemplateClassList/><TPDocumentTemplateList/><TPMethodList/>
  <TPTypeList><TPType Kod="STRING" Name="String"/></TPTypeList>
  <TPLinkList><TPLink Kod="HOLDS" Name="Holds" BackLinkName="Held by" Vertical="1">
    <TPLinkAttrList><TPLinkAttr Kod="POSITION" Name="Position" PublicAttr="1" ReadOnly="0" KodType="STRING"/></TPLinkAttrList>
  </TPLink></TPLinkList>
  <TPClassList EXCEPT="0">
    <TPClass Kod="ASM" Name="Assembly" BitMapPath="" Visible="1" ClassOrder="1">
      <ChildList><TPLinkClass KodLink="HOLDS" Kod="PART" PMChange="1"/></ChildList>
    </TPClass>
    <TPClass Kod="PART" Name="Part" BitMapPath="" Visible="1" ClassOrder="2">
      <TPAttrList EXCEPT="0">
        <TPAttrList Kod="MAT" Name="Material" PublicAttr="1" ClassField="0" ReadOnly="0" KodType="STRING" ValueAttr=""/>
      </TPAttrList>
      <TPClassDocumentList><TPClassDocument Kod="DRAW" Name="Drawing" PublicAttr="1" Quantity="1">
        <TPDocumentStatusList><TPDocumentStatus Kod="A" Name="A"/></TPDocumentStatusList>
      </TPClassDocument></TPClassDocumentList>
    </TPClass>
  </TPClassList>
</Methadata>)";

const char* kXmlFile = "/fuzz/exchange/objects.xml";

kv::planning::TTPMethadata& Root() {
  static std::unique_ptr<kv::planning::TTPMethadata> root = [] {
    auto r = std::make_unique<kv::planning::TTPMethadata>("");
    kv::platform::TXmlDocument doc;
    doc.LoadFromBytes(kMetadata);
    r->LoadFromXML(doc.Root());
    return r;
  }();
  return *root;
}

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
  kv::planning::TTPObjectList list(&Root());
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
  kv::planning::TTPObjectList back(&Root());
  kv::platform::TXmlDocument again;
  again.LoadFromBytes(once);
  back.LoadFromXML(again.Root());
  if (Saved(back) != once) std::abort();
  return 0;
}
