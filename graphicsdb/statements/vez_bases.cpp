/*
 * Puts another graphics base into slot 1: either a ".dog" file opened as it is, or an XML base
 * paired with a scratch ".dog" file. For an XML base a segment's program lines are wrapped as a
 * subroutine, translated to an object module and called through the operand bus, so that its
 * statements draw into the scratch base. One predicate, InstructionAllowed, serves both the
 * translator and the confined run. Dog, DogSegments, DogXml, Vez and ErrorByte are shared with the
 * rest of the runtime, so the old base is closed and its segment list freed before a new one is
 * made, and a segment's run is bracketed by saving and restoring the statement's state.
 */
#include "graphicsdb/statements/vez_bases.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_compaction.h"
#include "graphicsdb/store/dog_leftovers.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/confined_run.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// Values for ErrorByte. The first is set in advance by DogReadBaseFileName and stays until a name
// is accepted; the second reports a segment whose program could not be wrapped, translated or run,
// or whose layers could not be saved.
constexpr uint8_t kNoName = 73, kSegmentProgram = 141;

std::string ScratchBaseText() { return platform::PathTextFromNative(VezTempBaseFile()); }
std::string DefaultBaseText() { return platform::PathTextFromNative(platform::ScratchPath("NONAME.VEZ").string()); }

bool ModuleAllowed(int32_t module) { return module == 1 || module == kVezModuleIndex || module == 10; }

// VEZ statements that open, write or export files, and KGR's that write pictures or print.
bool StatementAllowed(int32_t module, int32_t word) {
  // The list names what is refused, so a statement added to the module is allowed until its word
  // is put here. Word 0 is not listed and passes, which Emit relies on.
  if (module == kVezModuleIndex)
    return word != 130 && word != 131 && word != 176 && word != 125 && word != 206 && word != 207 && word != 208;
  if (module == 1) return word != 168 && word != 169;
  return ModuleAllowed(module);
}

// What a segment program may run, as it is translated and again while it runs (the routines
// it calls included): nothing that reaches outside the drawing.
bool InstructionAllowed(const TOperandCell& cell, int32_t statementWord) {
  // Instructions are allowed by default: a new one that reaches outside the drawing needs its own
  // case here.
  switch (cell.Tag) {
    case op::RunDll:
    case op::ExecCommand:
    case op::SaveModel:
      return false;
    case op::Print:
      return cell.Word(0) == 0;  // not into a file
    case op::System:
      return ModuleAllowed(cell.Word(0));
    case op::ModuleCall:
      // The module is tested first, then the word within it; for module 10 the module test alone
      // decides.
      return ModuleAllowed(cell.Word(0)) && StatementAllowed(cell.Word(0), statementWord);
    default:
      return true;
  }
}

// The steps (loop passes and calls) a segment program may take; KV_SEGMENT_STEPS sets it.
int64_t SegmentStepBudget() {
  constexpr int64_t kDefault = 10'000'000;
  const char* text = std::getenv("KV_SEGMENT_STEPS");
  if (!text || !*text) return kDefault;
  char* end = nullptr;
  const long long n = std::strtoll(text, &end, 10);
  // The whole text must be a positive number: "5000" gives 5000, while "5000x", "0" and "-3" fall
  // back to the default. A number too large for the type is held at its maximum by strtoll and
  // accepted.
  return *end == 0 && n > 0 ? n : kDefault;
}

// The translator of segment programs: it notes whatever reaches outside the drawing.
class TSegmentTranslator final : public TSTR {
 public:
  void TranslateStatement(const TTokenSet& stop) override {
    // Tested before the base class translates the statement and may move Token on. This is where
    // statement words are checked during translation, because Emit has no word to pass.
    if (Token > 100 && Token <= 1000 && !StatementAllowed(LastModule, Token)) Refuse();
    TSTR::TranslateStatement(stop);
  }
  void Emit(const TOperandCell& cell) override {
    // The 0 stands for "word not known here": for a module call it lets the module be tested
    // without matching a refused word. The confined run calls the same predicate again during
    // execution.
    if (!InstructionAllowed(cell, 0)) Refuse();
    TSTR::Emit(cell);
  }
  bool Refused = false;
  int32_t RefusedLine = 0;

