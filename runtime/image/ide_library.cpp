/*
 * Reaches the development environment through an untyped module handle. FindLoaded and FindOrLoad
 * wrap that handle in a TIdeLibrary, and each wrapper method asks Proc for its export, casts the
 * address to the matching calling form and calls it at once. Nothing checks the cast, so the forms
 * below must agree with the library's own functions. IdeTellObjectModule uses the same path for
 * one ready-made warning.
 */
#include "runtime/image/ide_library.h"

#include <string>

#include "core/library_folder.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"

namespace kv {
namespace {

// The functions' own calling forms; texts are zero-terminated Windows-1251.
using BoolProc = int32_t (*)();
using VoidProc = void (*)();
using StartProc = void (*)(int32_t, const char*, int32_t);
using MessageProc = void (*)(const char*, const char*, const char*, int32_t);
using DirectProc = void (*)(const char*);

void NotFound(const char* what) {
  platform::MessageBox(std::string("Not found ") + what + " in KavroIDE.DLL", "",
                       platform::MB_OK | platform::MB_ICONERROR);
}

// The library's path in the library folder; the bare name is the fallback.
std::string FolderPath() { return GetDllPath(TIdeLibrary::FileName) + TIdeLibrary::FileName; }

}  // namespace

// The full path is tried before the bare name. The false flag leaves the module in the process
// when the returned object dies.
std::unique_ptr<TIdeLibrary> TIdeLibrary::FindLoaded() {
  void* h = platform::GetModuleHandle(FolderPath());
  if (!h) h = platform::GetModuleHandle(FileName);
  return h ? std::make_unique<TIdeLibrary>(h, false) : nullptr;
}

// A module already in the process wins, so the flag is true only for a handle obtained from
// LoadLibrary here.
std::unique_ptr<TIdeLibrary> TIdeLibrary::FindOrLoad() {
  if (auto loaded = FindLoaded()) return loaded;
  void* h = platform::LoadLibrary(FolderPath());
  if (!h) h = platform::LoadLibrary(FileName);
  return h ? std::make_unique<TIdeLibrary>(h, true) : nullptr;
}

// Frees only what FindOrLoad loaded; a handle merely found belongs to whoever loaded it.
TIdeLibrary::~TIdeLibrary() {
  if (loadedHere_ && handle_) platform::FreeLibrary(handle_);
}

void* TIdeLibrary::Proc(const char* name) const {
  return handle_ ? platform::GetProcAddress(handle_, name) : nullptr;
}

// A missing export gives the same false as a function that returns 0.
bool TIdeLibrary::ActivateDebugging() {
  auto f = reinterpret_cast<BoolProc>(Proc("ActivateDebugging"));
  return f && f() != 0;
}

// A string_view need not end in a zero, hence the std::string copy. It lives only until the call
// returns.
void TIdeLibrary::StartKavroIDE(std::string_view programName) {
  if (auto f = reinterpret_cast<StartProc>(Proc("StartKavroIDE")))
    f(0, std::string(programName).c_str(), 1);
}

void TIdeLibrary::SetStopFlag() {
  if (auto f = reinterpret_cast<VoidProc>(Proc("SetStopFlag"))) f();
}

void TIdeLibrary::SetErrMessage(std::string_view text, std::string_view libraryFile,
                                std::string_view subroutine, int32_t statementPc) {
  auto f = reinterpret_cast<MessageProc>(Proc("SetErrMessage"));
  if (!f) return NotFound("SetErrMessage");
  f(std::string(text).c_str(), std::string(libraryFile).c_str(), std::string(subroutine).c_str(),
    statementPc);
}

// Unlike SetErrMessage, a missing export passes silently here.
void TIdeLibrary::SetWarnMessage(std::string_view text, std::string_view libraryFile,
                                 std::string_view subroutine, int32_t statementPc) {
  if (auto f = reinterpret_cast<MessageProc>(Proc("SetWarnMessage")))
    f(std::string(text).c_str(), std::string(libraryFile).c_str(),
      std::string(subroutine).c_str(), statementPc);
}

void TIdeLibrary::SetErrMessageDirect(std::string_view text) {
  auto f = reinterpret_cast<DirectProc>(Proc("SetErrMessageDirect"));
  if (!f) return NotFound("SetErrMessageDirect");
  f(std::string(text).c_str());
}

void TIdeLibrary::StopKavroIDE() {
  if (auto f = reinterpret_cast<VoidProc>(Proc("StopKavroIDE"))) f();
}

// Does nothing unless the library is already in the process, and never loads it. The literal is
// converted from UTF-8, while the file name is appended byte for byte and so must already be
// Windows-1251.
void IdeTellObjectModule(std::string_view file) {
  auto ide = TIdeLibrary::FindLoaded();
  if (!ide) return;
  ide->SetErrMessageDirect(
      platform::FromUtf8("      [Предупреждение] загрузка модуля из OBJ файла, а не из KVX/KVL (") +
      std::string(file) + ")");
}

}  // namespace kv

