/*
 * Runs a platform text editor as a window control and copies its lines to and from a program
 * structure on request. Assigning the LOADS property fills the editor and reading SAVES writes it
 * back; both find the string field afresh before they touch a record. HandleEvent brings the
 * editor forward, pumps the console until Finished is set, then redraws the memo and hides the
 * editor. Finished links the two sides: the editor's OnExit callback sets it and EditUntilDone
 * waits on it. Init must have made the editor before properties or events use it.
 */
#include "shell/controls/memo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/error_byte.h"
#include "platform/memo_editor.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_params.h"
#include "shell/controls/overlay_controls.h"
#include "shell/toolkit/named_operands.h"
#include "graphics/kgr_view.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// A missing parameter leaves the field as it was and still counts as success, so callers set their
// default first. The value is clamped before the cast because converting a double outside the
// 32-bit range is undefined: 3e9 becomes 2147483647.
bool ReadRounded(const TStatementArgs& params, std::string_view name, std::int32_t& field) {
  double v = 0;
  const std::int32_t s = ReadNumberParam(params, name, v);
  if (s == kParamWrongForm) return false;
  if (s == kParamFound) field = static_cast<std::int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
  return true;
}

std::int32_t Truncated(double v) { return static_cast<std::int32_t>(BusNumberTrunc(v)); }

StructHeap* Structs() {
  TSetsStores* stores = SetsStores();
  return stores ? stores->Structs.get() : nullptr;
}

}  // namespace

TKhiMemo::TKhiMemo() = default;
TKhiMemo::~TKhiMemo() = default;

std::int32_t TKhiMemo::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiObject::Init(window, params, 30, 10, 1, true, "ShMemoKey") != 0) return -1;
  StructNumber = -1;
  std::int32_t start = 0;
  if (!ReadRounded(params, "NUMSTRCT", StructNumber) || !ReadRounded(params, "STARTS", start)) return -1;
  FirstElement = static_cast<std::int16_t>(start);
  ExitButton = GridHooks.GetButtonForExitDBGrid ? GridHooks.GetButtonForExitDBGrid() : nullptr;
  Editor = platform::TMemoEditor::New();
  TKGRView* v = ApICurrentView();
  if (v) Editor->SetParentWindow(v->ParentWindow());
  Editor->SendToBack();
  Editor->SetBounds(ScreenRect.x1 + 2, ScreenRect.y1 + 2, width, height);
  Editor->SetGutterWidth(0);
  // The callback captures this, so it must not outlive the memo; Done removes it before the editor
  // goes.
  Editor->OnExit = [this] {
    if (ExitButton) platform::ShowNativeWindow(ExitButton, false);
    Finished = true;
  };
  Editor->SetFontName("KTW_SYSTEM16");
  SetColours(7, FaceColour, 0);
  BorderType = 1;
  return 0;
}

// OnExit is cleared first, so that taking the parent away or destroying the editor cannot call
// back into a memo that is being torn down.
void TKhiMemo::Done() {
  if (Editor) {
    Editor->OnExit = nullptr;
    Editor->SetParentWindow(nullptr);
    Editor.reset();
  }
  TKhiKey::Done();
}

// --- the structure ---

bool TKhiMemo::FindStringField() {
  StructHeap* heap = Structs();
  TStructDesc* d = heap && StructNumber != -1 ? heap->FindStruct(StructNumber) : nullptr;
  const int field = d ? StructFindField(d->Fields.data(), d->FieldCount, kFieldString, "") : 0;
  if (field == 0) {
    StructNumber = -1;
    return false;
  }
  StringField = static_cast<std::int16_t>(field);
  return true;
}

// A first element below 1 is taken as 1: the store has no element 0.
std::int32_t TKhiMemo::ElementOf(std::int32_t line) const { return std::max<std::int32_t>(FirstElement, 1) + line; }

