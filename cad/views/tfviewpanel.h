#pragma once
// TFViewPanel (unit UViewPanel): the command surface of the editor's document window. Its
// eleven tool bars and its menu bar fill the main form's tool-bar areas; its main menu, the
// drawing's context menu and the page tabs' menu are built from one table of captions, hints,
// tags and handlers. It owns the view modes of the drawing panel (pan, zoom, zoom window, show
// all, the saved view), the snap buttons and the snap set, the drawing origin (base-point
// mode) and the rotation base point marks, Esc ("Отказ (Esc)") and Enter ("Подтверждение
// (Enter)"), the buttons that show the seven docked tool windows, the caption, the drawing
// attributes and the tool programs. One instance lives from the
// main form's creation to the editor's end.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/base/kt_combo_box.h"
#include "cad/base/kt_tool_bar.h"
#include "cad/editor/kcad_snap_set.h"
#include "graphicsdb/format/dog_records.h"
#include "platform/canvas_control.h"
#include "platform/image_list.h"
#include "platform/popup_menu.h"

namespace kv::cad {

struct TKcadEditor;
struct TKcadToolBar;
class TDogPanel;

// A combo box whose closed box shows its item as the list draws it (OnDrawItem).
class TKcadAttributeCombo : public TKTComboBox {
 protected:
  void Paint() override;
};

// One item of a menu of the panel, as the table gives it.
struct TViewMenuItem {
  std::string Name, Caption, ShortCut, Hint;
  int32_t Tag = 0;
  bool Visible = true, Enabled = true, Checked = false;
  std::function<void()> OnClick;
  std::vector<TViewMenuItem> Items;  // a submenu
};

struct TViewMenu {
  std::string Name, Caption;  // "MFile", "&Файл"; the context menus have no caption
  std::vector<TViewMenuItem> Items;
  platform::TPopupMenu Popup;
  std::function<void()> OnOpen;  // MFileClick, MEditClick, MViewClick, GraphPopupMenuPopup
};

class TFViewPanel {
 public:
  explicit TFViewPanel(TKcadEditor& editor);
  ~TFViewPanel();
  TFViewPanel(const TFViewPanel&) = delete;
  TFViewPanel& operator=(const TFViewPanel&) = delete;

  // --- components ---
  // A button by its component name ("SB_Catch1", "AbortButton"); nullptr for none.
  TKtToolButton* Button(std::string_view name);
  const TKtToolButton* Button(std::string_view name) const;
  bool Down(std::string_view name) const;
  // The button set down or up as the program sets it (no click).
  void SetDown(std::string_view name, bool down);
  // A press of the button as the user gives it.
  bool Click(std::string_view name);
  // The bar of the main form that holds the button.
  TKcadToolBar* BarOf(std::string_view button);
  // The menus by name: "MFile" .. "MHelp", "GraphPopupMenu", "tabPopupMenu".
  TViewMenu* Menu(std::string_view name);
  // An item of any menu by its name (submenus searched too).
  TViewMenuItem* MenuItem(std::string_view name);
  // The item chosen as the user would choose it: its menu opened (its OnOpen), then the item.
  bool ChooseMenuItem(std::string_view name);
  // The same for the first visible, enabled item with that caption ("&" marks left out).
  bool ChooseMenuItemByCaption(const std::string& caption);
  // The menu rebuilt into its pop-up and shown at a screen point.
  void PopupMenu(std::string_view menu, int x, int y);
  // A menu item's short cut pressed ("Ctrl+Z"); false when no visible, enabled item has it.
  bool ShortCut(std::string_view keys);

  TKcadAttributeCombo CB_LineStyle, CB_Color;
  TKTComboBox CB_FontName, CB_FontSize, CB_Layer, CB_KavroProg;
  // The invisible block-insert button (Tag 11009).
  TKtToolButton BlockInsertButton;
  platform::TImageList MenuImageList{16, 16};

  // --- state ---
  int32_t CutCounter = 0, ArcCounter = 0, CrkCounter = 0, BoxCounter = 0;
  std::string HatchStatement;
  // The current hatch record (edits, recolouring, erasing) and the one written since the hatch
  // command began (Esc deletes it); page -1 none.
  int32_t HatchKind = 0, HatchPage = -1, HatchOffset = -1, HatchColour = 0;
  int32_t NewHatchPage = -1, NewHatchOffset = -1;
  double SavedOriginX = 0, SavedOriginY = 0;
  bool Modelling = false;
  int32_t ToolKind = 1;
  std::array<uint8_t, 32> ElementFilter{};
  int32_t RotBaseShown = 0;
  double RotBaseX = 0, RotBaseY = 0;
  std::string DocumentName = "noname";
  // The caption UpdateCaption gave the form that holds the drawing view.
  std::string ShownCaption;
  bool ViewSaved = false;
  std::array<double, 4> SavedView{};
  bool GridSnap = false;
  std::vector<std::array<uint8_t, 12>> HatchBoundary;
  std::string CurrentToolFile, CurrentToolFunction;
  std::string LastProjectFolder, LastModelFolder;
  std::string ToolModelFile;
  int32_t PopupPage = -1, PopupOffset = -1;
  bool OpeningSegment = false, ToolFromPick = false, PrintAndClose = false;
  // Unit state.
  bool BusyLock = false, OpeningModel = false;
  int16_t SavedViewCursor = 0;
  // The window show all asked for last (x min, y min, x max, y max).
  std::array<double, 4> ShownWindow{};
  // The geometry inspector shows the base-point look.
  bool BasePointFields = false;
  // The snap flag byte of the last rebuild (bits: SB_Catch3 0x01, SB_Catch1 0x02, SB_Catch2
  // 0x04, SB_Catch5 0x08, SB_Catch6 0x10, SB_Catch4 0x20, smartSnapToolButton 0x40).
  uint8_t SnapFlags = 0;

