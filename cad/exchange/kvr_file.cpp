/*
 * Walks a parsed DXF drawing and turns it into program lines in Output or, without ProgramText,
 * into binary records passed to RecordWriter. Generate resets the run's state, counts what the
 * nested blocks would expand to, then sends TABLES and ENTITIES through DispatchEntities, which
 * picks a handler by the entity's name. INSERT and DIMENSION come back into DispatchEntities with
 * a block, so Transforms and insertChain_ work as stacks that must be popped in step. Element
 * numbers, current attributes and the names used in error messages are shared through KvrOptions.
 * A failing entity is reported and skipped, while EKVRExpansionLimit ends the whole import.
 */
#include "cad/exchange/kvr_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_opened_bases.h"
#include "core/library_folder.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv::cad {

// ---------------------------------------------------------------- parameters

namespace {

// Rewinds the cursor first, so the result does not depend on an earlier search. The readers below
// thus move the cursor of the container they read, and a caller walking that same container by
// Cursor loses its place.
TDXFElement* FindFirst(TDXFContainer& e, std::string_view code) {
  e.Cursor = 0;
  return e.Find(code);
}

// Marked noreturn because the callers dereference their pointer right after the null test.
[[noreturn]] void Missing(std::string_view code) {
  throw EKVRGeneratorError("Missing group " + std::string(code));
}

}  // namespace

// Tells of presence alone, whatever the value's type. A group stored with another type passes here
// and still makes KvrReal, KvrInt or KvrStr throw.
bool KvrHas(TDXFContainer& e, std::string_view code) { return FindFirst(e, code) != nullptr; }

// A group of another type counts as absent: an integer parameter under this code gives the
// fallback and is not converted.
double KvrRealOr(TDXFContainer& e, std::string_view code, double otherwise) {
  const auto* p = dynamic_cast<const TDXFReParam*>(FindFirst(e, code));
  return p ? p->Value : otherwise;
}

// Throws when the group is absent or not a real. Inside a handler this abandons the entity, and
// DispatchEntities reports it and goes on with the next.
double KvrReal(TDXFContainer& e, std::string_view code) {
  const auto* p = dynamic_cast<const TDXFReParam*>(FindFirst(e, code));
  if (!p) Missing(code);
  return p->Value;
}

int32_t KvrIntOr(TDXFContainer& e, std::string_view code, int32_t otherwise) {
  const auto* p = dynamic_cast<const TDXFIntParam*>(FindFirst(e, code));
  return p ? p->Value : otherwise;
}

int32_t KvrInt(TDXFContainer& e, std::string_view code) {
  const auto* p = dynamic_cast<const TDXFIntParam*>(FindFirst(e, code));
  if (!p) Missing(code);
  return p->Value;
}

std::string KvrStrOr(TDXFContainer& e, std::string_view code, std::string_view otherwise) {
  const auto* p = dynamic_cast<const TDXFStrParam*>(FindFirst(e, code));
  return p ? p->Value : std::string(otherwise);
}

std::string KvrStr(TDXFContainer& e, std::string_view code) {
  const auto* p = dynamic_cast<const TDXFStrParam*>(FindFirst(e, code));
  if (!p) Missing(code);
  return p->Value;
}

// ---------------------------------------------------------------- the generator

TKVRFile::TKVRFile(TDXFFile& dxf) : dxf_(dxf) {
  // WriteRecord calls this without testing it, so it must stay set; Reporter is tested before use
  // and may be empty.
  RecordWriter = [](const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset) {
    AddRecord(bytes, high, page, offset);
  };
  Reporter = [](const std::string& text) {
    platform::MessageBox(text, platform::FromUtf8("Импорт DXF"), platform::MB_OK | platform::MB_ICONERROR);
  };
  try {
    if (TDXFContainer* header = dxf.Section("HEADER")) {
      Tolerance = 1e-6;
      for (const auto& item : header->Items)
        if (item->Name == "$LUPREC") {
          // A $LUPREC of 4 gives a tolerance of 0.0001. If its group 70 is missing, KvrInt throws
          // and the 1e-6 set above stays.
          auto* v = static_cast<TDXFContainer*>(item.get());
          Tolerance = std::pow(10.0, -KvrInt(*v, "70"));
        }
    }
  } catch (const std::exception&) {
    // A damaged header leaves the tolerance as far as it got.
  }
}