bool TKhiMemo::LoadLines(std::int32_t count) {
  if (!FindStringField()) return false;
  StructHeap& heap = *Structs();
  const TStructDesc& d = *heap.FindStruct(StructNumber);
  const TStructField& f = d.Fields[StringField - 1];
  Editor->Clear();
  std::vector<std::uint8_t> record(d.RecSize);
  for (std::int32_t i = 0; i < count; ++i) {
    // The buffer serves all the lines, so it is zeroed each time: an element that GetElement does
    // not fill then gives an empty line and not the previous line's text.
    std::fill(record.begin(), record.end(), 0);
    heap.GetElement(StructNumber, ElementOf(i), record.data());
    const std::uint8_t* item = record.data() + f.Offset;
    // The field holds a length byte followed by the characters. The length is held to the field's
    // size, so a byte of 200 in a field of 80 reads 80 characters and stays inside the record.
    const std::size_t length = std::min<std::size_t>(item[0], f.Length);
    Editor->AddLine(std::string_view(reinterpret_cast<const char*>(item + 1), length));
  }
  return true;
}

// Writes the string field of one element per editor line and leaves the other fields alone.
// Elements after the last editor line keep their old contents, so a shortened text does not clear
// the tail.
std::int32_t TKhiMemo::SaveLines() {
  if (!FindStringField()) return -1;
  StructHeap& heap = *Structs();
  const std::int32_t lines = Editor->LineCount();
  for (std::int32_t i = 0; i < lines; ++i) {
    const TStructDesc* d = heap.FindStruct(StructNumber);
    if (!d) break;
    // The field description is copied, so what follows ElementAddress, which may make a new
    // element, does not depend on the descriptor pointer.
    const TStructField f = d->Fields[StringField - 1];
    TVMAPageEntry* entry = nullptr;
    // Beyond the structure's end the element is made.
    std::uint8_t* record = heap.ElementAddress(StructNumber, ElementOf(i), &entry);
    if (!record) continue;
    std::string text = Editor->Line(i).substr(0, 255);
    SetsPutItemText(record + f.Offset, f.Length, text);
    // The text was written straight into the stored record, so the page must be marked as modified
    // here. The entry stays null when no page stands behind the record.
    if (entry) entry->State = TVMA::kPageModified;
  }
  ErrorByte = 0;
  return lines;
}

// --- properties ---

std::int32_t TKhiMemo::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  const bool mine = name == "NUMSTRCT" || name == "STARTS" || name == "LOADS" || name == "CARETX" ||
                    name == "CARETY" || name == "RIGHTEDGE" || name == "GUTTERWIDTH";
  if (!mine) return kPropUnknown;
  if (!value.IsNumber()) return kPropWrongType;
  const std::int32_t n = Truncated(value.Number);
  redraw = true;
  if (name == "NUMSTRCT") StructNumber = n;
  else if (name == "STARTS") FirstElement = static_cast<std::int16_t>(n);
  else if (name == "LOADS") return LoadLines(n) ? kPropDone : kPropWrongType;
  else if (name == "CARETX") Editor->SetCaret(n, Editor->CaretY());
  else if (name == "CARETY") Editor->SetCaret(Editor->CaretX(), n);
  else if (name == "RIGHTEDGE") Editor->SetRightEdge(n);
  else Editor->SetGutterWidth(n);
  return kPropDone;
}

std::int32_t TKhiMemo::GetProperty(std::string_view name, TPropValue& value) {
  if (name == "NUMSTRCT") return Answer(value, StructNumber);
  if (name == "STARTS") return Answer(value, FirstElement);
  // Reading this property has an effect: it stores the editor's lines and answers how many there
  // are.
  if (name == "SAVES") {
    const std::int32_t lines = SaveLines();
    return lines < 0 ? kPropWrongType : Answer(value, lines);
  }
  if (name == "COUNT") return Answer(value, Editor->LineCount());
  if (name == "CARETX") return Answer(value, Editor->CaretX());
  if (name == "CARETY") return Answer(value, Editor->CaretY());
  if (name == "RIGHTEDGE") return Answer(value, Editor->RightEdge());
  if (name == "GUTTERWIDTH") return Answer(value, Editor->GutterWidth());
  return TKhiKey::GetProperty(name, value);
}

