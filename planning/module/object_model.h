#pragma once
// The module's picture of the objects of the project database: one TTPObject per OBJ row with
// its attribute values, the structure links that make it a child of other objects, and the
// lists that hold them. Exchange plug-ins create, read and free these objects too, so the field
// order and the virtual operations below are one definition for the module and every plug-in.
//
// Every database operation takes a query of the caller bound to the project database and
// replaces its text; values always travel as parameters. The metadata (classes, attributes,
// link types, rights) is Tavik's, held by reference.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "planning/metadata/class_documents.h"
#include "planning/metadata/classes.h"
#include "planning/metadata/document_templates.h"
#include "planning/metadata/common_object.h"
#include "planning/metadata/links.h"
#include "planning/metadata/methadata.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPMethadata;
class TTPObject;
class TTPObjectList;
class TTPObjectLink;

// Load options.
using TTPLoadOptions = uint8_t;
inline constexpr TTPLoadOptions loAttr = 0x01, loDoc = 0x02, loChild = 0x04, loOwners = 0x08,
                                loChildRecursive = 0x10, loLinkAttr = 0x20, loSelfAttr = 0x40,
                                loOnlySpecifiedChild = 0x80, loAll = 0x7F;
// Save options.
using TTPSaveOptions = uint16_t;
inline constexpr TTPSaveOptions soNoInsert = 0x0001, soNoUpdate = 0x0002, soKeepStoredAttrs = 0x0004,
                                soDocNoInsert = 0x0008, soDocNoUpdate = 0x0010, soDocDeleteAll = 0x0020,
                                soDocDeleteOlder = 0x0040, soDocUpdateOlder = 0x0080,
                                soLinkNoInsert = 0x0100, soLinkNoUpdate = 0x0200, soLinkKeepRows = 0x0400,
                                soKeepStoredLinkAttrs = 0x0800, soLinkDeleteAll = 0x1000;

// A refused change: a right the user lacks, or a composition rule of the metadata.
class EModifyObject : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An attribute or link-attribute value: none is Null.
using TTPValue = std::optional<std::string>;

class TTPObjectAttrList;

class TTPObjectAttr : public TCommon {
 public:
  TTPObjectAttr(TTPObjectAttrList* list, TTPClassAttr* classAttr);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  virtual TTPObjectAttr* Create(TTPObjectAttrList* list, TTPClassAttr* classAttr) const {
    return new TTPObjectAttr(list, classAttr);
  }
  bool IsNull() const { return !Value.has_value(); }
  TTPObject* GetObject() const;
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  std::string TypeCode() const;

  uint8_t InKey = 0;
  TTPClassAttr* ClassAttr = nullptr;  // not owned
  TTPValue Value;
};

class TTPObjectAttrList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPObjectAttrList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  TTPObjectAttr* GetAttr(int32_t position) const { return static_cast<TTPObjectAttr*>(GetItem(position)); }
  TTPObjectAttr* AttrByKod(std::string_view kod);
  TTPObject* GetObject() const;
  void LoadFromDB(platform::bde::TQuery& query);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  // Values by position.
  void AssignValues(const TTPObjectAttrList& other);
};

class TTPObjectLinkAttrList;

class TTPObjectLinkAttr : public TCommon {
 public:
  TTPObjectLinkAttr(TTPObjectLinkAttrList* list, TTPLinkAttr* linkAttr);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  bool IsNull() const { return !Value.has_value(); }
  void SetValue(TTPValue value) { Value = std::move(value); }
  TTPObjectLink* GetLink() const;
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);

  TTPValue Value;
  TTPLinkAttr* LinkAttr = nullptr;  // not owned
};

class TTPObjectLinkAttrList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPObjectLinkAttrList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  TTPObjectLinkAttr* GetAttr(int32_t position) const { return static_cast<TTPObjectLinkAttr*>(GetItem(position)); }
  TTPObjectLinkAttr* AttrByKod(std::string_view kod);
  TTPObjectLink* GetLink() const;
  void LoadFromDB(platform::bde::TQuery& query);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  void AssignValues(const TTPObjectLinkAttrList& other);
};

class TTPObjectLinkList;

