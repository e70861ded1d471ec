#pragma once
// Contours the drawing panel builds click by click: drawn freely, through points, or from
// picked points, lines and circles, each piece following the element picked last; ended open
// or closed back to the start, written by the debugger, or dropped.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::cad {

enum class TKigiContourMethod : int32_t { FreeDrawing = 1, ThroughPoints = 2, FromElements = 3 };

// What drawing freely continues with: a segment ("SBCut") or an arc tangent to the last piece
// ("SBArc"). Through points: existing points ("SB_2dPoint") or points at the cursor
// ("SB_FreePoint").
enum class TKigiContourPiece : int32_t { Segment = 1, Arc = 2 };
enum class TKigiContourPoints : int32_t { Existing, Free };

// What the panel around the builder does: paint the contour highlighted (`SelCol`) or in the
// background colour, show an error dialog, hand a finished contour to the debugger.
struct TKigiContourHooks {
  std::function<void(int32_t contour, bool highlighted)> Paint;
  std::function<void(const std::string& message)> ShowError;
  std::function<void(int32_t contour)> Write;
};

// The contour's drawing state, read back from the contour list after every step.
struct TKigiContourState {
  int32_t Contour = 0;     // its number, 0 while none is started
  int32_t Records = 0;     // elements and the end node
  double EndX = 0, EndY = 0;
  int32_t LastKind = 0;    // of the last segment (2) or arc (3, signed by its turn), 0 for none
  double A = 0, B = 0, C = 0;  // its line, or its centre and signed radius
};

class TKigiContourDrawing {
 public:
  TKigiContourDrawing(TKigiContourMethod method, TKigiContourHooks hooks);

  TKigiContourPiece Piece = TKigiContourPiece::Segment;
  TKigiContourPoints Points = TKigiContourPoints::Existing;
  bool ErrOK = true;  // the settings' "show construction errors"

  // A click of free drawing, or through free points, at the cursor.
  void ClickAt(double x, double y);
  // A click through existing points at point `number` of the table.
  void ClickPoint(int32_t number);
  // A pick of building from elements: kind 7 point, 8 line or 9 circle and its number, the
  // cursor at the click. False when the step was refused (the contour as it was).
  bool Pick(int32_t kind, int32_t number, double x, double y);

  // End open (at least a segment) or close back to the start (more than one segment); false
  // when the contour is too short and nothing happened.
  bool End();
  bool Close();
  // The contour under construction dropped from the tables.
  void Abort();

  const TKigiContourState& State() const { return state_; }
  TKigiContourMethod Method() const { return method_; }

 private:
  void Begin(int32_t ref, double x, double y);
  void StepDone();
  bool Refuse();
  void MoveEnd(double x, double y, int32_t ref, bool refit);
  bool PickOnLine(int32_t number, double px, double py);
  bool PickOnCircle(int32_t number, double px, double py);
  bool PickPoint(int32_t number);
  void Finish();

  TKigiContourMethod method_;
  TKigiContourHooks hooks_;
  TKigiContourState state_;
};

// The text of the error that refused a step.
inline constexpr const char* kKigiNoCrossing = " Элементы не пересекаются";

}  // namespace kv::cad
