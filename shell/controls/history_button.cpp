/*
 * Ties a drop-down button to an input field and lets the user put a line of its list into that
 * field. Button and field point at each other through Field and History, and whoever ends the tie
 * clears History only while it still names this button. A click or Shift+Down leads from
 * HandleEvent to OpenList, which runs the list, stores the picked line in the field and posts a
 * message. MakeHistory chooses the class from the kind of field before Init runs; a later ID_INP
 * goes through SetFieldNumber and Rebind, which builds a new list.
 */
#include "shell/controls/history_button.h"

#include <cstdio>
#include <cstring>

#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_kinds.h"
#include "shell/controls/control_params.h"
#include "shell/controls/input_field.h"
#include "shell/controls/struct_strings.h"
#include "shell/controls/khi_key.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

TKhiHistoryButton::~TKhiHistoryButton() {
  // A button bound later to the same field has taken History over, and its pointer must stay.
  // Field is read here, so it has to be alive or null.
  if (Field && Field->History == this) Field->History = nullptr;
}

void TKhiHistoryButton::Init(TKhiInputField* field, std::int32_t size, std::int32_t rows) {
  Field = field;
  if (field)
    TKhiObject::InitDirect(field->x2 + 1, field->y1, size, size, "", 6, 0, nullptr, nullptr, -1);
  else
    TKhiObject::InitDirect(10, 10, size, size, "", 6, 0, nullptr, nullptr, -1);
  FaceColour = 7;
  if (field) field->History = this;
  MakeList(rows);
}

void TKhiHistoryButton::MakeList(std::int32_t rows) {
  if (Field) {
    // The list's offset counts from the button, which starts one pixel right of the field. A field
    // from x 20 to 119 puts the button at 120 and gives -100, the field's own left edge. Width 100
    // and height 20 make the list 120 wide, enough for the field and a button as wide as the field
    // is high.
    List = std::make_unique<TKhiHistoryList>(this, Field->FontIndex, Field->x1 - Field->x2 - 1, Field->height,
                                             Field->width + Field->height, rows, 2, true);
    if (const std::string text = Field->GetText(); !text.empty()) List->AddText(text);
  } else {
    List = std::make_unique<TKhiHistoryList>(this, 0, 10, 10, 10, rows, 2, true);
  }
}

void TKhiHistoryButton::Done() {
  // Both ends of the tie are cleared, so the destructor no longer touches a field that may be gone
  // by then.
  if (Field && Field->History == this) Field->History = nullptr;
  Field = nullptr;
  List.reset();
}

void TKhiHistoryButton::DrawFace(bool pressed) {
  const TShRect& s = ScreenRect;
  if (pressed) {
    DrawButtonDown(s.x1, s.y1, s.x2, s.y2, FaceColour, FaceColour, 2, true);
    DrawDropGlyph(s.x1, s.y1 + 1, s.x2, s.y2 + 1, kWindowBackground);
  } else {
    DrawButtonUp(s.x1, s.y1, s.x2, s.y2, FaceColour, FaceColour, 2, true);
    DrawDropGlyph(s.x1, s.y1, s.x2, s.y2, kWindowBackground);
  }
}

void TKhiHistoryButton::Draw() { DrawFace(false); }

void TKhiHistoryButton::SetSource(TKhiItemSource* source, bool redraw, bool owns) {
  if (List) List->SetSource(source, redraw, owns);
}

void TKhiHistoryButton::AddText(std::string_view text) {
  if (List) List->AddText(text);
}

std::string TKhiHistoryButton::GetText() const {
  return List && List->Count() > 0 && List->Selected >= 1 ? List->Source->GetAt(1) : std::string();
}

void TKhiHistoryButton::Rebind() {
  if (!Field) {
    std::fputc('\a', stderr);  // the beep of a button without field
    return;
  }
  SetBounds(Field->x2 + 1, Field->y1, Field->height, Field->height);
  if (Window) Window->PlaceObject(this);
  Field->History = this;
  // The row count is taken before MakeList replaces the list, with 10 when there is none. The old
  // list's lines go with it unless an override carries them over, as TKhiOldHistory does.
  const std::int32_t rows = List ? List->Rows : 10;
  MakeList(rows);
}

void TKhiHistoryButton::PostPick() {
  TShellEvent e = TShellEvent::Message(nullptr, Field->TargetWindow, nullptr, Field->TargetObject, Field->CodeId);
  Field->PostEvent(e);
}

bool TKhiHistoryButton::OpenList() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !List || !Field) return false;
  List->Draw();
  if (m->Current) m->Current->Kind = 0;
  const bool picked = List->Run() == 1;
  if (picked) {
    // The field holds the new text before the message is posted, so its receiver reads the picked
    // line.
    Field->SetText(List->Source->GetAt(1));
    Field->Redraw();
    PostPick();
  }
  List->Hide();
  return picked;
}

