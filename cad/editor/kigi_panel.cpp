/*
 * Drives interactive construction as a state machine whose stages are read from a definition file.
 * An input, be it a pick, a value or a confirmation, is stored in state_; NextStage turns it into
 * a stage number, and GoToStage files the state in the history and loads the next one. A result of
 * 0 ends the walk: RunDefinition fills the state's templates from the history, has the interpreter
 * evaluate them, and CommitCandidate gives the chosen result a user number. Previews work in
 * entries 1 to 10 of the tables. Contour clicks bypass the stages and go to contour_.
 */
#include "cad/editor/kigi_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_parameter_pick.h"
#include "cad/editor/kigi_tables.h"
#include "graphics/kgr_view.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

// Results of one kind count as equal when all three coefficients differ by less than this: points
// 0.000004 apart in X merge, points 0.00002 apart stay separate choices.
constexpr double kPanelSame = 1e-5;

// Options 2 to 13 of a transition: the inspector button that makes p[i + 14] apply.
const char* const kOptionButtons[] = {nullptr,          nullptr,        "SBContEcv",       "SBContMirror",
                                      "SBContRotConnect", "SBContMove", "SBContRot",       "SBContConvert",
                                      "SBContScale",    "SBContAdd",    "SBContMoveConnect", "SBContExt2",
                                      nullptr,          "sbAutoExport", nullptr};

char LetterOf(int32_t kind) {
  switch (kind) {
    case kInputPoint: return 'P';
    case kInputLine: return 'L';
    case kInputCircle: return 'C';
    case kInputContour: return 'K';
    default: return 0;
  }
}

// The processor numbers its classes differently from the inputs, so its results pass through here
// before they are used to find a table or a letter. 0 stands for no usable kind.
int32_t InputKindOfClass(int cls) {
  switch (cls) {
    case kGeo2dPoint: return kInputPoint;
    case kGeo2dLine: return kInputLine;
    case kGeo2dCircle: return kInputCircle;
    case kGeo2dContour: return kInputContour;
    default: return 0;
  }
}

TDMA* TableOfKind(int32_t kind) {
  switch (kind) {
    case kInputPoint: return KigiPointTable.get();
    case kInputLine: return KigiLineTable.get();
    case kInputCircle: return KigiCircleTable.get();
    case kInputContour: return KigiKontElemTable.get();
    default: return nullptr;
  }
}

int32_t NextFree(int32_t kind) {
  const TDMA* t = TableOfKind(kind);
  // A new number follows the top entry and never falls below the user range: a top of 25 gives 26,
  // a top of 4 gives 11. Freed numbers below the top are not reused.
  return std::max(kGeo2dFirstUserNumber, t ? t->Last + 1 : kGeo2dFirstUserNumber);
}

void FreeEntry(int32_t kind, int32_t number) {
  TDMA* t = TableOfKind(kind);
  // Marks the entry and leaves the top and the other entries as they are, so existing references
  // keep their numbers.
  if (t && number >= 1 && number <= t->Last) static_cast<TGeo2dTableHead*>(t->ItemPtr(number))->State = kGeo2dEntryFree;
}

// "P12=..." with a new left side.
std::string Renamed(const std::string& statement, const std::string& name) {
  const size_t eq = statement.find('=');
  return eq == std::string::npos ? statement : name + statement.substr(eq);
}

void ReplaceAll(std::string& text, std::string_view pattern, std::string_view by) {
  for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at + by.size()))
    text.replace(at, pattern.size(), by);
}

std::string FloatText(double v) { return KcadFloatToStr(v, KcadSetUp().ZNum); }

platform::TColor Rgb(int32_t c) { return static_cast<platform::TColor>(c); }

}  // namespace

TKIGIPanel::TKIGIPanel() = default;
TKIGIPanel::~TKIGIPanel() = default;

bool TKIGIPanel::FormCreate(const std::filesystem::path& libraryFolder, const std::filesystem::path& workFolder) {
  fileOpen_ = file_.Open(libraryFolder / kKigiDefFileName);
  // The tables are created whether or not the definition file opens; without it LoadStage refuses
  // all stages.
  KigiCreateGeometryTables(workFolder);
  choosing_ = busy_ = false;
  nextStage_ = -1;
  return fileOpen_;
}

void TKIGIPanel::FormDestroy() {
  // Goes before the tables, because its paint hook draws from them.
  contour_.reset();
  KigiDestroyGeometryTables();
  file_.Close();
  fileOpen_ = false;
}

void TKIGIPanel::Status(const std::string& text) const {
  if (ShowStatus) ShowStatus(text);
}

void TKIGIPanel::Changed() const {
  if (FieldsChanged) FieldsChanged();
}

TKigiPickKinds TKIGIPanel::PickKinds() const {
  const auto down = [&](const char* name, bool available) { return available && (!ButtonDown || ButtonDown(name)); };
  return {down("BPoint_E", available_[0]), down("BLine_E", available_[1]), down("BCircle_E", available_[2]),
          down("BKon_E", available_[3])};
}

bool TKIGIPanel::FindNearestGeometry(TKigiNearest& found, bool preferPoints, double x, double y) const {
  return KigiFindNearestGeometry(found, preferPoints, x, y, PickKinds());
}

void TKIGIPanel::UpdateCatchTolerance() {
  if (!View) return;
  const double scale = std::fabs(View->scaleX);
  // Keeps the catch radius constant on screen: R1 = 6 at a scale of 2 gives 3 model units, at a
  // scale of 12 it gives 0.5. A scale near zero gets a fixed 10 instead of a huge quotient.
  KigiCatchTolerance() = scale <= 1e-5 ? 10 : KcadSetUp().R1 / scale;
}

// --- buttons and modes ---

void TKIGIPanel::ReleaseGeometryButtons() {
  stage_ = -1;
  kind_ = kKindNone;
}

std::string TKIGIPanel::KindLabel() const {
  switch (kind_) {
    case kKindPoint: return "точка";
    case kKindLine: return "прямая";
    case kKindCircle: return "окружность";
    case kKindContour: return "контур";
    default: return {};
  }
}

