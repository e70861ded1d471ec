#include "launcher/kx_main_panel_object.h"

#include "launcher/parent_main_panel.h"

namespace kv::launcher {

TStructAccess& TKX_MainPanel_Control::Access() { return builder_.Access(); }
int32_t TKX_MainPanel_Control::Struct() { return object_.xGetNumStruct(); }
int32_t TKX_MainPanel_Control::Element() { return object_.xGetNumEl(); }

bool TKX_MainPanel_Control::SendMessage(int32_t action, bool keepMainPanel) {
  if (!SaveToStructure()) return false;
  builder_.SendProgramEvent(action, static_cast<int32_t>(Control().Tag()), ownMainPanel, object_.xGetHandler(), true,
                            keepMainPanel);
  return true;
}

platform::HRESULT TKX_MainPanel_Control::QueryInterface(const platform::TGUID& iid, void** out) {
  if (!out) return platform::E_POINTER;
  if (iid == IID_IKXStructControl || iid == platform::IID_IUnknown) {
    *out = static_cast<IKXStructControl*>(this);
    return platform::S_OK;
  }
  if (iid == IID_IKXStringsOwner && StringsOwner()) {
    *out = StringsOwner();
    return platform::S_OK;
  }
  *out = nullptr;
  return platform::E_NOINTERFACE;
}

TKX_MainPanel_Object::~TKX_MainPanel_Object() = default;

int32_t TKX_MainPanel_Object::xGetTag() { return control_ ? static_cast<int32_t>(control_->Control().Tag()) : 0; }
int32_t TKX_MainPanel_Object::xGetNumStruct() { return builder_.StructNumber(); }

int32_t TKX_MainPanel_Object::xGetNumEl() {
  const int32_t i = builder_.IndexOfObject(*this);
  return i < 0 ? -1 : i + 1;
}

int32_t TKX_MainPanel_Object::xGetAction() {
  int32_t v = 0;
  return builder_.Access().GetInt(xGetNumStruct(), xGetNumEl(), "Action", v, 1) ? v : 0;
}

std::string TKX_MainPanel_Object::xGetHandler() {
  std::string text;
  return builder_.Access().GetStr(xGetNumStruct(), xGetNumEl(), "Handler", text, 1) ? text : std::string();
}

bool TKX_MainPanel_Object::SendMessage(int32_t action, bool keepMainPanel) {
  return control_ && control_->SendMessage(action, keepMainPanel);
}

bool TKX_MainPanel_Object::LoadObject() {
  try {
    TStructAccess& a = builder_.Access();
    std::string label;
    xGetStructName(label);
    const int32_t n = xGetNumStruct(), e = xGetNumEl();
    bool ok = true;
    const int32_t type = a.ReadIntField(n, e, label, 1, ok, "TypeObject");
    if (!ok) {
      typeObject_ = -1;
      return false;
    }
    typeObject_ = type;
    const int32_t row = a.ReadIntField(n, e, label, 1, ok, "NumString");
    if (!ok) {
      typeObject_ = -1;
      return false;
    }
    numString_ = row;
    control_ = NewMainPanelControl(typeObject_, builder_, *this);
    if (control_) control_->LoadFromStructure();
    return true;
  } catch (...) {
    return false;
  }
}

platform::HRESULT TKX_MainPanel_Object::QueryInterface(const platform::TGUID& iid, void** out) {
  if (!out) return platform::E_POINTER;
  if (iid == IID_IKXStructItem || iid == IID_IKXStructControl || iid == platform::IID_IUnknown) {
    *out = static_cast<IKXStructItem*>(this);
    return platform::S_OK;
  }
  *out = nullptr;
  return platform::E_NOINTERFACE;
}

}  // namespace kv::launcher
