#pragma once
// The object inspector "Инспектор" (tag 54): one row a field of what is inspected, its value
// changed in place. Element mode shows the graphics-base element the drawing panel has current
// (rows from DogInsp.SET, values in the shared 4096-byte element buffer, an edit written back
// and redrawn); model mode shows the parameters a running model declares (rows and lists from
// the declaration, values packed into the same buffer, an edit runs the model again).
//
// The rows model holds all the state; the controls (the name and value grids, the editing
// strip with its line editor and drop-down list) only show it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/base/kt_combo_box.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/inspector/insp_tables.h"
#include "core/long_string.h"
#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/xml/xb_models.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/label_control.h"
#include "platform/popup_menu.h"

namespace kv::cad {

// The run-time's functions the inspector calls, bound by name from the run-time library; a
// null one is skipped. Tests put their own in.
struct TInspRunTime {
  void (*SetPointer)(int32_t page, int32_t offset) = nullptr;
  uint8_t (*GetBaseAdr)(int32_t* page, int32_t* offset, uint8_t* code) = nullptr;
  void (*GetBuff)(void* dest) = nullptr;
  void (*PutBuff)(const void* src, int32_t offset) = nullptr;
  void (*Draw_elem)(uint8_t mode, int32_t colour, void* info) = nullptr;
  void (*UpdateStruct)(int32_t page, int32_t offset) = nullptr;
  void (*DrawActivePoints)() = nullptr;
  void (*SetInsertModelFlag)(uint8_t flag) = nullptr;
  double (*GetUStrokeKoef)(const TShortStr<8>* name) = nullptr;
  void (*ResetKey)() = nullptr;
  void (*TransformPoint)(Real48* x, Real48* y) = nullptr;
  void (*TransformPointBack)(Real48* x, Real48* y) = nullptr;
  // Sets: element n (from 1) as a 10-byte cell; set -1 is the text store (a short string).
  int32_t (*GetSetSize)(int32_t set) = nullptr;
  int32_t (*GetSetEl)(int32_t set, int32_t index, void* dest) = nullptr;
  int32_t (*PutSetEl)(int32_t set, int32_t index, const void* src) = nullptr;
  void (*kcadGetComboFillSet)(int32_t set, PLongStr lines) = nullptr;
  // The element search at a pick point: codes is a 32-byte set of record codes.
  void (*PrepareFind)(double x, double y, const uint8_t* codes) = nullptr;
  uint8_t (*FindElement)(double* distance, uint8_t applyFilters) = nullptr;
  void (*GetFinded)(int32_t* page, int32_t* offset) = nullptr;
};
TInspRunTime& KcadInspRunTime();
void KcadBindInspRunTime();

// What the inspector reads of the editor around it; each may stay unset.
struct TInspectLink {
  // The base point of the current segment (X and Y rows are shown relative to it).
  std::function<double()> BaseX, BaseY;
  // The run-time edits the element (keys and clicks go to it): element edits apply only then
  // and in hatch editing.
  std::function<bool()> RunTimeEditMode, HatchEditing;
  // The model tree: a library model chosen for insertion, an inserted model being edited,
  // a model running, the debugger running a program.
  std::function<bool()> ModelTreeModelMode, EditingInsertedModel, ModelRunning, DebuggerRunning;
  std::function<int()> Decimals;
  std::function<std::filesystem::path()> ConfDir;
  // The view panel's screen fonts and the user hatch patterns (hatch.pat).
  std::function<std::vector<std::string>()> FontNames, HatchPatterns;
  // The name of layer n (1..255), empty for a layer not defined; the number of a name.
  std::function<std::string(int32_t n)> LayerName;
  std::function<int32_t(const std::string& name)> LayerByName;
  // The view panel follows a hatch's colour and layer.
  std::function<void(int32_t colour)> FollowColour;
  std::function<void(const std::string& layerName)> FollowLayer;
  std::function<std::string()> CurrentLayerText;
  std::function<void()> RedrawBase, SaveScreenBitmap;
  // The inserted model run again; `last` as the model tree takes it.
  std::function<void(bool last)> RunModel;
  std::function<void()> ConfirmModel, ResetModelRunState, RestoreBlockBase;
  // The model's active areas (name and box in model coordinates); the pick aperture in
  // drawing units; the smart snap's caught point.
  struct TArea {
    std::string Name;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  };
  std::function<std::vector<TArea>()> ActiveAreas;
  std::function<double()> PickAperture;
  std::function<bool(double& x, double& y)> CaughtPoint;
  // A double square marker at a drawing point, in a colour.
  std::function<void(double x, double y, int32_t colour)> DrawMarker;
  std::function<int32_t()> ActiveColour;
  // The model parameters kept in the segment's model record (name, list flag, a list's codes).
  struct TParam {
    std::string Name;
    bool List = false;
    std::vector<std::string> Values;
  };
  std::function<void(const std::string& model, int32_t id, const tModelSetup& setup, const std::vector<TParam>& params)>
      StoreModelParams;
  // The size of the dock the inspector lies in, as it is now; unset: the form's.
  std::function<bool(int& width, int& height)> ClientSize;
  // Docked, the inspector shows when its dock does (its own form is never shown then); unset:
  // the form's own.
  std::function<bool()> DockShown;
  // The normal linear size dialog preset with a value: the chosen size, false when cancelled;
  // the special symbol window opened at a screen point, inserting into the line editor.
  std::function<bool(double preset, std::string& size)> NormalSize;
  std::function<void(int x, int y)> SpecialSymbol;
  // The view panel shows a program's drawing (its hatch lines can be rewritten); the program
  // line that drew a record; a line rewritten for an edited record (AddLineInModel).
  std::function<bool()> Modelling;
  std::function<bool(int32_t page, int32_t offset, std::string& line)> ElementLine;
  std::function<void(const std::string& text, int32_t page, int32_t offset, int32_t code, int32_t lineType,
                     int32_t colour, int32_t layer, int32_t font)>
      AddLineInModel;
  std::function<int32_t()> CurrentLineType, CurrentFont;
  // The running model's variable names, one a row (the model tree's list); a row the list
  // does not reach goes by its own name.
  std::function<std::vector<std::string>()> ModelVariables;
};

// A short-string cell of the run-time's sets: int16 tag and an 8-byte payload.
#pragma pack(push, 1)
struct TInspSetCell {
  int16_t Tag = 0;
  uint8_t Payload[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(TInspSetCell) == 10);

// One element of a declaration set as the inspector reads it.
struct tBusFragElem {
  enum : int16_t { kText = 98, kNumber = 99, kReal = 111, kInteger = 112, kString = 113 };
  int16_t Tag = 0;
  double Value = 0;
  Real48 Real{};
  int16_t Word = 0;
  int32_t Long = 0;
  uint16_t TextNumber = 0;
  bool IsText() const { return Tag == kText || (Tag >= 1000 && Tag <= 1499); }
  bool IsNumber() const { return Tag == kNumber; }
  // False when the set or the element is missing.
  bool Read(int32_t set, int32_t index);
  void SetTag(int16_t tag) { Tag = tag; }
  void SetValue(const Real48& r);
  bool Write(int32_t set, int32_t index) const;
  // The text of a text element (the text store's element), "" when it cannot be read.
  std::string Text() const;
};
// The double as a 6-byte real the way a declaration takes it: tiny magnitudes 0, beyond the
// range the extreme values.
Real48 InspRealOf(double v);

// The owner-drawn grid of one column: the names (button face, the current row highlighted)
// or the values (window colour, horizontal lines). The value grid has a vertical scroll bar at
// its right edge while it holds more rows than it shows; the bar's arrows, its track and its
// thumb, and the mouse wheel move the top row.
class TInspGrid : public platform::TCanvasControl {
 public:
  static constexpr int kBarWidth = 16;
  // Rows a notch of the wheel moves.
  static constexpr int kWheelRows = 3;
  bool NameGrid = false;
  bool HasScrollBar = false;
  int RowHeight = 18;
  std::vector<std::string> Cells;
  int Row = 0, TopRow = 0;
  std::function<void(int row)> OnSelect;
  // The top row was moved by the bar or the wheel.
  std::function<void()> OnScroll;
  int VisibleRows() const { return RowHeight > 0 ? std::max(1, Height() / RowHeight) : 1; }
  int RowCount() const { return static_cast<int>(Cells.size()); }
  int MaxTopRow() const { return std::max(0, RowCount() - VisibleRows()); }
  bool ScrollBarShown() const { return HasScrollBar && RowCount() > VisibleRows(); }
  // The width the cells take, less the scroll bar's.
  int CellWidth() const { return std::max(0, Width() - (ScrollBarShown() ? kBarWidth : 0)); }
  // The top row kept inside the rows; true when it moved.
  bool ScrollTo(int top);
  // The bar's parts in client coordinates: the arrows and the thumb.
  platform::TRect UpArrowRect() const;
  platform::TRect DownArrowRect() const;
  platform::TRect ThumbRect() const;
  // The wheel turned `steps` notches (positive: away from the user, upwards).
  void Wheel(int steps);

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  void PaintScrollBar(platform::TCanvas& c);
  void Scrolled(int top);
  int dragOffset_ = -1;  // the pointer's distance from the thumb's top while it is dragged
};

// The editing strip over the current row: the row's name highlighted on the left; the line
// editor or the list lies over its right part.
class TInspStrip : public platform::TCanvasControl {
 public:
  std::string Label;
  int NameWidth = 0;

