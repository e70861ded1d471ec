/*
 * Makes the controls of the main panel and carries their properties between a structure's element
 * and the control. A load reads the fields by name through TFields, which stops at the first
 * failure, and hands each value to a setter; a save writes the current state back the same way.
 * User events leave as SendMessage calls with an action, and the controls whose setters might
 * raise such events are silenced while they load. Edit, button, memo and list box wrap an inner
 * control that is kept at the wrapper's size and drawn from its picture. Memo, list box and combo
 * box also hold their loaded strings, so that ApplyStrings can show them once the control has a
 * parent.
 */
#include "launcher/kx_main_panel_controls.h"

#include <algorithm>
#include <functional>

#include "core/string_helpers.h"
#include "launcher/parent_main_panel.h"
#include "platform/colors.h"
#include "platform/paths.h"

namespace kv::launcher {

namespace {

constexpr char kMainPanelLabel[] = "MainPanel";

// The fields of one element read or written in order; after the first failure (reported by
// the structure access) nothing more is read or written.
class TFields {
 public:
  // Keeps only a reference to the access, so an instance is meant to live within one load or save.
  TFields(TStructAccess& a, int32_t n, int32_t e) : a_(a), n_(n), e_(e) {}
  // Handed by reference to each access call. Values set before a failure are not taken back, so a
  // load that returns false leaves the control partly updated.
  bool ok = true;

  // The setter runs at once, and only with a value that was really read, so a failed field leaves
  // the control's old value in place. The other reading templates follow the same pattern.
  template <class F>
  void Int(const char* f, F set) {
    if (!ok) return;
    const int32_t v = a_.ReadIntField(n_, e_, kMainPanelLabel, 1, ok, f);
    if (ok) set(v);
  }
  template <class F>
  void Bool(const char* f, F set) {
    if (!ok) return;
    const bool v = a_.ReadBoolField(n_, e_, kMainPanelLabel, ok, f);
    if (ok) set(v);
  }
  template <class F>
  void Str(const char* f, F set) {
    if (!ok) return;
    std::string v;
    a_.ReadStrField(n_, e_, kMainPanelLabel, v, ok, f);
    if (ok) set(v);
  }
  template <class F>
  void Color(const char* f, F set) {
    if (!ok) return;
    const platform::TColor v = a_.ReadColorField(n_, e_, kMainPanelLabel, ok, f);
    if (ok) set(v);
  }
  template <class F>
  void Char(const char* f, F set) {
    if (!ok) return;
    const char v = a_.ReadCharField(n_, e_, kMainPanelLabel, ok, f);
    if (ok) set(v);
  }
  // Fills the holder directly, without a setter in between, so callers test ok before they use the
  // lines.
  void List(const char* f, bool noEmptyLines, std::vector<std::string>& holder) {
    if (ok) a_.ReadListField(n_, e_, kMainPanelLabel, noEmptyLines, false, ok, nullptr, holder, f);
  }

  void PutInt(const char* f, int32_t v) {
    if (ok) a_.WriteIntField(n_, e_, kMainPanelLabel, 1, v, ok, f);
  }
  void PutBool(const char* f, bool v) {
    if (ok) a_.WriteBoolField(n_, e_, kMainPanelLabel, v, ok, f);
  }
  void PutStr(const char* f, const std::string& v) {
    if (ok) a_.WriteStrField(n_, e_, kMainPanelLabel, v, ok, f);
  }
  void PutColor(const char* f, platform::TColor v) {
    if (ok) a_.WriteColorField(n_, e_, kMainPanelLabel, v, ok, f);
  }
  // A zero character stands for none and is written as an empty string; the check of ok is left to
  // PutStr.
  void PutChar(const char* f, char v) { PutStr(f, v ? std::string(1, v) : std::string()); }
  void PutList(const char* f, const std::vector<std::string>& lines) {
    if (ok) a_.WriteListField(n_, e_, kMainPanelLabel, lines, ok, f);
  }

