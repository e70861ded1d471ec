/*
 * Keeps the program's text, its per-line records and the geometry tables in step, and runs the
 * program. Edits renew the text offsets and report a change. RunProgram leads to ExecuteProgram,
 * which clears the last results, has the text built and compiled, and calls the object. During the
 * call, DataDef, DogDataDef and SetErrMessage turn instruction addresses into editor lines and
 * record the results there. That mapping rests on instructionLines_ and PrependedLines, which must
 * belong to the same text. Undo and redo hold whole copies of the program.
 */
#include "cad/views/kigi_debugger.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_program_text.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kcad_documents.h"
#include "cad/views/kcad_translation.h"
#include "core/heap_string.h"
#include "core/number_text.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "runtime/translator/trans_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv::cad {

namespace {

std::unique_ptr<TFKigiDeb> gDebugger;
TKigiRunTime gKigiRunTime;

// The element kinds of the drawing panel: 7 point, 8 line, 9 circle, 10 contour.
int32_t KindOfType(int32_t type) {
  // Other types give 0, which in the line data stands for no element.
  switch (type) {
    case 1: return 7;
    case 2: return 8;
    case 3: return 9;
    case 12: return 10;
    default: return 0;
  }
}

// The highest element number a table entry (and the line data's number) can hold.
constexpr int32_t kHighestElement = 32767;

// A trailing "\r" is removed as well, so text cut from lines ending in "\r\n" compares equal to
// plain text.
std::string DebuggerTrim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

std::string ParameterError(const std::string& name) {
  return platform::FromUtf8("Ошибка задания параметра") + " \"" + name + "\"";
}

// These lines open each translated text. Their number enters the calculation of the parameter row
// in Compile, which takes it from the array's size.
const char* const kHeader[] = {"sub", "system kgr", "system gps", "system dog", "positiv off", "messages off"};

}  // namespace

TKigiRunTime& KigiRunTime() { return gKigiRunTime; }

void KigiBindRunTime() {
  // The table is emptied first, so nothing bound earlier survives. Code using an entry tests it
  // for null before the call.
  gKigiRunTime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, gKigiRunTime.KCADCallSub, "KCADCallSub", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.KV_BreakQEL, "KV_BreakQEL", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.ResetEndWork, "ResetEndWork", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.TruncGpsFile, "TruncGpsFile", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.GetDogLayer, "GetDogLayer", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.ResetEl, "ResetEl", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.GetMessagesFlag, "GetMessagesFlag", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.GetGpsPosition, "GetGpsPosition", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.KCAD_PutVar, "KCAD_PutVar", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.KCAD_PutStr, "KCAD_PutStr", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.kcadToolsOnGPS, "kcadToolsOnGPS", TEntrySource::HostFirst);
  KcadBind(lib, gKigiRunTime.GetKontEL, "GetKontEL", TEntrySource::HostFirst);
}

TFKigiDeb* KigiDeb() { return gDebugger.get(); }
void KigiCreateDebugger() { gDebugger = std::make_unique<TFKigiDeb>(); }
void KigiDestroyDebugger() { gDebugger.reset(); }

TFKigiDeb::TFKigiDeb() {
  CallSub = [](const std::string& objectName) -> int32_t {
    // The object name travels as a heap string in cell 1 of the operand bus, with the argument end
    // set to 1. If the entry is not bound, -1 is returned and nothing is put on the bus.
    if (!gKigiRunTime.KCADCallSub) return -1;
    TOperandBus& bus = OperandBus;
    bus.Cells[1] = MakeCell(tag::String, 0);
    bus.Cells[1].SetHeapStr(HeapStrNew(objectName));
    bus.SetArgEnd(1);
    return gKigiRunTime.KCADCallSub();
  };
}

TFKigiDeb::~TFKigiDeb() = default;

void TFKigiDeb::Changed() {
  if (OnChanged) OnChanged();
}

// All line data starts afresh, so nothing is known about the lines until the next run.
// ProgramChanged is left to the caller, as StepProgram does.
void TFKigiDeb::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  LineData.assign(lines_.size(), tDebLineData{});
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

