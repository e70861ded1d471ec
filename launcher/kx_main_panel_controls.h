/*
 * Joins controls of the user-interface library to the interface TKX_MainPanel_Control, so that the
 * panel can load, save and place them alike. Label, panel, check box, radio button, combo box and
 * speed button are themselves the library control. Edit, button, memo and list box are plain
 * canvas controls with the library control held inside, and these four also override Resize and
 * PaintOn. Memo, list box and combo box are in addition their own strings owner: StringsOwner
 * hands out the object, and ApplyStrings is the call back into it.
 */
#pragma once
// The ten controls of the main panel, each over its control of the user-interface library.
// A load reads the element's fields in a fixed order and sets each property at once; the
// first field it cannot read ends it. Integers go to the library property of the same name,
// enumerations by their ordinal number.
#include <cstdint>
#include <string>
#include <vector>

#include "launcher/kx_main_panel_object.h"
#include "launcher/sk_combo_hint.h"
#include "platform/button_control.h"
#include "platform/check_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/list_box_control.h"
#include "platform/memo_control.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"

namespace kv::launcher {

// The input kinds of an edit.
enum TEditInputKind : int32_t { eikText, eikInteger, eikDate, eikReal };

class TKX_MainPanel_Edit : public platform::TCanvasControl, public TKX_MainPanel_Control {
 public:
  // Both arguments are references, so a caller needs a live builder and a live element before it
  // can create the control.
  TKX_MainPanel_Edit(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  // The canvas control and the panel interface are separate bases and can lie at different
  // addresses. Code that holds only the interface gets the control here, not by a reinterpreting
  // cast.
  platform::TCanvasControl& Control() override { return *this; }
  // There is no rollback: if the third field cannot be read, the first two are already applied and
  // the later ones keep the values they had.
  bool LoadFromStructure() override;
  bool SaveToStructure() override;

  // The inner library control, a different object from the one Control() returns. The reference is
  // good only as long as this object lives.
  platform::TEditControl& Edit() { return edit_; }
  int32_t InputKind() const { return kind_; }
  // Leaving the field: the text reformatted by the input kind.
  void DoExit();
  void PaintOn(platform::TCanvas& canvas, const platform::TBitmap& parent) override;

  // Plain fields, here and in the classes below: assigning one runs no code, so the inner control
  // does not change until something passes the value on.
  bool AutoSelect = true, AutoSize = true;
  int32_t BorderStyle = 1, CharCase = 0;

 protected:
  void Resize() override;

 private:
  void SetHandlers(bool on);
  // Held by value, so it is destroyed before the canvas control base of this object.
  platform::TEditControl edit_;
  // A plain integer, not the enumeration, so it can hold a number outside 0 to 3. A date edit has
  // 2 here.
  int32_t kind_ = eikText;
};

class TKX_MainPanel_Button : public platform::TCanvasControl, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_Button(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  platform::TButtonControl& Button() { return button_; }
  void PaintOn(platform::TCanvas& canvas, const platform::TBitmap& parent) override;
  bool Cancel = false, Default = false;

 protected:
  void Resize() override;

 private:
  platform::TButtonControl button_;
};

class TKX_MainPanel_Label : public platform::TLabelControl, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_Label(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;

 protected:
  void Click() override;
};

class TKX_MainPanel_Panel : public platform::TPanelControl, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_Panel(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;

 protected:
  void Click() override;
};

class TKX_MainPanel_CheckBox : public platform::TCheckControl, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_CheckBox(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
};

// Shares its library base with the check box, so a test for TCheckControl matches both; tell them
// apart by the class itself.
class TKX_MainPanel_RadioButton : public platform::TCheckControl, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_RadioButton(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;

 private:
  // Private and not marked as an override, unlike Click in the label and the panel, so it depends
  // on this class to call it or hand it out as a handler.
  void Clicked();
};

// Lines of text in the platform's memo.
class TKX_MainPanel_Memo : public platform::TCanvasControl, public TKX_MainPanel_Control, public IKXStringsOwner {
 public:
  TKX_MainPanel_Memo(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  void ApplyStrings() override;
  void PaintOn(platform::TCanvas& canvas, const platform::TBitmap& parent) override;

  platform::TMemoControl& Memo() { return memo_; }
  // Returns a vector of its own: changing the result leaves the memo as it was.
  std::vector<std::string> Lines() const { return memo_.Lines(); }
  int32_t BorderStyle = 1, ScrollBars = 0;
  bool WordWrap = true;

  // One override serves whichever base the call comes through. The qualified name matters: an
  // unqualified call would come back to this function and recurse without end.
  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override {
    return TKX_MainPanel_Control::QueryInterface(iid, out);
  }
  // The constant 1 means that references are not counted. Holding the interface does not keep the
  // memo alive, and the last Release does not destroy it, so pointers must be dropped before the
  // control goes.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 protected:
  // A borrowed pointer to this same object, converted to its strings base; the caller must not
  // delete it.
  IKXStringsOwner* StringsOwner() override { return this; }
  void Resize() override;

 private:
  // New lines, typed after the last one.
  void ShowLines(const std::vector<std::string>& lines);
  platform::TMemoControl memo_;
  std::vector<std::string> held_;
  bool handlers_ = false;
};

class TKX_MainPanel_ListBox : public platform::TCanvasControl, public TKX_MainPanel_Control, public IKXStringsOwner {
 public:
  TKX_MainPanel_ListBox(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  void ApplyStrings() override;
  void PaintOn(platform::TCanvas& canvas, const platform::TBitmap& parent) override;

  platform::TListBoxControl& ListBox() { return list_; }
  std::vector<std::string> Items() const { return list_.Items(); }
  void SetItems(const std::vector<std::string>& items);
  // One number cannot describe a multi-selection; where "1, 3" is possible, use SelectedText.
  int ItemIndex() const { return list_.ItemIndex(); }
  // "1, 3" for a multi-selection, "2" for one item, empty for none.
  std::string SelectedText() const;

  int32_t BorderStyle = 1, Columns = 0, Style = 0, TabWidth = 0;
  bool IntegralHeight = false, Sorted = false;

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override {
    return TKX_MainPanel_Control::QueryInterface(iid, out);
  }
  // Uncounted as in the memo: lifetime belongs to whoever owns the control.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 protected:
  IKXStringsOwner* StringsOwner() override { return this; }
  void Resize() override;
  // A click that reaches the panel's own window goes on to the list at the same point.
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  platform::TListBoxControl list_;
  std::vector<std::string> held_;
  bool handlers_ = false;
};

// Needs no inner control or accessor, since the combo box base is itself the canvas control that
// Control() returns.
class TKX_MainPanel_ComboBox : public TSkComboHint, public TKX_MainPanel_Control, public IKXStringsOwner {
 public:
  TKX_MainPanel_ComboBox(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  void ApplyStrings() override;
  // Entering the box.
  void DoEnter();

  // The element's Style as read (the box takes the styles it knows).
  int32_t StyleNumber = 0;

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override {
    return TKX_MainPanel_Control::QueryInterface(iid, out);
  }
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 protected:
  IKXStringsOwner* StringsOwner() override { return this; }

 private:
  // Takes no argument, so what is to be selected must already be held in the object before the
  // call.
  void SelectStored();
  std::vector<std::string> held_;
  std::string storedText_;
  // Starts at -1 and not 0, so that an index not yet set cannot be mistaken for index 0.
  int storedIndex_ = -1;
  bool handlers_ = false;
};

class TKX_MainPanel_SpeedButton : public platform::TSpeedButton, public TKX_MainPanel_Control {
 public:
  TKX_MainPanel_SpeedButton(TParentMainPanel& builder, TKX_MainPanel_Object& object);
  platform::TCanvasControl& Control() override { return *this; }
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  bool ImageFlag = false;
  // Only text: assigning a name does not by itself change the picture on the button.
  std::string GlyphName;
};

}  // namespace kv::launcher
