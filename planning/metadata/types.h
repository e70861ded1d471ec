#pragma once
// Types and values: the attribute data types of DEF_TYPE with their base and
// complex types and their dictionaries from DEF_VALUE. Types are found by their exact code
// (letter case counts), never through the key index.
#include <string>
#include <vector>

#include "planning/metadata/common_object.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPTypeList;

class TTPType : public TCommon {
 public:
  TTPType(TTPTypeList* list, std::string kod);
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // A row of DEF_TYPE, then its values from DEF_VALUE on the same database.
  void LoadFromQuery(const platform::bde::TQuery& row);

  TTPType* BaseType = nullptr;     // not owned
  TTPType* ComplexType = nullptr;  // not owned
  std::vector<std::string> Values;
};

class TTPTypeList : public TTPMethaList {
 public:
  using TTPMethaList::TTPMethaList;
  KV_LIST_CREATE(TTPTypeList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  void LoadFromDB(const std::string& databaseName) override;

  int32_t IndexOfKod(std::string_view kod) const;
  TTPType* ItemByKod(std::string_view kod) const;
  TTPType* GetType(int32_t position) const { return static_cast<TTPType*>(GetItem(position)); }
};

}  // namespace kv::planning
