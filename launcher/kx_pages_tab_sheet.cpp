#include "launcher/kx_pages_tab_sheet.h"

#include "launcher/parent_right_panel.h"

namespace kv::launcher {

namespace {
constexpr char kPagesLabel[] = "Pages";
}

int32_t TKX_Pages_TabSheet::xGetNumStruct() { return ParentPages ? ParentPages->ButtonStruct() : 0; }

int32_t TKX_Pages_TabSheet::xGetNumEl() {
  const int32_t i = ParentPages ? ParentPages->IndexOfPage(*this) : -1;
  return i < 0 ? -1 : i + 1;
}

int32_t TKX_Pages_TabSheet::xGetAction() {
  int32_t v = 0;
  if (!ParentPages || !ParentPages->Access().GetInt(xGetNumStruct(), xGetNumEl(), "Action", v, 1)) return 0;
  return v;
}

std::string TKX_Pages_TabSheet::xGetHandler() {
  std::string text;
  if (!ParentPages || !ParentPages->Access().GetStr(xGetNumStruct(), xGetNumEl(), "Handler", text, 1)) return {};
  return text;
}

bool TKX_Pages_TabSheet::LoadFromStructure() {
  if (!ParentPages) return false;
  TStructAccess& a = ParentPages->Access();
  const int32_t n = xGetNumStruct(), e = xGetNumEl();
  bool ok = true;
  std::string text;
  a.ReadStrField(n, e, kPagesLabel, text, ok, "Caption");
  if (!ok) return false;
  SetCaption(text);
  const bool enabled = a.ReadBoolField(n, e, kPagesLabel, ok, "Enabled");
  if (!ok) return false;
  SetEnabled(enabled);
  const int32_t tag = a.ReadIntField(n, e, kPagesLabel, 1, ok, "Tag");
  if (!ok) return false;
  SetTag(tag);
  text.clear();
  a.ReadStrField(n, e, kPagesLabel, text, ok, "Hint");
  if (!ok) return false;
  SetHint(text);
  ParentShowHint = false;
  SetShowHint(true);
  const bool visible = a.ReadBoolField(n, e, kPagesLabel, ok, "Visible");
  if (!ok) return false;
  SetTabVisible(visible);
  const int32_t top = a.ReadIntField(n, e, kPagesLabel, 1, ok, "TopButton");
  if (!ok) return false;
  TopButton = top;
  return true;
}

bool TKX_Pages_TabSheet::SaveToStructure() {
  if (!ParentPages) return false;
  TStructAccess& a = ParentPages->Access();
  const int32_t n = xGetNumStruct(), e = xGetNumEl();
  bool ok = true;
  a.WriteStrField(n, e, kPagesLabel, Caption(), ok, "Caption");
  if (ok) a.WriteBoolField(n, e, kPagesLabel, Enabled(), ok, "Enabled");
  if (ok) a.WriteIntField(n, e, kPagesLabel, 1, static_cast<int32_t>(Tag()), ok, "Tag");
  if (ok) a.WriteStrField(n, e, kPagesLabel, Hint(), ok, "Hint");
  if (ok) a.WriteBoolField(n, e, kPagesLabel, Visible(), ok, "Visible");
  return ok;
}

bool TKX_Pages_TabSheet::SendMessage(int32_t action, bool keepMainPanel) {
  if (!SaveToStructure()) return false;
  ParentPages->SendProgramEvent(action, xGetTag(), xGetOwnerTag(), xGetHandler(), true, keepMainPanel);
  return true;
}

platform::HRESULT TKX_Pages_TabSheet::QueryInterface(const platform::TGUID& iid, void** out) {
  if (!out) return platform::E_POINTER;
  if (iid == IID_IKXStructItem || iid == IID_IKXStructControl || iid == platform::IID_IUnknown) {
    *out = static_cast<IKXStructItem*>(this);
    return platform::S_OK;
  }
  *out = nullptr;
  return platform::E_NOINTERFACE;
}

}  // namespace kv::launcher
