#pragma once
// What killed processes leave beside a base, removed when the base is opened: the partial
// copies of an interrupted compaction ("DOGxxxx.TMP" in the base's folder) and the new files of
// an interrupted save ("NAME.~PID_N"), once no living process holds them.
#include <string>
#include <string_view>

namespace kv {

// The prefix of the compaction's temporary copy, made beside the base.
inline constexpr std::string_view kDogCompactionPrefix = "DOG";

// Removes the leftovers of the base file at the path text and of compactions in its folder.
void DogRemoveLeftovers(std::string_view baseFile);

}  // namespace kv
