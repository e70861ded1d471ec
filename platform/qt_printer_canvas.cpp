/*
 * Turns canvas calls into QPainter drawing, aimed either straight at a PDF file or at QPicture
 * pages kept in memory and written to a PDF later. A document runs from a begin call through page
 * turns to its matching end call or an abort, and the painter exists just for that span, so its
 * presence is the test for an open document. Short lines and single pixels wait in a queue, and
 * other drawing, clip changes and page turns empty that queue first so that the painting order
 * holds. The pen last given to the painter is remembered to spare needless state changes, so code
 * that sets the painter's pen or brush directly must cancel that memory.
 */
#include "platform/printer_canvas.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QRegion>
#include <cmath>
#include <numbers>

#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/qt_image.h"

namespace kv::platform {

namespace {

QColor ToQColor(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// There are 25.4 mm to the inch, so 210 mm at 600 dpi is 4960.6 and rounds to 4961 pixels.
int MmToPixels(double mm, int dpi) { return static_cast<int>(std::lround(mm * dpi / 25.4)); }

// Copies a w by h window of the bitmap starting at (sx, sy), pixel by pixel. A negative size gives
// an empty image, and the loops then do not run. The format carries no alpha, so callers that need
// see-through pixels convert the result first.
QImage ToQImage(const TBitmap& b, int sx, int sy, int w, int h) {
  QImage img(std::max(w, 0), std::max(h, 0), QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, ToQColor(b.Pixel(sx + x, sy + y)).rgb());
  return img;
}

}  // namespace

// The printable size is taken from the rounded paper and margin pixels, so paper width is exactly
// the printable width plus two offsets. A 210 by 297 mm portrait page at 600 dpi with 5 mm margins
// gives 4961 by 7016 pixels, offsets of 118, a printable 4725 by 6780 pixels, and 200 by 287 mm.
// Landscape swaps the two paper sides before anything is computed.
TPrinterCaps PrinterCapsOf(const TPrinterPage& page) {
  TPrinterCaps c;
  const double w = page.landscape ? page.paperHeightMm : page.paperWidthMm;
  const double h = page.landscape ? page.paperWidthMm : page.paperHeightMm;
  c.logPixelsX = c.logPixelsY = page.dpi;
  c.physicalWidth = MmToPixels(w, page.dpi);
  c.physicalHeight = MmToPixels(h, page.dpi);
  c.physicalOffsetX = c.physicalOffsetY = MmToPixels(page.marginMm, page.dpi);
  c.horzRes = c.physicalWidth - 2 * c.physicalOffsetX;
  c.vertRes = c.physicalHeight - 2 * c.physicalOffsetY;
  c.horzSize = static_cast<int>(std::lround(w - 2 * page.marginMm));
  c.vertSize = static_cast<int>(std::lround(h - 2 * page.marginMm));
  return c;
}

// While a document is open, exactly one of writer and picture is set, and that tells a PDF from a
// recording. The painter is declared after both, so it is destroyed before the device it paints
// on.
struct TPrinterCanvas::Impl {
  std::unique_ptr<QPdfWriter> writer;
  // Recording: the page being drawn and those done.
  std::unique_ptr<QPicture> picture;
  // Holds finished pages only; the page being drawn joins them at a page turn or at the end of the
  // recording.
  TRecordedPages recorded;
  std::unique_ptr<QPainter> painter;
  // Kept so that an abort can delete the half-written file.
  QString path;
  // While this is false clipRegion has no meaning and may hold a region left from earlier; each
  // reader tests the flag first.
  bool clip = false;
  QRegion clipRegion;

  // The pen and brush the painter holds, so that a drawing of many lines in one pen sets it
  // once: each change is a state change of the page.
  bool penKnown = false, noBrush = false;
  // Meaningful only while penKnown is true.
  TPen penSet;
  // Touches nothing in the painter; it only makes the next stroke set pen and brush anew. Needed
  // whenever the painter's state has changed by another way, such as a new device, a new page or a
  // restore.
  void Forget() { penKnown = noBrush = false; }

