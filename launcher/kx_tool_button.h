#pragma once
// The buttons of the main menu row, the left panel and the tool pages: each knows the
// structure element that describes it, loads itself from it, writes itself back and sends its
// click to the program through its builder.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/image_list.h"
#include "cad/base/kt_tool_bar.h"
#include "launcher/parent_obj.h"

namespace kv::launcher {

class TKX_ToolButton;

// A builder of buttons as its buttons see it.
class TParentToolButton : public TParentObj {
 public:
  using TParentObj::TParentObj;
  // The structure of the builder's buttons.
  virtual int32_t ButtonStruct() = 0;
  // The button's place in the builder's array, -1 when it is not (or no longer) there.
  virtual int32_t IndexOfButton(const TKX_ToolButton& button) = 0;
  virtual platform::TImageList* ButtonImages() = 0;
  // The run-time's picture by name (KV_OpenBMP); false when it supplied none.
  std::function<bool(const std::string& name, platform::TBitmap& out)> OpenPicture;
};

enum class TToolButtonKind { MainMenu, LeftPanel, Pages };

class TKX_ToolButton : public IKXStructItem {
 public:
  // The button is `index` of `bar`'s buttons (the bar owns it).
  TKX_ToolButton(TToolButtonKind kind, cad::TKtToolBar& bar, size_t index, TParentToolButton* builder);

  cad::TKtToolButton& Button() { return bar_.Buttons[index_]; }
  cad::TKtToolBar& Bar() { return bar_; }
  TToolButtonKind Kind() const { return kind_; }

  // IKXStructItem
  int32_t xGetTag() override { return static_cast<int32_t>(Button().Tag); }
  int32_t xGetOwnerTag() override;
  int32_t xGetNumStruct() override;
  int32_t xGetNumEl() override;
  void xGetStructName(std::string& out) override;
  int32_t xGetAction() override;
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  bool SendMessage(int32_t action, bool keepMainPanel) override;
  bool xGetImageFlag() const { return kind_ != TToolButtonKind::MainMenu; }
  // The Style number the load read (a caption button draws as a text button whatever it is).
  int32_t StyleNumber() const { return style_; }
  std::string xGetHandler();

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override;
  // Buttons live as long as their builder keeps them; counting is not needed.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }

 private:
  TStructAccess& Access();
  TToolButtonKind kind_;
  cad::TKtToolBar& bar_;
  size_t index_;
  TParentToolButton* builder_;
  int32_t style_ = cad::tbsButton;
};

// The click of a button of `buttons` (the buttons of the sender's bar): the group written
// back, a built-in command asked of the form, else the program's routine called with action 1.
void ToolButtonClick(TParentToolButton& builder, TKX_ToolButton& sender, const std::vector<TKX_ToolButton*>& buttons);

}  // namespace kv::launcher
