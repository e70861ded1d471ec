#include "planning/module/module_bindings.h"

#include <cstring>

namespace kv::planning {

TTavikEntryPoints Tav;
TKavCommonEntryPoints KavCommon;
TQelTransactionEntryPoints QelTransaction;

namespace {

platform::HMODULE tavikLibrary = nullptr;
platform::HMODULE kavCommonLibrary = nullptr;
platform::HMODULE qelLibrary = nullptr;
// The entry points as the last binding left them: those still equal point into the held
// library and are emptied when it goes, so that no pointer outlives its library (a library
// loaded again may lie elsewhere). Entry points set from elsewhere stay as they are.
TTavikEntryPoints tavikBound;
TKavCommonEntryPoints kavCommonBound;
TQelTransactionEntryPoints qelBound;

template <class T>
void ForgetBound(T& entries, T& bound) {
  static_assert(sizeof(T) % sizeof(void*) == 0);
  constexpr size_t n = sizeof(T) / sizeof(void*);
  void* now[n];
  void* was[n];
  std::memcpy(now, &entries, sizeof(T));
  std::memcpy(was, &bound, sizeof(T));
  for (size_t i = 0; i < n; ++i)
    if (now[i] && now[i] == was[i]) now[i] = nullptr;
  std::memcpy(&entries, now, sizeof(T));
  bound = T{};
}

// What this binding filled: the entry points empty before it.
template <class T>
T FilledBy(const T& before, const T& after) {
  constexpr size_t n = sizeof(T) / sizeof(void*);
  void* b[n];
  void* a[n];
  std::memcpy(b, &before, sizeof(T));
  std::memcpy(a, &after, sizeof(T));
  for (size_t i = 0; i < n; ++i)
    if (b[i]) a[i] = nullptr;
  T filled;
  std::memcpy(&filled, a, sizeof(T));
  return filled;
}

void Unbind(platform::HMODULE& held) {
  if (held) platform::FreeLibrary(held);
  held = nullptr;
}

}  // namespace

void TavikBind(std::string_view libraryName) {
  TavikUnbind();
  platform::HMODULE l = platform::LoadLibrary(libraryName);
  if (!l) return;
  tavikLibrary = l;
  const TTavikEntryPoints before = Tav;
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
  tavikBound = FilledBy(before, Tav);
}

void TavikUnbind() {
  if (tavikLibrary) ForgetBound(Tav, tavikBound);
  Unbind(tavikLibrary);
}

void KavCommonBind(std::string_view libraryName) {
  KavCommonUnbind();
  platform::HMODULE l = platform::LoadLibrary(libraryName);
  if (!l) return;
  kavCommonLibrary = l;
  const TKavCommonEntryPoints before = KavCommon;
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
  kavCommonBound = FilledBy(before, KavCommon);
}

void KavCommonUnbind() {
  if (kavCommonLibrary) ForgetBound(KavCommon, kavCommonBound);
  Unbind(kavCommonLibrary);
}

void QelTransactionBind(std::string_view libraryName) {
  QelTransactionUnbind();
  platform::HMODULE l = platform::LoadLibrary(libraryName);
  if (!l) return;
  qelLibrary = l;
  const TQelTransactionEntryPoints before = QelTransaction;
  BindProc(l, QelTransaction.KBDE_GetTransactionHandle, "KBDE_GetTransactionHandle");
  qelBound = FilledBy(before, QelTransaction);
}

void QelTransactionUnbind() {
  if (qelLibrary) ForgetBound(QelTransaction, qelBound);
  Unbind(qelLibrary);
}

platform::HMODULE TavikLibrary() { return tavikLibrary; }
platform::HMODULE KavCommonLibrary() { return kavCommonLibrary; }

}  // namespace kv::planning
