// TREEVIEW: create (7), refresh (5), show modally (6), free (28), column count (29) and
// column width (138).
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "graphics/dog_bitmaps.h"
#include "platform/codepage.h"
#include "platform/form.h"
#include "platform/message_loop.h"
#include "platform/scripted_input.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "shell/console/console_overlay.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"
#include "shell/toolkit/bus_copy.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tree_module.h"
#include "shell/tree/tree_operands.h"
#include "shell/tree/tree_state.h"
#include "shell/tree/tree_texts.h"
#include "shell/tree/tree_views.h"
#include "errors/tree.h"

namespace kv {

using namespace treetext;
using platform::TTreeNode;

namespace {

}  // namespace

void TreeCallSubroutine(const std::string& name, double previous, double current) {
  const uint8_t error = ErrorByte;
  const std::string context = ErrorContext;
  TBusCopy copy(std::max<int>(OperandBus.BusTop, OperandBus.ArgEnd() + 3));
  const int32_t depth = Variables.CallDepth;
  const int32_t base = Variables.RunBaseLevel;
  OperandBus.Cells[1] = TOperandCell{};
  OperandBus.Cells[1].Tag = tag::String;
  OperandBus.Cells[1].SetHeapStr(HeapStrNew(name));
  for (int i = 2; i <= 3; ++i) {
    OperandBus.Cells[i] = TOperandCell{};
    OperandBus.Cells[i].Tag = tag::Number;
    OperandBus.Cells[i].SetNumber(i == 2 ? previous : current);
    OperandBus.BusAddress[i] = nullptr;
  }
  OperandBus.BusTop = 3;
  ErrorByte = 0;
  QelCallSubStatement();
  if (ErrorByte == 0 && VariablesCreated && Variables.CallDepth > depth) {
    // The main loop returns when the subroutine does.
    Variables.RunBaseLevel = Variables.CallDepth;
    EndOfWork = 0;
    try {
      QelMainLoop();
    } catch (...) {
    }
    Variables.RunBaseLevel = 0;
    while (VariablesCreated && Variables.CallDepth > depth) {
      const int32_t before = Variables.CallDepth;
      QelUnwindProcFrames();
      QelReturnFromSub();
      if (Variables.CallDepth >= before) break;
    }
    EndOfWork = 0;
  }
  IoErrorPending = false;
  Variables.RunBaseLevel = base;
  copy.Restore();
  ErrorByte = error;
  ErrorContext = context;
}

namespace {

TTreeCallback gCallback = &TreeCallSubroutine;

TKvTreeViewList& Views() { return *TreeViewList(); }
TKvTreeList& Trees() { return *TreeList(); }

// --- options ---

struct TColumn {
  std::string Field, Caption;
  int Width = 0;
  bool Fixed = false;
};

struct TViewOptions {
  int Bounds[4] = {0, 0, 0, 0};
  std::optional<int> FullRow, SelectNode, FinishOnEnter;
  std::vector<TColumn> Columns;
  std::optional<int> Expand, Collapse;  // 0: the whole tree, else a NodeID
  std::optional<std::string> TextField, ImageField, FontName;
  int FontSize = 0;
  int Background = 0;  // the last of 22 .. 25
  platform::TColor Colour = 0, From = 0, To = 0;
  int GradientStyle = 0;
  std::optional<platform::TColor> LineColour;
  bool Track = false;
  std::string Callback;
  std::vector<std::string> Images;
  bool Unknown = false;
};

platform::TColor Rgb(TTreeOperands& in) {
  const int r = in.Number(), g = in.Number(), b = in.Number();
  return static_cast<platform::TColor>((r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16);
}

// Where an option may stand: 7 create, 5 and 6 refresh and show.
bool Allowed(int option, int sub) {
  const bool create = sub == 7;
  switch (option) {
    case 1: case 2: case 3: case 4: case 9: case 10: case 20: case 21: case 26: case 27: return true;
    case 8: case 11: case 19: case 18: case 22: case 23: case 24: case 25: case 136: case 137: return create;
    case 14: case 15: case 17: case 134: case 135: return !create;
    default: return false;
  }
}

void ReadOptions(TTreeOperands& in, int sub, TViewOptions& o) {
  while (!in.AtEnd() && ErrorByte == 0) {
    const int option = in.Option();
    if (option < 0) {
      in.Skip();
      continue;
    }
    if (!Allowed(option, sub)) {
      o.Unknown = true;
      continue;
    }
    switch (option) {
      case 1: case 2: case 3: case 4: o.Bounds[option - 1] = in.Number(); break;
      case 8: o.FullRow = in.Number(); break;
      case 9: o.SelectNode = in.Number(); break;
      case 10: in.Number(); break;
      case 11:
      case 19: {
        TColumn col;
        col.Field = in.String();
        col.Caption = in.String();
        if (option == 19) {
          col.Width = in.Number();
          col.Fixed = true;
        }
        o.Columns.push_back(col);
        break;
      }
      case 14:
      case 15: {
        // 16, or no node before the next option or the end, is the whole tree.
        int target = 0;
        if (in.NextTag() == 16) in.Skip();
        else if (!in.AtEnd() && in.NextTag() != kTreeOptionTag) target = in.Number();
        (option == 14 ? o.Expand : o.Collapse) = target;
        break;
      }
      case 17: o.FinishOnEnter = in.Number(); break;
      case 18: o.TextField = in.String(); break;
      case 20: o.FontName = in.String(); break;
      case 21:
        o.FontName = in.String();
        o.FontSize = in.Number();
        break;
      case 22:
        o.Background = 22;
        o.Colour = static_cast<platform::TColor>(in.Number());
        break;
      case 23:
        o.Background = 23;
        o.Colour = Rgb(in);
        break;
      case 24:
      case 25:
        o.Background = option;
        o.From = Rgb(in);
        o.To = Rgb(in);
        o.GradientStyle = option == 25 ? in.Number() : 0;
        break;
      case 26: o.LineColour = static_cast<platform::TColor>(in.Number()); break;
      case 27: o.LineColour = Rgb(in); break;
      case 134: o.Track = true; break;
      case 135: o.Callback = in.String(); break;
      case 136:
        while (!in.AtEnd() && ErrorByte == 0) {
          const std::string name = in.String();
          if (ErrorByte != 0 || name == kTxtImagesEnd) break;
          o.Images.push_back(name);
        }
        break;
      case 137: o.ImageField = in.String(); break;
      default: break;
    }
  }
}

// The gradient styles of the options (1 horizontal, 2 vertical, 3 to 6 the control's others).
int ControlGradientStyle(int style, int current) {
  switch (style) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 6;
    case 4: return 5;
    case 5: return 4;
    case 6: return 7;
    default: return current;
  }
}

bool ApplyFont(TTreeViewControl& c, const TViewOptions& o) {
  if (!o.FontName) return true;
  if (o.FontName->empty()) return false;
  c.Font().name = platform::ToUtf8(*o.FontName);
  if (o.FontSize != 0) c.Font().height = -static_cast<int>(std::lround(o.FontSize * 96.0 / 72.0));
  c.FontChanged();
  return true;
}

void Place(TTreeViewControl& c) { c.SetParentWindow(ConsoleOverlayParent()); }

// --- sub-commands ---

double Create(TTreeOperands& in, int32_t index) {
  TTreeViewControl* c = Views().AddView(index);
  if (!c) {
    TreeSetError(err::tree::ViewNotFound, kTxtCannotCreateView + std::to_string(index));
    return 0;
  }
  TTreeViewEntry& entry = *Views().Entry(index);
  const int32_t treeId = in.Number();
  if (ErrorByte != 0) return 0;
  TKvTree* tree = Trees().FindTree(treeId);
  if (!tree) {
    TreeSetError(err::tree::TreeNotFound, kTxtTreeNotFound + std::to_string(treeId));
    return 0;
  }
  c->SetTag(treeId);
  c->SetVisible(false);
  Place(*c);
  c->Header.assign(1, TTreeViewSection{});
  c->SetParentWindow(nullptr);
  TViewOptions o;
  ReadOptions(in, 7, o);
  if (ErrorByte != 0) return 0;
  for (const TColumn& col : o.Columns) {
    std::string upper = col.Field;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (upper == "MAIN") {
      c->Header[0].Caption = col.Caption;
      if (col.Fixed) {
        c->Header[0].Width = col.Width;
        c->Header[0].FixedWidth = true;
      }
    } else {
      TTreeViewSection s;
      s.Caption = col.Caption;
      s.FieldName = col.Field;
      if (col.Fixed) {
        s.Width = col.Width;
        s.FixedWidth = true;
      }
      s.TextStyle = true;
      c->Header.push_back(s);
    }
    if (col.Fixed) c->AutoColumnSizing = false;
  }
  if (o.FullRow) c->Items.FullRowSelect = *o.FullRow != 0;
  c->SetBounds(o.Bounds[0], o.Bounds[1], o.Bounds[2], o.Bounds[3]);
  if (o.TextField) entry.TextField = *o.TextField;
  if (o.ImageField) entry.ImageField = *o.ImageField;
  for (const std::string& name : o.Images) {
    platform::TBitmap picture;
    if (!DogLoadResourcePicture(name, picture) || picture.Empty()) {
      TreeSetError(err::tree::BadOperand, " " + name);
      return 0;
    }
    picture.SetTransparentColor(picture.Pixel(0, 0));
    picture.SetTransparent(true);
    c->Images.push_back(picture);
  }
  c->SetVisible(false);
  Place(*c);
  switch (o.Background) {
    case 22:
    case 23:
      c->GradientOn = false;
      c->SetColor(o.Colour);
      break;
    case 24:
    case 25:
      c->GradientOn = true;
      c->GradientStart = o.From;
      c->GradientEnd = o.To;
      if (o.Background == 25) c->GradientStyle = ControlGradientStyle(o.GradientStyle, c->GradientStyle);
      break;
    default: break;
  }
  if (!ApplyFont(*c, o)) {
    c->SetParentWindow(nullptr);
    TreeSetError(err::tree::FontRefused, {});
    return 0;
  }
  if (o.LineColour) c->LineColor = *o.LineColour;
  if (o.SelectNode) tree->SetCurNodeById(*o.SelectNode);
  FillTreeView(entry, *tree, TreeFieldOffset(*tree, entry.TextField), TreeFieldOffset(*tree, entry.ImageField));
  c->SetParentWindow(nullptr);
  if (o.Unknown) TreeSetError(err::tree::UnknownStatement, {});
  return ErrorByte == 0 ? 1 : 0;
}

// The handlers of a modal showing, put in the control's and the line editor's place and
// put back when it ends.
class TTreeEventHandler {
 public:
  TTreeEventHandler(TTreeViewControl& control, TKvTree& tree, const TViewOptions& o)
      : control_(control), tree_(tree), trackSelected_(o.Track), finishOnEnter_(!o.FinishOnEnter || *o.FinishOnEnter != 0),
        callbackName_(o.Callback), lastItem_(control.Focused()) {
    savedExit_ = control.OnExit;
    savedKeyUp_ = control.OnKeyUp;
    savedClick_ = control.OnClick;
    savedFocused_ = control.OnItemFocused;
    savedSelected_ = control.OnItemSelectedChange;
    savedDblClick_ = control.OnDblClick;
    savedFinish_ = LineEdit().OnFinish;
    control.OnExit = [this] {
      Done = true;
      if (savedExit_) savedExit_();
    };
    control.OnKeyUp = [this](std::uint16_t key, unsigned shift) {
      Done = key == platform::VK_ESCAPE || (finishOnEnter_ && key == platform::VK_RETURN && !(shift & platform::ssShift));
      if (Done && control_.Focused()) Select(control_.Focused());
      if (savedKeyUp_) savedKeyUp_(key, shift);
    };
    control.OnClick = [this] {
      if (savedClick_) savedClick_();
    };
    control.OnItemFocused = [this] {
      FocusChanged();
      if (savedFocused_) savedFocused_();
    };
    control.OnItemSelectedChange = [this] {
      if (savedSelected_) savedSelected_();
    };
    control.OnDblClick = [this] {
      if (finishOnEnter_) {
        Done = true;
        if (control_.Focused()) Select(control_.Focused());
        else tree_.SelectNodeById(-1);
      }
      if (savedDblClick_) savedDblClick_();
    };
    LineEdit().OnFinish = [this](bool finished) {
      Done = finished;
      if (savedFinish_) savedFinish_(finished);
    };
  }
  ~TTreeEventHandler() {
    control_.OnExit = savedExit_;
    control_.OnKeyUp = savedKeyUp_;
    control_.OnClick = savedClick_;
    control_.OnItemFocused = savedFocused_;
    control_.OnItemSelectedChange = savedSelected_;
    control_.OnDblClick = savedDblClick_;
    LineEdit().OnFinish = savedFinish_;
  }
  TTreeEventHandler(const TTreeEventHandler&) = delete;
  TTreeEventHandler& operator=(const TTreeEventHandler&) = delete;

