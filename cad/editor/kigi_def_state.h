#pragma once
// The definition states of the drawing panel's constructions: one 17672-byte record of
// DEF2D.SET per stage. A state holds the prompt, the statements a step runs (previews,
// one-step candidates, definitions, candidate results and checks, by the input kind that
// completes the step), the default rules of the value fields and the transition rows.
//
// Record layout, by offset:
//      0 int16   input kind that completed the step        8 double  its value
//     16 int16   its element number                        18 short string prompt (61)
//     80 44 x 4  default rules: uint8 target field, 3 bytes, int32 kind 1, kind 2, reference 1,
//                reference 2, char operation, short string formula (22)
//    256 int16   parameter measure, 258 int16 picks, 260/264 int32 kinds, 268/272 int32 numbers,
//    276         short string parameter text (20)
//    300 51 x 16 preview statements                     1116 51 x 8 one-step candidates
//   1524 16      draw flags of the previews
//   1540 51 x 9 x 11   definition statements (completion kind 1..11, statement 1..9)
//   6589 9 x 11        their naming flags                  6688 6 x 8 names of statements 1..8
//   6736 51 x 16 x 11  candidate result statements        15712 51 x 11 check statements
//  16276 116 x 12      transition rows (input kind 0..11), 29 int32 each
//
// Statements are short strings of up to 50 characters in the program's code page.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// Input kinds of a step: the value fields, picked elements, a confirmation.
enum : int32_t {
  kInputNone = 0,
  kInputX = 1, kInputY = 2, kInputA = 3, kInputR = 4, kInputN = 5, kInputM = 6,
  kInputPoint = 7, kInputLine = 8, kInputCircle = 9, kInputContour = 10,
  kInputConfirm = 11,
};

struct TKigiDefaultRule {
  uint8_t Target = 0;  // field 1..6, 0 none
  int32_t Kind1 = 0, Kind2 = 0, Ref1 = 0, Ref2 = 0;
  char Operation = 0;  // 'A' 'D' 'R' 'X' 'Y'
  std::string Formula;
};

class TKigiDefState {
 public:
  static constexpr size_t kSize = 17672;
  static constexpr int kPreviews = 16, kOneStep = 8, kDefinitions = 9, kNames = 8, kCandidates = 16,
                       kKinds = 11, kRules = 4, kRow = 29, kStatement = 50;

  TKigiDefState() { bytes_.fill(0); }

  // The step's input.
  int16_t InputKind() const { return Get<int16_t>(0); }
  double InputValue() const { return Get<double>(8); }
  int16_t InputNumber() const { return Get<int16_t>(16); }
  void SetInput(int16_t kind, double value, int16_t number) {
    Put<int16_t>(0, kind);
    Put<double>(8, value);
    Put<int16_t>(16, number);
  }

  std::string Prompt() const { return Short(18); }
  void SetPrompt(std::string_view s) { SetShort(18, 61, s); }

  TKigiDefaultRule Rule(int i) const;  // 1..4
  void SetRule(int i, const TKigiDefaultRule& r);

  // The parameter pick.
  int16_t ParamMeasure() const { return Get<int16_t>(256); }
  int16_t ParamPicks() const { return Get<int16_t>(258); }
  int32_t ParamKind(int i) const { return Get<int32_t>(i == 1 ? 260 : 264); }
  int32_t ParamNumber(int i) const { return Get<int32_t>(i == 1 ? 268 : 272); }
  std::string ParamText() const { return Short(276); }
  void SetParamMeasure(int16_t m) { Put<int16_t>(256, m); }
  void SetParamPick(int i, int32_t kind, int32_t number) {
    Put<int16_t>(258, static_cast<int16_t>(i));
    Put<int32_t>(i == 1 ? 260 : 264, kind);
    Put<int32_t>(i == 1 ? 268 : 272, number);
  }
  void SetParamText(std::string_view s) { SetShort(276, 20, s); }
  void ClearParam() { std::memset(bytes_.data() + 256, 0, 297 - 256); }

