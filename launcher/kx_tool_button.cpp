#include "launcher/kx_tool_button.h"

#include "platform/paths.h"

namespace kv::launcher {

TKX_ToolButton::TKX_ToolButton(TToolButtonKind kind, cad::TKtToolBar& bar, size_t index, TParentToolButton* builder)
    : kind_(kind), bar_(bar), index_(index), builder_(builder) {}

TStructAccess& TKX_ToolButton::Access() { return builder_->Access(); }

int32_t TKX_ToolButton::xGetOwnerTag() {
  switch (kind_) {
    case TToolButtonKind::MainMenu: return ownMainMenu;
    case TToolButtonKind::LeftPanel: return ownLeftPanel;
    case TToolButtonKind::Pages: return ownPageButton;
  }
  return 0;
}

int32_t TKX_ToolButton::xGetNumStruct() {
  if (!builder_) return 0;
  // Page buttons are described by the structure after the pages'.
  return builder_->ButtonStruct() + (kind_ == TToolButtonKind::Pages ? 1 : 0);
}

int32_t TKX_ToolButton::xGetNumEl() {
  if (!builder_) return -1;
  const int32_t i = builder_->IndexOfButton(*this);
  return i < 0 ? -1 : i + 1;
}

void TKX_ToolButton::xGetStructName(std::string& out) {
  switch (kind_) {
    case TToolButtonKind::MainMenu: out = "MainMenu"; break;
    case TToolButtonKind::LeftPanel: out = "LeftPanel"; break;
    case TToolButtonKind::Pages: out = "Pages.ToolButton"; break;
  }
}

int32_t TKX_ToolButton::xGetAction() {
  int32_t v = 0;
  if (!builder_ || !builder_->Access().GetInt(xGetNumStruct(), xGetNumEl(), "Action", v, 1)) return 0;
  return v;
}

std::string TKX_ToolButton::xGetHandler() {
  std::string text;
  if (!builder_ || !builder_->Access().GetStr(xGetNumStruct(), xGetNumEl(), "Handler", text, 1)) return {};
  return text;
}

bool TKX_ToolButton::LoadFromStructure() {
  if (!builder_) return false;
  TStructAccess& a = Access();
  const int32_t n = xGetNumStruct(), e = xGetNumEl();
  std::string label;
  xGetStructName(label);
  bool ok = true;
  cad::TKtToolButton& b = Button();
  if (xGetImageFlag()) {
    std::string image;
    a.ReadStrField(n, e, label, image, ok, "Image");
    if (!ok) return false;
    platform::TImageList* list = builder_->ButtonImages();
    if (list) {
      platform::TBitmap picture;
      const bool supplied = builder_->OpenPicture && builder_->OpenPicture(image, picture) && picture.Width() > 0;
      if (!supplied && platform::FileExists(image)) picture.LoadFromFile(platform::NativePath(image));
      platform::TBitmap sized(list->Width(), list->Height());
      const platform::TColor mask = picture.Pixel(0, 0);
      for (int y = 0; y < list->Height(); ++y)
        for (int x = 0; x < list->Width(); ++x)
          sized.SetPixel(x, y, x < picture.Width() && y < picture.Height() ? picture.Pixel(x, y) : mask);
      list->AddMasked(sized, mask);
      b.ImageIndex = list->Count() - 1;
    }
  } else {
    std::string caption;
    a.ReadStrField(n, e, label, caption, ok, "Caption");
    if (!ok) return false;
    // The blank keeps the caption off the button's edge; the save takes it off again.
    b.Caption = caption + " ";
    // Sized to its caption.
    bar_.Canvas().Font() = bar_.Font();
    b.Width = bar_.Canvas().TextWidth(b.Caption) + 10;
    b.Style = cad::tbsTextButton;
    b.ImageIndex = -1;
  }
  const bool down = a.ReadBoolField(n, e, label, ok, "Down");
  if (!ok) return false;
  b.Down = down;
  const bool enabled = a.ReadBoolField(n, e, label, ok, "Enabled");
  if (!ok) return false;
  b.Enabled = enabled;
  const bool grouped = a.ReadBoolField(n, e, label, ok, "Grouped");
  if (!ok) return false;
  b.Grouped = grouped;
  const int32_t tag = a.ReadIntField(n, e, label, 1, ok, "Tag");
  if (!ok) return false;
  b.Tag = tag;
  std::string hint;
  a.ReadStrField(n, e, label, hint, ok, "Hint");
  if (!ok) return false;
  b.Hint = hint;
  const int32_t style = a.ReadIntField(n, e, label, 1, ok, "Style");
  if (!ok) return false;
  style_ = style;
  // A caption button keeps drawing its text whatever its style number says, unless it is a
  // separator or divider.
  if (style >= cad::tbsButton && style <= cad::tbsDivider) {
    const auto s = static_cast<cad::TToolButtonStyle>(style);
    if (xGetImageFlag() || s == cad::tbsSeparator || s == cad::tbsDivider) b.Style = s;
  }
  const bool visible = a.ReadBoolField(n, e, label, ok, "Visible");
  if (!ok) return false;
  b.Visible = visible;
  std::string handler;  // read again when an event is sent
  a.ReadStrField(n, e, label, handler, ok, "Handler");
  bar_.LayoutButtons();
  return ok;
}

bool TKX_ToolButton::SaveToStructure() {
  if (!builder_) return false;
  TStructAccess& a = Access();
  const int32_t n = xGetNumStruct(), e = xGetNumEl();
  std::string label;
  xGetStructName(label);
  cad::TKtToolButton& b = Button();
  // Without the blank the load added: a save and a load give the caption back as it was.
  std::string caption = b.Caption;
  if (!xGetImageFlag() && !caption.empty() && caption.back() == ' ') caption.pop_back();
  a.PutStr(n, e, "Caption", caption, 1);  // not every button has one
  bool ok = true;
  a.WriteBoolField(n, e, label, b.Down, ok, "Down");
  if (ok) a.WriteBoolField(n, e, label, b.Enabled, ok, "Enabled");
  if (ok) a.WriteBoolField(n, e, label, b.Grouped, ok, "Grouped");
  if (ok) a.WriteIntField(n, e, label, 1, static_cast<int32_t>(b.Tag), ok, "Tag");
  if (ok) a.WriteStrField(n, e, label, b.Hint, ok, "Hint");
  // A caption button keeps the check or drop-down style it was given.
  const int32_t style = b.Style != cad::tbsTextButton                           ? static_cast<int32_t>(b.Style)
                        : style_ == cad::tbsCheck || style_ == cad::tbsDropDown ? style_
                                                                                : cad::tbsButton;
  if (ok) a.WriteIntField(n, e, label, 1, style, ok, "Style");
  if (ok) a.WriteBoolField(n, e, label, b.Visible, ok, "Visible");
  return ok;
}

bool TKX_ToolButton::SendMessage(int32_t action, bool keepMainPanel) {
  if (!SaveToStructure()) return false;
  builder_->SendProgramEvent(action, xGetTag(), xGetOwnerTag(), xGetHandler(), true, keepMainPanel);
  return true;
}

platform::HRESULT TKX_ToolButton::QueryInterface(const platform::TGUID& iid, void** out) {
  if (!out) return platform::E_POINTER;
  if (iid == IID_IKXStructItem || iid == IID_IKXStructControl || iid == platform::IID_IUnknown) {
    *out = static_cast<IKXStructItem*>(this);
    return platform::S_OK;
  }
  *out = nullptr;
  return platform::E_NOINTERFACE;
}

void ToolButtonClick(TParentToolButton& builder, TKX_ToolButton& sender, const std::vector<TKX_ToolButton*>& buttons) {
  // The bar turns its check buttons itself; a caption button of check style turns here.
  if (!sender.xGetImageFlag() && sender.StyleNumber() == cad::tbsCheck) sender.Button().Down = !sender.Button().Down;
  if (sender.Button().Grouped)
    for (TKX_ToolButton* b : buttons)
      if (b && &b->Bar() == &sender.Bar() && b->Button().Grouped) b->SaveToStructure();
  TFormXAbstract& form = builder.Form;
  const int32_t action = sender.xGetAction();
  if (action >= 1) {
    if (!form.AcceptEvent(sender.xGetOwnerTag(), sender.xGetTag(), action, 1)) return;
    int32_t code = action;
    form.DoCommand(&sender, code);
    if (code == 0) return;
  }
  if (form.AcceptEvent(sender.xGetOwnerTag(), sender.xGetTag(), 0, 1)) sender.SendMessage(actClick, false);
}

}  // namespace kv::launcher