void TKIGIPanel::BPoint_DClick(int32_t kind, bool down) {
  contour_.reset();
  filleting_ = false;
  viewMode_ = deleteMode_ = false;
  kind_ = down ? kind : kKindNone;
  active_ = kind_ != kKindNone;
  for (auto& f : fields_) f.Enabled = false;
  stage_ = -1;
  GoToStage(0);
}

void TKIGIPanel::SBContBuildClick(int32_t method) {
  // Has to come first, since it resets the kind, the mode flags and the drawing that are set
  // below.
  AbortConstruction();
  kind_ = kKindContour;
  active_ = true;
  viewMode_ = deleteMode_ = false;
  contourMethod_ = method;
  for (auto& f : fields_) f.Enabled = false;
  StartContour(method);
  static const char* const kTexts[] = {"", "построение контура", "рисование контура", "построение контура по точкам"};
  Status(method >= 1 && method <= 3 ? kTexts[method] : "");
  GoToStage(0);
}

void TKIGIPanel::StartContour(int32_t method) {
  TKigiContourHooks hooks;
  hooks.Paint = [this](int32_t contour, bool highlighted) {
    DrawElement(kInputContour, contour, highlighted ? KcadSetUp().SelCol : 0);
  };
  hooks.ShowError = [this](const std::string& m) {
    if (ShowError) ShowError(m);
  };
  hooks.Write = [this](int32_t contour) {
    if (KcadDebuggerLines().AddKontDefinition) KcadDebuggerLines().AddKontDefinition(contour);
    if (Down("sbAutoExport")) AutoExporter.Export(kInputContour, contour);
  };
  // The buttons' tags: 1 from elements, 2 drawn freely, 3 through points.
  const TKigiContourMethod m = method == 2   ? TKigiContourMethod::FreeDrawing
                               : method == 3 ? TKigiContourMethod::ThroughPoints
                                             : TKigiContourMethod::FromElements;
  contour_ = std::make_unique<TKigiContourDrawing>(m, std::move(hooks));
  contour_->ErrOK = KcadSetUp().ErrOK;
  if (m == TKigiContourMethod::ThroughPoints) contour_->Points = TKigiContourPoints::Free;
}

void TKIGIPanel::SBLookClick() {
  AbortConstruction();
  // Set after AbortConstruction, which clears the flags. In this mode Click records the cursor
  // position and does nothing more.
  viewMode_ = true;
  active_ = true;
  Status("Просмотр параметров");
  for (int i = 0; i < 4; ++i) fields_[i].Enabled = true;
  available_ = {true, true, true, false};
  Changed();
}

void TKIGIPanel::SBKillClick() {
  AbortConstruction();
  deleteMode_ = true;
  active_ = true;
  Status("Удаление геометрического элемента");
  for (int i = 0; i < 4; ++i) fields_[i].Enabled = true;
  available_ = {true, true, true, false};
  Changed();
}

void TKIGIPanel::SBContRoundClick() {
  AbortConstruction();
  kind_ = kKindContour;
  active_ = filleting_ = true;
  TKigiValueField& r = fields_[kInputR - 1];
  if (r.Text.empty()) r.Text = "10";
  r.Enabled = true;
  Status("скругление контура; укажите узел контура");
  Changed();
  if (FocusFields) FocusFields();
}

// Rounds one node of a contour by redefining the contour from itself. The definition goes through
// the interpreter, and the program line is added once that has succeeded, so a refused radius
// leaves no line behind.
void TKIGIPanel::FilletContourNode(double x, double y) {
  const std::string radius = fields_[kInputR - 1].Text;
  if (radius.empty()) {
    if (ShowError) ShowError(kKigiNoRadius);
    return;
  }
  int32_t contour = -1, node = 0;
  double nx = 0, ny = 0, distance = 1.7e308;
  Geo2dContourNearestNode(static_cast<int16_t>(Geo2dCurrentLayer), Geo2dCurrentOwnerKey, contour, x, y, node, nx, ny,
                          distance);
  const double r = std::atof(radius.c_str());
  // A click away from a node, a contour number below 11 or a radius that is not above zero does
  // nothing and shows no message; the negated comparison also catches a NaN.
  if (contour < kGeo2dFirstUserNumber || distance > KigiCatchTolerance() || !(r > 0)) return;
  // The radius goes into the program as the number it reads as, never as the field's text.
  const std::string k = "K" + std::to_string(contour);
  // For contour 12 and node 3 this begins "K12=K12,N3,R". A contour as first operand leaves the
  // parser's form at 0.
  const std::string line = k + "=" + k + ",N" + std::to_string(node) + ",R" + FloatText(r);
  // The contour takes its rebuilt elements under its own number; a node that cannot be
  // rounded leaves it as it was.
  DrawElement(kInputContour, contour, 0);
  // The outline was painted over just before, because a successful call replaces the elements it
  // is drawn from. On failure -1 brings it back in its own colour.
  if (KigiInterpretDefinition(line) != 0) {
    DrawElement(kInputContour, contour, -1);
    if (KcadSetUp().ErrOK && ShowError) ShowError(kKigiNoDefinition);
    return;
  }
  auto* head = static_cast<TGeo2dTableHead*>(KigiKontElemTable->ItemPtr(contour));
  head->Layer = Geo2dCurrentLayer;
  head->OwnerKey = Geo2dCurrentOwnerKey;
  head->State = kGeo2dEntryDefined;
  auto& debugger = KcadDebuggerLines();
  if (debugger.AddDefinitionLine) debugger.AddDefinitionLine(line, kInputContour, contour);
  if (Down("sbAutoExport")) AutoExporter.Export(kInputContour, contour);
  DrawElement(kInputContour, contour, -1);
  SaveScreenBitmap();
}

// Order matters: the previews are erased while their list still exists, and a contour in progress
// is aborted before its drawing is destroyed. Callers that switch modes set kind_ and the flags
// afterwards.
void TKIGIPanel::AbortConstruction() {
  filleting_ = false;
  ErasePreviews();
  if (contour_ && contour_->State().Contour) contour_->Abort();
  contour_.reset();
  stage_ = -1;
  kind_ = kKindNone;
  historyCount_ = 0;
  choosing_ = false;
  viewMode_ = deleteMode_ = active_ = false;
  for (auto& f : fields_) f.Text.clear(), f.Enabled = false;
  Changed();
}