// --- drawing and editing ---

void TKhiMemo::Draw() {
  DrawOverlayPicture(*this, BorderWidth, [this](platform::TBitmap& picture) {
    if (!Editor) return;
    // Init places the editor two pixels inside the corner and the object may move later, so the
    // position is brought into line before the picture is taken.
    if (Editor->Left() != ScreenRect.x1 || Editor->Top() != ScreenRect.y1)
      Editor->SetBounds(ScreenRect.x1, ScreenRect.y1, width, height);
    picture.Canvas().Draw(0, 0, Editor->Picture());
  });
}

void TKhiMemo::BeginEditing() {
  if (ExitButton) platform::ShowNativeWindow(ExitButton, true);
  Editor->SetVisible(true);
  Editor->BringToFront();
  Editor->SetFocus();
}

void TKhiMemo::EndEditing() {
  // The memo is redrawn while the editor still stands in front, so the surface already shows the
  // edited text when the editor disappears.
  if (TKhiWindowManager* manager = ShellManager(); manager && Window) manager->DrawObjectWithOverlap(Window, this);
  Editor->SendToBack();
  Editor->SetVisible(false);
}

void TKhiMemo::EditUntilDone() {
  // Scripted input goes to the editor; a click beside it is the editor losing the focus.
  auto taker = [this](const platform::TInputEvent& e) {
    if (e.Kind == platform::TInputEvent::ieKey) {
      Editor->Deliver(e);
      return true;
    }
    // The corners are inclusive, hence the - 1: an editor at 100 with width 50 covers 100 to 149.
    // A click at 110 reaches it as 10, relative to its own corner.
    const TShRect at{Editor->Left(), Editor->Top(), Editor->Left() + width - 1, Editor->Top() + height - 1};
    if (at.Contains(e.X, e.Y)) {
      platform::TInputEvent inside = e;
      inside.X -= Editor->Left();
      inside.Y -= Editor->Top();
      Editor->Deliver(inside);
      return true;
    }
    // Leaving through OnExit hides the exit button and sets Finished, as a real loss of focus
    // does. The click is then reported as not taken.
    if (Editor->OnExit) Editor->OnExit();
    return false;
  };
  TScriptedInputTaker previous = SetScriptedInputTaker(taker);
  // The flag still stands from the previous editing and would end this one at once.
  Finished = false;
  // A batch run ends the editing with its work, and so does input that can no longer come.
  while (!Finished && !EndOfWork)
    if (!ConsolePump()) break;
  // The taker captures this, so it must be replaced before the method returns; restoring the
  // previous one also lets such waits nest.
  SetScriptedInputTaker(std::move(previous));
}

// Returns 1 when the event was used for editing and 0 otherwise. Both editing paths block inside
// EditUntilDone, so the caller regains control after the user has left the editor.
std::int32_t TKhiMemo::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current || !Editor) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind == 3 && e.Code == SH_WAITMOUSE) {
    while (!EndOfWork && ApIMouseButtons != 0 && PointerInside()) ApIMouseMoved();
    return 0;
  }
  if ((e.Kind != 1 && e.Kind != 2) || !OverlayFullyVisible(*this)) return 0;
  if (e.Kind == 1) {
    Focus();
    BeginEditing();
    Editor->Deliver({platform::TInputEvent::ieClick, 0, 0, 0, e.X - Editor->Left(), e.Y - Editor->Top(),
                     platform::mbLeft});
    EditUntilDone();
    EndEditing();
    SetState(kStateDefault);
    return 1;
  }
  BeginEditing();
  const TKeyboard& k = Keyboard();
  // The key that opened the memo is passed on, so the first typed character is not lost. With
  // neither a key nor a character, editing starts with no input.
  if (k.Key != 0 || k.Char != 0) Editor->Deliver({platform::TInputEvent::ieKey, k.Key, 0, static_cast<char>(k.Char)});
  EditUntilDone();
  EndEditing();
  return 1;
}

}  // namespace kv
