#pragma once
// TObjList: the object browser frame. A tree of the project database's objects, in class mode
// one top-level item per visible class holding one page of that class's objects, in list mode
// the objects of a list its owner fills; every object expands into its components through
// their links. Around the tree: the class bar and menus, the column menu, the filter buttons,
// the paging controls and the object filter panel (obj_filter.h). The owner places the frame
// on one of its windows (SetParentWindow, SetBounds).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "planning/browser/browser_tree.h"
#include "planning/browser/numeric_edit.h"
#include "planning/module/object_model.h"
#include "platform/button_control.h"
#include "platform/combo_box_control.h"
#include "platform/label_control.h"
#include "platform/popup_menu.h"

namespace kv::platform::bde {
class TQuery;
}

namespace kv::planning {

class TObjList;
class TTPFilter;

// What every frame of the module shares; owners set it before a frame loads anything.
struct TBrowserSettings {
  std::string ProjectDatabaseName;  // the database every query of a frame runs on
  std::string UserIni;              // the user settings file
  std::string CurrentUserCode;      // the session's user (written into filter files)
  std::string CurrentDir;
  int CurrentPagingClass = -1;
  TTPClassList* ClassList = nullptr;
  TTPMethadata* Methadata = nullptr;  // the root of the class list
};
TBrowserSettings& BrowserSettings();
// A query on the project database of the settings.
std::unique_ptr<platform::bde::TQuery> NewProjectQuery();

struct TFilterClass {
  TTPClass* Class = nullptr;
  int ImageIndex = -1;
  bool Visible = true;
  int Page = 1;
  int PageSize = 25;
  int Total = 0;
  class TTPClassItem* Item = nullptr;
  int PageCount() const;
};

struct TPropertyColumn {
  std::string Name, Caption, ClassKod;
  bool Visible = true;
  int Kind = -1;
  int Width = 90;
};
using TPropertyColumnList = std::vector<TPropertyColumn>;

// Windows-1251 byte order, -1 when a is greater, +1 when smaller: the browser's comparison.
int CompareItemTexts(const std::string& a, const std::string& b);

class TTPCommonItem : public TTPTreeItem {
 public:
  bool Loaded = false;
};

class TTPClassItem : public TTPCommonItem {
 public:
  TTPClassItem(TObjList* frame, int entry);
  // What a cell shows.
  std::string CellText(int column) const;
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;
  TFilterClass& Entry() const;
  int EntryIndex() const { return entry_; }
  int PageCount() const { return Entry().PageCount(); }
  TTPClass* ClassData = nullptr;

 private:
  TObjList* frame_;
  int entry_;
};

class TTPObjectItem : public TTPCommonItem {
 public:
  TTPObjectItem() = default;
  ~TTPObjectItem() override;
  std::string CellText(int column) const;
  void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) override;
  void SetObject(TTPObject* object);
  void SetLink(TTPObjectLink* link);
  void AssignFrom(const TTPObjectItem& other);
  // Object and link let go (the item stays).
  void Unbind();
  TTPClass* GetObjectClass() const { return ObjectData ? ObjectData->Class : nullptr; }
  // The expansion button follows the object's components.
  void UpdateButton();
  TTPObject* ObjectData = nullptr;
  TTPObjectLink* Link = nullptr;
};

// The object items that show an object, in the order they were bound (clipboard items too).
const std::vector<TTPObjectItem*>& ObjectViews(const TTPObject* object);

class TObjList {
 public:
  TObjList();
  ~TObjList();
  TObjList(const TObjList&) = delete;
  TObjList& operator=(const TObjList&) = delete;

  // --- placing the frame
  void SetParentWindow(platform::TNativeWindow* parent);
  void SetBounds(int left, int top, int width, int height);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetVisible(bool visible);
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // --- what the owners call, in this order
  void SetIniSections(const std::string& header, const std::string& filterClass, const std::string& object);
  void AddClassByKod(const std::string& classCode);
  void DockToolBar(void* coolBar);
  void SetListMode(bool flag);
  void Init();
  void ShowPaging();
  void FillFromList(TTPObjectList& list, TTPTreeItem* parent, uint8_t deleted);
  void RefreshTree(bool force);
  TTPObjectItem* FocusedObjectItem() const;
  // A batch run's press: the object of that name or code focused and scrolled to, else the
  // filter or paging button of that caption pressed; false when nothing answers.
  bool PressItem(const std::string& caption);
  void ScrollToFocused();
  void RepaintObjectItems(const TTPObject* object);
  void SaveSettings();
  void RestorePosition();
  TTPObjectItem* AddObjectItem(TTPTreeItem* parent);

