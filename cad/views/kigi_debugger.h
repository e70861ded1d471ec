#pragma once
// The debugger of the drawing's program: the program's lines, the runs that regenerate the
// drawing (the program compiled under the name "KCAD$$$" behind a header and the model's
// parameter lines), the errors of the last run tied to their lines, and what the run-time
// reported while the program ran: which line defined which element and drew which records.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/base/prog_lines.h"
#include "cad/views/kigi_line_data.h"
#include "cad/views/kigi_param_table.h"
#include "core/real48.h"

namespace kv::cad {

// The run-time's functions a run uses, bound by name from the run-time library; a null one
// is skipped. Tests put their own in.
struct TKigiRunTime {
  int32_t (*KCADCallSub)() = nullptr;
  void (*KV_BreakQEL)() = nullptr;
  void (*ResetEndWork)() = nullptr;
  void (*TruncGpsFile)(int32_t n) = nullptr;
  uint8_t (*GetDogLayer)() = nullptr;
  void (*ResetEl)(int32_t kind, int32_t number) = nullptr;
  uint8_t (*GetMessagesFlag)() = nullptr;
  int32_t (*GetGpsPosition)() = nullptr;
  void (*KCAD_PutVar)(int32_t code, Real48 value) = nullptr;
  void (*KCAD_PutStr)(int32_t code, const uint8_t* shortString) = nullptr;
  // Binds the geometric processor's reports of definitions to the editor library.
  void (*kcadToolsOnGPS)() = nullptr;
  // Element `index` of the run-time's contour store (44-byte records) copied into `element`.
  void* (*GetKontEL)(void* element, int32_t index) = nullptr;
};
TKigiRunTime& KigiRunTime();
void KigiBindRunTime();

// A transfer announced by the editor-link statement, taken by the next definition.
struct TKigiPendingTransfer {
  int32_t Kind = 99, Number = 0, RefCode = 99, RefNumber = 0;
  double X = 0, Y = 0;
};

// The locks of the element being edited on the drawing: slot i (1 .. 20) a reference of its
// statement whose lock point holds the element in place; free while its code is 99.
struct TKigiLocks {
  static constexpr int kSlots = 20;
  bool Has = false;
  int32_t Count = 0;
  int32_t Page = 0, Offset = 0;  // the element's record
  std::array<TProgLineRef, kSlots + 1> Slots{};
};

// A library model the editor runs: each parameter's name, its value text as the inspector
// shows it and its inspector type (201 an x, 202 a y of the drawing, taken from its origin).
struct TKigiModelParameter {
  std::string Name, Value;
  int32_t Type = 0;
};
struct TKigiRunningModel {
  std::vector<TKigiModelParameter> Parameters;
  double OriginX = 0, OriginY = 0;
};

class TFKigiDeb {
 public:
  TFKigiDeb();
  ~TFKigiDeb();

  // The program text. Changes made here are the program's own (no run follows them).
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
  void SetLine(int32_t index, std::string text);
  int32_t AddProgramLine(std::string text);
  void InsertProgramLine(int32_t index, std::string text);
  void DeleteProgramLine(int32_t index, bool shiftTables);

  // A key typed into the editor after it changed the text to `lines`: Enter and ";" run the
  // program by the settings `runAfterEnter` and `runAfterSemicolon`.
  void TextTyped(std::vector<std::string> lines, char key);

  // Runs the program; during a run the run is broken and asked for again.
  void RunProgram(bool redraw);
  void ExecuteProgram(bool redraw);
  void CompileAndRun();
  // The text compiled: the header, the parameter lines, the editor's lines, "subend"; empty
  // with the error texts filled when a parameter cannot be put in.
  std::vector<std::string> BuildProgramText();

  // Text put into a line at a column (past its end: at its end), as the user's edit.
  void InsertText(int32_t line, int32_t column, const std::string& text);

  // The comment mark "!!" toggled at the start of lines first .. last.
  void ToggleComment(int32_t first, int32_t last);

  // The editor line of a program address, by the translator's line of each instruction.
  int32_t AddressToLine(int32_t address) const;
  // The address of the first instruction compiled from an editor line; -1 when none.
  int32_t AddressOfLine(int32_t line) const;

