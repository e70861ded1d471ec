#pragma once
// Link kinds of the database with the attributes a link between two objects carries, and the
// link entries through which a class knows the classes it may hold and that may hold it.
// KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <optional>
#include <string>

#include "planning/metadata/common_object.h"
#include "planning/metadata/rights.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPClass;
class TTPLink;
class TTPLinkAttrList;
class TTPLinkList;
class TTPMethadata;
class TTPType;

class TTPLinkAttr : public TCommon {
 public:
  explicit TTPLinkAttr(TTPLinkAttrList* list);
  ~TTPLinkAttr() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  virtual TTPLinkAttr* Create(TTPLinkAttrList* list) const { return new TTPLinkAttr(list); }
  // A row of DEF_ATTR_LINK, then the user's rights. Throws "Не найден тип %s" for a type code
  // that names no type exactly.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPMethadata* GetMethadata() const;

  TTPUserLinkAttrRightsList* UserRights = nullptr;  // owned, built on use
  uint8_t PublicAttr = 0;
  TTPType* Type = nullptr;  // not owned
  std::optional<std::string> ValueAttr;  // none for null
  uint8_t ReadOnly = 0;
  TTPAttrClassRights* Rights = nullptr;  // owned
};

class TTPLinkAttrList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPLinkAttrList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends the owner link's attributes.
  void LoadFromDB(const std::string& databaseName);
  TTPLink* GetLink() const;
  TTPLinkAttr* GetAttr(int32_t position) const { return static_cast<TTPLinkAttr*>(GetItem(position)); }
};

class TTPLink : public TCommon {
 public:
  TTPLink(TTPLinkList* list, std::string kod);
  ~TTPLink() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPMethadata* GetMethadata() const;

  TTPUserLinkRightsList* UserRights = nullptr;  // owned, built on use
  std::string BackLinkName;
  uint8_t Vertical = 1;
  TTPLinkAttrList* Attrs = nullptr;  // owned
};

class TTPLinkList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPLinkList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends DEF_LINKS as the database gives it (the root empties the list before).
  void LoadFromDB(const std::string& databaseName) override;
  TTPLink* LinkByKey(std::string_view kod) { return static_cast<TTPLink*>(ItemByKey(kod)); }
};

// One end of a class-structure row: in the holding class's Children (IsParent 1) or in the held
// class's Parents (IsParent 0).
class TTPLinkClass : public TCommon {
 public:
  TTPLinkClass(TTPLink* link, uint8_t isParent, TTPClass* otherClass, uint8_t pmChange);
  void LoadFromXML(const TXmlElement&) override {}
  // "KodLink", "Kod" of the other class, "PMChange".
  void SaveToXML(TXmlWriter& element) const override;

  uint8_t IsParent = 0;
  TTPLink* Link = nullptr;         // not owned
  TTPClass* OtherClass = nullptr;  // not owned
  uint8_t PMChange = 0;
};

// A class's link entries; each entry is in one list only and goes with it.
class TTPLinkClassList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPLinkClassList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter& element) const override;
  TTPLinkClass* GetLinkClass(int32_t position) const { return static_cast<TTPLinkClass*>(GetItem(position)); }
};

// The pair of entries of one structure row: holder may hold held through link.
void AddClassLink(TTPClass* holder, TTPClass* held, TTPLink* link, uint8_t pmChange);

}  // namespace kv::planning