 protected:
  void Paint() override;
};

class TFInspect {
 public:
  // On `host` (the dock's content), else in a window of its own. DogInsp.SET and DogSets.SET
  // are read from `libraryDir`.
  explicit TFInspect(platform::TNativeWindow* host = nullptr, const std::filesystem::path& libraryDir = {});
  ~TFInspect();
  TFInspect(const TFInspect&) = delete;
  TFInspect& operator=(const TFInspect&) = delete;

  TInspectLink Link;

  // --- controls ---
  platform::TForm Form;
  platform::TCanvasControl PanelTitl;
  TInspStrip Panel1;
  platform::TLabelControl LabelType;
  TInspGrid SG_Name, SG_Value;
  platform::TEditControl Edit1;
  TKTComboBox ComboBox1;
  std::string Label1;  // the current row's name on the strip
  bool PanelDOGVisible = false, StripVisible = false;
  // Whether the last placing of the strip asked for the keyboard focus.
  bool LastFocusAsked = false;
  // The client area the controls are laid out in (the dock's or the form's).
  int ClientW = 256, ClientH = 463;
  void SetClientSize(int width, int height);
  // The size kept in the desktop record's entry: taken when the form is made (a width or
  // height below 1 keeps the form's own), stored there when it closes.
  void TakeDeskSize(const TDeskWindow& entry);
  void FormClose(TDeskWindow& entry, int width, int height);

