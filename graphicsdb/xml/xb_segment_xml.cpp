/*
 * Turns one sheet's data into the children of its Segment element and back. WriteXml emits the
 * whole element in one go, while reading goes child by child: ReadElement picks a branch by
 * element name and hands the larger ones to ReadLayers, ReadModels and ReadCommands. The id, the
 * name and the UndoList child do not pass through ReadElement; tXMLBase::LoadSegmentData takes
 * those itself and calls ReadUndoList for the last. The name tables serve both directions, so
 * changing an entry changes the file format.
 */
#include <string>

#include "graphicsdb/ui/xml_node_values.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "graphicsdb/xml/xml_base_values.h"

namespace kv {
namespace {

using platform::TXmlNode;
using platform::TXmlStreamWriter;

// Position is meaning here: entry i of a name table belongs to flag i + 1 of its filter, because
// flag 0 stands for "all". So "dotted", entry 2 of the line names, is flag 3. Reordering a table
// would silently attach old files' names to other flags.
const char* const kTypeNames[] = {"cut",   "crk",  "arc",    "kont", "box",     "sizeL", "sizeR",
                                  "sizeA", "format", "gTabl", "gTablOut", "poz", "trs", "sher",
                                  "text",  "hatch", "stroke", "strokeU", "fill", "bmp", "model"};
const char* const kLineNames[] = {"primary", "second", "dotted", "dashDotted"};
const char* const kColorNames[] = {"white", "yellow", "lightViolet", "lightRed", "lightBlue", "lightGreen",
                                   "lightDarkBlue", "darkGray", "lightGray", "brown", "violet", "red",
                                   "blue", "darkGreen", "darkBlue", "black"};
// The position of a name is its bit number in the snaps byte, from "geomPoint" at bit 0 to "smart"
// at bit 6.
const char* const kSnapNames[] = {"geomPoint", "endLine", "objectLine", "middleObject", "intersection", "grid", "smart"};

// Ties each table's length to its filter's size, the extra one being the "all" flag. An entry
// added on one side alone stops the build instead of letting the loops index past the table.
static_assert(std::size(kTypeNames) + 1 == std::tuple_size_v<TXBTypeFilter>);
static_assert(std::size(kLineNames) + 1 == std::tuple_size_v<TXBLineFilter>);
static_assert(std::size(kColorNames) + 1 == std::tuple_size_v<TXBColorFilter>);

// Writing: "all" alone when it is set, else "all"="False" and every entry that is set.
template <size_t N>
void WriteFilter(TXmlStreamWriter& out, const char* name, const std::array<bool, N>& flags, const char* const* names) {
  // Line flags {false, true, false, true, false} become all="False" primary="True" dotted="True".
  out.StartElement(name);
  out.Attribute("all", XbBoolText(flags[0]));
  // The test of flags[0] sits in the loop condition, so with "all" set no entry is written even if
  // some are set.
  for (size_t i = 1; i < N && !flags[0]; ++i)
    if (flags[i]) out.Attribute(names[i - 1], XbBoolText(true));
  out.EndElement();
}

// Reading, attribute by attribute in document order: "all" true ends it, "all" false clears
// every entry and goes on; an entry's name sets that entry (true when unreadable).
template <size_t N>
std::array<bool, N> ReadFilter(const TXmlNode& node, const char* const* names) {
  // Sets flag 0 alone and leaves the others false, so an element without attributes reads as
  // "all".
  std::array<bool, N> flags{true};
  for (TXmlNode a = node.FirstAttribute(); a; a = a.Next()) {
    if (a.NameIs("all")) {
      if (XbNodeBoolDef(a, true)) {
        flags[0] = true;
        // Attributes after a true "all" are not looked at; entries read before it keep what they
        // had.
        break;
      }
      // Clears flag 0 along with the entries. Entries that stood before "all" are lost, which is
      // why WriteFilter puts "all" first.
      flags.fill(false);
      continue;
    }
    // A name found in no table entry falls through the loop and is ignored.
    for (size_t i = 1; i < N; ++i) {
      if (!a.NameIs(names[i - 1])) continue;
      flags[i] = XbNodeBoolDef(a, true);
      break;
    }
  }
  return flags;
}

void WriteBox(TXmlStreamWriter& out, const char* name, const TKTBox& box) {
  out.StartElement(name);
  out.Attribute("xMin", XbFloatText(box.Min[0]));
  out.Attribute("yMin", XbFloatText(box.Min[1]));
  out.Attribute("xMax", XbFloatText(box.Max[0]));
  out.Attribute("yMax", XbFloatText(box.Max[1]));
  out.EndElement();
}

// An element with a text and nothing else.
void WriteText(TXmlStreamWriter& out, const char* name, std::string_view text) {
  out.StartElement(name);
  out.Text(text);
  out.EndElement();
}

// Plain carrier between ReadBox and the setters that take four numbers: x1, y1 is the minimum
// corner and x2, y2 the maximum.
struct Corners {
  double x1, y1, x2, y2;
};

// The counterpart of WriteBox. A missing or unreadable coordinate becomes 0 on its own, without
// spoiling the other three.
Corners ReadBox(const TXmlNode& n) {
  return {XbNodeFloatDef(n.Attribute("xMin"), 0), XbNodeFloatDef(n.Attribute("yMin"), 0),
          XbNodeFloatDef(n.Attribute("xMax"), 0), XbNodeFloatDef(n.Attribute("yMax"), 0)};
}

}  // namespace

// Children with another name are skipped. A missing frozen or filtred attribute means false, and a
// missing number is passed to AddLayer as -1.
void tXBSegmentData::ReadLayers(const TXmlNode& node) {
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (!child.NameIs("Layer")) continue;
    tXBLayer* layer = AddLayer(XmlGetNodeInteger(child.Attribute("num"), -1));
    XmlGetNodeString(child.Attribute("name"), "", layer->Name);
    layer->Frozen = XbNodeBoolDef(child.Attribute("frozen"), false);
    layer->Filtred = XbNodeBoolDef(child.Attribute("filtred"), false);
  }
}

