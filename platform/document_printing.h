#pragma once
// Documents printed by the platform itself, when no outside document library is installed:
// the process-planning libraries bind these five in place of the library's printing functions
// (the same calls: set-up, print kind, printer, load, print). A document file is read as
//   - the document library's XML form <Document><Pages><Page>lines</Page>...</Pages></Document>,
//     each page's lines drawn in a frame (the form the tests' stand-in library prints too);
//   - a picture the platform reads (PNG, BMP, JPEG, ...), fitted to the page;
//   - else text (Windows-1251), its lines 50 to a page.
// One job per document, A4 at 150 dpi, titled with the file's name, on the printer chosen
// (an index of the platform's printer list; the default printer until one is chosen).
// Texts are Windows-1251.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

using TDocumentPageLines = std::vector<std::vector<std::string>>;

// The pages of a file in the XML form; nothing when it is no such document.
std::optional<TDocumentPageLines> ReadDocumentPageLines(const std::string& file);
// Pages of lines printed as one job titled `title` on printer `printer` (-1: the default).
void PrintDocumentPageLines(int printer, const std::string& title, const TDocumentPageLines& pages);

namespace document_printing {

bool PrinterSetup();
uint8_t PrintKindDialog();
void PrintChangePrinter(int32_t index);
void LoadDoc(const char* file);
void PrintDocument(int32_t first, int32_t last, uint8_t kind);

}  // namespace document_printing

}  // namespace kv::platform
