/*
 * Writes the layers and the current segment as XML while the segment is drawn with the DogExport
 * hooks pointing here. Element opens a node for a record, and the primitive hooks add children to
 * that node, TDoc::Current, until the next record arrives. Finished nodes are streamed out by
 * TDoc::Flush, so the whole document need not stay in memory. DogExportXml first counts the stored
 * hatch lines, then walks the segment, then flushes the rest; the count has to come first because
 * it decides how long a hatch's node waits.
 */
#include "graphicsdb/exchange/dog_xml_export.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "core/short_string.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/exchange/dog_exchange.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "graphicsdb/format/dog_abi.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/file_write.h"
#include "platform/xml_stream_writer.h"

namespace kv {
namespace {

// One XML element held in memory. Children are owned through pointers, so the address that Add
// returns stays good while the vector grows.
struct TNode {
  std::string Name;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<std::unique_ptr<TNode>> Children;
  TNode* Add(std::string name) {
    Children.push_back(std::make_unique<TNode>());
    Children.back()->Name = std::move(name);
    return Children.back().get();
  }
  // Appends without looking for the name, so a name is to be set once per node; Get would return
  // the first.
  void Set(std::string name, std::string value) { Attributes.emplace_back(std::move(name), std::move(value)); }
  const std::string* Get(std::string_view name) const {
    for (const auto& a : Attributes)
      if (a.first == name) return &a.second;
    return nullptr;
  }
};

// The document as it goes out: the nodes of Data are written as soon as nothing can draw into
// them any more. A hatch's node waits for the last of the hatch's stored lines (they draw
// into it, and may come after other elements), and the nodes behind it wait with it.
struct TDoc {
  platform::TXmlStreamWriter* Writer = nullptr;
  // In the order of the records. Current and Hatches point into these nodes, so such a pointer is
  // good until Flush removes its node.
  std::deque<std::unique_ptr<TNode>> Waiting;
  // Takes the primitives drawn now; null drops them.
  TNode* Current = nullptr;
  std::array<uint8_t, 17> Kinds{};
  using TKey = std::pair<std::string, std::string>;  // a hatch's o1, o2
  std::map<TKey, int64_t> LinesLeft;                 // its stored lines not yet met
  std::map<TKey, TNode*> Hatches;                    // the first waiting node of each

  // The address is compared as text, so the node's o1 and o2 must be plain decimals like those
  // std::to_string makes for the hatch lines.
  static TKey KeyOf(const TNode& n) {
    const std::string *o1 = n.Get("o1"), *o2 = n.Get("o2");
    return {o1 ? *o1 : std::string(), o2 ? *o2 : std::string()};
  }
  static bool IsHatch(const TNode& n) { return n.Name == "hatch" && n.Get("o1") && n.Get("o2"); }
  void Flush(bool all);
};
TDoc* gDoc = nullptr;

void Write(platform::TXmlStreamWriter& w, const TNode& n) {
  w.StartElement(n.Name);
  for (const auto& a : n.Attributes) w.Attribute(a.first, a.second);
  for (const auto& c : n.Children) Write(w, *c);
  w.EndElement();
}

// Stops at the first node that can still grow, which keeps the file in record order. Take a hatch
// with one line left and a text behind it: when the line arrives the count falls to 0, but the
// hatch is Current and stays; the next record clears Current, and then both go out.
void TDoc::Flush(bool all) {
  while (!Waiting.empty()) {
    TNode& n = *Waiting.front();
    if (!all && &n == Current) return;
    if (IsHatch(n)) {
      const TKey key = KeyOf(n);
      if (!all && LinesLeft[key] > 0) return;
      // The entry goes just before its node is destroyed, and only if it names this very node,
      // since another node with the same address may be the one listed.
      if (auto h = Hatches.find(key); h != Hatches.end() && h->second == &n) Hatches.erase(h);
    }
    Write(*Writer, n);
    Waiting.pop_front();
  }
}

// The stored lines of each hatch in the current segment, by the hatch's address as its node
// names it.
void CountHatchLines(TDoc& d) {
  // Moves the position to the segment's end, so the caller saves and restores it. With no readable
  // page there are no counts, and no hatch waits for lines.
  if (!DogReadPage(Dog.Segment)) return;
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep())
    if (code == kDogHatchLine) {
      const TDogHatchLineView line(DogRecordPtr());
      ++d.LinesLeft[{std::to_string(line.OwnerPage()), std::to_string(line.OwnerOffset())}];
    }
}

const char* const kColours[16] = {"clBlack",    "clNavy",    "clGreen", "clBlue",  "clMaroon",  "clPurple",
                                  "clOlive",    "clGray",    "clDarkGray", "clSkyBlue", "clLime", "clAqua",
                                  "clRed",      "clFuchsia", "clYellow",   "clWhite"};

// The attributes a record kind names, into its node.
class TNodeAttributes final : public TDogAttributes {
 public:
  explicit TNodeAttributes(TNode* node) : n_(node) {}
  void Int(const char* name, int value) override { n_->Set(name, std::to_string(value)); }
  void Real(const char* name, double value) override { n_->Set(name, XmlExportReal(value)); }
  void Bool(const char* name, bool value) override { n_->Set(name, value ? "True" : "False"); }
  void StoredText(const std::string& name, const std::string& stored, bool oem) override {
    // Converted to ANSI before escaping.
    n_->Set(name, XmlExportText(oem ? platform::OemToAnsi(stored) : stored));
  }

