#pragma once
// "Найти и заменить": the texts to find and to replace with their histories, the options, and
// the two actions; the program that called it does the search.
#include <string>
#include <vector>

#include "planning/common/modal_window.h"
#include "platform/check_control.h"
#include "platform/combo_box_control.h"
#include "platform/label_control.h"

namespace kv::planning {

inline constexpr int mrReplace = 8;

struct TFindOptions {
  int32_t Register = 0, WholeWord = 1, UpDown = 1, Fields = 0;
};

class TfrmFind : public TModalWindow {
 public:
  TfrmFind();
  void SetOptions(const TFindOptions& o);
  TFindOptions Options() const;
  platform::TComboBoxControl ComboBox1, ComboBox2;
  platform::TCheckControl chWholeWord{platform::ckCheckBox}, chRegister{platform::ckCheckBox},
      chFields{platform::ckCheckBox};
  platform::TCheckControl rbUp{platform::ckRadioButton}, rbDown{platform::ckRadioButton};

 protected:
  bool PressOwn(const std::string& caption) override;
  // A scripted answer that names no control is the text to find, found next.
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;
  void Shown() override { ComboBox1.SetFocus(); }

 private:
  platform::TLabelControl lbFind_, lbReplace_, lbDirection_;
  bool second_ = false;  // the script's keys go to the replace box after a Tab
};

// The history files: "fnd.tmp" and "fnd2.tmp" in the module's temporary folder.
std::string FindHistoryFile(bool replace);
std::vector<std::string> ReadHistory(const std::string& file);
// Made with its folder when missing; false when it cannot be written.
bool WriteHistory(const std::string& file, const std::vector<std::string>& lines);

}  // namespace kv::planning
