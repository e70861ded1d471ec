#include "shell/controls/item_source.h"

#include <algorithm>

namespace kv {

bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::int32_t TKhiStringHistory::Find(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) return static_cast<std::int32_t>(i);
  return -1;
}

void TKhiStringHistory::DropLastWhenFull() {
  if (Count() >= kCapacity) items_.pop_back();
}

void TKhiStringHistory::InsertAt(std::string_view text, std::int32_t position) {
  if (IsBlankText(text)) return;
  std::string line(text.substr(0, 255));
  if (const std::int32_t at = Find(line); at >= 0)
    items_.erase(items_.begin() + at);
  else
    DropLastWhenFull();
  const std::int32_t index = std::clamp(position - 1, 0, Count());
  items_.insert(items_.begin() + index, std::move(line));
}

std::string TKhiStringHistory::GetAt(std::int32_t position) const {
  return position >= 1 && position <= Count() ? items_[position - 1] : std::string();
}

void TKhiStringHistory::AddRecent(std::string_view text) {
  std::string line(text.substr(0, 255));
  if (const std::int32_t at = Find(line); at >= 0)
    items_.erase(items_.begin() + at);
  else
    DropLastWhenFull();
  items_.push_back(std::move(line));
}

void TKhiStringHistory::PutAt(std::string_view text, std::int32_t position) {
  std::string line(text.substr(0, 255));
  if (position >= 1 && position <= Count()) {
    items_[position - 1] = std::move(line);
    return;
  }
  DropLastWhenFull();
  items_.push_back(std::move(line));
}

}  // namespace kv
