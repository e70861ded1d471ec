// SHOWDATA over the current channel. STANDARD places the grid in console cells (text or
// graphic screen), INSPECT in pixels on the graphic screen and hands positions back. Edits
// are cached in the channel's dataset and written in one transaction when accepted.
#include "data/kdb/kdb_show_data.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/error_byte.h"
#include "data/kbde/kbde_grids.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/application.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/data_grid.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/scripted_input.h"
#include "runtime/vm/variables.h"
#include "shell/console/console_overlay.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"
#include "errors/kdb.h"

namespace kv::kdb {

namespace db = platform::db;
using platform::FromUtf8;

namespace {

// These are compared with the tags of operand cells, so a changed value would stop that operand
// from being recognised.
enum : int16_t {
  kTagX = 5, kTagY = 6, kTagOff = 41, kWordRetKey = 102, kWordWidth = 122, kWordHeight = 123,
  kWordNoChange = 124, kWordSelect = 126, kWordFix = 127, kWordSave = 129,
};
constexpr uint16_t kVkEnter = 13, kVkEsc = 27, kVkF1 = 0x70, kVkF9 = 0x78, kVkF11 = 0x7A, kVkF12 = 0x7B, kVkX = 88;

// A numeric variable to be written when the grid closes. Code 0 means that none was given.
struct TVariable {
  int16_t Code = 0;
  void* Address = nullptr;
  int32_t Type = 0;
};

void Message(const char* utf8) { platform::MessageBox(FromUtf8(utf8), "", platform::MB_OK); }

// One showing of the grid. The caller fills the public fields from the operands, then calls
// SetupStandard and RunStandard, or MkInspect and EnterInspect; a display-only grid is painted
// without entering the loop. Key and mouse handlers record their decision in Accepted, Done and
// ReturnKey, and the code after the loop acts on it. Edit mode switches the channel's dataset to
// cached updates, which SaveChanges or the destructor must switch off again.
class TKDBGrid {
 public:
  explicit TKDBGrid(TKdbAccess& access) : access_(access) {
    grid_ = std::make_unique<platform::TDataGrid>();
    grid_->SetVisible(false);
    grid_->SetFontName("Tahoma");
    // Borrowed from the channel, not owned. It stays null when there is no current channel, which
    // is why later methods test it.
    if (TKdbChannel* c = access.CurrentChannel()) query_ = c->DataSet.get();
  }
  ~TKDBGrid() {
    // The handlers capture this object, so they are removed before the window is detached and
    // cannot run during teardown.
    grid_->OnKeyDown = nullptr;
    grid_->OnCellClick = nullptr;
    grid_->OnExit = nullptr;
    grid_->SetParentWindow(nullptr);
    // editing_ is still set when SaveChanges did not run, as after a STANDARD grid left without
    // accepting. The edits are then dropped and the dataset returns to direct updates. Exceptions
    // are swallowed because one leaving a destructor would end the program.
    if (query_ && editing_) {
      try {
        if (query_->State() != db::TDatasetState::Browse) query_->Cancel();
        if (query_->HasCachedUpdates()) query_->CancelUpdates();
      } catch (...) {
      }
      query_->CachedUpdates = false;
    }
  }

  int32_t X = 0, Y = 0, W = ApIColumns, H = ApIRows;
  bool Editable = true, Select = false, Fixed = false, DisplayOnly = false, SaveImage = false;
  int32_t TopRecord = 1, CurrentRecord = 1;
  int32_t CurrentColumn = 1, LeftColumn = 1;
  int32_t ColumnCount = 0;
  // Done ends the loop; Accepted separately says whether the selection or the edits count.
  bool Accepted = false, Done = false;
  // -1 means that no handler has supplied a key code.
  int32_t ReturnKey = -1;

  // Columns are gathered here and reach the grid in Bind, so this must be called before the setup
  // methods. Floating point fields are shown with three decimals.
  void AddColumn(const db::TDbField& field, const std::string& title) {
    platform::TGridColumn c;
    c.FieldName = field.name;
    c.Title = title;
    if (field.type == db::TFieldType::Float) c.DisplayFormat = "0.000";
    columns_.push_back(std::move(c));
    ++ColumnCount;
  }
  void AddAllColumns() {
    if (!query_) return;
    for (const db::TDbField& f : query_->Fields()) AddColumn(f, f.name);
  }