void tXBSegmentData::WriteLayers(TXmlStreamWriter& out) const {
  out.StartElement("Layers");
  for (const auto& layer : layers_) {
    out.StartElement("Layer");
    out.Attribute("num", std::to_string(layer->Number));
    out.Attribute("name", layer->Name);
    out.Attribute("frozen", XbBoolText(layer->Frozen));
    out.Attribute("filtred", XbBoolText(layer->Filtred));
    out.EndElement();
  }
  out.EndElement();
}

void tXBSegmentData::ReadModels(const TXmlNode& node) {
  std::string name;
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (!child.NameIs("ModelData")) continue;
    const int32_t line = XmlGetNodeInteger(child.Attribute("modelLine"), -1);
    // The line number is half of the key a model is found by, so an entry without one, or with a
    // negative one, is dropped.
    if (line < 0) continue;
    XmlGetNodeString(child.Attribute("modelName"), "", name);
    // Name and line together select the model, which then reads the rest of the same element
    // itself.
    FindOrAddModel(name, line)->ReadXml(child);
  }
}

void tXBSegmentData::WriteModels(TXmlStreamWriter& out) const {
  out.StartElement("Models");
  for (const auto& model : models_) model->WriteXml(out);
  out.EndElement();
}

// Splits the element's text at '\n' and appends the pieces to `lines`, which is not cleared first.
// "\nA\n\nB\n" gives "A", "" and "B". A node that yields no value leaves `lines` as it was.
void tXBSegmentData::ReadCommandLines(const TXmlNode& node, std::vector<std::string>& lines) {
  std::string text;
  if (!node.Value(text)) return;
  // Drops one leading '\n' and no more: it is the one WriteCommandLines puts before the first
  // line, so a second one stands for a real empty line.
  size_t i = !text.empty() && text[0] == '\n' ? 1 : 0;
  while (i < text.size()) {
    const size_t end = text.find('\n', i);
    if (end == std::string::npos) {
      // Text after the last '\n' still counts as a line. When the text ends in '\n', the loop
      // stops before this point and no extra empty line is added.
      lines.push_back(text.substr(i));
      break;
    }
    lines.push_back(text.substr(i, end - i));
    i = end + 1;
  }
}