  // The run-time's reports while the program runs.
  void DataDef(int32_t kind, int32_t number, double x, double y, double third, std::string_view programName,
               int32_t address);
  void DogDataDef(int32_t page, int32_t offset, int32_t code, int32_t address, bool first);
  int32_t SetObjectPoints(int32_t kind, int32_t page, int32_t offset, int32_t refCode1, int32_t refNumber1, double x1,
                          double y1, int32_t refCode2, int32_t refNumber2, double x2, double y2);
  // A transformation statement's reference pairs (up to ten) for the line that drew the record
  // at (page, offset), and a point of a sub-element for the line defining that geometric
  // object; 0 when the line (or the defining one) is not there.
  struct TRefPair {
    int32_t Code1, Number1;
    double X1, Y1;
    int32_t Code2, Number2;
    double X2, Y2;
  };
  int32_t SetTrsPoints(int32_t page, int32_t offset, const TRefPair* pairs, int count);
  int32_t SetGObjectPoints(int32_t elemCode, int32_t elemNumber, int32_t page, int32_t offset, int32_t refCode,
                           int32_t refNumber, double x, double y);
  void SetErrMessage(std::string_view message, std::string_view origin, int32_t address);
  // The elements the traced statement used (language type, number, sign), the defined one
  // first: each becomes a geometric object of the line, which depends on its defining line.
  struct TUsedElement {
    int32_t Type, Number, Sign;
  };
  void GeomObjectsUsed(const std::vector<TUsedElement>& used);
  // 1 and the line when a line drew the record at (page, offset); 0 and -1 otherwise.
  int32_t GetLineNumber(int32_t page, int32_t offset, int32_t& line) const;
  // The number of the line whose recorded address is (page, offset); 0 for none.
  int32_t GetLineIndex(int32_t page, int32_t offset);

  // The element number of the reference `ordinal` of the statement drawn at (page, offset)
  // when it is of element kind `kind` (1 point, 2 line, 3 circle, 20 contour), with the line
  // that defines it and its text; -1 otherwise.
  int32_t GetGeomElemIndex(int32_t kind, int32_t ordinal, int32_t page, int32_t offset, int32_t& line,
                           std::string& text);
  // Reference (or, without one, geometric object) `ordinal` of a line: its number, defining
  // line, code, values and sign; -1 with code 99 and line -1 when none.
  int32_t GetGGeomElemIndex(int32_t line, int32_t ordinal, int32_t& defining, int32_t& code, double& p1, double& p2,
                            double& p3, int32_t& sign);
  // The recorded addresses of the lines that depend on a line.
  std::vector<std::pair<int32_t, int32_t>> DependentAddresses(int32_t line);
  // A record moved: the line recorded at the old address takes the new one.
  void ChangeAddress(int32_t oldPage, int32_t oldOffset, int32_t newPage, int32_t newOffset);

  // Construction texts. A point "P n=X(x),Y(y)" numbered after the table's top, unless an
  // equal point (within 1e-5) is defined: its number then, and no line.
  void AddPointDefinition(int32_t& number, double x, double y);
  // The prepared text as the line of element (kind 7..10, number), interpreted into the tables.
  void AddElementLine(const std::string& text, int32_t kind, int32_t number);
  // A definition line of element (kind, number) appended as it stands.
  void AddDefinitionLine(const std::string& text, int32_t kind, int32_t number);
  // A finished construction: the named definitions it made on the way, its element's own line
  // last. Only the definitions the element needs are written (indented), its own line renamed to
  // `number`, all in one undo step, and the program runs. The element's line.
  // Refused (-1, nothing written, the translator's first message in the error list) when the
  // lines are no text the translator takes.
  int32_t AddConstruction(std::vector<std::string> list, int32_t number);
  // The translator's first message on the lines as a program of their own; empty when it takes them.
  static std::string TranslationFault(const std::vector<std::string>& lines);
  // The definition of contour `contour` of the contour table with the points and elements it
  // needs, written by the contour style.
  void AddKontDefinition(int32_t contour);
  // A contour given as the run-time's command records (44 bytes each: kind, 2 bytes, five
  // numbers) made a contour of the table; a line or arc element lying on a line or circle
  // defined on the current layer refers to it, the others get their definitions. Its number.
  int32_t AddRecordsContour(const uint8_t* elements, int32_t count);
  // "," or ",N2," before record `element` of the current contour, and the name of the element
  // its reference names ("P", "L", "C", "-" for one taken backwards).
  std::string ContourSeparator(int32_t element, int32_t contour);
  std::string ElementName(int32_t element) const;
  // The definition of element (kind 7..10, number) taken out of the program: the lines that
  // use it get its right-hand side in its place, in one undo step.
  void DeleteElementDefinition(int32_t kind, int32_t number);
  // The current layer made the one in effect at the end of the program.
  void EnsureLayerLine();
  // Every layer statement of that layer deleted.
  void RemoveLayerLines(int32_t layer);
  // One layer statement, the first line, for that layer.
  void SetLayerHeader(int32_t layer);
  // The hint of a model call line.
  std::string DescribeModelCall(int32_t line) const;
  // A model call line deleted; false (nothing changed) for a line that calls no model.
  bool DeleteXModel(int32_t line);

