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
class TTPClassList;
class TUser;
class TUserList;
}  // namespace kv::planning

extern "C" {

// Error layer (23.102).
KV_EXPORT void kvShowError(int32_t window, const char* caption, const char* text);
KV_EXPORT void kvShowLastError(int32_t window, const char* caption);
KV_EXPORT void kvGetLastError(char** out);

// Connection and session (23.103).
KV_EXPORT int32_t InitTav(const char* connectionText);
KV_EXPORT int32_t DestroyTav();
KV_EXPORT int32_t ConnectTav();
KV_EXPORT int32_t DisConnectTav();
KV_EXPORT int32_t Login(const char* userName, const char* password, int32_t rmId, int32_t rmType);
KV_EXPORT int32_t WinLogin(int32_t rmId, int32_t rmType);
KV_EXPORT int32_t Logout();
KV_EXPORT kv::planning::TConnection* GetCurConnection();
KV_EXPORT void GetDBName(char** out);

// Metadata root (23.104).
KV_EXPORT kv::planning::TTPMethadata* GetTPMethadata();
KV_EXPORT kv::planning::TTPClassList* LoadTPClassList();
KV_EXPORT int32_t DestroyTPClassList();

// Users and groups (23.120).
KV_EXPORT int32_t NewUser(kv::planning::TUser* user);
KV_EXPORT int32_t UpdateUser(kv::planning::TUser* user, kv::planning::TUser* newData);
KV_EXPORT int32_t DelUser(kv::planning::TUser* user);
KV_EXPORT kv::planning::TUser* FindUser(const char* code);
KV_EXPORT kv::planning::TUserList* GetUserList();
KV_EXPORT kv::planning::TUserList* LoadUserList();
KV_EXPORT int32_t AddUserToGroup(kv::planning::TUser* group, kv::planning::TUser* member);
KV_EXPORT int32_t DelUserFromGroup(kv::planning::TUser* group, kv::planning::TUser* member);

}  // extern "C"
