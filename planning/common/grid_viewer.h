#pragma once
// TfrmDBGrid: the read-only grid of a caller's query "Таблица". Clicking a column title sorts by
// it (down, up, off; several columns in the order marked), the filter row under the titles
// filters, Ctrl+F finds, and one of the caller's buttons closes it. Sorting and filtering
// rewrite the query and open it again; DBGrid.ini in the temporary folder keeps the layout
// across each reopening.
#include <memory>
#include <string>
#include <vector>

#include "planning/common/grid_query.h"
#include "planning/common/modal_window.h"
#include "platform/bde.h"
#include "platform/data_grid.h"
#include "platform/dataset.h"
#include "platform/edit_control.h"
#include "platform/memo_control.h"

namespace kv::planning {

struct TViewerColumn {
  std::string Field, Title, Origin;
  int Width = 90;
  bool Visible = true;
  bool String = true;
  int Sort = 0;  // 0 none, 1 down (ascending), 2 up (descending)
  std::string Filter{};
};

class TfrmDBGrid : public TModalWindow {
 public:
  TfrmDBGrid();
  ~TfrmDBGrid() override;

  // Opens the alias's database and the query; false when it gives no rows.
  bool Open(const std::string& alias, const std::string& params, const std::string& sql);
  platform::db::TDataset& Dataset() { return *dataset_; }
  std::vector<TViewerColumn>& Columns() { return columns_; }
  const std::string& Sql() const { return sql_; }
  std::string IniPath() const;
  // Captions and widths from FIELD_DIC: a field without its row is hidden.
  void CaptionsFromDictionary();
  void SetOrigins();
  void HideFields(const std::string& hidden);
  void SetComment(const std::string& comment);
  void SetButtons(const std::string& captions);
  // The columns as the grid shows them (titles with their sort markers).
  void ShowColumns();
  // A click on a column's title: its sort mark turns over and the query is opened again.
  void ClickTitle(int column);
  void SetShowFilter(bool on);
  void SetApplyFilter(bool on);
  void ApplyFilter();
  void AddCurrentFieldToFilter();
  void FitWidths();
  // The first row from the current one on that shows `text` in a field; false when none.
  bool Find(const std::string& text);
  void SaveLayout();
  void LoadLayout();
  std::vector<platform::TEditControl*> FilterEdits();

 protected:
  bool PressOwn(const std::string& caption) override;
  bool Answer(const std::string& text) override;
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;

 private:
  void Reopen(const std::string& sql, std::vector<platform::db::TDbValue> params);
  void Layout();
  std::unique_ptr<platform::bde::TDatabase> database_;
  std::unique_ptr<platform::db::TDataset> dataset_;
  platform::TDataGrid grid_;
  platform::TMemoControl hint_, comment_;
  std::vector<std::unique_ptr<platform::TEditControl>> filterEdits_;
  std::vector<std::unique_ptr<platform::TButtonControl>> rowButtons_;
  std::vector<TViewerColumn> columns_;
  std::vector<int> sortOrder_;  // columns in the order their marks were set
  std::string sql_;
  std::vector<platform::db::TDbValue> params_;
  bool showFilter_ = false, applyFilter_ = false, commentShown_ = false;
  int filterKeys_ = 0;  // the filter edit the script's keys go to
  int panelHeight_ = 40;
};

}  // namespace kv::planning