// Puts a '\n' before the first line and after each one, the form ReadCommandLines undoes. A line
// that itself held a '\n' would come back as two.
void tXBSegmentData::WriteCommandLines(TXmlStreamWriter& out, const std::vector<std::string>& lines) {
  // No lines gives an empty text, while one empty line gives "\n\n". The two cases thus stay apart
  // when read back.
  if (lines.empty()) {
    WriteText(out, "Commands", "");
    return;
  }
  // The exact length: 1 for the leading '\n', then each line with its own '\n'. For "A", "" and
  // "B" that is 1 + 2 + 1 + 2 = 6.
  size_t size = 1;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  text += '\n';
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  WriteText(out, "Commands", text);
}

// Returns true when the history had to be dropped. The list is then emptied, its owner's undo is
// cleared with it so that the two agree, and the segment is marked changed. LoadSegmentData passes
// the result up, and Load turns it into the base's modified flag.
bool tXBSegmentData::ReadUndoList(const TXmlNode& node, bool oldForm) {
  if (!undo_.ReadXml(node, oldForm)) return false;
  undo_.Clear();
  if (undo_.Owner) undo_.Owner->ClearUndo();
  MarkChanged();
  return true;
}

void tXBSegmentData::WriteUndoList(TXmlStreamWriter& out) const {
  out.StartElement("UndoList");
  undo_.WriteXml(out);
  out.EndElement();
}

// Applies one child of the Segment element. A name that matches no branch is ignored without an
// error, so unknown elements do not stop a file from loading, but they are gone after the next
// save.
void tXBSegmentData::ReadElement(const TXmlNode& child) {
  if (child.NameIs("BasePoint")) {
    SetBasePoint(XbNodeFloatDef(child.Attribute("x"), 0), XbNodeFloatDef(child.Attribute("y"), 0));
  } else if (child.NameIs("Shell")) {
    const Corners c = ReadBox(child);
    SetShell(c.x1, c.y1, c.x2, c.y2);
  } else if (child.NameIs("CurrentView")) {
    const Corners c = ReadBox(child);
    SetCurrentView(c.x1, c.y1, c.x2, c.y2);
  } else if (child.NameIs("SavedView")) {
    const Corners c = ReadBox(child);
    SetSavedView(c.x1, c.y1, c.x2, c.y2);
  } else if (child.NameIs("Notch")) {
    SetOptionByte(XbNodeBoolDef(child, false) ? 1 : 0);
  } else if (child.NameIs("autoLock")) {
    SetAutoLock(XbNodeBoolDef(child, true));
  } else if (child.NameIs("Layers")) {
    ReadLayers(child);
  } else if (child.NameIs("DrawSettings")) {
    // The settings in this branch are set only when their attribute is present, so an absent one
    // keeps the segment's current value. The number passed to each reader is the fallback for an
    // attribute that is there but unreadable.
    if (TXmlNode a = child.Attribute("lineType")) SetLineType(static_cast<uint8_t>(XmlGetNodeInteger(a, 1)));
    if (TXmlNode a = child.Attribute("color")) SetColor(XmlGetNodeInteger(a, 15));
    if (TXmlNode a = child.Attribute("font")) {
      std::string font;
      XmlGetNodeString(a, "", font);
      fontName_ = font;
    }
    if (TXmlNode a = child.Attribute("fontSize")) SetFontSize(XbNodeFloatDef(a, 5));
    if (TXmlNode a = child.Attribute("layer")) SetCurrentLayer(XmlGetNodeInteger(a, 1));
  } else if (child.NameIs("Filter")) {
    // A missing sub-element leaves that filter untouched, unlike an empty one, which ReadFilter
    // turns into "all".
    if (TXmlNode n = child.Child("ByType")) SetTypeFilter(ReadFilter<22>(n, kTypeNames));
    if (TXmlNode n = child.Child("ByLine")) SetLineFilter(ReadFilter<5>(n, kLineNames));
    if (TXmlNode n = child.Child("ByColor")) SetColorFilter(ReadFilter<17>(n, kColorNames));
  } else if (child.NameIs("Visibility")) {
    // Here an absent attribute does change the setting: geometry goes off and graphics goes on.
    SetShowGeometry(XbNodeBoolDef(child.Attribute("geometry"), false));
    SetShowGraphics(XbNodeBoolDef(child.Attribute("graphics"), true));
  } else if (child.NameIs("Snaps")) {
    // Built from zero, so a snap the element does not name is off. With "endLine" and "grid" true
    // the result is 2 + 32 = 34.
    uint8_t snaps = 0;
    for (size_t bit = 0; bit < std::size(kSnapNames); ++bit)
      if (XbNodeBoolDef(child.Attribute(kSnapNames[bit]), false)) snaps |= static_cast<uint8_t>(1u << bit);
    SetSnaps(snaps);
  } else if (child.NameIs("MaxIDs")) {
    // An absent attribute keeps the present counter; one that is present but unreadable resets it
    // to 0.
    if (TXmlNode a = child.Attribute("maxCutID")) maxCutId_ = XmlGetNodeInteger(a, 0);
    if (TXmlNode a = child.Attribute("maxArcID")) maxArcId_ = XmlGetNodeInteger(a, 0);
    if (TXmlNode a = child.Attribute("maxKontID")) maxKontId_ = XmlGetNodeInteger(a, 0);
    if (TXmlNode a = child.Attribute("maxCrkID")) maxCrkId_ = XmlGetNodeInteger(a, 0);
    if (TXmlNode a = child.Attribute("maxBoxID")) maxBoxId_ = XmlGetNodeInteger(a, 0);
  } else if (child.NameIs("Models")) {
    ReadModels(child);
  } else if (child.NameIs("Commands")) {
    ReadCommands(child);
  }
}

