// VECTOR: the 3-D view's eye, direction or angles, axis mode and axes window, or the mouse
// rotation.
#include "core/view3d.h"
#include "graphics/kgr_statements.h"

namespace kv::kgr {

void KgrVector() {
  TKgrStatement& s = KgrStatement;
  SetRedrawSub("");
  uint8_t axisMode = 3;
  bool haveWindow = false, haveAngles = false, haveDirection = false, haveEye = false;
  double window[4] = {}, angles[2] = {}, direction[3] = {}, eye[3] = {};
  auto numbers = [&s](int from, int count, double* out) {
    for (int k = 0; k < count; ++k) {
      if (from + k > s.End || !BusCellIsNumber(from + k)) return false;
      out[k] = Through48(NumAt(from + k));
    }
    return true;
  };
  for (int i = s.Position; i <= s.End && s.Error == 0;) {
    const int16_t t = TagAt(i);
    if (t == word::X || t == word::Y || t == word::Z) {
      axisMode = t == word::X ? 1 : t == word::Y ? 2 : 3;
      i += 1;
    } else if (t == word::A) {
      if (i + 1 > s.End || TagAt(i + 1) != word::A) {
        s.Error = err::SecondAngle;
        break;
      }
      angles[0] = Through48(NumAt(i));
      angles[1] = Through48(NumAt(i + 1));
      haveAngles = true;
      i += 2;
    } else if (t == word::View) {
      window[0] = Through48(NumAt(i));
      for (int k = 1; k < 4 && s.Error == 0; ++k) {
        if (i + k > s.End || !BusCellIsNumber(i + k)) s.Error = err::Number;
        else if ((window[k] = Through48(NumAt(i + k))) < 0 || window[k] > 1) s.Error = err::EmptyView;
      }
      if (s.Error == 0 && window[2] < window[0]) s.Error = err::Right;
      else if (s.Error == 0 && window[3] < window[1]) s.Error = err::Bottom;
      haveWindow = true;
      i += 4;
    } else if (t == word::Into) {
      eye[0] = Through48(NumAt(i));
      if (!numbers(i + 1, 2, eye + 1)) s.Error = err::Number;
      haveEye = true;
      i += 3;
    } else if (BusCellIsNumber(i)) {
      if (!numbers(i, 3, direction)) s.Error = err::Number;
      haveDirection = true;
      i += 3;
    } else if (BusCellIsString(i)) {
      SetRedrawSub(TakeStringAt(i));
      i += 1;
    } else {
      s.Error = err::Kind;
    }
  }
  if (s.Error != 0) return;
  if (haveDirection && haveAngles) {
    s.Error = err::DirectionAndAngles;
    return;
  }
  if (haveEye) View3DSetEye(eye[0], eye[1], eye[2]);
  View3DSetAxisMode(axisMode);
  if (haveWindow || haveAngles || haveDirection) {
    if (haveWindow) View3DSetWindow(window[0], window[1], window[2], window[3]);
    if (haveAngles) View3DSetAngles(angles[0], angles[1]);
    if (haveDirection) View3DSetDirection(direction[0], direction[1], direction[2]);
  } else {
    s.Code = code::Rotate;
  }
}

}  // namespace kv::kgr