  // --- the frame's handlers
  void TreeObjItemFocused();
  void PopupMenuObjPopup();
  void PopupMenuFilterColPopup();
  void ToggleClassClick(int entry);  // a class's menu item or button
  void ClassMenuBulkClick(int tag);  // -1 all, -2 none, -3 invert
  void ToggleColumnClick(int kind);
  void ShowClassItems();
  void AddClassItem(int entry);
  void LoadItemChildren(TTPCommonItem* item);
  void LoadComponentItems(TTPObjectItem* item, uint8_t deleted, bool restricted);
  void CountObjEditExit();
  void cbPageSizeChange(int index);
  void DecSkipBtnClick();
  void IncSkipBtnClick();
  void popSyncObjClick();
  void N1Click();
  void N2Click();
  void CopyKodToClipboardClick();
  void CopyNameToClipboardClick();
  int TreeObjCompareItems(TTPTreeItem* a, TTPTreeItem* b, int column) const;
  void ToolButApplyFiltClick(bool down);
  void ToolButFilterObjClick(bool down);
  void TreeObjHeaderColumnResize(int section);
  // The filter panel: the named filters, a class filter from the menu of classes, and the
  // in-place editor of a condition's cell.
  void btOpenFilterClick();
  void btSaveFilterClick();
  void btDeleteFilterClick();
  void ToolButAddCrit1Click();
  void AddFilterClassClick(int classIndex);
  bool TreeParamEdit(TTPTreeItem* item, int column);
  void TreeParamValidateCombo();
  platform::TComboBoxControl TreeParamEditor;

  // --- editing and navigation
  bool LinkObject(TTPObjectItem* target, TTPObjectItem* source, TTPLink* linkKind);
  TTPLink* ChooseLink(TTPClass* targetClass, TTPClass* sourceClass);
  TTPObjectItem* AddLinkedObjectItem(TTPTreeItem* parent, TTPObjectItem* source, TTPObjectLink* link);
  void DeleteLink(TTPObjectLink* link, bool confirm);
  void DeleteObjectToBin(TTPObjectItem* item);
  void EraseObject(TTPObjectItem* item);
  void LocateObject(TTPClass* tpClass, const std::string& objectCode);
  void GotoItem(TTPObjectItem* other);
  void FocusChild(TTPTreeItem* parent, TTPObject* object);
  void ReloadComponents(TTPObject* object);
  bool GetClassVisible(TTPClass* tpClass, int& entry) const;
  void popCopyObjLinkClick();
  void popPasteObjLinkClick();
  void popDelObjLinkClick();
  // A Ctrl-drag of the focused item onto `target`: whether it may drop, and the drop.
  bool TreeObjDragOver(TTPObjectItem* target) const;
  void TreeObjDragDrop(TTPObjectItem* target);
  // Every item (clipboard included) of the object or standing through the link lets go of it:
  // before the object or link is freed.
  void ReleaseObject(TTPObject* object);
  void ReleaseLink(TTPObjectLink* link);

  // --- fields
  std::string HeaderSection = "Header", FilterClassSection = "FilterClass", ObjectSection = "Obj";
  int ColumnCount = 1;
  std::string Caption;
  TPropertyColumnList Columns;
  bool FilterApplied = false;
  bool ListMode = false;
  std::unique_ptr<TTPObjectItem> ClipboardItem;
  bool RestrictClasses = false;
  std::vector<TFilterClass> Classes;
  bool LinksEditable = false;
  void* DockBar = nullptr;
  int DockBand = -1;
  std::unique_ptr<TTPFilter> Filter;
  std::unique_ptr<TTPObjectList> Objects;

  // --- components
  TBrowserTree TreeObj;
  TBrowserTree TreeParam;
  TxEdit CountObjEdit, CountObjlbl;
  platform::TButtonControl DecSkipBtn, IncSkipBtn, ToolButFilterCol, ToolButClasses, ToolButApplyFilt,
      ToolButFilterObj, ToolButAddCrit, ToolButDelCrit, ToolButApplyFilt_1, btFilterOpen, btFilterSave,
      btFilterDelete;
  platform::TComboBoxControl cbPageSize;
  platform::TLabelControl GroupBox1;
  std::vector<std::unique_ptr<platform::TButtonControl>> ToolBarFilterClass;
  platform::TPopupMenu PopupMenuObj, PopupMenuFilter, PopupMenuFilterCol, popAddFilter, popFilterFiles;
  bool ApplyFiltDown = false, FilterObjDown = false;
  bool PagingShown = false;
  // The hints of the paging controls.
  std::string CountObjEditHint, DecSkipHint, IncSkipHint;
  int FilterPanelHeight = 150;
  // The owner's handlers after the frame's own (a project manager follows the focus).
  std::function<void()> OnItemFocused;
  std::function<void()> OnPopupMenuObj;
  // Before an object or a link the frame frees goes: its owner lets go of it (another frame
  // or an editor showing it).
  std::function<void(TTPObject*)> OnObjectFreeing;
  std::function<void(TTPObjectLink*)> OnLinkFreeing;

  // The menu items of PopupMenuObj by component name (the owner inserts its own).
  platform::TMenuItem* MenuItem(const std::string& name);
  std::vector<std::string> MenuNames;  // parallel to PopupMenuObj.Items

 private:
  void BuildComponents();
  void Layout();
  void RebuildClassControls();
  void InitColumns();
  void UpdateSkipButtons(const TFilterClass& entry);
  int PagingEntry() const;
  TTPClassItem* TopClassItem(TTPTreeItem* item) const;
  void SetCheckedTag(int entry);
  TTPTreeItem* paramEditItem_ = nullptr;
  int paramEditColumn_ = -1;
  platform::TNativeWindow* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 400, height_ = 300;
  bool visible_ = true, enabled_ = true;
};

}  // namespace kv::planning