  // Lines of one pen and pixels of its colour not yet given to the painter: many short
  // strokes (vector text, hatching) and their end pixels go out under one graphics state of
  // the page instead of a change of state apiece. The marks waiting all have one colour, so their order
  // among themselves shows nowhere; anything else drawn, a clip or a page's end flushes them.
  std::vector<QLine> lines;
  std::vector<QRect> pixels;
  TPen linesPen;
  TColor pixelsColor = 0;
  // Bounds each list on its own; a full list is flushed before the next mark is added.
  static constexpr size_t kWaitingMax = 4096;

  static bool SamePen(const TPen& a, const TPen& b) {
    return a.color == b.color && a.width == b.width && a.style == b.style;
  }
  // Lines wait together only while they share the whole pen, and beside pixels only while the
  // colours agree. Three red lines and a red pixel wait as one batch; a blue line then sends out
  // those four marks and starts a new batch.
  void AddLine(const TPen& pen, int x1, int y1, int x2, int y2) {
    if ((!lines.empty() && !SamePen(pen, linesPen)) || (!pixels.empty() && pixelsColor != pen.color) ||
        lines.size() >= kWaitingMax)
      Flush();
    // Set after the flush, which still draws the old lines with the old pen.
    linesPen = pen;
    lines.emplace_back(x1, y1, x2, y2);
  }
  void AddPixel(TColor color, int x, int y) {
    if ((!pixels.empty() && pixelsColor != color) || (!lines.empty() && linesPen.color != color) ||
        pixels.size() >= kWaitingMax)
      Flush();
    pixelsColor = color;
    pixels.emplace_back(x, y, 1, 1);
  }
  void Flush() {
    // Drawing methods flush before they check for an open document, so this must cope with having
    // no painter; marks left waiting are then discarded.
    if (!painter) return Drop();
    if (!lines.empty()) {
      // A path apiece, as each line would go alone: readers place a path's strokes together.
      QPainter& p = StrokeWith(linesPen);
      for (const QLine& l : lines) p.drawLine(l);
      lines.clear();
    }
    if (!pixels.empty()) {
      // Without a pen each rectangle fills exactly its one pixel; an outline would make it larger.
      painter->setPen(Qt::NoPen);
      painter->setBrush(ToQColor(pixelsColor));
      // Pen and brush were just set past the cache, so the next stroke must set both again.
      penKnown = noBrush = false;
      // A fill apiece: a reader at a coarser resolution gives each tiny fill a dot of its own.
      for (const QRect& r : pixels) painter->drawRect(r);
      pixels.clear();
    }
  }
  void Drop() {
    lines.clear();
    pixels.clear();
  }

