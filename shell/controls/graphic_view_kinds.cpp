// GRVIEW, whose contents the program's paint subroutine draws, and DOGVIEW, which shows a
// segment of a graphics base through the graphics-database module's statements.
#include <string>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "graphics/kgr_view.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/console_state.h"
#include "shell/controls/control_params.h"
#include "shell/controls/graphic_view.h"
#include "shell/toolkit/bus_copy.h"
#include "shell/toolkit/shell_handlers.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "errors/kavro.h"
#include "errors/vez.h"

namespace kv {

// --- GRVIEW ---

std::int32_t TKhiGrView::Init(TKhiWindow* window, const TStatementArgs& params) {
  // If the common settings or the text of ONPAINT fail, PaintHandler stays -1, and DrawFace then
  // calls no subroutine.
  if (TKhiGraphicView::Init(window, params) != 0) return -1;
  std::string name;
  if (!ReadTextParam(params, "ONPAINT", 80, "", name)) return -1;
  PaintHandler = HandlerEntry(name);
  return 0;
}

std::int32_t TKhiGrView::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  // The common properties answer first, and a status other than kPropUnknown is final; ONPAINT is
  // tried only after that.
  const std::int32_t s = TKhiGraphicView::SetProperty(name, value, redraw);
  if (s != kPropUnknown || name != "ONPAINT") return s;
  if (!value.IsString()) return kPropWrongType;
  PaintHandler = HandlerEntry(value.Text);
  redraw = true;
  return kPropDone;
}

std::int32_t TKhiGrView::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiGraphicView::GetProperty(name, value);
  if (s != kPropUnknown || name != "ONPAINT") return s;
  return Answer(value, ShellHandlerName(ShellHandlers(), PaintHandler));
}

void TKhiGrView::DrawFace() {
  TKhiWindowManager* manager = ShellManager();
  TKGRView* v = ApICurrentView();
  if (!manager || !v) return;
  TShellMessage& message = ShellMessage();
  const std::int32_t window = Window ? manager->WindowNumberOf(Window) : -1, self = ObjectNumberOfSelf();
  // The paint message names this view as both of its objects. It is popped at the end, so the
  // early return has to stand before it.
  message.SetByNumbers(window, self, window, self, SH_PAINT);
  const std::int32_t lineType = v->lineType;
  const bool locked = v->screenLocked, visible = v->screenVisible;
  // True when no clip was saved before this call. Only then is the saved clip freed below; one
  // kept by an outer drawing is left to its owner.
  const bool ownSaved = v->savedClip == nullptr;
  {
    // The scope's destructor runs at the closing brace, before the line style and the two flags
    // are put back and before an exit is posted.
    TClipScope clip;
    v->screenLocked = false;
    v->screenVisible = true;
    v->SaveClip();
    // The subroutine's pixel drawing starts at the inside's corner.
    const TShRect in = Inside();
    manager->OriginX = in.x1;
    manager->OriginY = in.y1;
    if (PaintHandler >= 0) ShellCallHandler(ShellHandlers(), manager, Window, this, PaintHandler);
    manager->OriginX = manager->OriginY = 0;
    if (ownSaved) v->FreeSavedClip();
  }
  v->SetLineStyle(lineType);
  v->screenLocked = locked;
  v->screenVisible = visible;
  if (EndOfWork) ShellPostExit(*manager);
  message.Pop();
}

// --- DOGVIEW ---

