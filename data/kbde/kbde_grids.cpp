// DBGRID, DBGRID$, DBGRIDCOLUMN and DBGRIDCOLUMN$: numbered data grids over a query or a
// table. A grid is shown only while "Activate" runs its own message loop; afterwards its last
// look stays on the console and the grid is hidden and without parent again.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/object_handles.h"
#include "data/common/statement_results.h"
#include "data/kbde/kbde_grids.h"
#include "data/kbde/kbde_statement.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/ansi_text.h"
#include "platform/data_grid.h"
#include "platform/message_loop.h"
#include "platform/scripted_input.h"
#include "shell/console/console_overlay.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"
#include "errors/kbde.h"

namespace kv::kbde {

namespace {

constexpr int16_t kWordColWidth = 114;
constexpr int16_t kWordColumn = 113;
constexpr int16_t kWordSet = 101;
// Stands for "not given", as distinct from an empty string: a title given as "" is applied, while
// this text leaves the column's title alone. The comparison is by content, so a program that
// passes this very text gets the default too.
const char kNoFieldName[] = "%no_field_name%";
const char kNoTitle[] = "%no_title%";

// One column clause of "assign". Number counts from 1. Width -1 means not given and cannot clash
// with a real value, since the parser accepts widths from 1 up.
struct TColumnDescription {
  int32_t Number = 0;
  std::string FieldName = kNoFieldName;
  std::string Title = kNoTitle;
  int32_t Width = -1;
  bool ReadOnly = false;
};

// Values that were left out stay -1 and go on to SetBounds and the drawing as they are.
struct TPlacement {
  int32_t Left = -1, Top = -1, Height = -1, Width = -1;
};

TGridSlot* FindGrid(int32_t number) { return Kbde().Grids.At(Kbde().Grids.Find(number)); }

// Callers may use Grid of the returned slot without a null test: a slot without its control fails
// here, with another code than an unknown number.
TGridSlot& GridSlot(int32_t number) {
  TGridSlot* s = FindGrid(number);
  if (!s) Fail(err::kbde::GridMissing);
  if (!s->Grid) Fail(err::kbde::GridNotCreated);
  return *s;
}

// The slot holds numbers, not pointers, and the object is looked up again on each call, so one
// freed since "assign" gives nullptr here. The table number counts only when Query is negative.
platform::db::TDataset* DatasetOf(const TGridSlot& s) {
  if (s.Query >= 0) {
    TDataSetSlot* q = Kbde().Queries.At(Kbde().Queries.Find(s.Query));
    return q ? q->DataSet.get() : nullptr;
  }
  TDataSetSlot* t = Kbde().Tables.At(Kbde().Tables.Find(s.Table));
  return t ? t->DataSet.get() : nullptr;
}


// The checks stand before emplace_back, so a taken number or an unknown source leaves no slot
// behind. After that the slot exists even if no control can be made: its Grid is then null, its
// number stays taken, and GridSlot reports it as not created until "destroy" gives the number up.
void GridCreate(int32_t number, int32_t query, int32_t table, const std::vector<TColumnDescription>& columns,
                uint32_t options, const std::string& fontName, bool readOnly, int32_t columnCount) {
  ClearLast();
  TKbdeState& k = Kbde();
  if (FindGrid(number)) Fail(err::kbde::QueryExists);
  if (query >= 0 && !k.Queries.At(k.Queries.Find(query))) Fail(err::kbde::QueryMissing);
  if (query < 0 && table >= 0 && !k.Tables.At(k.Tables.Find(table))) Fail(err::kbde::TableMissing);
  TGridSlot& s = k.Grids.Items.emplace_back();
  k.Grids.ResetCache();
  s.Number = number;
  s.Query = query;
  s.Table = table;
  Guarded(-66, [&] {
    s.HasSource = true;
    // A new grid starts closed: "active" reads 0 until GridOpen switches the source on.
    s.SourceEnabled = false;
    if (!GridHooks.CreateDBGrid) throw std::runtime_error("Нет окна для таблицы");
    s.Grid = GridHooks.CreateDBGrid();
    if (!s.Grid) throw std::runtime_error("Нет окна для таблицы");
    platform::db::TDataset* ds = DatasetOf(s);
    s.Grid->SetDataset(ds);
    s.Grid->SetActive(false);
    s.Grid->SetFontName(fontName);
    s.Grid->SetReadOnly(readOnly);
    s.Grid->SetOptions(options);
    std::vector<platform::TGridColumn> list;
    // The index counts from 0. Without a dataset, or with more columns than fields, the name is
    // empty instead of being read past the end of the field list.
    const auto fieldName = [&](int32_t i) -> std::string {
      return ds && i < static_cast<int32_t>(ds->Fields().size()) ? ds->Fields()[static_cast<size_t>(i)].name : "";
    };
    // columnCount alone decides how many columns are built, and descriptions are matched to them
    // by number. With a count of 3 and descriptions for columns 2 and 5, columns 1 and 3 take the
    // first and third field, column 2 takes its description, and the one for 5 is dropped. If a
    // number is described twice, the first description wins.
    for (int32_t i = 0; i < columnCount; ++i) {
      platform::TGridColumn& c = list.emplace_back();
      auto d = std::find_if(columns.begin(), columns.end(), [&](auto& x) { return x.Number == i + 1; });
      if (d == columns.end()) {
        c.FieldName = fieldName(i);
        continue;
      }
      c.FieldName = d->FieldName != kNoFieldName ? d->FieldName : fieldName(i);
      if (d->Title != kNoTitle) c.Title = d->Title;
      if (d->Width >= 0) c.Width = d->Width;
      c.ReadOnly = d->ReadOnly;
    }
    s.Grid->SetColumns(std::move(list));
  });
}

// The number is given up before anything can fail, so it can be assigned again even when the
// control is missing or its destruction fails. The slot itself stays in the list with number -1.
void GridDestroy(int32_t number) {
  TGridSlot* s = FindGrid(number);
  if (!s) Fail(err::kbde::GridMissing);
  s->Number = -1;
  Kbde().Grids.ResetCache();
  if (!s->Grid) Fail(err::kbde::GridNotCreated);
  Guarded(-67, [&] {
    s->SourceEnabled = false;
    platform::TDataGrid* g = s->Grid;
    // Cleared before the control is destroyed, so a failing destroy hook cannot leave the slot
    // pointing at a dead grid.
    s->Grid = nullptr;
    ForgetObjectHandle(g);
    if (GridHooks.DestroyDBGrid) GridHooks.DestroyDBGrid(g);
    else delete g;
    s->HasSource = false;
  });
}

// Opening the grid does not open its query or table. Column formats are set only if the dataset is
// already active at this point, so a program that opens the dataset later gets them at the next
// "open".
void GridOpen(TGridSlot& s, bool open) {
  Guarded(open ? -68 : -69, [&] {
    s.SourceEnabled = open;
    s.Grid->SetActive(open);
    if (!open) return;
    platform::db::TDataset* ds = DatasetOf(s);
    if (!ds || !ds->Active()) return;
    // Float columns show three decimals.
    for (platform::TGridColumn& c : s.Grid->ColumnList()) {
      // A column without a matching field has a negative index here and keeps its format.
      const int32_t f = ds->FieldIndex(c.FieldName);
      if (f >= 0 && ds->Fields()[static_cast<size_t>(f)].type == platform::db::TFieldType::Float)
        c.DisplayFormat = "0.000";
    }
    s.Grid->Update();
  });
}

// Name ";" value pairs from `i` on: the four placement values; other names are ignored. A
// set word cell (Activate only) gives the selection set.
TPlacement ReadPlacement(TStatement& st, int i, int32_t* selectionSet) {
  TPlacement p;
  while (st.HasAt(i)) {
    // "drawat" passes no selectionSet, so there a set word cell falls through to the string test
    // and fails.
    if (selectionSet && st.IsTagAt(i, kWordSet)) {
      *selectionSet = st.WordNumber(i, -kMaxNumber, kMaxNumber, err::kbde::OutOfRange);
      ++i;
      continue;
    }
    if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
    const std::string name = st.TakeName(i);
    if (!st.IsTagAt(i + 1, kSemicolon)) Fail(err::kbde::ExpectedEquals);
    if (!st.HasAt(i + 2)) Fail(err::kbde::OperandMissing);
    // A value that is not a number is taken as -1 instead of failing. If a name is repeated, the
    // last value wins.
    const double v = st.IsNumberAt(i + 2) ? st.NumberAt(i + 2) : -1;
    // Clamping before the cast keeps it inside int32_t: 5e12 becomes 1000000000, while infinity
    // and NaN become -1.
    const int32_t n = std::isfinite(v) ? static_cast<int32_t>(std::clamp(std::nearbyint(v), -1e9, 1e9)) : -1;
    if (name == "left") p.Left = n;
    else if (name == "top") p.Top = n;
    else if (name == "height") p.Height = n;
    else if (name == "width") p.Width = n;
    i += 3;
  }
  return p;
}

// Watches for whatever ends an "Activate" loop. For its lifetime it replaces the hooks of the grid
// and the line editor with its own, which first decide whether to finish and then call the saved
// ones. The destructor puts the saved hooks back, so handlers on the same grid must end in reverse
// order of their creation.
class TKBDEGridEventHandler {
 public:
  explicit TKBDEGridEventHandler(platform::TDataGrid& grid) : grid_(grid) {
    TLineEdit& le = LineEdit();
    savedNotify_ = le.OnFinish;
    // Finished line input ends the grid with code 0, so no key is passed on to the program.
    le.OnFinish = [this](bool finished) {
      if (finished) Finish(0);
      if (savedNotify_) savedNotify_(finished);
    };
    savedExit_ = grid.OnExit;
    savedKeyUp_ = grid.OnKeyUp;
    savedClick_ = grid.OnCellClick;
    savedDouble_ = grid.OnDoubleClick;
    // Losing the focus ends the loop in the same way, with code 0.
    grid.OnExit = [this] {
      Finish(0);
      if (savedExit_) savedExit_();
    };
    grid.OnKeyUp = [this](uint16_t key, unsigned shift) {
      const bool plain = (shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt)) == 0;
      // Esc closes a grid in any mode. Enter closes it only with row selection or CloseFlag, so in
      // a grid that is edited cell by cell Enter does not end the loop. Either key held with
      // Shift, Ctrl or Alt does not close it.
      if (plain && (key == 27 || (key == 13 && (grid_.Has(platform::goRowSelect) || CloseFlag))))
        Finish(key);
      if (savedKeyUp_) savedKeyUp_(key, shift);
    };
    grid.OnCellClick = [this] {
      // With row selection a single click is the choice, reported as code 1; otherwise a click
      // only reaches the saved hook.
      if (grid_.Has(platform::goRowSelect)) Finish(1);
      if (savedClick_) savedClick_();
    };
    grid.OnDoubleClick = [this] {
      if (CloseFlag && !Finished) Finish(3);
      if (savedDouble_) savedDouble_();
    };
  }
  ~TKBDEGridEventHandler() {
    grid_.OnExit = savedExit_;
    grid_.OnKeyUp = savedKeyUp_;
    grid_.OnCellClick = savedClick_;
    grid_.OnDoubleClick = savedDouble_;
    LineEdit().OnFinish = savedNotify_;
  }
  // The installed hooks capture this object's address, so a copy would leave them tied to the
  // first one.
  TKBDEGridEventHandler(const TKBDEGridEventHandler&) = delete;
  TKBDEGridEventHandler& operator=(const TKBDEGridEventHandler&) = delete;

