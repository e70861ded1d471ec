#pragma once
// What gives a document kind its form: the records, fields and buttons of its blank, owned by
// the class document, and the editor pages of a class, keyed by document attribute. None of
// them is kept in the XML form. KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <string>

#include "planning/metadata/common_object.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPClass;
class TTPClassDocument;

// An item of this file: XML is only TCommon's.
class TTPFormItem : public TCommon {
 public:
  using TCommon::TCommon;
  void LoadFromXML(const TXmlElement& e) override { TCommon::LoadFromXML(e); }
  void SaveToXML(TXmlWriter& e) const override { TCommon::SaveToXML(e); }
};

// A record or a field of a blank: a code, a name and a place for the rights list that the
// rights savers drop.
class TTPBlankPart : public TTPFormItem {
 public:
  using TTPFormItem::TTPFormItem;
  ~TTPBlankPart() override { delete RightsCache; }
  // Replaces the cached list; none frees the held one, the one held already does nothing.
  void SetRightsCache(TCommonList* cache);

  TCommonList* RightsCache = nullptr;  // owned; nothing here fills it
};

class TTPRecord : public TTPBlankPart {
 public:
  using TTPBlankPart::TTPBlankPart;
  // KOD_REC and NAME_REC of a BLANK_REC row.
  void LoadFromQuery(const platform::bde::TQuery& row);
};

class TTPField : public TTPBlankPart {
 public:
  using TTPBlankPart::TTPBlankPart;
  // KOD_FIELD and NAME_FIELD of a BLANK_FIELD row.
  void LoadFromQuery(const platform::bde::TQuery& row);
};

// Buttons have no code column: each gets a generated code.
class TTPButton : public TTPFormItem {
 public:
  using TTPFormItem::TTPFormItem;
  void LoadFromQuery(const platform::bde::TQuery& row);

  uint8_t Enabled = 0;
  uint8_t Visible = 0;
  int32_t Order = 0;
  int32_t Tag = 0;
  std::string OnClick;
  std::string KodAction;
};

// A page's code is the document attribute it shows; its name the caption.
class TTPPage : public TTPFormItem {
 public:
  using TTPFormItem::TTPFormItem;
  void LoadFromQuery(const platform::bde::TQuery& row);

  uint8_t Enabled = 0;
  uint8_t Visible = 0;
  int32_t PageOrder = 0;
  int32_t Tag = 0;
  std::string Hint;
  std::string AfterChange;
  std::string BeforeChange;
  std::string BeforeSave;
  std::string AfterSave;
  std::string AfterLoad;
};

// The lists of a class document: each appends the document's rows of its table as the
// database gives them.
template <class Item>
class TTPDocumentPartList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  void LoadFromDB(const std::string& databaseName);
  TTPClassDocument* GetDocument() const;
  Item* GetItemAt(int32_t position) const { return static_cast<Item*>(GetItem(position)); }
  Item* ItemByCode(std::string_view kod) { return static_cast<Item*>(ItemByKey(kod)); }
};

#define KV_DOCUMENT_PART_LIST(Class, Item)                   \
  class Class : public TTPDocumentPartList<Item> {           \
   public:                                                   \
    using TTPDocumentPartList<Item>::TTPDocumentPartList;    \
    KV_LIST_CREATE(Class)                                    \
  };
KV_DOCUMENT_PART_LIST(TTPRecordList, TTPRecord)
KV_DOCUMENT_PART_LIST(TTPFieldList, TTPField)
KV_DOCUMENT_PART_LIST(TTPButtonList, TTPButton)
#undef KV_DOCUMENT_PART_LIST

class TTPPageList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPPageList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  // DEF_PAGE of the owner class.
  void LoadFromDB(const std::string& databaseName);
  TTPClass* GetClass() const;
  TTPPage* GetPage(int32_t position) const { return static_cast<TTPPage*>(GetItem(position)); }
};

}  // namespace kv::planning
