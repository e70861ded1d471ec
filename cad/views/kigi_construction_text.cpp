// The program texts the debugger writes for constructions and layer changes.
#include <cctype>
#include <cmath>
#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/views/kigi_debugger.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

// Only blanks are cut from the ends, so a tab or "\r" stays. The cast to unsigned char is needed
// because toupper is undefined for the negative values that bytes above 127 may have in a plain
// char.
std::string UpperTrim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

std::string LayerText(int32_t layer) { return "Layer N." + std::to_string(layer); }

// The statement is looked for anywhere in the line, so "!!Layer N.3", switched off by
// ToggleComment, counts as a layer line too.
bool IsLayerLine(const std::string& text) { return UpperTrim(text).find("LAYER N") != std::string::npos; }

// The names of elements a definition holds: its pieces between "(", ")", ",", "=", "[" and
// "]" that, a leading "-" removed, start with "C", "K", "L" or "P"; the defined one first.
std::vector<std::string> NamesIn(const std::string& text) {
  std::vector<std::string> names;
  size_t from = 0;
  // "C14=P12,P11,-L13" gives C14, P12, P11, L13. With no separator left, "to" becomes the text's
  // length and the next "from" lies one past it, which ends the loop.
  while (from <= text.size()) {
    size_t to = text.find_first_of("(),=[]", from);
    if (to == std::string::npos) to = text.size();
    std::string piece = text.substr(from, to - from);
    if (!piece.empty() && piece[0] == '-') piece.erase(0, 1);
    // The test for an empty piece must come first: strchr also finds the terminating zero, so an
    // empty piece would otherwise pass as a name.
    if (!piece.empty() && std::strchr("CKLPcklp", piece[0])) names.push_back(piece);
    from = to + 1;
  }
  return names;
}

}  // namespace

// A negative angle is first raised by half turns, so -45 becomes 135 and then folds to 45. Angles
// that match none of the listed ones within 0.001 come back as they are: 200 stays 200.
double KigiFoldAngle(double a) {
  while (a < 0) a += 180;
  const auto near = [a](double b) { return std::fabs(a - b) < 0.001; };
  if (near(180) || near(360)) return 0;
  if (near(270)) return 90;
  if (near(135) || near(225) || near(315)) return 45;
  return a;
}

// The coordinates go through text with ZNum digits, so the point lies at the rounded position.
// DefinePoint may hand back an existing point's number, or 0 if the definition failed.
void TFKigiDeb::AddPointDefinition(int32_t& number, double x, double y) {
  const int digits = KcadSetUp().ZNum;
  number = DefinePoint("X(" + KcadFloatToStr(x, digits) + "),Y(" + KcadFloatToStr(y, digits) + ")");
}

// The text is interpreted before the table is looked at, since interpreting it may create the
// entry that is then stamped with owner, layer and line. A contour (10) is not interpreted here;
// AddKontDefinition sees to its tables.
void TFKigiDeb::AddElementLine(const std::string& text, int32_t kind, int32_t number) {
  AddDefinitionLine(text, kind, number);
  const int32_t line = LineCount() - 1;
  if (kind != 10) KigiInterpretDefinition(text);
  TDMA* table = kind == 7   ? KigiPointTable.get()
                : kind == 8 ? KigiLineTable.get()
                : kind == 9 ? KigiCircleTable.get()
                            : nullptr;
  if (table && number <= table->Last) {
    auto* head = static_cast<TGeo2dTableHead*>(table->ItemPtr(number));
    head->OwnerKey = Geo2dCurrentOwnerKey;
    head->Layer = Geo2dCurrentLayer;
    head->Line = static_cast<uint16_t>(line);
  }
  ProgramChanged = true;
}

void TFKigiDeb::AddDefinitionLine(const std::string& text, int32_t kind, int32_t number) {
  const int32_t line = AddProgramLine(text);
  // The reference is taken only after AddProgramLine, which grows LineData and could leave an
  // earlier reference dangling.
  tDebLineData& d = LineData[static_cast<size_t>(line)];
  d.Reset();
  d.ElemKind = kind;
  d.ElemNumber = number;
  d.Layer = static_cast<uint8_t>(Geo2dCurrentLayer);
  if (OnShowLine) OnShowLine(line);
}

