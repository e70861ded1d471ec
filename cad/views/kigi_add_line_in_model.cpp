// An element drawn or edited on the drawing rewrites the program: a drawn element's line takes
// the attribute statements it now needs, a definition's line is replaced or deleted with its uses
// renamed, a new element is appended behind the attribute statements it needs.
#include <cctype>
#include <charconv>

#include "cad/base/attribute_statement.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

namespace {

// The attributes by their codes in the program-line map: 0 layer, 1 colour, 2 line type, 3 font.
enum { kAttrLayer = 0, kAttrColour = 1, kAttrLineType = 2, kAttrFont = 3 };

std::vector<std::string> SplitText(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 2;
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

std::string AddLineUpper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string FontStatement(const std::string& name, const std::string& angle) {
  return "font \"" + name + "\"" + (angle.empty() || angle == "0" ? "" : ", ang " + angle);
}

// A line's own value of a numeric attribute, and set.
int32_t AttrValueOf(const tProgLine& l, int attr) {
  return attr == kAttrLayer ? l.Values.Layer : attr == kAttrColour ? l.Values.Colour : l.Values.LineType;
}
void SetValue(tProgLine& l, int attr, int32_t v) {
  if (attr == kAttrLayer) l.Values.Layer = v;
  else if (attr == kAttrColour) l.Values.Colour = v;
  else l.Values.LineType = static_cast<uint8_t>(v);
}

std::string Statement(int attr, int32_t v) {
  return (attr == kAttrLayer ? "layer n." : attr == kAttrColour ? "grCol " : "setLine ") + std::to_string(v);
}

// A number in its shortest decimal form, "." the decimal point.
std::string Shortest(double v) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  return ec == std::errc() ? std::string(text, end) : std::to_string(v);
}

// The size a text's "fontSize real " statement gives, up to a ";"; false without one.
bool FontSizeIn(const std::string& text, double& size) {
  static const std::string kWord = "fontSize real ";
  const size_t at = text.find(kWord);
  if (at == std::string::npos) return false;
  std::string_view rest(text);
  rest.remove_prefix(at + kWord.size());
  rest = rest.substr(0, rest.find(';'));
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), size);
  return ec == std::errc() && end != rest.data();
}

}  // namespace

bool TFKigiDeb::SetFontSize(int32_t line, int32_t page, int32_t offset, double size) {
  tProgLine* own = ProgLines.GetLine(line);
  if (!own || line >= LineCount()) return false;
  int32_t link = -1;
  tProgLine* source = nullptr;
  const double now = ProgLines.GetFontSizeAt(line, link, source);
  tProgLine* statement = link >= 0 && link < line ? ProgLines.GetLine(link) : nullptr;
  if (statement && now == size) return true;
  const std::string text = "fontSize real " + Shortest(size);
  const tProgLine* recorded = ProgLines.FindByRecords(page, offset);
  if (recorded && recorded != own) {
    // Another record of the line: the size after it only.
    InsertMappedLine(line + 1, text);
    return true;
  }
  own->Values.FontSize = size;
  // A statement other drawn lines take too stays for them.
  const tProgLine* user = statement ? ProgLines.GetAttrSourceLine(4, ProgLines.GetLine(line)) : nullptr;
  if (statement && !(user && user->Number != link)) {
    int32_t priorLink = -1;
    const bool before = link > 0 && ProgLines.GetFontSizeAt(link - 1, priorLink, source) == size && priorLink >= 0;
    if (before) {
      DeleteMappedLine(link);
    } else {
      SetLine(link, text);
      statement->SetText(text);
      statement->Values.FontSize = size;
    }
  } else {
    InsertMappedLine(line, text);
  }
  return true;
}

void TFKigiDeb::InsertMappedLine(int32_t index, const std::string& text) {
  InsertProgramLine(index, text);
  if (index > ProgLines.High() + 1) return;
  // The map's attributes at the end stay those of the end.
  const TAttributeValues end = ProgLines.Current;
  ProgLines.Insert(index, text, true);
  ProgLines.Current = end;
}

void TFKigiDeb::DeleteMappedLine(int32_t index) {
  DeleteProgramLine(index, true);
  if (index <= ProgLines.High()) ProgLines.Delete(index);
}

