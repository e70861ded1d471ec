/*
 * Builds a program or library image in memory. The resources are copied, named and sorted, then
 * the header and an index with blank tails are laid out; once their sizes are known, the tails are
 * filled in and the data appended. Index, tails and data must all follow the same sorted order, or
 * the offsets would point at the wrong resource.
 */
#include "runtime/image/kvx_image_writer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/file_names.h"
#include "runtime/image/kvx_resources.h"

namespace kv {
namespace {

constexpr size_t kWrittenPlainHeaderSize = 352;
constexpr size_t kReserved = 337;

class Bytes {
 public:
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void I32(int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out_.append(b, 4);
  }
  void Raw(const std::string& s) { out_ += s; }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  void Counted(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    Raw(s);
  }
  // Fills exactly 13 bytes: "MAIN" becomes the length 4, four letters and eight zeros. A longer
  // name throws, since cutting it could make two names equal.
  void Short(const std::string& s) {
    if (s.size() > 12) throw KvxImageError("name longer than 12 characters: " + s);
    U8(static_cast<uint8_t>(s.size()));
    Raw(s);
    Zeros(12 - s.size());
  }
  void Name(const std::string& s, bool counted) { counted ? Counted(s) : Short(s); }
  size_t Size() const { return out_.size(); }
  std::string& Str() { return out_; }

 private:
  std::string out_;
};

}  // namespace

std::string WriteKvxImage(const TKvxImageContent& content) {
  if (content.Version < 181 || content.Version > 183)
    throw KvxImageError("object-code version must be 181, 182 or 183");
  const bool counted = content.Version == 183;

  // A copy, because names and order change. In the short form a 7-letter code name still takes
  // ".OBJ3" (12 characters), while an 8-letter one stays bare; the reader strips the extension
  // anyway.
  std::vector<TKvxImageResource> items = content.Resources;
  // Code names carry the object-module extension, where the name form leaves room for it.
  for (auto& r : items)
    if (r.Kind == rkind::Code && fname::ExtractFileExt(r.Name).empty() &&
        (counted || r.Name.size() + 5 <= 12))
      r.Name += ".OBJ3";
  // The reader's order: name ignoring case (code names compared without extension), kind.
  auto key = [](const TKvxImageResource& r) {
    return r.Kind == rkind::Code ? fname::ChangeFileExt(r.Name, "") : r.Name;
  };
  // Resources equal in name and kind keep the order they were given in.
  std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
    const int c = CompareResourceNames(key(a), key(b));
    return c != 0 ? c < 0 : a.Kind < b.Kind;
  });

  Bytes head;
  head.Raw("KX");
  head.U8(content.Version);
  head.I32(0);  // header size, patched below
  head.I32(static_cast<int32_t>(items.size()) - 1);
  head.Name(content.ModuleName, counted);
  head.Zeros(kReserved);
  size_t headerSize = kWrittenPlainHeaderSize;
  if (content.Screen) {
    head.I32(content.Screen->first);
    head.I32(content.Screen->second);
    if (content.Version >= 182) {
      head.Counted(content.RuntimeName);
      head.Counted(content.HeaderText);
    }
    headerSize = head.Size();
  } else {
    // A counted name of n bytes needs 15 + n bytes before the reserved ones, so up to 337 bytes
    // fit in 352.
    if (head.Size() - kReserved > kWrittenPlainHeaderSize)
      throw KvxImageError("module name too long for a header without a screen size");
    head.Str().resize(kWrittenPlainHeaderSize);
  }

  Bytes index;
  for (const auto& r : items) {
    index.U8(r.Kind);
    index.Name(r.Name, counted);
    index.Zeros(13);
  }
  const size_t dataStart = headerSize + index.Size();
  size_t total = dataStart;
  for (const auto& r : items) total += r.Data.size();
  // Checked before the sizes and offsets are narrowed to 32 bits below.
  if (total > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw KvxImageError("image larger than 2 GB");

  std::string out = head.Str();
  const int32_t hs = static_cast<int32_t>(headerSize);
  std::memcpy(out.data() + 3, &hs, 4);
  // Fill in the tails: time stamp, one byte, size, offset.
  std::string& idx = index.Str();
  size_t at = 0, offset = dataStart;
  for (const auto& r : items) {
    // Steps over the kind and name to the tail. With a 352-byte header and one counted
    // "MAIN.OBJ3", the index takes 1 + 4 + 9 + 13 = 27 bytes and the data starts at 379.
    at += 1 + (counted ? 4 + r.Name.size() : 13);
    const int32_t size = static_cast<int32_t>(r.Data.size());
    const int32_t off = static_cast<int32_t>(offset);
    std::memcpy(idx.data() + at, &r.TimeStamp, 4);
    std::memcpy(idx.data() + at + 5, &size, 4);
    std::memcpy(idx.data() + at + 9, &off, 4);
    at += 13;
    offset += r.Data.size();
  }
  out += idx;
  for (const auto& r : items) out += r.Data;
  return out;
}

}  // namespace kv