class TTPObjectLink : public TCommon {
 public:
  // Throws "Ошибка создания связи c объектом %s. Не указан тип связи" without a link type.
  TTPObjectLink(TTPObjectLinkList* list, uint8_t forward, TTPLink* linkType);
  ~TTPObjectLink() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  virtual TTPObjectLink* Create(TTPObjectLinkList* list, uint8_t forward, TTPLink* linkType) const {
    return new TTPObjectLink(list, forward, linkType);
  }
  TTPObject* GetHolder() const;
  TTPValue GetAttrValue(std::string_view kod) const;
  void SetAttrValue(std::string_view kod, TTPValue value);
  void LoadFromQuery(platform::bde::TQuery& query, TTPLoadOptions options);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);

  uint8_t AttrsLoaded = 0;
  uint8_t IsForward = 1;
  int32_t LinkOrder = 0;
  TTPObject* Target = nullptr;    // not owned
  TTPLink* LinkType = nullptr;    // not owned
  TTPObjectLinkAttrList* Attrs = nullptr;  // owned
};

class TTPObjectLinkList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPObjectLinkList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  TTPObjectLink* GetLink(int32_t position) const { return static_cast<TTPObjectLink*>(GetItem(position)); }
  TTPObject* GetObject() const;
  int32_t IndexOfLink(std::string_view classCode, std::string_view objectCode, std::string_view linkCode) const;
  void LoadFromDB(platform::bde::TQuery& query, TTPLoadOptions options);
  // Fails with the first statement's error that fails (the error names the link).
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  void DeleteStructure(platform::bde::TQuery& query, TTPSaveOptions options);
  void DeleteLink(platform::bde::TQuery& query, TTPObjectLink* link);
  void RemoveLink(TTPObjectLink* link);
  int32_t RemoveLinksTo(const TTPObject* object);
  void AssignLinks(const TTPObjectLinkList& other);
};

class TTPObjectDocumentList;

// A document of an object (a DOC_OBJ row): its kind, template, state and, when there is one,
// the local file that holds its content.
class TTPObjectDocument : public TCommon {
 public:
  TTPObjectDocument(TTPObjectDocumentList* list, TTPClassDocument* classDocument);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void Assign(const TCommon& source) override;
  TTPObject* GetObject() const;
  void LoadFromDataSet(const platform::bde::TQuery& row);
  // The content to the file (the first entry of a zipped one when `unzip`): 1, or 0 when there
  // is none (the file is deleted) or on any failure. The file is replaced only once the new
  // content is complete beside it.
  int32_t LoadToFile(const std::string& file, bool unzip);
  // The file (zipped in memory under its bare name when `zip`) as the content: 1, or 0.
  int32_t SaveFromFile(const std::string& file, bool zip);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);

  TTPClassDocument* ClassDocument = nullptr;  // not owned
  TTPDocumentTemplate* Template = nullptr;     // not owned
  TTPDocumentStatus* State = nullptr;          // not owned
  int32_t IdAttr = 0;
  uint8_t IsZipped = 0;
  std::string FilePath;
};

class TTPObjectDocumentList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPObjectDocumentList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  TTPObjectDocument* GetDocument(int32_t position) const { return static_cast<TTPObjectDocument*>(GetItem(position)); }
  TTPObject* GetObject() const;
  void LoadFromDB(platform::bde::TQuery& query);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  void AssignDocuments(const TTPObjectDocumentList& other);
};

class TTPObject : public TCommon {
 public:
  TTPObject(TTPObjectList* list, uint8_t keyMask, TTPClass* tpClass);
  ~TTPObject() override;
  std::string GetKey() const override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  virtual TTPObject* Create(TTPObjectList* list, uint8_t keyMask, TTPClass* tpClass) const {
    return new TTPObject(list, keyMask, tpClass);
  }

  TTPObjectList* GetObjectList() const;
  std::string DisplayName() const;
  std::string DisplayKod() const;
  bool HasChildren() const;

