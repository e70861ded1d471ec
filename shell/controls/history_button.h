#pragma once
// TKhiHistoryButton: the small square button right of an input field that keeps the texts
// entered there and drops down a list of them, so that an earlier text can be picked back
// into the field. Field and button are linked both ways; each clears the other's link when
// it goes. HIST is the control CREATE makes of it for an input field of the same window.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"
#include "shell/controls/drop_list.h"

namespace kv {

class TKhiInputField;

class TKhiHistoryButton : public TKhiListOwner {
 public:
  std::unique_ptr<TKhiHistoryList> List;
  TKhiInputField* Field = nullptr;
  std::uint8_t FaceColour = 7;

  ~TKhiHistoryButton() override;
  void Done() override;
  void Draw() override;
  // 1 when a line was picked into the field.
  std::int32_t HandleEvent() override;

  // --- the button operations, in their order ---
  virtual void SetSource(TKhiItemSource* source, bool redraw, bool owns);
  void SelectionChanged(std::string_view) override {}
  // At the top of the history; an equal text moves there, a blank one is ignored.
  virtual void AddText(std::string_view text);
  virtual std::string GetText() const;
  // Placed again beside the field, with a fresh history holding the field's text.
  virtual void Rebind();

  // Right of the field (or at 10, 10 without one), `size` pixels square, `rows` lines.
  void Init(TKhiInputField* field, std::int32_t size, std::int32_t rows);

 protected:
  void MakeList(std::int32_t rows);
  void DrawFace(bool pressed);
  // The message of a picked line: the field's, posted through the field.
  virtual void PostPick();
  // ID_INP: the field of that number, or none for a negative one; SHELL error 15 when the
  // number names no object.
  std::int32_t SetFieldNumber(const TPropValue& value, bool& redraw);
  // Opens the list; a picked line goes into the field, whose message is posted. True when a
  // line was picked.
  bool OpenList();
};

// HIST on an input field.
class TKhiHistory : public TKhiHistoryButton {
 public:
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "HIST"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

// HIST on a file input field: a picked line is the button's own message.
class TKhiFileHistory : public TKhiHistory {
 public:
  std::int32_t HandleEvent() override;

 protected:
  void PostPick() override;
};

// OLDHIST: its lines may live in a program structure, which survives Rebind.
class TKhiOldHistory : public TKhiHistoryButton {
 public:
  std::int32_t SetProperty(std::string_view name, const TPropValue& value, bool& redraw) override;
  std::string GetKindName() const override { return "OLDHIST"; }
  std::int32_t GetProperty(std::string_view name, TPropValue& value) override;
  void Rebind() override;

  std::int32_t Init(TKhiWindow* window, const TStatementArgs& params);
};

// HIST makes a file history for a file input field, else a plain one.
std::unique_ptr<TKhiObject> MakeHistory(TKhiWindow* window, const TStatementArgs& params, std::int32_t& status);

}  // namespace kv
