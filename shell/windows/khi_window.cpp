/*
 * A window keeps its controls in a circular doubly linked list, lays out its client area, answers
 * named properties and passes events to the manager. First marks the head of the ring and
 * ChildCount bounds the walks, since the ring has no null end. Layout computes the client
 * rectangle and then places the children on screen from their window-relative rectangles, so it
 * has to run after a change of position or size. The system window uses the same list and shared
 * properties, but has its own client offsets and places children from the window's corner.
 */
#include "shell/windows/khi_window.h"

#include <algorithm>

#include "graphics/kgr_view.h"
#include "shell/console/console_state.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {

TKhiWindow::~TKhiWindow() { FreeChildren(); }

// Both Done and the destructor come here; the fields cleared at the end make a second call do
// nothing.
void TKhiWindow::FreeChildren() {
  TNode* node = First;
  // The count has to stop the loop: with three children, the third node's Next is the first node,
  // which is already deleted by then.
  for (std::int32_t i = 0; node && i < ChildCount; ++i) {
    TNode* next = node->Next;
    node->Object->Done();
    delete node->Object;
    delete node;
    node = next;
  }
  First = nullptr;
  Current = nullptr;
  ChildCount = 0;
}

void TKhiWindow::Done() { FreeChildren(); }

bool TKhiWindow::IsFirstWindow() const { return Manager && Manager->FirstWindow() == this; }
bool TKhiWindow::IsActiveWindow() const { return Manager && Manager->Active == this; }

// Where children overlap under the mouse, the earliest in the list with a non-empty text wins.
std::string TKhiWindow::GetOnlineMessage() {
  const std::int32_t x = Manager ? Manager->XMouse : 0, y = Manager ? Manager->YMouse : 0;
  TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next) {
    std::string text = node->Object->GetOnlineMessage();
    if (!text.empty() && node->Object->ScreenRect.Contains(x, y)) return text;
  }
  return {};
}

// --- the child list ---

TKhiWindow::TNode* TKhiWindow::FindNode(const TKhiObject* object) const {
  TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next)
    if (node->Object == object) return node;
  return nullptr;
}

std::int32_t TKhiWindow::ObjectNumber(const TKhiObject* object) const {
  const TNode* node = FindNode(object);
  return node ? node->Number : -1;
}

// A failed search leaves kNoObject in the manager's LookupError, but a negative number returns
// null without recording anything.
TKhiObject* TKhiWindow::ObjectByNumber(std::int32_t n) {
  if (n < 0) return nullptr;
  TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next)
    if (node->Number == n) return node->Object;
  if (Manager) Manager->LookupError = kNoObject;
  return nullptr;
}

bool TKhiWindow::NumberUsed(std::int32_t n) {
  if (ObjectByNumber(n)) return true;
  // A free number is a normal result here, so the error left by the failed lookup is cleared.
  if (Manager) Manager->LookupError = 0;
  return false;
}

// Finds the smallest unused number from 1 up: with 1, 2 and 4 taken it gives 3. The search ends
// because the list is finite.
std::int32_t TKhiWindow::FreeObjectNumber() const {
  for (std::int32_t n = 1;; ++n) {
    bool used = false;
    const TNode* node = First;
    for (std::int32_t i = 0; node && i < ChildCount && !used; ++i, node = node->Next) used = node->Number == n;
    if (!used) return n;
  }
}

TKhiObject* TKhiWindow::FindByCode(std::int32_t code) const {
  const TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next)
    if (node->Object->CodeId == code) return node->Object;
  return nullptr;
}

// Gives the place counted from 1, 0 when the number isn't in the list, and -1 when the window has
// no children.
std::int32_t TKhiWindow::PositionOfNumber(std::int32_t n) const {
  if (!First) return -1;
  const TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next)
    if (node->Number == n) return i + 1;
  return 0;
}

// Children of the first window are placed from its outer corner, those of other windows from the
// client corner.
void TKhiWindow::PlaceObject(TKhiObject* object) {
  if (IsFirstWindow())
    object->MoveScreenRect(x1, y1);
  else
    object->MoveScreenRect(Client.x1, Client.y1);
}

// MoveScreenRect starts from the child's own rectangle each time, so repeated calls don't add up:
// a child at x 10 with origin 100 lands at 110 however often this runs.
void TKhiWindow::PlaceChildren(std::int32_t originX, std::int32_t originY) {
  TNode* node = First;
  for (std::int32_t i = 0; node && i < ChildCount; ++i, node = node->Next) node->Object->MoveScreenRect(originX, originY);
}

