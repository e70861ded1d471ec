#pragma once
// The dialog "Вывод на принтер": one printed sheet composed of up to 21 drawings of the base,
// each run once into its print base, placed, scaled and turned on the sheet preview (dragged
// with the mouse, snapped to the sheet's and each other's borders), then sent to the printer
// with the progress window; browse mode shows one segment at a time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/views/kcad_print_job.h"
#include "cad/views/kcad_print_layout.h"
#include "cad/views/kcad_print_load.h"
#include "cad/views/tprint_setup_form.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/list_box_control.h"
#include "platform/printer_canvas.h"

namespace kv::cad {

// A segment of the base as the tree lists it: its number, its text and its program.
struct TPrintSegment {
  std::int32_t number = 0;
  std::string text;  // Windows-1251
  std::vector<std::string> program;
};

class TFPrint;

// What the preview asks of the run-time: its printing view (made anew on each call) and text
// panel as the current console, the draw list of the output list's entries, the colour mode
// and the drawing of the current segment; bound by name, tests put their own.
struct TPrintPreviewRuntime {
  std::function<TKGRView*()> GetPrintGr;
  std::function<void()> GetPrintTr;
  std::function<void()> InitPrint;  // the printing view and text panel become the console
  std::function<void()> InitKcad;   // the editor's view is the console again
  std::function<void(const tPrintItem* block, std::int32_t last, double x1, double y1, double x2, double y2)>
      SetDrawList;
  std::function<void(const tPrintItem& entry)> DrawList;  // the open base's drawing as the entry places it
  std::function<void(std::uint8_t mode)> SetColorMode;     // 1 colour, 0 black
  std::function<void()> DrawSegment;                       // the open base's segment in the view's window
};
TPrintPreviewRuntime RunTimePrintPreview();

// The sheet preview's panel: it shows the back buffer of the run-time's printing view, where
// the paper, the printable area, the frames and the drawings are drawn.
class TPrintSheetPreview : public platform::TCanvasControl {
 public:
  explicit TPrintSheetPreview(TFPrint& owner) : owner_(owner) {}
  // mm of the sheet (from the printable area's lower left corner) to the preview's pixels.
  void SheetToPixel(double x, double y, int& px, int& py) const;
  void PixelToSheet(int px, int py, double& x, double& y) const;
  double PixelsPerMm() const;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  TFPrint& owner_;
};

class TFPrint {
 public:
  explicit TFPrint(TPrintSetUp& setup);
  ~TFPrint();
  TFPrint(const TFPrint&) = delete;
  TFPrint& operator=(const TFPrint&) = delete;

  TPrintSetUp& SetUp;
  TPrintList List;
  TPrinterMetrics Metrics;
  std::vector<TPrintSegment> Segments;
  std::vector<TPrintFont> Fonts;  // the project's, for the print bases' texts
  int CurrentIndex = -1;
  int DragState = 0;  // 3 while an entry is dragged
  bool SheetMode = false, ShowDrawings = true, Snapping = false;
  int ModalResult = 0;
  // The run-time's parts the dialog drives; bound to the run-time unless a test sets them.
  TPrintBaseReplay Replay;
  TPrintSegmentLoader Loader;
  TPrintPreviewRuntime Preview;
  // The run-time's printing view the preview draws on (the dialog's own without a run-time),
  // from AttachPreview to DetachPreview.
  TKGRView* PreviewView = nullptr;
  void AttachPreview();
  void DetachPreview();
  // The preview's view sized to the panel, its world window the sheet with its margin.
  TKGRView& SheetView();
  // The paper's and the printable area's outlines, then the entries' frames, the current last.
  void DrawSheetAndFrames();
  // The whole preview into the view's back buffer, from the print bases; its picture.
  const platform::TBitmap& DrawPreview();

  platform::TForm Form;
  platform::TButtonControl Key_FindDraw, Key_ShowBorders, Key_ShowDraw, Key_AddDraw, Key_DelDraw, Key_FullWindow,
      Key_Rotate, catchBtn, Key_SetUp, Key_PrinterSetUp, Key_OutToPrinter;
  platform::TListBoxControl BaseTree, ListBox_ToPrinter;
  platform::TEditControl Edit_Scale;
  TPrintSheetPreview Panel3;

  // The base's segments into the tree.
  void SetSegments(std::vector<TPrintSegment> segments);
  void ReadPrinterMetrics();
  void Key_AddDrawClick();
  void Key_DelDrawClick();
  void Key_FullWindowClick();
  void Key_RotateClick();
  void Key_ShowBordersClick();
  void Key_FindDrawClick();
  // A tree node chosen: browse mode over its segment, run into the browse base "noname".
  void BaseTreeChange();
  // Browse mode's world window, around the browsed segment's extents.
  TSheetRect BrowseArea;
  bool Browsing = false;  // the browse base holds the chosen segment
  void SelectItem(int index);
  // "вывод": the progress window runs the job; false when nothing was printed.
  bool Key_OutToPrinterClick();
  // The print bases deleted, the list emptied.
  void FormClose();
  void Redraw() { Panel3.Invalidate(); }
  // Shown modally (with the current page's segment added); the modal result.
  int Execute(std::int32_t currentSegment) { return Execute(std::vector<std::int32_t>{currentSegment}); }
  // The same with these segments added, in their order.
  int Execute(const std::vector<std::int32_t>& addedSegments);
  // A script's press of a button by its hint ("вывод") or caption; false when none has it.
  bool PressByHint(const std::string& hint);
  // The drag of the preview: down over an entry, moves, up (snapping when asked).
  void PreviewDown(int x, int y);
  void PreviewMove(int x, int y);
  void PreviewUp();

 private:
  void EnableItemButtons(bool on);
  void ShowScale();
  void PixelRect(double x1, double y1, double x2, double y2);
  // The print base the preview opened; emptied when anything else may open one.
  bool OpenPrintBase(const std::filesystem::path& file);
  std::filesystem::path openBase_;
  bool outputRunning_ = false;  // "Вывод" is not pressed again while its job runs
  std::unique_ptr<TKGRView> ownView_;
  bool drawing_ = false;  // the run-time's walk handles messages: no drawing inside a drawing
  bool drawAgain_ = false;
  int dragX_ = 0, dragY_ = 0;
  double dragOffsetX_ = 0, dragOffsetY_ = 0;
  bool settingScale_ = false;
};

// The scale text of the print dialog of the process, 1.0 when it is no number.
double KCADPrintScaleValue();

}  // namespace kv::cad
