#pragma once
// The window object of a form application: the settings of the program's Win structure (title,
// status line, help and manual files), clicks in the graphic window sent to the program's
// HandlerGr routine, and the outside libraries the program names: the extension-window
// library (ExtWinDLL) and the rights library (RightDLL), which is only loaded and kept.
#include <cstdint>
#include <functional>
#include <string>

#include "launcher/parent_obj.h"
#include "platform/library.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

// What the window object changes on its form.
struct TWinHost {
  std::function<void(const std::string&)> SetCaption;     // the form's and the application's title
  std::function<void(const std::string&)> SetStatusText;  // the status bar's simple text
  int32_t ApplicationWindow = 0;
  // The running program's folder: a bare library name is looked for there first.
  std::string ProgramFolder;
};

class TParentWin : public TParentObj {
 public:
  using TMouseHandler = std::function<void(int32_t button, unsigned shift, int32_t x, int32_t y)>;

  TParentWin(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, TMouseHandler saved,
             TWinHost host);
  ~TParentWin() override;

  int32_t WinStruct() const { return winStruct_; }
  const std::string& HelpFile() const { return helpFile_; }
  const std::string& ManualFile() const { return manualFile_; }
  bool HasExtensionWindow() const { return showWindow_ != nullptr; }
  bool HasRightsEntry() const { return rightsEntry_ != nullptr; }

  bool LoadWin(TAbstractKClass* root, bool first, int32_t messageStruct);
  virtual bool LoadWinProps();
  // The held extension library closed and freed, then the settings loaded again.
  void ReloadWin(TAbstractKClass* root, int32_t messageStruct);
  void SetTitle(const std::string& text);
  void SetStatusLine(const std::string& text);
  // The form's command 4: the extension library shows the named window.
  void ExtShowWindow(const std::string& name);

  // The graphic window's mouse handlers while the launcher owns them.
  void GraphMouseDown(int32_t button, unsigned shift, int32_t x, int32_t y);
  void GraphMouseMove(unsigned, int32_t, int32_t) {}
  void GraphMouseUp(int32_t, unsigned, int32_t, int32_t) {}

 private:
  platform::HMODULE LoadNamedLibrary(const std::string& name) const;
  void FreeExtensionLibrary();
  void FreeRightsLibrary();
  std::string WinText(const char* field, bool& present);

  TMouseHandler saved_;
  TWinHost host_;
  int32_t winStruct_ = -1;
  int32_t numExtWin_ = 0;
  platform::HMODULE extLibrary_ = nullptr;
  void* showWindow_ = nullptr;
  std::string helpFile_, manualFile_;
  platform::HMODULE rightsLibrary_ = nullptr;
  void* rightsEntry_ = nullptr;
};

}  // namespace kv::launcher
