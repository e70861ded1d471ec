#pragma once
// The rights model's records, entries and lists: the flag records with their master rule,
// the twelve entry classes with their code fields, keys and flags, and their lists, which read
// their table, look entries up and build the working lists of one object or one user.
#include <string>
#include <unordered_map>
#include <vector>

#include "planning/metadata/common_object.h"

namespace kv::planning {

// Flag records: setting any flag grants the master (RightView); refusing the master refuses all.
#define KV_MASTER_SETTER(Flag, ...)                  \
  void SetRightView(bool v) {                        \
    RightView = v;                                   \
    if (!v) { __VA_ARGS__ }                          \
  }
#define KV_FLAG_SETTER(Flag)   \
  void Set##Flag(bool v) {     \
    Flag = v;                  \
    if (v) RightView = true;   \
  }

class TTPClassRights {
 public:
  bool RightView = true, RightCreate = true, RightDelete = true, RightEdit = true;
  KV_MASTER_SETTER(RightView, RightCreate = RightDelete = RightEdit = false;)
  KV_FLAG_SETTER(RightCreate) KV_FLAG_SETTER(RightDelete) KV_FLAG_SETTER(RightEdit)
};
class TTPAttrClassRights {
 public:
  bool RightView = true, RightEdit = true;
  KV_MASTER_SETTER(RightView, RightEdit = false;)
  KV_FLAG_SETTER(RightEdit)
};
class TTPDocumentClassRights {
 public:
  bool RightCreate = true, RightChangeStatus = true, RightView = true, RightDropStatus = true, RightDelete = true,
       RightEdit = true;
  KV_MASTER_SETTER(RightView, RightCreate = RightChangeStatus = RightDropStatus = RightDelete = RightEdit = false;)
  KV_FLAG_SETTER(RightCreate) KV_FLAG_SETTER(RightChangeStatus) KV_FLAG_SETTER(RightDropStatus)
  KV_FLAG_SETTER(RightDelete) KV_FLAG_SETTER(RightEdit)
};
class TTPDocumentClassRightsWithStatus {
 public:
  bool RightView = true, RightDelete = true, RightEdit = true;
  KV_MASTER_SETTER(RightView, RightDelete = RightEdit = false;)
  KV_FLAG_SETTER(RightDelete) KV_FLAG_SETTER(RightEdit)
};
class TTPLinkRights {
 public:
  bool RightCreate = true, RightView = true, RightDelete = true;
  KV_MASTER_SETTER(RightView, RightCreate = RightDelete = false;)
  KV_FLAG_SETTER(RightCreate) KV_FLAG_SETTER(RightDelete)
};
class TTPLinkAttrRights {
 public:
  bool RightView = true, RightEdit = true;
  KV_MASTER_SETTER(RightView, RightEdit = false;)
  KV_FLAG_SETTER(RightEdit)
};
#undef KV_MASTER_SETTER
#undef KV_FLAG_SETTER

// The key of the entries that have one: each code preceded by the character 1.
std::string RightsKey(std::initializer_list<std::string_view> codes);

// A keyed kind's key, built by GetKey and, without a string of its own, by AppendKey.
#define KV_RIGHTS_KEY(...)                                                 \
  std::string GetKey() const override {                                    \
    std::string key;                                                       \
    AppendKey(key);                                                        \
    return key;                                                            \
  }                                                                        \
  void AppendKey(std::string& key) const {                                 \
    for (std::string_view code : std::initializer_list<std::string_view>{__VA_ARGS__}) { \
      key += '\x01';                                                       \
      key += code;                                                         \
    }                                                                      \
  }
