#include "platform/resource_bundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/ansi_text.h"
#include "platform/library.h"

namespace kv::platform {
namespace {

constexpr uint32_t kVersion = 1;
constexpr size_t kMaxText = 255;

const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t Get64(const uint8_t* p) { return uint64_t(Get32(p)) | uint64_t(Get32(p + 4)) << 32; }

void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xFF));
  out.push_back(char(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

void Put64(std::string& out, uint64_t v) {
  Put32(out, uint32_t(v));
  Put32(out, uint32_t(v >> 32));
}

bool ReadAll(const std::filesystem::path& file, std::string& out) {
  // A folder opens as a stream too, and its "size" is no size.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(out.data(), static_cast<std::streamsize>(out.size())));
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

uint32_t BundleCrc32(const void* data, size_t size) {
  const auto& table = CrcTable();
  const auto* p = static_cast<const uint8_t*>(data);
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

namespace {

// The size of the bundle whose trailer is `t`, at the end of a file of `fileSize` bytes; 0
// where it is no trailer of ours or names more than the file holds.
uint64_t BundleSizeOfTrailer(const uint8_t* t, uint64_t fileSize) {
  if (std::memcmp(t + 16, kBundleMagic, 8) != 0 || Get32(t + 12) != kVersion) return 0;
  const uint64_t size = Get64(t);
  if (size < kBundleTrailerSize || size > fileSize) return 0;
  return size;
}

// Reads `size` bytes at `at` of the file; false where it holds fewer.
bool ReadAt(int fd, uint64_t at, void* out, size_t size) {
  auto* p = static_cast<uint8_t*>(out);
  while (size > 0) {
    const ssize_t got = ::pread(fd, p, size, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    at += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

// The entries' headers of a bundle in a file, read through one window that moves on with them,
// so that the data between them is never copied out of the file.
class TFileWindow {
 public:
  TFileWindow(int fd, uint64_t start, uint64_t end) : fd_(fd), start_(start), end_(end) {}
  // `size` bytes at `at` from the bundle's start; nullptr where the file holds fewer.
  const uint8_t* operator()(uint64_t at, size_t size) {
    if (at < at_ || at + size > at_ + filled_) {
      filled_ = static_cast<size_t>(std::min<uint64_t>(sizeof buffer_, end_ - std::min(end_, start_ + at)));
      at_ = at;
      if (filled_ < size || !ReadAt(fd_, start_ + at, buffer_, filled_)) {
        filled_ = 0;
        return nullptr;
      }
    }
    return buffer_ + (at - at_);
  }

 private:
  int fd_;
  uint64_t start_, end_;
  uint64_t at_ = 0;
  size_t filled_ = 0;
  uint8_t buffer_[16384];
};

}  // namespace

uint64_t BundleSizeOf(std::string_view fileBytes) {
  if (fileBytes.size() < kBundleTrailerSize) return 0;
  const auto* t = reinterpret_cast<const uint8_t*>(fileBytes.data() + fileBytes.size() - kBundleTrailerSize);
  return BundleSizeOfTrailer(t, fileBytes.size());
}

TResourceBundle::~TResourceBundle() { Clear(); }

bool TResourceBundle::Open(const std::filesystem::path& file) {
  Clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  uint8_t t[kBundleTrailerSize];
  if (::fstat(fd, &st) != 0 || st.st_size < off_t(kBundleTrailerSize) ||
      !ReadAt(fd, static_cast<uint64_t>(st.st_size) - kBundleTrailerSize, t, sizeof t)) {
    ::close(fd);
    return false;
  }
  // The trailer alone says where the bundle starts; check it against the real file size.
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);
  const uint64_t size = BundleSizeOfTrailer(t, fileSize);
  if (size == 0) {
    ::close(fd);
    return false;
  }
  file_ = fd;
  start_ = fileSize - size;
  auto window = std::make_unique<TFileWindow>(fd, start_, fileSize);
  return Parse(size - kBundleTrailerSize, Get32(t + 8), *window);
}

bool TResourceBundle::Assign(std::string fileBytes) {
  Clear();
  const uint64_t size = BundleSizeOf(fileBytes);
  if (size == 0) return false;
  fileBytes.erase(0, fileBytes.size() - static_cast<size_t>(size));
  bytes_ = std::move(fileBytes);
  const auto* base = reinterpret_cast<const uint8_t*>(bytes_.data());
  const size_t trailerAt = bytes_.size() - kBundleTrailerSize;
  if (!Parse(trailerAt, Get32(base + trailerAt + 8), [&](uint64_t at, size_t n) -> const uint8_t* {
        return at + n <= trailerAt ? base + at : nullptr;
      }))
    return false;
  for (const auto& e : entries_) e.Data = base + e.Offset;
  return true;
}

void TResourceBundle::Clear() {
  bytes_.clear();
  entries_.clear();
  read_.clear();
  if (file_ >= 0) ::close(file_);
  file_ = -1;
  start_ = 0;
}

// `read(at, n)`: n bytes at `at` from the bundle's start, nullptr where they are not there.
template <class Read>
bool TResourceBundle::Parse(uint64_t trailerAt, uint32_t count, Read&& read) {
  // Every entry takes at least its header and two text bytes.
  if (count > trailerAt / (kBundleEntryHeaderSize + 2)) {
    Clear();
    return false;
  }
  std::vector<TResourceInfo> entries;
  entries.reserve(count);
  uint64_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (trailerAt - at < kBundleEntryHeaderSize) break;
    const uint8_t* h = read(at, kBundleEntryHeaderSize);
    if (!h) break;
    const size_t typeLen = h[0], nameLen = h[1];
    const uint64_t dataSize = Get32(h + 4);
    const uint32_t crc = Get32(h + 8);
    if (typeLen == 0 || nameLen == 0) break;
    const uint64_t need = kBundleEntryHeaderSize + typeLen + nameLen + dataSize;
    if (need > trailerAt - at) break;
    const uint8_t* texts = read(at + kBundleEntryHeaderSize, typeLen + nameLen);
    if (!texts) break;
    TResourceInfo info;
    // Upper-cased again: a bundle written elsewhere may keep lower-case letters, and lookups
    // must still find it.
    info.Type = AnsiUpperCase(std::string_view(reinterpret_cast<const char*>(texts), typeLen));
    info.Name = AnsiUpperCase(std::string_view(reinterpret_cast<const char*>(texts + typeLen), nameLen));
    info.Offset = at + kBundleEntryHeaderSize + typeLen + nameLen;
    info.Size = static_cast<uint32_t>(dataSize);
    info.Crc = crc;
    entries.push_back(std::move(info));
    at += need;
  }
  if (entries.size() != count || at != trailerAt) {
    Clear();
    return false;
  }
  entries_ = std::move(entries);
  return true;
}

// The data of a resource of a bundle opened from a file, read from it now.
bool TResourceBundle::ReadData(const TResourceInfo& r) const {
  // A zero-sized resource still has a place to point at.
  static const uint8_t kNothing = 0;
  if (r.Size == 0) {
    r.Data = &kNothing;
    return true;
  }
  if (file_ < 0) return false;
  auto data = std::make_unique_for_overwrite<uint8_t[]>(r.Size);
  if (!ReadAt(file_, start_ + r.Offset, data.get(), r.Size)) return false;
  r.Data = data.get();
  read_.push_back(std::move(data));
  return true;
}

HRSRC TResourceBundle::FindResource(std::string_view type, std::string_view name) const {
  if (type.empty() || name.empty()) return nullptr;
  const std::string t = AnsiUpperCase(type), n = AnsiUpperCase(name);
  for (const auto& e : entries_)
    if (e.Type == t && e.Name == n) return &e;
  return nullptr;
}

const void* TResourceBundle::LoadResource(HRSRC resource) const {
  if (!resource || resource->Checked == 2) return nullptr;
  if (resource->Checked == 0) {
    if (!resource->Data && !ReadData(*resource)) return nullptr;
    resource->Checked = BundleCrc32(resource->Data, resource->Size) == resource->Crc ? 1 : 2;
    if (resource->Checked == 2) return nullptr;
  }
  return resource->Data;
}

HICON TResourceBundle::LoadIcon(std::string_view name) const {
  HRSRC r = FindResource(RT_GROUP_ICON, name);
  return LoadResource(r) ? r : nullptr;
}

const TResourceBundle& ExecutableResources() {
  static const TResourceBundle* bundle = [] {
    auto* b = new TResourceBundle;  // lives as long as the process: resources point into it
    b->Open(ExecutableFile());
    return b;
  }();
  return *bundle;
}

bool TResourceBundleWriter::Add(std::string_view type, std::string_view name, std::string_view data) {
  if (type.empty() || name.empty() || type.size() > kMaxText || name.size() > kMaxText) return false;
  if (data.size() > std::numeric_limits<uint32_t>::max() - 1) return false;
  std::string t = AnsiUpperCase(type), n = AnsiUpperCase(name);
  for (auto& e : entries_) {
    if (e.Type == t && e.Name == n) {
      e.Data.assign(data);
      return true;
    }
  }
  entries_.push_back({std::move(t), std::move(n), std::string(data)});
  return true;
}

void TResourceBundleWriter::AddFrom(const TResourceBundle& bundle) {
  for (const auto& r : bundle.Entries()) {
    bool held = false;
    for (const auto& e : entries_) held = held || (e.Type == r.Type && e.Name == r.Name);
    // Damaged data is not carried over under a fresh checksum.
    if (!held && bundle.LoadResource(&r))
      entries_.push_back({r.Type, r.Name, std::string(reinterpret_cast<const char*>(r.Data), r.Size)});
  }
}

std::string TResourceBundleWriter::Bytes() const {
  std::string out;
  for (const auto& e : entries_) {
    out.push_back(char(e.Type.size()));
    out.push_back(char(e.Name.size()));
    Put16(out, 0);
    Put32(out, static_cast<uint32_t>(e.Data.size()));
    Put32(out, BundleCrc32(e.Data.data(), e.Data.size()));
    out += e.Type;
    out += e.Name;
    out += e.Data;
  }
  Put64(out, out.size() + kBundleTrailerSize);
  Put32(out, static_cast<uint32_t>(entries_.size()));
  Put32(out, kVersion);
  out.append(kBundleMagic, 8);
  return out;
}

bool TResourceBundleWriter::WriteExecutable(const std::filesystem::path& executable,
                                            const std::filesystem::path& target, std::string* error) const {
  std::string image;
  if (!ReadAll(executable, image)) {
    SetError(error, "cannot read " + executable.string());
    return false;
  }
  image.resize(image.size() - static_cast<size_t>(BundleSizeOf(image)));
  image += Bytes();
  std::error_code ec;
  const auto perms = std::filesystem::status(executable, ec).permissions();
  // Written beside the target and put in its place whole: a target that is still running (or
  // whose last run the system has not let go of yet) cannot be opened for writing, and a
  // failed write leaves the old one as it was.
  std::filesystem::path written = target;
  written += ".new";
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(image.data(), std::streamsize(image.size())) || !out.flush()) {
      out.close();
      std::filesystem::remove(written, ec);
      SetError(error, "cannot write " + target.string());
      return false;
    }
  }
  if (!ec) std::filesystem::permissions(written, perms, ec);
  std::filesystem::rename(written, target, ec);
  if (ec) {
    std::filesystem::remove(written, ec);
    SetError(error, "cannot write " + target.string());
    return false;
  }
  return true;
}

}  // namespace kv::platform
