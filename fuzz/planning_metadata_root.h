/*
 * Parses an XML literal into a metadata tree on the first call and hands out that same mutable
 * object on every later one, so a change made through the reference stays for the rest of the
 * process. Both names are inline, so all sources that include the header share one instance.
 */
#pragma once
// The fixed metadata root the planning fuzz targets load their outside bytes over: two classes,
// a link type with an attribute and a document kind.
#include <memory>

#include "planning/metadata/methadata.h"
#include "platform/xml_document.h"

namespace kvfuzz {

inline constexpr const char* kPlanningMetadata = R"(<Methadata>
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

inline kv::planning::TTPMethadata& PlanningRoot() {
  // The static is set only when the lambda returns: if parsing or loading throws, the next call
  // tries again. The XML document is local to the lambda and is gone once the root is filled.
  static std::unique_ptr<kv::planning::TTPMethadata> root = [] {
    auto r = std::make_unique<kv::planning::TTPMethadata>("");
    kv::platform::TXmlDocument doc;
    doc.LoadFromBytes(kPlanningMetadata);
    r->LoadFromXML(doc.Root());
    return r;
  }();
  return *root;
}

}  // namespace kvfuzz
