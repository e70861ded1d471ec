/*
 * Converts the desk layout between TDeskFile and the bytes of its file. Writer and reader go
 * through the same blocks in the same order, and no block carries a tag, so a change to one must
 * be matched in the other. Apart from the form state all blocks have a fixed size: a file is 1896
 * bytes plus that state.
 */
#include "cad/editor/kcad_desk_file.h"

#include <algorithm>
#include <cstring>

namespace kv::cad {

namespace {

constexpr size_t kHistoryText = 60;

// The position never passes the end, so the subtraction in Take cannot wrap. A failed Take moves
// nothing and leaves the output untouched. The reader only views the bytes, which must outlive it.
class TReader {
 public:
  explicit TReader(std::string_view bytes) : bytes_(bytes) {}
  bool Take(void* out, size_t n) {
    if (bytes_.size() - pos_ < n) return false;
    std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool Int(int32_t& v) {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    // The top byte is shifted as unsigned because a value of 128 or more would not fit a signed
    // int. Bytes 2C 01 00 00 give 300.
    v = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  bool Done() const { return pos_ == bytes_.size(); }
  size_t Left() const { return bytes_.size() - pos_; }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void PutInt(std::string& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutHistory(std::string& out, const std::array<std::string, 10>& texts) {
  for (const std::string& t : texts) {
    // A longer text is cut to 60 bytes, so every slot takes exactly 61 and the blocks behind it
    // keep their places.
    const size_t n = std::min(t.size(), kHistoryText);
    out += static_cast<char>(n);
    out += t.substr(0, n);
    out.append(kHistoryText - n, '\0');
  }
}

bool TakeHistory(TReader& in, std::array<std::string, 10>& texts) {
  for (std::string& t : texts) {
    char slot[1 + kHistoryText];
    if (!in.Take(slot, sizeof slot)) return false;
    // Read as unsigned, so a length byte above 127 fails the range check instead of turning
    // negative.
    const auto n = static_cast<uint8_t>(slot[0]);
    if (n > kHistoryText) return false;
    t.assign(slot + 1, n);
  }
  return true;
}

}  // namespace

const std::vector<std::string>& KcadDeskToolBarNames() {
  static const std::vector<std::string> names = {"ToolBarV1", "ToolBarV2", "ToolBarV4", "ToolBarV5",
                                                 "ToolBarV6", "ToolBarV7", "TBTools",   "TB_Block",
                                                 "TB_Catch",  "TB_Orto",   "TB_DogSetUp"};
  return names;
}

std::string ToolBarEntryName(const TToolBarEntry& entry) {
  // A name of 20 characters fills the field without a terminating zero, so the length decides,
  // capped at the field size.
  return std::string(entry.Name, std::min<size_t>(entry.NameLength, sizeof entry.Name));
}

void SetToolBarEntryName(TToolBarEntry& entry, std::string_view name) {
  const size_t n = std::min(name.size(), sizeof entry.Name);
  // Clearing first keeps the tail of a longer earlier name out of the file.
  std::memset(entry.Name, 0, sizeof entry.Name);
  std::memcpy(entry.Name, name.data(), n);
  entry.NameLength = static_cast<uint8_t>(n);
}

std::string KcadWriteDeskFile(const TDeskFile& desk) {
  std::string out;
  PutInt(out, static_cast<int32_t>(desk.FormState.size()));
  out += desk.FormState;
  for (int32_t v : desk.WindowRect) PutInt(out, v);
  for (int32_t v : desk.LibraryPanel) PutInt(out, v);
  out.append(reinterpret_cast<const char*>(desk.SearchOptions.data()), desk.SearchOptions.size());
  PutHistory(out, desk.FindHistory);
  PutHistory(out, desk.ReplaceHistory);
  for (const TToolBarEntry& e : desk.ToolBars) {
    TToolBarEntry le = e;  // the record is little-endian on this machine already
    out.append(reinterpret_cast<const char*>(&le), sizeof le);
  }
  return out;
}

std::optional<TDeskFile> KcadReadDeskFile(std::string_view bytes) {
  TReader in(bytes);
  TDeskFile desk;
  int32_t n = 0;
  // The length is checked before the resize, so a damaged file cannot ask for a huge buffer. The
  // sign test comes before the cast, which would turn a negative number into a very large one.
  if (!in.Int(n) || n < 0 || static_cast<size_t>(n) > in.Left()) return std::nullopt;
  desk.FormState.resize(static_cast<size_t>(n));
  if (!in.Take(desk.FormState.data(), desk.FormState.size())) return std::nullopt;
  for (int32_t& v : desk.WindowRect)
    if (!in.Int(v)) return std::nullopt;
  for (int32_t& v : desk.LibraryPanel)
    if (!in.Int(v)) return std::nullopt;
  if (!in.Take(desk.SearchOptions.data(), desk.SearchOptions.size())) return std::nullopt;
  if (!TakeHistory(in, desk.FindHistory) || !TakeHistory(in, desk.ReplaceHistory)) return std::nullopt;
  for (TToolBarEntry& e : desk.ToolBars) {
    if (!in.Take(&e, sizeof e)) return std::nullopt;
    if (e.NameLength > sizeof e.Name) return std::nullopt;
  }
  // Leftover bytes mean that the blocks did not line up with the layout, so the whole file is
  // refused.
  if (!in.Done()) return std::nullopt;
  return desk;
}

}  // namespace kv::cad