  bool Done = false;

 private:
  static TNodeID IdOf(const TTreeNode* item) {
    return static_cast<TNodeID>(reinterpret_cast<intptr_t>(item->Data));
  }
  void Select(const TTreeNode* item) { tree_.SelectNodeById(IdOf(item)); }
  void FocusChanged() {
    if (Done) return;
    TTreeNode* focused = control_.Focused();
    if (trackSelected_) {
      Done = focused != lastItem_;
      lastItem_ = focused;
      if (focused) Select(focused);
    } else if (!callbackName_.empty()) {
      TTreeNode* previous = lastItem_;
      lastItem_ = focused;
      if (focused != previous && focused && previous) gCallback(callbackName_, IdOf(previous), IdOf(focused));
    }
  }

  TTreeViewControl& control_;
  TKvTree& tree_;
  bool trackSelected_;
  bool finishOnEnter_;
  std::string callbackName_;
  TTreeNode* lastItem_;
  std::function<void()> savedExit_, savedClick_, savedFocused_, savedSelected_, savedDblClick_;
  std::function<void(std::uint16_t, unsigned)> savedKeyUp_;
  std::function<void(bool)> savedFinish_;
};

// A key goes down and up as two messages: a showing that ended on the first never sees the
// second.
void Deliver(TTreeViewControl& c, const platform::TInputEvent& e, const bool& done) {
  if (e.Kind == platform::TInputEvent::ieClick) {
    c.Click(e.X - c.Left(), e.Y - c.Top());
    return;
  }
  c.KeyDown(e.Key, e.Shift);
  if (!done) c.KeyUp(e.Key, e.Shift);
}

void ShowModal(TTreeViewControl& c, TKvTree& tree, const TViewOptions& o) {
  Place(c);
  c.SetVisible(true);
  c.Show();
  platform::FocusWindow(c.NativeWindow());
  LineEdit().SetFinished(false);
  TTreeEventHandler handler(c, tree, o);
  while (!handler.Done) {
    if (platform::ApplicationTerminated()) break;
    platform::HandleMessage();
    if (handler.Done) break;
    if (Keyboard().KeyWaiting) {
      // Keys typed on the console while the view has the screen.
      Keyboard().KeyWaiting = false;
      platform::TInputEvent e;
      e.Key = Keyboard().Key;
      e.Shift = Keyboard().Shift & 7u;
      Deliver(c, e, handler.Done);
    } else if (std::optional<platform::TInputEvent> e = platform::NextScriptedInput()) {
      Deliver(c, *e, handler.Done);
    } else if (!platform::ScriptedInputMayCome() && (!platform::DisplayPresent() || !ConsoleOverlayParent())) {
      ConsoleDefaultTaken("the tree view", "Esc");
      c.KeyDown(platform::VK_ESCAPE, 0);
      c.KeyUp(platform::VK_ESCAPE, 0);
    }
  }
  KbdeHideOverlay(c);
}

double Refresh(TTreeOperands& in, int32_t index, int sub) {
  TTreeViewEntry* entry = Views().Entry(index);
  if (!entry) {
    TreeSetError(err::tree::ViewNotFound, kTxtViewNotFound + std::to_string(index));
    return 0;
  }
  TTreeViewControl& c = *entry->Tree;
  TKvTree* tree = Trees().FindTree(static_cast<int32_t>(c.Tag()));
  if (!tree) {
    TreeSetError(err::tree::TreeNotFound, kTxtTreeNotFound + std::to_string(c.Tag()));
    return 0;
  }
  TViewOptions o;
  o.LineColour = c.LineColor;
  ReadOptions(in, sub, o);
  if (ErrorByte != 0) return 0;
  c.SetVisible(false);
  if (tree->Modified)
    FillTreeView(*entry, *tree, TreeFieldOffset(*tree, entry->TextField), TreeFieldOffset(*tree, entry->ImageField));
  TTreeNode* item = o.SelectNode ? entry->ItemOf(*o.SelectNode) : nullptr;
  c.SetBounds(o.Bounds[0], o.Bounds[1], o.Bounds[2], o.Bounds[3]);
  Place(c);
  c.BeginUpdate();
  if (item) {
    c.ScrollIntoView(item);
    c.Items.SetFocused(item);
  }
  c.EndUpdate();
  auto expand = [&](const std::optional<int>& target, bool on) {
    if (!target) return;
    if (*target == 0) c.FullExpand(on);
    else c.ExpandItem(entry->ItemOf(*target), on);
  };
  expand(o.Expand, true);
  expand(o.Collapse, false);
  if (!ApplyFont(c, o)) {
    KbdeHideOverlay(c);
    TreeSetError(err::tree::FontRefused, {});
    return 0;
  }
  c.LineColor = *o.LineColour;
  c.DoubleClickExpands = o.FinishOnEnter && *o.FinishOnEnter == 0;
  if (sub == 6) ShowModal(c, *tree, o);
  else KbdeHideOverlay(c);
  if (o.Unknown) TreeSetError(err::tree::UnknownStatement, {});
  return ErrorByte == 0 ? 1 : 0;
}

double ColumnWidth(TTreeOperands& in, TTreeViewControl& c) {
  if (in.AtEnd()) {
    TreeSetError(err::tree::BadOperand, kTxtTooFewOperands);
    return 0;
  }
  if (in.AtString()) {
    const std::string caption = in.String();
    for (const TTreeViewSection& s : c.Header) {
      if (s.Caption.size() != caption.size()) continue;
      bool same = true;
      for (size_t i = 0; i < caption.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(s.Caption[i])) == std::tolower(static_cast<unsigned char>(caption[i]));
      if (same) return s.Width;
    }
    return -1;
  }
  const int32_t n = in.Number();
  return n >= 1 && static_cast<size_t>(n) <= c.Header.size() ? c.Header[static_cast<size_t>(n - 1)].Width : -1;
}

}  // namespace

TTreeCallback SetTreeCallback(TTreeCallback callback) {
  TTreeCallback old = gCallback;
  gCallback = callback ? callback : &TreeCallSubroutine;
  return old;
}

double TreeViewStatement(TTreeOperands& in) {
  const int32_t index = in.Number();
  if (ErrorByte != 0) return 0;
  if (in.AtEnd()) {
    TreeSetError(err::tree::BadOperand, kTxtTooFewOperands);
    return 0;
  }
  const int sub = in.NextTag();
  in.Skip();
  switch (sub) {
    case 7: return Create(in, index);
    case 5:
    case 6: return Refresh(in, index, sub);
    case 28: {
      TTreeViewControl* c = Views().FindView(index);
      if (!c) {
        TreeSetError(err::tree::ViewNotFound, kTxtViewNotFound + std::to_string(index));
        return 0;
      }
      c->SetVisible(false);
      Views().DeleteView(index);
      return 1;
    }
    case 29:
    case 138: {
      TTreeViewControl* c = Views().FindView(index);
      if (!c) {
        TreeSetError(err::tree::ViewNotFound, kTxtViewNotFound + std::to_string(index));
        return 0;
      }
      return sub == 29 ? static_cast<double>(c->Header.size()) : ColumnWidth(in, *c);
    }
    default: TreeSetError(err::tree::UnknownStatement, {}); return 0;
  }
}

}  // namespace kv