namespace {

// Appends the node as the last one of the circle.
void Link(TKhiWindow::TNode*& first, TKhiWindow::TNode* node) {
  if (!first) {
    // A lone node points to itself both ways, which is what Unlink tests to see that the ring
    // becomes empty.
    node->Prev = node->Next = node;
    first = node;
    return;
  }
  node->Prev = first->Prev;
  node->Next = first;
  // The old last node is reached through first->Prev, so that pointer may change only after this
  // line.
  first->Prev->Next = node;
  first->Prev = node;
}

// The node isn't freed and keeps its old links; the caller deletes it or inserts it again.
// Removing the head makes the next node the head.
void Unlink(TKhiWindow::TNode*& first, TKhiWindow::TNode* node) {
  if (node->Next == node) {
    first = nullptr;
    return;
  }
  if (first == node) first = node->Next;
  node->Prev->Next = node->Next;
  node->Next->Prev = node->Prev;
}

// First isn't touched, so inserting before the head puts the node last in order unless the caller
// also moves First to it.
void InsertBefore(TKhiWindow::TNode* at, TKhiWindow::TNode* node) {
  node->Next = at;
  node->Prev = at->Prev;
  at->Prev->Next = node;
  at->Prev = node;
}

void InsertAfter(TKhiWindow::TNode* at, TKhiWindow::TNode* node) { InsertBefore(at->Next, node); }

}  // namespace

// The child gets number 0 with no check for duplicates. The window owns it from here and deletes
// it in FreeChildren.
void TKhiWindow::AddChild(TKhiObject* object) {
  if (!object) return;
  Link(First, new TNode{object, 0, nullptr, nullptr});
  PlaceObject(object);
  object->Window = this;
  ++ChildCount;
}

// False means the object was null or the number is taken; the window then hasn't taken ownership,
// and the caller still holds the object.
bool TKhiWindow::AddObject(TKhiObject* object, std::int32_t number) {
  if (!object || NumberUsed(number)) return false;
  Link(First, new TNode{object, number, nullptr, nullptr});
  PlaceObject(object);
  object->Window = this;
  ++ChildCount;
  return true;
}

// Returns 1 for a window without children and 0 otherwise, so a number that isn't found gives the
// same answer as a removal.
std::int32_t TKhiWindow::RemoveObject(std::int32_t number, bool redraw) {
  if (ChildCount == 0 || !First) return 1;
  TNode* node = First;
  for (std::int32_t i = 0; i < ChildCount; ++i, node = node->Next) {
    if (node->Number != number) continue;
    Unlink(First, node);
    // The area is copied because the control is gone by the time of the repaint, which has to come
    // after the removal so that the control isn't drawn again.
    const TShRect area = node->Object->ScreenRect;
    // Current would otherwise point to a deleted control.
    if (Current == node->Object) Current = nullptr;
    node->Object->Done();
    delete node->Object;
    delete node;
    --ChildCount;
    if (redraw && Visible && Manager) Manager->RepaintScreenArea(area);
    return 0;
  }
  return 0;
}

// Positions count from 1, and SetProperty turns smaller ones away before calling. The answer is 0
// for an object not in the list and -1 for an empty list or after relinking; a position comes back
// when no links had to change.
std::int32_t TKhiWindow::MoveObject(TKhiObject* object, std::int32_t position) {
  if (!First) return -1;
  if (ChildCount == 1) return First->Object == object ? 1 : 0;
  TNode* node = FindNode(object);
  if (!node) return 0;
  // In a ring of two, moving First alone swaps the order, so the links stay as they are.
  if (ChildCount == 2) {
    if (position >= 2) {
      if (First == node) First = node->Next;
      return 2;
    }
    First = node;
    return 1;
  }
  std::int32_t from = 0;
  for (TNode* n = First; n != node; n = n->Next) ++from;
  ++from;
  // A position at or past the end means last, which in the ring is the place just before First.
  // Unlink has already advanced First if the node was the head.
  if (position >= ChildCount) {
    Unlink(First, node);
    InsertBefore(First, node);
    return -1;
  }
  if (position == from) return position;
  // The place is found while the node is still linked, so the side of insertion depends on
  // direction. In A B C D, moving A to 3 finds C and inserts after it, giving B C A D; moving D to
  // 2 finds B and inserts before it, giving A D B C.
  TNode* at = First;
  for (std::int32_t i = 1; i < position; ++i) at = at->Next;
  Unlink(First, node);
  if (from < position) {
    InsertAfter(at, node);
  } else {
    InsertBefore(at, node);
    if (at == First) First = node;
  }
  return -1;
}