void TKIGIPanel::SBProfEndClick() {
  if (kind_ != kKindContour || !contour_) return;
  // A finished contour is followed at once by a fresh drawing of the same method; when End
  // refuses, the current one goes on.
  if (contour_->End()) StartContour(contourMethod_);
}

void TKIGIPanel::SBProfLockClick() {
  if (kind_ != kKindContour || !contour_) return;
  if (contour_->Close()) StartContour(contourMethod_);
}

void TKIGIPanel::KeySpace() {
  if (choosing_) {
    ChooseCandidate();
    return;
  }
  // Space completes the definition where confirmation leads to 0; at other stages it is ignored.
  if (stage_ > 0 && state_.Transition(kInputConfirm, 0) == 0) CompleteDefinition(kInputConfirm, 0);
}

// --- the engine ---

int32_t TKIGIPanel::NextStage(int32_t k) {
  // Gives the outcome of input k: above 0 the stage to go to, 0 the definition is complete, below
  // 0 the input is not accepted. Column 0 is the default, overridden by the first option that
  // yields a stage. Columns i and i + 14 belong to one option: the centre button chooses between 1
  // and 15, while option 5, for example, applies column 19 when SBContMove is down. The answer is
  // also left in nextStage_, so even a mere query changes it.
  int32_t result = state_.Transition(k, 0);
  for (int i = 1; i <= 14; ++i) {
    const int32_t low = state_.Transition(k, i), high = state_.Transition(k, i + 14);
    if (low <= 0 && high <= 0) continue;
    int32_t stage = 0;
    if (i == 1) stage = Down("SBCenter") ? high : low;
    else if (kOptionButtons[i] && Down(kOptionButtons[i])) stage = high;
    if (stage >= 1) {
      result = stage;
      break;
    }
  }
  nextStage_ = result;
  return result;
}

void TKIGIPanel::PushHistory() {
  // The data keeps every construction within the history; a state that would go past it is
  // refused rather than written beyond the last entry.
  if (historyCount_ >= kHistory) return;
  history_[historyCount_++] = state_;
}

bool TKIGIPanel::LoadStage(int32_t stage) {
  // Read into a local, so that a missing or faulty stage leaves the current state and stage
  // untouched.
  TKigiDefState s;
  if (!fileOpen_ || !file_.Read(stage, s)) return false;
  if (const std::string fault = s.Fault(); !fault.empty()) {
    if (ShowError) ShowError(std::string(kKigiBadState) + " " + std::to_string(stage));
    return false;
  }
  state_ = s;
  stage_ = stage;
  return true;
}

bool TKIGIPanel::RestartFromStage(int32_t stage) {
  if (!LoadStage(stage)) return false;
  // A stage with a kInputNone transition is a doorway to another; one such step is followed, not a
  // chain.
  if (const int32_t entry = state_.Transition(kInputNone, 0); entry > 0) return LoadStage(entry);
  return true;
}

// Moves on to stage a, or restarts the construction for 0. Moving on files the current state with
// its input in the history, where Picked and GivenValue look it up; this has to happen before
// LoadStage overwrites state_.
void TKIGIPanel::GoToStage(int32_t a) {
  if (a != 0) {
    ErasePreviews();
    if (historyCount_ >= kHistory) {
      // A chain longer than the history: the construction starts again.
      if (ShowError) ShowError(kKigiStateTooLong);
      a = 0;
    } else {
      PushHistory();
    }
  }
  if (a == 0) {
    for (auto& f : fields_) f.Text.clear();
    historyCount_ = 0;
    ErasePreviews();
    // Entries 1 to 10 lie below the user numbers and hold working elements, which must not survive
    // into the next construction.
    for (int32_t kind : {kInputPoint, kInputLine, kInputCircle})
      for (int32_t n = 1; n <= 10; ++n) FreeEntry(kind, n);
    choosing_ = false;
    a = KigiInitialStage(kind_);
    if (a == 0) {
      stage_ = -1;
      Changed();
      return;
    }
  }
  if (!RestartFromStage(a)) {
    // A state that cannot be read: the construction starts again, or ends when its first
    // state is the one.
    historyCount_ = 0;
    const int32_t initial = KigiInitialStage(kind_);
    if (a == initial || !RestartFromStage(initial)) stage_ = -1;
  }
  DrawGeometry();
  ShowStage();
}

void TKIGIPanel::ShowStage() {
  Status(platform::ToUtf8(state_.Prompt()));
  state_.ClearParam();
  paramField_ = 0;
  // The queries below overwrite nextStage_, hence the saved copy.
  const int32_t keep = nextStage_;
  for (int n = 1; n <= 6; ++n) fields_[n - 1].Enabled = stage_ >= 0 && NextStage(n) >= 0;
  for (int n = 0; n < 4; ++n) available_[n] = stage_ >= 0 && NextStage(kInputPoint + n) >= 0;
  nextStage_ = keep;
  Changed();
  if (stage_ >= 0 && FocusFields) FocusFields();
}

// The d-th pick of that kind, oldest first, counting from 1. With P12, L14, P15 in the history,
// the second point is 15. 0 means there is no such pick.
int32_t TKIGIPanel::Picked(int32_t kind, int d) const {
  int seen = 0;
  for (int i = 0; i < historyCount_; ++i)
    if (history_[i].InputKind() == kind && ++seen == d) return history_[i].InputNumber();
  return 0;
}

std::string TKIGIPanel::GivenValue(int field, int d) const {
  int seen = 0;
  for (int i = 0; i < historyCount_; ++i) {
    const TKigiDefState& h = history_[i];
    if (h.InputKind() != field || ++seen != d) continue;
    // A value obtained by picking elements goes into the statement as the text KigiParameterValue
    // gave, not as the rounded number shown.
    return h.ParamPicks() > 0 && !h.ParamText().empty() ? h.ParamText() : FloatText(h.InputValue());
  }
  // Not given yet: the field's present text is used, so a preview can follow a default set by
  // ApplyDefaultRules.
  return fields_[field - 1].Text;
}

