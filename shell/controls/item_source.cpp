#include "shell/controls/item_source.h"

#include <algorithm>
#include <unordered_map>

namespace kv {

bool IsBlankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::int32_t TKhiStringHistory::Find(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i] == text) return static_cast<std::int32_t>(i);
  return -1;
}

void TKhiStringHistory::DropLastWhenFull() {
  if (Count() >= capacity_) items_.pop_back();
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

namespace kv {

void TKhiStringHistory::AddAll(std::vector<std::string> texts) {
  if (texts.size() + items_.size() > static_cast<std::size_t>(capacity_)) {
    for (const std::string& t : texts)
      if (!IsBlankText(t)) AddRecent(t);
    return;
  }
  // Where each text comes last; an earlier equal one goes, as AddRecent would move it.
  std::vector<std::string> all = std::move(items_);
  for (std::string& t : texts)
    if (!IsBlankText(t)) all.push_back(t.substr(0, 255));
  std::unordered_map<std::string_view, std::size_t> last;
  last.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) last[all[i]] = i;
  std::vector<bool> keep(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) keep[i] = last[all[i]] == i;
  last.clear();
  items_.clear();
  items_.reserve(all.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    if (keep[i]) items_.push_back(std::move(all[i]));
}

}  // namespace kv
