#pragma once
// The dialog "Вывод на принтер": one printed sheet composed of up to 21 drawings of the base,
// each run once into its print base, placed, scaled and turned on the sheet preview (dragged
// with the mouse, snapped to the sheet's and each other's borders), then sent to the printer
// with the progress window; browse mode shows one segment at a time.
#include <functional>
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

// The sheet preview: paper, printable area, the drawings' frames and the drawings.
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
  void Window(double& x0, double& y0, double& k) const;
  TFPrint& owner_;
  bool painting_ = false;  // the run-time's drawing handles messages: no paint inside a paint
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
  int Execute(std::int32_t currentSegment);
  // A script's press of a button by its hint ("вывод") or caption; false when none has it.
  bool PressByHint(const std::string& hint);
  // The drag of the preview: down over an entry, moves, up (snapping when asked).
  void PreviewDown(int x, int y);
  void PreviewMove(int x, int y);
  void PreviewUp();

 private:
  void EnableItemButtons(bool on);
  void ShowScale();
  int dragX_ = 0, dragY_ = 0;
  double dragOffsetX_ = 0, dragOffsetY_ = 0;
  bool settingScale_ = false;
};

// The scale text of the print dialog of the process, 1.0 when it is no number.
double KCADPrintScaleValue();

}  // namespace kv::cad
