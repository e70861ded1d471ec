#include "shell/controls/db_grid_object.h"

#include "graphics/kgr_view.h"
#include "platform/data_grid.h"
#include "platform/memo_editor.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/keyboard.h"
#include "shell/controls/overlay_controls.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

std::int32_t TKhiGridObject::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiObject::Init(window, params, 30, 10, 1, true, "ShDBGridKey") != 0) return -1;
  double number = 0;
  const std::int32_t s = ReadNumberParam(params, "DBGRID", number);
  if (s != kParamFound) return s;
  Grid = DBGridLookup ? DBGridLookup(BusNumberToInt16(number)) : nullptr;
  ExitButton = GridHooks.GetButtonForExitDBGrid ? GridHooks.GetButtonForExitDBGrid() : nullptr;
  SetColours(7, 7, 0);
  SetBorderType(1);
  Transparent = false;
  return 0;
}

void TKhiGridObject::SetBorderType(std::uint8_t type) {
  BorderType = type;
  Border = BorderRoutineOf(type);
}

std::int32_t TKhiGridObject::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiKey::SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "BORDERTYPE") return s;
  if (!value.IsNumber()) return kPropWrongType;
  SetBorderType(static_cast<std::uint8_t>(BusNumberToInt16(value.Number)));
  redraw = true;
  return kPropDone;
}

std::int32_t TKhiGridObject::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t b = BorderWidth;
  if (name == "XCLIENT") return Answer(value, ScreenRect.x1 + b);
  if (name == "YCLIENT") return Answer(value, ScreenRect.y1 + b);
  if (name == "XSIZECL") return Answer(value, width - 2 * b);
  if (name == "YSIZECL") return Answer(value, height - 2 * b);
  if (name == "BORDERTYPE") return Answer(value, BorderType % 10);
  return TKhiKey::GetProperty(name, value);
}

void TKhiGridObject::Draw() {
  DrawOverlayPicture(*this, BorderWidth, [this](platform::TBitmap& picture) {
    if (!Grid) return;
    if (Grid->Left() != ScreenRect.x1 || Grid->Top() != ScreenRect.y1 || Grid->Width() != width ||
        Grid->Height() != height)
      Grid->SetBounds(ScreenRect.x1, ScreenRect.y1, width, height);
    Grid->SetVisible(false);
    picture.Canvas().Draw(0, 0, Grid->Picture());
  });
}

void TKhiGridObject::EndGridEditing(platform::TMouseButton button, unsigned shift, int x, int y) {
  if (GridHooks.UpdateDBGrid) GridHooks.UpdateDBGrid(Grid);
  if (ExitButton) platform::ShowNativeWindow(ExitButton, false);
  EditingEnded = true;
  if (SavedMouseDown) SavedMouseDown(button, shift, x, y);
}

void TKhiGridObject::EditUntilEnded() {
  TKGRView* v = ApICurrentView();
  // A click on the surface ends the editing; scripted keys and clicks on the grid are the grid's.
  if (v) {
    SavedMouseDown = v->MouseDownHandler;
    v->MouseDownHandler = [this](platform::TMouseButton b, unsigned s, int x, int y) { EndGridEditing(b, s, x, y); };
  }
  TScriptedInputTaker previous = SetScriptedInputTaker([this](const platform::TInputEvent& e) {
    if (e.Kind != platform::TInputEvent::ieKey) {
      const TShRect at{Grid->Left(), Grid->Top(), Grid->Left() + Grid->Width() - 1, Grid->Top() + Grid->Height() - 1};
      if (!at.Contains(e.X, e.Y)) return false;
      platform::TInputEvent inside = e;
      inside.X -= Grid->Left();
      inside.Y -= Grid->Top();
      Grid->Deliver(inside);
      return true;
    }
    Grid->Deliver(e);
    return true;
  });
  EditingEnded = false;
  // A key's editing ends with the work too, as a click's does: a program asked to end, or a
  // batch run, does not stay here.
  while (!EditingEnded && !EndOfWork)
    if (!ConsolePump()) break;
  SetScriptedInputTaker(std::move(previous));
  if (v) v->MouseDownHandler = SavedMouseDown;
  SavedMouseDown = nullptr;
  if (TKhiWindowManager* manager = ShellManager(); manager && Window) manager->DrawObjectWithOverlap(Window, this);
}

std::int32_t TKhiGridObject::HandleEvent() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current) return 0;
  const TShellEvent& e = *manager->Current;
  if (e.Kind == 3 && e.Code == SH_WAITMOUSE) {
    while (!EndOfWork && ApIMouseButtons != 0 && PointerInside()) ApIMouseMoved();
    return 0;
  }
  if ((e.Kind != 1 && e.Kind != 2) || !Grid || !OverlayFullyVisible(*this)) return 0;
  auto show = [this] {
    Grid->SetVisible(true);
    if (ExitButton) platform::ShowNativeWindow(ExitButton, true);
    if (GridHooks.DBGridBringToFront) GridHooks.DBGridBringToFront(Grid->NativeWindow());
  };
  if (e.Kind == 1) {
    Focus();
    show();
    Grid->Deliver({platform::TInputEvent::ieClick, 0, 0, 0, e.X - Grid->Left(), e.Y - Grid->Top(), platform::mbLeft});
    EditUntilEnded();
    Grid->SetVisible(false);
    SetState(kStateDefault);
    return 1;
  }
  show();
  Grid->SetFocus();
  const TKeyboard& k = Keyboard();
  if (k.Key != 0 || k.Char != 0) Grid->Deliver({platform::TInputEvent::ieKey, k.Key, 0, static_cast<char>(k.Char)});
  EditUntilEnded();
  Grid->SetVisible(false);
  return 1;
}

}  // namespace kv