namespace {

constexpr int kOldBase = 131, kOutSegm = 132, kSelectSegm = 135, kShellSegm = 142;
constexpr int kDogModule = module::Vez;
// The longest layout is the extents call, cells 1 to 10. Saving and freeing use the same count, so
// a statement with more cells needs a larger one.
constexpr int kCellsUsed = 10;

TOperandCell Cell(std::int16_t tag) {
  TOperandCell c{};
  c.Tag = tag;
  return c;
}

TOperandCell CallCell(int operands) {
  TOperandCell c = Cell(tag::ModuleCall);
  // Word 1 counts the cells before this one, the statement word included: 2 for a statement with
  // one name, 9 for the extents.
  c.SetWord(0, kDogModule);
  c.SetWord(1, static_cast<std::int16_t>(operands));
  return c;
}

// The cells laid out as the interpreter passes them, the module's dispatcher run on them.
void Dispatch(int last, int pushed) {
  // The argument range ends before the call cell while BusTop includes it, so pushed is last plus
  // one: 2 and 3, or 9 and 10. ErrorByte is cleared first, so that a value found afterwards comes
  // from this statement.
  TOperandBus& bus = OperandBus;
  bus.SetArgBase(1);
  bus.SetArgEnd(last);
  bus.BusTop = pushed;
  ErrorByte = 0;
  if (TModuleDispatcher d = ModuleTable[kDogModule].Dispatcher) {
    // An exception must not leave through the drawing code; it becomes an error byte, which
    // callers test like the module's own errors.
    try {
      d();
    } catch (...) {
      ErrorByte = err::vez::BaseIoError;
    }
  } else {
    ErrorByte = err::kavro::ModuleNotInstalled;
  }
}

// A statement with one name: the statement word, the name, the call cell.
void RunNamed(int word, const std::string& name) {
  OperandBus.Cells[1] = Cell(static_cast<std::int16_t>(word));
  OperandBus.Cells[2] = Cell(tag::String);
  OperandBus.Cells[2].SetHeapStr(HeapStrNew(name));
  OperandBus.Cells[3] = CallCell(2);
  Dispatch(2, 3);
  BusFreeCells(1, kCellsUsed);
}

// The current segment's extents from SHELSEGM: two corners; false when it failed.
bool SegmentExtents(double& x1, double& y1, double& x2, double& y2) {
  TOperandCell* c = OperandBus.Cells;
  c[1] = Cell(kShellSegm);
  // The two corners come back in cells 2 and 3 and in cells 6 and 7. They are read before the
  // cells are freed, and the outputs stay untouched on failure.
  for (int i = 2; i <= 9; ++i) c[i] = Cell(0);
  c[2].Tag = 1;
  c[2].SetWord(0, 129);
  c[6].Tag = 1;
  c[6].SetWord(0, 130);
  c[10] = CallCell(9);
  Dispatch(9, 10);
  const bool done = ErrorByte == 0;
  if (done) {
    x1 = c[2].Number();
    y1 = c[3].Number();
    x2 = c[6].Number();
    y2 = c[7].Number();
  }
  BusFreeCells(1, kCellsUsed);
  return done;
}

// The bottom of the bus belongs to the statement that caused the drawing: it is kept
// around the module's statements and put back afterwards.
class TBusBottom {
 public:
  TBusBottom() : copy_(kCellsUsed) {}
  ~TBusBottom() { copy_.Restore(); }

 private:
  TBusCopy copy_;
};

}  // namespace

std::int32_t TKhiDogView::Init(TKhiWindow* window, const TStatementArgs& params) {
  if (TKhiGraphicView::Init(window, params) != 0) return -1;
  if (!ReadTextParam(params, "BASENAME", 255, "", BaseName) ||
      !ReadTextParam(params, "SEGMNAME", 255, "", SegmentName))
    return -1;
  return 0;
}

std::int32_t TKhiDogView::SetProperty(std::string_view name, const TPropValue& value, bool& redraw) {
  const std::int32_t s = TKhiGraphicView::SetProperty(name, value, redraw);
  if (s != kPropUnknown) return s;
  // Only the name is kept. Each drawing selects the base and the segment by name again, so a
  // change needs nothing beyond the redraw.
  if (name == "BASENAME") return WriteTextProperty(value, BaseName, 255, redraw);
  if (name == "SEGMNAME") return WriteTextProperty(value, SegmentName, 255, redraw);
  return kPropUnknown;
}

std::int32_t TKhiDogView::GetProperty(std::string_view name, TPropValue& value) {
  const std::int32_t s = TKhiGraphicView::GetProperty(name, value);
  if (s != kPropUnknown) return s;
  if (name == "BASENAME") return Answer(value, BaseName);
  if (name == "SEGMNAME") return Answer(value, SegmentName);
  return kPropUnknown;
}

void TKhiDogView::DrawFace() {
  if (BaseName.empty()) return;
  {
    // The bus is put back at the closing brace even when the base could not be selected; the
    // segment is drawn only when it could.
    TBusBottom kept;
    RunNamed(kOldBase, BaseName);
    if (ErrorByte == 0) RunNamed(kOutSegm, SegmentName);
  }
  if (TKGRView* v = ApICurrentView()) v->SetLineStyle(1);
}

std::int32_t TKhiDogView::HandleViewMessage() {
  TKhiWindowManager* manager = ShellManager();
  if (!manager || !manager->Current || manager->Current->Code != GV_SHELL || BaseName.empty()) return 0;
  bool fitted = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  {
    TBusBottom kept;
    RunNamed(kOldBase, BaseName);
    if (ErrorByte == 0) RunNamed(kSelectSegm, SegmentName);
    if (ErrorByte == 0) fitted = SegmentExtents(x1, y1, x2, y2);
  }
  // The corners may come in either order: (10, 5) and (2, 9) give x from 2 to 10 and y from 5 to
  // 9. On failure the old world window stays.
  if (fitted) {
    XMin = std::min(x1, x2);
    YMin = std::min(y1, y2);
    XMax = std::max(x1, x2);
    YMax = std::max(y1, y2);
    RedrawAndPost(true);
  }
  ErrorByte = 0;
  return 1;
}

}  // namespace kv
