// The program rewritten when elements go: an erased element's line deleted with what it alone
// used (a segment's middle points kept by their coordinates), a deleted definition put in place
// of its uses.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include "cad/base/attribute_statement.h"
#include "cad/base/geo2d_builder.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

// Copies text, putting by in place of each whole reference to the element. For letter p and number
// 1, "l2=p1,p12" with "p[0,0]" becomes "l2=p[0,0],p12", since the 2 in p12 is no closing
// character. The letter must be given in lower case, as only the text's side is folded. Inserted
// text is not searched again, so by may contain the same name.
std::string KigiReplaceReferences(const std::string& text, char letter, int32_t number, const std::string& by) {
  const std::string digits = std::to_string(number);
  const auto nameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; };
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const bool starts = std::tolower(static_cast<unsigned char>(text[i])) == letter && (i == 0 || !nameChar(text[i - 1])) &&
                        text.compare(i + 1, digits.size(), digits) == 0;
    const size_t after = i + 1 + digits.size();
    if (starts && (after == text.size() || std::strchr(",]) ", text[after]))) {
      out += by;
      i = after;
    } else {
      out += text[i++];
    }
  }
  return out;
}

void TFKigiDeb::DeleteElementDefinition(int32_t kind, int32_t number) {
  int32_t line = -1;
  for (size_t i = 0; i < LineData.size() && line < 0; ++i)
    if (LineData[i].ElemKind == kind && LineData[i].ElemNumber == number) line = static_cast<int32_t>(i);
  if (line < 0 || line >= LineCount() || kind < 7 || kind > 10) return;
  static const char kLetters[] = {'p', 'l', 'c', 'k'};
  const char letter = kLetters[kind - 7];
  UndoBlock("startblock");
  if (KigiRunTime().ResetEl) KigiRunTime().ResetEl(Geo2dKindToElemType(kind), number);
  // Each use of the element, up to a line that defines it anew, takes its right-hand side.
  const std::string& text = Lines()[static_cast<size_t>(line)];
  // The right-hand side is copied before any line changes: "p1=x(3), y(4)" makes later uses read
  // "p[x(3), y(4)]".
  const size_t eq = text.find('=');
  std::string right = eq == std::string::npos ? std::string() : text.substr(eq + 1);
  while (!right.empty() && right.front() == ' ') right.erase(0, 1);
  while (!right.empty() && right.back() == ' ') right.pop_back();
  const std::string inlined = std::string(1, letter) + "[" + right + "]";
  const std::string name = std::string(1, letter) + std::to_string(number);
  for (int32_t i = line + 1; i < LineCount(); ++i) {
    const std::string& l = Lines()[static_cast<size_t>(i)];
    const size_t at = l.find('=');
    std::string head = at == std::string::npos ? std::string() : l.substr(0, at);
    while (!head.empty() && head.front() == ' ') head.erase(0, 1);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string changed = KigiReplaceReferences(l, letter, number, inlined);
    if (changed != l) {
      SetLine(i, changed);
      if (i <= ProgLines.High()) ProgLines.SetText(i, changed);
    }
    // Tested after the replacement, so a line that redefines the element still gets the old
    // definition on its right-hand side.
    if (head == name) break;
  }
  // The definition goes last: the rewritten lines all lie below it, so the loop's indices held
  // until here.
  DeleteProgramLine(line, false);
  if (line <= ProgLines.High()) ProgLines.Delete(line);
  ProgramChanged = true;
  UndoBlock("endblock");
}

// Finds points standing halfway between the segment's ends and gives them fixed coordinates. A
// candidate must be a point, refer to both ends and lie within 1e-5 of the midpoint in x and in y;
// ends (0,0) and (10,4) give (5,2). Fewer than two point references, or an end without a parsed
// line, leaves everything as it is.
void TFKigiDeb::KeepMiddlePoints(int32_t line) {
  tProgLine* segment = ProgLines.GetLine(line);
  if (!segment) return;
  TProgLineRef ends[2];
  int found = 0;
  for (const TProgLineRef& r : segment->Refs)
    if (r.Code == kRefPoint && found < 2) ends[found++] = r;
  if (found < 2) return;
  const int32_t first = ProgLines.FindDefiningLine(line, ends[0]), second = ProgLines.FindDefiningLine(line, ends[1]);
  const tProgLine* a = ProgLines.GetLine(first);
  const tProgLine* b = ProgLines.GetLine(second);
  if (!a || !b) return;
  const double mx = (a->GeomData[0] + b->GeomData[0]) / 2, my = (a->GeomData[1] + b->GeomData[1]) / 2;
  // A copy, so that RemoveDependent on the same line cannot disturb the loop.
  const std::vector<int32_t> users = a->Dependents;
  for (int32_t n : users) {
    tProgLine* p = ProgLines.GetLine(n);
    if (!p || n == line || p->ElemCode != kRefPoint || !p->HasExtElem(kRefPoint, ends[0].Number) ||
        !p->HasExtElem(kRefPoint, ends[1].Number) || std::fabs(p->GeomData[0] - mx) > 1e-5 ||
        std::fabs(p->GeomData[1] - my) > 1e-5)
      continue;
    // The point no longer follows the segment's ends: it stands where it is.
    const int digits = KcadSetUp().ZNum;
    const std::string text = "p." + std::to_string(p->ElemNumber) + "=x(" + KcadFloatToStr(mx, digits) + "), y(" +
                             KcadFloatToStr(my, digits) + ")";
    SetLine(n, text);
    p->SetText(text);
    p->RemoveExtElem(kRefPoint, ends[0].Number);
    p->RemoveExtElem(kRefPoint, ends[1].Number);
    ProgLines.RemoveDependent(first, n);
  }
}

void TFKigiDeb::DogDataErase(int32_t page, int32_t offset) {
  int32_t line = -1;
  if (!GetLineNumber(page, offset, line)) return;
  // Inside a block the caller has opened, the erase joins it and leaves closing it to the caller.
  const bool grouped = InUndoBlock;
  if (!grouped) UndoBlock("startblock");
  // Has to come before the lists are gathered: it removes the kept points' references to the ends,
  // so that SoleUseDefiningLines works on the links as they are without them.
  if (LineData[static_cast<size_t>(line)].DrawCode == 14) KeepMiddlePoints(line);
  tLinesToDelete list;
  if (DeleteMode == 0 && line <= ProgLines.High()) {
    // Gathered while the line still exists, because the collected indices refer to the program
    // before any deletion.
    ProgLines.RedundantAttrLines(line, list);
    ProgLines.SoleUseDefiningLines(line, list);
    ProgLines.TableRowLines(line, list);
  }
  DeleteProgramLine(line, true);
  if (line <= ProgLines.High()) ProgLines.Delete(line);
  // Highest first, each above the erased line one lower now: no deletion moves another.
  std::sort(list.begin(), list.end(), std::greater<>());
  // The three collectors share one list and may name the same line; deleting at that index twice
  // would take a neighbour as well.
  list.erase(std::unique(list.begin(), list.end()), list.end());
  for (int32_t n : list) {
    const int32_t at = n > line ? n - 1 : n;
    DeleteProgramLine(at, true);
    if (at <= ProgLines.High()) ProgLines.Delete(at);
  }
  UpdateTextOffsets(LineData, Lines());
  if (!grouped) UndoBlock("endblock");
  ProgramChanged = true;
}

}  // namespace kv::cad
