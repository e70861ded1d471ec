// VECTOR: the 3-D view's eye, direction or angles, axis mode and axes window, or the mouse
// rotation.
#include "core/view3d.h"
#include "errors/kgr.h"
#include "graphics/kgr_statements.h"

namespace kv::kgr {

// Reads every operand into local values and applies them only when the whole list is free of
// errors, so a bad statement leaves the 3-D view as it was. The redraw procedure's name is the
// exception: it is cleared here and may be set while reading.
void KgrVector() {
  TKgrStatement& s = KgrStatement;
  SetRedrawSub("");
  uint8_t axisMode = 3;
  bool haveWindow = false, haveAngles = false, haveDirection = false, haveEye = false;
  double window[4] = {}, angles[2] = {}, direction[3] = {}, eye[3] = {};
  auto numbers = [&s](int from, int count, double* out) {
    for (int k = 0; k < count; ++k) {
      // The bound is tested before the cell, so a list that ends early gives false.
      if (from + k > s.Count || !BusCellIsNumber(from + k)) return false;
      out[k] = Through48(KgrStatement.NumberAt(from + k));
    }
    return true;
  };
  for (int i = s.Pos; i <= s.Count && s.Error == 0;) {
    const int16_t t = KgrStatement.Cell(i).Tag;
    if (t == word::X || t == word::Y || t == word::Z) {
      axisMode = t == word::X ? 1 : t == word::Y ? 2 : 3;
      i += 1;
    } else if (t == word::A) {
      // Angles come as two neighbouring A cells, each carrying its own value.
      if (i + 1 > s.Count || KgrStatement.Cell(i + 1).Tag != word::A) {
        s.Error = err::kgr::SecondAngleMissing;
        break;
      }
      angles[0] = Through48(KgrStatement.NumberAt(i));
      angles[1] = Through48(KgrStatement.NumberAt(i + 1));
      haveAngles = true;
      i += 2;
    } else if (t == word::View) {
      // The word's own cell carries the first number, so the four values take four cells, not
      // five.
      window[0] = Through48(KgrStatement.NumberAt(i));
      for (int k = 1; k < 4 && s.Error == 0; ++k) {
        if (i + k > s.Count || !BusCellIsNumber(i + k)) s.Error = err::kgr::NotANumber;
        else if ((window[k] = Through48(KgrStatement.NumberAt(i + k))) < 0 || window[k] > 1)
          s.Error = err::kgr::ValueOutOfRange;
      }
      if (s.Error == 0 && window[2] < window[0]) s.Error = err::kgr::RightLeftOfLeft;
      else if (s.Error == 0 && window[3] < window[1]) s.Error = err::kgr::BottomAboveTop;
      haveWindow = true;
      i += 4;
    } else if (t == word::Into) {
      eye[0] = Through48(KgrStatement.NumberAt(i));
      if (!numbers(i + 1, 2, eye + 1)) s.Error = err::kgr::NotANumber;
      haveEye = true;
      i += 3;
    } else if (BusCellIsNumber(i)) {
      if (!numbers(i, 3, direction)) s.Error = err::kgr::NotANumber;
      haveDirection = true;
      i += 3;
    } else if (BusCellIsString(i)) {
      SetRedrawSub(TakeStringAt(i));
      i += 1;
    } else {
      s.Error = err::kgr::BadOperand;
    }
  }
  if (s.Error != 0) return;
  // Direction and angles both set the line of sight, so a statement may give one of them.
  if (haveDirection && haveAngles) {
    s.Error = err::kgr::DirectionAndAngles;
    return;
  }
  if (haveEye) View3DSetEye(eye[0], eye[1], eye[2]);
  View3DSetAxisMode(axisMode);
  if (haveWindow || haveAngles || haveDirection) {
    if (haveWindow) View3DSetWindow(window[0], window[1], window[2], window[3]);
    if (haveAngles) View3DSetAngles(angles[0], angles[1]);
    if (haveDirection) View3DSetDirection(direction[0], direction[1], direction[2]);
  } else {
    // An eye, an axis word or a redraw name alone does not prevent the mouse rotation; a window,
    // angles or a direction does.
    s.Code = code::Rotate;
  }
}

}  // namespace kv::kgr