// The two addresses go both ways: they seed KvrOptions, WriteRecord replaces them with the place
// of the record it has just written, and the final values are handed back at the end.
void TKVRFile::Generate(int32_t colourIndex, int32_t precision, bool programText, double approxTol,
                        bool directPolylines, int32_t& recAddr, int32_t& recAddr2) {
  TKvrOptions& o = KvrOptions;
  o.ColourIndex = colourIndex;
  o.Precision = precision;
  o.ProgramText = programText;
  o.ApproxTol = approxTol;
  o.DirectPolylines = directPolylines;
  o.RecAddr = recAddr;
  o.RecAddr2 = recAddr2;
  // New definitions follow the program's own; no program can name element 0.
  if (KigiPointTable && KigiLineTable && KigiCircleTable && KigiKontElemTable) {
    // With Last at 7, the first new point is P8.
    o.NextP = KigiPointTable->Last + 1;
    o.NextL = KigiLineTable->Last + 1;
    o.NextC = KigiCircleTable->Last + 1;
    o.NextK = KigiKontElemTable->Last + 1;
  } else {
    o.NextP = o.NextL = o.NextC = o.NextK = 1;
  }
  KvrLayerTable.clear();
  ContourList.clear();
  ContourAttrs.clear();
  CloseByFirst = false;
  IsMText = InDimBlock = DimThin = DimBlockStyle = false;
  DimTextHeight = DimTextWidth = 0;
  Failures = 0;
  o.EntityName.clear();
  o.FontNo = 1;
  TDogFontTable fonts{};
  GetFntTab(&fonts);
  for (int i = 0; i < 10; ++i)
    if (platform::AnsiUpperCase(fonts.Name[i].View()) == "FONTR.CHR") {
      // Font numbers count from 1, so a match at index 3 gives 4. Without a match the 1 set above
      // remains.
      o.FontNo = i + 1;
      break;
    }
  Stopped.clear();
  bytes_ = 0;
  // Nested inserts are counted before anything is written, so that a drawing past the limit
  // writes nothing.
  std::vector<std::string> chain;
  if (TDXFContainer* entities = dxf_.Section("ENTITIES"); entities && ExpandedEntities(*entities, chain) > kMaxEntities)
    Stopped = platform::FromUtf8("Импорт DXF остановлен: вставки блоков дают больше " + std::to_string(kMaxEntities) +
                                 " элементов.");
  // TABLES has to come first: ReadLayers fills KvrLayerTable there, before entities ask for layer
  // numbers, colours and line types by layer name.
  for (const char* section : {"TABLES", "ENTITIES"}) {
    if (!Stopped.empty()) break;
    o.SectionName = section;
    if (TDXFContainer* s = dxf_.Section(section)) {
      try {
        // Handler failures are already caught per entity inside this call. The general catch below
        // takes what fails outside a handler.
        DispatchEntities(*s);
      } catch (const EKVRExpansionLimit& e) {
        Stopped = e.what();
      } catch (const std::exception&) {
        Report();
      }
    }
  }
  // A stopped import counts as one more failure and leaves no text and no contours. Records
  // already handed to RecordWriter are out of reach here.
  if (!Stopped.empty()) {
    ++Failures;
    Output.clear();
    ContourList.clear();
    ContourAttrs.clear();
    if (Reporter) Reporter(Stopped);
  }
  recAddr = o.RecAddr;
  recAddr2 = o.RecAddr2;
}

// Names are matched exactly, case included. A null result makes DispatchEntities pass over the
// entity without a report or a counted failure.
TKVRFile::THandler TKVRFile::HandlerOf(std::string_view n) {
  if (n == "CIRCLE") return &TKVRFile::DoCircle;
  if (n == "ARC") return &TKVRFile::DoArc;
  if (n == "POLYLINE") return &TKVRFile::DoPolyline;
  if (n == "LWPOLYLINE") return &TKVRFile::DoLwPolyline;
  if (n == "POINT") return &TKVRFile::DoPoint;
  if (n == "LINE") return &TKVRFile::DoLine;
  if (n == "XLINE") return &TKVRFile::DoXLine;
  if (n == "INSERT") return &TKVRFile::DoInsert;
  if (n == "SPLINE") return &TKVRFile::DoSpline;
  if (n == "SOLID") return &TKVRFile::DoSolid;
  if (n == "HATCH") return &TKVRFile::DoHatch;
  if (n == "LAYER") return &TKVRFile::ReadLayers;
  if (n == "TEXT" || n == "MTEXT") return &TKVRFile::DoText;
  if (n == "DIMENSION") return &TKVRFile::DoDimension;
  return nullptr;
}

