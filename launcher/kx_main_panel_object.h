#pragma once
// One element of the main panel structure: the object reads the element's TypeObject and
// NumString and creates the control of that kind; the control loads its properties from the
// element by field name, writes them back and sends its events to the program as owner 5,
// keeping the main panel enabled while the routine runs.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/parent_obj.h"
#include "platform/canvas_control.h"

namespace kv::launcher {

class TParentMainPanel;
class TKX_MainPanel_Object;

// What every control of the main panel shares.
class TKX_MainPanel_Control : public IKXStructControl {
 public:
  TKX_MainPanel_Control(TParentMainPanel& builder, TKX_MainPanel_Object& object) : builder_(builder), object_(object) {}
  virtual ~TKX_MainPanel_Control() = default;

  virtual platform::TCanvasControl& Control() = 0;
  // Windowed controls take part in the tab order.
  bool IsWindowed() { return Control().Windowed(); }
  int TabOrder = 0;
  bool TabStop = true;
  TKX_MainPanel_Object& Object() { return object_; }

  // Saves, then sends the event with the control's Tag and the object's Handler.
  bool SendMessage(int32_t action, bool keepMainPanel) override;

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 protected:
  // The memo, list box and combo box hold their lines themselves.
  virtual IKXStringsOwner* StringsOwner() { return nullptr; }
  TStructAccess& Access();
  int32_t Struct();
  int32_t Element();
  TParentMainPanel& builder_;
  TKX_MainPanel_Object& object_;
};

enum TMainPanelType : int32_t {
  mptEdit = 1,
  mptButton,
  mptLabel,
  mptPanel,
  mptCheckBox,
  mptRadioButton,
  mptMemo,
  mptListBox,
  mptComboBox,
  mptSpeedButton,
};

class TKX_MainPanel_Object : public IKXStructItem {
 public:
  explicit TKX_MainPanel_Object(TParentMainPanel& builder) : builder_(builder) {}
  ~TKX_MainPanel_Object();

  // TypeObject and NumString read, the control of that kind created and loaded.
  bool LoadObject();
  // The created control; null for a kind outside 1 to 10 or before the load.
  TKX_MainPanel_Control* Control() const { return control_.get(); }
  int32_t TypeObject() const { return typeObject_; }
  int32_t NumString() const { return numString_; }
  std::string xGetHandler();

  int32_t xGetTag() override;
  int32_t xGetOwnerTag() override { return ownMainPanel; }
  int32_t xGetNumStruct() override;
  int32_t xGetNumEl() override;
  void xGetStructName(std::string& out) override { out = "MainPanel"; }
  int32_t xGetAction() override;
  // None of the controls is an item of its own: both answer false.
  bool LoadFromStructure() override { return false; }
  bool SaveToStructure() override { return false; }
  bool SendMessage(int32_t action, bool keepMainPanel) override;

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 private:
  std::unique_ptr<TKX_MainPanel_Control> control_;
  int32_t typeObject_ = -1;
  int32_t numString_ = 0;
  TParentMainPanel& builder_;
};

// A new control of a kind, null for other kinds.
std::unique_ptr<TKX_MainPanel_Control> NewMainPanelControl(int32_t type, TParentMainPanel& builder,
                                                           TKX_MainPanel_Object& object);

}  // namespace kv::launcher