 private:
  TStructAccess& a_;
  int32_t n_, e_;
};

// Height and Width of any control.
void SetHeight(platform::TCanvasControl& c, int32_t v) { c.SetBounds(c.Left(), c.Top(), c.Width(), v); }
void SetWidth(platform::TCanvasControl& c, int32_t v) { c.SetBounds(c.Left(), c.Top(), v, c.Height()); }

// Gives the 0-based place of the first exact match, or -1. Upper and lower case are different
// texts here.
int IndexOf(const std::vector<std::string>& items, const std::string& text) {
  const auto it = std::find(items.begin(), items.end(), text);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

}  // namespace

// Edit

TKX_MainPanel_Edit::TKX_MainPanel_Edit(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 121, 21);
  edit_.SetParentWindow(NativeWindow());
  edit_.SetBorder(true);
  edit_.SetBounds(0, 0, Width(), Height());
  // Comes last, so that none of the set-up calls above can send a message to the program.
  SetHandlers(true);
}

void TKX_MainPanel_Edit::Resize() { edit_.SetBounds(0, 0, Width(), Height()); }

void TKX_MainPanel_Edit::SetHandlers(bool on) {
  // Clearing everything first makes the call repeatable: switching on twice still leaves one set
  // of handlers.
  edit_.Events = {};
  if (!on) return;
  edit_.Events.Change = [this] { SendMessage(actChange, true); };
  edit_.Events.Click = [this] { SendMessage(actClick, true); };
  edit_.Events.Exit = [this] { DoExit(); };
  // The character is replaced through the reference by what the filter returns. kind_ is looked up
  // at each key, so a kind loaded later needs no new handler; other kinds let every key through.
  edit_.Events.KeyPress = [this](char& c) {
    switch (kind_) {
      case eikInteger: c = KeyFilterInteger(c); break;
      case eikDate: c = KeyFilterDate(c); break;
      case eikReal: c = KeyFilterFloat(c); break;
      default: break;
    }
  };
}

// Checks the whole text when the edit is left, while the key filters see only one character at a
// time. Numbers lose the characters that do not fit, whereas a text that is no date is dropped
// entirely.
void TKX_MainPanel_Edit::DoExit() {
  const std::string text = edit_.Text();
  std::string kept = text;
  switch (kind_) {
    case eikInteger: kept = StrKeepIntChars(text); break;
    case eikReal: kept = StrKeepFloatChars(text); break;
    case eikDate: {
      bool complete = false;
      if (CheckDateText(text, complete)) kept.clear();  // true: no date
      break;
    }
    default: break;
  }
  // Only a text that was changed is set again, which spares an unchanged edit a needless
  // replacement.
  if (kept != text) edit_.SetText(kept);
  edit_.CaretToEnd();
  Invalidate();
}

bool TKX_MainPanel_Edit::LoadFromStructure() {
  // Setting the text and other properties below must not reach the program as if the user had
  // typed, so the events are off until the load is through.
  SetHandlers(false);
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Bool("AutoSelect", [&](bool v) { AutoSelect = v; });
  f.Bool("AutoSize", [&](bool v) { AutoSize = v; });
  // The number is kept for saving because the inner edit knows only whether it has a border. A
  // stored 2 shows a border and is saved as 2 again.
  f.Int("BorderStyle", [&](int32_t v) {
    BorderStyle = v;
    edit_.SetBorder(v != 0);
  });
  f.Int("CharCase", [&](int32_t v) { CharCase = v; });
  // The wrapper keeps the colour as stored, possibly a system colour, and that is what gets saved.
  // The inner edit receives the resolved RGB value.
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    edit_.SetColor(platform::ColorToRGB(v));
  });
  f.Bool("Enabled", [&](bool v) { edit_.SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Bool("HideSelection", [&](bool v) { edit_.SetHideSelection(v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  // Zero or less means no limit and becomes 32767 in the edit. The save turns 32767 back into 0,
  // so a stored 0 survives the round trip while a stored -5 comes back as 0.
  f.Int("MaxLength", [&](int32_t v) { edit_.SetMaxLength(v > 0 ? v : 32767); });
  f.Char("PasswordChar", [&](char v) { edit_.SetPasswordChar(v); });
  f.Bool("ReadOnly", [&](bool v) { edit_.SetReadOnly(v); });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  f.Str("Text", [&](const std::string& v) { edit_.SetText(v); });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  // After a failed load the handlers stay off, so the edit sends nothing until a later load
  // succeeds.
  if (!f.ok) return false;
  // An element without an input kind still gives an edit of free text.
  bool kindOk = true;
  // Read with a flag of its own instead of through TFields, so a failure here does not make the
  // whole load fail.
  const int32_t kind = Access().ReadIntField(Struct(), Element(), kMainPanelLabel, 1, kindOk, "Style");
  kind_ = kindOk ? kind : eikText;
  SetHandlers(true);
  return true;
}

bool TKX_MainPanel_Edit::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutBool("AutoSelect", AutoSelect);
  f.PutBool("AutoSize", AutoSize);
  f.PutInt("BorderStyle", BorderStyle);
  f.PutInt("CharCase", CharCase);
  f.PutColor("Color", Color());
  f.PutBool("Enabled", edit_.Enabled());
  f.PutInt("Height", Height());
  f.PutBool("HideSelection", edit_.HideSelection());
  f.PutStr("Hint", Hint());
  // The counterpart of the load: the limit that stands for none is written as 0.
  f.PutInt("MaxLength", edit_.MaxLength() == 32767 ? 0 : edit_.MaxLength());
  f.PutChar("PasswordChar", edit_.PasswordChar());
  f.PutBool("ReadOnly", edit_.ReadOnly());
  f.PutBool("TabStop", TabStop);
  f.PutStr("Text", edit_.Text());
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  return f.ok;
}

void TKX_MainPanel_Edit::PaintOn(platform::TCanvas& canvas, const platform::TBitmap&) {
  // The wrapper's position is used, since the inner edit sits at 0, 0 inside it and has the same
  // size.
  canvas.Draw(Left(), Top(), edit_.Picture());
}

// Button

TKX_MainPanel_Button::TKX_MainPanel_Button(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  // This size holds until Height and Width are loaded; the inner button copies it two lines
  // further down, so the order matters.
  SetBounds(0, 0, 75, 25);
  button_.SetParentWindow(NativeWindow());
  button_.SetBounds(0, 0, Width(), Height());
  button_.OnClick = [this] { SendMessage(actClick, true); };
}

// Height and Width are loaded into the wrapper alone; the inner button follows from here.
void TKX_MainPanel_Button::Resize() { button_.SetBounds(0, 0, Width(), Height()); }

bool TKX_MainPanel_Button::LoadFromStructure() {
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Str("Caption", [&](const std::string& v) { button_.SetCaption(v); });
  // Cancel and Default are only stored and saved in this class; the inner button is not told of
  // them.
  f.Bool("Cancel", [&](bool v) { Cancel = v; });
  f.Bool("Default", [&](bool v) { Default = v; });
  f.Bool("Enabled", [&](bool v) { button_.SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  return f.ok;
}

bool TKX_MainPanel_Button::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutStr("Caption", button_.Caption());
  f.PutBool("Cancel", Cancel);
  f.PutBool("Default", Default);
  f.PutBool("Enabled", button_.Enabled());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("TabStop", TabStop);
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  return f.ok;
}

void TKX_MainPanel_Button::PaintOn(platform::TCanvas& canvas, const platform::TBitmap&) {
  canvas.Draw(Left(), Top(), button_.Picture());
}

// Label

TKX_MainPanel_Label::TKX_MainPanel_Label(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {}

void TKX_MainPanel_Label::Click() { SendMessage(actClick, true); }

bool TKX_MainPanel_Label::LoadFromStructure() {
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Int("Alignment", [&](int32_t v) { SetAlignment(v); });
  f.Bool("AutoSize", [&](bool v) { SetAutoSize(v); });
  f.Str("Caption", [&](const std::string& v) { SetCaption(v); });
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    Restyle();
  });
  f.Bool("Enabled", [&](bool v) { SetEnabled(v); });
  // Fit runs after each stored dimension. AutoSize and Caption have been read by then, while
  // WordWrap still follows and goes through its own setter.
  f.Int("Height", [&](int32_t v) {
    SetHeight(*this, v);
    Fit();
  });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Int("Layout", [&](int32_t v) { SetLayout(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("Transparent", [&](bool v) { SetTransparent(v); });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) {
    SetWidth(*this, v);
    Fit();
  });
  f.Bool("WordWrap", [&](bool v) { SetWordWrap(v); });
  return f.ok;
}

bool TKX_MainPanel_Label::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutInt("Alignment", Alignment());
  f.PutBool("AutoSize", AutoSize());
  f.PutStr("Caption", Caption());
  f.PutColor("Color", Color());
  f.PutBool("Enabled", Enabled());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutInt("Layout", Layout());
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("Transparent", Transparent());
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  f.PutBool("WordWrap", WordWrap());
  return f.ok;
}

// Panel

TKX_MainPanel_Panel::TKX_MainPanel_Panel(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  // The size until the element's Height and Width are read; with a failed load it may be the one
  // that stays.
  SetBounds(0, 0, 185, 41);
}

void TKX_MainPanel_Panel::Click() { SendMessage(actClick, true); }

bool TKX_MainPanel_Panel::LoadFromStructure() {
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Int("Alignment", [&](int32_t v) { SetAlignment(v); });
  f.Bool("AutoSize", [&](bool v) { SetAutoSize(v); });
  f.Int("BevelInner", [&](int32_t v) { SetBevelInner(v); });
  f.Int("BevelOuter", [&](int32_t v) { SetBevelOuter(v); });
  f.Int("BorderStyle", [&](int32_t v) { SetBorderStyle(v); });
  f.Int("BorderWidth", [&](int32_t v) { SetBorderWidth(v); });
  f.Str("Caption", [&](const std::string& v) { SetCaption(v); });
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    Restyle();
  });
  f.Bool("Enabled", [&](bool v) { SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  // Locked and TabStop are held as plain values for the save, without any effect on the panel
  // here.
  f.Bool("Locked", [&](bool v) { Locked = v; });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  return f.ok;
}

bool TKX_MainPanel_Panel::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutInt("Alignment", Alignment());
  f.PutBool("AutoSize", AutoSize());
  f.PutInt("BevelInner", BevelInner());
  f.PutInt("BevelOuter", BevelOuter());
  f.PutInt("BorderStyle", BorderStyle());
  f.PutInt("BorderWidth", BorderWidth());
  f.PutStr("Caption", Caption());
  f.PutColor("Color", Color());
  f.PutBool("Enabled", Enabled());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutBool("Locked", Locked);
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("TabStop", TabStop);
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  return f.ok;
}

// Check box and radio button: the same fields, the check box's AllowGrayed after Alignment
// and State after ShowHint.

namespace {

// The two hooks let a caller read extra fields at fixed places in the sequence. They work on the
// same TFields, so they too do nothing after a failure, and an empty hook is skipped. The tab stop
// comes as a separate reference because the control is known here only as a TCheckControl.
void LoadCheckControl(TFields& f, platform::TCheckControl& b, bool& tabStop, const std::function<void()>& afterAlignment,
                      const std::function<void()>& afterShowHint) {
  f.Int("Tag", [&](int32_t v) { b.SetTag(v); });
  f.Int("Alignment", [&](int32_t v) { b.SetAlignment(v); });
  if (afterAlignment) afterAlignment();
  f.Str("Caption", [&](const std::string& v) { b.SetCaption(v); });
  f.Bool("Checked", [&](bool v) { b.SetChecked(v); });
  f.Color("Color", [&](platform::TColor v) {
    b.SetColor(v);
    b.Restyle();
  });
  f.Bool("Enabled", [&](bool v) { b.SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(b, v); });
  f.Str("Hint", [&](const std::string& v) { b.SetHint(v); });
  f.Bool("ShowHint", [&](bool v) { b.SetShowHint(v); });
  if (afterShowHint) afterShowHint();
  f.Bool("TabStop", [&](bool v) { tabStop = v; });
  f.Bool("Visible", [&](bool v) { b.SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(b, v); });
}

// Writes in the order in which LoadCheckControl reads, with the hooks at the same two places. The
// tab stop is passed by value, as nothing comes back.
void SaveCheckControl(TFields& f, platform::TCheckControl& b, bool tabStop, const std::function<void()>& afterAlignment,
                      const std::function<void()>& afterShowHint) {
  f.PutInt("Tag", static_cast<int32_t>(b.Tag()));
  f.PutInt("Alignment", b.Alignment());
  if (afterAlignment) afterAlignment();
  f.PutStr("Caption", b.Caption());
  f.PutBool("Checked", b.Checked());
  f.PutColor("Color", b.Color());
  f.PutBool("Enabled", b.Enabled());
  f.PutInt("Height", b.Height());
  f.PutStr("Hint", b.Hint());
  f.PutBool("ShowHint", b.ShowHint());
  if (afterShowHint) afterShowHint();
  f.PutBool("TabStop", tabStop);
  f.PutBool("Visible", b.Visible());
  f.PutInt("Width", b.Width());
}

}  // namespace

TKX_MainPanel_CheckBox::TKX_MainPanel_CheckBox(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : platform::TCheckControl(platform::ckCheckBox), TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 97, 17);
  OnClick = [this] { SendMessage(actClick, true); };
}

bool TKX_MainPanel_CheckBox::LoadFromStructure() {
  TFields f(Access(), Struct(), Element());
  // State is read after Checked, so it has the last word where the two differ, and after
  // AllowGrayed, so the permission for a third state is already set when the state arrives.
  LoadCheckControl(
      f, *this, TabStop, [&] { f.Bool("AllowGrayed", [&](bool v) { SetAllowGrayed(v); }); },
      [&] { f.Int("State", [&](int32_t v) { SetState(v); }); });
  return f.ok;
}

bool TKX_MainPanel_CheckBox::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  // Both Checked and State are written, so a load finds the plain value first and the full state
  // after it.
  SaveCheckControl(
      f, *this, TabStop, [&] { f.PutBool("AllowGrayed", AllowGrayed()); }, [&] { f.PutInt("State", State()); });
  return f.ok;
}