// Runs the handlers in drawing order, and is entered again by DoInsert and DoDimension for the
// entities of a block. The loop goes by index because that index is also what the container's
// cursor is set to.
void TKVRFile::DispatchEntities(TDXFContainer& container) {
  for (size_t i = 0; i < container.Items.size(); ++i) {
    auto* child = dynamic_cast<TDXFContainer*>(container.Items[i].get());
    if (!child) continue;  // the parameters of a block header
    // Set before the handler runs, since Report takes the name in its message from here.
    KvrOptions.EntityName = child->Name;
    const THandler handler = HandlerOf(child->Name);
    if (!handler) continue;
    const bool text = handler == &TKVRFile::DoText;
    // A dimension's block gives only its texts unless dimensions come as sets of elements.
    if (InDimBlock && !KvrOptions.DimsAsSets && !text) continue;
    // The walk of a polyline's vertices starts behind it.
    container.Cursor = static_cast<int32_t>(i);
    // TEXT and MTEXT share DoText, and this flag is how they are told apart. It is cleared on the
    // way out, whether the handler returns or throws.
    IsMText = child->Name == "MTEXT";
    try {
      (this->*handler)(*child, container);
    } catch (const EKVRExpansionLimit&) {
      // The limit has to travel up through the nested calls to Generate. Handled like other
      // errors, it would cost one entity and the import would carry on past the limit.
      IsMText = false;
      throw;
    } catch (const std::exception&) {
      Report();
    }
    IsMText = false;
  }
  // A nested call leaves this value too, which is why DoDimension saves and restores the name
  // around its own call: a later failure must still be reported under the dimension's name.
  KvrOptions.EntityName = "NIL";
}

// Counts child containers, with or without a handler, and adds the contents of a block at every
// insertion. A line and two inserts of a block of 10 entities give 3 + 2 * 10 = 23.
int64_t TKVRFile::ExpandedEntities(TDXFContainer& container, std::vector<std::string>& chain) {
  TDXFContainer* blocks = dxf_.Section("BLOCKS");
  int64_t count = 0;
  for (const auto& item : container.Items) {
    auto* child = dynamic_cast<TDXFContainer*>(item.get());
    if (!child) continue;
    ++count;
    if (blocks && (child->Name == "INSERT" || child->Name == "DIMENSION")) {
      const std::string name = KvrStrOr(*child, "2", "");
      // A block that inserts itself, or nests too deep, fails in its handler.
      if (std::find(chain.begin(), chain.end(), name) == chain.end() &&
          static_cast<int32_t>(chain.size()) < kMaxInsertDepth)
        for (const auto& b : blocks->Items)
          if (b->Name == name) {
            // The chain holds just the names on the current path, so a block inserted twice side
            // by side is counted twice, while one that contains itself is not followed again.
            chain.push_back(name);
            count += ExpandedEntities(*static_cast<TDXFContainer*>(b.get()), chain);
            chain.pop_back();
            break;
          }
    }
    // Leaving early keeps the walk short when blocks multiply. Past the limit the result tells
    // only that it was exceeded, not by how much.
    if (count > kMaxEntities) return count;
  }
  return count;
}

// The extra byte stands for the line's end. Counting comes before storing, so the line that
// crosses the limit is not added.
void TKVRFile::AddLine(std::string text) {
  CountBytes(text.size() + 1);
  Output.push_back(std::move(text));
}

// Text and records draw on one total, which Generate sets to zero. A total of exactly
// kMaxOutputBytes still passes.
void TKVRFile::CountBytes(size_t bytes) {
  bytes_ += static_cast<int64_t>(bytes);
  if (bytes_ > kMaxOutputBytes)
    throw EKVRExpansionLimit(platform::FromUtf8("Импорт DXF остановлен: текст программы и записи длиннее " +
                                                std::to_string(kMaxOutputBytes) + " байт."));
}

