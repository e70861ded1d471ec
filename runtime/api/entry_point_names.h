#pragma once
// The run-time library's exports that the libraries loading it (the launcher, the CAD editor)
// bind by name, in the order they bind them. One table, so both bind the same names.
#include <cstddef>

namespace kv {

// Bound first, right after the library is loaded.
inline constexpr const char* kStructFieldEntryNames[] = {
    "GetStructFldStr", "GetStructFldInt", "PutStructFldStr", "PutStructFldInt", "GetStructFldReal", "PutStructFldReal"};

inline constexpr const char* kRunTimeEntryNames[] = {
    "Call_KAVRO", "KV_Path", "KV_Run", "KV_RunEXE", "KV_RunEXE_Screen", "GetCommand", "KV_StartDebug",
    "KV_BreakDebug", "KV_SetFocus", "KV_GetVar", "KV_GetNewVar", "KV_GetStr", "KV_GetV", "KV_GetG", "KV_GetSet",
    "KV_GetLenOfSet", "KV_GetStruct", "KV_GetSub", "KV_GetWin", "KV_Message", "KV_RunBuff", "KV_GetStructX",
    "GetKClassTable", "KX_StartInterpretator", "KX_StartInterpretatorEXE", "KX_GetResolution", "KX_LoadModel",
    "KX_CallMethod", "KX_EventMethod", "KX_Call", "KX_StopInterpretator", "OpenQEL", "KCADCallSub", "CloseQEL",
    "KV_OpenBMP", "KV_GetDBGrid", "KV_GetEndWork", "KV_SetMainForm", "KV_RegisterMsgProcObj", "KV_RegisterMsgProc",
    "KV_UnregisterMsgProc", "KV_BeginWinMsgLoop", "KV_RegisterRawMsgProc", "KV_UnregisterRawMsgProc",
    "KV_RegisterSubsysProcObj", "KV_RegisterSubsysProc", "KV_UnregisterSubsysProc", "KV_UnregisterSubsysProcObj",
    "AM_AddHandler", "AM_InsertHandler", "AM_DeleteHandler", "AM_SendMessage", "AM_SendMessage_NoExport",
    "AM_PostMessage", "AM_PostMessageOnce", "AM_ProcessMessage", "AM_ProcessMessages", "AM_TerminateMessage",
    "AM_MakeExport", "AM_StopMessageProcessing", "AM_ResumeMessageProcessing", "AM_MessagesEnabled", "UserTree",
    "KV_GetInterReturnCode", "UnlinkLib", "GetCurrentLibName"};

// The host interface of a form application.
inline constexpr const char* kHostInterfaceEntryNames[] = {
    "GetKavroPanel", "ChangeAutoPopupMenu", "QELKeyDown", "QELKeyUp", "QELKeyPress", "ResetKey",
    "CreateAppEvents", "SetQelForKavroX", "QELKeyPsevdoDown"};

static_assert(std::size(kStructFieldEntryNames) == 6);
static_assert(std::size(kRunTimeEntryNames) == 66);
static_assert(std::size(kHostInterfaceEntryNames) == 9);

}  // namespace kv
