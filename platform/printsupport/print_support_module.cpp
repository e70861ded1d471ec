// Printing over the system's printers (Qt PrintSupport): the printer list, a job's recorded
// pages played back on a printer, and the page set-up dialog.
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/export.h"
#include "platform/print_support.h"

namespace kv::platform {
namespace {

// The page a layout describes. One border for every side, the widest: what is drawn then
// stays inside the printable area of each side.
TPrinterPage PageOf(const QPageLayout& layout, int dpi) {
  TPrinterPage page;
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  page.paperWidthMm = size.width();
  page.paperHeightMm = size.height();
  page.landscape = layout.orientation() == QPageLayout::Landscape;
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  page.marginMm = std::max({m.left(), m.top(), m.right(), m.bottom(), 0.0});
  page.dpi = dpi;
  return page;
}

QPageLayout LayoutOf(const TPrinterPage& page) {
  const double m = page.marginMm;
  return QPageLayout(QPageSize(QSizeF(page.paperWidthMm, page.paperHeightMm), QPageSize::Millimeter),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(m, m, m, m),
                     QPageLayout::Millimeter);
}

// The system's printer of that name, or the PDF output when `name` is empty; false when the
// system has no such printer.
bool Choose(QPrinter& printer, const std::string& name) {
  if (name.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    return true;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(name));
  if (info.isNull()) return false;
  printer.setPrinterName(info.printerName());
  return true;
}

std::vector<TSystemPrinter> SystemPrinters(const TPrintSupportHost& host) {
  host.EnsureApplication();
  std::vector<TSystemPrinter> out;
  const QString defaultName = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    QPrinter printer(info, QPrinter::HighResolution);
    TSystemPrinter p;
    p.Name = info.printerName().toStdString();
    p.Default = info.isDefault() || (!defaultName.isEmpty() && info.printerName() == defaultName);
    p.Page = PageOf(printer.pageLayout(), printer.resolution());
    out.push_back(std::move(p));
  }
  return out;
}

bool Print(const TPrintSupportHost& host, const std::string& name, const TPrintJob& job, const std::string& pdfFile,
           std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  host.EnsureApplication();
  host.EnsureFontDatabase();
  QPrinter printer(QPrinter::HighResolution);
  if (!Choose(printer, pdfFile.empty() ? name : std::string())) return fail("no printer " + name);
  if (!pdfFile.empty()) printer.setOutputFileName(QString::fromStdString(pdfFile));
  printer.setDocName(QString::fromStdString(job.Title));
  printer.setCreator(QStringLiteral("KAVRO"));
  printer.setResolution(job.Page.dpi);
  printer.setFullPage(false);
  if (!printer.setPageLayout(LayoutOf(job.Page))) return fail("the printer refuses the page");
  QPainter painter;
  if (!painter.begin(&printer)) return fail("cannot print on " + (pdfFile.empty() ? name : pdfFile));
  for (size_t i = 0; i < job.Pages.size(); ++i) {
    if (i && !printer.newPage()) return painter.end(), fail("cannot begin a page");
    if (!job.Pages[i] || !job.Pages[i]->Picture) continue;
    // The page was drawn in the printer's pixels: the picture's own scaling is taken back.
    const QPicture& picture = *static_cast<const QPicture*>(job.Pages[i]->Picture.get());
    painter.save();
    painter.scale(static_cast<double>(picture.logicalDpiX()) / printer.logicalDpiX(),
                  static_cast<double>(picture.logicalDpiY()) / printer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
  }
  if (!painter.end()) return fail("the job did not finish");
  return true;
}

bool PageSetupDialog(const TPrintSupportHost& host, const std::string& name, TPrinterPage& page) {
  host.EnsureApplication();
  QPrinter printer(QPrinter::HighResolution);
  if (!Choose(printer, name)) printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(page.dpi);
  printer.setPageLayout(LayoutOf(page));
  QPageSetupDialog dialog(&printer);
  host.OwnByMainForm(reinterpret_cast<TNativeWindow*>(static_cast<QWidget*>(&dialog)));
  if (dialog.exec() != QDialog::Accepted) return false;
  page = PageOf(printer.pageLayout(), page.dpi);
  return true;
}

}  // namespace
}  // namespace kv::platform

KV_EXPORT const kv::platform::TPrintSupportModule* KvPrintSupportModule() {
  static const kv::platform::TPrintSupportModule module{
      &kv::platform::SystemPrinters,
      &kv::platform::Print,
      &kv::platform::PageSetupDialog,
  };
  return &module;
}
