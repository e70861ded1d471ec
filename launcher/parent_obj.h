#pragma once
// What every builder of a form application shares: the abstract main form it talks to, the
// builder base that turns a user's action into a call of a program routine (through the
// Message structure), the count of routines running on the launcher's behalf, and the
// interfaces of the control wrappers.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "launcher/binding/struct_access.h"
#include "platform/interfaces.h"

namespace kv::launcher {

// Owner values of the Message structure.
enum TEventOwner : int32_t {
  ownMainMenu = 1,
  ownLeftPanel = 2,
  ownToolPage = 3,
  ownPageButton = 4,
  ownMainPanel = 5,
  ownGraphWindow = 6,  // also the main window itself
  ownModePanel = 7,
  ownPopUpMenu = 8,
};

// Action values the launcher writes.
enum TEventAction : int32_t {
  actClick = 1,
  actChange = 2,
  actEnterCombo = 3,
  actMouseDown = 5,
  actCloseQuery = 9,
  actInspectorSave = 11,
  actInspectorRestore = 12,
};

// Program routines running on the launcher's behalf; above 0 exactly while one runs.
uint8_t& BusyCount();

class TFormXAbstract {
 public:
  virtual ~TFormXAbstract() = default;
  int32_t MessageStruct = 0;
  std::string ProgramFileName;
  bool Closing() const { return closing_; }
  // Marks the form closing, then closes it.
  virtual void CloseForm() {
    closing_ = true;
    Close();
  }
  virtual void EndProgramAction(bool firstTime, bool keepMainPanel) = 0;
  virtual void BeginProgramAction(bool keepMainPanel) = 0;
  // Sets code to 0 when the command was the form's own.
  virtual void DoCommand(void* control, int32_t& code) = 0;
  virtual void ShowMainPanelPage(int32_t page) = 0;
  // False stops the event.
  virtual bool AcceptEvent(int32_t owner, int32_t tag, int32_t code, int32_t code2) = 0;

 protected:
  virtual void Close() = 0;

 private:
  bool closing_ = false;
};

// Runs a routine of the program's root class to its end (the run-time's KX_EventMethod).
using TEventMethod = std::function<void(std::string_view routine)>;
// Over the launcher's binding; nothing when the run-time lacks it.
TEventMethod LoadedEventMethod();

class TParentObj {
 public:
  TParentObj(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod)
      : Form(form), access_(access), eventMethod_(std::move(eventMethod)) {}
  virtual ~TParentObj() = default;

  TFormXAbstract& Form;

  // Dropped while a routine runs (with checkBusy) or when the handler is empty; else the
  // Message structure gets the event, the form may refuse it, and the routine runs between
  // the form's Begin- and EndProgramAction, also when it throws.
  virtual void SendProgramEvent(int32_t action, int32_t tag, int32_t owner, std::string_view handler, bool checkBusy,
                                bool keepMainPanel);
  // Action, Tag and Owner into element 1 of the Message structure; results ignored.
  void WriteMessage(int32_t action, int32_t tag, int32_t owner);
  void CloseApplication() { Form.CloseForm(); }
  TStructAccess& Access() { return access_; }

 protected:
  // The routine of the root class, whatever its name (the run-time reports an empty one).
  void RunRoutine(std::string_view routine) {
    if (eventMethod_) eventMethod_(routine);
  }
  TStructAccess& access_;

 private:
  TEventMethod eventMethod_;
};

// The interfaces every control wrapper of a form application implements.
inline constexpr platform::TGUID IID_IKXStructControl{
    0x3D78B88F, 0x8135, 0x4CBB, {0xB8, 0x07, 0xEC, 0x55, 0xD8, 0xA5, 0x0E, 0x1A}};
inline constexpr platform::TGUID IID_IKXStructItem{
    0xE7002C18, 0x1A30, 0x4D86, {0x95, 0xF2, 0x8F, 0xF9, 0xFF, 0x53, 0x2F, 0xAD}};
inline constexpr platform::TGUID IID_IKXStringsOwner{
    0xF7361161, 0x58FE, 0x4927, {0x90, 0x29, 0xD6, 0xCC, 0x42, 0x95, 0x40, 0x12}};

class IKXStructControl : public platform::IInterface {
 public:
  virtual bool LoadFromStructure() = 0;
  virtual bool SaveToStructure() = 0;
  virtual bool SendMessage(int32_t action, bool keepMainPanel) = 0;

 protected:
  ~IKXStructControl() = default;
};

class IKXStructItem : public IKXStructControl {
 public:
  virtual int32_t xGetTag() = 0;
  virtual int32_t xGetOwnerTag() = 0;
  virtual int32_t xGetNumStruct() = 0;
  virtual int32_t xGetNumEl() = 0;
  virtual void xGetStructName(std::string& out) = 0;
  virtual int32_t xGetAction() = 0;

 protected:
  ~IKXStructItem() = default;
};

class IKXStringsOwner : public platform::IInterface {
 public:
  virtual void ApplyStrings() = 0;

 protected:
  ~IKXStringsOwner() = default;
};

}  // namespace kv::launcher
