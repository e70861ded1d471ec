/*
 * Writes a DXF drawing as text, in pairs of lines holding a group code and its value. The calls go
 * in order: Open, WriteHeader, the entities, Close. WriteHeader copies the template and puts the
 * drawing limits in after its version variable; the entities follow the template's last line, and
 * Close ends the section, so the template must finish inside an open one. Lines pass through Group
 * and Raw into one buffer, and a failed write is remembered until Close reports it.
 */
#include "graphicsdb/exchange/dog_dxf_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "core/plane_geometry.h"
#include "platform/paths.h"

namespace kv {
namespace {

constexpr double kDegrees = 57.295779513082320877;
// Layer of points and polylines, including their vertices and end mark; the other entities take
// theirs from the caller.
constexpr int32_t kFixedLayer = 0;

// One template line without its line end; false at the end.
bool ReadLine(std::FILE* f, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A last line without a line end still counts, and an empty line in the middle does not stop the
  // reading.
  return c != EOF || !line.empty();
}

std::string Trim(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

}  // namespace

// Without a Close the buffered lines are still written, but not the closing groups. After Close
// both pointers are null and nothing happens here.
TDxfWriter::~TDxfWriter() {
  if (template_) std::fclose(template_);
  if (out_) {
    Flush();
    std::fclose(out_);
  }
}

void TDxfWriter::Flush() {
  // A short write only sets the flag; the buffer is emptied all the same and writing goes on.
  if (out_ && !buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

// Returns 0, -2 when the template cannot be opened and -1 when the output cannot. After -1 the
// template stays open until Close or the destructor.
int32_t TDxfWriter::Open(const std::string& templateFile, const std::string& outputFile) {
  handle_ = 3;
  failed_ = false;
  if (templateFile.empty()) return -2;
  template_ = std::fopen(platform::NativePath(templateFile).c_str(), "rb");
  if (!template_) return -2;
  if (outputFile.empty()) return -1;
  out_ = std::fopen(platform::NativePath(outputFile).c_str(), "wb");
  if (!out_) return -1;
  return 0;
}

// Lines gather in a buffer written out a block at a time.
void TDxfWriter::Raw(std::string_view line) {
  if (!out_) return;
  buffer_.append(line);
  buffer_.append("\r\n", 2);
  if (buffer_.size() >= kBlock) Flush();
}

// The code right-aligned in three places ("%3d").
void TDxfWriter::Group(int code, std::string_view value) {
  char c[16] = {' ', ' ', ' '};
  char* end = std::to_chars(c + 3, c + sizeof c, code).ptr;
  const std::ptrdiff_t n = end - (c + 3);
  // The digits stand behind three spaces, and starting n places in leaves 3 - n of them: code 8
  // starts at c + 1 and gives two spaces and "8". Codes of three digits or more get no padding.
  const char* start = n >= 3 ? c + 3 : c + n;
  Raw(std::string_view(start, static_cast<size_t>(end - start)));
  Raw(value);
}

// "%12.*f" as the C library writes it into 64 bytes, without its padding.
void TDxfWriter::Real(int code, double v) {
  char s[400];
  const auto r = std::to_chars(s, s + sizeof s, v, std::chars_format::fixed, static_cast<int>(decimals_));
  if (r.ec == std::errc() && std::isfinite(v)) {
    // At most 63 characters, what a 64-byte buffer holds beside its terminator.
    Group(code, std::string_view(s, std::min<size_t>(static_cast<size_t>(r.ptr - s), 63)));
    return;
  }
  std::snprintf(s, 64, "%12.*f", static_cast<int>(decimals_), v);
  Group(code, Trim(s));
}

void TDxfWriter::Int(int code, int32_t v) {
  char s[16];
  Group(code, std::string_view(s, static_cast<size_t>(std::to_chars(s, s + sizeof s, v).ptr - s)));
}

void TDxfWriter::Entity(const char* name) {
  Group(0, name);
  char h[16];
  // Each entity, vertices and end marks included, takes the next handle, so none repeats within a
  // file. to_chars writes lower-case hex, hence the loop: 26 becomes "1A".
  char* end = std::to_chars(h, h + sizeof h, static_cast<unsigned>(handle_++), 16).ptr;
  for (char* p = h; p < end; ++p)
    if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 'a' + 'A');
  Group(5, std::string_view(h, static_cast<size_t>(end - h)));
}

void TDxfWriter::LineTypeGroups(int32_t lineType) {
  // For other line types no group 6 is written, and the entity then follows its layer.
  if (lineType == 3) Group(6, "ACAD_ISO02W100");
  else if (lineType == 4) Group(6, "ACAD_ISO10W100");
}

void TDxfWriter::WriteHeader(double xMin, double yMin, double xMax, double yMax) {
  if (!template_ || !out_) return;
  std::string line;
  bool found = false;
  while (ReadLine(template_, line)) {
    Raw(line);
    if (Trim(line) == "$ACADVER") {
      found = true;
      break;
    }
  }
  // Copies the version variable's own group code and value, so that the limits begin on a new
  // pair.
  for (int k = 0; found && k < 2 && ReadLine(template_, line); ++k) Raw(line);
  Group(9, "$LIMMIN");
  Real(10, xMin);
  Real(20, yMin);
  Group(9, "$LIMMAX");
  Real(10, xMax);
  Real(20, yMax);
  while (ReadLine(template_, line)) Raw(line);
  std::fclose(template_);
  template_ = nullptr;
}

void TDxfWriter::Point(int32_t colour, double x, double y) {
  Entity("POINT");
  Int(8, kFixedLayer);
  Int(62, colour);
  Real(10, x);
  Real(20, y);
  Real(30, 0);
}

void TDxfWriter::Line(int32_t colour, int32_t lineType, int32_t layer, double x1, double y1, double x2, double y2) {
  Entity("LINE");
  LineTypeGroups(lineType);
  Int(8, layer);
  Int(62, colour);
  Real(10, x1);
  Real(20, y1);
  Real(30, 0);
  Real(11, x2);
  Real(21, y2);
  Real(31, 0);
}

void TDxfWriter::Circle(int32_t colour, int32_t lineType, int32_t layer, double cx, double cy, double r) {
  Entity("CIRCLE");
  LineTypeGroups(lineType);
  Int(8, layer);
  Int(62, colour);
  Real(10, cx);
  Real(20, cy);
  Real(30, 0);
  Real(40, r);
}

void TDxfWriter::Arc(int32_t colour, int32_t lineType, int32_t layer, double cx, double cy, double r, double a1,
                     double a2) {
  // The end angle must not lie below the start, as a DXF arc runs counterclockwise between them:
  // 270° to 90° is written as 270 to 450.
  if (a2 < a1) a2 += 2 * M_PI;
  Entity("ARC");
  LineTypeGroups(lineType);
  Int(8, layer);
  Int(62, colour);
  Real(10, cx);
  Real(20, cy);
  Real(30, 0);
  Real(40, r);
  Real(50, a1 * kDegrees);
  Real(51, a2 * kDegrees);
}

std::string TDxfWriter::TextValue(std::string_view text) {
  std::string s;
  for (const char ch : text) {
    const auto b = static_cast<unsigned char>(ch);
    // A double percent sign opens a control code in DXF text, so a plain one is written as three.
    // The next branches give the codes for diameter, degree and plus-minus.
    if (b == '%') s += "%%%";
    else if (b == 166) s += "%%c";
    else if (b == 176) s += "%%d";
    else if (b == 184) s += "%%p";
    else if (b < 32) {
      // Control characters are written as a caret and a letter: a tab, 9, becomes "^I".
      s += '^';
      s += static_cast<char>(b + 64);
    } else s += ch;
  }
  return s;
}

void TDxfWriter::Text(std::string_view text, int32_t colour, int32_t layer, double x, double y, double angle,
                      double height) {
  // An empty text writes nothing and uses up no handle.
  if (text.empty()) return;
  Entity("TEXT");
  Int(8, layer);
  Int(62, colour);
  Real(10, x);
  Real(20, y);
  Real(30, 0);
  Real(40, height);
  Group(1, TextValue(text));
  Real(50, angle * kDegrees);
}

void TDxfWriter::PolylineHead(int32_t colour, int32_t lineType) {
  Entity("POLYLINE");
  LineTypeGroups(lineType);
  Int(8, kFixedLayer);
  // Announces that vertices follow; they must come next and be ended by SeqEnd.
  Int(66, 1);
  Int(62, colour);
  Real(10, 0);
  Real(20, 0);
  Real(30, 0);
}

void TDxfWriter::Vertex(double x, double y) {
  Entity("VERTEX");
  Int(8, kFixedLayer);
  Real(10, x);
  Real(20, y);
  Real(30, 0);
}

double TDxfWriter::Bulge(double x, double y, double xe, double ye, double cx, double cy, double direction) {
  double a1 = Geo48DirectionAngle(x, y, cx, cy), a2 = Geo48DirectionAngle(xe, ye, cx, cy);
  if (a1 < 0) a1 += 2 * M_PI;
  if (a2 < 0) a2 += 2 * M_PI;
  double d = a2 - a1;
  // When the plain difference runs against the wanted direction, the rest of the circle is taken
  // with that direction's sign. From 350° to 10° with a positive direction the difference is
  // -340°, the sweep 20°, and the bulge tan(5°), about 0.087.
  if ((d > 0) != (direction > 0)) {
    d = 2 * M_PI - std::fabs(d);
    if (!(direction > 0)) d = -d;
  }
  return std::tan(d / 4);
}

void TDxfWriter::ArcVertex(double x, double y, double xe, double ye, double cx, double cy, double direction) {
  Entity("VERTEX");
  Int(8, kFixedLayer);
  Real(10, x);
  Real(20, y);
  Real(30, 0);
  // The bulge bends the segment from this vertex to the next, so the arc's end has to be written
  // as the following vertex.
  Real(42, Bulge(x, y, xe, ye, cx, cy, direction));
}

void TDxfWriter::SeqEnd() {
  Entity("SEQEND");
  Int(8, kFixedLayer);
}

bool TDxfWriter::Close() {
  if (template_) {
    std::fclose(template_);
    template_ = nullptr;
  }
  if (!out_) return false;
  Group(0, "ENDSEC");
  Group(0, "EOF");
  Flush();
  // Closing can still fail on data the C library held back, so it counts towards the result too.
  if (std::fclose(out_) != 0) failed_ = true;
  out_ = nullptr;
  return !failed_;
}

}  // namespace kv