void TKhiWindow::ReadTargetObject(const TStatementArgs& params, std::int32_t& result, TKhiObject*& object) {
  object = nullptr;
  double v = 0;
  result = ReadNumberParam(params, "TOOBJ", v);
  if (result == kParamFound) {
    const std::int32_t n = BusNumberToInt16(v);
    if (n >= 0) object = ObjectByNumber(n);
  }
  // An absent, malformed, negative or unknown number ends as -3, replacing the read status;
  // kParamFound remains only when an object was found.
  if (!object) result = -3;
}

// The search wraps round the ring and never returns start: from the second of four going forward
// it tries the third, fourth and first. Null means no other child can take the focus.
TKhiObject* TKhiWindow::NextFocusable(TKhiObject* start, bool forward) const {
  if (!First) return nullptr;
  const TNode* node = start ? FindNode(start) : nullptr;
  // Without a start in this window the head itself is a candidate, so it is tried before the walk,
  // which begins at its neighbour.
  if (!node) {
    if (First->Object->CanFocus(true) && First->Object != start) return First->Object;
    node = First;
  }
  for (std::int32_t i = 0; i < ChildCount - 1; ++i) {
    node = forward ? node->Next : node->Prev;
    if (node->Object != start && node->Object->CanFocus(true)) return node->Object;
  }
  return nullptr;
}

// The old holder is unfocused before the new state is set; in the other order, focusing the
// present holder again would leave it in the usual state. A null object just clears the focus.
void TKhiWindow::SetFocus(TKhiObject* object, bool redraw) {
  if (Current) Current->Unfocus();
  if (!object) {
    Current = nullptr;
    return;
  }
  object->SetState(kStateDefault);
  Current = object;
  if (!redraw || !Manager) return;
  // A window that isn't topmost redraws through the manager by area instead of drawing the control
  // directly.
  if (Manager->IsTopmost(this))
    RedrawObject(object);
  else
    Manager->DrawWindowArea(this, object->ScreenRect);
}

void TKhiWindow::RedrawObject(TKhiObject* object) {
  if (Manager && FindNode(object)) Manager->DrawObjectWithOverlap(this, object);
}

// --- events ---

void TKhiWindow::SendEvent(TShellEvent& event) {
  if (!Manager) return;
  TShellMessage& message = ShellMessage();
  const TShellMessageFields fields = message;
  const std::int32_t depth = message.Depth;
  TShellEvent* outer = Manager->Current;
  Manager->Current = &event;
  // A kind 3 event for this very window skips the queue; others are queued and dispatched without
  // waiting for input.
  if (event.Kind == 3 && event.ToWindow == this) {
    HandleInput();
  } else {
    Manager->Queue.PutEvent(event);
    ShellDispatchEvents(*Manager, false);
  }
  static_cast<TShellMessageFields&>(message) = fields;
  message.Depth = depth;
  Manager->Current = outer;
}

// Unlike SendEvent, this only queues the event and returns without dispatching.
void TKhiWindow::PostEvent(const TShellEvent& event) {
  if (Manager) Manager->Queue.PostEvent(event);
}

// --- properties ---

std::int32_t TKhiWindow::GetMessageProperty(std::string_view name, TPropValue& value) {
  if (name != "WINDRET") return kPropUnknown;
  value = TPropValue::Num(Answer);
  return kPropDone;
}

std::int32_t TKhiWindow::SetMessageProperty(std::string_view name, const TPropValue& value) {
  if (name != "WINDRET") return kPropUnknown;
  if (!value.IsNumber()) return kPropWrongType;
  Answer = BusNumberToInt16(value.Number);
  return kPropDone;
}

namespace {

// The small addition keeps a value just under a whole number from losing one: 6.999995 becomes 7,
// not 6. Larger values wrap to a byte, so 257 gives 1.
std::uint8_t ByteOf(double v) { return static_cast<std::uint8_t>(static_cast<std::int64_t>(v + 1e-5)); }

}  // namespace

