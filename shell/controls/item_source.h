#pragma once
// The lines a drop list shows: the toolkit's own string history (at most 255 texts in the
// order they were last used, or any number for the lists of a folder's names) and the other
// sources that answer the same operations.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/toolkit/khi_rect.h"

namespace kv {

// Positions are 1-based; position 0 is no line.
class TKhiItemSource {
 public:
  virtual ~TKhiItemSource() = default;
  virtual void Release() = 0;
  virtual std::int32_t Count() const = 0;
  virtual void InsertAt(std::string_view text, std::int32_t position) = 0;
  virtual void DeleteAt(std::int32_t position) = 0;
  // Empty beyond the count.
  virtual std::string GetAt(std::int32_t position) const = 0;
  virtual void AddRecent(std::string_view text) = 0;
  virtual void PutAt(std::string_view text, std::int32_t position) = 0;
  virtual std::string GetText(std::int32_t position) const { return GetAt(position); }
  // The source's own properties; the string history has none (-2 for every name).
  virtual std::int32_t GetProperty(std::string_view, TPropValue&) { return kPropUnknown; }
  virtual std::int32_t SetProperty(std::string_view, const TPropValue&, bool&) { return kPropUnknown; }
};

// Empty or blanks only.
bool IsBlankText(std::string_view text);

class TKhiStringHistory : public TKhiItemSource {
 public:
  static constexpr std::int32_t kCapacity = 255;
  static constexpr std::int32_t kNoLimit = INT32_MAX;

  explicit TKhiStringHistory(std::int32_t capacity = kCapacity) : capacity_(capacity) {}

  void Release() override { items_.clear(); }
  std::int32_t Count() const override { return static_cast<std::int32_t>(items_.size()); }
  const std::vector<std::string>& Data() const { return items_; }
  // A blank text is ignored; an equal text moves to the position; a full list drops its last
  // line first; a position beyond the end appends.
  void InsertAt(std::string_view text, std::int32_t position) override;
  void DeleteAt(std::int32_t) override {}
  std::string GetAt(std::int32_t position) const override;
  // An equal text moves to the end; a full list drops its last line first.
  void AddRecent(std::string_view text) override;
  void PutAt(std::string_view text, std::int32_t position) override;
  // The texts added in order as AddRecent would (blanks left out, an equal text kept where it
  // comes last), without a search of the list for each.
  void AddAll(std::vector<std::string> texts);

 private:
  std::int32_t Find(std::string_view text) const;
  void DropLastWhenFull();
  std::int32_t capacity_;
  std::vector<std::string> items_;
};

}  // namespace kv
