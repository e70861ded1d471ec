#pragma once
// Zip archives in memory over libzip: one file packed under its bare name with deflate, and the
// entries of an archive read back.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// An archive holding `bytes` as the one entry `entryName` (deflate, normal level); nothing when
// libzip fails.
std::optional<std::string> ZipOneEntry(std::string_view entryName, std::string_view bytes);

struct TZipEntry {
  std::string name;
  std::string bytes;
};

// What an archive may unpack to in memory: 256 MB.
inline constexpr unsigned long long kMostUnpackedBytes = 256ull << 20;

// The entries in their order; nothing when the bytes are no readable archive, or when they
// unpack to more than kMostUnpackedBytes.
std::optional<std::vector<TZipEntry>> ZipEntries(std::string_view archive);

}  // namespace kv::platform