  void SetupStandard() {
    // Positions count from 1 while pixels count from 0: column 10 with cells 8 pixels wide starts
    // at pixel 72. Zero is left as it is. The fields are changed in place and PaintStandard relies
    // on that, so a second call would shift the grid.
    if (X) --X;
    if (Y) --Y;
    grid_->SetParentWindow(ConsoleOverlayParent());
    grid_->SetVisible(false);
    grid_->SetBounds(ApICellWidth * X, ApICellHeight * Y, ApICellWidth * W, ApICellHeight * H);
    if (Select || DisplayOnly) {
      SelectHandlers();
      grid_->SetReadOnly(true);
    } else {
      grid_->SetReadOnly(false);
      Accepted = false;
      grid_->OnKeyDown = [this](uint16_t k, unsigned s) { return EditKeyDown(k, s); };
      InitEditorDataset();
    }
    Bind();
    // A display-only grid exists to leave its picture on the console.
    if (DisplayOnly) SaveImage = true;
    SetRecord(TopRecord);
    SetColumn(CurrentColumn);
  }

  // Unlike SetupStandard it takes positions as pixels without adjustment, starts from
  // CurrentRecord rather than TopRecord, and lets a repeated click on a cell end the editing.
  void MkInspect() {
    grid_->SetParentWindow(ViewWindow());
    grid_->SetVisible(false);
    grid_->SetBounds(X, Y, W, H);
    if (Select || DisplayOnly) {
      SelectHandlers();
    } else {
      grid_->OnKeyDown = [this](uint16_t k, unsigned s) { return EditKeyDown(k, s); };
      grid_->OnCellClick = [this] { EditCellClick(); };
      InitEditorDataset();
    }
    Bind();
    SetRecord(CurrentRecord);
    SetColumn(CurrentColumn);
    // With NOCHANGE the editing handlers stay installed, so the usual keys still close the grid
    // although cells cannot be altered.
    grid_->SetReadOnly(!Editable || Select || DisplayOnly);
  }

  void RunStandard() {
    Loop();
    // Edits that were not accepted are left to the destructor, which discards them.
    if (!Select && !DisplayOnly && Accepted) SaveChanges();
    if (SaveImage) PaintStandard();
  }

  void EnterInspect() {
    Loop();
    // The loop ended without a key, for instance because the focus left the grid or the
    // application is closing; the program receives 0 as the key.
    if (ReturnKey == -1) {
      ReturnKey = 0;
      ApIKeyKind = 10;
    }
    // Called whether or not the edits were accepted, since SaveChanges itself chooses between
    // writing and discarding. It comes before RecalcRecNo so that the position is computed from
    // the final rows.
    if (!Select && !DisplayOnly) SaveChanges();
    access_.RecalcRecNo();
    CurrentRecord = access_.CurrentRecNo();
    // The row of the current record within the visible part, counted from 1. With dataset record
    // 12 and grid top 8 the row is 5, and a current record of 12 gives 12 - 5 + 1 = 8 as the top
    // record.
    const int32_t row = query_ ? query_->RecNo() - grid_->TopRecord() + 1 : 1;
    TopRecord = CurrentRecord == row ? 1 : CurrentRecord - row + 1;
    if (TopRecord < 1) TopRecord = 1;
    CurrentColumn = std::max(grid_->SelectedIndex() + 1, 1);
    PaintInspect();
  }

  void PaintStandard() {
    PaintToConsole(ApICellWidth * X, ApICellHeight * Y, ApICellWidth * W, ApICellHeight * H);
  }
  void PaintInspect() { PaintToConsole(X, Y, W, H); }

 private:
  static platform::TNativeWindow* ViewWindow() {
    TKGRView* v = ApICurrentView();
    return v ? v->NativeWindow() : nullptr;
  }