TKX_MainPanel_RadioButton::TKX_MainPanel_RadioButton(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : platform::TCheckControl(platform::ckRadioButton), TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 113, 17);
  // Goes through Clicked and not straight to SendMessage, because the neighbours must be cleared
  // first.
  OnClick = [this] { Clicked(); };
}

void TKX_MainPanel_RadioButton::Clicked() {
  // The others of the row are cleared and written back before the program hears of it.
  for (TKX_MainPanel_Control* c : builder_.RowSiblings(*this)) {
    // The siblings may be controls of other types, and this button may be among them; both are
    // passed over. Each other radio button is saved in full, so its element no longer says that it
    // is checked when the program reacts to the click.
    auto* radio = dynamic_cast<TKX_MainPanel_RadioButton*>(c);
    if (!radio || radio == this) continue;
    radio->SetChecked(false);
    radio->SaveToStructure();
  }
  SendMessage(actClick, true);
}

bool TKX_MainPanel_RadioButton::LoadFromStructure() {
  // While Checked is being set, a click handler could run Clicked, which would clear the
  // neighbours and overwrite their elements. It is put back only after a complete load, so a
  // button that failed to load stays silent.
  OnClick = nullptr;
  TFields f(Access(), Struct(), Element());
  LoadCheckControl(f, *this, TabStop, nullptr, nullptr);
  if (f.ok) OnClick = [this] { Clicked(); };
  return f.ok;
}