  // --- current drawing attributes ---
  int32_t LineStyle = 1, Colour = 15, Layer = 0, FontIndex = 1;
  double FontSize = 3.5;
  double BlockPointX = 0, BlockPointY = 0;
  bool ModeSwitchPending = false;
  TDogFontTable FontTable{};

  // --- tool programs ---
  // The tool button whose tool runs or ran last: its tag (0 none) and, for built-in buttons,
  // its name.
  int32_t RememberedTag = 0;
  std::string RememberedButton;
  bool PendingToolSwitch = false;
  int32_t Runs = 0;  // programs handed to the run-time
  bool Running() const { return running_; }

  // --- commands ---
  void AbortButtonClick();        // Esc
  void confirmationButtonClick();  // Enter
  void ResetConstruction();
  // The pan, zoom and zoom-window modes end (TKIGIPanel.EndViewModes).
  void EndViewModes();
  void Redraw();
  void ButtonRefreshClick();
  void MoveButtonClick();
  void IncDecButtonClick();
  void ZoomButtonClick();
  void ShowAllBtnClick();
  void SaveParBtnClick();
  void RestoreParBtnClick();
  void SB_BasePointClick();
  void EndBasePointMode();
  void SB_Catch4Click(int32_t tag);  // every snap button
  void SBShowGeomClick();
  void SBShowGraphClick();
  // The seven dock toggles: debugger, project tree, parameters, inspector, layers, library,
  // geometry inspector (the main form's tool-form order).
  void DockToggleClick(int form);
  void SetUpBtnClick();
  void CalcBtnClick();
  void GraphPopupMenuPopup();
  void GraphPopUpMenuClick(int32_t tag);
  void copyCurrentMIClick();
  void delCurrentMIClick();
  void PopUp_AngClick(int32_t angle);
  void newElemMIClick(int32_t item);
  void newDrawMIClick(int32_t tag);
  void MFileClick();
  void MEditClick();
  void MViewClick();
  void UndoStepClick(bool back);
  void HelpItemClick(int32_t item);
  void autoLockToolButtonClick();
  void filterToolButtonClick();
  void MenuExitClick();

  // What the other Parts call.
  void UpdateCaption();
  void EnableProjectCommands(bool enable);
  void DrawBasePointMarks();
  void SetOrigin(double x, double y);
  void SetBasePointFromInput(bool fromCursor);
  void ShowBasePointFields(bool on);
  void UndoStateChanged() {}
  void SelectComboItem(const std::string& text);
  bool IsHatchEditMode() const;
  void ClearHatchBoundary(bool redraw);

  // --- drawing attributes ---
  void CB_ColorChange(bool fromCombo, const platform::TComboBoxControl* sender = nullptr);
  void CB_LayerChange(bool fromCombo);
  void LoadFontList();
  // Leaving the size field: 0 or no number selects "1.8".
  void CB_FontSizeExit();
  // The attributes of the debugger's current model in the segment being edited;
  // false when there are none.
  struct TModelAttributes {
    int32_t LineStyle = 1, Colour = 15, Layer = 1;
    double FontSize = 3.5;
    std::string FontName;
  };
  std::function<bool(TModelAttributes& attributes)> ModelAttributes;
  // The nine exports' work.
  struct TEnvInfo {
    int32_t LineStyle = 0, Colour = 0, Snap = 0, Layer = 0, One = 1, Movement = 2, FontIndex = 1;
    double FontSize = 0, Capture = 0;
    int32_t FontAngle = 0;
    std::string FontName;
    int32_t FromPick = 0;
  };
  TEnvInfo EnvInfo(size_t maxNameLength) const;
  // Twenty 21-byte short strings.
  void GetKcadFonts(uint8_t* buffer) const;
  int32_t GetKcadMode();
  void SetRotBasePointInfo(bool hide, double x, double y);
  void SetKcadDefault(uint32_t lineStyle, uint32_t colour, const std::string& font, double size, uint32_t layer);
  void SetKcadModeStr(std::string_view name);
  // A busy run-time or tool ended ("crhourglass" cleared whenever ExecuteKVL or KCADCallSub returns).
  void ClearBusy();

