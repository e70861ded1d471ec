/*
 * Builds an IGES file from three working files that grow side by side. Each entity appends its
 * parameter lines to one and its two directory lines to another, and the running line numbers in
 * the shared state tie the two together. IgesBegin resets that state, IgesWriteGlobal fills the
 * header file, and IgesEnd joins the three in section order and adds the closing record with the
 * line totals. The state is one static object, so two exports cannot overlap.
 */
#include "cad/exchange/iges_writer.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/date_time.h"
#include "platform/local_clock.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"

namespace kv::cad {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeaderFile = "header.tmp";
constexpr const char* kDirectoryFile = "directry.tmp";
constexpr const char* kParamsFile = "params.tmp";
constexpr const char* kEnd = "\r\n";

// G, D and P hold the number the next line of their section will get, so the lines written so far
// are one less. The entity counters hold the next label subscript of each kind.
struct TIgesState {
  std::string Target;
  std::ofstream Header, Directory, Params;
  int32_t G = 1, D = 1, P = 1;
  int32_t Lines = 1, Matrices = 1, Arcs = 1, Composites = 1;
  // The data of the lines being gathered (without their columns 73..80).
  std::vector<std::string> Pending;
};

TIgesState& State() {
  static TIgesState s;
  return s;
}

// Right-aligns a number with blanks: 42 in width 7 becomes five blanks and "42". A number wider
// than the field is not cut.
std::string Right(int64_t n, size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Data padded to 72 columns, the section letter and the line's number.
std::string Record(std::string data, char letter, int32_t number) {
  // 72 columns of data, one letter and 7 of number make the 80-column record; data beyond column
  // 72 would be cut here.
  data.resize(72, ' ');
  return data + letter + Right(number, 7);
}

// Appends a parameter and its delimiter to the pending lines of `width` columns. A parameter
// too long for a line of its own (a long file name's Hollerith constant) goes on over the
// following lines, which IGES allows.
void AddParam(std::string_view text, bool last, size_t width) {
  auto& lines = State().Pending;
  if (lines.empty()) lines.emplace_back();
  // The delimiter is joined to the value before the fit is tested, so a value that fits on one
  // line keeps its delimiter beside it.
  std::string item = std::string(text) + (last ? ";" : ",");
  if (lines.back().size() + item.size() > width && !lines.back().empty()) lines.emplace_back();
  // With width 72, an item of 150 characters fills two lines and leaves 6 characters on a third.
  while (lines.back().size() + item.size() > width) {
    const size_t room = width - lines.back().size();
    lines.back() += item.substr(0, room);
    item.erase(0, room);
    lines.emplace_back();
  }
  lines.back() += item;
  if (last) lines.emplace_back();
}

std::vector<std::string> TakePending() {
  std::vector<std::string> lines = std::move(State().Pending);
  // A moved-from vector has no specified content, so it is cleared before the next entity uses it.
  State().Pending.clear();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The entity's parameters into params.tmp with its directory pointer, then its two D lines.
int32_t WriteEntity(int32_t type, const std::vector<std::string>& params, int32_t font, int32_t level, int32_t matrix,
                    std::string_view status, int32_t colour, std::string_view label, int32_t& subscript) {
  TIgesState& s = State();
  // Both numbers are taken before anything is written: the P lines point back to the first D line,
  // which points to the first P line. If the first entity needs one P line, the second starts at P
  // 2 and D 3.
  const int32_t pointer = s.P, de = s.D;
  s.Pending.clear();
  // Parameters get 64 columns here because columns 66 to 72 of a P line carry the directory
  // pointer.
  for (size_t i = 0; i < params.size(); ++i) AddParam(params[i], i + 1 == params.size(), 64);
  const std::vector<std::string> lines = TakePending();
  for (std::string data : lines) {
    data.resize(65, ' ');
    s.Params << Record(data + Right(de, 7), 'P', s.P++) << kEnd;
  }
  std::string status8(status.substr(0, 8));
  status8.resize(8, '0');
  // Nine fields of 8 columns fill the 72 data columns exactly; a field of another width would
  // shift all those after it.
  const std::string first = Right(type, 8) + Right(pointer, 8) + Right(0, 8) + Right(font, 8) + Right(level, 8) +
                            Right(0, 8) + Right(matrix, 8) + Right(0, 8) + status8;
  std::string name(label.substr(0, 8));
  name.resize(8, ' ');
  // This line holds the count of P lines, so it can be built only after the parameters have been
  // split into lines.
  const std::string second = Right(type, 8) + Right(0, 8) + Right(colour, 8) +
                             Right(static_cast<int64_t>(lines.size()), 8) + Right(0, 8) + std::string(16, ' ') + name +
                             Right(subscript++, 8);
  s.Directory << Record(first, 'D', s.D++) << kEnd;
  s.Directory << Record(second, 'D', s.D++) << kEnd;
  return de;
}

std::string Two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

// A stream may fail without setting errno; EIO then keeps the failure from looking like success.
int ErrorOf(const std::ios& stream) { return stream ? 0 : (errno ? errno : EIO); }

}  // namespace

TIgesColours& IgesColours() {
  static TIgesColours c;
  return c;
}

std::string IgesReal(double v) {
  // Infinities and NaN have no form in the file and are written as zero.
  if (v == 0 || !std::isfinite(v)) return "0.";
  char b[64];
  // Below this limit the fixed form has at most 15 digits before the point, so it fits the buffer.
  if (std::fabs(v) >= 1e15) {
    std::snprintf(b, sizeof b, "%.15E", v);
    std::string s = b;
    s[s.find('E')] = 'D';
    return s;
  }
  std::snprintf(b, sizeof b, "%.15f", v);
  std::string s = b;
  while (s.back() == '0') s.pop_back();
  // A tiny negative value such as -1e-20 rounds to "-0." once its zeros are stripped.
  if (s == "-0.") return "0.";
  return s;
}

// The length counts bytes, not letters: "MM" becomes "2HMM".
std::string IgesHollerith(std::string_view text) { return std::to_string(text.size()) + "H" + std::string(text); }

int IgesBegin(std::string_view fileName) {
  TIgesState& s = State();
  // Closes whatever an earlier export left open. Closing an unopened stream sets its fail bit,
  // which a successful open clears again.
  s.Header.close(), s.Directory.close(), s.Params.close();
  s.Target = std::string(fileName);
  s.G = s.D = s.P = 1;
  s.Lines = s.Matrices = s.Arcs = s.Composites = 1;
  s.Pending.clear();
  try {
    for (auto [stream, name] : {std::pair{&s.Header, kHeaderFile}, {&s.Directory, kDirectoryFile}, {&s.Params, kParamsFile}}) {
      errno = 0;
      stream->open(platform::ScratchPath(name), std::ios::binary | std::ios::trunc);
      if (const int e = ErrorOf(*stream)) return e;
    }
  } catch (const std::exception&) {
    return EACCES;  // no scratch folder
  }
  return 0;
}

void IgesWriteGlobal() {
  TIgesState& s = State();
  s.Header << Record("This file was produced by KAVRO IGES", 'S', 1) << kEnd;
  TDateTimeParts t;
  DecodeDateTime(platform::LocalNow(), t);
  // Two digits for each part and the point make 13 characters, the length written by hand as "13H"
  // below.
  const std::string stamp = Two(t.Year) + Two(t.Month) + Two(t.Day) + "." + Two(t.Hour) + Two(t.Minute) + Two(t.Second);
  // The name as the system writes it (Windows-1251), without its folder.
  const std::string name = s.Target.substr(s.Target.find_last_of("\\/") + 1);
  const std::vector<std::string> params = {
      "1H,", "1H;", "", IgesHollerith(name), IgesHollerith("KavroCAD"), IgesHollerith("1.0"), "32", "38", "7", "308",
      "15", "", "1.", "2", IgesHollerith("MM"), "1", "1.", "13H" + stamp, "0.00001", "1000.", "", "", "8", "0"};
  s.Pending.clear();
  for (size_t i = 0; i < params.size(); ++i) AddParam(params[i], i + 1 == params.size(), 72);
  for (const std::string& data : TakePending()) s.Header << Record(data, 'G', s.G++) << kEnd;
}

int32_t IgesLine(const TIgesPoint& p1, const TIgesPoint& p2, std::string_view status) {
  return WriteEntity(110,
                     {"110", IgesReal(p1.x), IgesReal(p1.y), IgesReal(p1.z), IgesReal(p2.x), IgesReal(p2.y),
                      IgesReal(p2.z)},
                     1, 1, 0, status, IgesColours().Line, "Line", State().Lines);
}

int32_t IgesTransformMatrix(const std::array<std::array<double, 4>, 4>& m) {
  std::vector<std::string> params = {"124"};
  // The fourth row is not written; the entity carries 12 numbers, row by row.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) params.push_back(IgesReal(m[row][col]));
  return WriteEntity(124, params, 0, 0, 0, "00000400", 0, "Matrix", State().Matrices);
}

int32_t IgesArc(int direction, const TIgesPoint& centre, const TIgesPoint& start, std::string_view status,
                const TIgesPoint& end, double z) {
  int32_t matrix = 0;
  // An IGES arc runs counterclockwise, so a clockwise one is stored with x negated and the matrix
  // mirrors it back. A quarter from (1,0) to (0,-1) about the origin is stored as (-1,0) to
  // (0,-1), which is counterclockwise.
  const double d = direction == -1 ? -1 : 1;
  if (direction == -1)
    matrix = IgesTransformMatrix({{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
  return WriteEntity(100,
                     {"100", IgesReal(z), IgesReal(d * centre.x), IgesReal(centre.y), IgesReal(d * start.x),
                      IgesReal(start.y), IgesReal(d * end.x), IgesReal(end.y)},
                     1, 1, matrix, status, IgesColours().Arc, "Arc", State().Arcs);
}

int32_t IgesCompositeCurve(const std::vector<int32_t>& pointers, std::string_view status) {
  // The member count comes before the pointers: members 1, 3 and 5 give "102,3,1,3,5;".
  std::vector<std::string> params = {"102", std::to_string(pointers.size())};
  for (int32_t p : pointers) params.push_back(std::to_string(p));
  return WriteEntity(102, params, 1, 1, 0, status, IgesColours().Composite, "CompCurv", State().Composites);
}

int IgesEnd() {
  TIgesState& s = State();
  // Closing flushes the buffers, so the reads below see every line.
  s.Header.close(), s.Directory.close(), s.Params.close();
  errno = 0;
  std::ofstream out(platform::NativePath(s.Target), std::ios::binary | std::ios::trunc);
  if (const int e = ErrorOf(out)) return e;
  for (const char* name : {kHeaderFile, kDirectoryFile, kParamsFile}) {
    const fs::path path = platform::ScratchPath(name);
    {
      std::ifstream in(path, std::ios::binary);
      // Inserting an empty buffer would set the fail bit of the target and make a good export
      // report an error.
      if (in && in.peek() != std::ifstream::traits_type::eof()) out << in.rdbuf();
    }
    std::error_code ec;
    fs::remove(path, ec);
  }
  // The counters are one ahead, hence the minus 1. Four fields of 8 columns, 40 blanks and the T
  // field make 80.
  const std::string terminate = "S0000001G" + Right(s.G - 1, 7) + "D" + Right(s.D - 1, 7) + "P" + Right(s.P - 1, 7) +
                                std::string(40, ' ') + "T0000001";
  out << terminate << kEnd;
  // Closed before the check, so that an error in the last flush is reported too.
  out.close();
  return ErrorOf(out);
}

}  // namespace kv::cad
