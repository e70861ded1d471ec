#pragma once
// The main panel: a column of rows, each a tool bar holding the program's controls of that
// row side by side. The builder reads the main panel structure, makes one object per element,
// groups the controls into rows by NumString and lays the rows out. A row hides itself when
// none of its controls is visible and keeps its controls packed from the left.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/base/kt_tool_bar.h"
#include "launcher/kx_main_panel_object.h"
#include "runtime/model/class_model_interface.h"

namespace kv::launcher {

class TKX_ToolBar;

// A builder of rows as its rows see it.
class TParentToolBar : public TParentObj {
 public:
  using TParentObj::TParentObj;
  virtual TKX_MainPanel_Control* RowControl(int32_t row, int32_t index) = 0;
  virtual void SetRowControl(int32_t row, int32_t index, TKX_MainPanel_Control* control) = 0;
  virtual TKX_ToolBar* RowBar(int32_t row) = 0;
  virtual void SetRowBar(int32_t row, std::unique_ptr<TKX_ToolBar> bar) = 0;
  virtual int32_t RowControlCount(int32_t row) = 0;
  virtual int32_t RowHigh() = 0;
  virtual void RowsNotify() = 0;
};

class TKX_ToolBar : public cad::TKtToolBar {
 public:
  TKX_ToolBar() = default;
  explicit TKX_ToolBar(TParentToolBar* builder) : ParentObject(builder) {}
  TParentToolBar* ParentObject = nullptr;  // not owned
  int TabOrder = 0;
  // Shown when a control of the row is, the visible ones packed from the left in element
  // order; windowed controls get their index in the row as tab order.
  void ReVisible();
  // The bar with its controls on it, as the screen shows it.
  platform::TBitmap Picture();
};

class TParentMainPanel : public TParentToolBar {
 public:
  // The rows go on `scrollBox`; `mainPanelParent` takes the panel's width.
  TParentMainPanel(TFormXAbstract& form, TStructAccess& access, TEventMethod eventMethod,
                   platform::TCanvasControl& scrollBox, platform::TCanvasControl& mainPanelParent);
  ~TParentMainPanel() override;

  bool Build(TAbstractKClass* root);
  // The first object whose control has that Tag, -1 when none.
  int32_t IndexOfTag(int32_t tag) const;
  TKX_MainPanel_Object* Object(int32_t index) const;
  int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
  int32_t IndexOfObject(const TKX_MainPanel_Object& object) const;
  int32_t StructNumber() const { return struct_; }
  int32_t Width() const { return width_; }
  // The controls of the row that holds `control` (the row's order); empty when none does.
  std::vector<TKX_MainPanel_Control*> RowSiblings(const TKX_MainPanel_Control& control) const;
  // The row bar that holds the control; null when none does.
  TKX_ToolBar* BarOf(const TKX_MainPanel_Control& control) const;
  // The visible rows stacked from the top in row order.
  void LayoutRows();
  // A picture of the program's resources by name, else nothing (KV_OpenBMP).
  std::function<bool(const std::string& name, platform::TBitmap& out)> OpenPicture;

  TKX_MainPanel_Control* RowControl(int32_t row, int32_t index) override;
  void SetRowControl(int32_t row, int32_t index, TKX_MainPanel_Control* control) override;
  TKX_ToolBar* RowBar(int32_t row) override;
  void SetRowBar(int32_t row, std::unique_ptr<TKX_ToolBar> bar) override;
  int32_t RowControlCount(int32_t row) override;
  int32_t RowHigh() override { return rowHigh_; }
  void RowsNotify() override {}

 private:
  struct TRow {
    std::unique_ptr<TKX_ToolBar> bar;
    std::vector<TKX_MainPanel_Control*> controls;  // from the last element to the first
  };
  bool ReadObjects(TAbstractKClass* root);
  bool PlaceObjects();
  bool ValidRow(int32_t row) const { return row >= 0 && row < static_cast<int32_t>(rows_.size()); }

  int32_t objectHigh_ = -1, rowHigh_ = -1, struct_ = -1, width_ = -1;
  std::vector<TRow> rows_;
  std::vector<std::unique_ptr<TKX_MainPanel_Object>> objects_;
  platform::TCanvasControl& scrollBox_;
  platform::TCanvasControl& mainPanelParent_;
};

}  // namespace kv::launcher
