#include "dialogs/kims/kims_help_file.h"

#include "platform/ansi_text.h"

namespace kv {

namespace {

constexpr size_t kHeader = 11, kIndexEntry = 11, kTableEntry = 6, kLinkEntry = 5;

unsigned U16(std::string_view b, size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<unsigned>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}
std::uint32_t U32(std::string_view b, size_t at) { return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16; }

// A short string's text: its length byte and up to `capacity` bytes.
std::string_view ShortString(std::string_view b, size_t at, size_t capacity) {
  const size_t length = std::min<size_t>(static_cast<std::uint8_t>(b[at]), capacity);
  return b.substr(at + 1, length);
}

}  // namespace

bool THelpFile::Load(std::string bytes) {
  bytes_ = std::move(bytes);
  if (bytes_.size() < kHeader) return false;
  indexEnd_ = static_cast<int>(U16(bytes_, 9));
  if (static_cast<size_t>(indexEnd_) + 3 * kTableEntry > bytes_.size()) return false;
  tableSize_ = static_cast<int>(U32(bytes_, static_cast<size_t>(indexEnd_) + 2) & 0xFFFF);
  return true;
}

int THelpFile::FindTopic(std::string_view name) const {
  const std::string wanted = platform::AnsiUpperCase(name.substr(0, 8));
  const int n = indexEnd_ / static_cast<int>(kIndexEntry);
  int low = 1, high = n - 2;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const size_t at = static_cast<size_t>(mid) * kIndexEntry;
    if (at + kIndexEntry > bytes_.size()) return 1;
    const std::string_view entry = ShortString(bytes_, at, 8);
    const int order = entry.compare(wanted);
    if (order == 0) return static_cast<std::int16_t>(U16(bytes_, at + 9));
    if (order < 0) low = mid + 1;
    else high = mid - 1;
  }
  return 1;
}

bool THelpFile::ReadTopic(int topic, THelpTopic& out) const {
  if (topic < 1 || topic > TopicCount()) return false;
  const size_t own = static_cast<size_t>(indexEnd_) + static_cast<size_t>(topic) * kTableEntry;
  const size_t next = own + kTableEntry;
  if (next + kTableEntry > bytes_.size()) return false;
  const unsigned firstLink = U16(bytes_, own), endLink = U16(bytes_, next);
  const std::uint32_t position = U32(bytes_, own + 2);
  const unsigned length = (U32(bytes_, next + 2) - position) & 0xFFFF;
  if (endLink < firstLink || endLink - firstLink > static_cast<unsigned>(kHelpMaxLinks)) return false;
  out.Links.clear();
  const size_t links = static_cast<size_t>(indexEnd_) + static_cast<size_t>(tableSize_);
  for (unsigned k = firstLink; k < endLink; ++k) {
    const size_t at = links + (static_cast<size_t>(k) - 1) * kLinkEntry;
    if (k == 0 || at + kLinkEntry > bytes_.size()) return false;
    out.Links.push_back({static_cast<std::uint8_t>(bytes_[at]), static_cast<std::uint8_t>(bytes_[at + 1]),
                         static_cast<std::uint8_t>(bytes_[at + 2]), static_cast<std::int16_t>(U16(bytes_, at + 3))});
  }
  if (position > bytes_.size()) return false;
  std::string_view text = std::string_view(bytes_).substr(position, length);
  if (const size_t end = text.find('\0'); end != std::string_view::npos) text = text.substr(0, end);
  out.Text.assign(text);
  return true;
}

}  // namespace kv
