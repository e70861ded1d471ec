// Filter files (".xft") from outside bytes, loaded into a browser frame's filter over a fixed
// metadata root: a file loads or is refused with the reader's error, and the condition the
// filter then gives holds every value as a bound parameter, none in its text.
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "planning/browser/obj_filter.h"
#include "planning/browser/obj_list.h"
#include "planning/metadata/methadata.h"
#include "platform/xml_document.h"

namespace {

// Entries refer to each other by Kod: the child entry of ASM names the link HOLDS and the class
// PART, and MAT takes the type STRING, so a Kod renamed here must change wherever it is used.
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

// Counts occurrences, not distinct names: ":F1 = :F1" gives 2, and text without a marker gives 0.
// Each search resumes two characters on, past the match just found.
size_t Placeholders(const std::string& text) {
  size_t n = 0;
  for (size_t at = text.find(":F"); at != std::string::npos; at = text.find(":F", at + 2)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("filter");
  // Built on the first input and kept for all later ones; the settings receive the metadata and
  // its class list before the frame is constructed.
  static kv::planning::TObjList* frame = [] {
    kv::planning::BrowserSettings().Methadata = &Root();
    kv::planning::BrowserSettings().ClassList = Root().Classes;
    return new kv::planning::TObjList;
  }();
  const std::string file = folder.path + "/filter.xft";
  if (!kvfuzz::WriteInput(file, data, size)) return 0;
  kv::planning::TTPFilter& filter = *frame->Filter;
  // The frame outlives each run, so what an earlier file left in the filter must go before this
  // one loads.
  filter.Reset();
  try {
    filter.LoadFromFile(file);
  } catch (const std::exception&) {
    return 0;
  }
  const kv::planning::TFilterSQL sql = filter.GetSQL();
  // A value such as O'Brien written into the text would bring its quote along, so a quote or
  // semicolon counts as a leaked value.
  if (sql.Text.find('\'') != std::string::npos || sql.Text.find(';') != std::string::npos) std::abort();
  // Two markers with one parameter, or the reverse, means text and bound values no longer line up.
  if (Placeholders(sql.Text) != sql.Params.size()) std::abort();
  return 0;
}
