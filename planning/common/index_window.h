#pragma once
// TFrmIndex: the tolerance window, an upper and a lower deviation typed as numbers with "." as
// the decimal separator; OK closes it only when both read and the upper is the greater.
#include <string>

#include "planning/common/modal_window.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"

namespace kv::planning {

// The check of OK over the two texts, trimmed in place: an empty message when they are
// accepted, else the error label's text.
std::string CheckDeviations(std::string& upper, std::string& lower);

class TFrmIndex : public TModalWindow {
 public:
  TFrmIndex();
  platform::TEditControl& UpEdit() { return upEdit_; }
  platform::TEditControl& LowEdit() { return lowEdit_; }
  const platform::TLabelControl& ErrLabel() const { return errLabel_; }

 protected:
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;

 private:
  void CheckAndClose();
  platform::TLabelControl upLabel_, lowLabel_, errLabel_;
  platform::TEditControl upEdit_, lowEdit_;
  bool lowHasKeys_ = false;
};

}  // namespace kv::planning
