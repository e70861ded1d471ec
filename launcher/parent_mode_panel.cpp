#include "launcher/parent_mode_panel.h"

#include <algorithm>

#include "launcher/root_class.h"

namespace kv::launcher {

namespace {
constexpr char kModePanelLabel[] = "ModePanel";
constexpr int32_t kElement = 1;

void SetTop(platform::TCanvasControl& c, int top) { c.SetBounds(c.Left(), top, c.Width(), c.Height()); }
}  // namespace

TParentModePanel::TParentModePanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod,
                                   std::function<void()> resize, cad::TKTComboBox& combo, TLabelControl& comboLabel,
                                   platform::TEditControl& edit, TLabelControl& editLabel,
                                   platform::TCanvasControl& panel)
    : TParentObj(form, access, std::move(eventMethod)),
      panel_(panel),
      editLabel_(editLabel),
      edit_(edit),
      comboLabel_(comboLabel),
      combo_(combo),
      resize_(std::move(resize)) {}

bool TParentModePanel::Build(TAbstractKClass* root) {
  try {
    if (!ReadRootProperty(RootPropertyLookup(root), "NumModePanel", "NModePanel", struct_)) return false;
    if (!access_.StructExists(struct_)) {
      ReportMissingStruct("NumModePanel", struct_);
      return false;
    }
  } catch (const std::exception& e) {
    ReportStructuresError("NumModePanel", e.what());
    return false;
  }
  Load();
  return true;
}

bool TParentModePanel::Load() {
  try {
    edit_.Events.Change = nullptr;
    combo_.OnChange = nullptr;
    const int32_t n = struct_;
    bool ok = true;
    TStructAccess& a = access_;
    width_ = a.ReadIntField(n, kElement, kModePanelLabel, 1, ok, "Width");
    panel_.SetBounds(panel_.Left(), panel_.Top(), std::max(0, width_), panel_.Height());
    editVisible_ = a.ReadBoolField(n, kElement, kModePanelLabel, ok, "EditVisible1");
    if (editVisible_) {
      editLabel_.SetVisible(true);
      SetTop(editLabel_, 10);
      const int32_t w = a.ReadIntField(n, kElement, kModePanelLabel, 1, ok, "Width1");
      editLabel_.SetBounds(editLabel_.Left(), editLabel_.Top(), std::max(0, w), editLabel_.Height());
      std::string caption;
      a.ReadStrField(n, kElement, kModePanelLabel, caption, ok, "Label1");
      editLabel_.SetCaption(caption);
      edit_.Show();
      edit_.SetBounds(edit_.Left(), 7, edit_.Width(), edit_.Height());
      std::string text;
      a.ReadStrField(n, kElement, kModePanelLabel, text, ok, "Text1");
      edit_.SetText(text);
      edit_.SetEnabled(a.ReadBoolField(n, kElement, kModePanelLabel, ok, "Enabled1"));
    } else {
      editLabel_.SetVisible(false);
      edit_.Hide();
    }
    comboVisible_ = a.ReadBoolField(n, kElement, kModePanelLabel, ok, "EditVisible2");
    if (comboVisible_) {
      comboLabel_.SetVisible(true);
      SetTop(comboLabel_, editVisible_ ? 37 : 10);
      const int32_t w = a.ReadIntField(n, kElement, kModePanelLabel, 1, ok, "Width2");
      comboLabel_.SetBounds(comboLabel_.Left(), comboLabel_.Top(), std::max(0, w), comboLabel_.Height());
      std::string caption;
      a.ReadStrField(n, kElement, kModePanelLabel, caption, ok, "Label2");
      comboLabel_.SetCaption(caption);
      combo_.SetVisible(true);
      SetTop(combo_, editVisible_ ? 33 : 7);
      combo_.SetEnabled(a.ReadBoolField(n, kElement, kModePanelLabel, ok, "Enabled2"));
      std::string text;
      a.ReadStrField(n, kElement, kModePanelLabel, text, ok, "Text2");
      combo_.SetText(text);
      std::vector<std::string> holder;
      a.ReadListField(n, kElement, "CB", false, false, ok, nullptr, holder, "CB");
      combo_.SetRedraw(false);
      combo_.ClearItems();
      for (const std::string& s : holder) combo_.AddItem(s);
      combo_.SetRedraw(true);
      if (combo_.Style() != cad::csDropDown) {
        const auto it = std::find(combo_.Items().begin(), combo_.Items().end(), text);
        combo_.SetItemIndex(it == combo_.Items().end() ? -1 : static_cast<int>(it - combo_.Items().begin()));
      }
      combo_.Invalidate();
    } else {
      comboLabel_.SetVisible(false);
      combo_.SetVisible(false);
    }
    if (resize_) resize_();
    panel_.SetVisible(editVisible_ || comboVisible_);
    edit_.Events.Change = [this] { EditChange(); };
    combo_.OnChange = [this] { ComboChange(); };
    return true;
  } catch (...) {
    return false;
  }
}