  // The painter with the canvas's pen (no brush), or its brush (no pen) for fills.
  QPainter& Stroke(const TCanvas& cv) {
    Flush();
    return StrokeWith(cv.Pen());
  }
  // Does not flush, unlike Stroke: Flush calls it while the lines are still queued, and a flush
  // from here would recurse without end.
  QPainter& StrokeWith(const TPen& p) {
    if (penKnown && p.color == penSet.color && p.width == penSet.width && p.style == penSet.style) {
      // The pen can be right while a brush is still set, as after a filled shape; then only the
      // brush is taken away.
      if (!noBrush) painter->setBrush(Qt::NoBrush), noBrush = true;
      return *painter;
    }
    penKnown = true;
    penSet = p;
    if (p.style == TPenStyle::psClear) {
      painter->setPen(Qt::NoPen);
    } else {
      QPen pen(ToQColor(p.color));
      // Qt treats width 0 as a cosmetic pen whose thickness ignores scaling, so the width is at
      // least one pixel of the page.
      pen.setWidth(std::max(p.width, 1));
      // A flat cap ends the stroke at its end point instead of running past it.
      pen.setCapStyle(Qt::FlatCap);
      pen.setJoinStyle(Qt::MiterJoin);
      switch (p.style) {
        case TPenStyle::psDash: pen.setStyle(Qt::DashLine); break;
        case TPenStyle::psDot: pen.setStyle(Qt::DotLine); break;
        case TPenStyle::psDashDot: pen.setStyle(Qt::DashDotLine); break;
        case TPenStyle::psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
        default: pen.setStyle(Qt::SolidLine); break;
      }
      painter->setPen(pen);
    }
    painter->setBrush(Qt::NoBrush);
    noBrush = true;
    return *painter;
  }
  // Hatched styles paint only their lines in the brush colour and leave the gaps as they are.
  // Styles not listed fill solid.
  QBrush Brush(const TCanvas& cv) const {
    const TBrush& b = cv.Brush();
    switch (b.style) {
      case TBrushStyle::bsClear: return Qt::NoBrush;
      case TBrushStyle::bsHorizontal: return QBrush(ToQColor(b.color), Qt::HorPattern);
      case TBrushStyle::bsVertical: return QBrush(ToQColor(b.color), Qt::VerPattern);
      case TBrushStyle::bsFDiagonal: return QBrush(ToQColor(b.color), Qt::FDiagPattern);
      case TBrushStyle::bsBDiagonal: return QBrush(ToQColor(b.color), Qt::BDiagPattern);
      case TBrushStyle::bsCross: return QBrush(ToQColor(b.color), Qt::CrossPattern);
      case TBrushStyle::bsDiagCross: return QBrush(ToQColor(b.color), Qt::DiagCrossPattern);
      default: return QBrush(ToQColor(b.color));
    }
  }
  // Shape outline in the pen and interior in the brush.
  QPainter& Shape(const TCanvas& cv) {
    // Stroke sets the pen and removes the brush, so the brush has to be set after it. Clearing
    // noBrush then makes the next plain stroke take the brush away again.
    Stroke(cv);
    painter->setBrush(Brush(cv));
    noBrush = false;
    return *painter;
  }
  QFont Font(const TCanvas& cv) const {
    const TFont& f = cv.Font();
    QFont q(QString::fromStdString(f.name));
    // The sign of the height is dropped, so 24 and -24 both give 24 pixels. Qt refuses a pixel
    // size of 0, hence the minimum of 1.
    q.setPixelSize(std::max(1, std::abs(f.height)));
    q.setBold(f.style & fsBold);
    q.setItalic(f.style & fsItalic);
    q.setUnderline(f.style & fsUnderline);
    q.setStrikeOut(f.style & fsStrikeOut);
    return q;
  }
  // With no painter the region is only remembered, and starting a document or recording clears the
  // clip flag.
  void ApplyClip() {
    if (!painter) return;
    if (clip)
      painter->setClipRegion(clipRegion);
    else
      painter->setClipping(false);
  }
  // Arc outline from the radial through (x3, y3) to the radial through (x4, y4), counter-clockwise.
  QPainterPath ArcPath(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int closing) const {
    // Corners may come in either order. The right and bottom edges are exclusive: corners (0, 0)
    // and (100, 50) give a box 99 by 49 with its centre at (49.5, 24.5).
    const QRectF box(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) - 1, std::abs(y2 - y1) - 1);
    const QPointF c = box.center();
    // Page y grows downwards while Qt's arc angles grow counter-clockwise, so y is subtracted from
    // the centre; a point straight above the centre gives 90 degrees.
    auto angle = [&](int x, int y) {
      return std::atan2(c.y() - y, x - c.x()) * 180 / std::numbers::pi;
    };
    const double a0 = angle(x3, y3);
    // Made positive so that the arc runs counter-clockwise: from 90 to 180 degrees sweeps 90, from
    // 180 to 90 gives -90 and becomes 270. Equal angles give 0 and become the full 360.
    double sweep = angle(x4, y4) - a0;
    while (sweep <= 0) sweep += 360;
    QPainterPath path;
    // The closing code is 0 for an open arc, 1 for a chord and 2 for a pie. A pie starts at the
    // centre, so arcTo draws the first radius and closing the path draws the second; a chord is
    // closed by a straight line between the arc's ends.
    if (closing == 2) {
      path.moveTo(c);
    } else {
      path.arcMoveTo(box, a0);
    }
    path.arcTo(box, a0, sweep);
    if (closing) path.closeSubpath();
    return path;
  }
};

TPrinterCanvas::TPrinterCanvas() : impl_(std::make_unique<Impl>()) {}

// A PDF still open here is deleted from disk; EndDoc must have run for the file to stay.
TPrinterCanvas::~TPrinterCanvas() {
  if (Printing()) Abort();
}

// Fails without touching the open document if there is one. If the file cannot be opened, painter
// and writer are released again so that Printing() stays false, though the page measures already
// are those of the new page.
bool TPrinterCanvas::BeginDoc(const std::string& pdfPath, const TPrinterPage& page, std::string* error) {
  EnsureFontDatabase();
  if (Printing()) {
    if (error) *error = "a document is being printed";
    return false;
  }
  aborted_ = false;
  caps_ = PrinterCapsOf(page);
  impl_->path = QString::fromStdString(pdfPath);
  impl_->writer = std::make_unique<QPdfWriter>(impl_->path);
  impl_->writer->setResolution(page.dpi);
  impl_->writer->setCreator(QStringLiteral("KAVRO"));
  // The paper is given unturned and the orientation turns it, matching the swap in PrinterCapsOf.
  // The layout is set before the painter begins so that the first page already has it.
  const QPageLayout layout(QPageSize(QSizeF(page.paperWidthMm, page.paperHeightMm), QPageSize::Millimeter),
                           page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(page.marginMm, page.marginMm, page.marginMm, page.marginMm),
                           QPageLayout::Millimeter);
  impl_->writer->setPageLayout(layout);
  impl_->painter = std::make_unique<QPainter>();
  // A fresh painter starts with Qt's default pen, so a pen remembered from an earlier document
  // would be wrong.
  impl_->Forget();
  if (!impl_->painter->begin(impl_->writer.get())) {
    if (error) *error = "cannot write " + pdfPath;
    impl_->painter.reset();
    impl_->writer.reset();
    return false;
  }
  impl_->painter->setRenderHint(QPainter::Antialiasing, false);
  impl_->clip = false;
  return true;
}

namespace {
// A finished picture as a recorded page.
std::shared_ptr<const TRecordedPage> Recorded(std::unique_ptr<QPicture> picture) {
  auto page = std::make_shared<TRecordedPage>();
  // The pointer's type is void, so the deleter casts back to QPicture to destroy it properly. The
  // painter must have ended on the picture before it is handed over here, as both callers make
  // sure.
  page->Picture = std::shared_ptr<void>(picture.release(), [](void* p) { delete static_cast<QPicture*>(p); });
  return page;
}
}  // namespace

// Pages left from an earlier recording are thrown away. The picture, set with no writer, is what
// makes page turns, ending and aborting take their recording branch.
bool TPrinterCanvas::BeginRecording(const TPrinterPage& page) {
  EnsureFontDatabase();
  if (Printing()) return false;
  aborted_ = false;
  caps_ = PrinterCapsOf(page);
  impl_->recorded.clear();
  impl_->picture = std::make_unique<QPicture>();
  impl_->painter = std::make_unique<QPainter>();
  impl_->Forget();
  if (!impl_->painter->begin(impl_->picture.get())) {
    impl_->painter.reset();
    impl_->picture.reset();
    return false;
  }
  impl_->painter->setRenderHint(QPainter::Antialiasing, false);
  impl_->clip = false;
  return true;
}

// The page in progress is added even if nothing was drawn on it, so a recording ended at once
// yields one blank page. With no recording open the result is empty, and an open PDF document
// stays open.
TRecordedPages TPrinterCanvas::EndRecording() {
  impl_->Flush();
  if (!Printing() || !impl_->picture) return {};
  impl_->painter->end();
  impl_->painter.reset();
  // Moving the picture out leaves it null, which ends the recording state along with the painter
  // reset above.
  impl_->recorded.push_back(Recorded(std::move(impl_->picture)));
  return std::move(impl_->recorded);
}

// The page description should be the one used for the recording, since the coordinates are pixels
// at that resolution. An empty list still produces a PDF with one blank page.
bool WriteRecordedPages(const std::string& pdfPath, const TPrinterPage& page, const TRecordedPages& pages,
                        std::string* error) {
  EnsureFontDatabase();
  QPdfWriter writer(QString::fromStdString(pdfPath));
  writer.setResolution(page.dpi);
  writer.setCreator(QStringLiteral("KAVRO"));
  writer.setPageLayout(QPageLayout(QPageSize(QSizeF(page.paperWidthMm, page.paperHeightMm), QPageSize::Millimeter),
                                   page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                   QMarginsF(page.marginMm, page.marginMm, page.marginMm, page.marginMm),
                                   QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error) *error = "cannot write " + pdfPath;
    return false;
  }
  for (size_t i = 0; i < pages.size(); ++i) {
    // The painter's begin has already opened the first page.
    if (i) writer.newPage();
    // A missing picture leaves its sheet blank, so later pages keep their numbers.
    if (!pages[i] || !pages[i]->Picture) continue;
    // A picture plays back scaled from its own resolution to the device's: the page was drawn
    // in the printer's pixels, so that scaling is taken back.
    const QPicture& picture = *static_cast<const QPicture*>(pages[i]->Picture.get());
    painter.save();
    // If the picture reports 96 dpi and the writer 600, playback enlarges by 6.25 and this factor
    // of 0.16 cancels it.
    painter.scale(static_cast<double>(picture.logicalDpiX()) / writer.logicalDpiX(),
                  static_cast<double>(picture.logicalDpiY()) / writer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
  }
  // A failure at this point returns false without filling in the error text.
  return painter.end();
}

bool TPrinterCanvas::NewPage() {
  // Waiting marks belong to the page being left; flushed later they would land on the next one.
  impl_->Flush();
  if (!Printing()) return false;
  if (impl_->picture) {
    // The picture is complete only once the painter has ended on it. The same painter then begins
    // on a new picture, which resets its state, so the pen is forgotten and the clip applied
    // again.
    impl_->painter->end();
    impl_->recorded.push_back(Recorded(std::move(impl_->picture)));
    impl_->picture = std::make_unique<QPicture>();
    impl_->Forget();
    const bool ok = impl_->painter->begin(impl_->picture.get());
    impl_->ApplyClip();
    return ok;
  }
  impl_->Forget();
  const bool ok = impl_->writer->newPage();
  impl_->ApplyClip();
  return ok;
}

// Returns false while recording and leaves the recording open; EndRecording is the call for that.
bool TPrinterCanvas::EndDoc() {
  impl_->Flush();
  if (!Printing() || impl_->picture) return false;
  const bool ok = impl_->painter->end();
  impl_->painter.reset();
  impl_->writer.reset();
  return ok;
}

void TPrinterCanvas::Abort() {
  // Drops the waiting marks instead of drawing them, as the output is about to be thrown away.
  impl_->Drop();
  if (!Printing()) return;
  impl_->painter->end();
  impl_->painter.reset();
  if (impl_->picture) {
    impl_->picture.reset();
    impl_->recorded.clear();
    aborted_ = true;
    return;
  }
  // The writer goes first so that the file is closed before it is removed.
  impl_->writer.reset();
  QFile::remove(impl_->path);
  aborted_ = true;
}

bool TPrinterCanvas::Printing() const { return impl_->painter != nullptr; }

int TPrinterCanvas::Width() const { return caps_.horzRes; }
int TPrinterCanvas::Height() const { return caps_.vertRes; }

void TPrinterCanvas::LineTo(std::int32_t x, std::int32_t y) {
  // The position moves even when nothing is drawn, so a clear pen or a closed document still
  // shifts where the next line starts.
  if (Printing() && pen_.style != TPenStyle::psClear) impl_->AddLine(pen_, pos_.x, pos_.y, x, y);
  pos_ = {x, y};
}

void TPrinterCanvas::Polyline(const std::vector<TPoint>& points) {
  impl_->Flush();
  if (!Printing() || points.size() < 2) return;
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.x, p.y);
  impl_->Stroke(*this).drawPolyline(poly);
}

// Qt closes the outline itself and fills by the odd-even rule, so doubly covered areas of a
// self-crossing polygon stay unfilled.
void TPrinterCanvas::Polygon(const std::vector<TPoint>& points) {
  impl_->Flush();
  if (!Printing() || points.empty()) return;
  QPolygon poly;
  for (const TPoint& p : points) poly << QPoint(p.x, p.y);
  impl_->Shape(*this).drawPolygon(poly);
}

void TPrinterCanvas::SetPixel(std::int32_t x, std::int32_t y, TColor color) {
  // Only the three colour bytes are kept, so pixels that differ only in the high byte still share
  // a batch.
  if (Printing()) impl_->AddPixel(color & 0xFFFFFF, x, y);
}

// Drawn output cannot be read back, so the answer is white whatever has been drawn.
TColor TPrinterCanvas::GetPixel(std::int32_t, std::int32_t) const { return 0xFFFFFF; }

void TPrinterCanvas::FillRect(const TRect& r) {
  impl_->Flush();
  // fillRect puts the painter's pen and brush back, so the remembered pen stays valid.
  if (Printing() && !r.IsEmpty()) impl_->painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), impl_->Brush(*this));
}