// An entry: generated code, empty name, the code fields, Modified and the rights. The XML
// operations only call TCommon's; the virtual constructor follows TCommon's seven.
#define KV_RIGHTS_ENTRY_BEGIN(Class)                                                     \
  class Class : public TCommon {                                                          \
   public:                                                                               \
    Class() : TCommon(nullptr, {}) {}                                                     \
    void LoadFromXML(const TXmlElement& e) override { TCommon::LoadFromXML(e); }          \
    void SaveToXML(TXmlWriter& e) const override { TCommon::SaveToXML(e); }               \
    virtual Class* Create() const { return new Class(); }                                 \
    /* Every code field and, when asked, the rights; Modified stays. */                     \
    void AssignFrom(const Class& source, bool copyRights);

KV_RIGHTS_ENTRY_BEGIN(TTPUserClassRights)
  std::string KodClass, KodUser;
  bool Modified = false;
  TTPClassRights Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserClassAttrRights)
  KV_RIGHTS_KEY(KodClass, KodAttr, KodUser)
  std::string KodUser, KodClass, KodAttr;
  bool Modified = false;
  TTPAttrClassRights Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserClassDocumentRights)
  KV_RIGHTS_KEY(KodClass, KodUser, KodAttr)
  std::string KodClass, KodUser, KodAttr;
  bool Modified = false;
  TTPDocumentClassRights Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserClassDocumentRightsWithStatus)
  KV_RIGHTS_KEY(KodClass, KodUser, KodAttr, KodStatus)
  std::string KodClass, KodUser, KodAttr, KodStatus;
  bool Modified = false;
  TTPDocumentClassRightsWithStatus Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserActionRights)
  KV_RIGHTS_KEY(KodMethod, KodAction, KodUser)
  std::string KodMethod, KodAction, KodUser;
  bool Modified = false;
  uint8_t RightExecute = 1;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserLinkRights)
  KV_RIGHTS_KEY(KodLink, KodUser)
  std::string KodLink, KodUser;
  bool Modified = false;
  TTPLinkRights Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserLinkAttrRights)
  std::string KodLink, KodAttr, KodUser;
  bool Modified = false;
  TTPLinkAttrRights Rights;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserRecordRights)
  KV_RIGHTS_KEY(KodClass, KodAttr, KodRec, KodUser)
  std::string KodClass, KodAttr, KodRec, KodUser;
  bool Modified = false;
  uint8_t RightEdit = 1, RightAdd = 1, RightInsert = 1, RightDelete = 1;
  void SetAllRights(bool value) { RightEdit = RightAdd = RightInsert = RightDelete = value ? 1 : 0; }
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserRecordRightsWithStatus)
  KV_RIGHTS_KEY(KodClass, KodAttr, KodRec, KodUser, KodStatus)
  std::string KodClass, KodAttr, KodRec, KodUser, KodStatus;
  bool Modified = false;
  uint8_t RightEdit = 1, RightAdd = 1, RightInsert = 1, RightDelete = 1;
  void SetAllRights(bool value) { RightEdit = RightAdd = RightInsert = RightDelete = value ? 1 : 0; }
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserFieldRights)
  KV_RIGHTS_KEY(KodClass, KodAttr, KodField, KodUser)
  std::string KodClass, KodAttr, KodField, KodUser;
  bool Modified = false;
  uint8_t RightEdit = 1;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserFieldRightsWithStatus)
  KV_RIGHTS_KEY(KodClass, KodAttr, KodField, KodUser, KodStatus)
  std::string KodClass, KodAttr, KodField, KodUser, KodStatus;
  bool Modified = false;
  uint8_t RightEdit = 1;
};
KV_RIGHTS_ENTRY_BEGIN(TTPUserDocStatusRights)
  KV_RIGHTS_KEY(KodStatus, KodNextStatus, KodAttr, KodClass, KodUser)
  std::string KodStatus, KodNextStatus, KodAttr, KodClass, KodUser;
  bool Modified = false;
  uint8_t RightChangeStatus = 1;
};
#undef KV_RIGHTS_ENTRY_BEGIN
#undef KV_RIGHTS_KEY

class TUser;