 private:
  void Refuse() {
    // Translation goes on after a refusal, so later ones must not replace the line of the first.
    // DogTranslateSegment looks at the flag once the whole text has been read.
    if (!Refused) RefusedLine = LineNo;
    Refused = true;
  }
};

bool SameText(std::string_view a, std::string_view b) { return platform::AnsiSameText(a, b); }

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return std::string(s.substr(b, e - b));
}

// Position on the root's end, the root working, addressed and remembered.
void ToRootEnd() {
  // If page 0 cannot be read, the segment numbers are already those of the root but Dog.Segment
  // and the position are left as they were.
  DogSegments.Working = DogSegments.Addressed = 0;
  // The page is read again from the file: what was written into it goes there first.
  DogFlushPage();
  Dog.CurrentPage = -1;
  if (DogReadPage(0)) {
    Dog.Segment = 0;
    DogSegmEnd();
  }
}

void CreateDefaultBase() {
  // Creating the replacement base may itself change ErrorByte; the caller must still report why
  // the wanted base failed to open.
  const uint8_t error = ErrorByte;
  DogCreateNewBase(1, DefaultBaseText());
  ErrorByte = error;
}

// Both ways of switching bases call this right after closing, so that nothing is recorded into the
// XML base of the previous file.
void FreeXmlBase() {
  DogXmlRelease();
  DogSetRecording(false);
}

}  // namespace

bool DogReadBaseFileName(int n, std::string& name, bool& xml) {
  // The failure is set first and withdrawn once a file part is found, so each early return below
  // leaves error 73 standing.
  ErrorByte = kNoName;
  ErrorContext = " : ";
  name.clear();
  xml = false;
  const int i = Vez.Word + n;
  if (i > Vez.Count || !Vez.IsStringAt(i)) return false;
  name = TakeStringAt(i).substr(0, 255);
  const size_t slash = name.find_last_of("\\/:");
  const std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  if (file.empty()) return false;
  ErrorByte = 0;
  ErrorContext.clear();
  const size_t dot = file.rfind('.');
  const std::string ext = dot == std::string::npos ? "" : platform::AnsiLowerCase(file.substr(dot));
  // The extension is compared in lower case, so "PLAN.SGB" counts too. Inside the CAD editor the
  // same name falls through and becomes "PLAN.dog".
  if (ext == ".sgb" && !ApIInsideCad) {
    xml = true;
    return true;
  }
  // The file part is the tail of the name, so its dot is converted to a position in the full name.
  // For "C:\a.b\plan.txt" (15 characters, file part 8, dot at 4) the cut is at 15 - 4 = 11,
  // leaving "C:\a.b\plan"; the dot in the folder is not touched.
  if (dot != std::string::npos) name.erase(name.size() - (file.size() - dot));
  name += ".dog";
  return true;
}

bool DogOpenOldBase(const std::string& name, bool xml) {
  if (ErrorByte != 0) return false;
  DogBaseClose(0, -1);
  FreeXmlBase();
  const std::string file = xml ? ScratchBaseText() : name;
  // Taken before the base is opened, so that the version check further down is made for a file
  // that was already there.
  const bool existed = !xml && platform::FileExists(name);
  DogFreeSegmentList(1);
  DogSegments.Working = DogSegments.Addressed = 0;
  Dog.Modified = 0;
  // The scratch base starts empty each time: its drawing is produced afterwards by running the
  // root segment's program.
  if (xml) DogCreateNewBase(1, file);
  else DogOpenBase(1, file);
  if (ErrorByte == 0 && existed && Dog.Base[1].Open) {
    DogReadPage(0);
    DogCheckBaseVersion();
  }
  bool ok = ErrorByte == 0 && Dog.Base[1].Open;
  // Some base has to be open for the statements that follow, so a default one takes the place of
  // the failed one; the result still says false.
  if (!ok) CreateDefaultBase();
  ToRootEnd();
  if (ok && xml) {
    DogRemoveLeftovers(name);
    try {
      // If this throws, DogXml.Base is not assigned, recording stays off as FreeXmlBase left it,
      // and the empty scratch base remains the open one.
      DogXml.Base = platform::FileExists(name) ? tXMLBase::CreateFromFile(name, nullptr, nullptr) : DogNewXmlBase(name);
    } catch (const std::exception& e) {
      ErrorByte = err::vez::BaseIoError;
      ErrorContext = std::string(" : ") + e.what();
      return false;
    }
    DogSetRecording(true);
    tXBSegmentData* root = DogXml.Base->FindSegment(DogXml.Base->FindSegmentIdByPath("\\"));
    DogXml.Base->SetCurrentSegment(root);
    // A base without a root segment counts as opened, with an empty drawing. Otherwise the result
    // is that of running the root's program.
    if (root) ok = DogXmlLoadSegment(*root);
  }
  return ok;
}