// An index past the end appends, and a negative one is ignored. Equal text returns early, so
// neither the changed flag nor a notice is raised for nothing.
void TFKigiDeb::SetLine(int32_t index, std::string text) {
  if (index < 0) return;
  if (index >= LineCount()) {
    AddProgramLine(std::move(text));
    return;
  }
  if (lines_[static_cast<size_t>(index)] == text) return;
  lines_[static_cast<size_t>(index)] = std::move(text);
  ProgramChanged = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

int32_t TFKigiDeb::AddProgramLine(std::string text) {
  // Empty lines go; the new line ends the program.
  for (int32_t i = LineCount() - 1; i >= 0; --i)
    if (lines_[static_cast<size_t>(i)].empty()) {
      lines_.erase(lines_.begin() + i);
      LineData.erase(LineData.begin() + i);
      // ProgLines holds the lines of the last run without their empty tail, so it can be shorter
      // than the text; the row is deleted only where it exists.
      if (i <= ProgLines.High()) ProgLines.Delete(i);
    }
  lines_.push_back(std::move(text));
  LineData.emplace_back();
  ProgramChanged = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
  // The index is counted after the empty lines have gone: "a", "", "b" plus "c" returns 2 and not
  // 3. Callers must use this result and not the earlier line count.
  return LineCount() - 1;
}

void TFKigiDeb::InsertProgramLine(int32_t index, std::string text) {
  if (index < 0) index = 0;
  if (index >= LineCount()) {
    AddProgramLine(std::move(text));
    return;
  }
  lines_.insert(lines_.begin() + index, std::move(text));
  LineData.insert(LineData.begin() + index, tDebLineData{});
  // The tables' lines from the inserted one on move down by one.
  for (TDMA* t : {KigiPointTable.get(), KigiLineTable.get(), KigiCircleTable.get(), KigiKontElemTable.get()}) {
    if (!t) continue;
    for (int32_t n = 0; n <= t->Last; ++n) {
      auto* head = static_cast<TGeo2dTableHead*>(t->ItemPtr(n));
      if (head->State == kGeo2dEntryDefined && head->Line >= index) ++head->Line;
    }
  }
  ProgramChanged = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

// With shiftTables the table entries below the deleted line move up by one. Without it only the
// text and line data change and the tables keep their numbers until they are rebuilt, for instance
// by a run.
void TFKigiDeb::DeleteProgramLine(int32_t index, bool shiftTables) {
  if (index < 0 || index >= LineCount()) return;
  lines_.erase(lines_.begin() + index);
  if (shiftTables) {
    LineData.erase(LineData.begin() + index);
    for (TDMA* t : {KigiPointTable.get(), KigiLineTable.get(), KigiCircleTable.get(), KigiKontElemTable.get()}) {
      if (!t) continue;
      for (int32_t n = 0; n <= t->Last; ++n) {
        auto* head = static_cast<TGeo2dTableHead*>(t->ItemPtr(n));
        if (head->State == kGeo2dEntryDefined && head->Line > index) --head->Line;
      }
    }
  } else if (LineData.size() > lines_.size()) {
    // The text has just lost a line, so data kept parallel to it is one longer here. The test
    // avoids erasing from data that is already no longer than the text.
    LineData.erase(LineData.begin() + index);
  }
  // The editor keeps a trailing line.
  if (lines_.empty()) {
    lines_.emplace_back();
    LineData.emplace_back();
  }
  ProgramChanged = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

void TFKigiDeb::TextTyped(std::vector<std::string> lines, char key) {
  // Typed text has the editor's own undo; the drawing's steps before it no longer fit.
  programUndo_.clear();
  programRedo_.clear();
  stepStart_.reset();
  lines_ = std::move(lines);
  // Line data is kept by index and only cut or extended at the end. After typing it can describe a
  // neighbouring line until the next run resets it.
  LineData.resize(lines_.size());
  UpdateTextOffsets(LineData, lines_);
  ProgramChanged = true;
  TypedSinceRun = true;
  KcadProgramTyped();
  const tSetUpRec& s = KcadSetUp();
  // Return and semicolon start a run only when their setting asks for it. Other keys leave
  // TypedSinceRun set.
  if ((key == '\r' && s.runAfterEnter) || (key == ';' && s.runAfterSemicolon)) {
    RunProgram(true);
    TypedSinceRun = false;
  }
  Changed();
}

// Starts a run, or asks the one under way to stop. A busy panel gets a break and no new run. A
// call arriving during a run sets ReRunRequested, so the loop in ExecuteProgram goes round again
// and no second run is nested inside the first.
void TFKigiDeb::RunProgram(bool redraw) {
  if (PanelBusy && PanelBusy()) {
    if (gKigiRunTime.KV_BreakQEL) gKigiRunTime.KV_BreakQEL();
    BreakRequested = true;
    return;
  }
  if (Running || ReRunRequested) {
    if (gKigiRunTime.KV_BreakQEL) gKigiRunTime.KV_BreakQEL();
    ReRunRequested = true;
    return;
  }
  ExecuteProgram(redraw);
}

// Each pass rebuilds everything from the text. Several requests arriving in one pass cause a
// single further pass, and the redraw follows after the last one.
void TFKigiDeb::ExecuteProgram(bool redraw) {
  do {
    if (ReRunRequested) {
      ReRunRequested = false;
      if (gKigiRunTime.ResetEndWork) gKigiRunTime.ResetEndWork();
    }
    Running = true;
    LockDisplay = true;
    ProgrammaticChange = true;
    // Elements of the previous pass must go, or definitions removed from the program would remain
    // in the tables.
    if (KigiPointTable) KigiClearGeometryTables();
    if (gKigiRunTime.TruncGpsFile) gKigiRunTime.TruncGpsFile(SavedGpsSize);
    // Both per-line records are rebuilt before the call, because the reports made during the run
    // address them by editor line.
    ProgLines.Clear();
    for (const std::string& l : lines_) ProgLines.Add(l);
    ProgLines.TrimEmptyTail();
    LineData.resize(lines_.size());
    for (tDebLineData& d : LineData) d.Reset();
    UpdateTextOffsets(LineData, lines_);
    CompileAndRun();
    Running = false;
  } while (ReRunRequested);
  ProgrammaticChange = false;
  // What the program drew is in the run-time's base; the panel shows it.
  if (redraw)
    if (TKcadEditor* e = KcadEditor(); e && e->Dog) e->Dog->RedrawBase(true);
  LockDisplay = false;
  Changed();
}

// The order is header, one line for each parameter row, the editor's lines and "subend". An
// unnamed row still gives an empty line, since Compile finds the row by counting lines.
std::vector<std::string> TFKigiDeb::BuildProgramText() {
  std::vector<std::string> text(std::begin(kHeader), std::end(kHeader));
  bool ok = true;
  for (int i = 0; i < Parameters.DataCount(); ++i) {
    const TParamRow& r = Parameters.Row(i);
    const std::string name = DebuggerTrim(r[pcName]);
    if (name.empty()) {
      text.emplace_back();
      continue;
    }
    const std::string value = r[pcValue];
    if (IsStringVarName(name)) {
      // One literal whatever the value holds: no quote or line end of it reaches the program.
      text.push_back(name + "=" + xbtext::Name(value));
    } else if (DebuggerTrim(value).empty()) {
      // A numeric parameter left blank counts as 0, so the program still translates.
      text.push_back(name + "=0");
    } else if (kv::IsNumberText(DebuggerTrim(value)) && IsParamName(name)) {
      text.push_back(name + "=" + DebuggerTrim(value));
    } else {
      // A value that is no number is never spliced into the program as code.
      ErrorList.push_back(ParameterError(name));
      ErrorTexts.push_back(ErrorList.back());
      ok = false;
    }
  }
  // All rows are checked before giving up, so each bad parameter is reported in one go. An empty
  // result tells CompileAndRun not to translate.
  if (!ok) return {};
  PrependedLines = static_cast<int32_t>(text.size());
  text.insert(text.end(), lines_.begin(), lines_.end());
  text.emplace_back("subend");
  return text;
}

// Translates the lines between header and "subend" without storing or running anything. An empty
// result means success, which is why a failure without an error text returns "?".
std::string TFKigiDeb::TranslationFault(const std::vector<std::string>& lines) {
  std::vector<std::string> text(std::begin(kHeader), std::end(kHeader));
  text.insert(text.end(), lines.begin(), lines.end());
  text.emplace_back("subend");
  const TKcadTranslation t = KcadTranslate(text);
  if (t.Translated) return {};
  return t.Errors.empty() ? std::string("?") : t.Errors.front().Text;
}

bool TFKigiDeb::Compile(const std::vector<std::string>& text) {
  const TKcadTranslation t = KcadTranslate(text);
  for (const TTransErrorLine& e : t.Errors) {
    std::string message = e.Text;
    int32_t line = e.Line;
    // The line of the text becomes the line of the editor.
    const size_t open = message.find('(');
    const size_t close = open == std::string::npos ? open : message.find_first_of("):", open);
    if (line <= 0 && close != std::string::npos) {
      // If the error has no line of its own, the number after the "(" is used. from_chars leaves
      // the value unchanged when no number stands there.
      std::from_chars(message.data() + open + 1, message.data() + close, line);
    }
    if (line > 0 && line <= PrependedLines) {
      const int32_t row = line - static_cast<int32_t>(std::size(kHeader)) - 1;
      const std::string name = row >= 0 && row < Parameters.DataCount() ? Parameters.Row(row)[pcName] : std::string();
      message = ParameterError(name);
    } else if (line > PrependedLines) {
      // With 8 lines in front, "(11)" in a message becomes "(3)", and entry 2 of LineData is
      // marked invalid. An error on the closing "subend" lies past the data and marks nothing.
      const int32_t editorLine = line - PrependedLines;
      if (close != std::string::npos)
        message = message.substr(0, open + 1) + std::to_string(editorLine) + message.substr(close);
      if (editorLine - 1 < static_cast<int32_t>(LineData.size())) LineData[editorLine - 1].Valid = 0;
    }
    ErrorList.push_back(message);
    ErrorTexts.push_back(message);
  }
  if (!t.Translated) return false;
  // The translator's line of each instruction: a table offset at byte 1, then one line each.
  instructionLines_.assign(t.Code.size(), 0);
  // This start is used only when the information block has fewer than five bytes; otherwise the
  // offset stored in it replaces the value. Each copy is checked against the block's size.
  int32_t base = 25;
  if (t.Info.size() >= 5) std::memcpy(&base, t.Info.data() + 1, 4);
  for (size_t i = 0; i < instructionLines_.size(); ++i)
    if (base >= 0 && static_cast<size_t>(base) + 4 * i + 4 <= t.Info.size())
      std::memcpy(&instructionLines_[i], t.Info.data() + base + 4 * i, 4);
  ObjectFile = KcadWriteScratchObject(t);
  return !ObjectFile.empty();
}

void TFKigiDeb::CompileAndRun() {
  Tracing = false;
  // Clearing must come before BuildProgramText, which reports bad parameters into the same lists.
  ErrorList.clear();
  ErrorTexts.clear();
  const std::vector<std::string> text = BuildProgramText();
  if (text.empty() || !Compile(text)) {
    Changed();
    return;
  }
  // A reference left waiting by the previous run must not be joined to the first element of this
  // one.
  Pending = {};
  // Set only around the call, so DataDef writes elements during a run and ignores reports made
  // outside it.
  Tracing = true;
  IgnoreLayer = true;
  ++Runs;
  const std::string name = ObjectFile.substr(0, ObjectFile.size() - 5);  // without ".OBJ3"
  if (CallSub) CallSub(name);
  IgnoreLayer = false;
  Tracing = false;
}

void TFKigiDeb::InsertText(int32_t line, int32_t column, const std::string& text) {
  if (line < 0) return;
  if (line >= LineCount()) {
    // A line past the end is reached by adding empty lines, and the line data grows with the text.
    lines_.resize(static_cast<size_t>(line) + 1);
    LineData.resize(lines_.size());
  }
  std::string& l = lines_[static_cast<size_t>(line)];
  // The column is held within the line: 50 in a line of ten characters appends, and a negative
  // column inserts at the front.
  l.insert(std::min(static_cast<size_t>(std::max(column, 0)), l.size()), text);
  ProgramChanged = true;
  TypedSinceRun = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

void TFKigiDeb::ToggleComment(int32_t first, int32_t last) {
  ProgrammaticChange = true;
  // Each line is switched on its own, so a mixed block swaps: commented lines become active and
  // active ones commented. The range is cut to the existing lines.
  for (int32_t i = std::max(first, 0); i <= last && i < LineCount(); ++i) {
    std::string& l = lines_[static_cast<size_t>(i)];
    if (l.rfind("!!", 0) == 0) l.erase(0, 2);
    else l.insert(0, "!!");
  }
  ProgrammaticChange = false;
  ProgramChanged = true;
  UpdateTextOffsets(LineData, lines_);
  Changed();
}

int32_t TFKigiDeb::AddressToLine(int32_t address) const {
  if (address < 0) return -1;
  const size_t i = static_cast<size_t>(address) / sizeof(TOperandCell);
  if (i >= instructionLines_.size()) return -1;
  return instructionLines_[i] - PrependedLines - 1;
}

// The first instruction belonging to the line is taken; -1 says that the line produced no code.
int32_t TFKigiDeb::AddressOfLine(int32_t line) const {
  for (size_t i = 0; i < instructionLines_.size(); ++i)
    if (instructionLines_[i] - PrependedLines - 1 == line) return static_cast<int32_t>(i * sizeof(TOperandCell));
  return -1;
}

void TFKigiDeb::WriteElement(int32_t kind, int32_t number, double x, double y, double third, int32_t line,
                             int32_t layer) {
  TDMA* table = Geo2dTableOf(kind);
  if (!table) return;
  void* entry = Geo2dTableEntry(*table, number);
  if (!entry) return;
  auto* head = static_cast<TGeo2dTableHead*>(entry);
  head->State = kGeo2dEntryDefined;
  head->OwnerKey = Geo2dCurrentOwnerKey;
  head->Layer = static_cast<int16_t>(layer);
  // The line field is unsigned, so a report without an editor line is stored as 0 and does not
  // wrap to a huge number.
  head->Line = static_cast<uint16_t>(std::max(line, 0));
  if (kind == 1) {
    auto* p = static_cast<TGeo2dPointEntry*>(entry);
    p->X = x;
    p->Y = y;
  } else if (kind == 2 || kind == 3) {
    auto* e = static_cast<TGeo2dElementEntry*>(entry);
    e->V[0] = x;
    e->V[1] = y;
    e->V[2] = third;
  } else if (kind == 12) {
    auto* k = static_cast<TGeo2dContourHead*>(entry);
    k->Number = number;
    // For a contour, x and y carry the indices of its first and last record. They are rounded to
    // the nearest whole number, because a plain cast would turn 20.9999 into 20.
    k->First = static_cast<int32_t>(x + (x < 0 ? -0.5 : 0.5));
    k->Last = static_cast<int32_t>(y + (y < 0 ? -0.5 : 0.5));
    CopyRunTimeContour(k->First, k->Last);
  }
}

// The head names records of the run-time's own store: the editor's list gets them at the same
// indices, so that the drawing and the import read the contour the run defined.
void TFKigiDeb::CopyRunTimeContour(int32_t first, int32_t last) {
  if (!gKigiRunTime.GetKontEL || !KigiKontList || first < 0 || last < first) return;
  for (int32_t i = first; i <= last; ++i) {
    uint8_t r[44] = {};
    // If a record cannot be read, copying stops and the list's count is not set.
    if (!gKigiRunTime.GetKontEL(r, i)) return;
    TGeo2dContourElem e{};
    std::memcpy(&e.Kind, r, sizeof e.Kind);
    e.Reserved[0] = 1;  // in use
    double v[5];
    std::memcpy(v, r + 4, sizeof v);
    e.X = v[0], e.Y = v[1], e.A = v[2], e.B = v[3], e.C = v[4];
    Geo2dPutRecord(i, e);
  }
  // The list then ends with this contour's last record: a range of 21 to 23 gives a count of 24.
  KigiKontList->SetCount(last + 1);
}

// Takes in one element defined by the program: it ties the element to its line, fills the table
// and updates both line records. Reports from programs without the scratch name are ignored.
// Pending.Kind 99 means that no reference is waiting.
void TFKigiDeb::DataDef(int32_t kind, int32_t number, double x, double y, double third, std::string_view programName,
                        int32_t address) {
  if (programName.find("KCAD$$$") == std::string_view::npos) return;
  if (!Tracing) {
    Pending.Kind = 99;
    return;
  }
  const int32_t layer = gKigiRunTime.GetDogLayer ? gKigiRunTime.GetDogLayer() : 1;
  const int32_t line = AddressToLine(address);
  ProgLines.SetLineGeomElem(line, kind, number);
  TracedLine = line;
  tProgLine* pl = ProgLines.GetLine(line);
  // SetObjectPoints may have announced this element's reference beforehand. It is attached only if
  // kind and number agree, and the line that defined the referenced element then lists this one as
  // dependent.
  if (pl && Pending.Kind == kind && Pending.Number == number) {
    pl->AddRefs(Pending.RefCode, Pending.RefNumber, Pending.X, Pending.Y, 99, 0, 0, 0, 1);
    TProgLineRef ref;
    ref.Code = Pending.RefCode;
    ref.Number = Pending.RefNumber;
    const int32_t defining = ProgLines.FindDefiningLine(line, ref);
    if (defining >= 0) ProgLines.AddDependent(defining, line);
  }
  const bool inRange = line >= 0 && line < static_cast<int32_t>(LineData.size());
  // Table entries are 16-bit numbered: a larger number is no element the drawing can keep.
  if (number < 1 || number > kHighestElement) {
    if (inRange) LineData[static_cast<size_t>(line)].Valid = 0;
    Pending.Kind = 99;
    return;
  }
  WriteElement(kind, number, x, y, third, line, layer);
  if (pl) {
    double* v = pl->GeomData;
    if (kind == 1 || kind == 3) {
      const double values[3] = {x, y, kind == 3 ? third : 0};
      std::copy(values, values + 3, v);
      std::copy(values, values + 3, v + 3);
    } else if (kind == 2) {
      const double values[3] = {x, y, third};
      std::copy(values, values + 3, v + 6);
      std::copy(values, values + 3, v + 9);
    }
  }
  if (inRange) {
    tDebLineData& d = LineData[static_cast<size_t>(line)];
    // SetErrMessage put -1 here earlier in this run. The line stays invalid and the element is
    // handed to ResetEl, so a later definition does not hide the error.
    if (d.ElemNumber == -1) {
      d.Valid = 0;
      if (gKigiRunTime.ResetEl) gKigiRunTime.ResetEl(kind, number);
    } else {
      d.Reset();
      d.ElemKind = KindOfType(kind);
      // Numbers up to 10 are recorded as 0, and the line data then carries the kind without a
      // number.
      d.ElemNumber = number > 10 ? number : 0;
      d.Layer = static_cast<uint8_t>(layer);
    }
  }
  Pending.Kind = 99;
}

void TFKigiDeb::DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t address, bool first) {
  // Outside a run the address has no meaning here: LastDogLine becomes -1 and the record is not
  // taken.
  const int32_t line = Running ? AddressToLine(address) : -1;
  LastDogLine = line;
  if (line < 0 || line >= static_cast<int32_t>(LineData.size()) || InspectorChange) return;
  tDebLineData& d = LineData[static_cast<size_t>(line)];
  d.ElemKind = 0;
  d.DrawCode = code;
  d.ElemNumber = 0;
  // The first record opens the line's range and later ones move its end: offsets 100, 140 and 180
  // on one page leave 100 as first and 180 as last. With "first" set, the start is written anew.
  if (d.FirstPage < 0 || first) {
    d.FirstPage = page;
    d.FirstOffset = offset;
  } else {
    d.LastPage = page;
    d.LastOffset = offset;
  }
  d.Layer = static_cast<uint8_t>(gKigiRunTime.GetDogLayer ? gKigiRunTime.GetDogLayer() : 1);
  if (CurrentAttributes) CurrentAttributes(d);
  // A record changes no line's text: the text offsets stay (recounting them for every record
  // made a run quadratic in the program's length).
  ProgLines.SetLineElement(line, code, page, offset);
  TracedLine = line;
}

int32_t TFKigiDeb::SetObjectPoints(int32_t kind, int32_t page, int32_t offset, int32_t refCode1, int32_t refNumber1,
                                   double x1, double y1, int32_t refCode2, int32_t refNumber2, double x2, double y2) {
  if (kind > 100) {
    // With a kind above 100 the page argument carries an element number: kind 101 and page 12 wait
    // for point 12, which DataDef(1, 12, ...) then picks up. Nothing is drawn yet, so the result
    // is 0.
    Pending = {kind - 100, page, refCode1, refNumber1, x1, y1};
    return 0;
  }
  tProgLine* line = ProgLines.FindByRecords(page, offset);
  if (!line) return 0;
  line->AddRefs(refCode1, refNumber1, x1, y1, refCode2, refNumber2, x2, y2, 1);
  const auto depend = [&](int32_t code, int32_t number) {
    // Codes 101 to 120 name elements that a line can define; others, such as 99 for no reference,
    // create no dependency.
    if (code < 101 || code > 120 || number <= 0) return;
    TProgLineRef ref;
    ref.Code = code;
    ref.Number = number;
    const int32_t defining = ProgLines.FindDefiningLine(line->Number, ref);
    if (defining >= 0) ProgLines.AddDependent(defining, line->Number);
  };
  depend(refCode1, refNumber1);
  tGeomExtElem* object = line->GetExtElem(refCode1, refNumber1);
  // If the first reference is of the kind last announced, that element's own reference is stored
  // beneath it. The drawn line then depends on the definitions of both.
  if (object && refCode1 == Pending.Kind + 100 && Pending.RefCode != 99) {
    object->GetSub(Pending.RefCode, Pending.RefNumber);
    depend(Pending.RefCode, Pending.RefNumber);
  }
  depend(refCode2, refNumber2);
  if (refCode2 != 99) line->GetExtElem(refCode2, refNumber2);
  return 1;
}

int32_t TFKigiDeb::SetTrsPoints(int32_t page, int32_t offset, const TRefPair* pairs, int count) {
  tProgLine* line = ProgLines.FindByRecords(page, offset);
  if (!line || !pairs) return 0;
  const auto depend = [&](int32_t code, int32_t number) {
    if (code < 101 || code > 120) return;
    TProgLineRef ref;
    ref.Code = code;
    ref.Number = number;
    const int32_t defining = ProgLines.FindDefiningLine(line->Number, ref);
    if (defining >= 0) ProgLines.AddDependent(defining, line->Number);
  };
  for (int k = 0; k < count; ++k) {
    const TRefPair& p = pairs[k];
    // Each pair fills two reference places, so the pairs start at 1, 3, 5 and so on.
    line->AddRefs(p.Code1, p.Number1, p.X1, p.Y1, p.Code2, p.Number2, p.X2, p.Y2, 2 * k + 1);
    depend(p.Code1, p.Number1);
    depend(p.Code2, p.Number2);
  }
  return 1;
}

// The reference goes to the line that defines the element, not to the one that drew the record.
// The drawn line only limits the search for that definition. Zero is returned if either is not
// found.
int32_t TFKigiDeb::SetGObjectPoints(int32_t elemCode, int32_t elemNumber, int32_t page, int32_t offset,
                                    int32_t refCode, int32_t refNumber, double x, double y) {
  const tProgLine* drawn = ProgLines.FindByRecords(page, offset);
  if (!drawn) return 0;
  tProgLine* defining = ProgLines.FindElementLine(elemCode, elemNumber, drawn->Number);
  if (!defining) return 0;
  defining->AddRefs(refCode, refNumber, x, y, 99, 0, 0, 0, 1);
  return 1;
}

// A report whose address has no editor line adds no text, though it can still stop the run.
// Suppressed messages stay out of ErrorList but are kept in ErrorTexts.
void TFKigiDeb::SetErrMessage(std::string_view message, std::string_view origin, int32_t address) {
  const int32_t line = AddressToLine(address);
  // The object's folder is the process's scratch folder: only its name says something.
  if (const size_t slash = origin.find_last_of("/\\"); slash != std::string_view::npos) origin.remove_prefix(slash + 1);
  if (line >= 0 && line < LineCount()) {
    const std::string text = std::string(origin) + ":(" + std::to_string(line + 1) + "): " + std::string(message);
    if (!MessagesSuppressed) ErrorList.push_back(text);
    ErrorTexts.push_back(text);
    if (line < static_cast<int32_t>(LineData.size())) {
      tDebLineData& d = LineData[static_cast<size_t>(line)];
      // This value is the mark DataDef looks for when the same line later reports an element.
      d.ElemNumber = -1;
      d.ElemKind = 0;
      d.Valid = 0;
    }
  }
  if (gKigiRunTime.GetMessagesFlag && gKigiRunTime.GetMessagesFlag() && gKigiRunTime.KV_BreakQEL) gKigiRunTime.KV_BreakQEL();
}

int32_t TFKigiDeb::GetLineNumber(int32_t page, int32_t offset, int32_t& line) const {
  line = FindLineOfRecord(LineData, page, offset);
  return line >= 0 ? 1 : 0;
}

int32_t TFKigiDeb::GetLineIndex(int32_t page, int32_t offset) {
  const tProgLine* l = ProgLines.FindByRecords(page, offset);
  return l ? l->Number : 0;
}

int32_t TFKigiDeb::AddPanelLine(std::string text) {
  // Outside a block the text before the first panel line is remembered, and later panel lines keep
  // that copy. A following block then undoes them together with its own changes.
  if (undoDepth_ == 0 && !stepStart_) stepStart_ = lines_;
  return AddProgramLine(std::move(text));
}

// Moves the current text to one stack and takes the last text of the other, so undo and redo are
// the same step with the stacks exchanged. It refuses during a run, whose records are indexed by
// the present lines.
bool TFKigiDeb::StepProgram(std::vector<std::vector<std::string>>& from, std::vector<std::vector<std::string>>& to) {
  if (from.empty() || Running) return false;
  stepStart_.reset();
  to.push_back(lines_);
  std::vector<std::string> lines = std::move(from.back());
  from.pop_back();
  SetLines(std::move(lines));
  ProgramChanged = true;
  RedrawFromProgram();
  DrawingStep();
  return true;
}

void TFKigiDeb::RedrawFromProgram() {
  // A run draws over what is there: on a project's page, whose drawing is its program alone,
  // the segment starts empty so that what the program no longer holds goes from the drawing.
  // An old base's page keeps records of its own and is never emptied.
  if (const auto clear = KcadRuntime().ClearSegm; clear && KcadXmlPage()) clear(0);
  RunProgram(true);
}

bool TFKigiDeb::UndoProgram() { return StepProgram(programUndo_, programRedo_); }
bool TFKigiDeb::RedoProgram() { return StepProgram(programRedo_, programUndo_); }

void TFKigiDeb::UndoBlock(std::string_view name) {
  std::string n = DebuggerTrim(name);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool saved = ProgrammaticChange;
  ProgrammaticChange = true;
  if (n == "startblock") {
    // A start saved by AddPanelLine or an outer block is kept, so the step reaches back to the
    // earliest change.
    if (undoDepth_ == 0 && !stepStart_) stepStart_ = lines_;
    if (undoDepth_++ == 0 && OnUndoBlock) OnUndoBlock(true);
    InUndoBlock = true;
  } else if (n == "endblock") {
    if (undoDepth_ == 0) {
      platform::MessageBox(platform::FromUtf8("Debug message: Вызов \"endBlock\" без \"startBlock\"!"), "",
                           platform::MB_OK);
    } else {
      // One "endblock" closes the block whatever its depth, so two starts and one end already
      // complete the step.
      undoDepth_ = 0;
      InUndoBlock = false;
      // A block that left the text as it was adds no step and keeps the redo stack. A real change
      // clears redo, because those texts no longer follow from the present one.
      if (stepStart_ && *stepStart_ != lines_) {
        programUndo_.push_back(std::move(*stepStart_));
        programRedo_.clear();
      }
      stepStart_.reset();
      if (OnUndoBlock) OnUndoBlock(false);
    }
  }
  ProgrammaticChange = saved;
}

}  // namespace kv::cad

namespace kv::cad {

void TFKigiDeb::GeomObjectsUsed(const std::vector<TUsedElement>& used) {
  if (!Tracing) return;
  tProgLine* line = ProgLines.GetLine(TracedLine);
  if (!line) return;
  const bool defines = line->ElemCode >= 101 && line->ElemCode <= 120;
  // When the traced line itself defines an element, the first entry of the list is passed over, so
  // only the entries after it are recorded as used.
  for (size_t i = defines ? 1 : 0; i < used.size(); ++i) {
    const int32_t code = ProgRefKindOfElemType(used[i].Type);
    if (code == 0) continue;
    const int32_t signedCode = used[i].Sign == -1 ? -code : code;
    // The negative code keeps the reversed direction in the line's list. The search below uses the
    // plain code, as an element has one definition for both directions.
    line->GetExtElem(signedCode, used[i].Number);
    TProgLineRef ref;
    ref.Code = code;
    ref.Number = used[i].Number;
    const int32_t defining = ProgLines.FindDefiningLine(line->Number, ref);
    if (defining >= 0 && defining != line->Number) ProgLines.AddDependent(defining, line->Number);
  }
}

int32_t TFKigiDeb::GetGeomElemIndex(int32_t kind, int32_t ordinal, int32_t page, int32_t offset, int32_t& line,
                                    std::string& text) {
  tProgLine* l = ProgLines.FindByRecords(page, offset);
  if (!l) return -1;
  TProgLineRef ref;
  // The reference must also be of the requested kind, so asking for a point where a line stands
  // gives -1. The line and text arguments are then left as they were.
  if (l->FindRefByOrdinal(ordinal, ref) < 0 || ref.Code != kind + 100) return -1;
  line = ProgLines.FindDefiningLine(l->Number, ref);
  const tProgLine* defining = ProgLines.GetLine(line);
  text = defining ? defining->Text : std::string();
  return ref.Number;
}

int32_t TFKigiDeb::GetGGeomElemIndex(int32_t line, int32_t ordinal, int32_t& defining, int32_t& code, double& p1,
                                     double& p2, double& p3, int32_t& sign) {
  int32_t result = -1;
  tProgLine* l = ProgLines.GetLine(line);
  if (l) {
    TProgLineRef ref;
    // Ordinals count from 1. A recorded reference comes first; if that place is empty, the line's
    // list of used elements is read at ordinal - 1. Only this second way sets the sign and, for
    // codes 101 to 103, the three values.
    if (l->FindRefByOrdinal(ordinal, ref) >= 0 && ref.Code != 99) {
      result = ref.Number;
      code = ref.Code;
      defining = ProgLines.FindDefiningLine(line, ref);
    } else if (const tGeomExtElem* object = l->GetExtElemAt(ordinal - 1)) {
      result = object->Number;
      code = object->Kind;
      sign = object->Sign;
      defining = ProgLines.FindExtElemLine(line, object);
      if (const tProgLine* d = ProgLines.GetLine(defining)) {
        const double* v = d->ElemCode == 102 ? d->GeomData + 6 : d->GeomData;
        if (d->ElemCode >= 101 && d->ElemCode <= 103) {
          p1 = v[0];
          p2 = v[1];
          p3 = v[2];
        }
      }
    }
  }
  if (result == -1) {
    code = 99;
    defining = -1;
  }
  return result;
}

std::vector<std::pair<int32_t, int32_t>> TFKigiDeb::DependentAddresses(int32_t line) {
  std::vector<std::pair<int32_t, int32_t>> list;
  tProgLine* l = ProgLines.GetLine(line);
  if (!l) return list;
  // Gives the first and last record of each line that depends on this one. A dependent whose line
  // no longer exists is passed over.
  for (int i = 0; i <= l->DependentHigh(); ++i)
    if (const tProgLine* d = ProgLines.GetLine(l->GetDependent(i))) list.push_back({d->RecFrom, d->RecTo});
  return list;
}

// Keeps the line findable by its records after they have moved to another page or offset. If no
// line owns the old position, nothing happens.
void TFKigiDeb::ChangeAddress(int32_t oldPage, int32_t oldOffset, int32_t newPage, int32_t newOffset) {
  if (oldPage == newPage && oldOffset == newOffset) return;
  if (tProgLine* l = ProgLines.FindByRecords(oldPage, oldOffset)) l->MoveToRecords(newPage, newOffset);
}

}  // namespace kv::cad
