#pragma once
// The builders of the main menu row (caption buttons) and of the left panel (image buttons):
// a count and a structure named by root properties, one button per element on the form's bar.
// A rebuild of the main menu frees its buttons at once; the left panel retires them, as their
// click may still be running.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "launcher/kx_tool_button.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TParentButtonRow : public TParentToolButton {
 public:
  // `kind` MainMenu: TopMainMnu, NumMainMnu / NMainMnu; LeftPanel: TopLeftPanel / TopLPC,
  // NumLeftPanel / NLPC, a 20 x 20 image list.
  TParentButtonRow(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod, TToolButtonKind kind,
                   cad::TKtToolBar& bar);
  ~TParentButtonRow() override;

  bool Build(TAbstractKClass* root);
  void Rebuild(TAbstractKClass* root);
  // The first button with that Tag, -1 when none.
  int32_t IndexOfTag(int32_t tag) const;
  TKX_ToolButton* Button(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(buttons_.size()); }
  cad::TKtToolBar& Bar() { return bar_; }
  // The left panel's width: two columns of buttons.
  int32_t PanelExtent = 0;
  size_t RetiredCount() const { return retired_.size(); }

  int32_t ButtonStruct() override { return struct_; }
  int32_t IndexOfButton(const TKX_ToolButton& button) override;
  platform::TImageList* ButtonImages() override { return images_.get(); }

 private:
  void Clear(bool retire);
  TToolButtonKind kind_;
  cad::TKtToolBar& bar_;
  int32_t struct_ = 0;
  std::vector<std::unique_ptr<TKX_ToolButton>> buttons_;
  std::vector<std::unique_ptr<TKX_ToolButton>> retired_;
  std::unique_ptr<platform::TImageList> images_;
  std::vector<std::unique_ptr<platform::TImageList>> retiredImages_;
};

}  // namespace kv::launcher
