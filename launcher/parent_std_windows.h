#pragma once
// The standard windows a program shows through the launcher: its own message box, a grid of
// values, the open and save dialogs, the model inspector, a database grid and an input
// query. Each kind has a structure whose elements are named windows; the program names the
// window and its kind in the Message structure, and the answer goes back into the element.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "launcher/parent_obj.h"
#include "platform/form.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

enum TStdWindowKind : int32_t {
  swMessageBox = 1,
  swGrid = 2,
  swOpenDialog = 3,
  swSaveDialog = 4,
  swInspector = 5,
  swDBGrid = 6,
  swInputQuery = 7,
};

// The windows the builder shows modally: loaded from an element, shown, written back.
class TStdStructWindow {
 public:
  virtual ~TStdStructWindow() = default;
  virtual bool LoadFromStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) = 0;
  virtual bool SaveToStructure(int32_t st, int32_t el, int32_t originTop, int32_t originLeft) = 0;
  virtual platform::TForm& Form() = 0;
  // The modal result field the window's buttons set.
  virtual int& ModalResult() = 0;
};

// The model inspector as the builder drives it.
class TStdInspector : public TStdStructWindow {
 public:
  // Shown as a window of its own (else as the main window's page).
  virtual bool OwnWindow() const = 0;
  // A value is being edited in place.
  virtual bool Editing() const = 0;
  virtual void SaveEdits() = 0;
  virtual void RestoreEdits() = 0;
  // The main window's page that shows it.
  virtual int32_t PageNumber() const = 0;
};

// Captions separated by commas; a trailing comma adds no caption, blanks stay.
void SplitButtonCaptions(std::string text, std::vector<std::string>& captions, int32_t& highest);

class TParentStdWindows : public TParentObj {
 public:
  TParentStdWindows(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod);
  ~TParentStdWindows() override;

  int32_t MessageStruct = -1;
  struct TKindStructs {
    int32_t High = -1, Struct = -1;
  };

  bool Build(TAbstractKClass* root);
  // The window the Message structure names; kind and element -1 when there is none.
  void FindStdWindow(int32_t& kind, int32_t& element);
  void ShowStdWindow(int32_t left, int32_t top);
  void ShowMessageBox(int32_t el);
  void ShowGrid(int32_t el);
  void ShowOpenDialog(int32_t el);
  void ShowSaveDialog(int32_t el);
  void ShowInspector(int32_t el, int32_t left, int32_t top);
  void ShowDBGrid(int32_t el);
  void ShowInputQuery(int32_t el);
  // Shown modally with the main window's modal window set meanwhile; the modal result.
  int ShowModalForm(TStdStructWindow& window);

  const TKindStructs& Kind(int32_t kind) const { return kinds_[static_cast<size_t>(kind - 1)]; }
  // Makes the grid windows (kinds 2 and 6) and the inspector.
  std::function<std::unique_ptr<TStdStructWindow>()> MakeGrid, MakeDBGrid;
  std::function<std::unique_ptr<TStdInspector>()> MakeInspector;
  TStdInspector* Inspector() { return inspector_.get(); }
  // The element the inspector was last loaded from, -1 before.
  int32_t InspectorElement() const { return inspectorElement_; }
  // The window shown modally now (null when none), for batch runs and the main window.
  std::function<void(platform::TForm*)> OnModalWindow;
  // Shows the inspector's page on the main window.
  std::function<void(int32_t page)> ShowPage;

 private:
  void ShowStructWindow(int32_t el, int32_t kind, TStdStructWindow& window);
  void ShowFileDialog(int32_t el, bool save);
  std::array<TKindStructs, 7> kinds_;
  std::unique_ptr<TStdInspector> inspector_;
  int32_t inspectorElement_ = -1;
};

}  // namespace kv::launcher