void TPrinterCanvas::InvertRect(const TRect& r) {
  impl_->Flush();
  // White paper inverted.
  if (Printing() && !r.IsEmpty()) impl_->painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::black);
}

// Four strips one pixel thick in the brush colour, all inside the rectangle: with right at 10 the
// last column is 9. Neither the pen nor the brush style plays a part.
void TPrinterCanvas::FrameRect(const TRect& r) {
  impl_->Flush();
  if (!Printing() || r.IsEmpty()) return;
  const QColor c = ToQColor(brush_.color);
  QPainter& p = *impl_->painter;
  p.fillRect(r.left, r.top, r.Width(), 1, c);
  p.fillRect(r.left, r.bottom - 1, r.Width(), 1, c);
  p.fillRect(r.left, r.top, 1, r.Height(), c);
  p.fillRect(r.right - 1, r.top, 1, r.Height(), c);
}

void TPrinterCanvas::Rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  impl_->Flush();
  // Qt's outline with a one-pixel pen reaches one pixel past the given size, hence the -1: corners
  // (10, 10) and (30, 20) give 19 by 9 and cover columns 10 to 29 and rows 10 to 19.
  if (Printing()) impl_->Shape(*this).drawRect(std::min(l, r), std::min(t, b), std::abs(r - l) - 1, std::abs(b - t) - 1);
}