// The message is built from the entity and section names in KvrOptions; the text of the exception
// itself is not shown.
void TKVRFile::Report() {
  ++Failures;
  const std::string support = RegReadStringUserMachine(std::string(kProductKey) + "\\KavroCAD", kKvrSupportValue);
  std::string text = platform::FromUtf8("Ошибка импортирования элемента \"") + KvrOptions.EntityName +
                     platform::FromUtf8("\", секция \"") + KvrOptions.SectionName + "\".\r\n" +
                     platform::FromUtf8("Элемент будет пропущен.\r\n");
  if (support.empty())
    text += platform::FromUtf8("Пожалуйста, пошлите этот файл в службу поддержки.");
  else
    text += platform::FromUtf8("Пожалуйста, пошлите этот файл в службу поддержки по адресу ") + support + ".";
  if (Reporter) Reporter(text);
}

// ---------------------------------------------------------------- texts

TKvrAttrs TKVRFile::Attributes(TDXFContainer& e) {
  // Absent groups fall back to layer "0", colour 256 (by layer in DXF) and line type BYLAYER, so
  // an entity with none of them takes its look from the layer.
  const std::string layer = KvrStrOr(e, "8", "0");
  const int32_t colour = KvrColour(KvrIntOr(e, "62", 256), layer);
  // A dimension's block is drawn thin: with its line types, and without them when its
  // elements come as sets.
  const bool thin = DimBlockStyle || (DimThin && !KvrHas(e, "6"));
  const int32_t style = thin ? 2 : KvrLineStyle(KvrStrOr(e, "6", "BYLAYER"), layer);
  return {KvrLayerNumber(layer), colour, style};
}

// Writes only what differs from the state the program text has reached, and then records the new
// state. With 3, 7, 2 current, the attributes 3, 7, 1 give the single line "SetLine 1". A style of
// -99 leaves the line type as it is.
void TKVRFile::WriteAttributes(const TKvrAttrs& a) {
  TKvrOptions& o = KvrOptions;
  if (a[0] != o.CurLayer) {
    AddLine("Layer N" + KvrFormatInt(a[0]));
    o.CurLayer = a[0];
  }
  if (a[1] != o.CurColour) {
    AddLine("GrCol " + KvrFormatInt(a[1]));
    o.CurColour = a[1];
  }
  if (a[2] != -99 && a[2] != o.CurStyle) {
    AddLine("SetLine " + KvrFormatInt(a[2]));
    o.CurStyle = a[2];
  }
}

// Must run before the contour is finished, because ContourItem stores PolyAttr beside the finished
// contour's number.
void TKVRFile::TakePolyAttributes(TDXFContainer& e) {
  PolyAttr = Attributes(e);
  // The contour is drawn with the polyline's own attributes.
  if (KvrOptions.ProgramText && !KvrOptions.ContoursOnly && !KvrOptions.DirectPolylines) WriteAttributes(PolyAttr);
}

// For points still in block coordinates. DoDimension calls PointDefinition directly because its
// points have been transformed already and would otherwise be transformed twice.
void TKVRFile::PointText(double x, double y) {
  TransformPoint(x, y);
  PointDefinition(x, y);
}

// Takes the next free number and advances it, so right after the call the new point is NextP - 1.
// ContourItem and the dimension statements refer to points that way.
void TKVRFile::PointDefinition(double x, double y) {
  AddLine("P" + KvrFormatInt(KvrOptions.NextP++) + "=X(" + KvrFormatReal(x) + "),Y(" + KvrFormatReal(y) + ")");
}

void TKVRFile::CircleText(double x, double y, double r) {
  TransformPoint(x, y);
  AddLine("C" + KvrFormatInt(KvrOptions.NextC++) + "=X(" + KvrFormatReal(x) + "),Y(" + KvrFormatReal(y) + "),R(" +
          KvrFormatReal(TransformRadius(r)) + ")");
}

void TKVRFile::LineText(int32_t a, int32_t b) {
  AddLine("L" + KvrFormatInt(KvrOptions.NextL++) + "=P" + KvrFormatInt(a) + ",P" + KvrFormatInt(b));
}

namespace {

// The names an item of a contour line holds ("P1,L1," holds two).
int32_t NamesIn(std::string_view item) { return static_cast<int32_t>(std::count(item.begin(), item.end(), ',')); }

}  // namespace

