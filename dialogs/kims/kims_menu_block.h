#pragma once
// A KIMS menu as one flat block: the same bytes a .MNU menu file or a .SWP swap file holds.
//
//   header (9 bytes)                     item (174 bytes; fields overlap by kind)
//   0  N, items 1..255                   0        column of the label (2..159)
//   1  colour normal (frame, text)       1        row (1..255)
//   2  colour item (labels)              2        width: label, a blank and the value
//   3  colour value                      3..74    label, string[71]
//   4  colour cursor                     75..83   help topic, string[8]
//   5  left bound (at most 80)           84       kind (TKimsItemKind)
//   6  right bound                       85..165  value text, string[80]   inputs, kind 4
//   7  top bound                         150..157 value, double            kinds 2, 3, 5
//   8  bottom bound                      158..165 maximum, double          kinds 2, 3
//                                        166..173 minimum, double          kinds 2, 3
//                                        166      maximum length           kinds 1, 10
//                                        167      minimum length           kinds 1, 10
//                                        167      mark                     kinds 4, 5
//                                        166 of item 1: next GETMARK position
//
// Strings are a length byte and the characters; doubles are little-endian IEEE 754.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr int kMenuHeaderSize = 9, kMenuItemSize = 174, kMenuMaxItems = 255;
inline constexpr int kMenuWorkSize = kMenuHeaderSize + kMenuItemSize * kMenuMaxItems;  // 44 379

enum TKimsItemKind : std::uint8_t {
  ikText = 0,
  ikString = 1,
  ikReal = 2,
  ikInteger = 3,
  ikChoiceString = 4,
  ikChoiceNumber = 5,
  ikDate = 10,
};

inline bool KimsIsInputKind(int kind) {
  return kind == ikString || kind == ikReal || kind == ikInteger || kind == ikDate;
}
inline bool KimsIsChoiceKind(int kind) { return kind == ikChoiceString || kind == ikChoiceNumber; }

// One item's bytes inside a block.
class TKimsMenuItem {
 public:
  explicit TKimsMenuItem(std::uint8_t* p) : p_(p) {}
  int Column() const { return p_[0]; }
  void SetColumn(int v) { p_[0] = static_cast<std::uint8_t>(v); }
  int Row() const { return p_[1]; }
  void SetRow(int v) { p_[1] = static_cast<std::uint8_t>(v); }
  int Width() const { return p_[2]; }
  void SetWidth(int v) { p_[2] = static_cast<std::uint8_t>(v); }
  std::string Label() const { return Get(3, 71); }
  void SetLabel(std::string_view s) { Put(3, 71, s); }
  int LabelLength() const { return p_[3]; }
  std::string Topic() const { return Get(75, 8); }
  void SetTopic(std::string_view s) { Put(75, 8, s); }
  int Kind() const { return p_[84]; }
  void SetKind(int v) { p_[84] = static_cast<std::uint8_t>(v); }
  std::string ValueText() const { return Get(85, 80); }
  void SetValueText(std::string_view s) { Put(85, 80, s); }
  double Value() const { return GetDouble(150); }
  void SetValue(double v) { PutDouble(150, v); }
  double Maximum() const { return GetDouble(158); }
  void SetMaximum(double v) { PutDouble(158, v); }
  double Minimum() const { return GetDouble(166); }
  void SetMinimum(double v) { PutDouble(166, v); }
  int MaxLength() const { return p_[166]; }
  void SetMaxLength(int v) { p_[166] = static_cast<std::uint8_t>(v); }
  int MinLength() const { return p_[167]; }
  void SetMinLength(int v) { p_[167] = static_cast<std::uint8_t>(v); }
  bool Marked() const { return p_[167] != 0; }
  void SetMarked(bool v) { p_[167] = v ? 1 : 0; }
  // Columns of the value: the width without the label and its blank.
  int Room() const { return Width() - LabelLength() - 1; }
  void Clear();

 private:
  std::string Get(int at, int capacity) const;
  void Put(int at, int capacity, std::string_view s);
  double GetDouble(int at) const;
  void PutDouble(int at, double v);
  std::uint8_t* p_;
};

// A menu block: the header and N items.
class TKimsMenuBlock {
 public:
  TKimsMenuBlock() = default;
  explicit TKimsMenuBlock(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // A work block with room for every item, N = 0.
  static TKimsMenuBlock Work();

  int Count() const { return bytes_.empty() ? 0 : bytes_[0]; }
  void SetCount(int n) { bytes_[0] = static_cast<std::uint8_t>(n); }
  std::uint8_t Colour(int k) const { return bytes_[1 + static_cast<size_t>(k)]; }  // k = 0..3
  void SetColour(int k, std::uint8_t v) { bytes_[1 + static_cast<size_t>(k)] = v; }
  int Left() const { return bytes_[5]; }
  int Right() const { return bytes_[6]; }
  int Top() const { return bytes_[7]; }
  int Bottom() const { return bytes_[8]; }
  void SetBounds(int left, int right, int top, int bottom);
  // Item 1..N (1..255 in a work block).
  TKimsMenuItem Item(int n) {
    return TKimsMenuItem(bytes_.data() + kMenuHeaderSize + kMenuItemSize * static_cast<size_t>(n - 1));
  }
  // The GETMARK position of a selection menu.
  int MarkPosition() const { return bytes_[kMenuHeaderSize + 166]; }
  void SetMarkPosition(int v) { bytes_[kMenuHeaderSize + 166] = static_cast<std::uint8_t>(v); }

  // The bounds as the items give them: left from 80 down, right from 0 up, top from 255
  // down, bottom from 0 up.
  void ComputeBounds();
  // The block cut to its N items.
  TKimsMenuBlock Trimmed() const;

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A block from a file's bytes, or false when they are no menu that FIELD could have made:
// a size other than 9 + 174 x N, N out of 1..255, bounds that the items do not give, or an
// item out of the ranges of its fields.
bool KimsParseMenuBlock(const std::string& bytes, TKimsMenuBlock& block);

}  // namespace kv
