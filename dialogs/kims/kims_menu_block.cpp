#include "dialogs/kims/kims_menu_block.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kv {

static_assert(kMenuWorkSize == 44379);
static_assert(std::endian::native == std::endian::little, "menu blocks hold little-endian doubles");

void TKimsMenuItem::Clear() { std::memset(p_, 0, kMenuItemSize); }

std::string TKimsMenuItem::Get(int at, int capacity) const {
  const int n = std::min<int>(p_[at], capacity);
  return std::string(reinterpret_cast<const char*>(p_ + at + 1), static_cast<size_t>(n));
}

void TKimsMenuItem::Put(int at, int capacity, std::string_view s) {
  const size_t n = std::min(s.size(), static_cast<size_t>(capacity));
  p_[at] = static_cast<std::uint8_t>(n);
  std::memcpy(p_ + at + 1, s.data(), n);
}

double TKimsMenuItem::GetDouble(int at) const {
  double v;
  std::memcpy(&v, p_ + at, sizeof v);
  return v;
}

void TKimsMenuItem::PutDouble(int at, double v) { std::memcpy(p_ + at, &v, sizeof v); }

TKimsMenuBlock TKimsMenuBlock::Work() { return TKimsMenuBlock(std::vector<std::uint8_t>(kMenuWorkSize, 0)); }

void TKimsMenuBlock::SetBounds(int left, int right, int top, int bottom) {
  bytes_[5] = static_cast<std::uint8_t>(left);
  bytes_[6] = static_cast<std::uint8_t>(right);
  bytes_[7] = static_cast<std::uint8_t>(top);
  bytes_[8] = static_cast<std::uint8_t>(bottom);
}

void TKimsMenuBlock::ComputeBounds() {
  int left = 80, right = 0, top = 255, bottom = 0;
  for (int n = 1; n <= Count(); ++n) {
    const TKimsMenuItem it = Item(n);
    left = std::min(left, it.Column());
    right = std::max(right, it.Column() + it.Width() - 1);
    top = std::min(top, it.Row());
    bottom = std::max(bottom, it.Row());
  }
  SetBounds(left, std::min(right, 255), top, bottom);
}

TKimsMenuBlock TKimsMenuBlock::Trimmed() const {
  const size_t size = kMenuHeaderSize + kMenuItemSize * static_cast<size_t>(Count());
  return TKimsMenuBlock(std::vector<std::uint8_t>(bytes_.begin(), bytes_.begin() + static_cast<long>(size)));
}

namespace {

// The ranges FIELD keeps an item in.
bool ItemIsSound(TKimsMenuItem it) {
  if (it.Column() < 2 || it.Column() > 159 || it.Row() < 1) return false;
  if (it.Width() > 78 || it.LabelLength() > 71 || it.Topic().size() > 7) return false;
  const int kind = it.Kind();
  if (KimsIsInputKind(kind)) {
    if (it.Width() < it.LabelLength() + 3) return false;
    if (it.ValueText().size() > 80) return false;
  }
  switch (kind) {
    case ikText:
      return it.Width() >= it.LabelLength();
    case ikString:
      return it.MaxLength() >= 1 && it.MaxLength() <= 80 && it.MinLength() <= 78;
    case ikDate:
      return it.MaxLength() == 10 && it.MinLength() == 6;
    case ikReal:
    case ikInteger:
      return true;
    case ikChoiceString:
    case ikChoiceNumber:
      return it.LabelLength() > 0 && it.Width() >= it.LabelLength();
    default:
      return false;
  }
}

}  // namespace

bool KimsParseMenuBlock(const std::string& bytes, TKimsMenuBlock& block) {
  if (bytes.size() < kMenuHeaderSize + kMenuItemSize) return false;
  const int n = static_cast<std::uint8_t>(bytes[0]);
  if (n < 1 || bytes.size() != kMenuHeaderSize + kMenuItemSize * static_cast<size_t>(n)) return false;
  TKimsMenuBlock b(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  bool input = false, choices = false, firstChoice = true;
  int choiceKind = 0;
  for (int k = 1; k <= n; ++k) {
    const TKimsMenuItem it = b.Item(k);
    if (!ItemIsSound(it)) return false;
    input = input || KimsIsInputKind(it.Kind());
    if (KimsIsChoiceKind(it.Kind())) {
      if (!firstChoice && it.Kind() != choiceKind) return false;
      choiceKind = it.Kind();
      firstChoice = false;
      choices = true;
    }
  }
  // An input menu has no choices, a selection menu no input fields, and neither is all text.
  if ((input && choices) || (!input && !choices)) return false;
  TKimsMenuBlock check = b;
  check.ComputeBounds();
  for (int k = 5; k <= 8; ++k)
    if (check.Bytes()[static_cast<size_t>(k)] != b.Bytes()[static_cast<size_t>(k)]) return false;
  block = std::move(b);
  return true;
}

}  // namespace kv
