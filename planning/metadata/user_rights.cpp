// A user's working rights lists, built from the metadata root's global lists, and the rights a
// member inherits from its groups.
#include "planning/metadata/methadata.h"
#include "planning/metadata/users.h"

namespace kv::planning {

// Defines three methods for one kind of rights; ClassRights, for example, gives GetClassRights,
// SetClassRights and InheritClassRights. Get builds the list on first use from the root's list of
// the same name and keeps it, so later calls do not build it again; a user without a root gets an
// empty list. Set takes ownership and deletes the list it replaces, except when handed the same
// pointer, which would otherwise be left dangling. Set with null makes the next Get build afresh.
// Inherit asks this user's root, then the member's, and with neither an empty list.
#define KV_USER_RIGHTS(Kind, List)                                                             \
  List* TUser::Get##Kind() {                                                                   \
    if (!Kind) {                                                                               \
      TTPMethadata* root = GetMethadata();                                                     \
      Kind = root ? static_cast<List*>(root->Kind->BuildForUser(Kod)) : new List(nullptr, true); \
    }                                                                                          \
    return Kind;                                                                               \
  }                                                                                            \
  void TUser::Set##Kind(List* list) {                                                          \
    if (list == Kind) return;                                                                  \
    delete Kind;                                                                               \
    Kind = list;                                                                               \
  }                                                                                            \
  List::EntryType* TUser::Inherit##Kind(const TUser& member, const List::EntryType& entry) const { \
    TTPMethadata* root = GetMethadata();                                                       \
    if (!root) root = member.GetMethadata();                                                   \
    if (root) return root->Kind->Inherit(member, entry);                                       \
    List empty(nullptr, true);                                                                 \
    return empty.Inherit(member, entry);                                                       \
  }
// The first argument must name a field in both TUser and TTPMethadata, since the macro uses it on
// each. The second must be the type BuildForUser really returns for that field: the cast is not
// checked.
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

int32_t TUser::SaveRights(const std::string& databaseName) {
  // Each getter builds its list if it is not there yet, so a kind nobody opened is stored as built
  // from the root's global list. Without a root nothing is stored for this user, but its members
  // are still visited.
  if (TTPMethadata* root = GetMethadata()) {
    root->ClassRights->StoreUserList(databaseName, *this, *GetClassRights());
    root->AttrRights->StoreUserList(databaseName, *this, *GetAttrRights());
    root->DocRights->StoreUserList(databaseName, *this, *GetDocRights());
    root->DocRightsWithStatus->StoreUserList(databaseName, *this, *GetDocRightsWithStatus());
    root->RecordRights->StoreUserList(databaseName, *this, *GetRecordRights());
    root->RecordRightsWithStatus->StoreUserList(databaseName, *this, *GetRecordRightsWithStatus());
    root->FieldRights->StoreUserList(databaseName, *this, *GetFieldRights());
    root->FieldRightsWithStatus->StoreUserList(databaseName, *this, *GetFieldRightsWithStatus());
    root->ActionRights->StoreUserList(databaseName, *this, *GetActionRights());
    root->LinkRights->StoreUserList(databaseName, *this, *GetLinkRights());
    root->LinkAttrRights->StoreUserList(databaseName, *this, *GetLinkAttrRights());
  }
  SaveSubUsersRights(databaseName);
  return 0;
}

void TUser::SaveSubUsersRights(const std::string& databaseName) {
  // SaveRights and this method call each other down the whole membership tree, so the tree must
  // have no cycle. A member reached through two groups is saved once for each path.
  for (int32_t i = 0; SubUsers && i < SubUsers->Count(); ++i) SubUsers->GetUser(i)->SaveRights(databaseName);
}

}  // namespace kv::planning
