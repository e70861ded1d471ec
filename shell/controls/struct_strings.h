#pragma once
// TKhiStructStrings: a list's lines kept in a program structure: line p is the first string
// field of element STARTS + p - 1, up to element STOPS. Lines are whole elements: moving a
// line moves its element's other fields with it. The structure stays the program's; the
// source only keeps the window onto it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/vm/statement_args.h"
#include "shell/controls/item_source.h"

namespace kv {

class TKhiDropList;

class TKhiStructStrings : public TKhiItemSource {
 public:
  std::uint16_t FirstElement = 0, LastElement = 0;
  std::int32_t Top = -1;         // lines - 1
  std::int32_t Structure = -1;   // -1: not bound
  std::uint16_t StringField = 0; // 1-based

  void Release() override { Structure = -1; }
  // No lines while not bound.
  std::int32_t Count() const override { return Structure < 0 ? 0 : Top + 1; }
  void InsertAt(std::string_view text, std::int32_t position) override;
  void DeleteAt(std::int32_t position) override;
  std::string GetAt(std::int32_t position) const override;
  void AddRecent(std::string_view text) override;
  void PutAt(std::string_view text, std::int32_t) override { AddRecent(text); }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;

  std::int32_t Capacity() const { return LastElement - FirstElement + 1; }
  // Binds the structure's elements first..last (a first element below 1 is taken as 1): a
  // missing structure leaves the source unbound; one without a string field too, with SHELL
  // error 18.
  void Bind(std::int32_t structure, std::int32_t first, std::int32_t last);
  // From a CREATE group's NUMSTRCT, STARTS, STOPS and TOPS: 0, or -1 when they are malformed,
  // negative or STOPS is missing.
  std::int32_t Construct(const TStatementArgs& params);

 private:
  std::int32_t Find(std::string_view text) const;
  std::vector<std::uint8_t> ReadLine(std::int32_t line) const;  // 0-based
  void WriteLine(std::int32_t line, const std::vector<std::uint8_t>& element);
  void WriteText(std::int32_t line, std::string_view text);
  // Lines from..to move one place towards `to`'s side: up (from > to) or down.
  void MoveLines(std::int32_t from, std::int32_t to, std::int32_t step);
  void Rebind(std::int32_t structure, std::int32_t first, std::int32_t last);
};

// The structure source of a list control's CREATE group, made the list's source when it can
// be built; otherwise the list keeps its own lines.
void ReadStructSource(TKhiDropList& list, const TStatementArgs& params);

}  // namespace kv
