#pragma once
// The class list, the centre of the metadata: every object of the process-planning database
// belongs to a class, which has typed attributes, documents, an icon, a display order and the
// logged-in user's rights on it. KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <optional>
#include <string>

#include "planning/metadata/class_documents.h"
#include "planning/metadata/common_object.h"
#include "planning/metadata/links.h"
#include "planning/metadata/rights.h"
#include "platform/bitmap.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPAttrList;
class TTPClassList;
class TTPMethadata;
class TTPType;

class TTPClassAttr : public TCommon {
 public:
  TTPClassAttr(TTPAttrList* list, std::string kod);
  ~TTPClassAttr() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Kod, Name, the flags, the default value, the rights and the type's codes and names.
  void MapToStruct(int32_t handle, int32_t row) const override;
  // A row of DEF_ATTR_CLASS, then the user's rights on the attribute. Throws "Класс %s. Атрибут
  // %s. Не найден тип данных %s" when the type code names no type exactly.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPClass* GetClass() const;
  TTPMethadata* GetMethadata() const;
  // The default value as text: empty when null.
  std::string DefaultText() const { return DefaultValue.value_or(std::string()); }

  TTPUserClassAttrRightsList* UserRights = nullptr;  // owned, built on use
  bool PublicAttr = false;
  bool ClassField = false;
  TTPType* AttrType = nullptr;  // not owned
  std::optional<std::string> DefaultValue;  // none for null
  bool ReadOnly = false;
  TTPAttrClassRights* Rights = nullptr;  // owned
};

class TTPAttrList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPAttrList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends the owning class's attributes.
  void LoadFromDB(const std::string& databaseName);
  TTPClass* GetClass() const;
  TTPClassAttr* GetAttr(int32_t position) const { return static_cast<TTPClassAttr*>(GetItem(position)); }
  TTPClassAttr* AttrByKey(std::string_view kod) { return static_cast<TTPClassAttr*>(ItemByKey(kod)); }

  bool Except = false;
};

class TTPClass : public TCommon {
 public:
  TTPClass(TTPClassList* list, std::string kod);
  ~TTPClass() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // A row of DEF_CLASS, then the user's rights, the attributes, the documents and the pages.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPMethadata* GetMethadata() const;

  TTPUserClassRightsList* UserRights = nullptr;  // owned, built on use
  TTPLinkClassList* Children = nullptr;  // owned entries: the classes it may hold
  TTPLinkClassList* Parents = nullptr;   // owned entries: the classes that may hold it
  platform::TBitmap Icon;
  bool Visible = false;
  int32_t ClassOrder = 0;
  TTPClassRights* Rights = nullptr;  // owned
  int32_t ImageIndex = -1;
  TTPClassDocumentList* Documents = nullptr;  // owned
  TTPAttrList* Attrs = nullptr;               // owned
  TTPPageList* Pages = nullptr;               // owned
};

// In the XML form a class's icon is a BMP file in the folder "<document file>.files\TPClassList"
// named after the class code, its path relative to the document in "BitMapPath".
class TTPClassList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPClassList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // The classes the session's user may see, in ORDER_ then NAME_CLASS order, then the link
  // entries of the class structure in the held classes' ORDER_.
  void LoadFromDB(const std::string& databaseName) override;
  TTPClass* GetClass(int32_t position) const { return static_cast<TTPClass*>(GetItem(position)); }
  TTPClass* ClassByKey(std::string_view kod) { return static_cast<TTPClass*>(ItemByKey(kod)); }

  bool Except = false;
  // The file of the XML document being read: the classes' icons are read from its folder
  // (paths that would leave it are not followed); empty reads no icons.
  std::string XmlDocumentFile;
};

}  // namespace kv::planning
