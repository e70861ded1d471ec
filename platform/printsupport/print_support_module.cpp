// Printing over the system's printers (Qt PrintSupport): the printer list, a job's recorded
// pages played back on a printer, and the printer set-up dialog.
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/export.h"
#include "platform/print_support.h"

namespace kv::platform {
namespace {

// The page a layout describes. One border for every side, the widest: what is drawn then
// stays inside the printable area of each side.
TPrinterPage PageOf(const QPageLayout& layout, int dpi) {
  // The paper size is read without its orientation, so landscape A4 still gives 210 by 297 and the
  // turn is carried by the flag alone. LayoutOf relies on this when it builds the layout again.
  TPrinterPage page;
  const QSizeF size = layout.pageSize().size(QPageSize::Millimeter);
  page.paperWidthMm = size.width();
  page.paperHeightMm = size.height();
  page.landscape = layout.orientation() == QPageLayout::Landscape;
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  // Margins of 3, 5, 3 and 4 mm give 5; the 0.0 in the list keeps the result from going negative.
  page.marginMm = std::max({m.left(), m.top(), m.right(), m.bottom(), 0.0});
  page.dpi = dpi;
  return page;
}

// The way back from PageOf. The one margin goes to all four sides, so a layout taken through both
// functions comes back with equal borders as wide as its widest.
QPageLayout LayoutOf(const TPrinterPage& page) {
  const double m = page.marginMm;
  return QPageLayout(QPageSize(QSizeF(page.paperWidthMm, page.paperHeightMm), QPageSize::Millimeter),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(m, m, m, m),
                     QPageLayout::Millimeter);
}

// The system's printer of that name, or the PDF output when `name` is empty; false when the
// system has no such printer.
bool Choose(QPrinter& printer, const std::string& name) {
  // Print passes an empty name when it has a file to write, which is how a PDF job gets here
  // without asking the system for a printer.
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
  // This comes before the first use of Qt's printing classes: a QPrinter needs an application
  // object to exist.
  host.EnsureApplication();
  std::vector<TSystemPrinter> out;
  const QString defaultName = QPrinterInfo::defaultPrinterName();
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
    // Built just to read the default layout and resolution, since QPrinterInfo does not give the
    // margins. Print uses the same HighResolution mode, so the dpi listed here belongs to the mode
    // a job is printed in.
    QPrinter printer(info, QPrinter::HighResolution);
    TSystemPrinter p;
    p.Name = info.printerName().toStdString();
    // Either sign is enough: the printer's own flag or a match with the default name. An empty
    // default name means the system has none and must match nothing.
    p.Default = info.isDefault() || (!defaultName.isEmpty() && info.printerName() == defaultName);
    p.Page = PageOf(printer.pageLayout(), printer.resolution());
    out.push_back(std::move(p));
  }
  return out;
}

bool Print(const TPrintSupportHost& host, const std::string& name, const TPrintJob& job, const std::string& pdfFile,
           std::string* error) {
  // Stores the reason when the caller gave a place for it and returns false, so that each failing
  // step can leave with one return statement.
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  host.EnsureApplication();
  host.EnsureFontDatabase();
  QPrinter printer(QPrinter::HighResolution);
  // A file name wins over the printer name: Choose then sees an empty name and sets PDF output,
  // whatever `name` holds.
  if (!Choose(printer, pdfFile.empty() ? name : std::string())) return fail("no printer " + name);
  if (!pdfFile.empty()) printer.setOutputFileName(QString::fromStdString(pdfFile));
  printer.setDocName(QString::fromStdString(job.Title));
  printer.setCreator(QStringLiteral("KAVRO"));
  // Resolution and layout have to be set before the painter begins. The dpi is the one stored with
  // the job's page, not the printer's default.
  printer.setResolution(job.Page.dpi);
  // Puts the painter's origin at the corner of the area inside the margins instead of the corner
  // of the sheet.
  printer.setFullPage(false);
  if (!printer.setPageLayout(LayoutOf(job.Page))) return fail("the printer refuses the page");
  QPainter painter;
  if (!painter.begin(&printer)) return fail("cannot print on " + (pdfFile.empty() ? name : pdfFile));
  for (size_t i = 0; i < job.Pages.size(); ++i) {
    // The painter's begin has already opened the first page, so three pages need two calls of
    // newPage. On failure the comma ends the painter first and then returns fail's false.
    if (i && !printer.newPage()) return painter.end(), fail("cannot begin a page");
    // A page without a picture still takes its sheet, because newPage has already run; the pages
    // after it keep their places.
    if (!job.Pages[i] || !job.Pages[i]->Picture) continue;
    // The page was drawn in the printer's pixels: the picture's own scaling is taken back.
    const QPicture& picture = *static_cast<const QPicture*>(job.Pages[i]->Picture.get());
    // Without save and restore the scaling of one page would be multiplied into the next.
    painter.save();
    // A picture recorded at 96 dpi would grow by 600 / 96 = 6.25 on a 600 dpi printer; the factor
    // 96 / 600 = 0.16 cancels that, and a point drawn at 600 lands at 600. The cast matters:
    // integer division would give 0.
    painter.scale(static_cast<double>(picture.logicalDpiX()) / printer.logicalDpiX(),
                  static_cast<double>(picture.logicalDpiY()) / printer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
  }
  if (!painter.end()) return fail("the job did not finish");
  return true;
}

// "PDF" goes to the end, so the indexes of the real printers stay valid. It is also added to an
// empty list, so the result has at least one entry, which PrinterSetupDialog needs to open.
std::vector<std::string> PrinterChoices(const std::vector<std::string>& printers, bool pdfDefault) {
  std::vector<std::string> out = printers;
  if (pdfDefault || out.empty()) out.push_back("PDF");
  return out;
}

// The papers a printer takes: the system printer's own, else those the PDF output is mostly
// asked for.
QList<QPageSize> PapersOf(const QString& name) {
  // A name the system does not know gives a null info and so the fixed list below, as does a
  // printer that reports no papers. The result is therefore not empty.
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  QList<QPageSize> papers = info.isNull() ? QList<QPageSize>{} : info.supportedPageSizes();
  if (papers.isEmpty())
    for (QPageSize::PageSizeId id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
                                     QPageSize::Legal})
      papers.push_back(QPageSize(id));
  return papers;
}

// Fills the paper combo with the printer's papers, keeping `want` chosen when the printer
// takes it (a paper of its own, added, when it is none of them), else the printer's default.
void FillPapers(QComboBox& combo, const QString& printer, const QPageSize& want, bool keepOwn) {
  // This also drops the current choice, so a caller that wants to keep it must read it first and
  // pass it as `want`.
  combo.clear();
  int at = -1;
  for (const QPageSize& size : PapersOf(printer)) {
    // Compares dimensions, not names. The loop goes on after a match because the remaining papers
    // must still be added.
    if (size.isEquivalentTo(want)) at = combo.count();
    combo.addItem(size.name(), QVariant::fromValue(size));
  }
  if (at < 0 && keepOwn) {
    at = combo.count();
    combo.addItem(want.name(), QVariant::fromValue(want));
  }
  if (at < 0) {
    // For a name the system does not know the default is invalid, and A4 stands in.
    QPageSize def = QPrinterInfo::printerInfo(printer).defaultPageSize();
    if (!def.isValid()) def = QPageSize(QPageSize::A4);
    for (int i = 0; i < combo.count() && at < 0; ++i)
      if (combo.itemData(i).value<QPageSize>().isEquivalentTo(def)) at = i;
  }
  // If even the default paper is not in the list, the first one is chosen.
  combo.setCurrentIndex(std::max(at, 0));
}

// `chosen` and `page` are written after OK alone; Cancel leaves both as they were. The margin and
// dpi of `page` are not changed here, even when another printer is picked.
bool PrinterSetupDialog(const TPrintSupportHost& host, const std::vector<std::string>& choices, int& chosen,
                        TPrinterPage& page) {
  host.EnsureApplication();
  if (choices.empty()) return false;
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  // The widgets are created without a parent; the layouts hand them to the group boxes and the
  // dialog, which deletes them when it goes out of scope.
  auto* printers = new QComboBox;
  printers->setObjectName(QStringLiteral("printer"));
  for (const std::string& name : choices) printers->addItem(QString::fromStdString(name));
  // An index outside the list falls back to the first printer.
  printers->setCurrentIndex(chosen >= 0 && static_cast<size_t>(chosen) < choices.size() ? chosen : 0);
  auto* printerBox = new QGroupBox(QStringLiteral("Printer"));
  auto* printerForm = new QFormLayout(printerBox);
  printerForm->addRow(QStringLiteral("&Name:"), printers);

  auto* papers = new QComboBox;
  papers->setObjectName(QStringLiteral("paper"));
  // The fuzzy match lets a size that is off by a rounding fraction count as the standard paper,
  // with its usual name.
  const QPageSize start(QSizeF(page.paperWidthMm, page.paperHeightMm), QPageSize::Millimeter, QString(),
                        QPageSize::FuzzyMatch);
  FillPapers(*papers, printers->currentText(), start, true);
  auto* paperBox = new QGroupBox(QStringLiteral("Paper"));
  auto* paperForm = new QFormLayout(paperBox);
  paperForm->addRow(QStringLiteral("Si&ze:"), papers);

  auto* portrait = new QRadioButton(QStringLiteral("P&ortrait"));
  portrait->setObjectName(QStringLiteral("portrait"));
  auto* landscape = new QRadioButton(QStringLiteral("L&andscape"));
  landscape->setObjectName(QStringLiteral("landscape"));
  (page.landscape ? landscape : portrait)->setChecked(true);
  auto* orientationBox = new QGroupBox(QStringLiteral("Orientation"));
  auto* orientation = new QVBoxLayout(orientationBox);
  orientation->addWidget(portrait);
  orientation->addWidget(landscape);

  // Another printer keeps the paper when it takes it, else gives its own default.
  QObject::connect(printers, &QComboBox::currentIndexChanged, &dialog, [printers, papers] {
    // Read before FillPapers clears the combo. Passing false there keeps a size the new printer
    // does not list from being added.
    const QPageSize current = papers->currentData().value<QPageSize>();
    FillPapers(*papers, printers->currentText(), current, false);
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* pageRow = new QHBoxLayout;
  pageRow->addWidget(paperBox, 1);
  pageRow->addWidget(orientationBox);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(printerBox);
  layout->addLayout(pageRow);
  layout->addWidget(buttons);

  // Done before exec, which shows the window.
  host.OwnByMainForm(reinterpret_cast<TNativeWindow*>(static_cast<QWidget*>(&dialog)));
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen = printers->currentIndex();
  const QSizeF size = papers->currentData().value<QPageSize>().size(QPageSize::Millimeter);
  page.paperWidthMm = size.width();
  page.paperHeightMm = size.height();
  page.landscape = landscape->isChecked();
  return true;
}

}  // namespace
}  // namespace kv::platform

KV_EXPORT const kv::platform::TPrintSupportModule* KvPrintSupportModule() {
  // The entries are matched to the fields by position, so their order must follow the struct.
  // Being static, the table outlives the call and its address can be handed out.
  static const kv::platform::TPrintSupportModule module{
      &kv::platform::SystemPrinters,
      &kv::platform::Print,
      &kv::platform::PrinterChoices,
      &kv::platform::PrinterSetupDialog,
  };
  return &module;
}