// The client values are worked out from the outer rectangle with the same insets as Layout, so the
// two have to change together.
std::int32_t TKhiWindow::CommonGetProperty(std::string_view name, TPropValue& value) {
  auto num = [&](double v) {
    value = TPropValue::Num(v);
    return kPropDone;
  };
  if (name == "XCLIENT") return num(x1 + kFrame + 1);
  if (name == "YCLIENT") return num(y1 + kFrame + 22);
  if (name == "XSIZECL") return num(width - 2 * kFrame - 2);
  if (name == "YSIZECL") return num(height - 2 * kFrame - 23);
  if (name == "BORDERCOLOR") return num(BorderColor);
  if (name == "LBORDERCOLOR") return num(LBorderColor);
  if (name == "BKGCOLOR") return num(BkgColor);
  if (name == "TEXTCOLOR") return num(TextColor);
  if (name == "LTEXTCOLOR") return num(LTextColor);
  if (TKhiRect::GetProperty(name, value) == kPropDone) return kPropDone;
  if (name == "CAPTION") {
    value = TPropValue::Str(Title);
    return kPropDone;
  }
  if (name == "HANDLER" || name == "POSTEVENT") {
    value = TPropValue::Str(ShellHandlerName(ShellHandlers(), name == "HANDLER" ? Handler : PostHandler));
    return kPropDone;
  }
  if (name == "ISVISABLE") return num(Visible);
  if (name == "ISMOVE") return num(Movable);
  if (name == "ISRESIZE") return num(Resizable);
  if (name == "SEQNUM") return num(Manager ? Manager->WindowIndexOf(this) : 0);
  if (name == "PREACTIVATE") return num(PreActivate);
  if (name == "PREDEACTIVATE") return num(PreDeactivate);
  return kPropUnknown;
}

std::int32_t TKhiWindow::GetProperty(std::string_view name, TPropValue& value) { return CommonGetProperty(name, value); }

std::int32_t TKhiWindow::CommonSetProperty(std::string_view name, const TPropValue& value, bool& changed) {
  std::uint8_t* colour = name == "BORDERCOLOR"    ? &BorderColor
                         : name == "LBORDERCOLOR" ? &LBorderColor
                         : name == "BKGCOLOR"     ? &BkgColor
                         : name == "TEXTCOLOR"    ? &TextColor
                         : name == "LTEXTCOLOR"   ? &LTextColor
                                                  : nullptr;
  if (colour) {
    if (!value.IsNumber()) return kPropWrongType;
    *colour = ByteOf(value.Number);
    changed = true;
    Layout();
    return kPropDone;
  }
  // The rectangle takes the value first, then the client area and the children's screen places are
  // rebuilt from it.
  if (name == "X" || name == "Y" || name == "SIZEX" || name == "SIZEY") {
    const std::int32_t r = TKhiRect::SetProperty(name, value, changed);
    if (r != kPropDone) return r;
    Layout();
    if (name == "X" || name == "Y") PlaceChildren(Client.x1, Client.y1);
    return kPropDone;
  }
  if (name == "CAPTION" || name == "HANDLER" || name == "POSTEVENT") {
    if (!value.IsString()) return kPropWrongType;
    if (name == "CAPTION") Title = value.Text;
    else (name == "HANDLER" ? Handler : PostHandler) = ShellAddHandler(ShellHandlers(), value.Text);
    changed = true;
    return kPropDone;
  }
  bool* flag = name == "ISVISABLE" ? &Visible : name == "ISMOVE" ? &Movable : name == "ISRESIZE" ? &Resizable : nullptr;
  if (flag) {
    if (!value.IsNumber()) return kPropWrongType;
    *flag = value.Number != 0;
    // Visibility repaints the window's area at once and leaves the changed flag as it was; the
    // other two flags only report the change.
    if (flag == &Visible) {
      if (Manager) Manager->RepaintScreenArea(Rect());
    } else {
      changed = true;
    }
    return kPropDone;
  }
  std::uint8_t* preset = name == "PREACTIVATE" ? &PreActivate : name == "PREDEACTIVATE" ? &PreDeactivate : nullptr;
  if (preset) {
    if (!value.IsNumber()) return kPropWrongType;
    *preset = ByteOf(value.Number);
    changed = true;
    return kPropDone;
  }
  return kPropUnknown;
}

std::int32_t TKhiWindow::SetProperty(std::string_view name, const TPropValue& value, bool& changed) {
  return CommonSetProperty(name, value, changed);
}

