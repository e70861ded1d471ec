#pragma once
// Printing a project's documents: TfrmPrintPrj "Вывод документов на печать" lists the rows of
// the caller's structure and prints the ticked ones through the outside document library,
// either on a printer or on the PDF printer into one file or one file per document;
// TfrmPDFOpt "Настройка печати в PDF" chooses where and how.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planning/common/item_list.h"
#include "planning/common/modal_window.h"
#include "planning/output/output_controls.h"
#include "platform/check_control.h"
#include "platform/edit_control.h"
#include "platform/label_control.h"
#include "platform/panel_control.h"
#include "platform/speed_button.h"

namespace kv::platform {
class IPdfServer;
struct TPdfOptions;
}

namespace kv::planning {

// A row of the caller's structure: `Row` is its number there, which the list entry keeps.
struct TPrintRow {
  int32_t Row = 0;
  std::string KodObj, NameObj, NameAttr, KodAttr, FileDoc, KodClass;
  int32_t IdAttr = 0;
};

// KOD_OBJ, a blank, NAME_OBJ, ": " and NAME_ATTR in double quotes.
std::string PrintEntryText(const TPrintRow& row);
// The document's file in the module's temporary folder; empty when FILE_DOC is no bare file
// name (a folder part or ".." would reach outside it).
std::string DocumentFile(const TPrintRow& row);

// A separate PDF of a row: the folder base + KOD_CLASS + "_" + KOD_OBJ + "\" and the name
// KOD_ATTR + "_" + ID_ATTR, the codes made safe as file names (kvGetCorrectFileName). Nullopt
// when a code holds "..", a name comes out empty, or the folder would not lie in the base.
struct TPdfTarget {
  std::string Folder;  // ends with "\"
  std::string Name;    // without ".PDF"
};
std::optional<TPdfTarget> SeparatePdfTarget(const std::string& base, const TPrintRow& row);
// Deletes the files in the folders and their subfolders, each folder checked to lie inside
// `base` (never the base itself or above it); links are removed as links, never followed.
void DeleteFolderContents(const std::string& base, const std::vector<std::string>& folders);

// The PDF options of the application-data user.ini, section "PDFPrintOpt".
struct TPdfPrintOptions {
  std::string Path;
  uint8_t FileMode = 0;   // 0 one file, 1 separate files
  uint8_t ScaleMode = 0;  // 0 Exact, 1 Fit, 2 FitWthBlkBrd, 3 DontFit
};
std::string PdfOptionsFile();

class TProgressBar : public platform::TCanvasControl {
 public:
  int Max = 100, Position = 0;
  void Set(int max, int position);

 protected:
  void Paint() override;
};

class TfrmPDFOpt : public TModalWindow {
 public:
  // The rows of the print dialog (none when opened on its own).
  explicit TfrmPDFOpt(const std::vector<TPrintRow>* rows = nullptr);
  TPdfPrintOptions Chosen() const;
  platform::TEditControl& edSelDir() { return edit_; }
  const platform::TLabelControl& Label1() const { return label_; }
  bool OkEnabled() const;
  void SetFileMode(uint8_t mode);
  void SetScaleMode(uint8_t mode);
  void SelectPath();  // "..."
  void Accept();      // "ОК"

 protected:
  bool PressOwn(const std::string& caption) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override { edit_.SendKey(vk, shift, ansi); }

 private:
  void ModeChanged();
  const std::vector<TPrintRow>* rows_;
  platform::TLabelControl label_;
  platform::TEditControl edit_;
  platform::TButtonControl select_;
  platform::TPanelControl files_, kinds_;
  platform::TLabelControl filesCaption_, kindsCaption_;
  platform::TCheckControl oneFile_{platform::ckRadioButton}, severalFiles_{platform::ckRadioButton};
  platform::TCheckControl exact_{platform::ckRadioButton}, fit_{platform::ckRadioButton},
      fitBorders_{platform::ckRadioButton}, dontFit_{platform::ckRadioButton};
  platform::TButtonControl* ok_ = nullptr;
};

class TfrmPrintPrj : public TModalWindow {
 public:
  // Every row of the structure in order; those with a KOD_OBJ are listed.
  explicit TfrmPrintPrj(std::vector<TPrintRow> rows);
  ~TfrmPrintPrj() override;
  TItemListControl& chlbDocuments() { return list_; }
  platform::TSpeedButton& btBreak() { return break_; }
  const std::vector<TPrintRow>& Rows() const { return rows_; }
  // The structure rows of the list's entries, in list order.
  const std::vector<size_t>& Listed() const { return listed_; }
  void SelectAll(bool ticked);
  // "Печать" and "Печать в PDF...".
  void PrintOnPrinter();
  void PrintToPdf();
  // The PDF run with its options chosen.
  void PrintToPdf(const TPdfPrintOptions& options);
  // The last hint of a PDF run ("Печать завершена" / "Печать прервана пользователем").
  const std::string& LastHint() const { return hint_; }
  bool Busy() const { return busy_; }

 protected:
  bool PressOwn(const std::string& caption) override;
  platform::TCanvasControl* ClickView() override { return &list_; }

 private:
  void SetButtons(bool enabled);
  void Finish(platform::IPdfServer* server, const std::string& printer, const std::optional<std::string>& remembered,
              bool interrupted);
  // The hint's right edge at the middle of the control at (left, top, width), its top there.
  void ShowHint(const std::string& text, int left, int top, int width);
  std::vector<TPrintRow> rows_;
  std::vector<size_t> listed_;
  TItemListControl list_;
  TProgressBar progress_;
  platform::TSpeedButton break_;
  platform::TButtonControl *print_ = nullptr, *printPdf_ = nullptr, *select_ = nullptr, *unselect_ = nullptr,
                           *exit_ = nullptr;
  std::string hint_;
  bool busy_ = false;
};

// The PDF printer's server from its library, null (after the warning of its installation) when
// it cannot be made.
std::unique_ptr<platform::IPdfServer> CreatePdfServer();

}  // namespace kv::planning
