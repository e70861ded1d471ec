#pragma once
// The condition editor "Логическое условие": the memo with the condition, the typical part's
// parameters (a double click puts a reference "#designation#" at the caret), the twelve
// buttons that insert operators, the undo of the last 100 states, and the check on "ОК" that
// evaluates the condition with test values in place of the references.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "planning/dialogs/column_list.h"
#include "platform/memo_control.h"

namespace kv::planning {

struct TTipParameter {
  std::string KOD_ATTR, NAME, KOD_TYPE, NAME_TYPE;  // Windows-1251
};

// The condition with every reference of a parameter replaced by its test value ("1" for
// "integer" and "float", the literal "1" in quotes for "string", nothing for other types).
std::string WithTestValues(std::string condition, const std::vector<TTipParameter>& parameters);
// The editor's check: empty on success, else the failure's message.
std::string CheckedCondition(const std::string& condition, const std::vector<TTipParameter>& parameters);

struct TLines {
  struct TEntry {
    std::string Text;
    int Caret = 0;
  };
  std::vector<TEntry> Entries;
};

class TfrmCondition : public TModalWindow {
 public:
  TfrmCondition();
  void SetParameters(std::vector<TTipParameter> parameters);
  // Records the empty memo, then sets the initial condition (a change of its own).
  void SetCondition(const std::string& text);
  platform::TMemoControl& Memo() { return Memo1; }
  TColumnList& Grid() { return DBGridEh1; }
  platform::TButtonControl& UndoButton() { return *ButUnDo; }
  const TLines& UndoList() const { return undo_; }
  // The text inserted by the button of a tag (1 .. 12) at the caret.
  void ButtonClick(int tag);
  void GridDoubleClick();
  void Undo();
  void OkClick();

  int UndoLimit = 100;

 protected:
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override { Memo1.SendKey(vk, shift, ansi); }
  // A scripted answer that names no button is the condition, accepted when it passes the check.
  bool Answer(const std::string& text) override;
  platform::TCanvasControl* ClickView() override { return &DBGridEh1; }

 private:
  void Insert(const std::string& text, int caretAfter);
  void Record();
  platform::TMemoControl Memo1;
  TColumnList DBGridEh1;
  platform::TButtonControl* ButUnDo = nullptr;
  std::vector<TTipParameter> parameters_;
  TLines undo_;
  bool restoring_ = false;
};

}  // namespace kv::planning
