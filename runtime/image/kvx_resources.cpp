/*
 * Keeps resource entries in one sorted vector and finds them by binary search, remembering the
 * last hit. Insertion and search share one name comparison, so the order they rely on is the same.
 * An insertion forgets the remembered position, because it may shift the entry that position
 * pointed at.
 */
#include "runtime/image/kvx_resources.h"

#include <algorithm>

#include "core/file_names.h"
#include "platform/ansi_text.h"

namespace kv {

int CompareResourceNames(std::string_view a, std::string_view b) {
  return platform::AnsiCompareText(a, b);
}

namespace {
bool Before(const TKvxResource& a, const TKvxResource& b) {
  const int c = CompareResourceNames(a.Name, b.Name);
  return c != 0 ? c < 0 : a.Kind < b.Kind;
}
}  // namespace

void TKvxResourceIndex::Insert(TKvxResource entry) {
  // After every equal entry, so the first in file order is found first.
  const auto at = std::upper_bound(items_.begin(), items_.end(), entry, Before);
  items_.insert(at, std::move(entry));
  found_ = kNone;
}

const TKvxResource* TKvxResourceIndex::Find(std::string_view name, uint8_t kind) const {
  // The name is compared exactly here, so the same name in another letter case misses and goes
  // through the search.
  if (found_ < items_.size() && kind == foundKind_ && name == foundName_) return &items_[found_];
  auto it = std::lower_bound(items_.begin(), items_.end(), name,
                             [](const TKvxResource& e, std::string_view n) {
                               return CompareResourceNames(e.Name, n) < 0;
                             });
  // Equal names lie side by side, so the walk stops at the first different one.
  for (; it != items_.end() && CompareResourceNames(it->Name, name) == 0; ++it)
    if (kind == rkind::Any || it->Kind == rkind::Any || it->Kind == kind) {
      foundName_.assign(name);
      foundKind_ = kind;
      found_ = static_cast<size_t>(it - items_.begin());
      return &*it;
    }
  return nullptr;
}

}  // namespace kv