  // Rewriting for an interactive edit (the run-time's report of an element drawn or edited).
  // A drawing record (code 4..36): first the line type, second the colour (-1 as it is), third
  // the layer, fourth the font row (0: as it is for a drawn element, the current one for a new
  // one); a drawn element's line gets the attribute statements it now needs and the new text, a
  // new element is appended behind the attribute statements it needs. A definition (101, 102,
  // 103, 120): first its number, second the mode (1 its line replaced, 2 its line deleted and
  // its uses renamed to element third, else the text put in at the line found).
  void AddLineInModel(const std::string& text, int32_t page, int32_t offset, int32_t code, int32_t first,
                      int32_t second, int32_t third, int32_t fourth, int32_t page2, int32_t offset2, bool update);
  // A font row's name and angle text from the settings' font table; false for none.
  std::function<bool(int32_t row, std::string& name, std::string& angle)> FontAlias;
  // The line that drew (page, offset) deleted, with (delete mode 0) the attribute statements
  // and definitions that only it used.
  void DogDataErase(int32_t page, int32_t offset);
  int32_t DeleteMode = 0;

  // The locks of the element drawn at (page, offset), on a page of a project only: the slots
  // from its statement's references, kept when the segment locks automatically and dropped
  // from the statement otherwise. False (nothing changed) elsewhere.
  bool GetElemLocks(int32_t page, int32_t offset, TProgLineRef* slots);
  // The lock points of the used slots into the panel's slots of the same number.
  void SetElemLocks(const TProgLineRef* slots);
  void NillLocks();
  TKigiLocks Locks;
  // Whether the page is a project's, and whether its segment locks automatically.
  std::function<bool()> XmlPage, AutoLock;

  // The running library model's parameter values into the run-time's variables: strings under
  // 1101, 1102, ..., numbers under 1601, 1602, ... in their order. Only outside the debugger's
  // own runs.
  void FillVarTab();
  std::optional<TKigiRunningModel> RunningModel;

  // "startblock" and "endblock": changes between them undo as one step.
  void UndoBlock(std::string_view name);
  // The program's own steps: a block that changed the program is one, and a line a
  // construction put before its block (the point a click made) goes with it. Undo and redo
  // put the program back and run it, so the drawing follows; typing leaves the steps.
  bool CanUndoProgram() const { return !programUndo_.empty(); }
  bool CanRedoProgram() const { return !programRedo_.empty(); }
  bool UndoProgram();
  bool RedoProgram();
  // The drawing made again from the program alone: a project page's segment emptied, the
  // program run.
  void RedrawFromProgram();
  // A line the drawing panel adds outside a block: the next block's step begins before it.
  int32_t AddPanelLine(std::string text);

  // How a contour through points is written: by points alone, as a spline or as a chain of
  // tangent arcs, with the spline's parameter and its start and end tangent angles (empty: "1",
  // "90", "90").
  struct TContourStyle {
    bool ThroughPoints = false, Spline = false, PolyArc = false;
    std::string T1, A1, A2;
  };
  TContourStyle ContourStyle;