bool TParentModePanel::Save() {
  const int32_t n = struct_;
  bool ok = true;
  TStructAccess& a = access_;
  a.WriteIntField(n, kElement, kModePanelLabel, 1, panel_.Width(), ok, "Width");
  a.WriteBoolField(n, kElement, kModePanelLabel, editVisible_, ok, "EditVisible1");
  if (editVisible_) {
    a.WriteIntField(n, kElement, kModePanelLabel, 1, editLabel_.Width(), ok, "Width1");
    a.WriteIntField(n, kElement, kModePanelLabel, 1, editLabel_.Height(), ok, "Height1");
    a.WriteStrField(n, kElement, kModePanelLabel, editLabel_.Caption(), ok, "Label1");
    // The edit's height is the one that stays.
    a.WriteIntField(n, kElement, kModePanelLabel, 1, edit_.Height(), ok, "Height1");
    a.WriteStrField(n, kElement, kModePanelLabel, edit_.Text(), ok, "Text1");
    a.WriteBoolField(n, kElement, kModePanelLabel, edit_.Enabled(), ok, "Enabled1");
  }
  a.WriteBoolField(n, kElement, kModePanelLabel, comboVisible_, ok, "EditVisible2");
  if (comboVisible_) {
    a.WriteIntField(n, kElement, kModePanelLabel, 1, comboLabel_.Width(), ok, "Width2");
    a.WriteIntField(n, kElement, kModePanelLabel, 1, comboLabel_.Height(), ok, "Height2");
    a.WriteStrField(n, kElement, kModePanelLabel, comboLabel_.Caption(), ok, "Label2");
    a.WriteIntField(n, kElement, kModePanelLabel, 1, combo_.Height(), ok, "Height2");
    a.WriteBoolField(n, kElement, kModePanelLabel, combo_.Enabled(), ok, "Enabled2");
    a.WriteStrField(n, kElement, kModePanelLabel, combo_.Text(), ok, "Text2");
    a.WriteListField(n, kElement, "CB", combo_.Items(), ok, "CB");
  }
  return ok;
}

platform::TBitmap TParentModePanel::Picture() {
  panel_.Repaint();
  platform::TBitmap out = panel_.Surface();
  for (platform::TCanvasControl* c : {static_cast<platform::TCanvasControl*>(&editLabel_),
                                      static_cast<platform::TCanvasControl*>(&comboLabel_),
                                      static_cast<platform::TCanvasControl*>(&combo_)})
    if (c->Visible()) c->PaintOn(out.Canvas(), out);
  if (edit_.Visible()) out.Canvas().Draw(edit_.Left(), edit_.Top(), edit_.Picture());
  return out;
}

void TParentModePanel::Changed(int32_t tag) {
  Save();
  std::string handler;
  bool ok = true;
  access_.ReadStrField(struct_, kElement, kModePanelLabel, handler, ok, "Handler");
  if (ok && !handler.empty()) SendProgramEvent(actChange, tag, ownModePanel, handler, true, false);
}

void TParentModePanel::EditChange() { Changed(1); }
void TParentModePanel::ComboChange() { Changed(2); }

}  // namespace kv::launcher
