#pragma once
// The view panel's seven snap buttons in the order of a segment's snap bits (entry i is bit i)
// with their hints (UTF-8): what a loaded segment presses, and what its snaps are called.
#include <array>

namespace kv::cad {

struct TKcadSnapButton {
  const char* Name;
  const char* Hint;
};

inline constexpr std::array<TKcadSnapButton, 7> kKcadSnapButtons = {{
    {"SB_Catch3", "Привязка к геометрической точке"},
    {"SB_Catch1", "Привязка к точке объекта"},
    {"SB_Catch2", "Привязка к линии объекта"},
    {"SB_Catch5", "Привязка к середине объекта"},
    {"SB_Catch6", "Привязка к пересечению"},
    {"SB_Catch4", "Привязка к сетке"},
    {"smartSnapToolButton", "Динамическая привязка"},
}};

}  // namespace kv::cad