std::int32_t TKhiHistoryButton::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (!m || !Field) return 0;
  TShellEvent* e = m->Current;
  if (!e || e->Kind == 0) {
    State = kStateUsual;
    Redraw();
    return 0;
  }
  if (e->Kind == 1) {
    // A click gives the focus to the field, not to the button, unless the field is disabled.
    if (Window && Window->Current != Field && Field->State != kStateDisabled) {
      if (Window->Current) Window->Current->Unfocus();
      Window->Current = Field;
      Field->SetState(kStateDefault);
      Field->Redraw();
    }
    e->Kind = 0;
    auto inside = [this] { return ScreenRect.Contains(ApIMouseX, ApIMouseY); };
    bool over = false;
    // Each pass shows the button down while the mouse is inside and up while it is outside, until
    // the mouse button is released or the program ends. Dragging out, back in and releasing there
    // opens the list; releasing outside leaves over false.
    for (;;) {
      DrawFace(true);
      while (!EndOfWork && ApIMouseButtons != 0 && inside()) ApIMouseMoved();
      if (ApIMouseButtons == 0 || EndOfWork) {
        over = inside() && !EndOfWork;
        break;
      }
      DrawFace(false);
      while (!EndOfWork && ApIMouseButtons != 0 && !inside()) ApIMouseMoved();
      if (ApIMouseButtons == 0 || EndOfWork) break;
    }
    DrawFace(false);
    if (!over) {
      e->X = ApIMouseX;
      e->Y = ApIMouseY;
      return 0;
    }
    // Only the click adds the field's text to the list first; the keyboard path below opens the
    // list as it is.
    AddText(Field->GetText());
    return OpenList() ? 1 : 0;
  }
  // Shift+Down, which the field hands on, opens the list from the keyboard.
  const bool historyKey = e->KeyKind == 3 && e->KeyCode == 80 && (e->ShiftWord & 3) != 0;
  if (e->Kind == 2 && historyKey && (Field->State == kStateDefault || Field->State == kStatePressed))
    return OpenList() ? 1 : 0;
  return 0;
}

// --- HIST ---

std::int32_t TKhiHistory::Init(TKhiWindow* window, const TStatementArgs& params) {
  double rows = 10, field = 0;
  std::int32_t s = ReadNumberParam(params, "MAXV", rows);
  if (s == kParamWrongForm) return -1;
  if (s == kParamAbsent) rows = 10;
  s = ReadNumberParam(params, "ID_INP", field);
  if (s == kParamWrongForm) return -1;
  const bool named = s == kParamFound;
  double size = 20;
  std::uint8_t face = 7;
  bool faceGiven = false;
  {
    std::uint8_t payload[8];
    // Presence is asked before the read, because afterwards a given 7 looks like the default. The
    // button's Init sets FaceColour to 7, so a given colour is stored again after it.
    faceGiven = PeekParam(params, "BKGCOLOR", payload) == kParamFound;
  }
  if (!ReadByteParam(params, "BKGCOLOR", 7, face)) return -1;
  if (TKhiObject::Init(window, params, 20, 20, 6, true, "") != 0) return -1;
  TKhiObject* object = named && window ? window->ObjectByNumber(BusNumberToInt16(field)) : nullptr;
  // The cast yields null for a missing ID_INP, no window, an unknown number or an object of
  // another kind, so all of them end in kCreateNoField. The lookup error is cleared because the
  // status already reports the failure.
  auto* input = dynamic_cast<TKhiInputField*>(object);
  if (!input) {
    if (TKhiWindowManager* m = ShellManager()) m->LookupError = 0;
    return kCreateNoField;
  }
  // A file input field's SIZEKEY is read and left unused.
  if (input->GetKindName() == "FILEINP") {
    s = ReadNumberParam(params, "SIZEKEY", size);
    if (s == kParamWrongForm) return -1;
  }
  TKhiHistoryButton::Init(input, input->height, BusNumberToInt16(rows));
  Window = window;
  if (faceGiven) FaceColour = face;
  if (!List->ReadCreateProperties(params, true)) return -1;
  return 0;
}

std::int32_t TKhiHistoryButton::SetFieldNumber(const TPropValue& value, bool& redraw) {
  if (!value.IsNumber()) return kPropWrongType;
  // The old tie ends before the number is checked: a negative number unties the button and
  // succeeds, while a number without an input field fails and also leaves it untied. A value that
  // is not a number changes nothing.
  if (Field && Field->History == this) Field->History = nullptr;
  Field = nullptr;
  const std::int32_t n = BusNumberToInt16(value.Number);
  redraw = true;
  if (n < 0) return kPropDone;
  auto* input = Window ? dynamic_cast<TKhiInputField*>(Window->ObjectByNumber(n)) : nullptr;
  if (!input) {
    if (TKhiWindowManager* m = ShellManager()) m->LookupError = 0;
    return kCreateNoField;
  }
  Field = input;
  Rebind();
  return kPropDone;
}