bool TKX_MainPanel_RadioButton::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  SaveCheckControl(f, *this, TabStop, nullptr, nullptr);
  return f.ok;
}

// Memo

TKX_MainPanel_Memo::TKX_MainPanel_Memo(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 185, 89);
  // The wrapper's colour is set first because the inner memo takes its resolved form from Color()
  // below.
  SetColor(platform::clWindow);
  memo_.SetParentWindow(NativeWindow());
  memo_.SetColor(platform::ColorToRGB(Color()));
  memo_.SetBounds(0, 0, Width(), Height());
  memo_.Show();
  // The handlers stay attached for good and test handlers_ when they run, so silencing the memo
  // means no more than clearing that flag.
  memo_.Events.Change = [this] {
    if (handlers_) SendMessage(actChange, true);
  };
  memo_.Events.Click = [this] {
    if (handlers_) SendMessage(actClick, true);
  };
  handlers_ = true;
}

void TKX_MainPanel_Memo::Resize() { memo_.SetBounds(0, 0, Width(), Height()); }

void TKX_MainPanel_Memo::PaintOn(platform::TCanvas& canvas, const platform::TBitmap&) {
  canvas.Draw(Left(), Top(), memo_.Picture());
}

void TKX_MainPanel_Memo::ShowLines(const std::vector<std::string>& lines) {
  // The former state is put back instead of simply switching on. Called within a load, the memo
  // stays silent until the load ends; called from ApplyStrings, it returns to whatever it was.
  const bool on = handlers_;
  handlers_ = false;
  memo_.SetLines(lines);
  memo_.CaretToEnd();
  handlers_ = on;
}