void TFKigiDeb::AddLineInModel(const std::string& text, int32_t page, int32_t offset, int32_t code, int32_t first,
                               int32_t second, int32_t third, int32_t fourth, int32_t page2, int32_t offset2,
                               bool update) {
  ProgrammaticChange = true;
  int32_t found = -1;
  GetLineNumber(page, offset, found);
  // A record the active set moved is found by the address it had.
  if (found < 0)
    if (const tProgLine* l = ProgLines.FindByRecords(page, offset); l && l->OrigRecFrom >= 0)
      GetLineNumber(l->OrigRecFrom, l->OrigRecTo, found);
  const std::vector<std::string> lines = SplitText(text);
  const bool definition = code == 101 || code == 102 || code == 103 || code == 120;
  // A text of a table row goes in before the row that follows the table's line.
  if (!update && code == 9 && found < 0) {
    int32_t table = -1;
    if (GetLineNumber(page2, offset2, table))
      for (int32_t i = table + 1; i < static_cast<int32_t>(LineData.size()); ++i)
        if (LineData[static_cast<size_t>(i)].DrawCode == 8) {
          update = true;
          found = std::max(i - 1, 0);
          break;
        }
  }
  // A new text size: the size statement in effect at the element's line is all that changes.
  if (double size = 0; update && found >= 0 && FontSizeIn(text, size) && size > -1) {
    SetFontSize(found, page, offset, size);
  } else if (update && found >= 0) {
    const tProgLine* own = definition ? ProgLines.FindElementLine(code, first, found) : nullptr;
    if (definition && second == 2 && !own) own = ProgLines.FindElementLine(code, first, ProgLines.High());
    if (definition && second == 1 && own) {
      const int32_t at = own->Number;
      if (!lines.empty()) {
        SetLine(at, lines[0]);
        ProgLines.SetText(at, lines[0]);
      }
      for (size_t k = 1; k < lines.size(); ++k) InsertMappedLine(at + static_cast<int32_t>(k), lines[k]);
    } else if (definition && second == 2) {
      if (own) {
        const int32_t at = own->Number;
        static const char kLetters[] = {'p', 'l', 'c'};
        const char letter = code == 120 ? 'k' : kLetters[code - 101];
        if (third > 0) {
          // Every line that uses the element takes the replacement's name.
          tProgLine* def = ProgLines.GetLine(at);
          const std::vector<int32_t> dependents = def ? def->Dependents : std::vector<int32_t>{};
          for (int32_t n : dependents) {
            tProgLine* l = ProgLines.GetLine(n);
            if (!l || n >= LineCount()) continue;
            const std::string renamed =
                KigiReplaceReferences(Lines()[static_cast<size_t>(n)], letter, first,
                                      std::string(1, letter) + "." + std::to_string(third));
            SetLine(n, renamed);
            l->SetText(renamed);
            l->RemoveExtElem(code, first);
            l->AddRefs(code, first, 0, 0, kRefNone, 0, 0, 0, 1);
          }
        }
        DeleteMappedLine(at);
      }
    } else {
      for (size_t k = 0; k < lines.size(); ++k) InsertMappedLine(found + static_cast<int32_t>(k), lines[k]);
    }
  } else if (found < 0) {
    AppendElement(lines, page, offset, code, first, second, third, fourth, update);
  } else if (!definition) {
    AdjustAttributes(found, code, first, second, third, fourth, lines);
  } else if (!lines.empty()) {
    SetLine(found, lines[0]);
    ProgLines.SetText(found, lines[0]);
  }
  UpdateTextOffsets(LineData, Lines());
  ProgrammaticChange = false;
  ProgramChanged = true;
  Changed();
}

void TFKigiDeb::AppendElement(const std::vector<std::string>& lines, int32_t page, int32_t offset, int32_t code,
                              int32_t first, int32_t second, int32_t third, int32_t fourth, bool update) {
  const bool drawing = code >= 4 && code <= 36;
  const auto add = [this](const std::string& text) {
    const int32_t at = AddProgramLine(text);
    ProgLines.SetText(at, text);
    return at;
  };
  if (drawing) {
    // What is not given is the drawing's current attribute.
    tDebLineData now;
    now.LineType = 1;
    now.Layer = static_cast<uint8_t>(KigiRunTime().GetDogLayer ? KigiRunTime().GetDogLayer() : 1);
    if (CurrentAttributes) CurrentAttributes(now);
    const int32_t lineType = first > 0 ? first : now.LineType;
    const int32_t colour = second >= 0 ? second : now.Colour;
    const int32_t layer = third > 0 ? third : now.Layer;
    const int32_t fontRow = fourth > 0 ? fourth : now.FontRow;
    std::string fontName, fontAngle;
    const bool font = FontAlias && FontAlias(fontRow, fontName, fontAngle);
    // After a line that drew several records (a model's call) every attribute is stated anew.
    int32_t last = LineCount() - 1;
    while (last >= 0 && Lines()[static_cast<size_t>(last)].empty()) --last;
    if (LineCount() > 1 && last >= 0 && LineData[static_cast<size_t>(last)].HasLast()) {
      add("SetLine " + std::to_string(lineType));
      add("GrCol " + std::to_string(colour));
      add("Layer N." + std::to_string(layer));
      if (font) add(FontStatement(fontName, fontAngle));
      add("FontSize real " + KcadFloatToStr(now.FontSize, KcadSetUp().ZNum));
    } else {
      // With no attribute line before the end, the values a program starts with are in effect.
      const int32_t end = ProgLines.High();
      const TAttributeValues start;
      int32_t link = 0;
      tProgLine* source = nullptr;
      int32_t typeNow = end >= 0 ? ProgLines.GetLineTypeAt(end, link, source) : 0;
      if (typeNow == 0) typeNow = start.LineType;
      int32_t colourNow = end >= 0 ? ProgLines.GetColourAt(end, link, source) : -1;
      if (colourNow == -1) colourNow = start.Colour;
      int32_t layerNow = end >= 0 ? ProgLines.GetLayerAt(end, link, source) : -1;
      if (layerNow == -1) layerNow = start.Layer;
      const std::string fontNow = end >= 0 ? ProgLines.GetFontAt(end, link, source) : std::string();
      if (lineType >= 1 && lineType <= 4 && lineType != typeNow) add(Statement(kAttrLineType, lineType));
      if (colour >= 0 && colour <= 15 && colour != colourNow) add(Statement(kAttrColour, colour));
      if (font && AddLineUpper(fontName) != AddLineUpper(fontNow)) add(FontStatement(fontName, fontAngle));
      if (layer >= 1 && layer <= 255 && layer != layerNow) add(Statement(kAttrLayer, layer));
    }
    for (const std::string& l : lines) {
      const int32_t at = add(l);
      tDebLineData& d = LineData[static_cast<size_t>(at)];
      d.Valid = 1;
      d.DrawCode = code;
      d.FirstPage = update ? 0 : page;
      d.FirstOffset = update ? 0 : offset;
      if (lineType >= 1 && lineType <= 255) d.LineType = static_cast<uint8_t>(lineType);
      if (colour >= 1 && colour <= 255) d.Colour = static_cast<uint8_t>(colour);
      if (layer >= 1 && layer <= 255) d.Layer = static_cast<uint8_t>(layer);
      if (fontRow >= 1 && fontRow <= 255) d.FontRow = static_cast<uint8_t>(fontRow);
      ProgLines.SetLineElement(at, code, page, offset);
    }
    return;
  }
  for (const std::string& l : lines) {
    const int32_t at = add(l);
    tDebLineData& d = LineData[static_cast<size_t>(at)];
    d.Valid = 1;
    d.DrawCode = code;
    if (code >= 101 && code <= 120) ProgLines.SetLineGeomElem(at, code == 120 ? 12 : code - 100, first);
  }
}

