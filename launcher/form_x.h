#pragma once
// The contract between a running program and its window: the program's messages (a batch the
// program starts by setting its root property MessageX to 1), the window's built-in commands
// and the close query the program's window handler answers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "launcher/parent_obj.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

// The run-time calls the build makes.
struct TBuildRunTime {
  std::function<void(const std::string& spec)> CallMethod;  // KX_CallMethod
  std::function<bool()> EndWork;                            // KV_GetEndWork non-zero
  std::function<TAbstractKClass*()> RootClass;
};
// Over the launcher's binding; a missing entry does nothing and answers false or null.
TBuildRunTime LoadedBuildRunTime();

class TFormX : public TFormXAbstract {
 public:
  TFormX(TStructAccess& access, TEventMethod eventMethod);

  bool Running = true;
  // The program's root class (not owned); null before the build.
  TAbstractKClass* Root = nullptr;
  // The window structure (the window object's); 0 while there is no window object.
  int32_t WinStruct = 0;

  // InitW run to its end, the root class checked ("INITW"), its change callback set and the
  // message structure taken from NumMessage; false when the program cannot be served.
  virtual bool BuildWindows(const std::string& programFile, const TBuildRunTime& rt);

  // The root object's change callback. Names other than MessageX go to OnPropertyChanged.
  void PropertyChanged(std::string_view name);
  std::function<void(std::string_view name)> OnPropertyChanged;
  // One message of a batch. What reaches a builder (reloads, rebuilds, standard and
  // extension windows, title and status line) goes to OnBuilderMessage.
  virtual void ExecuteMessage(int32_t action, int32_t owner, int32_t index, int32_t tag);
  std::function<void(int32_t action, int32_t owner, int32_t index, int32_t tag)> OnBuilderMessage;
  // After the last message of a batch (the reloaded rows are laid out again).
  std::function<void()> OnBatchEnd;

  // Codes 70..74: 70 the help menu under the control, 71 the help file's contents, 72 nothing,
  // 73 the about box, 74 the manual; each sets the code to 0. Others are left alone.
  void DoCommand(void* control, int32_t& code) override;
  std::function<void(void* control)> ShowHelpMenu;
  std::function<void()> ShowHelpContents, ShowAbout, OpenManual;
  bool AcceptEvent(int32_t, int32_t, int32_t, int32_t) override { return true; }

  // The program's window handler decides through "Ret" of the Message structure.
  void FormCloseQuery(bool& canClose);

 protected:
  // Closing asks the close query; a form that may close ends the run.
  void Close() override;
  TStructAccess& access_;

 private:
  TParentObj events_;
};

}  // namespace kv::launcher
