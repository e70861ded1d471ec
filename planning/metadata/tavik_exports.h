#pragma once
// The exports of libTavik.so, after the export
// convention of planning/common/export_convention.h. Objects cross as pointers to the classes
// of this folder. A failure that the Parts let pass to the caller records the last error
// (kvGetLastError) and fails the call through the call-failure channel; the export then
// returns its failure value (0, -1 for a session number, nil for an object).
//
// Tavik also exports the string, file, date and process helpers of the common library under their
// names (planning/common/common_exports.h, from kvRegExpr to OpenFile, with IsDirAccessible,
// GetHost, GetIP and GetCurrentUserAndDomain).
#include <cstdint>

#include "platform/export.h"

namespace kv::planning {
class TConnection;
class TTPMethadata;
class TTPClass;
class TTPClassAttr;
class TTPAction;
class TTPClassDocument;
class TTPClassList;
class TTPLink;
class TTPLinkAttr;
class TUser;
class TUserList;
}  // namespace kv::planning

extern "C" {

// Error layer.
KV_EXPORT void kvShowError(int32_t window, const char* caption, const char* text);
KV_EXPORT void kvShowLastError(int32_t window, const char* caption);
KV_EXPORT void kvGetLastError(char** out);

// Connection and session.
KV_EXPORT int32_t InitTav(const char* connectionText);
KV_EXPORT int32_t DestroyTav();
KV_EXPORT int32_t ConnectTav();
KV_EXPORT int32_t DisConnectTav();
KV_EXPORT int32_t Login(const char* userName, const char* password, int32_t rmId, int32_t rmType);
KV_EXPORT int32_t WinLogin(int32_t rmId, int32_t rmType);
KV_EXPORT int32_t Logout();
KV_EXPORT kv::planning::TConnection* GetCurConnection();
KV_EXPORT void GetDBName(char** out);

// Metadata root.
KV_EXPORT kv::planning::TTPMethadata* GetTPMethadata();
KV_EXPORT kv::planning::TTPClassList* LoadTPClassList();
KV_EXPORT int32_t DestroyTPClassList();

// Questions about the loaded metadata; none reads the database. Lookups of classes,
// documents and templates ignore letter case; a start row below 1 is taken as 1.
KV_EXPORT int32_t FindTPClass(const char* classCode);
KV_EXPORT int32_t FindDocBlank(const char* classCode, const char* docCode, const char* templateCode);
KV_EXPORT int32_t GetTPClassDocDefStatus(const char* classCode, const char* docCode, char** statusCode);
KV_EXPORT int32_t GetTPClassDocDefBlank(const char* classCode, const char* docCode, char** templateCode);
KV_EXPORT int32_t GetTPClassAttrDefValue(const char* classCode, const char* attrCode, char** value);
KV_EXPORT void GetDocProp(char** value, const char* classCode, const char* docCode, const char* property);
KV_EXPORT void GetDocBlankProp(char** value, const char* classCode, const char* docCode, const char* templateCode,
                               const char* property);
KV_EXPORT int32_t MapDocStatusListToStruct(const char* classCode, const char* docCode, int32_t handle, int32_t startRow);
// The document's templates, each row followed by the fields of the template's link.
KV_EXPORT int32_t MapDocBlankListToStruct(const char* classCode, const char* docCode, int32_t handle, int32_t startRow);
KV_EXPORT int32_t MapTPClassAttrListToStruct(const char* classCode, int32_t handle, int32_t startRow);

// Users and groups.
KV_EXPORT int32_t NewUser(kv::planning::TUser* user);
KV_EXPORT int32_t UpdateUser(kv::planning::TUser* user, kv::planning::TUser* newData);
KV_EXPORT int32_t DelUser(kv::planning::TUser* user);
KV_EXPORT kv::planning::TUser* FindUser(const char* code);
KV_EXPORT kv::planning::TUserList* GetUserList();
KV_EXPORT kv::planning::TUserList* LoadUserList();
KV_EXPORT int32_t AddUserToGroup(kv::planning::TUser* group, kv::planning::TUser* member);
// Storing rights: the user's (and its members') marked entries, or the marked entries of one
// object's list. Each needs a logged-in ADMIN, otherwise it fails with error -5 and stores nothing.
KV_EXPORT int32_t UpdateUserClassRights(kv::planning::TUser* user);
KV_EXPORT int32_t UpdateClassRights(kv::planning::TTPClass* tpClass);
KV_EXPORT int32_t UpdateAttrRights(kv::planning::TTPClassAttr* attr);
KV_EXPORT int32_t UpdateDocRights(kv::planning::TTPClassDocument* document);
KV_EXPORT int32_t UpdateActionRights(kv::planning::TTPAction* action);
KV_EXPORT int32_t UpdateLinkRights(kv::planning::TTPLink* link);
KV_EXPORT int32_t UpdateLinkAttrRights(kv::planning::TTPLinkAttr* attr);
KV_EXPORT int32_t DelUserFromGroup(kv::planning::TUser* group, kv::planning::TUser* member);

}  // extern "C"