  void LoadFromQuery(platform::bde::TQuery& query, TTPLoadOptions options);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);
  bool ExistsInDB(platform::bde::TQuery& query) { return CodeExists(query, Kod); }
  bool CodeExists(platform::bde::TQuery& query, const std::string& code);
  int32_t ReadIsDeleted(platform::bde::TQuery& query);
  bool IsLocked(platform::bde::TQuery& query);
  void MarkDeleted(platform::bde::TQuery& query);
  void Restore(platform::bde::TQuery& query);
  void DeleteFromDB(platform::bde::TQuery& query);
  void Rename(platform::bde::TQuery& query, const std::string& newKod, uint8_t showKod, const std::string& newName);
  void CopyFrom(platform::bde::TQuery& query, const TTPObject& source);
  void AssignFrom(const TTPObject& source, uint8_t mask);
  int32_t CheckInAttr(platform::bde::TQuery& query, const std::string& attrCode);
  void CheckOutAttr(platform::bde::TQuery& query, const std::string& attrCode);
  void MapToStruct(int32_t handle, int32_t row = 1) const override;

  void AddLink(platform::bde::TQuery& query, TTPObject* target, TTPObjectLink* link);
  TTPObjectLink* AddLinkByType(platform::bde::TQuery& query, TTPObject* target, TTPLink* linkType);
  void DeleteLink(platform::bde::TQuery& query, TTPObjectLink* link);

  // The current user's code: USER_CREATE, USER_MODIFY and KOD_USER.
  std::string CurrentUser() const;
  TTPMethadata* GetMethadata() const;

  uint8_t ChildrenLoaded = 0;
  uint8_t AttrsLoaded = 0;
  uint8_t DocsLoaded = 0;
  uint8_t OwnersLoaded = 0;
  uint8_t HasSubObjects = 0;
  uint8_t KeyMask = 3;
  TCommonList* Views = nullptr;  // not owning
  TTPClass* Class = nullptr;     // not owned
  TTPObjectAttrList* Attrs = nullptr;
  TTPObjectDocumentList* Documents = nullptr;
  uint8_t IsDeleted = 0;
  TTPObjectLinkList* Children = nullptr;
  TTPObjectLinkList* Owners = nullptr;
  double DateCreate = 0;
  double DateModify = 0;
  std::string KodUserCreate;
  std::string KodUserModify;
  uint8_t ShowKod = 1;
};

class TTPObjectList : public TTPMethaList {
 public:
  // `owner` is the metadata root.
  TTPObjectList(TTPMethadata* owner, bool ownsObjects = true);
  TCommonList* Create(TCommon* owner, bool ownsObjects) const override {
    return new TTPObjectList(static_cast<TTPMethadata*>(owner), ownsObjects);
  }
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromDB(const std::string&) override {}
  virtual void DoSaveLinks(TTPObjectList* sender, int32_t index);
  virtual void DoListEvent(TTPObjectList* sender, int32_t index);

  TTPObject* GetObject(int32_t position) const { return static_cast<TTPObject*>(GetItem(position)); }
  int32_t IndexOfObject(std::string_view classCode, std::string_view objectCode);
  TTPClassList* GetClassList() const;
  TTPMethadata* Methadata() const;

  // The selection's statement lines (for the tests and the benchmark as well).
  static std::vector<std::string> SelectionLines(const std::string& selection, int32_t deletedMode, int32_t skip,
                                                 int32_t first);
  static std::vector<std::string> CountLines(const std::string& selection, int32_t deletedMode);
  int32_t CountBySelection(platform::bde::TQuery& query, const std::string& selection, int32_t deletedMode);
  void LoadBySelection(platform::bde::TQuery& query, const std::string& selection, int32_t deletedMode, int32_t skip,
                       int32_t first, TTPLoadOptions options);
  void LoadFromQuery(platform::bde::TQuery& query, TTPLoadOptions options);
  void SaveToDB(platform::bde::TQuery& query, TTPSaveOptions options);

  int32_t RemoveObject(TTPObject* object);
  TTPObject* ExtractObject(TTPObject* object);
  int32_t PurgeObject(platform::bde::TQuery& query, TTPObject* object);
  static int32_t CompareLinks(const TTPObjectLink* a, const TTPObjectLink* b);

  std::function<void(TTPObjectList*, int32_t)> OnSaveLinks;
  std::function<void(TTPObjectList*, int32_t)> OnListEvent;
  // The file of the XML document being read or written: document files lie in its folder tree
  // (a "FilePath" that leaves it is dropped); empty for a form that is no file.
  std::string XmlDocumentFile;

 private:
  void Unlink(TTPObject* object);
};

// The local date and time as a day number from 30 December 1899.
double NowDateTime();

// Lookups in a class's link entries (codes compared exactly, first match).
int32_t IndexOfLinkClass(const TTPLinkClassList* list, std::string_view classCode);
int32_t IndexOfLinkClassByLink(const TTPLinkClassList* list, std::string_view classCode, std::string_view linkCode);

}  // namespace kv::planning