std::int32_t TKhiHistory::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = SetListControlProperty(*this, *List, false, name, value, redraw);
  if (s != kPropUnknown) return s;
  return name == "ID_INP" ? SetFieldNumber(value, redraw) : kPropUnknown;
}

std::int32_t TKhiHistory::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = GetListControlProperty(*this, *List, name, value);
  if (s != kPropUnknown) return s;
  if (name == "ID_INP") return Answer(value, Field && Window ? Window->ObjectNumber(Field) : -1);
  return kPropUnknown;
}

}  // namespace kv

namespace kv {
namespace {

// The field a history's group names, or nil; the group's ID_INP left unconsumed.
TKhiInputField* NamedField(TKhiWindow* window, const TStatementArgs& params) {
  std::uint8_t payload[8];
  if (!window || PeekParam(params, "ID_INP", payload) != kParamFound) return nullptr;
  double n = 0;
  std::memcpy(&n, payload, sizeof n);
  TKhiObject* o = window->ObjectByNumber(BusNumberToInt16(n));
  if (TKhiWindowManager* m = ShellManager()) m->LookupError = 0;
  return dynamic_cast<TKhiInputField*>(o);
}

}  // namespace

std::unique_ptr<TKhiObject> MakeHistory(TKhiWindow* window, const TStatementArgs& params, std::int32_t& status) {
  // Without a usable field the plain class is made, and its Init reports the failure. The object
  // is returned whatever the status, so the caller has to test status.
  TKhiInputField* field = NamedField(window, params);
  std::unique_ptr<TKhiHistory> made;
  if (field && field->GetKindName() == "FILEINP")
    made = std::make_unique<TKhiFileHistory>();
  else
    made = std::make_unique<TKhiHistory>();
  status = made->Init(window, params);
  return made;
}

// --- HIST on a file input field ---

std::int32_t TKhiFileHistory::HandleEvent() {
  TKhiWindowManager* m = ShellManager();
  if (m && m->Current && m->Current->Kind == 2 && Window) SetClipRect(Window->Client);
  return TKhiHistory::HandleEvent();
}

void TKhiFileHistory::PostPick() {
  // The message goes to the button's own target with its own code, where the base class uses the
  // field's.
  TShellEvent e = TShellEvent::Message(nullptr, TargetWindow, nullptr, TargetObject, CodeId);
  PostEvent(e);
}

// --- OLDHIST ---

std::int32_t TKhiOldHistory::Init(TKhiWindow* window, const TStatementArgs& params) {
  double size = 20, rows = 10, field = 0;
  for (auto [name, value] : {std::pair{"SIZEKEY", &size}, {"MAXV", &rows}})
    if (ReadNumberParam(params, name, *value) == kParamWrongForm) return -1;
  const std::int32_t s = ReadNumberParam(params, "ID_INP", field);
  if (s == kParamWrongForm) return -1;
  if (TKhiObject::Init(window, params, 20, 20, 6, true, "") != 0) return -1;
  auto* input = s == kParamFound && window ? dynamic_cast<TKhiInputField*>(window->ObjectByNumber(BusNumberToInt16(field))) : nullptr;
  if (!input) {
    if (TKhiWindowManager* m = ShellManager()) m->LookupError = 0;
    return kCreateNoField;
  }
  TKhiHistoryButton::Init(input, BusNumberToInt16(size), BusNumberToInt16(rows));
  Window = window;
  if (!List->ReadCreateProperties(params, true)) return -1;
  ReadStructSource(*List, params);
  return 0;
}

std::int32_t TKhiOldHistory::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  if (name == "MAXV") return List->SetProperty(name, value, redraw);
  std::int32_t s = SetListControlProperty(*this, *List, false, name, value, redraw);
  // The button and list answer first, then the list's source, and ID_INP comes last; the first
  // status other than kPropUnknown ends the search.
  if (s == kPropUnknown && List->Source) s = List->Source->SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "ID_INP") return s;
  return SetFieldNumber(value, redraw);
}

std::int32_t TKhiOldHistory::GetProperty(std::string_view name, TPropValue& value) {
  std::int32_t s = GetListControlProperty(*this, *List, name, value);
  if (s == kPropUnknown && List->Source) s = List->Source->GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "ID_INP") return Answer(value, Field && Window ? Window->ObjectNumber(Field) : -1);
  return kPropUnknown;
}

void TKhiOldHistory::Rebind() {
  // The structure's lines stay: the new list shows the same source.
  TKhiItemSource* source = List ? List->Source : nullptr;
  const bool owned = List && List->OwnsSource;
  // Rebind destroys the old list when it makes the new one. Ownership is taken away first so that
  // the source outlives it.
  if (List) List->OwnsSource = false;
  const bool structure = dynamic_cast<TKhiStructStrings*>(source) != nullptr;
  TKhiHistoryButton::Rebind();
  // A structure moves to the new list with its former ownership. Another source that was owned has
  // no owner left and is deleted here.
  if (structure && List) List->SetSource(source, false, owned);
  else if (owned) delete source;
}

}  // namespace kv
