#pragma once
// The dialog exports of libKavroTP.so (planning/common/export_convention.h): messages between
// users, login and workplace, object and user selection, document state changes, conditions,
// typical-part parameters and the find dialog. Each window answers a batch run through
// KV_KEYS and KV_ANSWERS (planning/common/modal_window.h).
#include <cstdint>

#include "platform/export.h"

extern "C" {

// Messages: the session's user's, whatever KOD_USER the structure holds.
KV_EXPORT void CheckNewMessage(int32_t handle);
KV_EXPORT void MessageManager(int32_t handle);
KV_EXPORT void SendMess(const char* alias, const char* subject, const char* text);

// Login and workplace.
KV_EXPORT int32_t LoginDlg(int32_t handle);
KV_EXPORT void ShowRM(const char* alias, int32_t type, int32_t* number, int32_t keep);
KV_EXPORT void GetRM(const char* alias, int32_t type, int32_t* number);

// Selection.
KV_EXPORT int32_t ObjSel(int32_t handle, int32_t classes, int32_t count);
KV_EXPORT int32_t ObjSelEx(int32_t handle, int32_t classes, int32_t count, int32_t folders);
KV_EXPORT int32_t SelUser(int32_t handle);

// Document states.
KV_EXPORT int32_t ChStatus(int32_t handle, int32_t document);
KV_EXPORT int32_t DropStatus(int32_t unused, int32_t document);

// Conditions.
KV_EXPORT int32_t CheckCondition(const char* condition);
KV_EXPORT void ConditionDlg(int32_t handle, const char* objectCode, char** condition);

// Typical parts.
KV_EXPORT void TipDetAttr(char** result, int32_t handle, const char* objectCode);
KV_EXPORT int32_t TipTP(int32_t handle, char** code);

// Find and replace.
KV_EXPORT int32_t FindDlg(char** findText, char** replaceText, int32_t handle);

}  // extern "C"