 private:
  TNode* n_;
};

void Element(const uint8_t* r) {
  TDoc& d = *gDoc;
  const uint8_t code = r[0];
  // A kind left out takes neither a node nor the primitives drawn for it.
  const int kind = DogExportKind(code);
  // Cleared before anything else: the previous node becomes free to be written, and if this record
  // is left out its primitives find no node.
  d.Current = nullptr;
  if (code == kDogHatchLine) {
    const TDoc::TKey key{std::to_string(TDogHatchLineView(r).OwnerPage()),
                         std::to_string(TDogHatchLineView(r).OwnerOffset())};
    // Counted down even when the kind is left out; otherwise the hatch's node would hold back
    // everything behind it until the end.
    if (auto left = d.LinesLeft.find(key); left != d.LinesLeft.end() && left->second > 0) --left->second;
    // Its hatch's node takes its lines.
    if (!(kind > 0 && !d.Kinds[static_cast<size_t>(kind - 1)]))
      if (auto h = d.Hatches.find(key); h != d.Hatches.end()) d.Current = h->second;
    d.Flush(false);
    return;
  }
  d.Flush(false);
  // Flag 0 is not filtered here, so a record whose kind has no flag still gets a node if the kind
  // has a name.
  if (kind > 0 && !d.Kinds[static_cast<size_t>(kind - 1)]) return;
  // Its kind names the record's node.
  const TDogKind* own = DogKind(code);
  const char* name = own ? own->Name : nullptr;
  if (!name) return;
  d.Waiting.push_back(std::make_unique<TNode>());
  TNode* n = d.Waiting.back().get();
  n->Name = name;
  d.Current = n;
  // Model brackets carry neither layer nor colour in the output.
  if (code != kDogModel && code != kDogModelEnd) {
    const TDogShortHeadView head(r);
    n->Set("Layer", std::to_string(head.Layer()));
    n->Set("color", XmlExportColour(head.Color()));
  }
  if (own->Xml) {
    TNodeAttributes a(n);
    own->Xml(r, a);
  }
  // Has to follow the Xml call, the one place that can have set o1 and o2. emplace keeps an
  // earlier waiting node of the same address.
  if (TDoc::IsHatch(*n)) d.Hatches.emplace(TDoc::KeyOf(*n), n);
}

// The view's line style, as the primitive was drawn.
int32_t ViewLineType() {
  const TKGRView* v = GR();
  // Values from 1 up pass unchanged, where the DXF export keeps just 3 and 4.
  return v && v->lineType >= 1 ? v->lineType : 1;
}

// Null when no export runs or the record has no node; the callers then write nothing.
TNode* Primitive(const char* name) { return gDoc && gDoc->Current ? gDoc->Current->Add(name) : nullptr; }

void XmlLine(double x1, double y1, double x2, double y2, int32_t, int32_t) {
  if (TNode* n = Primitive("cut")) {
    n->Set("lineType", std::to_string(ViewLineType()));
    n->Set("x1", XmlExportReal(x1)), n->Set("y1", XmlExportReal(y1));
    n->Set("x2", XmlExportReal(x2)), n->Set("y2", XmlExportReal(y2));
  }
}
void XmlCircle(double cx, double cy, double r, int32_t, int32_t) {
  if (TNode* n = Primitive("crk")) {
    n->Set("lineType", std::to_string(ViewLineType()));
    n->Set("x1", XmlExportReal(cx)), n->Set("y1", XmlExportReal(cy)), n->Set("r", XmlExportReal(r));
  }
}
void XmlArcAngles(double cx, double cy, double a1, double a2, double r, int32_t, int32_t) {
  if (TNode* n = Primitive("arc")) {
    n->Set("lineType", std::to_string(ViewLineType()));
    n->Set("x1", XmlExportReal(cx)), n->Set("y1", XmlExportReal(cy));
    n->Set("a1", XmlExportReal(a1)), n->Set("a2", XmlExportReal(a2)), n->Set("r", XmlExportReal(r));
  }
}
// Shares the node name with the arc given by angles. The centre is again x1, y1, but the start is
// x2, y2 and the end x3, y3, and no line type is set.
void XmlArcPoints(double cx, double cy, double xs, double ys, double xe, double ye, double r) {
  if (TNode* n = Primitive("arc")) {
    n->Set("x1", XmlExportReal(cx)), n->Set("y1", XmlExportReal(cy));
    n->Set("x2", XmlExportReal(xs)), n->Set("y2", XmlExportReal(ys));
    n->Set("x3", XmlExportReal(xe)), n->Set("y3", XmlExportReal(ye)), n->Set("r", XmlExportReal(r));
  }
}
void XmlText(bool, std::string_view text, double height, double angle, double x, double y, int32_t, int32_t) {
  if (TNode* n = Primitive("text")) {
    n->Set("x1", XmlExportReal(x)), n->Set("y1", XmlExportReal(y)), n->Set("a1", XmlExportReal(angle));
    n->Set("h", XmlExportReal(height)), n->Set("text", XmlExportText(std::string(text)));
  }
}

}  // namespace