void TPrinterCanvas::Ellipse(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  impl_->Flush();
  if (Printing())
    impl_->Shape(*this).drawEllipse(QRectF(std::min(l, r), std::min(t, b), std::abs(r - l) - 1, std::abs(b - t) - 1));
}

void TPrinterCanvas::RoundRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b, std::int32_t cw,
                               std::int32_t ch) {
  // The corner values are the full width and height of the corner ellipse, while Qt wants radii:
  // 20 becomes 10.
  impl_->Flush();
  if (Printing())
    impl_->Shape(*this).drawRoundedRect(QRectF(std::min(l, r), std::min(t, b), std::abs(r - l) - 1, std::abs(b - t) - 1),
                                        cw / 2.0, ch / 2.0);
}

void TPrinterCanvas::Arc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                         std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  impl_->Flush();
  if (Printing()) impl_->Stroke(*this).drawPath(impl_->ArcPath(x1, y1, x2, y2, x3, y3, x4, y4, 0));
}

void TPrinterCanvas::Chord(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                           std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  impl_->Flush();
  if (Printing()) impl_->Shape(*this).drawPath(impl_->ArcPath(x1, y1, x2, y2, x3, y3, x4, y4, 1));
}

void TPrinterCanvas::Pie(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                         std::int32_t y3, std::int32_t x4, std::int32_t y4) {
  impl_->Flush();
  if (Printing()) impl_->Shape(*this).drawPath(impl_->ArcPath(x1, y1, x2, y2, x3, y3, x4, y4, 2));
}