  // Used for both selecting and display-only grids, so the handlers test Select and ignore input
  // when nothing can be chosen. Keys pressed with Shift, Ctrl or Alt are left unhandled.
  void SelectHandlers() {
    grid_->SetOptions(grid_->Options() | platform::goRowSelect);
    grid_->OnCellClick = [this] {
      if (Select) AcceptSelection();
    };
    grid_->OnKeyDown = [this](uint16_t key, unsigned shift) {
      if (!Select || (shift & (platform::ssShift | platform::ssCtrl | platform::ssAlt))) return false;
      if (key == kVkEnter) {
        AcceptSelection();
        return true;
      }
      if (key == kVkEsc) {
        Accepted = false;
        Finish(1);
        return true;
      }
      return false;
    };
    grid_->OnExit = [this] {
      // Leaving the grid counts as accepting, but not after a handler has already finished it;
      // otherwise Esc would turn into a choice.
      if (!ErrorByte && (Select || DisplayOnly) && !Done) Accepted = true;
    };
  }

  void Bind() {
    grid_->SetDataset(query_);
    grid_->SetColumns(columns_);
    grid_->SetActive(true);
  }

  // Edits stay in the channel's dataset as cached changes until they are accepted.
  void InitEditorDataset() {
    // editing_ stays false here, so the posting and saving steps do nothing later.
    if (!query_) {
      Message("Нет текущей базы!");
      return;
    }
    // Must be on before the first edit, or changes would not be held back for the user's decision.
    query_->CachedUpdates = true;
    editing_ = true;
  }

  void SetRecord(int32_t n) {
    // When editing, the grid starts where the dataset already stands.
    if (!(Select || DisplayOnly)) return;
    // A number past the end goes to the last record: 50 in a table of 20 becomes 20.
    access_.MoveTo(std::min(n, access_.RecordCount()));
    grid_->FollowDataset();
  }
  void SetColumn(int32_t n) {
    if (Select && n >= 1) grid_->SetSelectedIndex(n - 1);
  }

  void Finish(int32_t code) {
    Done = true;
    if (code != -1) ReturnKey = code;
  }

  void AcceptSelection() {
    // The user has moved the dataset through the grid, so the channel's record number is brought
    // up to date before it is copied. BaseRes is what KdbShowDataStatement later returns through
    // GetBaseRes.
    access_.RecalcRecNo();
    if (TKdbChannel* c = access_.CurrentChannel()) access_.BaseRes = c->RecNo;
    if (!ErrorByte) Accepted = true;
    Finish(13);
  }

  // Ends editing on Enter, Alt+X, Alt+F9, Esc and the function keys, and returns true for those.
  // Alt+F9 is tested before the function key range, where it would otherwise give 67 instead of
  // 45.
  bool EditKeyDown(uint16_t key, unsigned shift) {
    const bool alt = (shift & platform::ssAlt) != 0;
    if (key == kVkEnter && !alt) {
      Accepted = true;
      Finish(13);
      return true;
    }
    if (alt && (key == kVkX || key == kVkF9)) {
      Accepted = true;
      Finish(45);
      return true;
    }
    if (key == kVkEsc) {
      // PostPending runs first so that a row still being typed counts as a change. The question
      // appears when there are cached changes; any answer but yes leaves Accepted false and the
      // edits are discarded.
      if (PostPending() &&
          platform::MessageBox(FromUtf8("Сохранить изменения?"), "", platform::MB_YESNO) == platform::IDYES)
        Accepted = true;
      Finish(1);
      return true;
    }
    if (key >= kVkF1 && key <= kVkF12) {
      Accepted = true;
      ApIKeyKind = 4;
      // F1 to F10 give 59 to 68 in sequence; F11 and F12 lie outside that run, with 133 and 134.
      Finish(key == kVkF11 ? 133 : key == kVkF12 ? 134 : 59 + (key - kVkF1));
      return true;
    }
    return false;
  }

  void EditCellClick() {
    const std::string field = grid_->ColumnField(grid_->SelectedIndex());
    const int32_t rec = query_ ? query_->RecNo() : 0;
    // The second click in a row on the same field and record accepts the grid. A click elsewhere
    // just becomes the new cell to compare with.
    if (field == lastField_ && rec == lastRecord_) {
      Accepted = true;
      Finish(13);
    }
    lastField_ = field;
    lastRecord_ = rec;
  }

