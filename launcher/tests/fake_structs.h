#pragma once
// Test structures for the launcher's structure access.
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include <vector>

#include "launcher/parent_obj.h"
#include "launcher/binding/struct_access.h"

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
    // A structure exists when one of its fields does.
    f.Exists = [this](int32_t s) {
      const auto has = [s](const auto& m) {
        const auto it = m.lower_bound(Key{s, INT32_MIN, std::string(), INT32_MIN});
        return it != m.end() && std::get<0>(it->first) == s;
      };
      return has(ints) || has(strs);
    };
    return f;
  }
};

// A main form that accepts every event and records the commands it was asked for, taking
// 70 to 74 as its own.
struct StubForm : TFormXAbstract {
  void EndProgramAction(bool, bool) override {}
  void BeginProgramAction(bool) override {}
  void DoCommand(void*, int32_t& code) override {
    commands.push_back(code);
    if (code >= 70 && code <= 74) code = 0;
  }
  void ShowMainPanelPage(int32_t) override {}
  bool AcceptEvent(int32_t, int32_t, int32_t, int32_t) override { return true; }
  void Close() override {}
  std::vector<int32_t> commands;
};

}  // namespace kv::launcher
