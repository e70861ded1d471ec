/*
 * Turns a document file into pages of text lines or one picture and records them on a printer
 * canvas as a single job. LoadDoc fills one process-wide record, trying the XML form, then a
 * picture, then plain text; PrintDocument prints from that record on the chosen printer, so the
 * load has to come first. Both kinds of printing end in Send, which takes the recorded pages off
 * the canvas.
 */
#include "platform/document_printing.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/bitmap.h"
#include "platform/paths.h"
#include "platform/printer_canvas.h"
#include "platform/printers.h"
#include "platform/xml_document.h"

namespace kv::platform {

namespace {

constexpr int kDpi = 150;
constexpr int kLinesPerTextPage = 50;

// With `trim`, blanks at both ends and empty lines go; without it, only empty lines at the end of
// the text go. "a\r\n\r\nb\n" gives "a", "b" trimmed and "a", "", "b" untrimmed.
std::vector<std::string> Lines(const std::string& text, bool trim) {
  std::vector<std::string> lines;
  size_t at = 0;
  // With `<=` the text after the last line end is taken even when it is empty; `at` then becomes
  // size + 1 and the loop ends.
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    while (!line.empty() && (line.back() == '\r' || (trim && line.back() == ' '))) line.pop_back();
    if (trim)
      while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (!trim || !line.empty()) lines.push_back(line);
    at = end + 1;
  }
  while (!trim && !lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string TitleOf(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The caller must have begun the recording. A negative index is turned into the default printer
// here, at the time of sending.
void Send(int printer, const std::string& title, const TPrinterPage& page, TPrinterCanvas& canvas) {
  TPrintJob job;
  job.Title = title;
  job.Page = page;
  job.Pages = canvas.EndRecording();
  SendToPrinter(printer >= 0 ? printer : DefaultPrinter(), std::move(job));
}

void PrintPicture(int printer, const std::string& title, const TBitmap& picture) {
  TPrinterCanvas canvas;
  TPrinterPage page;
  page.dpi = kDpi;
  if (!canvas.BeginRecording(page)) return;
  // 150 * 10 / 25 = 60 pixels.
  const int margin = kDpi * 10 / 25;
  const int w = canvas.Width() - 2 * margin, h = canvas.Height() - 2 * margin;
  // The whole picture, as large as the page's frame lets it be, its proportions kept.
  const double scale = std::min(static_cast<double>(w) / picture.Width(), static_cast<double>(h) / picture.Height());
  // The scale may exceed 1: a 100 x 200 picture in a 1000 x 1000 frame gets scale 5 and prints 500
  // x 1000 from the upper left corner.
  const int pw = static_cast<int>(picture.Width() * scale), ph = static_cast<int>(picture.Height() * scale);
  canvas.StretchDraw({margin, margin, margin + pw, margin + ph}, picture);
  Send(printer, title, page, canvas);
}

// An empty `file` means nothing is loaded. When `picture` is set, `pages` stays empty.
struct TLoaded {
  std::string file;
  TDocumentPageLines pages;
  std::unique_ptr<TBitmap> picture;
};

TLoaded& Loaded() {
  static TLoaded loaded;
  return loaded;
}

int& ChosenPrinter() {
  static int printer = -1;
  return printer;
}

}  // namespace

std::optional<TDocumentPageLines> ReadDocumentPageLines(const std::string& file) {
  try {
    TXmlDocument doc;
    doc.LoadFromFile(file);
    if (!doc.Root() || !doc.Root().Child("Pages")) return std::nullopt;
    TDocumentPageLines pages;
    // Each child of Pages counts as a page, whatever its name. A Pages node without children gives
    // an empty list, which is still a result and not nullopt.
    for (TXmlNode list = doc.Root().Child("Pages"), page = list.FirstChild(); page; page = page.Next()) {
      std::string text;
      page.Value(text);
      pages.push_back(Lines(text, true));
    }
    return pages;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void PrintDocumentPageLines(int printer, const std::string& title, const TDocumentPageLines& pages) {
  TPrinterCanvas canvas;
  TPrinterPage page;
  page.dpi = kDpi;
  if (pages.empty() || !canvas.BeginRecording(page)) return;
  const int w = canvas.Width(), h = canvas.Height(), margin = kDpi * 10 / 25;
  for (size_t p = 0; p < pages.size(); ++p) {
    // Recording starts on the first page, so only the later ones are opened here.
    if (p) canvas.NewPage();
    canvas.Pen().color = 0;
    canvas.Pen().width = 3;
    canvas.Brush().style = TBrushStyle::bsClear;
    canvas.Rectangle(margin, margin, w - margin, h - margin);
    canvas.Font().height = -64;
    // Lines start at 60 + 40 = 100 and go down by 90: 100, 190, 280.
    int y = margin + 40;
    for (const std::string& line : pages[p]) {
      canvas.TextOut(margin + 40, y, line);
      y += 90;
    }
  }
  Send(printer, title, page, canvas);
}

namespace document_printing {

bool PrinterSetup() {
  // A cancelled dialog leaves the earlier choice in place.
  if (!RunPrinterSetupDialog()) return false;
  ChosenPrinter() = DefaultPrinter();
  return true;
}

uint8_t PrintKindDialog() { return 2; }  // fitted to the page: the one kind printed here

void PrintChangePrinter(int32_t index) { ChosenPrinter() = index; }

void LoadDoc(const char* file) {
  TLoaded& loaded = Loaded();
  // Cleared before anything is read, so a null name or a failed reading leaves nothing of the
  // previous document.
  loaded = {};
  if (!file) return;
  loaded.file = file;
  if (std::optional<TDocumentPageLines> pages = ReadDocumentPageLines(file)) {
    loaded.pages = std::move(*pages);
    return;
  }
  auto picture = std::make_unique<TBitmap>();
  // PrintPicture divides by the picture's size, so an empty one must not get through.
  if (picture->LoadFromFile(NativePath(file)) && !picture->Empty() && picture->Width() > 0) {
    loaded.picture = std::move(picture);
    return;
  }
  std::ifstream in(NativePath(file), std::ios::binary);
  const std::vector<std::string> lines = Lines(std::string(std::istreambuf_iterator<char>(in), {}), false);
  // 120 lines make pages of 50, 50 and 20.
  for (size_t at = 0; at < lines.size(); at += kLinesPerTextPage)
    loaded.pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(at),
                              lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), at + kLinesPerTextPage)));
  // An empty or unreadable file still prints one page with an empty frame.
  if (loaded.pages.empty()) loaded.pages.assign(1, {});
}

// The arguments are ignored: the whole document is printed.
void PrintDocument(int32_t, int32_t, uint8_t) {
  const TLoaded& loaded = Loaded();
  if (loaded.file.empty()) return;
  if (loaded.picture) PrintPicture(ChosenPrinter(), TitleOf(loaded.file), *loaded.picture);
  else PrintDocumentPageLines(ChosenPrinter(), TitleOf(loaded.file), loaded.pages);
}

}  // namespace document_printing

}  // namespace kv::platform
