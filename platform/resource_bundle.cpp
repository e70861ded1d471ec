#include "platform/resource_bundle.h"

#include <array>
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

uint64_t BundleSizeOf(std::string_view fileBytes) {
  if (fileBytes.size() < kBundleTrailerSize) return 0;
  const auto* t = reinterpret_cast<const uint8_t*>(fileBytes.data() + fileBytes.size() - kBundleTrailerSize);
  if (std::memcmp(t + 16, kBundleMagic, 8) != 0 || Get32(t + 12) != kVersion) return 0;
  const uint64_t size = Get64(t);
  if (size < kBundleTrailerSize || size > fileBytes.size()) return 0;
  return size;
}

bool TResourceBundle::Open(const std::filesystem::path& file) {
  Clear();
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const auto end = in.tellg();
  if (end < std::streamoff(kBundleTrailerSize)) return false;
  const uint64_t fileSize = static_cast<uint64_t>(end);
  std::string trailer(kBundleTrailerSize, '\0');
  in.seekg(end - std::streamoff(kBundleTrailerSize));
  if (!in.read(trailer.data(), std::streamsize(trailer.size()))) return false;
  // The trailer alone says how much to read; check it against the real file size.
  const auto* t = reinterpret_cast<const uint8_t*>(trailer.data());
  if (std::memcmp(t + 16, kBundleMagic, 8) != 0 || Get32(t + 12) != kVersion) return false;
  const uint64_t size = Get64(t);
  if (size < kBundleTrailerSize || size > fileSize) return false;
  if (size > std::numeric_limits<size_t>::max() / 2) return false;
  try {
    bytes_.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    bytes_.clear();
    return false;
  }
  in.seekg(std::streamoff(fileSize - size));
  if (!in.read(bytes_.data(), std::streamsize(bytes_.size()))) {
    Clear();
    return false;
  }
  return Parse();
}

bool TResourceBundle::Assign(std::string fileBytes) {
  Clear();
  const uint64_t size = BundleSizeOf(fileBytes);
  if (size == 0) return false;
  fileBytes.erase(0, fileBytes.size() - static_cast<size_t>(size));
  bytes_ = std::move(fileBytes);
  return Parse();
}

void TResourceBundle::Clear() {
  bytes_.clear();
  entries_.clear();
}

bool TResourceBundle::Parse() {
  const auto* base = reinterpret_cast<const uint8_t*>(bytes_.data());
  const size_t trailerAt = bytes_.size() - kBundleTrailerSize;
  const uint32_t count = Get32(base + trailerAt + 8);
  // Every entry takes at least its header and two text bytes.
  if (count > trailerAt / (kBundleEntryHeaderSize + 2)) {
    Clear();
    return false;
  }
  std::vector<TResourceInfo> entries;
  entries.reserve(count);
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (trailerAt - at < kBundleEntryHeaderSize) break;
    const uint8_t* h = base + at;
    const size_t typeLen = h[0], nameLen = h[1];
    const uint64_t dataSize = Get32(h + 4);
    if (typeLen == 0 || nameLen == 0) break;
    const uint64_t need = kBundleEntryHeaderSize + typeLen + nameLen + dataSize;
    if (need > trailerAt - at) break;
    TResourceInfo info;
    // Upper-cased again: a bundle written elsewhere may keep lower-case letters, and lookups
    // must still find it.
    info.Type = AnsiUpperCase(std::string_view(reinterpret_cast<const char*>(h + 12), typeLen));
    info.Name = AnsiUpperCase(
        std::string_view(reinterpret_cast<const char*>(h + 12 + typeLen), nameLen));
    info.Data = h + 12 + typeLen + nameLen;
    info.Size = static_cast<uint32_t>(dataSize);
    info.Crc = Get32(h + 8);
    entries.push_back(std::move(info));
    at += static_cast<size_t>(need);
  }
  if (entries.size() != count || at != trailerAt) {
    Clear();
    return false;
  }
  entries_ = std::move(entries);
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
  if (!resource || BundleCrc32(resource->Data, resource->Size) != resource->Crc) return nullptr;
  // A zero-sized resource still has a place to point at.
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