  // Completes the row being edited and tells whether cached changes exist. A row in which all
  // fields are null is cancelled instead of posted, so an empty added row does not reach the
  // table.
  bool PostPending() {
    if (!query_ || !editing_) return false;
    if (query_->State() == db::TDatasetState::Edit || query_->State() == db::TDatasetState::Insert) {
      bool any = false;
      for (size_t i = 0; i < query_->Fields().size(); ++i) any = any || !query_->Value(static_cast<int32_t>(i)).IsNull();
      if (any) query_->Post();
      else query_->Cancel();
    }
    return query_->HasCachedUpdates();
  }

  void SaveChanges() {
    if (!query_ || !editing_) return;
    try {
      if (!Accepted || ErrorByte || Select) {
        // The open row is cancelled before the cache is dropped, since it is not part of the cache
        // yet.
        if (query_->State() != db::TDatasetState::Browse) query_->Cancel();
        query_->CancelUpdates();
      } else {
        PostPending();
        if (query_->HasCachedUpdates()) query_->ApplyUpdates();
      }
    } catch (const std::exception& e) {
      // Nothing of a failed write stays: the dataset shows the rows as stored.
      try {
        // A failure here is swallowed so that the original error is still reported below.
        query_->CancelUpdates();
      } catch (...) {
      }
      TKdbChannel* c = access_.CurrentChannel();
      KdbError(err::kdb::DatabaseError, FromUtf8(" Cобщение сервера баз данных: ") + e.what() + "\r\n" +
                       FromUtf8(" Ошибка занесения новых данных таблицу ") + (c ? c->TableName : std::string()) +
                       FromUtf8(" Проверьте, индексированые поля требуют уникальных значений "));
    }
    // Reached after writing, discarding and failing alike. Clearing editing_ keeps the destructor
    // from cancelling a second time.
    query_->CachedUpdates = false;
    editing_ = false;
  }

  // One message at a time until the user ends it or the focus leaves the grid; scripted keys
  // and clicks of a test or batch run reach the grid as the console's do.
  void Loop() {
    grid_->SetVisible(true);
    grid_->SetFocus();
    while (!Done) {
      // Leaves with Done still false, so ReturnKey keeps -1.
      if (platform::ApplicationTerminated()) break;
      platform::HandleMessage();
      // A handler may have finished the grid while the message was handled; the next scripted
      // event then stays in the queue for whoever reads it after the grid.
      if (Done) break;
      if (std::optional<platform::TInputEvent> e = platform::NextScriptedInput()) {
        if (e->Kind == platform::TInputEvent::ieClick) {
          // Scripted clicks are made relative to the grid: x 50 with the grid's left edge at 40
          // becomes 10.
          e->X -= grid_->Left();
          e->Y -= grid_->Top();
        }
        grid_->Deliver(*e);
        continue;
      }
      // With no scripted input to come and no window for the overlay nothing could end the loop,
      // so the grid closes as if Esc had been pressed.
      if (!platform::ScriptedInputMayCome() && !ConsoleOverlayParent()) {
        ConsoleDefaultTaken("the grid", "Esc");
        Accepted = false;
        Finish(1);
      } else if (!platform::ScriptedInputMayCome() && !grid_->Focused() && !grid_->Editing()) {
        // Called by hand because the loop stops here. Edit mode sets no OnExit, so Accepted stays
        // false and losing the focus discards the edits. An open cell editor is excluded by the
        // condition above, as the focus may then be in the editor.
        if (grid_->OnExit) grid_->OnExit();
        break;  // the focus left the grid
      }
    }
  }

  void PaintToConsole(int32_t x, int32_t y, int32_t w, int32_t h) {
    // This call takes the height before the width.
    kbde::KbdeDrawControlPictureAt(*grid_, x, y, h, w);
  }

