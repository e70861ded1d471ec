#pragma once
// Windows-1251 and KOI8-R, both ways, by the family's own tables: KOI8-R (RFC 1489) for every
// character the two code pages share, with the family's exceptions (the capital hard sign is
// 0x9A in its KOI8-R, quotes and letters KOI8-R lacks fall back to near forms). Bytes below 128
// never change.
#include <string>
#include <string_view>

namespace kv::planning {

std::string WinToKoi(std::string_view text);
std::string KoiToWin(std::string_view text);

}  // namespace kv::planning
