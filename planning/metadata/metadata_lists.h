#pragma once
// The metadata root's lists whose Parts come later (classes and attributes 23.105, actions and
// methods 23.110, links 23.112, class documents 23.113, blanks 23.114, templates 23.115): each
// holds its place in the root and in the load order and stays empty for now. A database load
// or an XML load empties the list; saving writes nothing into its element.
#include "planning/metadata/common_object.h"

namespace kv::planning {

#define KV_PENDING_LIST(Class)                            \
  class Class : public TTPMethaList {                     \
   public:                                                \
    using TTPMethaList::TTPMethaList;                     \
    KV_LIST_CREATE(Class)                                 \
    void LoadFromXML(const TXmlElement&) override { Clear(); } \
    void SaveToXML(TXmlWriter&) const override {}         \
    void LoadFromDB(const std::string&) override { Clear(); } \
  };
KV_PENDING_LIST(TTPLinkList)
KV_PENDING_LIST(TTPClassList)
KV_PENDING_LIST(TTPBlankList)
KV_PENDING_LIST(TTPDocTemplateClassList)
KV_PENDING_LIST(TTPDocumentTemplateList)
KV_PENDING_LIST(TTPMethodList)
KV_PENDING_LIST(TTPDocBlankLinksList)
#undef KV_PENDING_LIST

}  // namespace kv::planning