void TPrinterCanvas::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
  impl_->Flush();
  if (!Printing()) return;
  QPainter& p = *impl_->painter;
  const QFont f = impl_->Font(*this);
  p.setFont(f);
  const QString s = QString::fromStdString(ToUtf8(text));
  // The writer is null while recording; the font size is set in pixels and so needs no device
  // resolution.
  const QFontMetrics m(f, impl_->writer.get());
  if (brush_.style == TBrushStyle::bsSolid)
    p.fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ToQColor(brush_.color));
  // Sets the pen past the cache, so the cache is marked unknown; the brush is not changed.
  p.setPen(ToQColor(font_.color));
  impl_->penKnown = false;
  // The caller's y is the top of the line and Qt draws from the baseline: y 100 with an ascent of
  // 20 draws at 120.
  p.drawText(x, y + m.ascent(), s);
  pos_ = {x + m.horizontalAdvance(s), y};
}

void TPrinterCanvas::TextRect(const TRect& r, std::int32_t x, std::int32_t y, std::string_view text) {
  impl_->Flush();
  if (!Printing()) return;
  impl_->painter->save();
  // Intersecting keeps the canvas's own clip in force within the rectangle; the saved state brings
  // that clip back afterwards.
  impl_->painter->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::IntersectClip);
  if (brush_.style == TBrushStyle::bsSolid)
    impl_->painter->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(brush_.color));
  // The whole rectangle is already filled, so the brush is cleared for the call to keep TextOut
  // from painting its own background. The style must be put back before returning.
  const TBrushStyle keep = brush_.style;
  brush_.style = TBrushStyle::bsClear;
  TextOut(x, y, text);
  brush_.style = keep;
  impl_->painter->restore();
  // The restore brought back an older pen and brush than the cache knows about.
  impl_->Forget();
}

