#pragma once
// A tool page: a tab sheet that knows the element of the page structure describing it, loads
// itself from it, writes itself back and sends its events to the program as owner 3.
#include <cstdint>
#include <string>

#include "launcher/parent_obj.h"
#include "platform/page_control.h"

namespace kv::launcher {

class TParentRightPanel;
using platform::TPageControl;
using platform::TPageScroller;
using platform::TTabSheet;

class TKX_Pages_TabSheet : public TTabSheet, public IKXStructItem {
 public:
  explicit TKX_Pages_TabSheet(TParentRightPanel* builder) : ParentPages(builder) {}

  TParentRightPanel* ParentPages;  // not owned
  // The buttons the page's element declares.
  int32_t TopButton = 0;

  int32_t xGetTag() override { return static_cast<int32_t>(Tag()); }
  int32_t xGetOwnerTag() override { return ownToolPage; }
  int32_t xGetNumStruct() override;
  int32_t xGetNumEl() override;
  void xGetStructName(std::string& out) override { out = "Pages"; }
  int32_t xGetAction() override;
  std::string xGetHandler();
  bool LoadFromStructure() override;
  bool SaveToStructure() override;
  bool SendMessage(int32_t action, bool keepMainPanel) override;

  platform::HRESULT QueryInterface(const platform::TGUID& iid, void** out) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
};

}  // namespace kv::launcher
