#pragma once
// Resources of executables and libraries: typed, named blocks of bytes appended to the end of
// an ELF file (the loader ignores what follows its segments) and found again from the file.
//
// Byte layout, little-endian, at the very end of the file:
//
//   [ELF image ...][entry 0][entry 1]...[entry n-1][trailer]
//
//   entry:   +0  u8   type length  (1..255)
//            +1  u8   name length  (1..255)
//            +2  u16  0
//            +4  u32  data size
//            +8  u32  CRC-32 (IEEE, as zlib) of the data
//            +12 type bytes, name bytes, data bytes
//   trailer: +0  u64  bundle size: the entries and the trailer, in bytes
//            +8  u32  entry count
//            +12 u32  format version (1)
//            +16 8    magic "KVRSBNDL"
//
// Types and names are Windows-1251 texts stored upper-cased; lookups upper-case the key, so
// letter case never matters. The bundle is position-independent: its start is the file size
// less the bundle size.
//
// Reading is checked throughout: a missing or damaged trailer, an entry that runs past the
// trailer, a count that does not land exactly on the trailer or an empty type or name leaves
// the bundle empty (every lookup "not found"). Data whose checksum does not match is found by
// FindResource but refused by LoadResource.
//
// A bundle opened from a file reads its entries' headers alone; the data of a resource is read
// from the file when LoadResource first asks for it, and kept. A program that shows one cursor
// of a library of hundreds touches the memory of that one, and a file copied over in place
// meanwhile gives resources whose checksum no longer matches, which are refused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv::platform {

// Resource types under the Windows names of the kinds the system uses.
inline constexpr char RT_RCDATA[] = "RCDATA";
inline constexpr char RT_GROUP_ICON[] = "GROUP_ICON";  // the bytes of an .ico file
inline constexpr char RT_STRING[] = "STRING";          // a Windows-1251 text, named "#<number>"

struct TResourceInfo {
  std::string Type;  // upper case
  std::string Name;  // upper case
  // The data: in the bytes a bundle was given, or, of one opened from a file, once
  // LoadResource has read it (nullptr until then).
  mutable const uint8_t* Data = nullptr;
  uint32_t Size = 0;
  uint32_t Crc = 0;
  uint64_t Offset = 0;  // of the data from the bundle's start
  // What LoadResource found of the data: 0 not yet looked at, 1 sound, 2 damaged.
  mutable uint8_t Checked = 0;
};

using HRSRC = const TResourceInfo*;
// An icon is its resource: Data and Size are the bytes of an .ico file.
using HICON = const TResourceInfo*;

inline constexpr size_t kBundleTrailerSize = 24;
inline constexpr size_t kBundleEntryHeaderSize = 12;
inline constexpr char kBundleMagic[] = "KVRSBNDL";

uint32_t BundleCrc32(const void* data, size_t size);

class TResourceBundle {
 public:
  TResourceBundle() = default;
  ~TResourceBundle();
  TResourceBundle(const TResourceBundle&) = delete;
  TResourceBundle& operator=(const TResourceBundle&) = delete;

  // The bundle at the end of the file; false (and empty) when it has none, it is damaged or
  // the file cannot be read. Only the entries' headers are read; the file stays open for
  // their data.
  bool Open(const std::filesystem::path& file);
  // The bundle at the end of the bytes of a whole file.
  bool Assign(std::string fileBytes);
  void Clear();

  // Null when absent.
  HRSRC FindResource(std::string_view type, std::string_view name) const;
  // The data of a found resource; null when the resource is null, its data is damaged or
  // cannot be read from the file any more.
  const void* LoadResource(HRSRC resource) const;
  static uint32_t SizeofResource(HRSRC resource) { return resource ? resource->Size : 0; }
  // The icon resource of that name, null when absent or damaged.
  HICON LoadIcon(std::string_view name) const;

  const std::vector<TResourceInfo>& Entries() const { return entries_; }
  bool Empty() const { return entries_.empty(); }

 private:
  template <class Read>
  bool Parse(uint64_t trailerAt, uint32_t count, Read&& read);
  bool ReadData(const TResourceInfo& resource) const;

  std::string bytes_;  // the bundle, entries and trailer (Assign)
  // The file a bundle was opened from (Open): its descriptor and where the bundle starts.
  int file_ = -1;
  uint64_t start_ = 0;
  mutable std::vector<std::unique_ptr<uint8_t[]>> read_;  // the data read from it
  std::vector<TResourceInfo> entries_;
};

// The running executable's resources, read on first use.
const TResourceBundle& ExecutableResources();

// The size of the bundle at the end of the bytes (0 when there is none valid).
uint64_t BundleSizeOf(std::string_view fileBytes);

// Builds a bundle and appends it to a copy of an executable.
class TResourceBundleWriter {
 public:
  // Adds a resource, or replaces the data of the one with the same type and name. Types and
  // names are upper-cased; false when either is empty or longer than 255 bytes, or the data
  // is 4 GiB or more.
  bool Add(std::string_view type, std::string_view name, std::string_view data);
  // Keeps every resource of the bundle that this writer does not hold yet.
  void AddFrom(const TResourceBundle& bundle);
  size_t Count() const { return entries_.size(); }

  // The bundle's bytes: entries then trailer.
  std::string Bytes() const;
  // Writes `target` as `executable` without any bundle of its own, followed by this bundle,
  // with the source's permission bits. False (and `error` set) when a file cannot be read or
  // written.
  bool WriteExecutable(const std::filesystem::path& executable, const std::filesystem::path& target,
                       std::string* error = nullptr) const;

 private:
  struct Entry {
    std::string Type, Name, Data;
  };
  std::vector<Entry> entries_;
};

}  // namespace kv::platform