// The list of one kind of entry. Codes are passed in the order of the kind's code fields;
// "object codes" are all of them but the user's (and, for a document's list with states, the
// state's, which the document gives).
template <class Entry>
class TTPRightsList : public TTPMethaList {
 public:
  using EntryType = Entry;
  using TTPMethaList::TTPMethaList;
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  // Reads the kind's table: one entry a row, the flags through the record's setters.
  void LoadFromDB(const std::string& databaseName) override;
  Entry* GetEntry(int32_t position) const { return static_cast<Entry*>(GetItem(position)); }
  // Position of the entry with these codes, or -1: through the key index where the kind has a
  // key (any letter case), else by an exact comparison in list order.
  int32_t IndexOfRights(const std::vector<std::string>& codes);
  // The same for the codes `entry` holds, without a probe.
  int32_t IndexOfEntry(const Entry& entry);
  // Called on a global list of the metadata root; the caller owns the new list.
  // One entry per user and group of the root (per user and state for a document's states).
  TTPRightsList* BuildForObject(const std::vector<std::string>& objectCodes);
  // One entry per object of the kind, in the order of the root's lists.
  TTPRightsList* BuildForUser(const std::string& userCode);
  // A new entry: `groupEntry`'s object with `member`'s code, each right the AND over the
  // member's groups' entries in this list (a group without one grants everything).
  Entry* Inherit(const TUser& member, const Entry& groupEntry);

  // Storing, called on a global list. Each marked entry runs the kind's SET_ and then INHERIT_
  // procedure and is carried over in memory; a failing statement leaves it and the later
  // entries marked. User side: `user`'s own list, stored under `user`'s code, with the save
  // events; object side: an object's list, each entry under its own user code.
  void StoreUserList(const std::string& databaseName, TUser& user, TTPRightsList& userList);
  void StoreObjectList(const std::string& databaseName, TTPRightsList& objectList, bool carryOver);
  // `entry` becomes `user`'s entry in this list and goes on to the members by inheritance;
  // the members' user lists of the kind are dropped.
  void CarryOver(TUser& user, const Entry& entry);

 private:
  // The exact codes of a kind without a key, joined, to the first position holding them: valid
  // while the list's key index is (items appended since are added; any other change of the
  // list drops the index).
  // Not noexcept, so that the nodes keep their hashes (as TKeyIndex's).
  struct TExactHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct TExactEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
  };
  std::unordered_map<std::string, int32_t, TExactHash, TExactEqual> exact_;
  size_t exactCount_ = 0;
};

#define KV_RIGHTS_LIST(Class, Entry)                         \
  class Class : public TTPRightsList<Entry> {               \
   public:                                                  \
    using TTPRightsList<Entry>::TTPRightsList;              \
    KV_LIST_CREATE(Class)                                   \
  };
KV_RIGHTS_LIST(TTPUserClassRightsList, TTPUserClassRights)
KV_RIGHTS_LIST(TTPUserClassAttrRightsList, TTPUserClassAttrRights)
KV_RIGHTS_LIST(TTPUserClassDocumentRightsList, TTPUserClassDocumentRights)
KV_RIGHTS_LIST(TTPUserClassDocumentRightsWithStatusList, TTPUserClassDocumentRightsWithStatus)
KV_RIGHTS_LIST(TTPUserActionRightsList, TTPUserActionRights)
KV_RIGHTS_LIST(TTPUserLinkRightsList, TTPUserLinkRights)
KV_RIGHTS_LIST(TTPUserLinkAttrRightsList, TTPUserLinkAttrRights)
KV_RIGHTS_LIST(TTPUserRecordRightsList, TTPUserRecordRights)
KV_RIGHTS_LIST(TTPUserRecordRightsWithStatusList, TTPUserRecordRightsWithStatus)
KV_RIGHTS_LIST(TTPUserFieldRightsList, TTPUserFieldRights)
KV_RIGHTS_LIST(TTPUserFieldRightsWithStatusList, TTPUserFieldRightsWithStatus)
KV_RIGHTS_LIST(TTPUserDocStatusRightsList, TTPUserDocStatusRights)
#undef KV_RIGHTS_LIST

}  // namespace kv::planning
