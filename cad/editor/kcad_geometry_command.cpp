/*
 * Turns a packed buffer of geometry records into lines of program text and interprets each line at
 * once. KcadGeometryIntoProgram walks the buffer, numbers each element from its geometry table,
 * builds the text with the definition helpers and hands it first to the debugger's callback, then
 * to the interpreter. The callbacks live in one shared record that has to be filled beforehand,
 * and the precision setting is changed for the length of the walk.
 */
#include "cad/editor/kcad_geometry_command.h"

#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv::cad {

namespace {

constexpr int kProgramDigits = 8;

// Copies the bytes instead of casting the pointer, because packed records are not aligned: the X
// of a first point sits at byte 10.
template <class T>
T At(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The next free number of a table: its top + 1.
int32_t NextNumber(const TDMA* table) { return table ? table->Last + 1 : 0; }

}  // namespace

TKcadDebuggerLines& KcadDebuggerLines() {
  static TKcadDebuggerLines lines;
  return lines;
}

std::string KcadFloatToStr(double v, int digits) {
  std::string s;
  FloatToStrTrimmed(digits, s, v);
  return s;
}

// Point 3 at (5, 7.5) becomes "P3=X(5),Y(7.5)".
std::string KcadPointDefinition(int32_t n, double x, double y, int digits) {
  return "P" + std::to_string(n) + "=X(" + KcadFloatToStr(x, digits) + "),Y(" + KcadFloatToStr(y, digits) + ")";
}

std::string KcadLineDefinition(int32_t n, double a, double b, double c, int digits) {
  return "L" + std::to_string(n) + "=" + KcadFloatToStr(a, digits) + "," + KcadFloatToStr(b, digits) + "," +
         KcadFloatToStr(c, digits);
}

std::string KcadCircleDefinition(int32_t n, double x, double y, double r, int digits) {
  return "C" + std::to_string(n) + "=X(" + KcadFloatToStr(x, digits) + "),Y(" + KcadFloatToStr(y, digits) + "),R(" +
         KcadFloatToStr(r, digits) + ")";
}

void KcadGeometryIntoProgram(const void* data, int32_t length) {
  const TKcadDebuggerLines& debugger = KcadDebuggerLines();
  // AddDefinitionLine is the one callback the command cannot do without; the others are tested
  // where they are called.
  if (!debugger.AddDefinitionLine || !KigiPointTable || !data || length <= 0) return;
  tSetUpRec& setup = KcadSetUp();
  const int16_t savedDigits = setup.ZNum;
  setup.ZNum = kProgramDigits;
  if (debugger.BeginGeometry) debugger.BeginGeometry();
  bool cutShort = false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // Works in 64 bits, so a huge contour size cannot wrap round and seem to fit.
  const auto fits = [length](int64_t pos, int64_t size) { return size >= 0 && pos + size <= length; };
  for (int32_t pos = 0; fits(pos, 2);) {
    const int16_t kind = At<int16_t>(bytes + pos);
    pos += 2;
    const uint8_t* r = bytes + pos;
    std::string text;
    int lineKind = 0;
    int32_t n = 0;
    if (kind == 1 && fits(pos, 24)) {
      // The number inside the record is ignored. The new one is the table's top + 1, which relies
      // on the previous definition having been interpreted already.
      n = NextNumber(KigiPointTable.get());
      text = KcadPointDefinition(n, At<double>(r + 8), At<double>(r + 16), setup.ZNum);
      lineKind = 7, pos += 24;
    } else if (kind == 2 && fits(pos, 32)) {
      n = NextNumber(KigiLineTable.get());
      text = KcadLineDefinition(n, At<double>(r + 8), At<double>(r + 16), At<double>(r + 24), setup.ZNum);
      lineKind = 8, pos += 32;
    } else if (kind == 3 && fits(pos, 32)) {
      n = NextNumber(KigiCircleTable.get());
      text = KcadCircleDefinition(n, At<double>(r + 8), At<double>(r + 16), At<double>(r + 24), setup.ZNum);
      lineKind = 9, pos += 32;
    } else if (kind == 12 && fits(pos, 16)) {
      const int64_t first = At<int32_t>(r + 8), last = At<int32_t>(r + 12);
      pos += 16;
      // Both bounds are included: 1 to 3 means 3 elements, or 132 bytes.
      if (last < first || !fits(pos, (last - first + 1) * 44)) {
        cutShort = true;
        break;
      }
      if (debugger.AddContourRecords) debugger.AddContourRecords(bytes + pos, static_cast<int32_t>(last - first + 1));
      pos += static_cast<int32_t>((last - first + 1) * 44);
      continue;
    } else if (kind == 1 || kind == 2 || kind == 3 || kind == 12) {
      // Lines added before the short record stay in the program.
      cutShort = true;  // a record cut short
      break;
    } else {
      continue;
    }
    debugger.AddDefinitionLine(text, lineKind, n);
    KigiInterpretDefinition(text);
  }
  // Restored before EndGeometry, so the program's new run uses the user's precision. EndGeometry
  // is called after a short record too.
  setup.ZNum = savedDigits;
  // A record or a contour longer than the buffer ends the command with its error.
  if (cutShort)
    platform::MessageBox(platform::FromUtf8("Неверная длина записи геометрии"), "",
                         platform::MB_OK | platform::MB_ICONERROR);
  if (debugger.EndGeometry) debugger.EndGeometry();
}

}  // namespace kv::cad
