#include "planning/module/module_bindings.h"

namespace kv::planning {

TTavikEntryPoints Tav;
TKavCommonEntryPoints KavCommon;

namespace {

platform::HMODULE tavikLibrary = nullptr;
platform::HMODULE kavCommonLibrary = nullptr;

void Unbind(platform::HMODULE& held) {
  if (held) platform::FreeLibrary(held);
  held = nullptr;
}

}  // namespace

void TavikBind(std::string_view libraryName) {
  Unbind(tavikLibrary);
  platform::HMODULE l = platform::LoadLibrary(libraryName);
  if (!l) return;
  tavikLibrary = l;
  BindProc(l, Tav.GetTPMethadata, "GetTPMethadata");
  BindProc(l, Tav.kvGetLastError, "kvGetLastError");
  BindProc(l, Tav.kvShowLastError, "kvShowLastError");
  BindProc(l, Tav.InitTav, "InitTav");
  BindProc(l, Tav.DestroyTav, "DestroyTav");
  BindProc(l, Tav.ConnectTav, "ConnectTav");
  BindProc(l, Tav.DisConnectTav, "DisConnectTav");
  BindProc(l, Tav.Login, "Login");
  BindProc(l, Tav.WinLogin, "WinLogin");
  BindProc(l, Tav.Logout, "Logout");
  BindProc(l, Tav.LoadUserList, "LoadUserList");
  BindProc(l, Tav.GetCurConnection, "GetCurConnection");
  BindProc(l, Tav.GetUserList, "GetUserList");
}

void TavikUnbind() { Unbind(tavikLibrary); }

void KavCommonBind(std::string_view libraryName) {
  Unbind(kavCommonLibrary);
  platform::HMODULE l = platform::LoadLibrary(libraryName);
  if (!l) return;
  kavCommonLibrary = l;
  BindProc(l, KavCommon.CreateProgressBar, "CreateProgressBar");
  BindProc(l, KavCommon.CreateProgressBar, "CreateProgressBar");  // asked twice: changes nothing
  BindProc(l, KavCommon.DestroyProgressBar, "DestroyProgressBar");
  BindProc(l, KavCommon.InitProgressBar, "InitProgressBar");
  BindProc(l, KavCommon.InitProgressBarWithLog, "InitProgressBarWithLog");
  BindProc(l, KavCommon.UpdateProgressBar, "UpdateProgressBar");
  BindProc(l, KavCommon.ProgressBarAddToLog, "ProgressBarAddToLog");
  BindProc(l, KavCommon.CloseProgressBar, "CloseProgressBar");
  BindProc(l, KavCommon.ProgressBarShowLogDialog, "ProgressBarShowLogDialog");
  BindProc(l, KavCommon.ProgressBarClearLog, "ProgressBarClearLog");
  BindProc(l, KavCommon.CreateAbout, "CreateAbout");
  BindProc(l, KavCommon.DestroyAbout, "DestroyAbout");
  BindProc(l, KavCommon.InitAbout, "InitAbout");
  BindProc(l, KavCommon.TextOutAbout, "TextOutAbout");
  BindProc(l, KavCommon.CloseAbout, "CloseAbout");
  BindProc(l, KavCommon.ShowAbout, "ShowAbout");
  BindProc(l, KavCommon.OpenFile, "OpenFile");
  BindProc(l, KavCommon.OpenDialog, "OpenDialog");
  BindProc(l, KavCommon.SelectDir, "SelectDir");
  BindProc(l, KavCommon.GetIP, "GetIP");
  BindProc(l, KavCommon.GetHost, "GetHost");
  BindProc(l, KavCommon.kvStrMD5, "kvStrMD5");
  BindProc(l, KavCommon.kvFileMD5, "kvFileMD5");
}

void KavCommonUnbind() { Unbind(kavCommonLibrary); }

platform::HMODULE TavikLibrary() { return tavikLibrary; }
platform::HMODULE KavCommonLibrary() { return kavCommonLibrary; }

}  // namespace kv::planning