void DogNewBase(const std::string& name, bool xml) {
  DogBaseClose(0, -1);
  FreeXmlBase();
  DogFreeSegmentList(1);
  DogSegments.Working = DogSegments.Addressed = 0;
  // For an XML base the given name goes to the XML file and the ".dog" side is the scratch file.
  // No program is run here, unlike in DogOpenOldBase.
  DogCreateNewBase(1, xml ? ScratchBaseText() : name);
  DogResetShell();
  ToRootEnd();
  if (xml) {
    DogXml.Base = DogNewXmlBase(name);
    DogSetRecording(true);
    tXBSegmentData* root = DogXml.Base->FindSegment(DogXml.Base->FindSegmentIdByPath("\\"));
    DogXml.Base->SetCurrentSegment(root);
  }
}

bool DogXmlResetScratch() {
  if (!DogXml.Base) return false;
  // Saving comes first, while the scratch base that is about to be replaced is still open.
  DogXmlSave();
  DogCloseBase(1);
  DogCreateNewBase(1, ScratchBaseText());
  DogFreeSegmentList(1);
  ToRootEnd();
  return true;
}

bool DogSegmentSubroutine(const std::vector<std::string>& program, std::vector<std::string>& text) {
  // These lines open the subroutine and go ahead of the program's own statements, so line numbers
  // from the translator count them as well.
  text = {"sub", "system kgr", "system gps", "system dog", "positiv off", "messages off"};
  size_t from = 0;
  bool defvar = false;
  for (size_t i = 0; i < program.size(); ++i) {
    const std::string line = Trimmed(program[i]);
    // "{$DEFVAR}" opens a parameter block on the first line alone. The program {"{$DEFVAR}", "a =
    // 1", "{$ENDDEF}", "line"} gives from = 3, and just "line" is copied. An "{$ENDDEF}" without
    // an opening line also drops what stands before it.
    if (!defvar && i == 0 && SameText(line, "{$DEFVAR}")) defvar = true;
    if (SameText(line, "{$ENDDEF}")) {
      from = i + 1;
      defvar = false;
      break;
    }
  }
  if (defvar) return false;
  text.insert(text.end(), program.begin() + static_cast<std::ptrdiff_t>(from), program.end());
  text.push_back("subEnd");
  return true;
}

bool DogTranslateSegment(const std::vector<std::string>& text, const std::string& objectFile, std::string& why) {
  CTrans constants;
  TSegmentTranslator t;
  constants.SetAnalizator(&t);
  TTransErrorList errors;
  t.ErrorList = &errors;
  t.Prepare(&text, "dog", "");
  t.TranslateProgram();
  // The refusal is looked at before the error count, so a program with both is reported by the
  // line of its first refusal. In neither case is an object module saved.
  if (t.Refused) {
    why = "line " + std::to_string(t.RefusedLine);
    return false;
  }
  if (t.ErrorCount != 0) {
    why = errors.Count() ? errors.Lines().front().Text : std::string("translation failed");
    return false;
  }
  if (!t.SaveObjectModule(platform::PathTextFromNative(objectFile))) {
    why = objectFile;
    return false;
  }
  return true;
}

