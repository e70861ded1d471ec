#pragma once
// The common start of a program in the launcher: the run-time started on the program (its
// image or its file), the main window built from the program's structures, its geometry from
// the program's ini file, the START routine, the message loop until the window closes, and
// the way back (the run-time stopped, the geometry written, the windows gone).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "launcher/form_settings.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

// What the start asks of the running program's main window.
class TLauncherForm {
 public:
  virtual ~TLauncherForm() = default;
  // The message loop goes on while the form runs.
  virtual bool IsRunning() const = 0;
  virtual void SetRunning(bool value) = 0;
  virtual void SetProgramFileName(const std::string& name) = 0;
  // Lends the run-time's view and text panel to the window; false when that failed.
  virtual bool AttachRunTimeControls() = 0;
  // Builders made, InitW run, the window structures read; false when the program's
  // description does not hold.
  virtual bool BuildFromProgram() = 0;
  virtual void ReleaseRunTimeControls() = 0;
  // The graphic panel's resize handler off and on around the set-up.
  virtual void SetGraphicPanelResize(bool on) = 0;
  virtual TFormGeometry Geometry() const = 0;
  virtual void SetGeometry(const TFormGeometry& g) = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetCursor(int cursor) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // The application's main form from now on: it owns the dialogs, its closing ends the
  // application.
  virtual void BecomeApplicationMainForm() {}
  // To the front, with the keyboard (KX_SetFocus).
  virtual void Focus() {}
  virtual void BeginProgramAction(bool keepMainPanel) = 0;
  virtual void EndProgramAction(bool firstTime, bool keepMainPanel) = 0;
  // Handles one window message, waiting for one when none is queued; false once the
  // application is told to end.
  virtual bool HandleMessage() = 0;
};

// The splash and about window.
class TAboutForm {
 public:
  virtual ~TAboutForm() = default;
  // Fills the texts from the program's model; may throw.
  virtual void FillFromModel() = 0;
  virtual std::string FirstText() const = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

// The run-time operations the start calls.
struct TStartRunTime {
  std::function<void(const std::string& file, int32_t flag, const void* image, int32_t size)> StartInterpretatorEXE;
  std::function<void(const std::string& file)> LoadModel;
  std::function<void(const std::string& routine)> EventMethod;
  std::function<void()> StopInterpretator;
  std::function<TAbstractKClass*()> RootClass;
};

// Over the launcher's binding. When the run-time library or an entry the start calls is
// missing, `missing` names them and the result is not to be used.
TStartRunTime LoadedStartRunTime(std::string& missing);

struct THostWords {
  int32_t window = 0;
  void* hookData = nullptr;
  void* hookProc = nullptr;
};
// The caller's words of the running start (0 outside a run).
const THostWords& HostWords();

inline constexpr int crHourGlass = -11, crArrowCursor = -2;
inline constexpr char kCaptionPrefix[] = "KavroX 1.98 - ";

struct TStartWindows {
  std::function<std::unique_ptr<TLauncherForm>()> MakeMainForm;
  std::function<std::unique_ptr<TAboutForm>()> MakeAboutForm;
};

// Runs the program to the end of its window. The start text is accepted and not used.
void KavroXStartProgram(const TStartWindows& windows, const TStartRunTime& rt, const std::string& programFile,
                        std::string_view startText, const THostWords& host, const void* image, int32_t size);

// KavroXRun: a main form for the program that KavroX.cfg in `folder` names (a missing file ends
// the process), the run-time told of the window (`callKavro`), the form built and run until it
// closes. Nothing else is started: the build loads the program.
void KavroXRunApplication(const TStartWindows& windows, const std::function<void(void* window)>& callKavro,
                          std::string_view folder);

// The main form of the running start, null outside one.
TLauncherForm* CurrentMainForm();

}  // namespace kv::launcher
