#pragma once
// The DXF-to-program generator: turns the tree of a DXF drawing into lines of program text
// (point, line, circle and contour definitions and drawing statements) or into records of the
// current graphics base, by the options of KvrOptions. A failing entity is reported through
// the message box and skipped; the rest imports.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/kvr_options.h"
#include "cad/exchange/kvr_plane.h"

namespace kv::cad {

// The editor's registry value (under the product key's "KavroCAD") that holds the support
// address named in the error report; none when it is empty or missing.
inline constexpr char kKvrSupportValue[] = "SupportAddress";

using TKvrAttrs = std::array<int32_t, 3>;  // layer, colour, line style

// A vertex of a polyline: x, y and the bulge of the segment that leaves it.
struct TKvrVertex {
  double X = 0, Y = 0, Bulge = 0;
};

// Where a text goes: the point, the direction (degrees) and the height, after the INSERT
// stack; the layer and colour it is drawn with.
struct TKvrTextPlace {
  double X = 0, Y = 0, Angle = 0, Height = 3;
  int32_t Layer = 1, Colour = 15;
};

class TKVRFile {
 public:
  // Appends a record to the current base: the record's bytes, its highest index, and the
  // address it got (page, offset).
  using TRecordWriter = std::function<void(const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset)>;

  explicit TKVRFile(TDXFFile& dxf);

  void Generate(int32_t colourIndex, int32_t precision, bool programText, double approxTol, bool directPolylines,
                int32_t& recAddr, int32_t& recAddr2);
  // A line of program text; EKVRExpansionLimit past kMaxOutputBytes.
  void AddLine(std::string text);

  std::vector<std::string> Output;
  std::vector<TOCS> Planes;
  std::vector<TPlanarTrans> Transforms;
  double Tolerance = 0;
  int32_t CurrentPlane = -1;
  TKvrAttrs PolyAttr{1, 15, 1};
  std::vector<int32_t> ContourList;
  std::vector<TKvrAttrs> ContourAttrs;
  bool CloseByFirst = false;
  // Where records go; the run-time's AddRecord unless replaced.
  TRecordWriter RecordWriter;
  // Where the report of a failing entity goes (its lines, Windows-1251, joined by CR LF); the
  // message box unless replaced.
  std::function<void(const std::string& text)> Reporter;
  // The reports made by Generate.
  int32_t Failures = 0;
  // The report of the limit that stopped Generate (Windows-1251); empty when none did. The
  // text and the records written up to it are dropped by the callers.
  std::string Stopped;

  // Texts: set while an MTEXT is translated; its finished paragraphs.
  bool IsMText = false;
  std::vector<std::string> MTextParagraphs;
  // Set while a dimension's block is translated (DimThin = DimsAsSets); the largest height
  // and the summed widths of the texts met there.
  bool InDimBlock = false, DimThin = false, DimBlockStyle = false;
  double DimTextHeight = 0, DimTextWidth = 0;

  // The items after which a contour line is continued on a new one, and the most contours one
  // joining line lists: the run-time runs a contour statement of at most 254 items.
  static constexpr int32_t kContourItemsPerLine = 200;
  // INSERTs nested deeper than this fail.
  static constexpr int32_t kMaxInsertDepth = 64;
  // The most entities one import translates, counting each insert of a block anew, and the
  // most bytes of program text and records it writes: a few kilobytes of nested inserts
  // expand past any memory.
  static constexpr int64_t kMaxEntities = 1'000'000;
  static constexpr int64_t kMaxOutputBytes = int64_t{64} << 20;

 private:
  using THandler = void (TKVRFile::*)(TDXFContainer& entity, TDXFContainer& parent);

  void DispatchEntities(TDXFContainer& container);
  // The entities the container expands to, each insert of a block counted anew; stops
  // counting past kMaxEntities.
  int64_t ExpandedEntities(TDXFContainer& container, std::vector<std::string>& chain);
  // Counts what a line or a record adds; EKVRExpansionLimit past kMaxOutputBytes.
  void CountBytes(size_t bytes);
  void Report();

