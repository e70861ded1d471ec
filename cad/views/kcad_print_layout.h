#pragma once
// The print dialog's sheet layout: the output list entries handed to the run-time's draw list,
// the printer metrics in millimetres, fitting, hit tests and border snapping on the sheet.
// One unit of the sheet is one millimetre of paper; the origin is the lower left corner of
// the printable area.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/real48.h"
#include "platform/printer_canvas.h"

namespace kv::cad {

#pragma pack(push, 1)
// One drawing of the output list, laid out as the run-time's draw list reads it.
struct tPrintItem {
  std::uint16_t segment = 0;  // names the print base "prn<segment>.dog"
  std::uint8_t rotated = 0;   // a quarter turn counter-clockwise about the extents' centre
  Real48 xMin{}, yMin{}, xMax{}, yMax{};  // extents, drawing units
  std::uint8_t reserved[5] = {};
  double scale = 1;    // mm on paper per drawing unit
  double xOffset = 0;  // mm from the printable area's left edge to where x min lands
  double yOffset = 0;  // mm from its bottom edge to where y min lands
};
#pragma pack(pop)
static_assert(sizeof(tPrintItem) == 56);
static_assert(offsetof(tPrintItem, xMin) == 3 && offsetof(tPrintItem, yMax) == 21);
static_assert(offsetof(tPrintItem, scale) == 32 && offsetof(tPrintItem, yOffset) == 48);

inline constexpr int kPrintListSize = 21;
// The texts the dialog shows (UTF-8 here, Windows-1251 on screen).
inline constexpr std::string_view kPrintListFull = "Список вывода переполнен";
inline constexpr std::string_view kNoSegmentForPrint = "Не выбран сегмент для вывода!";

struct TSheetRect {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const TSheetRect&) const = default;
};

tPrintItem MakePrintItem(std::uint16_t segment, double xMin, double yMin, double xMax, double yMax);
// The extents box in drawing units; a rotated entry's turned a quarter turn about its centre.
TSheetRect ItemBox(const tPrintItem& item);
// Where the entry lies on the sheet, mm.
TSheetRect ItemSheetRect(const tPrintItem& item);
// A sheet point in the entry's drawing units (the turn is not undone: compare with ItemBox).
void SheetToItem(const tPrintItem& item, double sx, double sy, double& x, double& y);

// The default printer's page in millimetres.
struct TPrinterMetrics {
  int dpiX = 0, dpiY = 0;
  double paperWidth = 0, paperHeight = 0;
  double offsetX = 0, offsetY = 0;  // whole mm
  double printableWidth = 0, printableHeight = 0;
  int printablePixelsX = 0, printablePixelsY = 0;
};
TPrinterMetrics ReadPrinterMetrics(const platform::TPrinterCaps& caps);
// mm shown around the printable area in the preview.
double SheetMargin(const TPrinterMetrics& m);

// A tree node's text as the output list shows it: pairs of backslashes collapsed, then
// shortened to about 20 characters (leading folders dropped before "...").
std::string KcadShortenCaption(std::string_view text);
std::string PrintItemCaption(std::string_view nodeText);

// The scale text of the dialog: a number above 0.0001, or nothing.
std::optional<double> ParseScaleText(std::string_view text);
// The scale as the export hands it to the run-time: 1.0 for anything but a valid scale.
double PrintScaleOfText(std::string_view text);
std::string ScaleText(double scale);  // three decimals

// The largest scale that shows the entry whole on the printable area, the entry centred.
// Its scale is the three-decimal text's value, as the dialog stores it.
struct TFit {
  double scale = 0, xOffset = 0, yOffset = 0;
  std::string text;
};
std::optional<TFit> FitToSheet(const tPrintItem& item, double printableWidth, double printableHeight);
void ApplyFit(tPrintItem& item, const TFit& fit);

// Browse mode's world window around a segment's extents: an empty shell (x min > x max)
// shows 0..420 x 0..297; the extents are widened by a twentieth on each side.
TSheetRect BrowseWindow(double xMin, double yMin, double xMax, double yMax);

// The output list: entries with their captions, at most 21.
struct TPrintEntry {
  tPrintItem item;
  std::string caption;
};
class TPrintList {
 public:
  // False when the list is full (the dialog says kPrintListFull).
  bool Add(const tPrintItem& item, std::string caption);
  void Remove(int index);
  int Count() const { return static_cast<int>(entries_.size()); }
  TPrintEntry& operator[](int i) { return entries_[i]; }
  const TPrintEntry& operator[](int i) const { return entries_[i]; }
  // The first entry whose box strictly holds the sheet point, or -1; with `bringToFront` it
  // changes places with the first line and 0 is returned.
  int ItemAt(double sx, double sy, bool bringToFront);
  // The 21-entry block the run-time's draw list reads, and the highest index in use.
  std::vector<tPrintItem> DrawListBlock() const;
  // Snaps the current entry's sheet rectangle to the sheet's and the other entries' corners,
  // or failing those their edges, within `tolerance` mm; false when nothing was near.
  bool SnapBorders(int current, double printableWidth, double printableHeight, double tolerance);

 private:
  std::vector<TPrintEntry> entries_;
};

}  // namespace kv::cad