// Fills a statement template from the history. With P12 and P15 picked, "SP1,SP2" becomes
// "P12,P15", and "Fx" becomes the first X given. The digit is optional and means the first when
// absent. In the loops the search resumes behind the inserted text, so an inserted value is not
// expanded by the same pattern again.
std::string TKIGIPanel::ExpandPlaceholders(std::string text) const {
  const auto digitAt = [&](size_t at, int& d) {
    if (at < text.size() && text[at] >= '1' && text[at] <= '9') return d = text[at] - '0', true;
    return d = 1, false;
  };
  if (text.find('F') != std::string::npos) {
    static const char kLower[] = "xyarnm";
    for (int f = 0; f < 6; ++f) {
      const std::string pattern = std::string("F") + kLower[f];
      for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
        int d;
        const bool digit = digitAt(at + 2, d);
        const std::string value = GivenValue(f + 1, d);
        text.replace(at, digit ? 3 : 2, value);
        at += value.size();
      }
    }
  }
  if (text.find('S') != std::string::npos) {
    static const char kLetters[] = "PLCK";
    for (int i = 0; i < 4; ++i) {
      const std::string pattern = std::string("S") + kLetters[i];
      for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
        int d;
        const bool digit = digitAt(at + 2, d);
        const int32_t n = Picked(kInputPoint + i, d);
        const std::string value = std::string(1, kLetters[i]) + (n ? std::to_string(n) : "");
        text.replace(at, digit ? 3 : 2, value);
        at += value.size();
      }
    }
  }
  if (text.find("Curs") != std::string::npos) {
    ReplaceAll(text, "XCurs", FloatText(cursorX_));
    ReplaceAll(text, "YCurs", FloatText(cursorY_));
  }
  if (text.find('#') != std::string::npos) {
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at)) {
      int d;
      if (!digitAt(at + 1, d) || d > TKigiDefState::kNames) {
        ++at;
        continue;
      }
      const std::string name = state_.Name(d);
      text.replace(at, 2, name);
      at += name.size();
    }
  }
  return text;
}

void TKIGIPanel::CompleteDefinition(int32_t k, int32_t number) {
  // Keeps the value already in the state, which ValueEntered may just have stored, and adds the
  // kind and number.
  state_.SetInput(static_cast<int16_t>(k), state_.InputValue(), static_cast<int16_t>(number));
  // Blocks CursorMoved from starting a preview, which would reset candidates_ and the entries 1 to
  // 10 in mid-run.
  busy_ = true;
  RunDefinition(k);
  busy_ = false;
}

// Finishes a construction in three steps: the helper definitions are filed, the candidate
// statements are evaluated against the tables, and the outcome decides. No valid candidate
// restarts, one is committed, several wait for a choice.
void TKIGIPanel::RunDefinition(int32_t k) {
  ErasePreviews();
  if (historyCount_ >= kHistory) {
    if (ShowError) ShowError(kKigiStateTooLong);
    GoToStage(0);
    return;
  }
  // Pushed first, so that the placeholders also find the input that completed the definition.
  PushHistory();
  namedLines_.clear();
  for (int j = 1; j <= TKigiDefState::kDefinitions; ++j) {
    const std::string raw = state_.Definition(k, j);
    if (raw.empty()) break;
    std::string text = ExpandPlaceholders(raw);
    int16_t code = KigiInterpretDefinition(text);
    const int32_t kind = InputKindOfClass(Geo2dCoreBlock.Class);
    // A named helper has to outlive the working numbers. It is computed once to learn its kind,
    // freed, and computed again under the next free user number: "P3=..." with 25 as the top point
    // becomes "P26=...". Later templates reach it through "#" and the digit j.
    if (state_.DefinitionNamed(k, j) && j <= TKigiDefState::kNames && code == 0 && LetterOf(kind)) {
      FreeEntry(kind, Geo2dCoreBlock.Number);
      const std::string name = LetterOf(kind) + std::to_string(NextFree(kind));
      text = Renamed(text, name);
      state_.SetName(j, name);
      history_[historyCount_ - 1].SetName(j, name);
      code = KigiInterpretDefinition(text);
      if (code == 0) namedLines_.push_back(text);
    }
    // A failed helper is freed so that an older entry of that number cannot pass for its result;
    // 255 filed no element.
    if (code != 0 && code != 255 && kind) FreeEntry(kind, Geo2dCoreBlock.Number);
  }
  std::vector<std::string> statements;
  for (int j = 1; j <= TKigiDefState::kCandidates; ++j) {
    const std::string raw = state_.Candidate(k, j);
    if (raw.empty()) break;
    statements.push_back(ExpandPlaceholders(raw));
  }
  EvaluateCandidates(statements, ExpandPlaceholders(state_.Check(k)));
  int valid = 0, last = -1;
  for (int i = 0; i < 16; ++i)
    if (candidates_[i].Valid) ++valid, last = i;
  if (valid == 0) {
    if (KcadSetUp().ErrOK && ShowError) ShowError(kKigiNoDefinition);
    GoToStage(0);
    return;
  }
  // choosing_ sends the next click or space to ChooseCandidate and stops previews, which would
  // clear candidates_.
  if (valid > 1) {
    choosing_ = true;
    Status("выбор результата определения");
    for (auto& f : fields_) f.Enabled = false;
    for (const auto& c : candidates_)
      if (c.Valid) DrawCandidate(c, KcadSetUp().SelCol, false);
    Changed();
    return;
  }
  CommitCandidate(last);
}

void TKIGIPanel::EvaluateCandidates(const std::vector<std::string>& statements, const std::string& check) {
  candidates_ = {};
  for (size_t j = 0; j < statements.size() && j < candidates_.size(); ++j) {
    TKigiCandidate& c = candidates_[j];
    c.Statement = statements[j];
    int16_t code = KigiInterpretDefinition(statements[j]);
    // Copied because the check is interpreted too and overwrites the shared block, while the
    // candidate's own result is wanted.
    const auto block = Geo2dCoreBlock;
    // The check can only reject: it runs after a successful candidate, and its error makes the
    // candidate invalid.
    if (code == 0 && !check.empty()) code = KigiInterpretDefinition(check);
    c.Kind = InputKindOfClass(block.Class);
    c.Valid = code == 0 && c.Kind >= kInputPoint && c.Kind <= kInputCircle;
    c.V[0] = block.RX, c.V[1] = block.RY, c.V[2] = block.RV;
    // A point has two coordinates; zeroing the third keeps a leftover RV from making equal points
    // look different below.
    if (c.Kind == kInputPoint) c.V[2] = 0;
  }
  // A result equal to an earlier one counts once.
  for (size_t j = 0; j < candidates_.size(); ++j)
    for (size_t i = 0; i < j && candidates_[j].Valid; ++i)
      if (candidates_[i].Valid && candidates_[i].Kind == candidates_[j].Kind &&
          std::fabs(candidates_[i].V[0] - candidates_[j].V[0]) < kPanelSame &&
          std::fabs(candidates_[i].V[1] - candidates_[j].V[1]) < kPanelSame &&
          std::fabs(candidates_[i].V[2] - candidates_[j].V[2]) < kPanelSame)
        candidates_[j].Valid = false;
}

