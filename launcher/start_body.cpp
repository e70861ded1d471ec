#include "launcher/start_body.h"

#include "core/long_string.h"
#include "launcher/parent_obj.h"
#include "launcher/binding/qel_binding.h"
#include "launcher/root_class.h"
#include "platform/message_loop.h"
#include "platform/run_outcome.h"
#include "platform/scratch_folder.h"
#include "platform/terminator.h"

namespace kv::launcher {

namespace {

THostWords gHost;
TLauncherForm* gMainForm = nullptr;

// The windows of a run go, and the current main form is forgotten, however the run ends.
struct RunWindows {
  std::unique_ptr<TLauncherForm> form;
  std::unique_ptr<TAboutForm> about;
  ~RunWindows() {
    if (form) form->Hide();
    gMainForm = nullptr;
    form.reset();
    about.reset();
  }
};

}  // namespace

const THostWords& HostWords() { return gHost; }

TLauncherForm* CurrentMainForm() { return gMainForm; }

TStartRunTime LoadedStartRunTime(std::string& missing) {
  missing.clear();
  const TQelBinding& b = QelBinding();
  auto need = [&](const char* name) {
    void* e = b.Entry(name);
    if (!e) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return e;
  };
  if (!b.Loaded()) missing = kRunTimeLibraryName;
  using FStart = void (*)(PLongStr, uint8_t, const void*, int32_t);
  using FName = void (*)(PLongStr);
  using FVoid = void (*)();
  const auto start = reinterpret_cast<FStart>(need("KX_StartInterpretatorEXE"));
  const auto load = reinterpret_cast<FName>(need("KX_LoadModel"));
  const auto event = reinterpret_cast<FName>(need("KX_EventMethod"));
  const auto stop = reinterpret_cast<FVoid>(need("KX_StopInterpretator"));
  need("GetKClassTable");
  TStartRunTime rt;
  rt.StartInterpretatorEXE = [start](const std::string& f, int32_t flag, const void* image, int32_t size) {
    LongString name(f);
    if (start) start(name.get(), flag, image, size);
  };
  rt.LoadModel = [load](const std::string& f) {
    LongString name(f);
    if (load) load(name.get());
  };
  rt.EventMethod = [event](const std::string& r) {
    LongString name(r);
    if (event) event(name.get());
  };
  rt.StopInterpretator = [stop] {
    if (stop) stop();
  };
  rt.RootClass = [] { return kv::launcher::RootClass(LoadedClassTable()); };
  return rt;
}

void KavroXStartProgram(const TStartWindows& windows, const TStartRunTime& rt, const std::string& programFile,
                        std::string_view, const THostWords& host, const void* image, int32_t size) {
  gHost = host;
  // A host may start one program after another: the end of the last one's application is
  // not this one's.
  platform::ResetApplicationTerminated();
  RunWindows run;
  run.form = windows.MakeMainForm();
  gMainForm = run.form.get();
  run.about = windows.MakeAboutForm();
  TLauncherForm& form = *run.form;
  form.AttachRunTimeControls();
  rt.StartInterpretatorEXE(programFile, 0, image, image ? size : 0);
  rt.LoadModel(programFile);
  try {
    run.about->FillFromModel();
  } catch (...) {
    // A splash that cannot be filled is no reason not to run.
  }
  const std::string firstText = run.about->FirstText();
  if (firstText.find_first_not_of(" \t\r\n") != std::string::npos) run.about->Show();

  BusyCount() = 0;
  form.SetProgramFileName(programFile);
  form.SetCaption(kCaptionPrefix + programFile);
  form.SetRunning(true);
  form.SetCursor(crHourGlass);
  if (!form.BuildFromProgram()) {
    rt.StopInterpretator();
    form.SetCursor(crArrowCursor);
    gHost = {};
    return;
  }
  struct ArrowCursor {
    TLauncherForm& form;
    TAboutForm& about;
    ~ArrowCursor() {
      form.SetCursor(crArrowCursor);
      about.Hide();
    }
  };
  {
    ArrowCursor restore{form, *run.about};
    form.SetGraphicPanelResize(false);
    const std::string ini = ProgramIniFileName(programFile);
    form.SetGeometry(ApplyMainFormGeometry(ReadMainFormGeometry(ini), form.Geometry()));
    if (RootHasMethod(rt.RootClass(), "START")) {
      ++BusyCount();
      form.BeginProgramAction(false);
      try {
        rt.EventMethod("START");
      } catch (...) {
        --BusyCount();
        form.EndProgramAction(false, false);
        throw;
      }
      --BusyCount();
      form.EndProgramAction(false, false);
    }
    if (form.IsRunning()) form.Show();
    form.AttachRunTimeControls();
    form.SetGraphicPanelResize(true);
  }
  while (form.IsRunning() && !platform::ApplicationTerminated() && form.HandleMessage()) {
  }
  form.ReleaseRunTimeControls();
  rt.StopInterpretator();
  WriteMainFormGeometry(ProgramIniFileName(programFile), form.Geometry());
  gHost = {};
  // The host ends the process at once, without exit handlers: the scratch folder goes here. A
  // run that ended for want of input is no success: the host knows nothing but that its start
  // call returned, so the process says it in its exit code.
  platform::RemoveScratchFolder();
  if (platform::InputRanOut()) platform::EndProcess(platform::kExitInputRanOut);
}

void KavroXRunApplication(const TStartWindows& windows, const std::function<void(void* window)>& callKavro,
                          std::string_view folder) {
  platform::ResetApplicationTerminated();
  RunWindows run;
  run.form = windows.MakeMainForm();
  gMainForm = run.form.get();
  TLauncherForm& form = *run.form;
  form.BecomeApplicationMainForm();
  callKavro(&form);
  const std::string program = ReadKavroXConfig(folder);
  form.SetProgramFileName(program);
  run.about = windows.MakeAboutForm();
  form.SetRunning(true);
  form.BuildFromProgram();
  form.SetCaption(kCaptionPrefix + program);
  // The application's own loop: it ends with the application, which closing the window ends.
  while (form.IsRunning() && !platform::ApplicationTerminated() && form.HandleMessage()) {
  }
  form.ReleaseRunTimeControls();
}

}  // namespace kv::launcher
