#pragma once
// The names of the program's handler subroutines, which windows and objects keep by index,
// and the one call that runs a handler with the operand bus kept as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dma.h"

namespace kv {

class TKhiRect;
class TShellDirectory;

// Short strings of up to 80 characters; names are only ever appended.
class TShellHandlerList : public TDMA {
 public:
  TShellHandlerList();
  // Empty for a negative or unknown index.
  std::string Name(std::int32_t index) const;
};

// -1 for an empty name; otherwise upper-cased, cut to 80 characters and appended (an equal
// name already there is not looked for).
std::int32_t ShellAddHandler(TShellHandlerList& list, std::string_view name);
// Empty for a negative or unknown index.
std::string ShellHandlerName(const TShellHandlerList& list, std::int32_t index);
// Names stay in the list; nothing to release.
inline void ShellReleaseHandler(TShellHandlerList&, std::int32_t) {}

// Runs handler `index` for the window and object to its end, the bus cells in use and their
// variable entries put back afterwards. False (error 61 of the core, with the name in the
// report) when the program has no subroutine of that name.
bool ShellCallHandler(TShellHandlerList& list, TShellDirectory* directory, TKhiRect* window, TKhiRect* object,
                      std::int32_t index);

}  // namespace kv
