// The launcher's start exports. A start whose run-time library or entry is missing says which
// and returns; no C++ exception leaves an export.
#include <cstdio>
#include <exception>

#include "core/long_string.h"
#include "launcher/about_form.h"
#include "launcher/main_form.h"
#include "launcher/binding/qel_binding.h"
#include "launcher/root_class.h"
#include "launcher/start_body.h"
#include "platform/codepage.h"
#include "platform/application.h"
#include "platform/export.h"
#include "platform/message_box.h"

namespace {

using namespace kv::launcher;

// Gives factories, not windows, so that the start makes each window at its own point in the order.
// The about form gets a function that looks the root class up when called, because the form is
// made before the program's model is loaded.
TStartWindows LauncherWindows() {
  TStartWindows w;
  w.MakeMainForm = [] { return std::make_unique<TfrmKavroX>(LoadedMainFormRunTime()); };
  w.MakeAboutForm = [] {
    return std::make_unique<TfrmAbout>(TfrmAbout::TKind::Splash, [] { return RootClass(LoadedClassTable()); });
  };
  return w;
}

void ReportStartFailure(const char* what) { std::fprintf(stderr, "KavroX3: %s\n", what); }

// The common end of StartQEL, StartDebug and StartQELExe, which call each other in that order.
// Being noexcept, it must catch everything itself: an exception that got past the handlers would
// terminate the host's process.
void Start(const char* programFileName, int32_t window, void* hookData, void* hookProc, const void* image,
           int32_t size) noexcept {
  try {
    kv::platform::EnsureApplication();
    std::string missing;
    const TStartRunTime rt = LoadedStartRunTime(missing);
    // The check has to come before the run: the wrappers in rt skip a null entry silently, so a
    // start without KX_LoadModel, say, would go on with no model loaded.
    if (!missing.empty()) {
      // "Программа не может быть запущена, нет: "
      kv::platform::MessageBox(kv::platform::FromUtf8("Программа не может быть запущена, нет: ") + missing, "",
                               kv::platform::MB_OK | kv::platform::MB_ICONERROR);
      return;
    }
    const std::string file(kv::LongStrView(programFileName));
    // The exports' start text ends before this point; an empty one is passed, as the start does
    // not use it.
    KavroXStartProgram(LauncherWindows(), rt, file, {}, {window, hookData, hookProc}, image, size);
  } catch (const std::exception& e) {
    ReportStartFailure(e.what());
  } catch (...) {
    ReportStartFailure("the program's start failed");
  }
}

}  // namespace

KV_EXPORT void StartQELExe(const char* ProgramFileName, const char* /*StartText*/, int32_t HostWindow,
                           void* HookData, void* HookProc, const void* Image, int32_t ImageSize) {
  // Without an image the size is passed as 0, whatever the host gave.
  Start(ProgramFileName, HostWindow, HookData, HookProc, Image, Image ? ImageSize : 0);
}

KV_EXPORT void StartDebug(const char* ProgramFileName, const char* StartText, int32_t HostWindow, void* HookData,
                          void* HookProc) {
  // A null image leaves the program to be started from its file name alone.
  StartQELExe(ProgramFileName, StartText, HostWindow, HookData, HookProc, nullptr, 0);
}

KV_EXPORT void StartQEL(const char* ProgramFileName, const char* StartText, int32_t HostWindow, void* HookData,
                        void* HookProc) {
  StartDebug(ProgramFileName, StartText, HostWindow, HookData, HookProc);
}

KV_EXPORT void KavroXRun() {
  try {
    kv::platform::EnsureApplication();
    using FCall = void (*)(void*, uint8_t);
    // When the entry is missing the call is left out and the run goes on.
    const auto call = QelBinding().EntryAs<FCall>("Call_KAVRO");
    // The folder is that of the module holding KavroXRun, found from the function's own address,
    // so the configuration is looked for beside the launcher and not beside the host program.
    KavroXRunApplication(
        LauncherWindows(),
        [call](void* window) {
          if (call) call(window, 1);
        },
        kv::platform::ModuleFileOf(reinterpret_cast<const void*>(&KavroXRun)).parent_path().string());
  } catch (const std::exception& e) {
    ReportStartFailure(e.what());
  } catch (...) {
    ReportStartFailure("the program's run failed");
  }
}