std::string XmlExportReal(double v) {
  // The text of printf's "%.15g", without its format parsing.
  char s[40];
  // At most 15 significant digits, with a point whatever the locale: 0.1 + 0.2 gives "0.3" and 2.0
  // gives "2". The longest results, such as "-1.23456789012345e-308", take 22 characters, well
  // within the buffer.
  return std::string(s, std::to_chars(s, s + sizeof s, v, std::chars_format::general, 15).ptr);
}

std::string XmlExportText(std::string text) {
  std::string out;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // XML 1.0 does not admit these control characters, so they go out as a percent sign and two
    // hex digits: byte 7 becomes "%07". Tab and the line ends are allowed and stay.
    if (b < 32 && b != '\t' && b != '\n' && b != '\r') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", b);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

std::string XmlExportColour(int colour) {
  // 12 gives "clRed", 16 gives "x16" and -1 gives "x-1", so an index outside the table is still
  // kept.
  return colour >= 0 && colour <= 15 ? kColours[colour] : "x" + std::to_string(colour);
}

bool DogExportXml(const std::string& file, const std::array<uint8_t, 17>& kinds) {
  platform::TFileReplacement out(file);
  platform::TXmlStreamWriter w(out);
  TDoc doc;
  doc.Writer = &w;
  doc.Kinds = kinds;
  w.StartElement("Root");
  w.StartElement("Layers");
  for (int k = 1; k <= kDogLastLayer; ++k) {
    const TDogLayerRecord& l = DogCurrentBase().Layers[k];
    if (!l.InUse) continue;
    w.StartElement("Layer");
    w.Attribute("num", std::to_string(k));
    w.Attribute("name", XmlExportText(l.Name.Str()));
    w.Attribute("frozen", l.Frozen ? "True" : "False");
    w.EndElement();
  }
  w.EndElement();
  w.StartElement("Data");
  const TDogExportHooks hooks = DogExport;
  const uint8_t graphics = DogBase.GraphicsOutput;
  const TDogSavedPosition at = DogSavePositionState();
  CountHatchLines(doc);
  // The count has moved the position; the walk and the final restore both rely on the saved one.
  DogRestorePositionState(at);
  gDoc = &doc;
  // Emptied first, so hooks not set below, such as those for polylines, stay empty during the
  // export instead of keeping an earlier user's functions.
  DogExport = {};
  DogExport.XmlRecord = Element;
  DogExport.Line = XmlLine;
  DogExport.Circle = XmlCircle;
  DogExport.Arc = XmlArcAngles;
  DogExport.XmlArc = XmlArcPoints;
  DogExport.Text = XmlText;
  DogOut.ExportMode = 2;
  DogBase.GraphicsOutput = 0;
  // Shared by both ways out. gDoc points at a local and must not outlive this call.
  auto restore = [&] {
    DogOut.ExportMode = 0;
    DogExport = hooks;
    DogBase.GraphicsOutput = graphics;
    gDoc = nullptr;
  };
  try {
    DogOutSegmToKcad(false, false, -1, TDogWindow{});
  } catch (...) {
    restore();
    throw;
  }
  DogRestorePositionState(at);
  restore();
  // Writes what still waits, at least the node of the last record, which no later record has
  // released. It goes through `doc` directly, so gDoc may already be null, and it must precede the
  // closing of Data and Root.
  doc.Flush(true);
  w.EndElement();
  w.EndElement();
  // The file is committed only if the document was finished without failure.
  return w.Finish() && out.Commit();
}

}  // namespace kv

// The editor's geometry flags and colours are taken and not used: the XML holds the segment.
KV_EXPORT void doExportXML(const kv::ShortString* file, uint8_t points, int32_t pointsLayer, uint8_t circles,
                           int32_t circlesLayer, uint8_t contours, int32_t contoursLayer, const uint8_t* kinds) {
  (void)points, (void)pointsLayer, (void)circles, (void)circlesLayer, (void)contours, (void)contoursLayer;
  try {
    std::array<uint8_t, 17> k;
    k.fill(1);
    // Reads 17 bytes; null exports all kinds.
    if (kinds) std::memcpy(k.data(), kinds, k.size());
    if (file) kv::DogExportXml(file->Str(), k);
  } catch (...) {
  }
}

KV_EXPORT kv::TDogBool exportXML(const kv::ShortString* file) {
  try {
    // A null name, a failed export and an exception all give 0.
    return file && kv::DogExportXml(file->Str());
  } catch (...) {
    return 0;
  }
}