// Writes the complete element, with id and name as attributes because LoadSegmentData needs them
// before it goes through the children. Element and attribute names must match those tested in
// ReadElement, or the value is lost on the next load.
void tXBSegmentData::WriteXml(TXmlStreamWriter& out) {
  out.StartElement("Segment");
  out.Attribute("id", std::to_string(id_));
  out.Attribute("name", name_);

  out.StartElement("BasePoint");
  out.Attribute("x", XbFloatText(basePointX_));
  out.Attribute("y", XbFloatText(basePointY_));
  out.EndElement();
  WriteBox(out, "Shell", shell_);
  WriteBox(out, "CurrentView", GetCurrentView());
  WriteBox(out, "SavedView", GetSavedView());
  WriteText(out, "Notch", XbBoolElementText(notch_));
  WriteText(out, "autoLock", XbBoolElementText(autoLock_));
  WriteLayers(out);

  out.StartElement("DrawSettings");
  out.Attribute("lineType", std::to_string(lineType_));
  out.Attribute("color", std::to_string(GetColor()));
  out.Attribute("font", GetFontName());
  out.Attribute("fontSize", XbFloatText(GetFontSize()));
  out.Attribute("layer", std::to_string(GetCurrentLayer()));
  out.EndElement();

  out.StartElement("Filter");
  WriteFilter(out, "ByType", typeFilter_, kTypeNames);
  WriteFilter(out, "ByLine", lineFilter_, kLineNames);
  WriteFilter(out, "ByColor", colorFilter_, kColorNames);
  out.EndElement();

  out.StartElement("Visibility");
  out.Attribute("geometry", XbBoolText(showGeometry_));
  out.Attribute("graphics", XbBoolText(showGraphics_));
  out.EndElement();
  out.StartElement("Snaps");
  // Writes all the snap names, set or not, by testing bit after bit; a value of 34 gives True for
  // "endLine" and "grid" and False for the rest.
  for (size_t bit = 0; bit < std::size(kSnapNames); ++bit)
    out.Attribute(kSnapNames[bit], XbBoolText((snaps_ >> bit) & 1));
  out.EndElement();
  out.StartElement("MaxIDs");
  out.Attribute("maxCutID", std::to_string(maxCutId_));
  out.Attribute("maxArcID", std::to_string(maxArcId_));
  out.Attribute("maxKontID", std::to_string(maxKontId_));
  out.Attribute("maxCrkID", std::to_string(maxCrkId_));
  out.Attribute("maxBoxID", std::to_string(maxBoxId_));
  out.EndElement();

  WriteModels(out);
  WriteCommands(out);
  WriteUndoList(out);
  out.EndElement();
}

}  // namespace kv