  TKdbAccess& access_;
  std::unique_ptr<platform::TDataGrid> grid_;
  db::TDataset* query_ = nullptr;
  std::vector<platform::TGridColumn> columns_;
  bool editing_ = false;
  std::string lastField_;
  int32_t lastRecord_ = -1;
};

int32_t Rounded(double v) {
  // Infinity and NaN have no integer value. Other values are clamped before the cast, because
  // converting an out-of-range double is undefined.
  if (!std::isfinite(v)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// A STANDARD value: out-of-range ones count as 0.
int32_t StandardValue(double v) {
  const int32_t n = Rounded(v);
  // Rounded clamps, so a limit value here means too large: 3000000000 becomes 2147483647 and then
  // 0.
  return n >= 2147483647 || n <= -2147483647 ? 0 : n;
}

// Leaves st.Pos alone. Constants and strings give an empty TVariable, so a caller may pass a plain
// number where no value needs to come back.
TVariable VariableAt(TKdbStatement& st) {
  const TOperandCell& c = st.Cell(st.Pos);
  if (c.Tag < tag::LastErrorNumber || BusCellIsString(st.Pos)) return {};
  return {c.Tag, OperandBus.BusAddress[st.Pos], OperandBus.BusElementType[st.Pos]};
}

}  // namespace

// Reads the operands into the grid's fields, shows it and returns the value for BASERES. An empty
// return means that nothing should be stored: after an error, or for a display-only INSPECT. Zero
// means the grid was left without accepting.
std::optional<double> KdbShowDataStatement(TKdbStatement& st, TKdbAccess& a) {
  if (!st.AtString()) {
    KdbError(err::kdb::ShowDataWithoutMode, "");
    return std::nullopt;
  }
  std::string modeWord = platform::AnsiUpperCase(st.TakeString()).substr(0, 12);
  // A mode word other than INSPECT is treated as STANDARD; letter case does not matter.
  const bool inspect = modeWord == "INSPECT";
  TKDBGrid g(a);
  if (!inspect && st.AtTag(kSemicolon)) {
    ++st.Pos;
    if (!st.AtString()) {
      KdbError(err::kdb::StandardNeedsOneString, "");
      return std::nullopt;
    }
    st.TakeString();  // a caption, not shown
    if (st.AtTag(kSemicolon)) {
      KdbError(err::kdb::StandardNeedsOneString, "");
      return std::nullopt;
    }
  }
  TVariable retKey;
  TVariable recVars[4];
  bool anyColumn = false;
  while (st.Has()) {
    const TOperandCell& c = st.Cell(st.Pos);
    const int16_t t = c.Tag;
    if (st.AtString()) {
      const std::string name = st.TakeString();
      const int32_t f = a.FindField(name);
      if (f < 0) {
        KdbError(err::kdb::FieldNotFound, FromUtf8(" Поле: ") + name);
        return std::nullopt;
      }
      std::string title = name;
      if (st.AtTag(kSemicolon)) {
        ++st.Pos;
        if (!st.AtString()) {
          KdbError(err::kdb::ExpectedColumnText, "");
          if (!inspect) return std::nullopt;
        } else {
          title = st.TakeString();
        }
      }
      g.AddColumn(a.CurrentChannel()->DataSet->Fields()[static_cast<size_t>(f)], title);
      anyColumn = true;
      continue;
    }
    // X and Y cells are kept out of this branch because the switch below handles them. A bare
    // number is the top record in STANDARD.
    if (st.AtNumber() && t != kTagX && t != kTagY) {
      if (inspect) KdbError(err::kdb::BadShowDataOperand, "");
      else g.TopRecord = StandardValue(c.Number());
      ++st.Pos;
      continue;
    }
    ++st.Pos;
    switch (t) {
      case kTagX:
      case kTagY: {
        const bool x = t == kTagX;
        // In INSPECT the cell holds the position and the following number the size. In STANDARD it
        // holds the position alone, and a value beyond the screen is ignored: with 80 columns, 79
        // is taken and 80 keeps the default.
        if (inspect) {
          (x ? g.X : g.Y) = Rounded(c.Number());
          if (!st.AtNumber()) {
            KdbError(err::kdb::ExpectedNumber, "");
            break;
          }
          (x ? g.W : g.H) = Rounded(st.Cell(st.Pos++).Number());
        } else {
          const int32_t v = StandardValue(c.Number());
          if (v < (x ? ApIColumns : ApIRows)) (x ? g.X : g.Y) = v;
        }
        break;
      }
      case kWordWidth:
      case kWordHeight:
        if (inspect) {
          KdbError(err::kdb::BadShowDataOperand, "");
        } else {
          // A size that reaches the screen limit is ignored, which leaves the default of the full
          // screen.
          const int32_t v = StandardValue(c.Number());
          if (t == kWordWidth && v < ApIColumns) g.W = v;
          if (t == kWordHeight && v < ApIRows) g.H = v;
        }
        break;
      case kTagOff: g.DisplayOnly = true; break;
      case kWordNoChange: g.Editable = false; break;
      case kWordSelect:
        // An error left by an earlier operand is dropped, and the statement ends with 0 without
        // showing the grid.
        if (ErrorByte) {
          ErrorByte = 0;
          return 0.0;
        }
        g.Select = true;
        break;
      case kWordFix:
        if (inspect) KdbError(err::kdb::BadShowDataOperand, "");
        else g.Fixed = true;
        break;
      case kWordSave:
        if (inspect) KdbError(err::kdb::BadShowDataOperand, "");
        else g.SaveImage = true;
        break;
      case kWordRetKey:
      case kWordRecNo: {
        // INSPECT only, each followed by ";".
        if (!inspect) {
          KdbError(err::kdb::BadShowDataOperand, "");
          break;
        }
        if (!st.AtTag(kSemicolon)) {
          KdbError(err::kdb::OperandMissing, "");
          return std::nullopt;
        }
        ++st.Pos;
        if (t == kWordRetKey) {
          if (st.Has()) retKey = VariableAt(st), ++st.Pos;
          break;
        }
        if (!st.AtNumber()) {
          KdbError(err::kdb::BaseResWithoutVariable, "");
          break;
        }
        // Each number is both a starting value and, when it is a variable, a place for the final
        // value. Fewer than four may be given. recVars uses the same order.
        int32_t* targets[4] = {&g.CurrentRecord, &g.TopRecord, &g.CurrentColumn, &g.LeftColumn};
        for (int k = 0; k < 4 && st.AtNumber(); ++k) {
          *targets[k] = Rounded(st.Cell(st.Pos).Number());
          recVars[k] = VariableAt(st);
          ++st.Pos;
        }
        break;
      }
      default: KdbError(err::kdb::BadShowDataOperand, ""); break;
    }
  }
  // Errors that did not return at once stop the statement here, before the dataset is switched to
  // cached updates.
  if (ErrorByte) return std::nullopt;
  if (!anyColumn) g.AddAllColumns();
  if (!inspect) {
    g.SetupStandard();
    if (!ErrorByte) {
      if (g.DisplayOnly) g.PaintStandard();
      else g.RunStandard();
    }
  } else {
    if (ApIScreenMode == kTextScreen) {
      KdbError(err::kdb::InspectOnTextScreen, "");
      return std::nullopt;
    }
    g.MkInspect();
    if (ErrorByte) return std::nullopt;
    g.CurrentRecord = std::max(g.CurrentRecord, g.TopRecord);
    g.CurrentColumn = std::max(g.CurrentColumn, g.LeftColumn);
    if (!g.X) g.X = 1;
    if (!g.Y) g.Y = 1;
    if (g.DisplayOnly) {
      g.PaintInspect();
      // No user input took place, so neither the variables nor BASERES are written.
      return std::nullopt;
    }
    g.EnterInspect();
  }
  double result = 0;
  if (!((g.Select && ApIKeyKind == 1) || !g.Accepted)) result = a.GetBaseRes();
  if (inspect) {
    const double values[5] = {static_cast<double>(g.TopRecord), static_cast<double>(g.LeftColumn),
                              static_cast<double>(g.CurrentRecord), static_cast<double>(g.CurrentColumn),
                              static_cast<double>(g.ReturnKey)};
    // Ordered to match values, not the operands: recVars[1] is the top record and recVars[0] the
    // current one. If one variable was given twice, the later entry wins, with the key code last.
    const TVariable* vars[5] = {&recVars[1], &recVars[3], &recVars[0], &recVars[2], &retKey};
    for (int k = 0; k < 5; ++k)
      if (vars[k]->Code > 0) QelStoreNumber(vars[k]->Code, vars[k]->Address, vars[k]->Type, values[k]);
  }
  return result;
}

}  // namespace kv::kdb
