#pragma once
// Test structures for the launcher's structure access.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "launcher/struct_access.h"

namespace kv::launcher {

// Structures as a map of (structure, element, field, index) to integers or texts.
struct FakeStructs {
  using Key = std::tuple<int32_t, int32_t, std::string, int32_t>;
  std::map<Key, int32_t> ints;
  std::map<Key, std::string> strs;
  TStructFields Fields() {
    TStructFields f;
    f.GetInt = [this](int32_t s, int32_t e, std::string_view n, int32_t& out, int32_t i) {
      const auto it = ints.find({s, e, std::string(n), i});
      if (it == ints.end()) return false;
      out = it->second;
      return true;
    };
    f.GetStr = [this](int32_t s, int32_t e, std::string_view n, std::string& out, int32_t i) {
      const auto it = strs.find({s, e, std::string(n), i});
      if (it == strs.end()) return false;
      out = it->second;
      return true;
    };
    f.PutInt = [this](int32_t s, int32_t e, std::string_view n, int32_t v, int32_t i) {
      const auto it = ints.find({s, e, std::string(n), i});
      if (it == ints.end()) return false;
      it->second = v;
      return true;
    };
    f.PutStr = [this](int32_t s, int32_t e, std::string_view n, std::string_view v, int32_t i) {
      const auto it = strs.find({s, e, std::string(n), i});
      if (it == strs.end()) return false;
      it->second = std::string(v);
      return true;
    };
    return f;
  }
};

}  // namespace kv::launcher
