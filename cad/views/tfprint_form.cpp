/*
 * Runs the print dialog: segments are picked from a tree, replayed into print bases, laid out on a
 * preview of the sheet and sent to the printer. List holds the placed items and CurrentIndex the
 * selected one; the buttons, the scale field and the mouse change that item and ask for a redraw.
 * DrawPreview then draws either the sheet with its items or, in browse mode, one segment alone.
 * The view and the print base are shared with the run-time, so openBase_ records which base is
 * open and is cleared before other code may open one. Execute attaches the preview, runs the
 * dialog and afterwards removes the bases and detaches the view.
 */
#include "cad/views/tfprint_form.h"

#include <algorithm>
#include <cmath>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "platform/printers.h"
#include "cad/views/tprint_progress_form.h"
#include "core/real48.h"
#include "core/string_helpers.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/file_dialog.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

namespace kv::cad {

namespace {

using platform::FromUtf8;

constexpr int kPrintFormWidth = 760, kPrintFormHeight = 520, kBar = 34, kSide = 200;

// The dialog that KCADPrintScaleValue reads. The constructor sets it and the destructor clears it,
// so it is null while no dialog exists.
TFPrint*& CurrentPrintDialog() {
  static TFPrint* dialog = nullptr;
  return dialog;
}

// Keeps the low 24 bits, the three colour bytes, of a stored signed value: -1 becomes 0xFFFFFF.
platform::TColor SettingColor(std::int32_t c) { return static_cast<platform::TColor>(c) & 0xFFFFFF; }

}  // namespace

// Reads the scale field as it stands at the moment of the call, even when its text has not been
// taken over into an item; 1.0 without a dialog.
double KCADPrintScaleValue() {
  TFPrint* d = CurrentPrintDialog();
  return d ? PrintScaleOfText(d->Edit_Scale.Text()) : 1.0;
}

// --- preview ---

namespace {

// A program that carries the run-time itself exports its functions; otherwise they are the
// run-time library's.
void* RunTimeSymbol(const char* name) {
  void* f = platform::GetProcAddress(platform::ExecutableModule(), name);
  if (!f)
    if (platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll")) f = platform::GetProcAddress(lib, name);
  return f;
}

// The cast is unchecked: F must match the exported function's real signature. A symbol that was
// not found stays null, which the callers test.
template <class F>
F PrintFormRunTimeFunction(const char* name) {
  return reinterpret_cast<F>(RunTimeSymbol(name));
}

}  // namespace

// Each entry is filled only when its function is found. The others stay empty, so every use in the
// dialog tests the entry before calling it.
TPrintPreviewRuntime RunTimePrintPreview() {
  TPrintPreviewRuntime p;
  if (const auto f = PrintFormRunTimeFunction<void* (*)()>("GetPrintGr")) p.GetPrintGr = [f] { return static_cast<TKGRView*>(f()); };
  if (const auto f = PrintFormRunTimeFunction<void* (*)()>("GetPrintTr")) p.GetPrintTr = [f] { f(); };
  if (const auto f = PrintFormRunTimeFunction<void (*)()>("ApIInit_Print")) p.InitPrint = f;
  if (const auto f = PrintFormRunTimeFunction<void (*)()>("ApIInit_KCAD")) p.InitKcad = f;
  using TSetDrawList = void (*)(const tPrintItem*, std::int32_t, double, double, double, double);
  if (const auto f = PrintFormRunTimeFunction<TSetDrawList>("SetDrawList")) p.SetDrawList = f;
  // The entry goes by value, as the run-time's draw list takes it.
  if (const auto f = PrintFormRunTimeFunction<void (*)(tPrintItem)>("drawList")) p.DrawList = [f](const tPrintItem& e) { f(e); };
  if (const auto f = PrintFormRunTimeFunction<void (*)(std::uint8_t)>("setColorMode")) p.SetColorMode = f;
  const TKcadRuntime& rt = KcadRuntime();
  if (const auto out = rt.OutSegmToKCAD) p.DrawSegment = [out] { out(0, 0, -1, {}); };
  return p;
}

// Goes through SheetView so that the scale is the sheet window's and not that of a browsed
// segment. The fallback of 1 keeps the divisions by this value in PreviewMove and PreviewUp from
// dividing by zero.
double TPrintSheetPreview::PixelsPerMm() const {
  TKGRView& v = owner_.SheetView();
  return v.scaleX > 0 ? v.scaleX : 1;
}

void TPrintSheetPreview::SheetToPixel(double x, double y, int& px, int& py) const {
  owner_.SheetView().WorldToPixel(px, py, x, y);
}

void TPrintSheetPreview::PixelToSheet(int px, int py, double& x, double& y) const {
  owner_.SheetView().PixelToWorld(px, py, x, y);
}

void TPrintSheetPreview::Paint() { Canvas().Draw(0, 0, owner_.DrawPreview()); }

// Does nothing when a view is already attached, so SheetView can call it each time. The run-time's
// print view is preferred; without one the dialog creates its own and keeps it in ownView_, while
// PreviewView points to whichever is used.
void TFPrint::AttachPreview() {
  if (PreviewView) return;
  PreviewView = Preview.GetPrintGr ? Preview.GetPrintGr() : nullptr;
  if (Preview.GetPrintTr) Preview.GetPrintTr();
  if (!PreviewView) {
    ownView_ = std::make_unique<TKGRView>();
    PreviewView = ownView_.get();
  }
  TKGRView& v = *PreviewView;
  v.SetSize(std::max(1, Panel3.Width()), std::max(1, Panel3.Height()));
  v.ReinitBuffers();
  v.SetColor(platform::RGB(255, 255, 255));
  v.SetBackColorRGB(platform::RGB(255, 255, 255));
  v.SetCopyMode();
  if (Preview.InitPrint) Preview.InitPrint();
}

// PreviewView is cleared first, so the second call, from the destructor after Execute, does
// nothing. The dialog's own view is freed last, after InitKcad has run.
void TFPrint::DetachPreview() {
  if (!PreviewView) return;
  PreviewView = nullptr;
  if (Preview.InitKcad) Preview.InitKcad();
  ownView_.reset();
}

// Attaches the view if needed, follows a changed panel size and sets the sheet's window again.
// Everything that converts between pixels and sheet millimetres comes through here, because
// drawing a browsed segment leaves another window in the same view.
TKGRView& TFPrint::SheetView() {
  AttachPreview();
  TKGRView& v = *PreviewView;
  const int w = std::max(1, Panel3.Width()), h = std::max(1, Panel3.Height());
  if (v.Width() != w || v.Height() != h) {
    v.SetSize(w, h);
    v.ResetViewport();
  }
  const double margin = SheetMargin(Metrics);
  v.quarterTurn = false;
  v.SetViewport(0, 0, 1, 1);
  // Sheet coordinates start at the corner of the printable area, so the window runs from -margin
  // to the printable size plus margin on both axes.
  v.SetWindowKeepAspect(-margin, -margin, Metrics.printableWidth + margin, Metrics.printableHeight + margin);
  return v;
}

// Takes two opposite corners in sheet coordinates. It uses PreviewView as it is, so SheetView must
// have attached it and set the window before.
void TFPrint::PixelRect(double x1, double y1, double x2, double y2) {
  TKGRView& v = *PreviewView;
  int ax, ay, bx, by;
  v.WorldToPixel(ax, ay, x1, y1);
  v.WorldToPixel(bx, by, x2, y2);
  v.PixelLine(ax, ay, bx, ay);
  v.PixelLine(bx, ay, bx, by);
  v.PixelLine(bx, by, ax, by);
  v.PixelLine(ax, by, ax, ay);
}

void TFPrint::DrawSheetAndFrames() {
  TKGRView& v = SheetView();
  const tSetUpRec& s = KcadSetUp();
  const TPrinterMetrics& m = Metrics;
  v.SetLineStyle(1);
  v.SetPenColorRGB(SettingColor(s.LineCol));
  v.SetPenWidth(2);
  // The paper starts before the printable area: with an offset of 5 and a width of 210 it runs
  // from -5 to 205.
  PixelRect(-m.offsetX, -m.offsetY, m.paperWidth - m.offsetX, m.paperHeight - m.offsetY);
  v.SetPenWidth(1);
  PixelRect(0, 0, m.printableWidth, m.printableHeight);
  if (List.Count() == 0) return;
  EnableItemButtons(true);
  const auto frame = [&](int i, platform::TColor color) {
    const TSheetRect f = ItemSheetRect(List[i].item);
    v.SetPenColorRGB(color);
    PixelRect(f.x1, f.y1, f.x2, f.y2);
  };
  for (int i = 0; i < List.Count(); ++i) frame(i, SettingColor(s.SelCol));
  // The current item's frame is drawn a second time, last, so that its colour lies over the frames
  // of items that overlap it.
  if (CurrentIndex >= 0 && CurrentIndex < List.Count()) frame(CurrentIndex, SettingColor(s.CatchCol));
}

bool TFPrint::OpenPrintBase(const std::filesystem::path& file) {
  // The base the preview opened last, still open, is read from its header again: opening it
  // anew would close it first, which compacts it.
  if (file == openBase_ && Replay.Rewind) {
    Replay.Rewind();
    return true;
  }
  // Forgotten before the attempt, so that after a failed open no later call rewinds a base that is
  // not open.
  openBase_.clear();
  if (!Replay.Open || !Replay.Open(file)) return false;
  openBase_ = file;
  return true;
}

// Draws into the view's back buffer and returns a reference to that bitmap, which belongs to the
// view and is not a copy. The screen stays locked while the picture is built.
const platform::TBitmap& TFPrint::DrawPreview() {
  TKGRView& v = SheetView();
  platform::TBitmap& picture = v.BackBuffer().Bitmap();
  if (drawing_) {
    // A paint while the run-time's walk handles messages shows what is drawn so far; the
    // drawing is made again once the walk is done.
    drawAgain_ = true;
    return picture;
  }
  drawing_ = true;
  v.LockScreen();
  v.ClearView();
  const double margin = SheetMargin(Metrics);
  const std::vector<tPrintItem> block = List.DrawListBlock();
  // The second argument is one less than the number of items: 3 items give 2, an empty list gives
  // -1.
  if (Preview.SetDrawList)
    Preview.SetDrawList(block.data(), List.Count() - 1, -margin, -margin, Metrics.printableWidth + margin,
                        Metrics.printableHeight + margin);
  const auto colorMode = [this](std::uint8_t mode) {
    if (Preview.SetColorMode) Preview.SetColorMode(mode);
  };
  if (SheetMode) {
    DrawSheetAndFrames();
    if (ShowDrawings && Preview.DrawList && Replay.Open) {
      colorMode(SetUp.Rec.outInColor ? 1 : 0);
      // An item whose base cannot be opened is skipped; its frame has been drawn already.
      for (int i = 0; i < List.Count(); ++i)
        if (OpenPrintBase(PrintBaseFile(PrintBaseName(List[i].item.segment)))) Preview.DrawList(List[i].item);
      // Mode 1 is set again after the drawings, whatever the output setting was, so the setting
      // does not carry over to later drawing.
      colorMode(1);
    }
  } else if (Browsing && Preview.DrawSegment && Replay.Open && OpenPrintBase(BrowseBaseFile())) {
    // Browse mode: the chosen segment alone, fitted.
    colorMode(SetUp.Rec.outInColor ? 1 : 0);
    const TSheetRect& a = BrowseArea;
    v.SetViewport(0, 0, 1, 1);
    v.SetWindowKeepAspect(a.x1, a.y1, a.x2, a.y2);
    Preview.DrawSegment();
    colorMode(1);
  }
  v.UnlockScreen();
  SheetView();  // the sheet's window again, for the mouse
  // Cleared before the redraw below, which would otherwise be taken for a nested paint and put off
  // again.
  drawing_ = false;
  if (drawAgain_) {
    drawAgain_ = false;
    Redraw();
  }
  return picture;
}

void TPrintSheetPreview::MouseDown(platform::TMouseButton, unsigned, int x, int y) { owner_.PreviewDown(x, y); }
void TPrintSheetPreview::MouseMove(unsigned, int x, int y) { owner_.PreviewMove(x, y); }
void TPrintSheetPreview::MouseUp(platform::TMouseButton, unsigned, int, int) { owner_.PreviewUp(); }

// --- dialog ---

TFPrint::TFPrint(TPrintSetUp& setup) : SetUp(setup), Panel3(*this) {
  CurrentPrintDialog() = this;
  Replay = RunTimePrintReplay();
  Loader = RunTimeSegmentLoader();
  Preview = RunTimePrintPreview();
  Form.SetCaption(FromUtf8("Вывод на принтер"));
  Form.SetScrollBarsVisible(false, false);
  Form.SetScreenCentred(true);
  Form.SetBounds(0, 0, kPrintFormWidth, kPrintFormHeight);
  platform::TNativeWindow* box = Form.ScrollBox();
  const struct {
    platform::TButtonControl& b;
    const char* caption;
    int width;
    std::function<void()> click;
  } buttons[] = {
      {Key_FindDraw, "Просмотр", 76, [this] { Key_FindDrawClick(); }},
      {Key_ShowBorders, "Лист", 50, [this] { Key_ShowBordersClick(); }},
      {Key_ShowDraw, "Чертежи", 66, [this] { ShowDrawings = !ShowDrawings, Redraw(); }},
      {Key_AddDraw, "Добавить", 72, [this] { Key_AddDrawClick(); }},
      {Key_DelDraw, "Удалить", 66, [this] { Key_DelDrawClick(); }},
      {Key_FullWindow, "Масштаб", 66, [this] { Key_FullWindowClick(); }},
      {Key_Rotate, "Поворот", 64, [this] { Key_RotateClick(); }},
      {catchBtn, "Привязка", 70, [this] { Snapping = !Snapping; }},
      {Key_SetUp, "Установки", 76, [this] { SetUp.Execute(); }},
      {Key_PrinterSetUp, "Принтер", 66, [this] {
         platform::RunPrinterSetupDialog();
         ReadPrinterMetrics();
         Redraw();
       }},
      {Key_OutToPrinter, "Вывод", 60, [this] { Key_OutToPrinterClick(); }},
  };
  int x = 4;
  for (const auto& b : buttons) {
    b.b.SetParentWindow(box);
    b.b.SetBounds(x, 4, b.width, 26);
    b.b.SetCaption(FromUtf8(b.caption));
    b.b.OnClick = b.click;
    // Each button starts 2 pixels after the one before: the first at 4 with width 76, the second
    // at 82.
    x += b.width + 2;
  }
  BaseTree.SetParentWindow(box);
  BaseTree.SetBounds(4, kBar + 4, kSide, (kPrintFormHeight - kBar - 40) / 2);
  BaseTree.OnClick = [this] { BaseTreeChange(); };
  BaseTree.Show();
  ListBox_ToPrinter.SetParentWindow(box);
  // The tree and the list share the left side: 223 pixels for the tree, then the list from 265 to
  // 484, which leaves 8 pixels above the scale field at 492.
  ListBox_ToPrinter.SetBounds(4, kBar + 8 + (kPrintFormHeight - kBar - 40) / 2, kSide, (kPrintFormHeight - kBar - 40) / 2 - 4);
  ListBox_ToPrinter.Show();
  ListBox_ToPrinter.OnClick = [this] {
    SelectItem(ListBox_ToPrinter.ItemIndex());
    Redraw();
  };
  Edit_Scale.SetParentWindow(box);
  Edit_Scale.SetBounds(4, kPrintFormHeight - 28, kSide, 22);
  Edit_Scale.SetText("1");
  Edit_Scale.Show();
  Edit_Scale.Events.KeyPress = [](char& ansi) { ansi = KeyFilterFloat(ansi); };
  Edit_Scale.Events.Change = [this] {
    // Acts on typing alone: ShowScale sets settingScale_ while it writes the field itself. A text
    // that is no scale, such as a half-typed one, leaves the item's last scale in force.
    if (settingScale_ || CurrentIndex < 0 || CurrentIndex >= List.Count()) return;
    if (const auto scale = ParseScaleText(Edit_Scale.Text())) {
      List[CurrentIndex].item.scale = *scale;
      Redraw();
    }
  };
  Panel3.SetParentWindow(box);
  Panel3.SetBounds(kSide + 8, kBar + 4, kPrintFormWidth - kSide - 12, kPrintFormHeight - kBar - 8);
  EnableItemButtons(false);
  Key_FullWindow.SetEnabled(false);
  Key_Rotate.SetEnabled(false);
  Key_OutToPrinter.SetEnabled(false);
  ReadPrinterMetrics();
}

TFPrint::~TFPrint() {
  // Another dialog created later may have taken the place; its entry must stay.
  if (CurrentPrintDialog() == this) CurrentPrintDialog() = nullptr;
  DetachPreview();
  for (auto* b : {&Key_FindDraw, &Key_ShowBorders, &Key_ShowDraw, &Key_AddDraw, &Key_DelDraw, &Key_FullWindow, &Key_Rotate,
                  &catchBtn, &Key_SetUp, &Key_PrinterSetUp, &Key_OutToPrinter})
    b->SetParentWindow(nullptr);
  BaseTree.SetParentWindow(nullptr);
  ListBox_ToPrinter.SetParentWindow(nullptr);
  Edit_Scale.SetParentWindow(nullptr);
  Panel3.SetParentWindow(nullptr);
}

void TFPrint::ReadPrinterMetrics() {
  // Qualified because this method hides the free function of the same name.
  Metrics = cad::ReadPrinterMetrics(platform::PrinterCapsOf(platform::DefaultPrinterPage()));
}

// The tree lists the texts in the order of Segments, so a tree index is used directly as an index
// into Segments.
void TFPrint::SetSegments(std::vector<TPrintSegment> segments) {
  Segments = std::move(segments);
  std::vector<std::string> texts;
  for (const TPrintSegment& s : Segments) texts.push_back(s.text);
  BaseTree.SetItems(texts);
}

// With an empty list the buttons go off even when on is true. The output button is not handled
// here; adding and deleting items switch it.
void TFPrint::EnableItemButtons(bool on) {
  const bool any = on && List.Count() > 0;
  Key_DelDraw.SetEnabled(any);
  Key_FullWindow.SetEnabled(any);
  Key_Rotate.SetEnabled(any);
}

// The flag keeps the field's change handler from parsing the displayed text and writing it back
// over the item's own scale. CurrentIndex must be -1 or a valid index of List.
void TFPrint::ShowScale() {
  settingScale_ = true;
  Edit_Scale.SetText(CurrentIndex >= 0 ? ScaleText(List[CurrentIndex].item.scale) : "");
  settingScale_ = false;
}

// An index outside the list clears the selection. A valid one does not switch the turn and fit
// buttons on; the next drawing of the sheet does that through EnableItemButtons.
void TFPrint::SelectItem(int index) {
  if (index < 0 || index >= List.Count()) {
    CurrentIndex = -1;
    ListBox_ToPrinter.SetItemIndex(-1);
    ShowScale();
    Key_Rotate.SetEnabled(false);
    Key_FullWindow.SetEnabled(false);
    return;
  }
  CurrentIndex = index;
  ListBox_ToPrinter.SetItemIndex(index);
  ShowScale();
}

void TFPrint::Key_ShowBordersClick() {
  SheetMode = true;
  EnableItemButtons(true);
  Redraw();
}

void TFPrint::Key_FindDrawClick() {
  SheetMode = false;
  EnableItemButtons(false);
  Redraw();
}

// Loads the chosen segment for viewing without adding it to the list. When loading fails, Browsing
// is false and DrawPreview leaves the cleared picture empty.
void TFPrint::BaseTreeChange() {
  Key_FindDrawClick();
  const int node = BaseTree.ItemIndex();
  if (node < 0 || node >= static_cast<int>(Segments.size())) return;
  // These starting values go to BrowseWindow unchanged when the segment did not load or cannot be
  // measured.
  TPrintExtents e{1, 1, 0, 0};
  if (PreviewView) PreviewView->LockScreen();
  // Loading may replace the base that is open, so the next drawing must open its base anew instead
  // of rewinding it.
  openBase_.clear();
  Browsing = LoadSegmentToBase(Segments[node].program, "noname", Loader, nullptr, Fonts);
  if (PreviewView) PreviewView->UnlockScreen();
  if (Browsing && Loader.MeasureExtents) e = Loader.MeasureExtents();
  BrowseArea = BrowseWindow(e.xMin, e.yMin, e.xMax, e.yMax);
  Redraw();
}

// Replays the segment's program into a print base of its own and appends an item with the measured
// extents. When the list is full, no segment is chosen or loading fails, the list stays as it was;
// in the last two cases the dialog has already gone over to the sheet.
void TFPrint::Key_AddDrawClick() {
  if (List.Count() >= kPrintListSize) {
    platform::MessageBox(FromUtf8(kPrintListFull), "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
    return;
  }
  SheetMode = true;
  EnableItemButtons(true);
  const int node = BaseTree.ItemIndex();
  if (node < 0 || node >= static_cast<int>(Segments.size())) {
    platform::MessageBox(FromUtf8(kNoSegmentForPrint), "", platform::MB_OKCANCEL | platform::MB_ICONWARNING);
    return;
  }
  const TPrintSegment& s = Segments[node];
  // The low 16 bits number both the item and its base, so DrawPreview finds the base from the
  // item: 65537 gives 1.
  const auto number = static_cast<std::uint16_t>(s.number & 0xFFFF);
  TPrintExtents e;
  // The program draws on the run-time's current view, the preview: not on its screen.
  if (PreviewView) PreviewView->LockScreen();
  openBase_.clear();
  // The program may have opened a base of its own: the preview opens the print base again.
  const bool loaded = LoadSegmentToBase(s.program, PrintBaseName(number), Loader, &e, Fonts);
  if (PreviewView) PreviewView->UnlockScreen();
  if (!loaded) return;
  List.Add(MakePrintItem(number, e.xMin, e.yMin, e.xMax, e.yMax), PrintItemCaption(s.text));
  std::vector<std::string> captions;
  for (int i = 0; i < List.Count(); ++i) captions.push_back(List[i].caption);
  ListBox_ToPrinter.SetItems(captions);
  SelectItem(List.Count() - 1);
  // Needs the new item selected and sheet mode on, both set above; the fit works on CurrentIndex.
  if (SetUp.Rec.fullWin) Key_FullWindowClick();
  Key_DelDraw.SetEnabled(true);
  Key_OutToPrinter.SetEnabled(true);
  Redraw();
}

void TFPrint::Key_DelDrawClick() {
  if (List.Count() == 0) return;
  SheetMode = true;
  // With items in the list but none selected nothing is removed, yet the first item still becomes
  // the selected one below.
  if (CurrentIndex >= 0) List.Remove(CurrentIndex);
  std::vector<std::string> captions;
  for (int i = 0; i < List.Count(); ++i) captions.push_back(List[i].caption);
  ListBox_ToPrinter.SetItems(captions);
  if (List.Count() == 0) {
    SelectItem(-1);
    Key_DelDraw.SetEnabled(false);
    Key_OutToPrinter.SetEnabled(false);
  } else {
    SelectItem(0);
  }
  Redraw();
}

// Fits the selected item to the printable area. The metrics are read again first, as the printer
// or its page may have changed since; when no fit is found the item keeps its place and scale.
void TFPrint::Key_FullWindowClick() {
  if (!SheetMode || CurrentIndex < 0) return;
  ReadPrinterMetrics();
  tPrintItem& item = List[CurrentIndex].item;
  if (const auto fit = FitToSheet(item, Metrics.printableWidth, Metrics.printableHeight)) {
    ApplyFit(item, *fit);
    ShowScale();
  }
  Redraw();
}

void TFPrint::Key_RotateClick() {
  if (!SheetMode || CurrentIndex < 0) return;
  tPrintItem& item = List[CurrentIndex].item;
  item.rotated = item.rotated ? 0 : 1;
  // A quarter turn swaps the sides, 100 by 50 becoming 50 by 100, so the item is fitted again at
  // once.
  Key_FullWindowClick();
}

// Selects the item under the pointer and starts dragging it. It acts only while some item is
// already selected, and a press beside the items changes nothing.
void TFPrint::PreviewDown(int x, int y) {
  if (!SheetMode || CurrentIndex < 0) return;
  double sx, sy;
  Panel3.PixelToSheet(x, y, sx, sy);
  const int hit = List.ItemAt(sx, sy, true);
  if (hit < 0) return;
  std::vector<std::string> captions;
  for (int i = 0; i < List.Count(); ++i) captions.push_back(List[i].caption);
  ListBox_ToPrinter.SetItems(captions);
  SelectItem(hit);
  // 3 is the value that PreviewMove and PreviewUp take as a running drag; PreviewUp sets it back
  // to 0.
  DragState = 3;
  dragX_ = x, dragY_ = y;
  dragOffsetX_ = List[hit].item.xOffset;
  dragOffsetY_ = List[hit].item.yOffset;
}

void TFPrint::PreviewMove(int x, int y) {
  if (DragState != 3 || CurrentIndex < 0) return;
  const double k = Panel3.PixelsPerMm();
  tPrintItem& item = List[CurrentIndex].item;
  // Counted from the press and not from the last move, so rounding does not add up. Pixels grow
  // downwards and the sheet upwards, hence the minus for y: at 2 pixels per millimetre, 10 right
  // and 6 down give +5 and -3.
  item.xOffset = dragOffsetX_ + (x - dragX_) / k;
  item.yOffset = dragOffsetY_ - (y - dragY_) / k;
  Redraw();
}

void TFPrint::PreviewUp() {
  if (DragState != 3) return;
  DragState = 0;
  // Four times the pick aperture of a few pixels, in sheet millimetres.
  if (Snapping) List.SnapBorders(CurrentIndex, Metrics.printableWidth, Metrics.printableHeight, 4 * 3 / Panel3.PixelsPerMm());
  Redraw();
}

// Prints the list and returns true only when the job reports success. An empty list, an output
// already running or a cancelled file question returns false before anything is started.
bool TFPrint::Key_OutToPrinterClick() {
  if (List.Count() == 0 || outputRunning_) return false;
  ReadPrinterMetrics();
  // The order matters: the setup gets the current metrics, then builds its record from the form,
  // and the job copies that record.
  SetUp.Metrics = Metrics;
  SetUp.MakeStructByForm();
  TPrintJobInput job;
  job.List = &List;
  job.Setup = SetUp.Rec;
  job.Metrics = Metrics;
  job.Page = platform::DefaultPrinterPage();
  // The PDF printer's file is asked here, from the dialog's own click, before the progress
  // window shows: the job then runs straight on.
  if (platform::DefaultPrinter() < 0) {
    const std::optional<std::string> file = platform::AskPdfPrinterFile();
    if (!file) return false;
    job.PdfFile = *file;
  }
  platform::TPrinterCanvas printer;
  bool printed = false;
  TPrintProgress progress;
  // The job is told which base is open before the dialog forgets it.
  job.OpenBase = openBase_;
  openBase_.clear();  // the job opens the bases itself
  // The job works on this function's locals by reference, so Run must not return before the job
  // has ended.
  progress.Job = [&] { printed = PrintList(printer, job, Replay); };
  // The progress window's messages reach this dialog too: nothing in it changes the list or
  // loads a drawing while the job runs.
  platform::TButtonControl* buttons[] = {&Key_FindDraw, &Key_ShowBorders, &Key_ShowDraw,     &Key_AddDraw,
                                         &Key_DelDraw,  &Key_FullWindow,  &Key_Rotate,       &catchBtn,
                                         &Key_SetUp,    &Key_PrinterSetUp, &Key_OutToPrinter};
  bool enabled[std::size(buttons)];
  for (size_t i = 0; i < std::size(buttons); ++i) {
    // The states are remembered because some buttons may be off already; switching all of them on
    // afterwards would enable actions that do not apply.
    enabled[i] = buttons[i]->Enabled();
    buttons[i]->SetEnabled(false);
  }
  const bool treeEnabled = BaseTree.Enabled(), listEnabled = ListBox_ToPrinter.Enabled();
  BaseTree.SetEnabled(false);
  ListBox_ToPrinter.SetEnabled(false);
  outputRunning_ = true;
  progress.Run();
  outputRunning_ = false;
  for (size_t i = 0; i < std::size(buttons); ++i) buttons[i]->SetEnabled(enabled[i]);
  BaseTree.SetEnabled(treeEnabled);
  ListBox_ToPrinter.SetEnabled(listEnabled);
  return printed;
}

void TFPrint::FormClose() {
  openBase_.clear();
  RemovePrintBases(List, &Replay);
  ListBox_ToPrinter.SetItems({});
  CurrentIndex = -1;
}

// Expects the segments to be set before. Each given number adds the first segment that carries it,
// and a number without a segment is passed over. The preview is attached first because loading a
// segment locks its screen.
int TFPrint::Execute(const std::vector<std::int32_t>& addedSegments) {
  ReadPrinterMetrics();
  AttachPreview();
  for (const std::int32_t added : addedSegments)
    for (size_t i = 0; i < Segments.size(); ++i)
      if (Segments[i].number == added) {
        BaseTree.SetItemIndex(static_cast<int>(i));
        Key_AddDrawClick();
        Key_ShowBordersClick();
        break;
      }
  TKcadEditor* e = KcadEditor();
  // Scripted input is used only without a display, without an installed responder for modal forms
  // and with an editor to supply the script; otherwise the form is shown modally.
  if (!platform::DisplayPresent() && !platform::ModalFormResponderInstalled() && e) {
    // A batch run: the editor's script goes on in the dialog ("{Press вывод}").
    ModalResult = 0;
    Form.Show();
    while (ModalResult == 0 && Form.Visible()) {
      const auto step = e->Batch.Step(Form, &Panel3, [this](const std::string& caption) { return PressByHint(caption); });
      if (step == platform::TBatchInput::TStep::GaveUp) break;
    }
    // A script that gives up or a form that is hidden leaves no result, which counts as cancel.
    if (ModalResult == 0) ModalResult = platform::IDCANCEL;
    Form.Hide();
  } else {
    platform::ShowModalForm(Form, ModalResult);
  }
  // The bases are removed while the preview is still attached; the view is given up after that.
  FormClose();
  DetachPreview();
  return ModalResult;
}

// Presses the button whose hint or caption equals the text exactly, letter case included: both
// "вывод", the hint, and "Вывод", the caption, press the output button. False when no button
// matches.
bool TFPrint::PressByHint(const std::string& hint) {
  const struct {
    const char* hint;
    platform::TButtonControl& b;
  } hints[] = {{"просмотр базы", Key_FindDraw},
               {"показать лист", Key_ShowBorders},
               {"предварительный просмотр", Key_ShowDraw},
               {"добавить в список", Key_AddDraw},
               {"удалить из списка", Key_DelDraw},
               {"оптимальный масштаб", Key_FullWindow},
               {"поворот чертежа", Key_Rotate},
               {"включить/отключить привязку границ", catchBtn},
               {"установки вывода", Key_SetUp},
               {"установки принтера", Key_PrinterSetUp},
               {"вывод", Key_OutToPrinter}};
  for (const auto& h : hints)
    if (hint == FromUtf8(h.hint) || hint == h.b.Caption()) {
      h.b.DispatchClick();
      return true;
    }
  return false;
}

}  // namespace kv::cad
