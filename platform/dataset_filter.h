#pragma once
// Filter texts of datasets, in the data-access library's syntax: comparisons of fields with
// texts in apostrophes, numbers or other fields (= <> < > <= >=), IS [NOT] NULL, AND, OR,
// NOT and parentheses; a text ending in "*" compares only its beginning unless partial
// comparison is off. The text is parsed here and evaluated on the dataset's rows; it never
// becomes SQL.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/database.h"

namespace kv::platform::db {

struct TFilterNode;

class TFilter {
 public:
  // Throws TDbError on a malformed text.
  explicit TFilter(std::string_view text);
  ~TFilter();
  TFilter(TFilter&&) noexcept;
  TFilter& operator=(TFilter&&) noexcept;

  // `field` gives a field's value by name and whether the field is a number; it throws
  // TDbError for an unknown name.
  using TFieldLookup = std::function<TDbValue(const std::string& name, bool& numeric)>;
  bool Matches(const TFieldLookup& field, bool caseInsensitive, bool partialCompare) const;

 private:
  std::unique_ptr<TFilterNode> root_;
};

}  // namespace kv::platform::db