  // The first cause wins. If Enter ends the loop with 13 and hiding the grid then raises OnExit,
  // the later Finish(0) changes nothing.
  void Finish(int32_t code) {
    if (Finished) return;
    Finished = true;
    Code = code;
  }

  // Set by GridActivate after construction; the hooks read it when an event arrives, so it must be
  // set before messages are handled.
  bool CloseFlag = false;
  bool Finished = false;
  // 0 when no key or click ended the loop, 1 for a click, 3 for a double click, 13 or 27 for the
  // key.
  int32_t Code = 0;

 private:
  platform::TDataGrid& grid_;
  std::function<void()> savedExit_, savedClick_, savedDouble_;
  std::function<void(uint16_t, unsigned)> savedKeyUp_;
  std::function<void(bool)> savedNotify_;
};

// Shows the grid on the console and runs a message loop until the handler finishes, then passes on
// the closing key, draws the picture, writes cached edits and stores the selection, in that order.
// Operands are read before the slot is looked up, so a bad operand is reported ahead of a missing
// grid.
void GridActivate(TStatement& st, int32_t number, int first) {
  Kbde().LastCode = 0;
  int32_t setNumber = 0;
  const TPlacement p = ReadPlacement(st, first, &setNumber);
  // A set word carrying the number 0 counts as no set.
  const bool hasSet = setNumber != 0;
  TGridSlot& s = GridSlot(number);
  platform::TDataGrid& g = *s.Grid;
  platform::db::TDataset* ds = DatasetOf(s);
  // An edited query keeps its changes cached until the loop ends; then they go in one step.
  const bool cache = s.Query >= 0 && g.Has(platform::goEditing) && ds && !ds->CachedUpdates;
  Guarded(-73, [&] {
    g.SetVisible(false);
    g.SetParentWindow(ConsoleOverlayParent());
    // SetBounds takes width before height, KbdeDrawControlPictureAt height before width.
    g.SetBounds(p.Left, p.Top, p.Width, p.Height);
    g.SetVisible(true);
    g.SetFocus();
    // Reset before the handler is installed, so this call cannot reach the handler's OnFinish
    // hook.
    LineEdit().SetFinished(false);
    if (cache) ds->CachedUpdates = true;
    // Lives until the guarded block ends, so the old hooks come back even when the loop or the
    // write throws.
    TKBDEGridEventHandler handler(g);
    // A grid that only shows data, neither edited nor selected by row, closes on Enter or a double
    // click.
    handler.CloseFlag = !g.Has(platform::goEditing) && !g.Has(platform::goRowSelect);
    while (!handler.Finished) {
      if (platform::ApplicationTerminated()) break;
      platform::HandleMessage();
      // The message just handled may have ended the loop through a hook. Leaving at once keeps the
      // next scripted event for whatever reads input after the grid.
      if (handler.Finished) break;
      if (std::optional<platform::TInputEvent> e = platform::NextScriptedInput()) {
        if (e->Kind == platform::TInputEvent::ieClick) {
          // Scripted clicks come in the parent's coordinates and Deliver gets them relative to the
          // grid: X 130 on a grid at Left 100 becomes 30.
          e->X -= g.Left();
          e->Y -= g.Top();
        }
        g.Deliver(*e);
      } else if (!platform::ScriptedInputMayCome() && !ConsoleOverlayParent()) {
        // With no parent window and no scripted input to come, nothing could close the grid and
        // the loop would run forever, so it ends as if by Esc.
        ConsoleDefaultTaken("the grid", "Esc");
        handler.Finish(27);
      }
    }
    // Code 0 leaves LastCode at 0 and sends no key. The click codes 1 and 3 go to the keyboard
    // just as the key codes do.
    if (handler.Code > 0) {
      Kbde().LastCode = handler.Code;
      // The closing key is the program's next key (Enter and Esc by their own key codes).
      Keyboard().KeyDown(static_cast<uint16_t>(handler.Code), 0);
      Keyboard().KeyPress(static_cast<char>(handler.Code));
    }
    KbdeDrawControlPictureAt(g, p.Left, p.Top, p.Height, p.Width);
    if (cache) {
      // One transaction: a failure rolls all of it back and is reported, nothing vanishes.
      if (ds->HasCachedUpdates()) ds->ApplyUpdates();
      // Reached only if the write succeeded. The flag still being set after the guarded block is
      // how a failure is recognised there.
      ds->CachedUpdates = false;
    }
    g.SetVisible(false);
    if (g.Has(platform::goMultiSelect) && hasSet) KbdeGridSelectionToSet(g, setNumber);
  });
  // Also true when the loop itself failed after caching was switched on.
  if (cache && ds && ds->CachedUpdates) {
    // A failed write: nothing of it stays cached in the query.
    try {
      // An error while cancelling is dropped, so the failure recorded first remains the one the
      // program sees.
      ds->CancelUpdates();
    } catch (...) {
    }
    ds->CachedUpdates = false;
  }
  // Needed when the guarded block stopped before the picture was drawn, which would leave the grid
  // attached to the console.
  g.SetParentWindow(nullptr);
}

// Reads everything after "assign" before calling GridCreate, so an operand error creates no grid.
// A query or table word comes first, then column clauses and grid-wide name and value pairs in any
// order.
void ReadAssign(TStatement& st, int32_t number, int i) {
  st.Semicolon(i);
  ++i;
  if (!st.IsTagAt(i, kWordQuery) && !st.IsTagAt(i, kWordTabl)) Fail(st.HasAt(i) ? 8 : 6);
  const bool query = st.IsTagAt(i, kWordQuery);
  const int32_t source = st.WordNumber(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  std::vector<TColumnDescription> columns;
  // Options start from the platform's defaults and each pair changes one bit: "titles" with 0
  // clears goTitles, "editing" with 1 sets goEditing.
  uint32_t options = platform::kDefaultGridOptions;
  std::string font = "Arial";
  bool readOnly = false;
  int32_t count = 0;
  static const std::pair<const char*, uint32_t> kOptions[] = {
      {"editing", platform::goEditing},       {"alwaysshoweditor", platform::goAlwaysShowEditor},
      {"titles", platform::goTitles},         {"indicator", platform::goIndicator},
      {"columnresize", platform::goColumnResize}, {"collines", platform::goColLines},
      {"rowlines", platform::goRowLines},     {"tabs", platform::goTabs},
      {"rowselect", platform::goRowSelect},   {"alwaysshowselection", platform::goAlwaysShowSelection},
      {"confirmdelete", platform::goConfirmDelete}, {"cancelonexit", platform::goCancelOnExit},
      {"multiselect", platform::goMultiSelect}};
  // "readonly" is both a column attribute and a grid option. Directly after a column's attributes
  // it belongs to that column, so for the whole grid it must stand before the first column clause
  // or after another grid option.
  const auto isAttribute = [](const std::string& n) {
    return n == "fieldname" || n == "title" || n == "width" || n == "readonly";
  };
  while (st.HasAt(i)) {
    if (st.IsTagAt(i, kWordColumn)) {
      TColumnDescription& c = columns.emplace_back();
      c.Number = st.WordNumber(i, 1, kMaxNumber, err::kbde::OutOfRange);
      if (!st.HasAt(i + 1)) Fail(err::kbde::OperandMissing);
      if (!st.IsTagAt(i + 1, kColon)) Fail(err::kbde::ExpectedColonAfterColumn);
      i += 2;
      if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
      if (!st.IsStringAt(i)) Fail(err::kbde::ExtraOperand);
      for (;;) {
        const std::string name = st.TakeName(i);
        if (!isAttribute(name)) Fail(err::kbde::ExtraOperand);
        st.Semicolon(i + 1);
        const int v = i + 2;
        if (!st.HasAt(v)) Fail(err::kbde::OperandMissing);
        if (name == "fieldname" || name == "title") {
          if (!st.IsStringAt(v)) Fail(err::kbde::ExtraOperand);
          (name == "title" ? c.Title : c.FieldName) = st.TakeStringAt(v);
        } else {
          if (!st.IsNumberAt(v)) Fail(err::kbde::ExtraOperand);
          if (name == "width") c.Width = st.Int(v, 1, kMaxNumber, err::kbde::OutOfRange);
          else c.ReadOnly = st.Int(v, 0, 1, err::kbde::OutOfRange) != 0;
        }
        i = v + 1;
        if (!st.IsStringAt(i)) break;
        // Only looked at here, since the cell still has to be taken, either by the next round as
        // an attribute or by the outer loop as a grid option.
        const std::string next = platform::AnsiLowerCase(HeapStrToStr(st.Cell(i).HeapStr()));
        if (!isAttribute(next)) break;
      }
      continue;
    }
    if (!st.IsStringAt(i)) Fail(err::kbde::ExtraOperand);
    const std::string name = st.TakeName(i);
    st.Semicolon(i + 1);
    const int v = i + 2;
    if (!st.HasAt(v)) Fail(err::kbde::OperandMissing);
    if (name == "fontname") {
      if (!st.IsStringAt(v)) Fail(err::kbde::ExtraOperand);
      font = st.TakeStringAt(v);
    } else {
      if (!st.IsNumberAt(v)) Fail(err::kbde::ExtraOperand);
      if (name == "columnscount") count = st.Int(v, 1, kMaxNumber, err::kbde::OutOfRange);
      else if (name == "readonly") readOnly = st.Int(v, 0, 1, err::kbde::OutOfRange) != 0;
      else {
        auto o = std::find_if(std::begin(kOptions), std::end(kOptions), [&](auto& x) { return name == x.first; });
        if (o == std::end(kOptions)) Fail(err::kbde::ExtraOperand);
        if (st.Int(v, 0, 1, err::kbde::OutOfRange)) options |= o->second;
        else options &= ~o->second;
      }
    }
    i = v + 1;
  }
  // Exactly one of the two sources is passed, the other being -1. Without "columnscount" the count
  // is 0, and GridCreate then builds an empty column list.
  GridCreate(number, query ? source : -1, query ? -1 : source, columns, options, font, readOnly, count);
}

}  // namespace

void KbdeGridSelectionToSet(platform::TDataGrid& grid, int32_t setNumber) {
  std::vector<double> records;
  for (int32_t r : grid.SelectedRecords()) records.push_back(r);
  data::NumbersToSet(setNumber, records);
}

// The grid is attached to the console only while its picture is taken and stays hidden throughout.
// Any parent it had before is not restored. Without a current text panel or graphic view nothing
// is drawn.
void KbdeDrawControlPictureAt(platform::TDataGrid& grid, int32_t left, int32_t top, int32_t height, int32_t width) {
  const bool text = ApIScreenMode == kTextScreen;
  grid.SetVisible(false);
  grid.SetParentWindow(ConsoleOverlayParent());
  grid.SetVisible(false);
  if (grid.Left() != left || grid.Top() != top || grid.Width() != width || grid.Height() != height)
    grid.SetBounds(left, top, width, height);
  platform::TBitmap picture = grid.Picture();
  if (text) {
    if (ApICurrentTextPanel) ApICurrentTextPanel->Canvas().Draw(left, top, picture);
  } else if (TKGRView* v = ApICurrentView()) {
    v->DrawBitmap(picture, left, top);
  }
  grid.SetParentWindow(nullptr);
}

// The grid's own bounds are passed, so they compare equal and SetBounds is skipped.
void KbdeDrawControlPicture(platform::TDataGrid& grid) {
  KbdeDrawControlPictureAt(grid, grid.Left(), grid.Top(), grid.Height(), grid.Width());
}

void KbdeFreeGrids() {
  for (TGridSlot& s : Kbde().Grids.Items) {
    if (!s.Grid) continue;
    platform::TDataGrid* g = s.Grid;
    s.Grid = nullptr;
    ForgetObjectHandle(g);
    // One grid's failure must not keep the remaining ones from being freed.
    try {
      if (GridHooks.DestroyDBGrid) GridHooks.DestroyDBGrid(g);
      else delete g;
    } catch (...) {
    }
  }
  Kbde().Grids.Clear();
}

int32_t KbdeGridFreeNumber() { return Kbde().Grids.NextNumber(); }

// Unlike GridSlot this raises no error: a number out of range, an unknown grid and a slot without
// a control all give nullptr.
platform::TDataGrid* KbdeGridControl(int32_t number) {
  if (number < 0 || number >= kMaxNumber) return nullptr;
  TGridSlot* s = FindGrid(number);
  return s ? s->Grid : nullptr;
}

// Tells three forms apart by the cell after the grid number: the column width word with a field
// name, a string naming a property to read, or a colon followed by a method. Names are matched in
// lower case.
void KbdeGridStatement(TStatement& st) {
  int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(st.HasAt(i) ? 4 : 6);
  const int32_t number = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (st.IsTagAt(i, kWordColWidth)) {
    if (!st.IsStringAt(i + 1)) Fail(err::kbde::ExpectedString);
    const std::string field = platform::AnsiLowerCase(st.TakeStringAt(i + 1));
    TGridSlot* s = FindGrid(number);
    if (!s || !s->Grid) Fail(err::kbde::QueryMissing);
    // The first column with the field gives the result, whatever the case of the name; -1 means no
    // column shows it.
    for (const platform::TGridColumn& c : s->Grid->ColumnList())
      if (platform::AnsiLowerCase(c.FieldName) == field) {
        st.ReturnNumber(c.Width);
        return;
      }
    st.ReturnNumber(-1);
    return;
  }
  if (st.IsStringAt(i)) {
    const std::string name = st.TakeName(i);
    if (name == "active") {
      TGridSlot* s = FindGrid(number);
      if (!s) {
        // ErrorByte is set directly instead of through Fail, which would end the statement without
        // the result -1.
        ErrorByte = err::kbde::QueryMissing;
        st.ReturnNumber(-1);
      } else if (!s->HasSource) {
        ErrorByte = err::kbde::GridNotCreated;
        st.ReturnNumber(-1);
      } else {
        // Tells whether the grid was opened, not whether its query or table is active.
        st.ReturnNumber(s->SourceEnabled ? 1 : 0);
      }
      return;
    }
    if (name == "selectedindex") {
      TGridSlot& s = GridSlot(number);
      // The control counts columns from 0 and programs from 1: index 0 is returned as 1, and no
      // selection, -1, stays -1.
      st.ReturnNumber(s.Grid->SelectedIndex() + 1 > 0 ? s.Grid->SelectedIndex() + 1 : -1);
      return;
    }
    Fail(err::kbde::UnknownMethod);
  }
  if (!st.IsTagAt(i, kColon)) Fail(err::kbde::ExpectedString);
  ++i;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (!st.IsStringAt(i)) Fail(err::kbde::ExpectedString);
  const std::string method = st.TakeName(i);
  ++i;
  if (method == "assign") return ReadAssign(st, number, i);
  if (method == "selectedindex") {
    st.Semicolon(i);
    if (!st.IsNumberAt(i + 1)) Fail(err::kbde::ExtraOperand);
    const int32_t k = st.Int(i + 1, 1, kMaxNumber, err::kbde::OutOfRange);
    TGridSlot& s = GridSlot(number);
    Guarded(-70, [&] { s.Grid->SetSelectedIndex(k - 1); });
    return;
  }
  if (method == "drawat") {
    const TPlacement p = ReadPlacement(st, i, nullptr);
    KbdeDrawControlPictureAt(*GridSlot(number).Grid, p.Left, p.Top, p.Height, p.Width);
    return;
  }
  if (method == "activate") return GridActivate(st, number, i);
  // Only releases its operands and leaves the grid untouched. It stands before the test for extra
  // operands, so it accepts them.
  if (method == "hide") {
    BusFreeCells(i, st.Count);
    return;
  }
  if (st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (method == "destroy") return GridDestroy(number);
  if (method == "open" || method == "close") return GridOpen(GridSlot(number), method == "open");
  if (method == "disablecontrols" || method == "enablecontrols") {
    TGridSlot& s = GridSlot(number);
    Guarded(method == "disablecontrols" ? -71 : -72, [&] { s.Grid->Update(); });
    return;
  }
  Fail(err::kbde::UnknownMethod);
}

void KbdeGridStringStatement(TStatement& st) {
  const int i = st.Word + 1;
  if (!st.IsNumberAt(i)) Fail(st.HasAt(i) ? 4 : 6);
  const int32_t number = st.Int(i, 1, kMaxNumber, err::kbde::OutOfRange);
  if (!st.IsStringAt(i + 1)) Fail(st.HasAt(i + 1) ? 8 : 6);
  if (st.TakeName(i + 1) != "fieldname") Fail(err::kbde::UnknownMethod);
  TGridSlot& s = GridSlot(number);
  // Declared outside the guarded call, so a failure there still returns a text, the empty one.
  std::string name;
  Guarded(-70, [&] { name = s.Grid->ColumnField(s.Grid->SelectedIndex()); });
  st.ReturnText(name);
}

// Gives the control's own index, counted from 0, so for the first column this returns 0 where the
// "selectedindex" property returns 1. A missing grid is no error here: the result is -1 or an
// empty text.
void KbdeGridColumnStatement(TStatement& st, bool text) {
  const int i = st.Word + 1;
  if (!st.HasAt(i)) Fail(err::kbde::OperandMissing);
  if (!st.IsNumberAt(i)) Fail(err::kbde::QueryNumberNotNumber);
  const double v = st.NumberAt(i);
  platform::TDataGrid* g = std::isfinite(v) ? KbdeGridControl(static_cast<int32_t>(std::nearbyint(v))) : nullptr;
  if (text) st.ReturnText(g ? g->ColumnField(g->SelectedIndex()) : "");
  else st.ReturnNumber(g ? g->SelectedIndex() : -1);
}

}  // namespace kv::kbde
