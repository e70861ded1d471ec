#pragma once
// The DXF writer: drawing primitives into a Release 12 DXF text over a template that holds
// the header, the tables and the opening of the ENTITIES section. Every group is two lines,
// the group code then the value; each entity takes the next handle (from 3, upper-case hex).
//
// Texts go out as the drawing program reads them back: "%" doubled for the control codes,
// the diameter, degree and plus-minus signs as their codes, and bytes below 32 in the caret
// form ("^J"), so that a line end stays inside its value.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace kv {

class TDxfWriter {
 public:
  ~TDxfWriter();
  // 0; -2 when the template name is empty or it cannot be opened, -1 when the output cannot
  // be made.
  int32_t Open(const std::string& templateFile, const std::string& outputFile);
  // Reals with this many decimals (2 unless set).
  void SetDecimals(int32_t decimals) { decimals_ = decimals < 0 ? 2 : decimals; }
  void WriteHeader(double xMin, double yMin, double xMax, double yMax);
  void Point(int32_t colour, double x, double y);
  void Line(int32_t colour, int32_t lineType, int32_t layer, double x1, double y1, double x2, double y2);
  void Circle(int32_t colour, int32_t lineType, int32_t layer, double cx, double cy, double r);
  // Angles in radians; an end below the start goes once round.
  void Arc(int32_t colour, int32_t lineType, int32_t layer, double cx, double cy, double r, double a1, double a2);
  void Text(std::string_view text, int32_t colour, int32_t layer, double x, double y, double angle, double height);
  void PolylineHead(int32_t colour, int32_t lineType);
  void Vertex(double x, double y);
  // The vertex starts an arc span to (xe, ye) about (cx, cy); direction above 0 counter-clockwise.
  void ArcVertex(double x, double y, double xe, double ye, double cx, double cy, double direction);
  void SeqEnd();
  // ENDSEC, EOF; false when a write failed.
  bool Close();
  bool IsOpen() const { return out_ != nullptr; }
  int32_t NextHandle() const { return handle_; }

  // The text as a DXF value (exposed for its tests).
  static std::string TextValue(std::string_view text);
  // tan of a quarter of the span's angle.
  static double Bulge(double x, double y, double xe, double ye, double cx, double cy, double direction);

 private:
  void Group(int code, std::string_view value);
  void Real(int code, double v);
  void Int(int code, int32_t v);
  void Entity(const char* name);
  void LineTypeGroups(int32_t lineType);
  void Raw(std::string_view line);
  void Flush();

  std::FILE* template_ = nullptr;
  std::FILE* out_ = nullptr;
  int32_t handle_ = 3;
  int32_t decimals_ = 2;
  bool failed_ = false;
  static constexpr size_t kBlock = 1 << 16;
  std::string buffer_;
};

}  // namespace kv