void TFKigiDeb::AdjustAttributes(int32_t line, int32_t code, int32_t lineType, int32_t colour, int32_t layer,
                                 int32_t fontRow, const std::vector<std::string>& lines) {
  (void)fontRow;  // a font is restated only through the font table the settings keep
  const std::pair<int, int32_t> wanted[] = {{kAttrLineType, lineType}, {kAttrColour, colour}, {kAttrLayer, layer}};
  std::vector<std::pair<int, int32_t>> changed;
  const TAttributeValues start;
  for (auto [attr, value] : wanted) {
    // 0 (-1 for the colour) leaves the attribute as it is.
    if ((attr == kAttrColour ? value < 0 : value <= 0) || !CodeTakesAttribute(attr, code)) continue;
    tProgLine* own = ProgLines.GetLine(line);
    if (!own || AttrValueOf(*own, attr) == value) continue;
    SetValue(*own, attr, value);
    changed.push_back({attr, value});
    const int32_t link = own->Links[AttrSlot(attr)];
    tProgLine* statement = link >= 0 && link < line ? ProgLines.GetLine(link) : nullptr;
    if (statement && statement->Kind != attr) statement = nullptr;
    // A statement that other drawn lines take too stays for them.
    const tProgLine* user = statement ? ProgLines.GetAttrSourceLine(attr, ProgLines.GetLine(line)) : nullptr;
    const bool shared = user && user->Number != link;
    if (statement && !shared) {
      int32_t before = -1;
      if (const tProgLine* prior = link > 0 ? ProgLines.FindAttrLineBack(link - 1, attr) : nullptr)
        before = AttrValueOf(*prior, attr);
      else
        before = attr == kAttrLayer ? start.Layer : attr == kAttrColour ? start.Colour : start.LineType;
      if (before == value) {
        DeleteMappedLine(link);
        --line;
      } else {
        SetLine(link, Statement(attr, value));
        statement->SetText(Statement(attr, value));
        SetValue(*statement, attr, value);
      }
    } else {
      InsertMappedLine(line, Statement(attr, value));
      SetValue(*ProgLines.GetLine(line), attr, value);
      ++line;
    }
  }
  if (!lines.empty() && !lines[0].empty()) {
    SetLine(line, lines[0]);
    if (tProgLine* own = ProgLines.GetLine(line)) own->SetText(lines[0]);
  }
  // The next line that takes a changed attribute keeps its own value.
  for (auto [attr, value] : changed) {
    tProgLine* next = ProgLines.FindAttrLineFwd(line, attr);
    if (!next) continue;
    const int32_t at = next->Number, own = AttrValueOf(*next, attr);
    if (next->Kind == attr) {
      if (own == value) DeleteMappedLine(at);
    } else if (own != value) {
      InsertMappedLine(at, Statement(attr, own));
      SetValue(*ProgLines.GetLine(at), attr, own);
    }
  }
}

}  // namespace kv::cad