// The last text of the list defines the wanted element and those before it are its helpers. The
// result is the line of that element, or -1 for an empty or untranslatable list, in which case the
// program is unchanged.
int32_t TFKigiDeb::AddConstruction(std::vector<std::string> list, int32_t number) {
  if (list.empty()) return -1;
  // A text the program would not translate never reaches it.
  if (const std::string fault = TranslationFault(list); !fault.empty()) {
    ErrorList.push_back(fault);
    ErrorTexts.push_back(fault);
    Changed();
    return -1;
  }
  // The block opens before the layer line is touched, so one undo takes back the layer line and
  // the construction together.
  UndoBlock("startblock");
  EnsureLayerLine();
  std::string definition = std::move(list.back());
  list.pop_back();
  // A definition that only copies the last named one ("L13=L12") is that one.
  if (!list.empty()) {
    const std::vector<std::string> names = NamesIn(definition);
    const size_t eq = definition.find('=');
    const std::string right = eq == std::string::npos ? std::string() : definition.substr(eq + 1);
    // Both names must start with the same letter, and the right side may have neither a leading
    // minus nor a comma. "L13=L12" is replaced by the list's preceding text, while "C13=-C12"
    // stays because it turns the sign.
    if (names.size() == 2 && std::toupper(static_cast<unsigned char>(definition[0])) ==
                                 std::toupper(static_cast<unsigned char>(names[1][0])) &&
        right.rfind('-', 0) != 0 && right.find(',') == std::string::npos) {
      definition = std::move(list.back());
      list.pop_back();
    }
  }
  // The element's own number in front of "=".
  if (const size_t eq = definition.find('='); eq != std::string::npos) {
    // The digits just before "=" are exchanged: with number 13, "L1=P1,P2" becomes "L13=P1,P2".
    // Without digits the range is empty and the number is simply inserted.
    size_t from = eq;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(definition[from - 1]))) --from;
    definition.replace(from, eq - from, std::to_string(number));
  }
  list.push_back(std::move(definition));
  // Written: the element's line and, going back, each named definition a written one uses.
  std::vector<bool> write(list.size(), false);
  write.back() = true;
  // One backward pass is enough, because a marked helper has a smaller index and is visited later.
  // The nearest earlier definition of a name wins. For P1, L1 (using P1), P2 and L13 (using L1),
  // the pass marks L13, L1 and P1 and leaves P2 out.
  for (size_t i = list.size(); i-- > 0;) {
    if (!write[i]) continue;
    const std::vector<std::string> names = NamesIn(list[i]);
    for (size_t k = 1; k < names.size(); ++k)
      for (size_t j = i; j-- > 0;)
        if (list[j].substr(0, list[j].find('=')) == names[k]) {
          write[j] = true;
          break;
        }
  }
  int32_t line = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (write[i]) line = AddProgramLine((i + 1 < list.size() ? "  " : "") + list[i]);
  if (OnShowLine) OnShowLine(line);
  RunProgram(true);
  UndoBlock("endblock");
  DrawingStep();
  return line;
}

void TFKigiDeb::EnsureLayerLine() {
  // The search runs back to the last line that defined or drew something and takes its layer. Only
  // layer statements after that line may be changed, as earlier ones govern existing elements.
  // Without such a line the layer in effect is 0.
  int32_t last = -1, inEffect = 0;
  for (int32_t i = static_cast<int32_t>(LineData.size()) - 1; i >= 0 && last < 0; --i)
    if (LineData[static_cast<size_t>(i)].ElemKind != 0 || LineData[static_cast<size_t>(i)].DrawCode != 0) {
      last = i;
      inEffect = LineData[static_cast<size_t>(i)].Layer;
    }
  const int32_t current = Geo2dCurrentLayer;
  std::vector<int32_t> layerLines;
  for (int32_t i = last + 1; i < LineCount(); ++i)
    if (UpperTrim(Lines()[static_cast<size_t>(i)]).rfind("LAYER", 0) == 0) layerLines.push_back(i);
  if (inEffect == current) {
    for (size_t k = layerLines.size(); k-- > 0;) DeleteProgramLine(layerLines[k], true);
    return;
  }
  // The last one stays and states the current layer.
  for (size_t k = layerLines.size(); k-- > 1;) DeleteProgramLine(layerLines[k - 1], true);
  if (layerLines.empty()) AddProgramLine(LayerText(current));
  else SetLine(layerLines.back() - static_cast<int32_t>(layerLines.size() - 1), LayerText(current));
}

void TFKigiDeb::RemoveLayerLines(int32_t layer) {
  // Going from the bottom up keeps the indices still to be visited valid after a deletion.
  for (int32_t i = LineCount() - 1; i >= 0; --i) {
    std::string u = UpperTrim(Lines()[static_cast<size_t>(i)]);
    const size_t at = u.find("LAYER N");
    if (at == std::string::npos) continue;
    u.erase(at, 7);
    const size_t digit = u.find_first_of("0123456789");
    if (digit == std::string::npos) continue;
    const size_t end = u.find_first_not_of("0123456789", digit);
    // The whole digit run is compared as a number, so removing layer 1 leaves "Layer N.12" alone.
    if (std::stol(u.substr(digit, end - digit)) == layer) DeleteProgramLine(i, false);
  }
}

void TFKigiDeb::SetLayerHeader(int32_t layer) {
  std::vector<int32_t> layerLines;
  for (int32_t i = 0; i < LineCount(); ++i)
    if (IsLayerLine(Lines()[static_cast<size_t>(i)])) layerLines.push_back(i);
  // One statement is left, and it stands first: a first layer statement further down goes too.
  const bool firstLine = !layerLines.empty() && layerLines.front() == 0;
  for (size_t k = layerLines.size(); k-- > (firstLine ? 1 : 0);) DeleteProgramLine(layerLines[k], false);
  if (firstLine) SetLine(0, LayerText(layer));
  else InsertProgramLine(0, LayerText(layer));
}

std::string TFKigiDeb::DescribeModelCall(int32_t line) const {
  std::string text = line >= 0 && line < LineCount() ? Lines()[static_cast<size_t>(line)] : std::string();
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t call = text.find("call \"");
  if (call == std::string::npos) return platform::FromUtf8("Модель не найдена!");
  // The name starts six characters on, after the word, the blank and the quote. Without a closing
  // quote it runs to the end of the line. It is cut from the lowered text, so it is shown in lower
  // case.
  const size_t from = call + 6, to = text.find('"', from);
  return platform::FromUtf8("Модель") + "\r\n" + platform::FromUtf8("Имя: ") + text.substr(from, to - from);
}

// False means that the line is out of range or holds no model call, and the program is then
// untouched.
bool TFKigiDeb::DeleteXModel(int32_t line) {
  if (line < 0 || line >= LineCount()) return false;
  std::string text = Lines()[static_cast<size_t>(line)];
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (text.find("call \"") == std::string::npos) return false;
  DeleteProgramLine(line, false);
  ProgramChanged = true;
  return true;
}

}  // namespace kv::cad