// For a memo that had no parent when it was loaded: held_ still has the lines of the last load.
void TKX_MainPanel_Memo::ApplyStrings() { ShowLines(held_); }

bool TKX_MainPanel_Memo::LoadFromStructure() {
  handlers_ = false;
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Int("Alignment", [&](int32_t v) { memo_.SetAlignment(v); });
  f.Int("BorderStyle", [&](int32_t v) {
    BorderStyle = v;
    memo_.SetBorder(v != 0);
  });
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    memo_.SetColor(platform::ColorToRGB(v));
  });
  f.Bool("Enabled", [&](bool v) { memo_.SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Bool("HideSelection", [&](bool v) { memo_.SetHideSelection(v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  // Empty lines are kept here, as they are part of a text; the combo box asks for them to be left
  // out.
  f.List("Lines", false, held_);
  // Placed controls take their lines at once; the builder gives them to the others later.
  if (f.ok && ParentWindow()) ShowLines(held_);
  // Passed on as stored and saved the same way, without the edit's exchange of 0 and 32767.
  f.Int("MaxLength", [&](int32_t v) { memo_.SetMaxLength(v); });
  f.Bool("ReadOnly", [&](bool v) { memo_.SetReadOnly(v); });
  // Kept in a field as well as passed on; the save takes the number from the field and does not
  // ask the memo.
  f.Int("ScrollBars", [&](int32_t v) {
    ScrollBars = v;
    memo_.SetScrollBars(v);
  });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Bool("WantReturns", [&](bool v) { memo_.SetWantReturns(v); });
  f.Bool("WantTabs", [&](bool v) { memo_.SetWantTabs(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  f.Bool("WordWrap", [&](bool v) {
    WordWrap = v;
    memo_.SetWordWrap(v);
  });
  // The events come back only if every field was read; otherwise the memo stays silent.
  handlers_ = f.ok;
  return f.ok;
}

bool TKX_MainPanel_Memo::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutInt("Alignment", memo_.Alignment());
  f.PutInt("BorderStyle", BorderStyle);
  f.PutColor("Color", Color());
  f.PutBool("Enabled", memo_.Enabled());
  f.PutInt("Height", Height());
  f.PutBool("HideSelection", memo_.HideSelection());
  f.PutStr("Hint", Hint());
  // Taken from the memo and not from held_, so the user's changes are saved. A memo loaded without
  // a parent therefore needs ApplyStrings before its first save.
  f.PutList("Lines", memo_.Lines());
  f.PutInt("MaxLength", memo_.MaxLength());
  f.PutBool("ReadOnly", memo_.ReadOnly());
  f.PutInt("ScrollBars", ScrollBars);
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("TabStop", TabStop);
  f.PutBool("Visible", Visible());
  f.PutBool("WantReturns", memo_.WantReturns());
  f.PutBool("WantTabs", memo_.WantTabs());
  f.PutInt("Width", Width());
  f.PutBool("WordWrap", WordWrap);
  return f.ok;
}

// List box

TKX_MainPanel_ListBox::TKX_MainPanel_ListBox(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 121, 97);
  SetColor(platform::clWindow);
  list_.SetParentWindow(NativeWindow());
  list_.SetColor(platform::ColorToRGB(Color()));
  list_.SetBounds(0, 0, Width(), Height());
  list_.Show();
  list_.OnClick = [this] {
    if (handlers_) SendMessage(actClick, true);
  };
  // Set after the list has its parent, colour and size, so a click raised during the set-up would
  // not be passed on.
  handlers_ = true;
}

void TKX_MainPanel_ListBox::Resize() { list_.SetBounds(0, 0, Width(), Height()); }

void TKX_MainPanel_ListBox::PaintOn(platform::TCanvas& canvas, const platform::TBitmap&) {
  canvas.Draw(Left(), Top(), list_.Picture());
}

void TKX_MainPanel_ListBox::SetItems(const std::vector<std::string>& items) {
  // Sorts a copy, so held_ keeps its order. The comparison goes by bytes, which puts capitals
  // before small letters: b, a, C becomes C, a, b.
  std::vector<std::string> shown = items;
  if (Sorted) std::sort(shown.begin(), shown.end());
  list_.SetItems(shown);
}

std::string TKX_MainPanel_ListBox::SelectedText() const {
  // Positions are counted from 1. With several choices allowed, the first and third items give "1,
  // 3"; otherwise the current item alone gives, for instance, "1". Nothing selected gives an empty
  // text.
  if (list_.MultiSelect()) {
    std::string out;
    for (int i = 0; i < list_.Count(); ++i)
      if (list_.Selected(i)) out += (out.empty() ? "" : ", ") + std::to_string(i + 1);
    return out;
  }
  return list_.ItemIndex() >= 0 ? std::to_string(list_.ItemIndex() + 1) : "";
}

void TKX_MainPanel_ListBox::MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) {
  // The list fills the wrapper from 0, 0, so the point needs no conversion. Of the modifier keys
  // only Shift and Ctrl are passed on, the two that can extend a selection.
  if (button == platform::mbLeft) list_.ClickAt(x, y, shift & (platform::ssShift | platform::ssCtrl));
}

// Goes through SetItems, so lines that were held back are sorted too when Sorted was loaded.
void TKX_MainPanel_ListBox::ApplyStrings() { SetItems(held_); }

bool TKX_MainPanel_ListBox::LoadFromStructure() {
  handlers_ = false;
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Int("BorderStyle", [&](int32_t v) {
    BorderStyle = v;
    list_.SetBorder(v != 0);
  });
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    list_.SetColor(platform::ColorToRGB(v));
  });
  // Columns, IntegralHeight, Style and TabWidth are stored for the save only; the inner list is
  // not given them.
  f.Int("Columns", [&](int32_t v) { Columns = v; });
  f.Bool("Enabled", [&](bool v) { list_.SetEnabled(v); });
  f.Bool("ExtendedSelect", [&](bool v) { list_.SetExtendedSelect(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Bool("IntegralHeight", [&](bool v) { IntegralHeight = v; });
  f.Int("ItemHeight", [&](int32_t v) { list_.SetItemHeight(v); });
  f.List("Lines", false, held_);
  // Without a parent the lines wait in held_ for ApplyStrings.
  if (f.ok && ParentWindow()) SetItems(held_);
  f.Bool("MultiSelect", [&](bool v) { list_.SetMultiSelect(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  // The lines are read before this field, so a list already filled has to be sorted again here.
  f.Bool("Sorted", [&](bool v) {
    Sorted = v;
    if (v) SetItems(list_.Items());
  });
  f.Int("Style", [&](int32_t v) { Style = v; });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  f.Int("TabWidth", [&](int32_t v) { TabWidth = v; });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  handlers_ = f.ok;
  return f.ok;
}

bool TKX_MainPanel_ListBox::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutInt("BorderStyle", BorderStyle);
  f.PutColor("Color", Color());
  f.PutInt("Columns", Columns);
  f.PutBool("Enabled", list_.Enabled());
  f.PutBool("ExtendedSelect", list_.ExtendedSelect());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutBool("IntegralHeight", IntegralHeight);
  f.PutInt("ItemHeight", list_.ItemHeight());
  // Writes the items as shown, so a sorted list goes back to the element in its sorted order and
  // not in the order it was loaded.
  f.PutList("Lines", list_.Items());
  f.PutBool("MultiSelect", list_.MultiSelect());
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("Sorted", Sorted);
  f.PutInt("Style", Style);
  f.PutBool("TabStop", TabStop);
  f.PutInt("TabWidth", TabWidth);
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  // Goes one way only: the load does not read it, so the selection is not restored from this text.
  f.PutStr("Selected", SelectedText());
  return f.ok;
}

// Combo box

TKX_MainPanel_ComboBox::TKX_MainPanel_ComboBox(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 145, 21);
  // Hints are on from the start here; the element's own ShowHint replaces this on load.
  SetShowHint(true);
  handlers_ = true;
  OnChange = [this] {
    if (handlers_) SendMessage(actChange, true);
  };
  OnClick = [this] {
    if (handlers_) SendMessage(actClick, true);
  };
  OnEnter = [this] { DoEnter(); };
}

void TKX_MainPanel_ComboBox::SelectStored() {
  // A stored position counts before the stored text. With no position (-1) the text is looked up
  // among the items, so the text of the second item selects index 1; a text that is not among them
  // gives -1 and no selection.
  SetItemIndex(storedIndex_ < 0 ? IndexOf(Items(), storedText_) : storedIndex_);
  // No item: the box keeps the text it was given.
  if (ItemIndex() < 0) SetText(storedText_);
}

void TKX_MainPanel_ComboBox::ApplyStrings() {
  // The items must be in place before the selection, which looks up a position or a text among
  // them.
  SetItems(held_);
  SelectStored();
}

void TKX_MainPanel_ComboBox::DoEnter() {
  // Entering the box sends its own action, kept apart from a click or a change, and is silenced
  // like them during a load.
  if (handlers_) SendMessage(actEnterCombo, true);
}

bool TKX_MainPanel_ComboBox::LoadFromStructure() {
  handlers_ = false;
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Color("Color", [&](platform::TColor v) {
    SetColor(v);
    Restyle();
  });
  f.Bool("Enabled", [&](bool v) { SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Int("ItemHeight", [&](int32_t v) { SetItemHeight(v); });
  // Empty lines are left out here, unlike in the memo and the list box. Stored positions count the
  // items that remain.
  f.List("Lines", true, held_);
  if (f.ok && ParentWindow()) SetItems(held_);
  f.Int("MaxLength", [&](int32_t v) { SetMaxLength(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("Sorted", [&](bool v) { SetSorted(v); });
  f.Int("Style", [&](int32_t v) {
    StyleNumber = v;
    SetStyle(v);
  });
  f.Bool("TabStop", [&](bool v) { TabStop = v; });
  // The text is kept besides being shown, because SelectStored needs it later, after the items may
  // have replaced what the box displays.
  f.Str("Text", [&](const std::string& v) {
    storedText_ = v;
    SetText(v);
  });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  // Read last, because the selection depends on the items, their sorting and the text above.
  f.Int("ItemIndex", [&](int32_t v) {
    // The element counts from 1 with 0 for none: a stored 3 becomes index 2 and a stored 0 becomes
    // -1.
    storedIndex_ = v - 1;
    // Leaves only this setter, not the load: the selection is made later by ApplyStrings, when the
    // items are there.
    if (!ParentWindow()) return;
    // When a position was stored, the text found through it is written to the element afterwards,
    // so that Text and ItemIndex agree. A box without a stored position leaves the element's text
    // untouched.
    SelectStored();
    // The box's own text goes back to the element.
    if (storedIndex_ >= 0) Access().PutStr(Struct(), Element(), "Text", Text(), 1);
  });
  handlers_ = f.ok;
  return f.ok;
}

bool TKX_MainPanel_ComboBox::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutColor("Color", Color());
  f.PutBool("Enabled", Enabled());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutInt("ItemHeight", ItemHeight());
  f.PutList("Lines", Items());
  f.PutInt("MaxLength", MaxLength());
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("Sorted", Sorted());
  f.PutInt("Style", StyleNumber);
  f.PutBool("TabStop", TabStop);
  f.PutStr("Text", Text());
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  // The reverse of the load: no selection, -1, is written as 0 and index 2 as 3.
  f.PutInt("ItemIndex", ItemIndex() + 1);
  return f.ok;
}

// Speed button

TKX_MainPanel_SpeedButton::TKX_MainPanel_SpeedButton(TParentMainPanel& builder, TKX_MainPanel_Object& object)
    : TKX_MainPanel_Control(builder, object) {
  SetBounds(0, 0, 23, 22);
  OnClick = [this] { SendMessage(actClick, true); };
}

bool TKX_MainPanel_SpeedButton::LoadFromStructure() {
  TFields f(Access(), Struct(), Element());
  f.Int("Tag", [&](int32_t v) { SetTag(v); });
  f.Bool("Enabled", [&](bool v) { SetEnabled(v); });
  f.Int("Height", [&](int32_t v) { SetHeight(*this, v); });
  f.Str("Hint", [&](const std::string& v) { SetHint(v); });
  f.Bool("ShowHint", [&](bool v) { SetShowHint(v); });
  f.Bool("Visible", [&](bool v) { SetVisible(v); });
  f.Int("Width", [&](int32_t v) { SetWidth(*this, v); });
  f.Bool("Flat", [&](bool v) { SetFlat(v); });
  // ImageFlag is carried from load to save without influencing which picture is shown.
  f.Bool("ImageFlag", [&](bool v) { ImageFlag = v; });
  f.Str("Glyph", [&](const std::string& v) {
    // The name is what the save writes back, whether or not a picture is found for it.
    GlyphName = v;
    platform::TBitmap picture;
    // The builder's source is asked first, if one is set, and counts only when it delivers a
    // picture with some width. Otherwise the name is tried as a file. If neither gives a picture,
    // the empty bitmap is set all the same, which replaces the glyph of an earlier load.
    const bool supplied = builder_.OpenPicture && builder_.OpenPicture(v, picture) && picture.Width() > 0;
    if (!supplied && !v.empty() && platform::FileExists(v)) picture.LoadFromFile(platform::NativePath(v));
    SetGlyph(picture);
  });
  f.Int("NumGlyphs", [&](int32_t v) { SetNumGlyphs(v); });
  f.Str("Caption", [&](const std::string& v) { SetCaption(v); });
  f.Bool("AllowAllUp", [&](bool v) { SetAllowAllUp(v); });
  f.Bool("Down", [&](bool v) { SetDown(v); });
  f.Int("GroupIndex", [&](int32_t v) { SetGroupIndex(v); });
  f.Int("Layout", [&](int32_t v) { SetLayout(v); });
  f.Int("Margin", [&](int32_t v) { SetMargin(v); });
  f.Int("Spacing", [&](int32_t v) { SetSpacing(v); });
  f.Bool("Transparent", [&](bool v) { SetTransparent(v); });
  return f.ok;
}

bool TKX_MainPanel_SpeedButton::SaveToStructure() {
  TFields f(Access(), Struct(), Element());
  f.PutInt("Tag", static_cast<int32_t>(Tag()));
  f.PutBool("Enabled", Enabled());
  f.PutInt("Height", Height());
  f.PutStr("Hint", Hint());
  f.PutBool("ShowHint", ShowHint());
  f.PutBool("Visible", Visible());
  f.PutInt("Width", Width());
  f.PutBool("ImageFlag", ImageFlag);
  f.PutStr("Caption", Caption());
  // Only the name goes into the element, never the picture itself, so the next load has to find
  // the picture again.
  f.PutStr("Glyph", GlyphName);
  f.PutBool("Flat", Flat());
  f.PutBool("AllowAllUp", AllowAllUp());
  f.PutBool("Down", Down());
  f.PutInt("GroupIndex", GroupIndex());
  f.PutInt("Layout", Layout());
  f.PutInt("Margin", Margin());
  f.PutInt("NumGlyphs", NumGlyphs());
  f.PutInt("Spacing", Spacing());
  f.PutBool("Transparent", Transparent());
  return f.ok;
}

std::unique_ptr<TKX_MainPanel_Control> NewMainPanelControl(int32_t type, TParentMainPanel& builder,
                                                           TKX_MainPanel_Object& object) {
  // The caller owns the result, which has its default size and no values from the element yet;
  // LoadFromStructure must follow.
  switch (type) {
    case mptEdit: return std::make_unique<TKX_MainPanel_Edit>(builder, object);
    case mptButton: return std::make_unique<TKX_MainPanel_Button>(builder, object);
    case mptLabel: return std::make_unique<TKX_MainPanel_Label>(builder, object);
    case mptPanel: return std::make_unique<TKX_MainPanel_Panel>(builder, object);
    case mptCheckBox: return std::make_unique<TKX_MainPanel_CheckBox>(builder, object);
    case mptRadioButton: return std::make_unique<TKX_MainPanel_RadioButton>(builder, object);
    case mptMemo: return std::make_unique<TKX_MainPanel_Memo>(builder, object);
    case mptListBox: return std::make_unique<TKX_MainPanel_ListBox>(builder, object);
    case mptComboBox: return std::make_unique<TKX_MainPanel_ComboBox>(builder, object);
    case mptSpeedButton: return std::make_unique<TKX_MainPanel_SpeedButton>(builder, object);
    // An unknown type gives a null pointer, which the caller has to test before using the control.
    default: return nullptr;
  }
}

}  // namespace kv::launcher