  std::string Preview(int j) const { return Short(300 + 51 * (j - 1)); }
  std::string OneStep(int j) const { return Short(1116 + 51 * (j - 1)); }
  bool PreviewDrawn(int j) const { return bytes_[1524 + j - 1] != 0; }
  std::string Definition(int k, int j) const { return Short(DefinitionAt(k, j)); }
  bool DefinitionNamed(int k, int j) const { return bytes_[6579 + 9 * k + j] != 0; }
  std::string Name(int j) const { return Short(6682 + 6 * j); }
  void SetName(int j, std::string_view s) { SetShort(6682 + 6 * j, 5, s); }
  std::string Candidate(int k, int j) const { return Short(5869 + 816 * k + 51 * j); }
  std::string Check(int k) const { return Short(15661 + 51 * k); }
  // p[0..28] of the row of input kind k (0..11).
  int32_t Transition(int k, int p) const { return Get<int32_t>(16276 + 116 * k + 4 * p); }

  // Writers of the build tool; false when the text is over the field's capacity.
  bool SetPreview(int j, std::string_view s, bool drawn);
  bool SetOneStep(int j, std::string_view s) { return SetShort(1116 + 51 * (j - 1), kStatement, s); }
  bool SetDefinition(int k, int j, std::string_view s, bool named);
  bool SetCandidate(int k, int j, std::string_view s) { return SetShort(5869 + 816 * k + 51 * j, kStatement, s); }
  bool SetCheck(int k, std::string_view s) { return SetShort(15661 + 51 * k, kStatement, s); }
  void SetTransition(int k, int p, int32_t v) { Put<int32_t>(16276 + 116 * k + 4 * p, v); }

  const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }
  std::array<uint8_t, kSize>& Bytes() { return bytes_; }

  // What the engine cannot run: a definition statement 9 with its naming flag (its name has
  // no field). Empty when the state is sound, else the field named.
  std::string Fault() const;

 private:
  static size_t DefinitionAt(int k, int j) { return 1030 + 459 * k + 51 * j; }
  template <typename T>
  T Get(size_t at) const {
    T v;
    std::memcpy(&v, bytes_.data() + at, sizeof v);
    return v;
  }
  template <typename T>
  void Put(size_t at, T v) {
    std::memcpy(bytes_.data() + at, &v, sizeof v);
  }
  std::string Short(size_t at) const;
  bool SetShort(size_t at, size_t capacity, std::string_view s);

  std::array<uint8_t, kSize> bytes_;
};

// The states as the build tool reads them from their text. Each stage begins with a line
// "[stage N]"; the lines after it are "key = value" ("#" begins a comment line):
//   prompt = TEXT
//   preview J = STATEMENT          preview J drawn = STATEMENT     onestep J = STATEMENT
//   define K J = STATEMENT         define K J named = STATEMENT
//   candidate K J = STATEMENT      check K = STATEMENT
//   rule I = FIELD OPERATION KIND1 KIND2 REF1 REF2 [FORMULA]
//   row K = P0 [I:V ...]           (the positions not given are 0; a row not given at all
//                                   rejects its input: P0 -1, except the entry row, 0)
// K is an input kind, by number or by name: entry x y a r n m point line circle contour
// confirm. A text is in UTF-8 and stored in the program's code page.
struct TKigiDefText {
  std::vector<std::optional<TKigiDefState>> Stages;  // by stage number
  std::string Error;                                 // the first fault, with its line
};
TKigiDefText KigiReadDefinitionText(std::string_view text);
// The longest chain of steps from each initial stage must fit the history (4 entries, the
// completing step included); the first stage whose chain is longer is named.
std::string KigiCheckChains(const TKigiDefText& states, const std::vector<int>& initialStages);

// DEF2D.SET, opened read-only: record n is stage n.
class TKigiDefFile {
 public:
  bool Open(const std::filesystem::path& file);
  void Close() { file_.close(); }
  bool IsOpen() const { return file_.is_open(); }
  // False when the record is not in the file.
  bool Read(int32_t stage, TKigiDefState& state);

 private:
  std::ifstream file_;
};

inline constexpr const char* kKigiDefFileName = "DEF2D.SET";
// The stages a construction of kind 1 point, 2 line, 3 circle, 4 contour begins with.
int32_t KigiInitialStage(int32_t kind);
inline constexpr int32_t kKigiCursorPointStage = 61;

}  // namespace kv::cad
