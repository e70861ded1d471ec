#pragma once
// The blanks of the database and their links to document kinds: which blank may be used for
// which document attribute of which class, which one is the default, and the handler texts of
// entering, leaving and double-clicking. None of these lists is kept in the XML form.
// KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <string>

#include "planning/metadata/common_object.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPBlankList;

class TTPBlank : public TCommon {
 public:
  TTPBlank(TTPBlankList* list, std::string kod);
  ~TTPBlank() override;
  void LoadFromXML(const TXmlElement& e) override { TCommon::LoadFromXML(e); }
  void SaveToXML(TXmlWriter& e) const override { TCommon::SaveToXML(e); }
  // A row of BLANK; HasBlank tells whether the blob column holds a template file.
  void LoadFromQuery(const platform::bde::TQuery& row);
  // Replaces the cached list; none frees the held one, the one held already does nothing.
  void SetLinkCache(TCommonList* cache);

  TCommonList* LinkCache = nullptr;  // owned; nothing here fills it
  std::string KodMethod;
  uint8_t HasBlank = 0;
};

class TTPBlankList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPBlankList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  // BLANK in NAME_BLANK order.
  void LoadFromDB(const std::string& databaseName) override;
  TTPBlank* GetBlank(int32_t position) const { return static_cast<TTPBlank*>(GetItem(position)); }
  TTPBlank* BlankByKey(std::string_view kod) { return static_cast<TTPBlank*>(ItemByKey(kod)); }
};

// The values of one link, copied as a whole.
struct TTPBlankLink {
  uint8_t LinkExists = 0;
  uint8_t IsDefaultBlank = 0;
  std::string OnEnter;
  std::string OnExit;
  std::string OnDBClick;
};

class TTPDocBlankLink : public TCommon {
 public:
  TTPDocBlankLink() : TCommon(nullptr, {}) {}
  void LoadFromXML(const TXmlElement& e) override { TCommon::LoadFromXML(e); }
  void SaveToXML(TXmlWriter& e) const override { TCommon::SaveToXML(e); }
  // "IsDefaultBlank", "OnEnter", "OnExit" and "OnDBClick": no code, no name.
  void MapToStruct(int32_t handle, int32_t row) const override;
  virtual TTPDocBlankLink* Create() const { return new TTPDocBlankLink(); }
  // The three codes and the link values; Modified stays.
  void AssignLink(const TTPDocBlankLink& other);

  std::string KodClass;
  std::string KodAttr;
  std::string KodBlank;
  uint8_t Modified = 0;
  TTPBlankLink Link;
};

// The root's list holds every ATTR_BLANK row; a class document's has one entry per blank.
class TTPDocBlankLinksList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPDocBlankLinksList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  void LoadFromDB(const std::string& databaseName) override;
  TTPDocBlankLink* GetLink(int32_t position) const { return static_cast<TTPDocBlankLink*>(GetItem(position)); }
  // The first entry with exactly these codes (letter case counts), or -1.
  int32_t IndexOfLink(std::string_view kodBlank, std::string_view kodAttr, std::string_view kodClass) const;
  // Called on the root's list: a new list (the caller's) with one entry per blank of the root,
  // in the blanks' order, holding the stored link or none.
  TTPDocBlankLinksList* BuildForDocument(const std::string& kodClass, const std::string& kodAttr) const;
};

}  // namespace kv::planning
