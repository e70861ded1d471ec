/*
 * Loads a document library and fills the table of entry points through which the JEX dispatchers
 * call it. Both loaders first free what the TJexLibrary held, then load the file and bind the
 * names one by one; a null entry marks a name that was not found. JexLoadLibrary demands all the
 * common names, while Jex3rLoadLibrary demands a single one, so an entry has to be tested before
 * it is called. A failed load leaves neither handle nor entries behind.
 */
#include "data/jex/jex_library.h"

#include "core/file_helpers.h"
#include "core/library_folder.h"

namespace kv::jex {

namespace {

template <class F>
bool Bind(platform::HMODULE lib, F& f, const char* name) {
  f = reinterpret_cast<F>(platform::GetProcAddress(lib, name));
  return f != nullptr;
}

bool BindCommon(platform::HMODULE h, TJexEntryPoints& e) {
  // The &= does not short-circuit: a missing name makes the result false, but the names after it
  // are still bound, which JEX3R relies on.
  bool all = true;
  all &= Bind(h, e.GetDocument, "JEX_GetDocument");
  all &= Bind(h, e.GetDocumentIndex, "JEX_GetDocumentIndex");
  all &= Bind(h, e.GetDocumentCurrentIndex, "JEX_GetDocumentCurrentIndex");
  all &= Bind(h, e.QELCallProc, "JEX_QELCallProc");
  all &= Bind(h, e.QELPodstanovkaStr, "JEX_QELPodstanovkaStr");
  all &= Bind(h, e.QELPodstanovka, "JEX_QELPodstanovka");
  all &= Bind(h, e.JexBasesAdd, "JEX_JexBasesAdd");
  all &= Bind(h, e.JexBasesChange, "JEX_JexBasesChange");
  all &= Bind(h, e.JexBasesGet, "JEX_JexBasesGet");
  all &= Bind(h, e.JexBasesActive, "JEX_JexBasesActive");
  all &= Bind(h, e.JexBasesSetFocus, "JEX_JexBasesSetFocus");
  all &= Bind(h, e.JexBasesReset, "JEX_JexBasesReset");
  all &= Bind(h, e.GetCurrentResource, "JEX_GetCurrentResource");
  all &= Bind(h, e.SetCurrentResource, "JEX_SetCurrentResource");
  all &= Bind(h, e.SetCurrentResourceName, "JEX_SetCurrentResourceName");
  return all;
}

}  // namespace

bool JexLoadLibrary(TJexLibrary& lib) {
  JexFreeLibrary(lib);
  lib.Handle = platform::LoadLibrary(LibraryFolder() + "JEX3.DLL");
  if (!lib.Handle) return false;
  if (BindCommon(lib.Handle, lib.Entry)) return true;
  JexFreeLibrary(lib);
  return false;
}

bool Jex3rLoadLibrary(TJexLibrary& lib, const std::string& name) {
  JexFreeLibrary(lib);
  lib.Handle = platform::LoadLibrary(CombinePath(GetDllPath(name), name));
  if (!lib.Handle) return false;
  TJexEntryPoints& e = lib.Entry;
  // The result is dropped on purpose: here a missing common name only leaves its entry null.
  BindCommon(lib.Handle, e);
  const platform::HMODULE h = lib.Handle;
  Bind(h, e.TreeGetCaption, "JexBasesTreeGetCaption");
  Bind(h, e.TreeGetVisible, "JexBasesTreeGetVisible");
  Bind(h, e.SetTree, "JexBasesSetTree");
  Bind(h, e.TreeChangeVisibleColumns, "JexBasesTreeChangeVisibleColumns");
  Bind(h, e.TreeBeginUpdate, "JexBases_TreeBeginUpdate");
  Bind(h, e.TreeEndUpdate, "JexBases_TreeEndUpdate");
  Bind(h, e.ProcessMessage, "JEX_ProcessMessage");
  Bind(h, e.Initialize, "JEX_Initialize");
  Bind(h, e.ShowJexWindow, "JEX_ShowJexWindow");
  Bind(h, e.Finalize, "JEX_Finalize");
  Bind(h, e.HideJexWindow, "JEX_HideJexWindow");
  Bind(h, e.JexMessageLoop, "JEX_JexMessageLoop");
  Bind(h, e.LoadIni, "JEX_LoadIni");
  if (Bind(h, e.GetCurrentBase, "JEX_GetCurrentBase")) return true;
  JexFreeLibrary(lib);
  return false;
}

void JexFreeLibrary(TJexLibrary& lib) {
  if (lib.Handle) platform::FreeLibrary(lib.Handle);
  // The entries go together with the handle, since they point into code that is no longer loaded.
  lib = {};
}

}  // namespace kv::jex