// Builds a contour piece by piece: kind 0 opens it, 11 and 12 append, and other kinds finish it,
// 21 with a closing point. The points are found by counting back from NextP, so the caller must
// define its points in step with these calls. With NextP at 10, P1 is "P9" and P2 is "P8".
void TKVRFile::ContourItem(int kind, const std::string& item) {
  TKvrOptions& o = KvrOptions;
  const std::string P1 = "P" + KvrFormatInt(o.NextP - 1), P2 = "P" + KvrFormatInt(o.NextP - 2);
  switch (kind) {
    case 0:
      kLine_ = "K" + KvrFormatInt(o.NextK) + "=" + item;
      kStart_ = o.NextK++;
      kCount_ = NamesIn(item);
      return;
    case 11:
    case 12:
      // A full line is stored and the contour goes on in the next K. Kind 11 ends the old line
      // with P2; kind 12 drops its trailing comma and opens the new line with a point instead, P2
      // or, with CloseByFirst, P1.
      if (kCount_ + NamesIn(item) > kContourItemsPerLine) {
        if (kind == 11)
          kLine_ += P2;
        else if (!kLine_.empty() && kLine_.back() == ',')
          kLine_.pop_back();
        AddLine(kLine_);
        const std::string head = "K" + KvrFormatInt(o.NextK++) + "=";
        kLine_ = head;
        if (kind == 12) kLine_ += (CloseByFirst ? P1 : P2) + ",";
        // An item that is just the point the new line already opens with is not repeated: after
        // "K6=P8," the item "P8," adds nothing.
        if (kLine_.find(item) == std::string::npos) kLine_ += item;
        kCount_ = NamesIn(std::string_view(kLine_).substr(head.size()));
      } else {
        kLine_ += item;
        kCount_ += NamesIn(item);
      }
      return;
    default: {
      if (kind == 21)
        kLine_ += P1;
      else if (!kLine_.empty() && kLine_.back() == ',')
        kLine_.pop_back();
      AddLine(kLine_);
      // A contour of many lines is joined by lines of at most kContourItemsPerLine parts each,
      // and those again, until one contour remains.
      std::vector<int32_t> parts;
      // Takes the numbers from kStart_ up to NextK as this contour's lines, so no other contour
      // may be numbered between kind 0 and the finish.
      for (int32_t k = kStart_; k < o.NextK; ++k) parts.push_back(k);
      // Were the limit 20, lines K1 to K41 would give K42 and K43, with K41 carried over alone,
      // and the next round K44=K42,K43,K41. The order along the contour is kept. The limit must be
      // at least 2, or a round would not shorten the list.
      while (parts.size() > 1) {
        std::vector<int32_t> joined;
        for (size_t i = 0; i < parts.size(); i += kContourItemsPerLine) {
          const size_t end = std::min(parts.size(), i + kContourItemsPerLine);
          if (end - i == 1) {
            joined.push_back(parts[i]);
            continue;
          }
          std::string join = "K" + KvrFormatInt(o.NextK) + "=";
          for (size_t j = i; j < end; ++j) join += (j > i ? ",K" : "K") + KvrFormatInt(parts[j]);
          AddLine(join);
          joined.push_back(o.NextK++);
        }
        parts = std::move(joined);
      }
      // The contour stays defined here but is neither drawn nor listed. Whether it took one line
      // or several rounds of joining, the whole contour is K number NextK - 1.
      if (o.ContoursOnly) return;
      if (o.ProgramText) {
        AddLine("OutKont K" + KvrFormatInt(o.NextK - 1));
      } else {
        // The two lists run in parallel: entry i of one belongs to entry i of the other, so they
        // must grow and be cleared together.
        ContourList.push_back(o.NextK - 1);
        ContourAttrs.push_back(PolyAttr);
      }
    }
  }
}

// Goes from the innermost insert outwards, the reverse of the order DoInsert pushes. An inner
// scale of 2 inside an outer shift of 10 takes x = 1 to 2 and then 12; the other order would give
// 22.
void TKVRFile::TransformPoint(double& x, double& y) const {
  for (auto t = Transforms.rbegin(); t != Transforms.rend(); ++t) t->Apply(x, y);
}