  std::vector<tDebLineData> LineData;
  tProgLines ProgLines;
  TParamTable Parameters;
  std::vector<std::string> ErrorList;   // shown
  std::vector<std::string> ErrorTexts;  // all of the last run
  TKigiPendingTransfer Pending;
  bool Running = false, ReRunRequested = false, Tracing = false, ProgrammaticChange = false;
  bool TypedSinceRun = false, ProgramChanged = false, InUndoBlock = false, MessagesSuppressed = false;
  bool InspectorChange = false, IgnoreLayer = false, LockDisplay = false, BreakRequested = false;
  int32_t PrependedLines = 0;
  int32_t SavedGpsSize = 0;
  int32_t TracedLine = -1, LastDogLine = -1;
  int32_t Runs = 0;  // programs handed to the run-time
  // The object of the last compilation, in the process's scratch folder.
  std::string ObjectFile;

  // Whether the drawing panel is busy with a tool (a run then only breaks the tool's).
  std::function<bool()> PanelBusy;
  // The run-time's run of the compiled object; by default KCADCallSub with its name.
  std::function<int32_t(const std::string& objectName)> CallSub;
  // An undo block begun (true) or ended in the editor.
  std::function<void(bool begin)> OnUndoBlock;
  // The drawing panel changed the program (a construction, its export, an undo step): the page
  // holds unsaved work.
  std::function<void()> OnDrawingStep;
  void DrawingStep() {
    if (OnDrawingStep) OnDrawingStep();
  }
  // After the text, the marks or the error list changed.
  std::function<void()> OnChanged;
  // The editor to show a line, the caret at its start.
  std::function<void(int32_t line)> OnShowLine;
  // The drawing's attributes of a record drawn (line type, colour, font row, size).
  std::function<void(tDebLineData&)> CurrentAttributes;

 private:
  bool Compile(const std::vector<std::string>& text);
  void Changed();
  // A point "P n=" rhs, unless it fails or an equal point is defined (then that one's number);
  // 0 when it fails.
  int32_t DefinePoint(const std::string& rhs);
  // The contour element's support definitions (its point, line or circle) and its reference.
  struct TContourJoint;
  void DefineContourElement(int32_t i, int32_t first, TContourJoint& joint);
  void MakeJointPoint(int32_t i, int32_t first, TContourJoint& joint);
  // AddLineInModel's parts.
  void AppendElement(const std::vector<std::string>& lines, int32_t page, int32_t offset, int32_t code,
                     int32_t first, int32_t second, int32_t third, int32_t fourth, bool update);
  void AdjustAttributes(int32_t line, int32_t code, int32_t lineType, int32_t colour, int32_t layer, int32_t fontRow,
                        const std::vector<std::string>& lines);
  // A text size set on a drawn line through the size statement in effect there.
  bool SetFontSize(int32_t line, int32_t page, int32_t offset, double size);
  // Before a segment's line goes: the points defined as its middle stand where they are.
  void KeepMiddlePoints(int32_t line);
  // A line put in (or taken out of) the editor and the program-line map at once.
  void InsertMappedLine(int32_t index, const std::string& text);
  void DeleteMappedLine(int32_t index);
  void WriteElement(int32_t kind, int32_t number, double x, double y, double third, int32_t line, int32_t layer);
  void CopyRunTimeContour(int32_t first, int32_t last);

  std::vector<std::string> lines_;
  std::vector<int32_t> instructionLines_;
  int32_t undoDepth_ = 0;
  std::vector<std::vector<std::string>> programUndo_, programRedo_;
  std::optional<std::vector<std::string>> stepStart_;  // the program before the open step
  bool StepProgram(std::vector<std::vector<std::string>>& from, std::vector<std::vector<std::string>>& to);
};

// Every reference to element `letter` (lower case) `number` in a text ("p12" in either case,
// ended by ",", "]", ")", a space or the end, no part of a longer name) replaced by `by`.
std::string KigiReplaceReferences(const std::string& text, char letter, int32_t number, const std::string& by);

// An angle in degrees folded into [0, 180) and onto 0, 45 and 90 when within 0.001 of their
// equivalents.
double KigiFoldAngle(double degrees);

// The drawing panel's line operations (KcadDebuggerLines) bound to a debugger, and unbound.
void KigiRegisterLineOperations(TFKigiDeb& debugger);
void KigiUnregisterLineOperations();

// The debugger of the editor; null before it is made.
TFKigiDeb* KigiDeb();
void KigiCreateDebugger();
void KigiDestroyDebugger();

}  // namespace kv::cad