  // --- tool programs ---
  // The shared click of SB_RunKAVRO, every user tool button and the block-insert button
  // (tag 300, 10000..20000, 11009); 0: no sender.
  void SB_SelectModeClick(int32_t tag);
  bool RunToolProgram(const std::string& file, const std::string& function, const std::string& parameters,
                      int32_t width, int32_t height);
  bool GetAttachedProgram(std::string& file, std::string& function, std::string& parameters, int32_t& width,
                          int32_t& height);
  void InsSModel(const std::string& modelFile);
  void StopRunningTool(int32_t tag);
  void BeginToolMode(int32_t tag);
  bool IsCurrentTool(int32_t tag) const;
  // The attached programs (the settings' grid StringGrid1: file, function, name, kind, width,
  // height), listed in CB_KavroProg.
  std::vector<std::array<std::string, 6>> AttachedPrograms;
  void FillAttachedPrograms();

  // --- hooks of forms that other Parts build ---
  // The settings dialog shown modally; the calculator shown, its result text back.
  std::function<void()> ShowSettings;
  std::function<std::string(const std::string& input)> ShowCalculator;
  // The help menu's addresses, read from the installation's settings (http, https, mailto).
  std::function<bool(const std::string& url)> OpenUrl;
  // The commands of the file, hatch, print and export forms, the panels form and the element
  // filter, by their component names; unset they do nothing.
  std::function<void(std::string_view command)> OtherCommand;
  // The recent files of "Открыть повторно" and their opening.
  std::function<std::vector<std::string>()> RecentFiles;
  std::function<void(const std::string& file)> OpenRecent;
  // The record the run-time found under the cursor; whether a geometric element is
  // highlighted, and its deletion with the drawing panel's confirmation.
  std::function<bool(int32_t& page, int32_t& offset)> FoundRecord;
  std::function<bool()> GeometryHighlighted;
  std::function<void()> DeleteGeometryUnderCursor;
  // The help menu's address of a key ("Site", "Product", "Forum", "Update", "Gallery",
  // "Contact"); by default [Help] of the installation's kcadhelp.ini beside the library.
  std::function<std::string(const std::string& key)> HelpAddress;

  // The panel hooked to the drawing panel, the debugger and the run-time; and unhooked.
  void Attach();
  void Detach();
  // The step buttons follow the undo store and the debugger.
  void UpdateStepButtons();

  TKcadEditor& Editor() { return e_; }

 private:
  struct TButtonRef {
    TKcadToolBar* Bar = nullptr;
    size_t Index = 0;
  };
  void ButtonClick(const std::string& name);
  void InitAttributes();
  void BreakRun();
  void BuildToolBars();
  void BuildMenus();
  void BuildAttributeCombos();
  void LayoutBar(TKcadToolBar& bar, int extra);
  void RebuildSnapSet();
  void ApplyViewMode(std::string_view button);
  void SetStageCursor();
  TDogPanel* Dog() const;
  bool HasView() const;
  bool XmlPage() const;
  int32_t PageKind() const;
  void RunToolLoop();
  // Algorithm 3 after a run of the tool with that tag (the project segment selected before
  // it): true when the remembered button's tool runs again.
  bool AfterRun(int32_t tag, int32_t segment);
  void InstallScriptedTaker(bool on);

  TKcadEditor& e_;
  std::map<std::string, TButtonRef, std::less<>> buttons_;
  std::vector<std::unique_ptr<TViewMenu>> menus_;
  bool running_ = false, blockButtonWasDown_ = false;
  // A tool loop is on (it may be between two runs).
  bool repeating_ = false;
  int16_t savedCursor_ = -2;
  std::string modeShown_;
  std::function<bool(std::string_view)> panelButtons_;
  // The drawing panel's hooks Attach put its own over, given back by Detach.
  std::function<bool(std::string_view)> dogButtonDown_;
  std::function<void(platform::TMouseButton, unsigned, double, double)> dogRunTimeMouseDown_;
};

// The editor's view panel; null while there is none.
TFViewPanel* KcadViewPanel();
// Set while a project segment being loaded puts its own settings into the panel: the panel then
// writes nothing back into the segment, which stays as it was read.
bool& KcadApplyingSegment();
// The panel made with the main form and freed before it (registered with the editor's life).
void KcadInstallViewPanel();

// "crsizel" and the other cursor names of setKcadModeStr: the view cursor number, -2 for an
// unknown name.
int32_t KcadCursorOfName(std::string_view name);
// The colour of CB_Color's item (0 "белый" .. 15 "черный") and the colour number it selects.
uint32_t KcadColourItemRGB(int item);
// The origin of the drawing: the drawing panel's, the first record of the project tree's
// current segment (6-byte reals at 78 and 84) and, with `store` on XML pages, the segment
// data's base point.
void KcadSetOrigin(bool store, double x, double y);
// folder + name with exactly one separator between them.
std::string KcadJoinPath(const std::string& folder, const std::string& name);

}  // namespace kv::cad
