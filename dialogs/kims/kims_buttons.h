#pragma once
// The KIMS buttons: numbered records defined by BUTTON, drawn released or pressed, found by a
// key or a click (CHECKBUT) and asked for their code (BUTCODE).
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace kv {

struct TKimsButton {
  std::uint16_t Number = 0;
  bool Pixel = false;
  bool NoFill = false;
  std::int32_t X = 0, Y = 0, Width = 0, Height = 0;  // cells, or pixels made 0-based
  std::uint8_t Kind = 3;                             // 3 text button, 1 picture button
  std::string FirstText;   // label (up to 250), or the picture file
  std::string SecondText;  // label or picture while pressed (up to 80)
  std::uint8_t Background = 0, TextColour = 0, HotColour = 0;
  std::int32_t ReleasedBevel = 0, PressedBevel = 0;
  double Code = 0;
  std::array<std::uint16_t, 6> Keys{};
  std::string FontName;    // up to 12
  std::int32_t FillColour = -1;  // RGB, red in the low byte; -1: none
  bool Transparent = false;
  bool Stretch = false;
};

// The module's button table, by number.
std::map<std::uint16_t, TKimsButton>& KimsButtons();

// A button's label as shown: the two "~" around its hot letter dropped; `hot` gets the
// position of the hot letter (npos when there is none).
std::string KimsButtonLabel(const std::string& text, std::size_t& hot);

void KimsButton();
void KimsCheckButton();
void KimsButtonCode();

}  // namespace kv
