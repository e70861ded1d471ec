#pragma once
// TKIGIPanel: the drawing panel's interactive construction. Points, lines and circles are
// built by stepping through the definition states of DEF2D.SET: each click on an element,
// value typed into a field or confirmation moves to the next stage or completes the
// definition, whose candidate results are either one (committed) or several (the user picks
// the one nearest to the cursor). Contours go click by click through the contour builder.
// Finished constructions become program lines through the debugger's line operations; the
// previews of a stage are drawn in XOR on the view while the cursor moves.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/editor/kigi_auto_export.h"
#include "cad/editor/kigi_contour_drawing.h"
#include "cad/editor/kigi_def_state.h"
#include "cad/editor/kigi_element_search.h"

namespace kv {
class TKGRView;
}

namespace kv::cad {

// Construction kinds.
enum : int32_t { kKindNone = 0, kKindPoint = 1, kKindLine = 2, kKindCircle = 3, kKindContour = 4 };

// One value field of the geometry inspector, as the panel sees it; the inspector shows it.
struct TKigiValueField {
  std::string Text;
  bool Enabled = false;
  std::vector<std::string> Recent;  // at most 10, newest first
};

// A valid candidate result: a point (x, y), a line (A, B, C) or a circle (x, y, r).
struct TKigiCandidate {
  bool Valid = false;
  int32_t Kind = 0;  // 7 point, 8 line, 9 circle
  double V[3] = {};
  std::string Statement;
};

class TKIGIPanel {
 public:
  static constexpr int kHistory = 4;
  static constexpr const char* kFieldNames = "XYARNM";

  TKIGIPanel();
  virtual ~TKIGIPanel();

  // Opens DEF2D.SET in `libraryFolder` read-only and makes the geometry tables (their work
  // file in `workFolder`). False when the definition file cannot be opened: constructions
  // of points, lines and circles then do nothing.
  bool FormCreate(const std::filesystem::path& libraryFolder, const std::filesystem::path& workFolder = {});
  void FormDestroy();

  // --- what the panel is hooked to ---
  TKGRView* View = nullptr;
  // Whether an inspector or view-panel button is down ("SBCenter", "sbAutoExport", ...).
  std::function<bool(std::string_view button)> ButtonDown;
  std::function<void(const std::string&)> ShowStatus;
  std::function<void(const std::string&)> ShowError;
  // The value fields and availability changed: the inspector shows them.
  std::function<void()> FieldsChanged;
  // Finished circles, contours and lines into the drawing while "sbAutoExport" is down.
  TKigiAutoExport AutoExporter;
  // A stage was shown: the first enabled value field takes the focus.
  std::function<void()> FocusFields;
  // A question with Yes and No; without it the answer is Yes.
  std::function<bool(const std::string&)> Ask;

  // --- buttons and modes ---
  // A point (1), line (2) or circle (3) construction started (down) or ended (up).
  void BPoint_DClick(int32_t kind, bool down);
  // A contour construction by method 1 building from elements, 2 drawing, 3 through points.
  void SBContBuildClick(int32_t method);
  void SBLookClick();
  void SBKillClick();
  void ReleaseGeometryButtons();
  std::string KindLabel() const;
  // Space: the candidate nearest to the cursor, or a confirmation.
  void KeySpace();
  // The fillet mode: each click rounds the contour node nearest to it with the R field's
  // radius ("10" when the field is empty).
  void SBContRoundClick();
  bool Filleting() const { return filleting_; }
  void FilletContourNode(double x, double y);
  // Ends the contour open or closed.
  void SBProfEndClick();
  void SBProfLockClick();
  void AbortConstruction();

  // --- input ---
  // The cursor moved to world (x, y): the previews follow.
  void CursorMoved(double x, double y);
  // A click at world (x, y).
  void Click(double x, double y);
  // Enter in value field 1..6 with its text.
  void ValueEntered(int field, const std::string& text);

  // --- parameter picks ---
  // A value button pressed (tags 101..108) for value field 1..6: the field's value comes from
  // the elements clicked next; tag 0 closes the pick.
  void OpenParameterPick(int field, int32_t tag);
  bool ParameterPickOpen() const { return paramField_ != 0; }
  int ParameterField() const { return paramField_; }
  // A click while the pick is open: the next element of the measure, and with its last one
  // the field's value and the state's symbolic text (confirmed unless CalcOK holds it back).
  void PickParameter(double x, double y);