// --- construction and layout ---

std::int32_t TKhiWindow::ConstructCommon(const TStatementArgs& params, std::int32_t defaultWidth, std::int32_t defaultHeight) {
  if (ConstructRect(params, defaultWidth, defaultHeight) == kParamWrongForm) return -1;
  Title = "NoTitle";
  std::string text;
  std::int32_t s = ReadStringParam(params, "CAPTION", 255, text);
  if (s == kParamWrongForm) return -1;
  if (s == kParamFound) Title = text;
  Handler = PostHandler = -1;
  for (auto [param, index] : {std::pair<const char*, std::int32_t*>{"HANDLER", &Handler}, {"POSTEVENT", &PostHandler}}) {
    s = ReadStringParam(params, param, 80, text);
    if (s == kParamWrongForm) return -1;
    if (s == kParamFound) *index = ShellAddHandler(ShellHandlers(), text);
  }
  double v = 0;
  for (auto [param, flag] : {std::pair<const char*, bool*>{"ISVISABLE", &Visible}, {"ISMOVE", &Movable},
                             {"ISRESIZE", &Resizable}}) {
    s = ReadNumberParam(params, param, v);
    if (s == kParamWrongForm) return -1;
    *flag = s == kParamAbsent || v != 0;
  }
  for (auto [param, colour] : {std::pair<const char*, std::uint8_t*>{"BORDERCOLOR", &BorderColor},
                               {"LBORDERCOLOR", &LBorderColor},
                               {"BKGCOLOR", &BkgColor},
                               {"TEXTCOLOR", &TextColor},
                               {"LTEXTCOLOR", &LTextColor}}) {
    s = ReadNumberParam(params, param, v);
    if (s == kParamWrongForm) return -1;
    if (s == kParamFound) *colour = static_cast<std::uint8_t>(BusNumberToInt16(v));
  }
  // Layout needs the rectangle read above, and it runs before the presets, which don't affect it.
  ActiveFrame = true;
  Layout();
  for (auto [param, preset] : {std::pair<const char*, std::uint8_t*>{"PREDEACTIVATE", &PreDeactivate},
                               {"PREACTIVATE", &PreActivate}}) {
    s = ReadNumberParam(params, param, v);
    if (s == kParamWrongForm) return -1;
    *preset = s == kParamAbsent ? 1 : ByteOf(v);
  }
  return 0;
}

// The client area lies kFrame + 1 inside the left, right and bottom edges and 21 further down at
// the top: with y1 = 100 it starts at 122 + kFrame.
void TKhiWindow::Layout() {
  Client = {x1 + kFrame + 1, y1 + kFrame + 22, x2 - kFrame - 1, y2 - kFrame - 1};
  PlaceChildren(Client.x1, Client.y1);
}

void TKhiWindow::Draw() {}

// --- SYSWIND ---

namespace {

// Builds the system window's extra parts. It has to be set through SetSysWindowParts before
// Construct runs, since a null pointer there means no parts are made.
TSysWindowParts gSysWindowParts = nullptr;

// Without a current view the width falls back to 640, and the height below to 480.
std::int32_t ViewWidth() {
  TKGRView* v = ApICurrentView();
  return v ? v->Width() : 640;
}
std::int32_t ViewHeight() {
  TKGRView* v = ApICurrentView();
  return v ? v->Height() : 480;
}

}  // namespace