  // Attributes, definitions and contours.
  TKvrAttrs Attributes(TDXFContainer& e);
  void WriteAttributes(const TKvrAttrs& a);
  // PolyAttr from the entity; its attribute lines, when its contour will be drawn as text.
  void TakePolyAttributes(TDXFContainer& e);
  void PointText(double x, double y);
  // A point definition of a point already through the INSERT stack.
  void PointDefinition(double x, double y);
  void CircleText(double x, double y, double r);
  void LineText(int32_t a, int32_t b);
  void ContourItem(int kind, const std::string& item);
  void TransformPoint(double& x, double& y) const;
  double TransformRadius(double r) const;
  double TransformAngle(double degrees) const;

  // Records of the base.
  void WriteRecord(const void* record, size_t size);
  void LineRecord(const TKvrAttrs& a, double x1, double y1, double x2, double y2);
  void CircleRecord(const TKvrAttrs& a, double cx, double cy, double r);
  void ArcRecord(const TKvrAttrs& a, double start, double end, double cx, double cy, double r);
  void SegmentsToRecords(const std::vector<TKvrVertex>& vertices);
  void PolygonToRecords(const std::vector<TKvrVertex>& corners);

  // Planes.
  TOCS MakePlane(TDXFContainer& e, bool useElevation);
  void UsePlane(TOCS plane);
  bool SamePlane(const TOCS& a, const TOCS& b) const;

  // Handlers.
  void ReadLayers(TDXFContainer& table, TDXFContainer& parent);
  void DoInsert(TDXFContainer& e, TDXFContainer& parent);
  // The block of the BLOCKS section by its name; an error when there is none, or when it is
  // being inserted already (a block that inserts itself) or the inserts nest too deep.
  TDXFContainer& InsertableBlock(const std::string& name);
  void DoLine(TDXFContainer& e, TDXFContainer& parent);
  void DoCircle(TDXFContainer& e, TDXFContainer& parent);
  void DoArc(TDXFContainer& e, TDXFContainer& parent);
  void DoPoint(TDXFContainer& e, TDXFContainer& parent);
  void DoXLine(TDXFContainer& e, TDXFContainer& parent);
  void DoSolid(TDXFContainer& e, TDXFContainer& parent);
  void DoSpline(TDXFContainer& e, TDXFContainer& parent);
  void DoHatch(TDXFContainer&, TDXFContainer&) {}
  void DoText(TDXFContainer& e, TDXFContainer& parent);
  void DoDimension(TDXFContainer& e, TDXFContainer& parent);
  void DoPolyline(TDXFContainer& e, TDXFContainer& parent);
  void DoLwPolyline(TDXFContainer& e, TDXFContainer& parent);
  void PolylineWithBulges(const std::function<bool(TKvrVertex&)>& next, bool lw);
  void PolyfaceMesh(TDXFContainer& parent, int32_t first, double tolerance);
  static THandler HandlerOf(std::string_view name);

  // Texts.
  double TextWidthOf(const std::string& dos, double height) const;
  void WrapText(const std::string& dos, TKvrTextPlace& at, double referenceWidth, std::string& lastLine,
                TKvrTextPlace& lastAt);
  void WriteText(const std::string& dos, const TKvrTextPlace& at);
  void WriteTextWithStack(const std::string& dos, TKvrTextPlace& at, double referenceWidth, int attachment);
  void TextRecord(const std::string& dos, const TKvrTextPlace& at);

  TDXFFile& dxf_;
  // The contour line being built.
  std::string kLine_;
  int32_t kStart_ = 0, kCount_ = 0;
  // Vertices buffered for records (direct polylines).
  std::vector<TKvrVertex> buffer_;
  // Names of the blocks being inserted, outermost first.
  std::vector<std::string> insertChain_;
  // What this run has written.
  int64_t bytes_ = 0;
};

// Parameters of an entity by group code.
bool KvrHas(TDXFContainer& e, std::string_view code);
// A missing real or integer fails the entity.
double KvrReal(TDXFContainer& e, std::string_view code);
double KvrRealOr(TDXFContainer& e, std::string_view code, double otherwise);
int32_t KvrInt(TDXFContainer& e, std::string_view code);
int32_t KvrIntOr(TDXFContainer& e, std::string_view code, int32_t otherwise);
std::string KvrStrOr(TDXFContainer& e, std::string_view code, std::string_view otherwise);
// A missing string fails the entity.
std::string KvrStr(TDXFContainer& e, std::string_view code);

}  // namespace kv::cad
