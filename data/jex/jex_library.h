#pragma once
// The outside document libraries as the JEX and JEX3R modules see them: the names bound from
// JEX3.DLL (JEX) or from JEX3R.DLL / JEX2014.DLL (JEX3R). Any entry may be empty.
#include <cstdint>
#include <string>

#include "platform/jex_document.h"
#include "platform/library.h"

namespace kv::jex {

using platform::jex::IJexObject;
using platform::jex::TIntStringCollection;

struct TJexEntryPoints {
  // The fifteen names of both libraries.
  void (*GetDocument)(IJexObject** out) = nullptr;
  void (*GetDocumentIndex)(IJexObject** out, int32_t index) = nullptr;
  int32_t (*GetDocumentCurrentIndex)() = nullptr;
  bool (*QELCallProc)(IJexObject* node, const char* name, const TIntStringCollection* params) = nullptr;
  bool (*QELPodstanovkaStr)(IJexObject* node, const char* name, const TIntStringCollection* params,
                            const char* text) = nullptr;
  // The last operand's raw 8-byte payload as two int32.
  bool (*QELPodstanovka)(IJexObject* node, const char* name, const TIntStringCollection* params, int32_t low,
                         int32_t high) = nullptr;
  void (*JexBasesAdd)(int32_t n, const char* caption, bool visible, int32_t gridNumber, void* grid,
                      const char* where, int32_t mode) = nullptr;
  void (*JexBasesChange)(int32_t n, const char* caption, bool visible, int32_t gridNumber, void* grid) = nullptr;
  // True when base n exists; its caption (valid until the next call), visibility and grid.
  bool (*JexBasesGet)(int32_t n, const char** caption, bool* visible, int32_t* gridNumber) = nullptr;
  void (*JexBasesActive)(int32_t n) = nullptr;
  void (*JexBasesSetFocus)(int32_t n) = nullptr;
  void (*JexBasesReset)() = nullptr;
  const char* (*GetCurrentResource)() = nullptr;
  void (*SetCurrentResource)(const char* text) = nullptr;
  void (*SetCurrentResourceName)(const char* text) = nullptr;
  // The fourteen of JEX3R.DLL and JEX2014.DLL.
  const char* (*TreeGetCaption)() = nullptr;
  bool (*TreeGetVisible)() = nullptr;
  void (*SetTree)(int32_t tree) = nullptr;
  void (*TreeChangeVisibleColumns)() = nullptr;
  void (*TreeBeginUpdate)() = nullptr;
  void (*TreeEndUpdate)() = nullptr;
  void (*ProcessMessage)(int32_t msgId, void* params) = nullptr;
  void (*Initialize)(const char* fileName) = nullptr;
  void (*ShowJexWindow)() = nullptr;
  void (*Finalize)() = nullptr;
  void (*HideJexWindow)() = nullptr;
  void (*JexMessageLoop)() = nullptr;  // bound, never called
  void (*LoadIni)() = nullptr;
  int32_t (*GetCurrentBase)() = nullptr;
};

struct TJexLibrary {
  platform::HMODULE Handle = nullptr;
  TJexEntryPoints Entry;
  bool Loaded() const { return Handle != nullptr; }
};

// JEX: JEX3.DLL from the run-time's folder; true only when it loaded and all fifteen names
// were found (otherwise nothing stays loaded).
bool JexLoadLibrary(TJexLibrary& lib);
// JEX3R: `name` from the folder GetDllPath gives for it; true when it loaded and
// JEX_GetCurrentBase was found.
bool Jex3rLoadLibrary(TJexLibrary& lib, const std::string& name);
void JexFreeLibrary(TJexLibrary& lib);

}  // namespace kv::jex
