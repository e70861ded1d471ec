#pragma once
// Users and groups: rows of DEF_USERS told apart by their kind, memberships of
// STRUCT_USERS kept in both directions (SubUsers and Groups), and the operations behind
// Tavik's user exports. The field order of TUser and the kind values are an interface with
// KavroTP, which walks the list that GetUserList returns.
#include <cstdint>
#include <memory>
#include <string>

#include "planning/metadata/common_object.h"
#include "planning/metadata/rights.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TTPMethadata;
class TUserList;

enum TUserKind : int32_t { ukUser = 0, ukAdmin = 1, ukRole = 2, ukRM = 3, ukDocStat = 4 };
// "USER", "ADMIN", "ROLE", "RM", "DOCSTAT".
const char* UserKindText(TUserKind kind);

class TUser : public TCommon {
 public:
  TUser(TUserList* owner, std::string kod);
  ~TUser() override;
  // Users are no part of the XML form.
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}

  bool IsUser() const { return UserType == ukUser || UserType == ukAdmin; }
  bool IsGroup() const { return UserType == ukRole || UserType == ukRM; }
  void SetUserType(TUserKind kind) { UserType = kind; }
  // The owner of the owner list, or nil.
  TTPMethadata* GetMethadata() const;
  void AssignUser(const TUser& source);
  void LoadFromQuery(const platform::bde::TQuery& row);
  void InsertIntoDB(const std::string& databaseName);
  int32_t UpdateInDB(const std::string& databaseName, const TUser& newData);
  void DeleteFromDB(const std::string& databaseName);
  void AddSubUser(const std::string& databaseName, TUser* member);
  void RemoveSubUser(const std::string& databaseName, TUser* member);
  bool IsInGroupTree(const TUser* target, std::string& path) const;
  // Gives `source`'s code to every rights entry of this user; what it changed is kept, so that
  // a failed update can take it back (UndoRekey).
  void RekeyRights(const TUser& source);
  void UndoRekey();

  // The user's working list of each kind (Get...: built from the root's global list on first
  // use; a user without a root gets an empty one), Set...: replaces the held list, nil frees
  // it so that the next use rebuilds it. Inherit...: a new entry, `member`'s rights on
  // `entry`'s object worked out from the member's groups in the root's global list.
#define KV_USER_RIGHTS(Kind, List)                                   \
  List* Get##Kind();                                                 \
  void Set##Kind(List* list);                                        \
  List::EntryType* Inherit##Kind(const TUser& member, const List::EntryType& entry) const;
  KV_USER_RIGHTS(ClassRights, TTPUserClassRightsList)
  KV_USER_RIGHTS(AttrRights, TTPUserClassAttrRightsList)
  KV_USER_RIGHTS(DocRights, TTPUserClassDocumentRightsList)
  KV_USER_RIGHTS(DocRightsWithStatus, TTPUserClassDocumentRightsWithStatusList)
  KV_USER_RIGHTS(ActionRights, TTPUserActionRightsList)
  KV_USER_RIGHTS(LinkRights, TTPUserLinkRightsList)
  KV_USER_RIGHTS(LinkAttrRights, TTPUserLinkAttrRightsList)
  KV_USER_RIGHTS(RecordRights, TTPUserRecordRightsList)
  KV_USER_RIGHTS(RecordRightsWithStatus, TTPUserRecordRightsWithStatusList)
  KV_USER_RIGHTS(FieldRights, TTPUserFieldRightsList)
  KV_USER_RIGHTS(FieldRightsWithStatus, TTPUserFieldRightsWithStatusList)
#undef KV_USER_RIGHTS
  // Stores the marked entries of the eleven user lists kind by kind, then does the same for
  // each direct member and so on down (SaveSubUsersRights). Returns 0; a failing statement
  // throws and leaves the entries not yet stored marked.
  int32_t SaveRights(const std::string& databaseName);
  void SaveSubUsersRights(const std::string& databaseName);

  TUserKind UserType = ukUser;
  TTPUserActionRightsList* ActionRights = nullptr;
  TTPUserClassRightsList* ClassRights = nullptr;
  TTPUserClassAttrRightsList* AttrRights = nullptr;
  TTPUserClassDocumentRightsList* DocRights = nullptr;
  TTPUserClassDocumentRightsWithStatusList* DocRightsWithStatus = nullptr;
  TTPUserRecordRightsList* RecordRights = nullptr;
  TTPUserRecordRightsWithStatusList* RecordRightsWithStatus = nullptr;
  TTPUserFieldRightsList* FieldRights = nullptr;
  TTPUserFieldRightsWithStatusList* FieldRightsWithStatus = nullptr;
  TTPUserLinkRightsList* LinkRights = nullptr;
  TTPUserLinkAttrRightsList* LinkAttrRights = nullptr;
  std::string FirstName;
  std::string MiddleName;
  std::string LastName;
  std::string PassHash;
  TUserList* SubUsers = nullptr;  // owned list, items not owned
  TUserList* Groups = nullptr;    // owned list, items not owned

 private:
  struct TRekeyed;
  std::shared_ptr<TRekeyed> rekeyed_;
};

class TUserList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  KV_LIST_CREATE(TUserList)
  void LoadFromXML(const TXmlElement&) override {}
  void SaveToXML(TXmlWriter&) const override {}
  void LoadFromDB(const std::string& databaseName);
  TUser* GetUser(int32_t position) const { return static_cast<TUser*>(GetItem(position)); }
};

// The logged-in administrator, or the refusal `code` raised with the current user's code.
void RequireAdmin(const TTPMethadata& root, int32_t code);

// The user exports' work (Tavik's exports wrap them). Each needs a logged-in administrator;
// otherwise error -4 (creating), -5 (changing, memberships) or -6 (deleting) is raised with
// the current user's code and nothing changes.
bool NewUserIn(TTPMethadata& root, TUser* user);
bool UpdateUserIn(TTPMethadata& root, TUser* user, const TUser& newData);
bool DelUserIn(TTPMethadata& root, TUser* user);
TUser* FindUserIn(TTPMethadata& root, std::string_view code);
TUserList* LoadUserListIn(TTPMethadata& root);
bool AddUserToGroupIn(TTPMethadata& root, TUser* group, TUser* member);
bool DelUserFromGroupIn(TTPMethadata& root, TUser* group, TUser* member);

}  // namespace kv::planning
