#include "host/host_program.h"

#include <cstdio>
#include <exception>
#include <limits>
#include <optional>

#include "core/file_names.h"
#include "core/library_folder.h"
#include "host/screen_size.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/message_box.h"

namespace kv {
namespace {

using platform::FromUtf8;
using platform::RT_RCDATA;

void ShowError(const std::string& text) {
  platform::MessageBox(text, "", platform::MB_OK | platform::MB_ICONERROR);
}

// The message with its error-code ending: a blank, a quotation mark and the number.
void ShowErrorWithCode(const std::string& text, uint32_t code) {
  ShowError(text + " \"" + std::to_string(code));
}


// The executable's folder when the library lies there, else the library folder; a library
// in neither is looked for in the "lib" folder beside the executable's (bin/plinex with
// lib/libQel3.so, as the build and an installation lay them out).
std::string HostDllPath(std::string_view exePath, std::string_view fileName) {
  const std::string file(fileName);
  const std::string exeFolder = fname::ExtractFilePath(exePath);
  if (!exeFolder.empty() && !platform::FindLibraryFile(exeFolder + file).empty()) return exeFolder;
  const std::string libraryFolder = WithTrailingDelimiter(HostState().LibraryFolder);
  if (!platform::FindLibraryFile(libraryFolder + file).empty() || exeFolder.empty()) return libraryFolder;
  const std::string beside = exeFolder + "../lib/";
  return platform::FindLibraryFile(beside + file).empty() ? libraryFolder : beside;
}

std::string ResourceText(const platform::TResourceBundle& resources, platform::HRSRC r) {
  const void* data = resources.LoadResource(r);
  return data ? std::string(static_cast<const char*>(data), r->Size) : std::string();
}

int RunDirect(const std::string& exePath, const void* image, int32_t imageSize) {
  THostState& state = HostState();
  const std::string qel = "Qel3.DLL";
  state.LibraryPath = LongString(HostDllPath(exePath, qel) + qel);
  platform::HMODULE lib = platform::LoadLibrary(state.LibraryPath.view());
  if (!lib) {
    ShowErrorWithCode(FromUtf8("Ошибка при запуске программы (не найден ") + state.LibraryPath.str() + "), " +
                          FromUtf8("код"),
                      kErrorModNotFound);
    return kHostExitMissing;
  }
  auto run = reinterpret_cast<TKV_RunEXE_Screen>(platform::GetProcAddress(lib, "KV_RunEXE_Screen"));
  if (!run) {
    ShowErrorWithCode(FromUtf8("Ошибка при запуске программы (не найден KV_RunEXE_Screen), код"),
                      kErrorProcNotFound);
    return kHostExitMissing;
  }
  run(state.ProgramFileName.get(), image, imageSize, state.ScreenWidth, state.ScreenHeight);
  return kHostExitOk;
}

int RunLauncher(const std::string& exePath, const void* image, int32_t imageSize) {
  THostState& state = HostState();
  const std::string fileName = state.RunName.str() + ".DLL";
  std::string path = HostDllPath(exePath, fileName) + fileName;
  // Not there: left to the system's search by the bare name.
  if (platform::FindLibraryFile(path).empty()) path = fileName;
  state.LibraryPath = LongString(path);
  platform::HMODULE lib = platform::LoadLibrary(path);
  if (!lib) {
    ShowError(FromUtf8("Не найдена среда исполнения ") + path);
    return kHostExitMissing;
  }
  auto start = reinterpret_cast<TStartQELExe>(platform::GetProcAddress(lib, "StartQELExe"));
  if (!start) {
    ShowError(FromUtf8("Среда исполнения \"") + path + FromUtf8("\" не соответсвует спецификации"));
    return kHostExitMissing;
  }
  // An exception out of the launcher means the program did not end normally: say so in the
  // exit code rather than report success.
  try {
    start(state.ProgramFileName.get(), state.StartText.get(), 0, nullptr, nullptr, image, imageSize);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "plinex: %s: %s\n", platform::ToUtf8(path).c_str(), e.what());
    return kHostExitStartFailed;
  } catch (...) {
    std::fprintf(stderr, "plinex: %s: start call failed\n", platform::ToUtf8(path).c_str());
    return kHostExitStartFailed;
  }
  return kHostExitOk;
}

}  // namespace

THostState& HostState() {
  static THostState state;
  return state;
}

std::string BareRunName(std::string_view name) {
  return fname::ChangeFileExt(fname::ExtractFileName(name), "");
}

int RunPlinex(const platform::TResourceBundle& resources, std::string_view exePathText,
              const std::vector<std::string>& arguments) {
  THostState& state = HostState();
  state = THostState();
  state.LibraryFolder = HostLibraryFolder();
  const std::string exePath(exePathText);

  // A damaged name counts as none: there is nothing to start.
  platform::HRSRC krn = resources.FindResource(RT_RCDATA, "KRN");
  if (!krn || !resources.LoadResource(krn)) {
    ShowErrorWithCode(FromUtf8("Ошибка при запуске программы (не найден ресурс RunName), код"),
                      kErrorResourceNameNotFound);
    return kHostExitMissing;
  }
  state.RunName = LongString(BareRunName(ResourceText(resources, krn)));
  state.Icon = resources.LoadIcon("MAINICON");
  state.StartText = LongString(ResourceText(resources, resources.FindResource(RT_RCDATA, "KVP")));
  state.ProgramFileName = LongString(fname::ChangeFileExt(exePath, ".KVX"));

  platform::HRSRC kvx = resources.FindResource(RT_RCDATA, "KVX");
  if (!kvx) {
    ShowErrorWithCode(FromUtf8("Ошибка при запуске программы  (не найден KVX-файл), код"),
                      kErrorResourceNameNotFound);
    return kHostExitMissing;
  }
  const void* image = resources.LoadResource(kvx);
  // The start calls take the size as int32.
  if (!image || kvx->Size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
    ShowErrorWithCode(FromUtf8("Ошибка при запуске программы, код"), kErrorInvalidData);
    return kHostExitKvxNotLoaded;
  }
  const auto imageSize = static_cast<int32_t>(kvx->Size);

  const TScreenSize screen =
      ParseScreenSize(arguments.empty() ? std::nullopt : std::optional<std::string_view>(arguments[0]));
  state.ScreenWidth = screen.Width;
  state.ScreenHeight = screen.Height;
  // Nothing stands for COM's per-thread set-up here: the libraries' objects need none.

  if (state.RunName.view() == "QEL") return RunDirect(exePath, image, imageSize);
  return RunLauncher(exePath, image, imageSize);
}

}  // namespace kv

// The exports. Stdcall has no meaning here; they take no arguments.
KV_EXPORT const void* KV_GetApplicationIcon() { return kv::HostState().Icon; }

KV_EXPORT const char* KV_GetApplicationTitle() { return "AP1"; }

// The name carries the Cyrillic о after "Comm" (kGetCommonResoucesPathName).
KV_EXPORT const char* GetCommоnResoucesPath() { return kv::HostState().LibraryFolder.c_str(); }