int TKIGIPanel::NearestCandidate() const {
  int best = -1;
  double bestDistance = 1.7e308;
  for (int i = 0; i < 16; ++i) {
    const TKigiCandidate& c = candidates_[i];
    if (!c.Valid) continue;
    double d = 0;
    if (c.Kind == kInputPoint) d = std::hypot(c.V[0] - cursorX_, c.V[1] - cursorY_);
    else if (c.Kind == kInputLine) d = std::fabs(c.V[0] * cursorX_ + c.V[1] * cursorY_ + c.V[2]) / std::max(1e-300, std::hypot(c.V[0], c.V[1]));
    else d = std::fabs(std::hypot(c.V[0] - cursorX_, c.V[1] - cursorY_) - std::fabs(c.V[2]));
    // Strict, so that of equally near candidates the earliest wins.
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

void TKIGIPanel::ChooseCandidate() {
  const int i = NearestCandidate();
  choosing_ = false;
  if (i >= 0) CommitCandidate(i);
}

void TKIGIPanel::CommitCandidate(int index) {
  const TKigiCandidate c = candidates_[index];
  const int32_t number = NextFree(c.Kind);
  const std::string line = Renamed(c.Statement, LetterOf(c.Kind) + std::to_string(number));
  // Named helpers go first, because the final line may refer to them.
  std::vector<std::string> lines = namedLines_;
  lines.push_back(line);
  auto& debugger = KcadDebuggerLines();
  if (debugger.AddConstruction) {
    debugger.AddConstruction(lines, c.Kind, number);
    if (debugger.RunProgram) debugger.RunProgram();
  } else {
    // Without the debugger the element still stands in the tables for the drawing.
    KigiInterpretDefinition(line);
  }
  choosing_ = false;
  // Comes before GoToStage(0), which empties the history that ExportLineAsCut reads.
  if (Down("sbAutoExport")) {
    if (c.Kind == kInputCircle) AutoExporter.Export(kInputCircle, number);
    if (c.Kind == kInputLine) ExportLineAsCut();
  }
  GoToStage(0);
  SaveScreenBitmap();
}

void TKIGIPanel::ExportLineAsCut() {
  // The points the line went through: those picked, then those its steps named.
  std::vector<int32_t> points;
  // Drops missing numbers and repeats: picks P12, P12 and a name "P27" give 12 and 27, and the cut
  // runs between them. With one point left nothing is exported.
  const auto add = [&points](int32_t n) {
    if (n > 0 && std::find(points.begin(), points.end(), n) == points.end()) points.push_back(n);
  };
  for (int i = 0; i < historyCount_; ++i)
    if (history_[i].InputKind() == kInputPoint) add(history_[i].InputNumber());
  for (int j = 1; j <= TKigiDefState::kNames; ++j)
    if (const std::string name = state_.Name(j); name.size() > 1 && name[0] == 'P') add(std::atoi(name.c_str() + 1));
  if (points.size() >= 2) AutoExporter.ExportCut(points[0], points[1]);
}

void TKIGIPanel::DefineCursorPoint() {
  const std::string x = FloatText(cursorX_), y = FloatText(cursorY_);
  const int32_t n = NextFree(kInputPoint);
  const std::string line = "P" + std::to_string(n) + "=X(" + x + "),Y(" + y + ")";
  auto* p = static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n));
  // Read back from the texts, so that the entry carries the same rounded coordinates as the
  // program line.
  p->X = std::atof(x.c_str());
  p->Y = std::atof(y.c_str());
  p->Head.State = kGeo2dEntryDefined;
  p->Head.OwnerKey = Geo2dCurrentOwnerKey;
  p->Head.Layer = Geo2dCurrentLayer;
  if (KcadDebuggerLines().AddProgramLine)
    p->Head.Line = static_cast<uint16_t>(KcadDebuggerLines().AddProgramLine(line));
  // With the history empty, GoToStage files this point as its first entry. A line follows its own
  // transition for a point, a circle has a fixed stage.
  historyCount_ = 0;
  state_.SetInput(kInputPoint, 0, static_cast<int16_t>(n));
  GoToStage(kind_ == kKindLine ? NextStage(kInputPoint) : kKigiCursorPointStage);
}

// --- input ---

void TKIGIPanel::Click(double x, double y) {
  // Stored before the mode tests, because NearestCandidate, DefineCursorPoint and the placeholders
  // read it. The first mode that applies takes the click, and the ones after it are not looked at.
  cursorX_ = x, cursorY_ = y;
  if (viewMode_) return;
  if (deleteMode_) {
    DeleteAt(x, y);
    return;
  }
  if (choosing_) {
    ChooseCandidate();
    return;
  }
  if (filleting_) {
    FilletContourNode(x, y);
    return;
  }
  if (ParameterPickOpen()) {
    PickParameter(x, y);
    return;
  }
  if (kind_ == kKindNone) return;
  busy_ = true;
  if (kind_ == kKindContour) {
    ClickElement(x, y);
  } else if (stage_ > 0) {
    TKigiNearest found;
    std::string text;
    double tx, ty;
    const bool typed = KcadDebuggerLines().TypedPoint && KcadDebuggerLines().TypedPoint(text, tx, ty);
    // A click on nothing has two more meanings: at stage 20 of a line or 30 of a circle it defines
    // a point there, elsewhere it confirms, provided confirmation completes the definition.
    if (typed || FindNearestGeometry(found, true, x, y)) ClickElement(x, y);
    else if ((kind_ == kKindLine && stage_ == 20) || (kind_ == kKindCircle && stage_ == 30)) DefineCursorPoint();
    else if (state_.Transition(kInputConfirm, 0) == 0) CompleteDefinition(kInputConfirm, 0);
  }
  busy_ = false;
}