bool DogXmlLoadSegment(tXBSegmentData& segment) {
  // The font table from the XML base's fonts.
  TDogFontTable fonts = DogNewFontTable();
  // Ten slots at most are filled; those past the XML base's font count keep what DogNewFontTable
  // put there.
  for (int32_t i = 0; i < 10 && DogXml.Base && i < DogXml.Base->FontCount(); ++i) {
    tXBKavroFont f;
    DogXml.Base->GetFont(i, f);
    fonts.Name[i] = f.Name.substr(0, 12);
    fonts.Slant[i] = static_cast<int16_t>(f.Angle);
    fonts.IsFnt[i] = 0;
  }
  DogSetFontTable(fonts);
  std::vector<std::string> text;
  if (!DogSegmentSubroutine(segment.ProgramLines(), text)) {
    ErrorByte = kSegmentProgram;
    return false;
  }
  const std::string object = (platform::ScratchFolder() / "temp.obj3").string();
  std::string why;
  if (!DogTranslateSegment(text, object, why)) {
    ErrorByte = kSegmentProgram;
    ErrorContext = " : " + segment.Name() + " " + why;
    return false;
  }
  // The layers: the defaults, then the segment's own.
  TDogLayerRecord table[kDogLastLayer];
  for (int n = 1; n <= kDogLastLayer; ++n) {
    table[n - 1] = DogNewLayer(n);
    if (n == 1) table[0].Name = "\xD1\xEB\xEE\xE9  1";
  }
  for (int32_t i = 0; i <= segment.LayerHigh(); ++i) {
    const tXBLayer* l = segment.GetLayer(i);
    // Gaps and numbers outside 1 to kDogLastLayer are skipped before the number is used as an
    // index: layer 5 goes to table[4].
    if (!l || l->Number < 1 || l->Number > kDogLastLayer) continue;
    TDogLayerRecord& r = table[l->Number - 1];
    r.Name = l->Name.substr(0, 80);
    r.InUse = 1;
    r.Frozen = l->Frozen;
  }
  if (!DogSaveLayers(table)) {
    ErrorByte = kSegmentProgram;
    return false;
  }
  // An empty program draws nothing: nothing to run.
  bool empty = true;
  // Asked after fonts and layers are stored, so a segment without statements still gets both.
  for (const std::string& line : segment.ProgramLines()) empty = empty && Trimmed(line).empty();
  if (empty) {
    ToRootEnd();
    return true;
  }
  // Without a running program there is nothing to run it in.
  if (!VariablesCreated) {
    ErrorByte = kSegmentProgram;
    ErrorContext = " : " + segment.Name();
    ToRootEnd();
    return false;
  }
  // Run it, recording off, the statement's own state kept.
  const TVezStatement statement = Vez;
  const uint8_t messages = MessagesOn;
  TOperandBus& bus = OperandBus;
  // The call names the module without its extension: the five characters of ".obj3" come off,
  // leaving a path that ends in "temp".
  const std::string call = object.substr(0, object.size() - 5);
  TSavedBus saved;
  EmptyBusKeepingStrings();
  bus.Cells[1] = MakeCell(tag::String, 0);
  bus.Cells[1].SetHeapStr(HeapStrNew(platform::FromUtf8(call)));
  bus.SetArgEnd(1);
  // The statements run now come from the XML base already; with recording on they would be
  // recorded into it a second time.
  DogSetRecording(false);
  TConfinedRun confined({InstructionAllowed, SegmentStepBudget(), kSegmentProgram});
  // Both must hold: the subroutine returned 0, and the confined run was not ended early by a
  // refused instruction or a spent step budget.
  const bool ran = KCADCallSub() == 0 && confined.End() == TConfinedEnd::None;
  DogSetRecording(true);
  MessagesOn = messages;
  saved.Restore();
  Vez = statement;
  ToRootEnd();
  if (!ran) {
    // The drawing is incomplete: say so rather than show part of it as the segment.
    ErrorByte = kSegmentProgram;
    ErrorContext = " : " + segment.Name();
    if (confined.End() == TConfinedEnd::Refused) ErrorContext += " " + confined.RefusedIn();
    if (confined.End() == TConfinedEnd::BudgetSpent)
      ErrorContext += " KV_SEGMENT_STEPS=" + std::to_string(SegmentStepBudget());
  }
  return ran;
}

}  // namespace kv

// Exceptions must not cross the exported boundary, so each one becomes 0, as does a null name. The
// ".sgb" test is that of DogReadBaseFileName, but other names are passed on as given, without
// ".dog" being put on.
KV_EXPORT kv::TDogBool OpenOldBase(const kv::ShortString* name) {
  try {
    if (!name) return 0;
    bool xml = false;
    std::string file = name->Str();
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && kv::platform::AnsiLowerCase(file.substr(dot)) == ".sgb" && !kv::ApIInsideCad)
      xml = true;
    return kv::DogOpenOldBase(file, xml);
  } catch (...) {
    return 0;
  }
}
