#pragma once
// The methods of the database (program libraries) with their actions, the commands they offer
// to the user interface. A method's actions are those the logged-in connection may run.
// KavroTP reads these fields directly, in this order.
#include <cstdint>
#include <string>
#include <vector>

#include "planning/metadata/common_object.h"
#include "planning/metadata/rights.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPActionList;
class TTPMethod;
class TTPMethodList;
class TTPMethadata;

class TTPAction : public TCommon {
 public:
  TTPAction(TTPActionList* list, std::string kod);
  ~TTPAction() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // A row of ACTIONS; a hot key not seen yet (in any letter case) joins the root's HotKeys.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPMethod* GetMethod() const;
  TTPMethadata* GetMethadata() const;
  // Every user's execute right, built from the root's list on first use and kept.
  TTPUserActionRightsList* GetUserRights();
  void SetUserRights(TTPUserActionRightsList* list);
  // Stores the marked entries and drops their users' lists; the root's action rights are read
  // again whatever failed. Database errors propagate.
  int32_t UpdateRights(const std::string& databaseName);

  TTPUserActionRightsList* UserRights = nullptr;  // owned, built on use
  std::string Hint;
  std::string ActionType;
  uint8_t Down = 0;
  uint8_t Style = 0;
  std::string BitmapPath;
  uint8_t Checked = 0;
  uint8_t IsLoged = 0;
  std::string HotKey;
};

class TTPActionList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TTPActionList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends the owner method's actions that ACTIONS gives the root's connection.
  void LoadFromDB(const std::string& databaseName);
  TTPMethod* GetMethod() const;
  TTPAction* GetAction(int32_t position) const { return static_cast<TTPAction*>(GetItem(position)); }
  TTPAction* ActionByKey(std::string_view kod) { return static_cast<TTPAction*>(ItemByKey(kod)); }

  uint8_t Except = 0;
};

class TTPMethod : public TCommon {
 public:
  TTPMethod(TTPMethodList* list, std::string kod);
  ~TTPMethod() override;
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // A row of METHODS, then its actions.
  void LoadFromQuery(const platform::bde::TQuery& row);
  TTPMethadata* GetMethadata() const;

  std::string Path;
  TTPActionList* Actions = nullptr;  // owned
};

class TTPMethodList : public TTPMethaList {
 public:
  TTPMethodList(TCommon* owner, bool ownsObjects) : TTPMethaList(owner, ownsObjects) {}
  KV_LIST_CREATE(TTPMethodList)
  void LoadFromXML(const TXmlElement& element) override;
  void SaveToXML(TXmlWriter& element) const override;
  // Appends METHODS (the root empties the list before a reload).
  void LoadFromDB(const std::string& databaseName) override;
  TTPMethod* GetMethod(int32_t position) const { return static_cast<TTPMethod*>(GetItem(position)); }
  TTPMethod* MethodByKey(std::string_view kod) { return static_cast<TTPMethod*>(ItemByKey(kod)); }

  uint8_t Except = 0;
  // Every distinct hot key of the loaded actions, first seen first; never emptied.
  std::vector<std::string> HotKeys;
};

}  // namespace kv::planning