// Works with no document open. It uses the same font and conversion as TextOut, so the result
// equals the distance TextOut moves the position.
int TPrinterCanvas::TextWidth(std::string_view text) const {
  EnsureFontDatabase();
  const QFontMetrics m(impl_->Font(*this), impl_->writer.get());
  return m.horizontalAdvance(QString::fromStdString(ToUtf8(text)));
}

// The height belongs to the font, so the text itself is not looked at.
int TPrinterCanvas::TextHeight(std::string_view) const {
  EnsureFontDatabase();
  return QFontMetrics(impl_->Font(*this), impl_->writer.get()).height();
}

TRegionKind TPrinterCanvas::SelectClipRgn(const TRegion* region) {
  // Marks already queued must be drawn under the old clip.
  impl_->Flush();
  // A null region removes the clip, whereas an empty region is a clip that hides everything.
  impl_->clip = region != nullptr;
  impl_->clipRegion = region ? region->impl().region : QRegion();
  impl_->ApplyClip();
  if (!impl_->clip) return SIMPLEREGION;
  return impl_->clipRegion.isEmpty() ? NULLREGION : impl_->clipRegion.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

int TPrinterCanvas::GetClipRgn(TRegion& out) const {
  // With no clip the caller's region is left untouched.
  if (!impl_->clip) return 0;
  out.impl().region = impl_->clipRegion;
  return 1;
}

bool TPrinterCanvas::HasClipRgn() const { return impl_->clip; }

TRegionKind TPrinterCanvas::IntersectClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  impl_->Flush();
  const QRegion rect(QRect(l, t, r - l, b - t));
  // With no clip so far the rectangle itself becomes the clip.
  impl_->clipRegion = impl_->clip ? impl_->clipRegion.intersected(rect) : rect;
  impl_->clip = true;
  impl_->ApplyClip();
  return impl_->clipRegion.isEmpty() ? NULLREGION : SIMPLEREGION;
}

TRegionKind TPrinterCanvas::ExcludeClipRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  impl_->Flush();
  // Subtraction needs a starting area, so without a clip it begins from the whole printable page.
  const QRegion all = impl_->clip ? impl_->clipRegion : QRegion(0, 0, Width(), Height());
  impl_->clipRegion = all.subtracted(QRegion(QRect(l, t, r - l, b - t)));
  impl_->clip = true;
  impl_->ApplyClip();
  return impl_->clipRegion.isEmpty() ? NULLREGION : COMPLEXREGION;
}