// Takes the size of ScaleX and drops its sign, so a mirrored insert with -2 turns a radius of 3
// into 6, not -6.
double TKVRFile::TransformRadius(double r) const {
  for (const TPlanarTrans& t : Transforms)
    if (t.Scale) r *= std::fabs(t.ScaleX);
  return r;
}

// Adds up the rotations without bringing the sum back into one turn: 350 degrees inside an insert
// turned by 30 gives 380.
double TKVRFile::TransformAngle(double degrees) const {
  for (const TPlanarTrans& t : Transforms)
    if (t.Rotate) degrees += std::atan2(t.SinA, t.CosA) * 180 / M_PI;
  return degrees;
}

// ---------------------------------------------------------------- records

void TKVRFile::WriteRecord(const void* record, size_t size) {
  // Counted before writing, so the record that crosses the limit is not written.
  CountBytes(size);
  int32_t page = -1, offset = -1;
  // The writer takes the index of the last byte, not the length: a record of 40 bytes is passed
  // with 39.
  RecordWriter(static_cast<const uint8_t*>(record), static_cast<int32_t>(size) - 1, &page, &offset);
  KvrOptions.RecAddr = page;
  KvrOptions.RecAddr2 = offset;
}

namespace {

// Clears the whole structure because it is written out byte for byte. The attributes are clamped
// to fit their byte fields: layer 300 becomes 255, colour 20 becomes 15 and style -99 becomes 0.
template <typename Record>
Record NewRecord(uint8_t code, const TKvrAttrs& a) {
  Record r;
  std::memset(&r, 0, sizeof r);
  r.Head.Code = code;
  r.Head.Length = sizeof r;
  r.Head.Layer = static_cast<uint8_t>(std::clamp(a[0], 0, 255));
  r.Head.Color = static_cast<uint8_t>(std::clamp(a[1], 0, 15));
  r.Head.LineType = static_cast<uint8_t>(std::clamp(a[2], 0, 255));
  return r;
}

// Throws where the value has no Real48 form. The callers below fill their fields before
// WriteRecord, so such a failure skips the entity and leaves no partial record.
Real48 FileR48(double v) {
  Real48 r{};
  if (!Real48TryEncode(v, r)) throw EKVRGeneratorError("Number out of range");
  return r;
}

}  // namespace

// Takes final coordinates. Unlike CircleText, the record functions do not apply Transforms, so
// that is the caller's part.
void TKVRFile::LineRecord(const TKvrAttrs& a, double x1, double y1, double x2, double y2) {
  auto r = NewRecord<TDogCut>(kDogCut, a);
  r.X1 = FileR48(x1);
  r.X2 = FileR48(x2);
  r.Y1 = FileR48(y1);
  r.Y2 = FileR48(y2);
  WriteRecord(&r, sizeof r);
}

void TKVRFile::CircleRecord(const TKvrAttrs& a, double cx, double cy, double radius) {
  auto r = NewRecord<TDogCrk>(kDogCrk, a);
  r.CX = FileR48(cx);
  r.CY = FileR48(cy);
  r.Radius = FileR48(radius);
  WriteRecord(&r, sizeof r);
}

void TKVRFile::ArcRecord(const TKvrAttrs& a, double start, double end, double cx, double cy, double radius) {
  auto r = NewRecord<TDogArc>(kDogArc, a);
  r.StartAngle = FileR48(start);
  r.EndAngle = FileR48(end);
  r.CX = FileR48(cx);
  r.CY = FileR48(cy);
  r.Radius = FileR48(radius);
  WriteRecord(&r, sizeof r);
}

// ---------------------------------------------------------------- planes

TOCS TKVRFile::MakePlane(TDXFContainer& e, bool useElevation) {
  const double elevation = useElevation ? KvrRealOr(e, "30", 0) : 0;
  // The number is the index the plane would get if UsePlane appended it: with two planes stored,
  // the name is "Plane-2".
  const std::string name = "Plane-" + KvrFormatInt(static_cast<int64_t>(Planes.size()));
  // One component of the normal is enough to make a plane of its own; the absent ones count as 0.
  if (KvrHas(e, "210") || KvrHas(e, "220") || KvrHas(e, "230"))
    return TOCS::Create(name, elevation, {KvrRealOr(e, "210", 0), KvrRealOr(e, "220", 0), KvrRealOr(e, "230", 0)});
  if (elevation != 0) return TOCS::Create(name, elevation, {0, 0, 1});
  return TOCS::CreateDefault();
}