  // --- geometry ---
  bool FindNearestGeometry(TKigiNearest& found, bool preferPoints, double x, double y) const;
  void UpdateCatchTolerance();
  void DrawGeometry();
  void DrawAllGeometry();
  // kind 7..10 and its number in a colour (0: background, below 0: the colour of its kind).
  void DrawElement(int32_t kind, int32_t number, int32_t color);
  void HighlightElement(int32_t kind, int32_t number, int32_t color);

  // --- state ---
  int32_t Kind() const { return kind_; }
  int32_t Stage() const { return stage_; }
  int32_t NextStageValue() const { return nextStage_; }
  int HistoryCount() const { return historyCount_; }
  const TKigiDefState& History(int i) const { return history_[i - 1]; }
  const TKigiDefState& State() const { return state_; }
  bool Choosing() const { return choosing_; }
  bool ViewMode() const { return viewMode_; }
  bool DeleteMode() const { return deleteMode_; }
  bool Active() const { return active_; }
  const std::array<TKigiCandidate, 16>& Candidates() const { return candidates_; }
  std::array<TKigiValueField, 6>& Fields() { return fields_; }
  // Points, lines, circles, contours available for picking.
  std::array<bool, 4>& Available() { return available_; }
  TKigiContourDrawing* Contour() { return contour_.get(); }
  double CursorX() const { return cursorX_; }
  double CursorY() const { return cursorY_; }
  void SetCursor(double x, double y) { cursorX_ = x, cursorY_ = y; }
  double BaseX = 0, BaseY = 0;

  // The engine's steps.
  int32_t NextStage(int32_t inputKind);
  void GoToStage(int32_t stage);
  void CompleteDefinition(int32_t inputKind, int32_t number);
  void ChooseCandidate();
  void Preview();
  std::string ExpandPlaceholders(std::string text) const;
  // A free point defined at the cursor, and the construction goes on with it.
  void DefineCursorPoint();

 protected:
  virtual void SaveScreenBitmap() {}
  virtual void RestoreScreenBitmap() {}

 private:
  void ShowStage();
  bool LoadStage(int32_t stage);
  bool RestartFromStage(int32_t stage);
  void ClickElement(double x, double y);
  void RunDefinition(int32_t inputKind);
  void EvaluateCandidates(const std::vector<std::string>& statements, const std::string& check);
  void CommitCandidate(int index);
  int NearestCandidate() const;
  void ErasePreviews();
  void DrawPickedElements();
  void DrawCandidate(const TKigiCandidate& c, int32_t color, bool xorMode);
  void DrawEntry(int32_t kind, int32_t number, int32_t color, bool xorMode);
  void ApplyDefaultRules();
  void PushHistory();
  bool Down(std::string_view button) const { return ButtonDown && ButtonDown(button); }
  void Status(const std::string& text) const;
  void Changed() const;
  TKigiPickKinds PickKinds() const;
  void StartContour(int32_t method);
  // The number of the d-th picked element of a kind (7..10), 0 when none.
  int32_t Picked(int32_t kind, int d) const;
  // The value given to field f in the d-th step that took it; empty when none.
  std::string GivenValue(int field, int d) const;
  void DeleteAt(double x, double y);
  // The cut between the first two points a finished line went through.
  void ExportLineAsCut();

  TKigiDefFile file_;
  bool fileOpen_ = false;
  TKigiDefState state_;
  std::array<TKigiDefState, kHistory> history_;
  int historyCount_ = 0;
  int32_t kind_ = kKindNone, stage_ = -1, nextStage_ = -1;
  bool choosing_ = false, busy_ = false, active_ = false, viewMode_ = false, deleteMode_ = false;
  std::array<TKigiCandidate, 16> candidates_{};
  std::array<TKigiValueField, 6> fields_{};
  std::array<bool, 4> available_{};
  std::vector<std::string> namedLines_;  // the named definitions of the completing step
  double cursorX_ = 0, cursorY_ = 0;
  std::vector<TKigiCandidate> previews_;  // drawn in XOR, erased by drawing them again
  std::unique_ptr<TKigiContourDrawing> contour_;
  int32_t contourMethod_ = 0;
  int paramField_ = 0;  // the field of an open parameter pick, 0 none
  bool filleting_ = false;
};

// The messages of a definition without a valid result, of a state the history cannot hold and
// of a state the engine cannot run (a named ninth definition).
inline constexpr const char* kKigiNoDefinition = "Определение элемента невозможно";
inline constexpr const char* kKigiStateTooLong = "Цепочка определения длиннее четырёх шагов";
inline constexpr const char* kKigiBadState = "Недопустимое состояние определения";
inline constexpr const char* kKigiNoRadius = "Радиус не задан";

}  // namespace kv::cad
