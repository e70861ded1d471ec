#pragma once
// "Смена состояния" offers the next states of a document with the user's rights on each,
// allowed ones first; "Откат состояния" offers every other state of the document kind.
// Neither writes the database: the caller applies the state.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "platform/combo_box_control.h"
#include "platform/label_control.h"

namespace kv::planning {

struct TStatusChange {
  bool Right = false;
  std::string OnChange;
};

struct TNextStatus {
  std::string Code;
  TStatusChange Change;
};

class TfrmChStatus : public TModalWindow {
 public:
  TfrmChStatus();
  // The rows as the rights procedure gives them (allowed first); `caption` heads the warning.
  void Fill(const std::string& document, const std::string& current, const std::vector<TNextStatus>& rows,
            const std::string& caption);
  // The chosen allowed entry, or -1.
  int Chosen() const;
  const std::vector<TStatusChange>& Changes() const { return changes_; }
  platform::TComboBoxControl cbNextStatus;
  platform::TLabelControl Label1;

 protected:
  bool PressOwn(const std::string& caption) override;

 private:
  void DrawEntry(platform::TCanvas& canvas, int index, const platform::TRect& rect, bool selected);
  void Selected();
  platform::TLabelControl title_, NameDoc, current_, Status1, Label4;
  std::vector<TStatusChange> changes_;
  std::string caption_;
};

class TfrmDropStatus : public TModalWindow {
 public:
  TfrmDropStatus();
  void Fill(const std::string& document, const std::vector<std::string>& states);
  platform::TComboBoxControl cbStatusList;

 protected:
  bool PressOwn(const std::string& caption) override;

 private:
  platform::TLabelControl title_, NameDoc, prompt_;
};

}  // namespace kv::planning