void TKIGIPanel::ClickElement(double x, double y) {
  if (kind_ == kKindContour) {
    if (!contour_) return;
    TKigiNearest found;
    switch (contour_->Method()) {
      case TKigiContourMethod::FreeDrawing: contour_->ClickAt(x, y); break;
      case TKigiContourMethod::ThroughPoints:
        if (contour_->Points == TKigiContourPoints::Free) contour_->ClickAt(x, y);
        else if (KigiFindNearestGeometry(found, true, x, y, {true, false, false, false})) contour_->ClickPoint(found.Number);
        break;
      case TKigiContourMethod::FromElements:
        // Until a contour has been started only points are offered, then lines and circles as
        // well.
        if (KigiFindNearestGeometry(found, true, x, y,
                                    contour_->State().Contour ? TKigiPickKinds{true, true, true, false}
                                                              : TKigiPickKinds{true, false, false, false}))
          contour_->Pick(found.Kind, found.Number, x, y);
        break;
    }
    SaveScreenBitmap();
    return;
  }
  Preview();
  TKigiNearest found;
  std::string typedText;
  double tx = 0, ty = 0;
  if (auto& typed = KcadDebuggerLines().TypedPoint; typed && typed(typedText, tx, ty)) {
    const int32_t n = NextFree(kInputPoint);
    const std::string line = "P" + std::to_string(n) + "=" + typedText;
    KigiInterpretDefinition(line);
    if (KcadDebuggerLines().AddProgramLine) KcadDebuggerLines().AddProgramLine(line);
    found = {kInputPoint, n, 0};
  } else if (!FindNearestGeometry(found, true, x, y)) {
    return;
  }
  const int32_t a = NextStage(found.Kind);
  if (a < 0) return;
  if (a == 0) {
    CompleteDefinition(found.Kind, found.Number);
    return;
  }
  state_.SetInput(static_cast<int16_t>(found.Kind), 0, static_cast<int16_t>(found.Number));
  GoToStage(a);
  RestoreScreenBitmap();
  DrawPickedElements();
  SaveScreenBitmap();
}

void TKIGIPanel::OpenParameterPick(int field, int32_t tag) {
  const char measure = KigiMeasureOfTag(tag);
  // Cleared before the tests, so that a refused request also closes a pick left open.
  state_.ClearParam();
  paramField_ = 0;
  if (field < 1 || field > 6 || !measure || stage_ < 0 || !fields_[field - 1].Enabled) return;
  paramField_ = field;
  state_.SetParamMeasure(measure);
  fields_[field - 1].Text.clear();
  Changed();
}

