#pragma once
// Cells of the TREE module's statements that the translator emits: after the statement word,
// the mark of the function form (a value is wanted); CREATETREE's data type, two int32 in the
// payload (the type variable's token kind, its element type; for a record the marks below);
// TREEVIEW's options, the option's code in the payload.
#include <cstdint>

namespace kv::treeform {

inline constexpr int16_t FunctionMark = -1500;
inline constexpr int16_t DataType = 666;
inline constexpr int16_t Option = -1499;

// A record type: its head, then the root field, the fields, and the end.
inline constexpr int32_t RecordHead = -1000;
inline constexpr int32_t RecordEnd = -2000;

// TREEVIEW's options that have words of their own.
inline constexpr int32_t OptionLineColour = 26, OptionLineRgb = 27;
inline constexpr int32_t OptionTrackSelected = 134, OptionCallback = 135, OptionImages = 136,
                         OptionImageIndex = 137;
inline constexpr int32_t SubColumnWidth = 138;

}  // namespace kv::treeform