// The client offsets and sizes are read before the common settings, so the explicit Layout call
// further down has them ready. Any value of the wrong form ends with -1.
std::int32_t TKhiSysWindow::Construct(const TStatementArgs& params) {
  double v = 0;
  std::int32_t s = 0;
  // The read status stays in s after the call, and the size loop below relies on it to tell an
  // absent value from a given one. The subtraction applies only to a given value, not to the
  // fallback.
  auto readInt = [&](const char* name, std::int32_t& field, std::int32_t fallback, std::int32_t less) {
    s = ReadNumberParam(params, name, v);
    if (s == kParamWrongForm) return false;
    field = s == kParamFound ? BusNumberToInt16(v) - less : fallback;
    return true;
  };
  if (!readInt("XCLIENT", XClient, kFrame, 0) || !readInt("YCLIENT", YClient, 23, 0)) return -1;
  for (auto [a, b, field] : {std::tuple<const char*, const char*, std::int32_t*>{"XSIZECL", "XSIZECLIENT", &XSizeCl},
                             {"YSIZECL", "YSIZECLIENT", &YSizeCl}}) {
    if (!readInt(a, *field, 0, 1)) return -1;
    // The longer name is tried only if the short one is absent. Sizes are stored one less than
    // given, so 300 is kept as 299; 0 stands for absent and lets Layout choose.
    if (s == kParamAbsent && !readInt(b, *field, 0, 1)) return -1;
  }
  bool without[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    s = ReadNumberParam(params, i == 0 ? "NOEXITKEY" : "NOSTATUSBOX", v);
    if (s == kParamWrongForm) return -1;
    // Only the value 1 leaves the part out; 0 or 2 keeps it.
    without[i] = s == kParamFound && BusNumberToInt16(v) == 1;
  }
  if (ConstructCommon(params, ViewWidth(), ViewHeight()) != 0) return -1;
  Layout();
  s = ReadNumberParam(params, "OLHELP", v);
  if (s == kParamAbsent) s = ReadNumberParam(params, "ONLINEHELP", v);
  if (s == kParamWrongForm) return -1;
  OnlineHelp = s == kParamFound && BusNumberTrunc(v) != 0;
  StatusBox = nullptr;
  // The status box choice is passed first and the exit key second, the reverse of the order in
  // which they were read.
  if (gSysWindowParts) gSysWindowParts(*this, !without[1], !without[0]);
  // This overrides whatever ISRESIZE set in ConstructCommon.
  Resizable = false;
  return 0;
}

void SetSysWindowParts(TSysWindowParts build) { gSysWindowParts = build; }

// The right and bottom edges are first cut to the view, because the automatic sizes and the final
// client limits are taken from them.
void TKhiSysWindow::Layout() {
  x2 = std::min(x2, ViewWidth());
  y2 = std::min(y2, ViewHeight());
  Client.x1 = x1 + XClient;
  Client.y1 = y1 + YClient;
  // A size of 0 or less is filled in once and then kept, so later calls don't recompute it. With
  // y1 = 0, y2 = 480 and YClient = 23, YSizeCl becomes 434 and the client area ends at 457.
  if (XSizeCl <= 0) XSizeCl = x2 - kFrame - XClient;
  if (YSizeCl <= 0) YSizeCl = y2 - 23 - YClient;
  Client.x2 = std::min(Client.x1 + XSizeCl, x2);
  Client.y2 = std::min(Client.y1 + YSizeCl, y2);
  // Every child, however many there are.
  PlaceChildren(x1, y1);
}

// The window's own client names are answered before the shared ones, which would work from the
// standard frame insets. Sizes get back the one taken off when stored, so 299 reads as 300.
std::int32_t TKhiSysWindow::GetProperty(std::string_view name, TPropValue& value) {
  auto num = [&](double v) {
    value = TPropValue::Num(v);
    return kPropDone;
  };
  if (name == "OLHELP") return num(OnlineHelp);
  if (name == "XCLIENT") return num(x1 + XClient);
  if (name == "YCLIENT") return num(y1 + YClient);
  if (name == "XSIZECL") return num(XSizeCl + 1);
  if (name == "YSIZECL") return num(YSizeCl + 1);
  return CommonGetProperty(name, value);
}

std::int32_t TKhiSysWindow::SetProperty(std::string_view name, const TPropValue& value, bool& changed) {
  std::int32_t* field = name == "XCLIENT"   ? &XClient
                        : name == "YCLIENT" ? &YClient
                        : name == "XSIZECL" ? &XSizeCl
                        : name == "YSIZECL" ? &YSizeCl
                                            : nullptr;
  if (field || name == "OLHELP") {
    if (!value.IsNumber()) return kPropWrongType;
    changed = true;
    if (!field) {
      OnlineHelp = value.Number != 0;
      return kPropDone;
    }
    *field = BusNumberToInt16(value.Number) - (field == &XSizeCl || field == &YSizeCl ? 1 : 0);
    // A given size of 1 or less is stored as 0 or less, so Layout replaces it with the automatic
    // size.
    Layout();
    return kPropDone;
  }
  const std::int32_t r = CommonSetProperty(name, value, changed);
  // After a change of X or Y the shared setter places the children from the client corner; this
  // call puts them back relative to the window's corner.
  if (r == kPropDone) Layout();
  return r;
}

}  // namespace kv