  // --- state ---
  TInspRowTable Rows{};
  std::array<uint8_t, kInspBufferSize> Buffer{};
  std::vector<TInspValueList> Lists;  // entries 0 and 1 from DogSets.SET, then a model's
  TInspValueList Working{};
  bool Loaded = false, ModelMode = false, Updating = false, ChangedByProgram = false, FocusSuppressed = false;
  int DragX = -1, DragY = -1;  // the rows of the dragged point
  TDogAddress Current{-1, -1};
  uint8_t ElementCode = 0;
  std::string& ChangedVar();

  // --- the rows ---
  void LoadRows(bool fromElement, bool showTitle, int selectRow, bool focusEditor);
  void UpdateObject();
  void ClearObject();
  std::string FormatRowValue(int row);
  void ParseRowValue(int row, const std::string& text, bool relative);
  std::string ListValueToText(int list, const std::string& text);
  void ApplyElementValue(const std::string& text);
  int RowOfGridRow(int gridRow) const;
  int GridRowOfRow(int row) const;
  int ShownRowCount() const;
  int RowCount() const { return InspRowCount(Rows); }
  // The current grid row and its row.
  int CurrentGridRow() const { return SG_Value.Row; }
  void SelectGridRow(int gridRow);
  bool ValidElement() const { return Current.Page >= 0 && Current.Offset >= 0 && Current.Offset <= 4096; }
  // The list (entry of Lists, 0 rebuilt from the fonts, 40 from the patterns) into Working.
  bool LoadList(int list);
  std::string VariableName(int row) const;
  // A row's value as the model takes it: its cell when shown, else its formatted value.
  std::string ValueText(int row);

