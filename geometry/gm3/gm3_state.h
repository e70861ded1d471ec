#pragma once
// The GM3 module's state that its statements and services share: the running statement's
// place on the operand bus, the stored-curve walk, the drawing batch, the perspective view
// and the curve constructions' current element. One object, reset by the module start.
#include <cstdint>

#include "runtime/io/gps_file.h"
#include "runtime/vm/statement_args.h"

namespace kv {

// What a CC statement gathers for its construction: the curve list (bases, then drives, the
// profile last; point numbers in the point-list forms), the counts, the flags of the words met
// and the records the construction wrote. Every CC statement sets it up anew.
struct TGm3CcState {
  int16_t CurveList[250] = {};
  int16_t BaseCount = 0;
  int16_t DriveCount = 0;
  uint8_t LawCount = 1;  // the next law number; the point count of the point-list forms
  uint8_t ShadeFlag = 0;
  uint8_t FilletMode = 0;  // 0 none, 1 FILLET alone, 2 FILLET ; with its law items
  bool BasesGiven = false, StepGiven = false, ProfileGiven = false, MGiven = false, LawsGiven = false;
  int32_t FirstRecord = 0, LastRecord = 0;
  double ScratchPoint[3] = {};
  int16_t Surface = 0;
  int32_t ContourFirst = 0, ContourLast = 0;
};

struct TGm3State {
  // The running statement's operands: its word's cell (Word), its last cell (Count) and the
  // working cursor (Pos, at the word when the statement starts); a handler that leaves its
  // value on the bus raises ResultKept and sets the bus count itself.
  TStatementArgs Args;
  bool ResultKept = false;

  // Stored-curve walk.
  int16_t WalkDirection = 1;    // +1 forwards through the records, -1 backwards
  uint8_t WalkReversed = 0;     // the curve is walked against its record order
  double WalkZ = 0;             // z of the current point on a spatial curve
  double WalkParam = 0;         // the remembered parameter
  bool WalkNothingFound = false;  // a crossing search found nothing, or a vector was zero
  bool WalkStepBack = false;    // a step to the next element still to be undone
  // Crossing search of Gm3CurveLineCrossing.
  int32_t CrossArc = 0;
  double CrossEndAngle = 0;
  double CrossLastAngle = 0;
  bool CrossNewArc = true;
  bool CrossEndReached = false;
  // Alternating record buffers of Gm3ReadElementAlt.
  int AltTurn = 0;
  TGpsElement Alt[2] = {};

  // Drawing batch.
  bool DrawingOn = false;
  bool PenUp = true;
  bool ScreenSwitched = false;

  // Perspective view (PERSPECT) and the shading view of the display statements.
  bool PerspectiveOn = false;
  double ViewDistance = 0;
  void* ActiveViewport = nullptr;
  void* ActiveShadeView = nullptr;

  // Curve constructions: the surface in use and the current element record.
  int16_t CurrentSurface = 0;
  TGpsElement ElementBuffer = {};

  TGm3CcState Cc;

  // CUTF setting.
  uint8_t CutMode = 1;
  double CutValues[3] = {0, 0, 0};
};

extern TGm3State Gm3;

// Names the services of the neighbouring subsystems call.
inline TGpsElement& Gm3CurrentElement() { return Gm3.ElementBuffer; }

}  // namespace kv