void TKIGIPanel::PickParameter(double x, double y) {
  const char measure = static_cast<char>(state_.ParamMeasure());
  const int needed = KigiMeasurePicks(measure), picks = state_.ParamPicks();
  // Possible when CalcOK is set: the value then waits in the field and the pick stays open after
  // its last element.
  if (picks >= needed) {
    // One pick more than the measure takes: the construction starts again.
    paramField_ = 0;
    state_.ClearParam();
    GoToStage(0);
    return;
  }
  TKigiNearest found;
  const TKigiPickKinds kinds{KigiMeasureTakes(measure, kInputPoint), KigiMeasureTakes(measure, kInputLine),
                             KigiMeasureTakes(measure, kInputCircle), false};
  if (!KigiFindNearestGeometry(found, true, x, y, kinds)) return;
  state_.SetParamPick(picks + 1, found.Kind, found.Number);
  DrawEntry(found.Kind, found.Number, KcadSetUp().SelCol, false);
  if (picks + 1 < needed) return;
  double value = 0;
  std::string text;
  const TKigiParamElement first{state_.ParamKind(1), state_.ParamNumber(1)},
      second{state_.ParamKind(2), state_.ParamNumber(2)};
  if (!KigiParameterValue(measure, first, second, value, text)) {
    if (KcadSetUp().ErrOK && ShowError) ShowError(kKigiNoDefinition);
    paramField_ = 0;
    state_.ClearParam();
    return;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", KcadSetUp().ZNum, value);
  // The text goes into the definition through GivenValue, while the field shows the number rounded
  // to ZNum decimals.
  state_.SetParamText(text);
  const int field = paramField_;
  fields_[field - 1].Text = buf;
  Changed();
  // With CalcOK the value stays in the field for the user to enter; otherwise it is entered at
  // once.
  if (!KcadSetUp().CalcOK) ValueEntered(field, buf);
}

void TKIGIPanel::ValueEntered(int field, const std::string& text) {
  if (field < 1 || field > 6) return;
  // The field leaves its pick; what was picked for it stays in the state as its symbol.
  paramField_ = 0;
  TKigiValueField& f = fields_[field - 1];
  f.Text = text;
  auto& recent = f.Recent;
  // Most recent first without repeats: entering 10 with 5, 10, 7 stored gives 10, 5, 7.
  recent.erase(std::remove(recent.begin(), recent.end(), text), recent.end());
  recent.insert(recent.begin(), text);
  if (recent.size() > 10) recent.resize(10);
  if (stage_ < 0 || !f.Enabled) return;
  double value = std::atof(text.c_str());
  // Coordinates are typed relative to the base: 5 with BaseX = 100 is stored as 105, while the
  // field and the recent list keep 5.
  if (field == kInputX) value += BaseX;
  if (field == kInputY) value += BaseY;
  state_.SetInput(static_cast<int16_t>(field), value, 0);
  const int32_t a = NextStage(field);
  if (a < 0) return;
  if (a == 0) CompleteDefinition(field, 0);
  else GoToStage(a);
}

void TKIGIPanel::CursorMoved(double x, double y) {
  cursorX_ = x, cursorY_ = y;
  if (busy_ || choosing_) return;
  if (kind_ >= kKindPoint && kind_ <= kKindCircle && stage_ > 0) Preview();
}

void TKIGIPanel::DeleteAt(double x, double y) {
  TKigiNearest found;
  if (!KigiFindNearestGeometry(found, true, x, y, {true, true, true, true})) return;
  auto& debugger = KcadDebuggerLines();
  if (KcadSetUp().DelOK && Ask && !Ask(" Удалить выбраный элемент?")) return;
  // With the hook set, the definition is removed through it and the program is rerun; otherwise
  // the table entry is just marked free.
  if (debugger.DeleteElementDefinition) {
    debugger.DeleteElementDefinition(found.Kind, found.Number);
    if (debugger.RunProgram) debugger.RunProgram();
  } else {
    FreeEntry(found.Kind, found.Number);
  }
}

// --- previews and drawing ---

void TKIGIPanel::Preview() {
  ErasePreviews();
  for (int32_t kind : {kInputPoint, kInputLine, kInputCircle})
    for (int32_t n = 1; n <= 10; ++n) FreeEntry(kind, n);
  candidates_ = {};
  const platform::TColor xorColor = Rgb(KcadSetUp().XorCursorColor ? KcadSetUp().XorCursorColor : KcadSetUp().SelCol);
  for (int j = 1; j <= TKigiDefState::kPreviews; ++j) {
    const std::string raw = state_.Preview(j);
    if (raw.empty()) break;
    // Statements that are not to be drawn are interpreted all the same, since later ones can build
    // on their entries; one that fails is skipped without ending the list.
    if (KigiInterpretDefinition(ExpandPlaceholders(raw)) != 0 || !state_.PreviewDrawn(j)) continue;
    TKigiCandidate c;
    c.Kind = InputKindOfClass(Geo2dCoreBlock.Class);
    c.V[0] = Geo2dCoreBlock.RX, c.V[1] = Geo2dCoreBlock.RY, c.V[2] = Geo2dCoreBlock.RV;
    c.Valid = c.Kind >= kInputPoint && c.Kind <= kInputCircle;
    if (!c.Valid) continue;
    DrawCandidate(c, static_cast<int32_t>(xorColor), true);
    previews_.push_back(c);
  }
  std::vector<std::string> oneStep;
  for (int j = 1; j <= TKigiDefState::kOneStep; ++j) {
    const std::string raw = state_.OneStep(j);
    if (raw.empty()) break;
    oneStep.push_back(ExpandPlaceholders(raw));
  }
  if (!oneStep.empty()) {
    EvaluateCandidates(oneStep, {});
    const int i = NearestCandidate();
    if (i >= 0) {
      // Among alternative results the nearest to the cursor is shown. With several, the last one
      // interpreted need not be that one, so its statement is run again to leave its entry in the
      // table.
      if (oneStep.size() > 1) KigiInterpretDefinition(candidates_[i].Statement);
      DrawCandidate(candidates_[i], static_cast<int32_t>(xorColor), true);
      previews_.push_back(candidates_[i]);
    }
    // Leaves nothing for ChooseCandidate or DrawGeometry to take for a real result.
    candidates_ = {};
  }
  // Runs last, because the rules may read entries the statements above have filed.
  ApplyDefaultRules();
}

void TKIGIPanel::ErasePreviews() {
  if (View && !previews_.empty()) {
    // Drawing the same figure a second time in XOR mode restores the pixels, provided colour and
    // geometry match the first drawing; the colour is therefore chosen just as in Preview.
    const platform::TColor xorColor =
        Rgb(KcadSetUp().XorCursorColor ? KcadSetUp().XorCursorColor : KcadSetUp().SelCol);
    for (const TKigiCandidate& c : previews_) DrawCandidate(c, static_cast<int32_t>(xorColor), true);
  }
  previews_.clear();
}

void TKIGIPanel::ApplyDefaultRules() {
  for (int i = 1; i <= TKigiDefState::kRules; ++i) {
    const TKigiDefaultRule r = state_.Rule(i);
    // A target above 6 ends the list, 0 is an unused slot to step over, and 1 to 6 name the field.
    if (r.Target > 6) break;
    if (r.Target == 0) continue;
    double value = 0;
    bool have = false;
    // Negative references count picks in the history: -2 is the second pick of that kind. Others
    // are entry numbers.
    const auto ref = [&](int32_t kind, int32_t n) { return n < 0 ? Picked(kind, -n) : n; };
    if (!r.Formula.empty()) {
      std::string text = r.Formula;
      ReplaceAll(text, "XCurs", FloatText(cursorX_));
      ReplaceAll(text, "YCurs", FloatText(cursorY_));
      if (KigiCalculator() && KigiCalculator()(text, 255)) value = std::atof(text.c_str()), have = true;
    } else {
      const int32_t n1 = ref(r.Kind1, r.Ref1);
      const TDMA* t1 = TableOfKind(r.Kind1);
      const void* e1 = t1 ? Geo2dDefinedEntry(*t1, n1) : nullptr;
      if (e1) {
        const auto& p = *static_cast<const TGeo2dPointEntry*>(e1);
        const auto& e = *static_cast<const TGeo2dElementEntry*>(e1);
        switch (r.Operation) {
          case 'X': value = r.Kind1 == kInputPoint ? p.X : e.V[0], have = r.Kind1 != kInputLine; break;
          case 'Y': value = r.Kind1 == kInputPoint ? p.Y : e.V[1], have = r.Kind1 != kInputLine; break;
          case 'R': value = std::fabs(e.V[2]), have = r.Kind1 == kInputCircle; break;
          case 'A':
            // The direction is the normal (A, B) turned to (B, -A): coefficients -1 and 1 give
            // atan2(1, 1), 45 degrees.
            if (r.Kind1 == kInputLine) value = std::atan2(-e.V[0], e.V[1]) * 180 / M_PI, have = true;
            break;
          case 'D':
            if (r.Kind1 == kInputPoint && r.Kind2 == kInputPoint) {
              const TDMA* t2 = TableOfKind(r.Kind2);
              if (const void* e2 = t2 ? Geo2dDefinedEntry(*t2, ref(r.Kind2, r.Ref2)) : nullptr) {
                const auto& q = *static_cast<const TGeo2dPointEntry*>(e2);
                value = std::hypot(p.X - q.X, p.Y - q.Y), have = true;
              }
            }
            break;
          default: break;
        }
      }
    }
    if (!have) continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", KcadSetUp().ZNum, value);
    fields_[r.Target - 1].Text = buf;
  }
  Changed();
}

void TKIGIPanel::DrawPickedElements() {
  for (int i = 0; i < historyCount_; ++i) {
    const int32_t k = history_[i].InputKind();
    if (k >= kInputPoint && k <= kInputContour) DrawEntry(k, history_[i].InputNumber(), KcadSetUp().SelCol, false);
  }
}

void TKIGIPanel::DrawCandidate(const TKigiCandidate& c, int32_t color, bool xorMode) {
  if (!View) return;
  xorMode ? View->SetXorMode() : View->SetCopyMode();
  View->SetLineStyle(0);
  View->SetPenColorRGB(Rgb(color));
  switch (c.Kind) {
    case kInputPoint: {
      // The marker is a square reaching 2 pixels to each side at any zoom.
      const int32_t px = View->WorldToPixelX(c.V[0]), py = View->WorldToPixelY(c.V[1]);
      View->PixelLine(px - 2, py - 2, px + 2, py - 2);
      View->PixelLine(px + 2, py - 2, px + 2, py + 2);
      View->PixelLine(px + 2, py + 2, px - 2, py + 2);
      View->PixelLine(px - 2, py + 2, px - 2, py - 2);
      break;
    }
    case kInputLine: View->DrawLineEquation(c.V[0], c.V[1], c.V[2]); break;
    case kInputCircle: View->DrawCircle(c.V[0], c.V[1], c.V[2]); break;
    default: break;
  }
  View->SetCopyMode();
}

void TKIGIPanel::DrawEntry(int32_t kind, int32_t number, int32_t color, bool xorMode) {
  if (!View) return;
  const TDMA* t = TableOfKind(kind);
  const void* e = t ? Geo2dDefinedEntry(*t, number) : nullptr;
  if (!e) return;
  if (kind == kInputContour) {
    const auto& h = *static_cast<const TGeo2dContourHead*>(e);
    if (!Geo2dValidRange(h.First, h.Last)) return;
    xorMode ? View->SetXorMode() : View->SetCopyMode();
    View->SetPenColorRGB(Rgb(color));
    // One record is a contour with a start point and no element yet, so the point marker is drawn.
    if (h.First == h.Last) {
      const TGeo2dContourElem n = Geo2dGetRecord(h.First);
      DrawCandidate({true, kInputPoint, {n.X, n.Y, 0}, {}}, color, xorMode);
      return;
    }
    // Record i holds the start and shape of an element and record i + 1 its end point, so records
    // 20 to 23 give three elements and the loop stops before the last.
    for (int32_t i = h.First; i < h.Last; ++i) {
      const TGeo2dContourElem a = Geo2dGetRecord(i), b = Geo2dGetRecord(i + 1);
      if (std::abs(a.Kind) == kGeo2dArcElem) {
        // Counter-clockwise from start to end; a clockwise arc the other way round.
        if (a.C < 0) View->DrawArc(a.A, a.B, b.X, b.Y, a.X, a.Y, std::fabs(a.C));
        else View->DrawArc(a.A, a.B, a.X, a.Y, b.X, b.Y, std::fabs(a.C));
      } else if (a.Kind != kGeo2dDropped) {
        View->DrawSegment(a.X, a.Y, b.X, b.Y);
      }
    }
    View->SetCopyMode();
    return;
  }
  TKigiCandidate c{true, kind, {}, {}};
  if (kind == kInputPoint) {
    const auto& p = *static_cast<const TGeo2dPointEntry*>(e);
    c.V[0] = p.X, c.V[1] = p.Y;
  } else {
    const auto& el = *static_cast<const TGeo2dElementEntry*>(e);
    std::copy(el.V, el.V + 3, c.V);
  }
  DrawCandidate(c, color, xorMode);
}

void TKIGIPanel::DrawElement(int32_t kind, int32_t number, int32_t color) {
  const tSetUpRec& s = KcadSetUp();
  // Colour 0 stands for the field colour and a negative one for the kind's own colour; others are
  // used as given. An entry whose layer is out of range counts as hidden.
  if (color == 0) color = s.FieldCol;
  if (color < 0)
    color = kind == kInputPoint ? s.PointCol : kind == kInputLine ? s.LineCol : kind == kInputCircle ? s.CircleCol : s.ProfCol;
  const TDMA* t = TableOfKind(kind);
  const auto* h = t ? static_cast<const TGeo2dTableHead*>(Geo2dDefinedEntry(*t, number)) : nullptr;
  if (!h || h->Layer < 0 || h->Layer >= static_cast<int>(Geo2dVisibleLayers.size()) || !Geo2dVisibleLayers.test(h->Layer))
    return;
  DrawEntry(kind, number, color, false);
}

void TKIGIPanel::HighlightElement(int32_t kind, int32_t number, int32_t color) {
  for (int i = 0; i < historyCount_; ++i)
    if (history_[i].InputKind() == kind && history_[i].InputNumber() == number) return;
  DrawElement(kind, number, color);
}

void TKIGIPanel::DrawAllGeometry() {
  if (!View) return;
  const tSetUpRec& s = KcadSetUp();
  for (int32_t kind : {kInputPoint, kInputLine, kInputCircle, kInputContour}) {
    TDMA* t = TableOfKind(kind);
    if (!t) continue;
    for (int32_t n = kGeo2dFirstUserNumber; n <= t->Last; ++n) {
      const auto* h = static_cast<const TGeo2dTableHead*>(t->ItemPtr(n));
      if (h->State == kGeo2dEntryFree || h->OwnerKey != Geo2dCurrentOwnerKey) continue;
      const bool current = kind == kInputContour && contour_ && contour_->State().Contour == n;
      DrawElement(kind, n, current ? s.SelCol : -1);
    }
  }
}

void TKIGIPanel::DrawGeometry() {
  if (!View) return;
  // The whole drawing comes first, then candidates or picks on top, which would otherwise be
  // covered.
  DrawAllGeometry();
  if (choosing_) {
    for (const auto& c : candidates_)
      if (c.Valid) DrawCandidate(c, KcadSetUp().SelCol, false);
  } else {
    DrawPickedElements();
  }
}

}  // namespace kv::cad