  // --- the editing strip ---
  void PlaceEditor(int gridRow, bool focus);
  // Grid row g becomes the current one with its editor focused, all its text selected.
  void FocusGridRow(int g);
  // The inspector is on the screen: its dock shows, or its own form.
  bool FormVisible() const { return Link.DockShown ? Link.DockShown() : Form.Visible(); }
  void LayoutColumns();
  void FillValueList(int list, const std::string& current);
  void ApplyGridFonts();
  // A character typed into the line editor: what the row's type lets through (0 refused).
  char FilterKey(char key) const;
  // Up and Down move between grid rows; true when the key was taken.
  bool MoveKey(std::uint16_t vk, unsigned shift);
  void Edit1Change();
  void ComboBox1Change();
  void ComboBox1DblClick();
  // The line editor's pop-up menu: normLSizeSetMI, specSymMI, selectAllMI, cutMI, copyMI,
  // pasteMI; on pop-up the first two are enabled for the rows they serve.
  platform::TPopupMenu PopupMenu;
  void PopupMenuPopup();
  bool NormalSizeEnabled() const;
  bool SpecialSymbolEnabled() const;
  void normLSizeSetMIClick();
  void specSymMIClick();
  // Where the special symbol window goes: below the strip, kept 10 pixels inside the screen's
  // right edge, above the strip when it would leave the bottom.
  static platform::TPoint SymbolWindowPlace(const platform::TRect& strip, int width, int height, int screenWidth,
                                            int screenHeight);

  // --- model parameters ---
  // One parameter row of a library model: caption, value type (2 a list's index, 1001..1255 a
  // text, 4 a 6-byte real), shown or hidden, display mode (imX, imY, imModelAngle or imPlain),
  // the offset of its value in the raw values and, for a list, its items.
  struct TModelRow {
    std::string Caption;
    int32_t Type = itReal;
    bool Visible = true;
    uint8_t Mode = imPlain;
    int32_t Offset = 0;
    bool IsList = false;
    std::vector<std::string> Items;
  };
  // The parameters of the model the library shows, over their raw values; false (the inspector
  // cleared) when they do not fit its tables.
  bool ShowModelRows(const std::string& title, const std::vector<TModelRow>& rows, const std::vector<uint8_t>& raw);
  void PutInsp(int32_t set, const std::string& text);
  void GetInsp(int32_t set);
  void ApplyProgramChange(const std::string& name, const std::string& value, int32_t set, int32_t item,
                          const std::string* items);
  void VarShow(const std::vector<std::string>& shown, const std::vector<std::string>& hidden);
  void VarVisible(const std::vector<std::string>& on, const std::vector<std::string>& off);
  void VarSetFocus(const std::string& name);
  int32_t GetCombo(const std::string& name, int32_t set);
  void ShowVariableValue(int row, const std::string& text);
  void DrawParameterPoints();
  bool FindNearestPointParameter(double x, double y, double& px, double& py);
  void PickActiveArea(bool store, double x, double y);
  void EndPointDrag(double& x, double& y);
  void SetExternalValue(int32_t value);
  bool HasExternalValueRow() const;
  void StoreModelParams(const std::string& model, int32_t id, const tModelSetup& setup);
  // The point parameters: pairs of an X row and a Y row.
  std::vector<std::pair<int, int>> PointParameters() const;

  // The program line of the current hatch (18, 29) rewritten after an edit.
  void RewriteHatchStatement();

  // --- hatch defaults ---
  std::filesystem::path DefaultIni() const;

 private:
  void HideStrip();
  // The value grid scrolled: the name grid follows, the current row stays in sight.
  void ValueScrolled();
  bool Edit(std::function<bool()> f) const { return f && f(); }
  bool EditMode() const { return Edit(Link.RunTimeEditMode); }
  bool HatchEditing() const { return Edit(Link.HatchEditing); }
  bool EditingInserted() const { return Edit(Link.EditingInsertedModel); }
  double Base(bool y) const;
  std::string Fmt(double v) const;
  std::string FmtDecimals(double v, int digits) const;
  bool ValueFits(int row) const;
  void SetCell(int gridRow, const std::string& text);
  void RunModelAgain(bool last);
  void ClearDeclaration();
  std::string GridText(int row);
  bool TakeProgramChange(const std::string& name, const std::string& value, int32_t set, int32_t item,
                         const std::string* items);

  std::filesystem::path libraryDir_;
  bool editorFocused_ = false;
};

// A hatch statement with the angle, step (18) or factor and pattern (29) of the record's first
// bytes; `digits` as the standard number format takes them.
std::string InspRewriteHatchLine(const std::string& line, const uint8_t* record, int digits);

// The editor's inspector; null while there is none.
TFInspect* KcadInspect();
void KcadSetInspect(TFInspect* inspect);
// Docks the inspector in the editor's main form when it is made (once; libKCAD.so does it when
// loaded).
void KcadInstallInspector();

}  // namespace kv::cad
