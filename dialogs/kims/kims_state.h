#pragma once
// The KIMS module's state: it lives for the whole process; module start resets what the
// dialogs of one run share (colours, the hot-key registration, the help file, ...).
#include <array>
#include <cstdint>
#include <string>

namespace kv {

// The variable that keeps the key which ended the last input field, menu or file list.
struct TKimsHotKey {
  std::int32_t Code = 0;  // 0: none
  void* Address = nullptr;
  std::int32_t ElementType = 0;
  std::string SubName;  // the subroutine that was current
};

struct TKimsState {
  std::array<std::uint8_t, 4> MenuColours{0x79, 0x1B, 0x3E, 0x4F};  // text, item, value, cursor
  std::array<std::uint8_t, 4> HelpColours{0x79, 0x31, 0x3E, 0x4F};
  std::array<std::uint8_t, 2> CalcColours{0x1F, 0x74};               // window, input line
  int ConsoleFont = 0;  // vector-font index of "SYSTEM16.FNR"
  int Defining = 0;     // 101 / 102 while a menu definition is open
  std::uint8_t LastItem = 255;  // 255: no menu has ended yet
  int StartItem = 1;
  bool KeyBar = false;
  bool DrawFrame = true;
  TKimsHotKey HotKey;
  std::string HelpFile, HelpTopic, MenuName, DirectoryPrefix, ChosenFile;
  double CalcMemory = 1e37;
  int Word = 0;  // the statement word being served
};

extern TKimsState Kims;

// The eight frame characters (code page 866) of a style, top-left first; styles outside
// 1..4 are 1.
const std::array<std::uint8_t, 8>& KimsFrameChars(int style);

// A colour attribute from a (text, background) pair.
inline std::uint8_t KimsAttribute(double text, double background) {
  return static_cast<std::uint8_t>(static_cast<int>(background) * 16 + (static_cast<int>(text) & 15));
}

// Sets `colours` from up to 8 numbers taken in (text, background) pairs; an odd last number
// sets only the text colour of the next one and keeps its background bits 4-6.
template <std::size_t N>
void KimsSetColourPairs(std::array<std::uint8_t, N>& colours, const double* numbers, int count) {
  for (int i = 0, k = 0; i < count && k < static_cast<int>(N); i += 2, ++k) {
    std::uint8_t& c = colours[static_cast<std::size_t>(k)];
    if (i + 1 < count) c = KimsAttribute(numbers[i], numbers[i + 1]);
    else c = static_cast<std::uint8_t>((c & 0x70) | (static_cast<int>(numbers[i]) & 15));
  }
}

}  // namespace kv
