#pragma once
// Where a segment's metafile goes, from the name a program gave: an existing file is written
// over; a blank name, or one whose file cannot be created, gives "temp.emf" in the temporary
// folder; a folder (an existing one, or a name ending in a separator) gives its "temp.emf".
// Names are path texts (platform/paths.h).
#include <string>
#include <string_view>

namespace kv::drafting {

std::string ResolveMetafileName(std::string_view name);

}  // namespace kv::drafting