bool TKVRFile::SamePlane(const TOCS& a, const TOCS& b) const {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(a.Normal[i] - b.Normal[i]) > Tolerance) return false;
  return std::fabs(a.Elevation - b.Elevation) <= Tolerance;
}

// Tries the current plane first, then the stored ones, and appends only when none matches. Since
// the list grows at its end, indices taken earlier keep their meaning.
void TKVRFile::UsePlane(TOCS plane) {
  if (CurrentPlane >= 0 && SamePlane(Planes[static_cast<size_t>(CurrentPlane)], plane)) return;
  for (size_t i = 0; i < Planes.size(); ++i)
    if (SamePlane(Planes[i], plane)) {
      CurrentPlane = static_cast<int32_t>(i);
      return;
    }
  Planes.push_back(std::move(plane));
  CurrentPlane = static_cast<int32_t>(Planes.size()) - 1;
}

// ---------------------------------------------------------------- LAYER and INSERT

void TKVRFile::ReadLayers(TDXFContainer& table, TDXFContainer&) {
  // Layers are created in the base only for a page of that kind. Otherwise Id stays 0 and the
  // table just keeps the name, colour and line type.
  tXBSegmentData* segment = KvrOptions.PageKind == kPageBase ? XbCurrentSegment() : nullptr;
  for (const auto& item : table.Items) {
    auto* entry = dynamic_cast<TDXFContainer*>(item.get());
    if (!entry) continue;
    TKvrLayer layer{0, entry->Name, KvrIntOr(*entry, "62", 0), KvrStrOr(*entry, "6", "")};
    if (segment) {
      tXBLayer* added = segment->AddLayer(segment->LayerHigh() + 2);
      added->SetName(entry->Name);
      added->SetFrozen(false);
      layer.Id = added->Number;
    }
    KvrLayerTable.push_back(std::move(layer));
  }
}

// Must be called before the name is pushed on insertChain_, or the block would be taken for its
// own parent. When A holds B and B inserts A, the chain is A, B and the second A is refused.
// Failure throws, so the reference returned is always to a block found.
TDXFContainer& TKVRFile::InsertableBlock(const std::string& name) {
  TDXFContainer* blocks = dxf_.Section("BLOCKS");
  TDXFContainer* block = nullptr;
  if (blocks)
    for (const auto& b : blocks->Items)
      if (b->Name == name) block = static_cast<TDXFContainer*>(b.get());
  if (!block) throw EKVRGeneratorError("Block not found: " + name);
  if (std::find(insertChain_.begin(), insertChain_.end(), name) != insertChain_.end() ||
      static_cast<int32_t>(insertChain_.size()) >= kMaxInsertDepth)
    throw EKVRGeneratorError("Block inserts itself: " + name);
  return *block;
}

void TKVRFile::DoInsert(TDXFContainer& e, TDXFContainer&) {
  TPlanarTrans t;
  if (KvrHas(e, "50")) {
    const double a = KvrReal(e, "50") * M_PI / 180;
    t.Rotate = true;
    t.SinA = std::sin(a);
    t.CosA = std::cos(a);
  }
  t.Dx = KvrRealOr(e, "10", 0);
  t.Dy = KvrRealOr(e, "20", 0);
  t.ScaleX = KvrRealOr(e, "41", 1);
  t.ScaleY = KvrRealOr(e, "42", 1);
  t.Scale = t.ScaleX != 1 || t.ScaleY != 1;
  UsePlane(MakePlane(e, true));
  const std::string name = KvrStrOr(e, "2", "");
  // Looked up before anything is pushed, so a missing or recursive block leaves both stacks as
  // they were.
  TDXFContainer* block = &InsertableBlock(name);
  t.BaseX = block->FindReal("10");
  t.BaseY = block->FindReal("20");
  t.MoveX = t.MoveY = true;
  Transforms.push_back(t);
  insertChain_.push_back(name);
  // The destructor pops both stacks on an exception as well. Without that, entities after a
  // stopped block would still be moved by its transform.
  struct Pop {
    TKVRFile& f;
    ~Pop() {
      f.Transforms.pop_back();
      f.insertChain_.pop_back();
    }
  } pop{*this};
  DispatchEntities(*block);
}

}  // namespace kv::cad
