#pragma once
// The CAD editor's mouse cursors: resource names in the resource library and the places of
// the application's cursor table the editor selects them by (3 and 50 ... 55 stay free).
#include <cstddef>

namespace kv {

struct TCadCursor {
  int Index;
  const char* Name;
};

inline constexpr char kCursorResourceType[] = "CURSOR";

extern const TCadCursor kCadCursors[];
extern const std::size_t kCadCursorCount;

// Puts the cursors of the resource library into the application's cursor table; a name the
// library lacks leaves the default pointer at its place. Returns how many were put in.
int LoadCadCursors();

}  // namespace kv