void TPrinterCanvas::Draw(std::int32_t x, std::int32_t y, const TBitmap& b) {
  impl_->Flush();
  if (!Printing() || b.Empty()) return;
  QImage img = ToQImage(b, 0, 0, b.Width(), b.Height());
  if (b.Transparent()) {
    // The colour key needs an alpha channel. The key compares as an opaque colour, and each match
    // is overwritten with 0, which is fully transparent.
    img = img.convertToFormat(QImage::Format_ARGB32);
    const QRgb t = ToQColor(b.TransparentColor()).rgb();
    for (int yy = 0; yy < img.height(); ++yy)
      for (int xx = 0; xx < img.width(); ++xx)
        if (img.pixel(xx, yy) == t) img.setPixel(xx, yy, 0);
  }
  impl_->painter->drawImage(x, y, img);
}

void TPrinterCanvas::BitBlt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const TBitmap& src,
                            std::int32_t sx, std::int32_t sy, std::uint32_t rop) {
  impl_->Flush();
  if (!Printing() || w <= 0 || h <= 0) return;
  // The band is read from the source even for operations that then paint it over in one colour.
  QImage band = ToQImage(src, sx, sy, w, h);
  // The paper under the band is white: D = 1.
  switch (rop) {
    // With the paper D taken as 1, S xor D is the inverse of S, S or D is 1 and so white, and S
    // and D is S itself.
    case SRCINVERT:
    case NOTSRCCOPY: band.invertPixels(); break;
    case SRCPAINT:
    case WHITENESS: band.fill(Qt::white); break;
    case BLACKNESS: band.fill(Qt::black); break;
    default: break;  // SRCCOPY, SRCAND: the source
  }
  impl_->painter->drawImage(x, y, band);
}

void TPrinterCanvas::StretchDraw(const TRect& d, const TBitmap& src) {
  impl_->Flush();
  if (!Printing() || src.Empty() || d.IsEmpty()) return;
  impl_->painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), ToQImage(src, 0, 0, src.Width(), src.Height()));
}

void TPrinterCanvas::CopyRect(const TRect& d, const TBitmap& src, const TRect& s) {
  impl_->Flush();
  if (!Printing() || d.IsEmpty() || s.IsEmpty()) return;
  impl_->painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), ToQImage(src, s.left, s.top, s.Width(), s.Height()));
}

void TPrinterCanvas::TransparentBlt(const TRect& d, const TBitmap& src, const TRect& s, TColor transparent) {
  impl_->Flush();
  if (!Printing() || d.IsEmpty() || s.IsEmpty()) return;
  // Keying is done at source size, before Qt scales the image into the target, so the comparison
  // sees the bitmap's exact colours.
  QImage img = ToQImage(src, s.left, s.top, s.Width(), s.Height()).convertToFormat(QImage::Format_ARGB32);
  const QRgb t = ToQColor(transparent).rgb();
  for (int yy = 0; yy < img.height(); ++yy)
    for (int xx = 0; xx < img.width(); ++xx)
      if (img.pixel(xx, yy) == t) img.setPixel(xx, yy, 0);
  impl_->painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), img);
}

void TPrinterCanvas::AlphaBlend(const TRect& d, const TBitmap& src, const TRect& s, std::uint8_t alpha) {
  impl_->Flush();
  if (!Printing() || d.IsEmpty() || s.IsEmpty()) return;
  // An alpha of 128 gives an opacity of about 0.5. Opacity stays with the painter, so it is set
  // back to 1 or later drawing would be faded too.
  impl_->painter->setOpacity(alpha / 255.0);
  impl_->painter->drawImage(QRect(d.left, d.top, d.Width(), d.Height()), ToQImage(src, s.left, s.top, s.Width(), s.Height()));
  impl_->painter->setOpacity(1);
}

}  // namespace kv::platform
