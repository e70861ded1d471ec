#pragma once
// TKhiListBox: a list shown in place (LISTBOX, and the base of the file and folder lists).
// Clicking it, or a key while it is current, runs its list; every change of the selected row
// calls the HANDLER subroutine with the code 19004.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/drop_list.h"

namespace kv {

inline constexpr std::int32_t SH_LISTCHANGE = 19004;

class TKhiListBox : public TKhiListOwner {
 public:
  std::unique_ptr<TKhiDropList> List;
  std::int32_t FontIndex = 0;
  std::string FontName;
  std::uint8_t LastPick = 0;  // 3 after the user chose a row
  std::int32_t LastAnswer = 0;  // of the last list run: the row, 0 or -1

  void Done() override;
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "LISTBOX"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Draw() override;
  void SetState(std::uint8_t s) override;
  std::int32_t HandleEvent() override;

  // --- the list operations, in their order ---
  virtual void SetSource(TKhiItemSource* source, bool redraw, bool owns);
  void SelectionChanged(std::string_view text) override;
  virtual std::string GetText() const { return {}; }
  virtual void AddText(std::string_view text);
  virtual std::string GetSelectedItem() const;

  // The list over the whole control, `rows` lines of `width`; the height it needs.
  std::int32_t InitList(std::int32_t font, std::int32_t rows, std::int32_t width);
  // LISTBOX from a CREATE group: 0, or -1 for a parameter of the wrong form.
  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);

 protected:
  // The properties every list box shares: SIZEY refused with status 1.
  std::int32_t SetListBoxProperty(std::string_view name, const TPropValue& value, bool& redraw);
};

}  // namespace kv
