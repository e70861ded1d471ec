#include "planning/common/grid_viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "planning/common/button_row.h"
#include "planning/common/form_position.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/ini_file.h"
#include "platform/input_query.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

namespace {

constexpr int kWidth = 800, kHeight = 470, kToolBar = 64, kFilterRow = 22, kIndicator = 12;

std::string GridText(const char* utf8) { return platform::FromUtf8(utf8); }

bool StringType(platform::db::TFieldType t) {
  using platform::db::TFieldType;
  return t == TFieldType::String || t == TFieldType::Memo || t == TFieldType::FmtMemo || t == TFieldType::Unknown;
}

}  // namespace

TfrmDBGrid::TfrmDBGrid() {
  form_.SetCaption(GridText("Таблица"));
  form_.SetBounds(0, 0, kWidth, kHeight);
  platform::TNativeWindow* box = form_.ScrollBox();
  AddButton(GridText("Применить фильтр"), 4, 3, 140, 24, mrNone).OnClick = [this] { SetApplyFilter(!applyFilter_); };
  AddButton(GridText("Показать фильтр"), 148, 3, 130, 24, mrNone).OnClick = [this] { SetShowFilter(!showFilter_); };
  AddButton(GridText("Добавить текущее поле в фильтр"), 282, 3, 250, 24, mrNone).OnClick = [this] { AddCurrentFieldToFilter(); };
  AddButton(GridText("Автоподбоор ширины столбцев"), 536, 3, 230, 24, mrNone).OnClick = [this] { FitWidths(); };
  hint_.SetParentWindow(box);
  hint_.SetReadOnly(true);
  hint_.SetLines({GridText(" Для фильтрации строковых значений по маске используются символы:"),
                  GridText(" % - любой набор символов, любой длины; _ - любой один символ.")});
  hint_.SetBorder(false);
  hint_.SetColor(platform::ColorToRGB(platform::clBtnFace));
  hint_.SetBounds(4, 29, kWidth - 8, 34);
  hint_.Show();
  comment_.SetParentWindow(box);
  comment_.SetReadOnly(true);
  comment_.Hide();
  grid_.SetParentWindow(box);
  grid_.SetReadOnly(true);
  grid_.SetOptions(platform::goTitles | platform::goIndicator | platform::goColLines | platform::goRowLines |
                   platform::goRowSelect | platform::goAlwaysShowSelection | platform::goColumnResize);
  grid_.OnKeyDown = [this](uint16_t key, unsigned shift) {
    if (key == 'F' && (shift & platform::ssCtrl)) {
      const std::optional<std::string> text = platform::RunInputQuery({GridText("Поиск"), GridText("Найти:"), ""});
      if (text) Find(*text);
      return true;
    }
    return false;
  };
  platform::TButtonControl& find = AddButton(GridText("Поиск"), 7, kHeight - 33, 75, 25, mrNone);
  find.SetHint(GridText("Поиск (Ctrl+F)"));
  find.OnClick = [this] {
    const std::optional<std::string> text = platform::RunInputQuery({GridText("Поиск"), GridText("Найти:"), ""});
    if (text) Find(*text);
  };
  form_.Events.Close = [this] {
    if (modalResult_ == mrNone) {
      PressedCaption() = GridText("Отмена");
      modalResult_ = mrCancel;
    }
  };
  Layout();
}

TfrmDBGrid::~TfrmDBGrid() {
  grid_.SetDataset(nullptr);
  dataset_.reset();
  if (database_) database_->Close();
}

std::string TfrmDBGrid::IniPath() const { return platform::IncludeTrailingSlash(platform::TempFolder()) + "DBGrid.ini"; }

void TfrmDBGrid::Layout() {
  int top = kToolBar;
  if (showFilter_) top += kFilterRow;
  const int bottom = kHeight - panelHeight_ - (commentShown_ ? 40 : 0);
  grid_.SetBounds(0, top, kWidth, bottom - top);
  comment_.SetBounds(4, bottom, kWidth - 8, 38);
  int x = kIndicator;
  size_t edit = 0;
  for (const TViewerColumn& c : columns_) {
    if (!c.Visible) continue;
    if (edit < filterEdits_.size()) {
      filterEdits_[edit]->SetBounds(x, kToolBar, c.Width, kFilterRow);
      if (showFilter_) filterEdits_[edit]->Show(); else filterEdits_[edit]->Hide();
    }
    x += c.Width + 1;
    ++edit;
  }
}

bool TfrmDBGrid::Open(const std::string& alias, const std::string& params, const std::string& sql) {
  database_ = std::make_unique<platform::bde::TDatabase>("dbtemp");
  database_->AliasName = alias;
  database_->LoginPrompt = false;
  if (!params.empty()) {
    // Lines name=value replace the defaults; a password is never taken from them.
    for (const std::string& line : [&] {
           std::vector<std::string> lines;
           size_t start = 0;
           while (start <= params.size()) {
             const size_t end = params.find_first_of("\r\n", start);
             lines.push_back(params.substr(start, end == std::string::npos ? std::string::npos : end - start));
             if (end == std::string::npos) break;
             start = end + 1;
           }
           return lines;
         }()) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string name = platform::AnsiUpperCase(line.substr(0, eq));
      if (name == "PASSWORD") continue;
      database_->Params.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
  }
  database_->Open();
  dataset_ = std::make_unique<platform::db::TDataset>(&database_->Connection());
  dataset_->ReadOnly = true;
  sql_ = sql;
  dataset_->SetSql(sql_);
  dataset_->Open();
  columns_.clear();
  for (const platform::db::TDbField& f : dataset_->Fields())
    columns_.push_back({f.name, f.name, f.name, 90, true, StringType(f.type)});
  filterEdits_.clear();
  for (size_t i = 0; i < columns_.size(); ++i) {
    auto edit = std::make_unique<platform::TEditControl>();
    edit->SetParentWindow(form_.ScrollBox());
    edit->Hide();
    filterEdits_.push_back(std::move(edit));
  }
  grid_.SetDataset(dataset_.get());
  return !dataset_->IsEmpty();
}

void TfrmDBGrid::CaptionsFromDictionary() {
  platform::bde::TQuery q;
  q.DatabaseName = "dbtemp";
  q.SetSQL({"select * from FIELD_DIC where KOD_FIELD = :KOD_FIELD"});
  for (TViewerColumn& c : columns_) {
    q.ParamByName("KOD_FIELD").AsString(c.Field);
    q.Open();
    if (q.Eof()) {
      c.Visible = false;
    } else {
      c.Title = q.FieldByName("NAME_FIELD").AsString();
      c.Width = static_cast<int>(q.FieldByName("FIELD_WIDTH").AsInteger());
    }
    q.Close();
  }
}

void TfrmDBGrid::SetOrigins() {
  for (TViewerColumn& c : columns_) c.Origin = TableQualifier(sql_, c.Field) + c.Field;
}

void TfrmDBGrid::HideFields(const std::string& hidden) {
  if (hidden.empty()) return;
  for (TViewerColumn& c : columns_)
    if (HiddenByText(hidden, c.Field)) c.Visible = false;
}

void TfrmDBGrid::SetComment(const std::string& comment) {
  commentShown_ = !comment.empty();
  comment_.SetText(comment);
  if (commentShown_) comment_.Show(); else comment_.Hide();
  Layout();
}

void TfrmDBGrid::SetButtons(const std::string& text) {
  rowButtons_.clear();
  const std::vector<std::string> captions = ButtonCaptions(text);
  if (captions.empty()) return;
  const TButtonRowMetrics m = ButtonRowMetrics(captions, platform::TFont{});
  int left = kWidth - 7 - static_cast<int>(captions.size()) * m.Width - static_cast<int>(captions.size() - 1) * m.Spacing;
  for (size_t i = 0; i < captions.size(); ++i) {
    auto b = std::make_unique<platform::TButtonControl>();
    b->SetParentWindow(form_.ScrollBox());
    b->SetCaption(captions[i]);
    b->SetBounds(left, kHeight - panelHeight_ + 7, m.Width, 25);
    const int result = static_cast<int>(i + 1);
    const std::string caption = captions[i];
    b->OnClick = [this, result, caption] {
      PressedCaption() = caption;
      SetModalResult(result);
    };
    left += m.Width + m.Spacing;
    rowButtons_.push_back(std::move(b));
  }
}

void TfrmDBGrid::ShowColumns() {
  std::vector<platform::TGridColumn> shown;
  for (const TViewerColumn& c : columns_) {
    if (!c.Visible) continue;
    std::string title = c.Title;
    if (c.Sort != 0) {
      const auto at = std::find_if(sortOrder_.begin(), sortOrder_.end(),
                                   [&](int i) { return &columns_[static_cast<size_t>(i)] == &c; });
      title += c.Sort == 2 ? " ^" : " v";
      if (sortOrder_.size() > 1) title += std::to_string(at - sortOrder_.begin() + 1);
    }
    shown.push_back({c.Field, title, c.Width, true, ""});
  }
  grid_.SetColumns(shown);
  grid_.Update();
  Layout();
}

void TfrmDBGrid::Reopen(const std::string& sql, std::vector<platform::db::TDbValue> params) {
  const bool open = dataset_->Active();
  if (open) SaveLayout();
  sql_ = sql;
  params_ = std::move(params);
  dataset_->SetSql(sql_);
  dataset_->SqlParams = params_;
  if (open) {
    dataset_->Open();
    grid_.SetDataset(dataset_.get());
    LoadLayout();
  }
  ShowColumns();
}

void TfrmDBGrid::ClickTitle(int column) {
  TViewerColumn& c = columns_.at(static_cast<size_t>(column));
  c.Sort = (c.Sort + 1) % 3;
  sortOrder_.erase(std::remove(sortOrder_.begin(), sortOrder_.end(), column), sortOrder_.end());
  if (c.Sort != 0) sortOrder_.push_back(column);
  std::vector<TSortMark> marks;
  for (int i : sortOrder_) marks.push_back({columns_[static_cast<size_t>(i)].Origin, columns_[static_cast<size_t>(i)].Sort == 2});
  Reopen(WithOrderBy(sql_, marks), params_);
}

std::vector<platform::TEditControl*> TfrmDBGrid::FilterEdits() {
  std::vector<platform::TEditControl*> edits;
  size_t i = 0;
  for (const TViewerColumn& c : columns_) {
    if (c.Visible && i < filterEdits_.size()) edits.push_back(filterEdits_[i].get());
    ++i;
  }
  return edits;
}

void TfrmDBGrid::SetShowFilter(bool on) {
  showFilter_ = on;
  filterKeys_ = 0;
  Layout();
}

void TfrmDBGrid::ApplyFilter() {
  std::vector<TColumnFilter> filters;
  for (size_t i = 0; i < columns_.size(); ++i) {
    columns_[i].Filter = filterEdits_[i]->Text();
    std::string text = columns_[i].Filter;
    // A quoted string value is the text inside the quotes, a doubled quote one quote.
    if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
      text = text.substr(1, text.size() - 2);
      for (size_t at = text.find("''"); at != std::string::npos; at = text.find("''", at + 1)) text.erase(at, 1);
    }
    filters.push_back({columns_[i].Origin, text, !columns_[i].String});
  }
  const TFilterCondition condition = FilterCondition(filters);
  std::vector<platform::db::TDbValue> params;
  for (const std::string& v : condition.Values) params.push_back(platform::db::TDbValue::Of(v));
  Reopen(WithFilter(sql_, condition.Text), std::move(params));
}

void TfrmDBGrid::SetApplyFilter(bool on) {
  applyFilter_ = on;
  if (on) {
    ApplyFilter();
    return;
  }
  // Released: the texts stay in the filter row while the query goes without them.
  platform::IniFile ini;
  ini.Load(platform::NativePath(IniPath()));
  for (size_t i = 0; i < columns_.size(); ++i) ini.WriteString("Filter", columns_[i].Field + "Filter", filterEdits_[i]->Text());
  ini.Save(platform::NativePath(IniPath()));
  std::vector<std::string> kept;
  for (auto& e : filterEdits_) {
    kept.push_back(e->Text());
    e->SetText("");
  }
  ApplyFilter();
  for (size_t i = 0; i < filterEdits_.size(); ++i) {
    filterEdits_[i]->SetText(ini.ReadString("Filter", columns_[i].Field + "Filter", kept[i]));
    columns_[i].Filter = filterEdits_[i]->Text();
  }
}

void TfrmDBGrid::AddCurrentFieldToFilter() {
  const int shown = grid_.SelectedIndex();
  if (shown < 0 || !dataset_->Active() || dataset_->IsEmpty()) return;
  int n = -1;
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Visible && ++n == shown) {
      const std::string value = dataset_->ValueByName(columns_[i].Field).AsText();
      std::string quoted = value;
      if (columns_[i].String) {
        quoted = "'";
        for (char ch : value) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        quoted += "'";
      }
      filterEdits_[i]->SetText(quoted);
      if (applyFilter_) ApplyFilter();
      return;
    }
}

void TfrmDBGrid::FitWidths() {
  platform::TBitmap scratch(8, 8);
  platform::TCanvas& c = scratch.Canvas();
  for (TViewerColumn& col : columns_) {
    int w = c.TextWidth(col.Title) + 12;
    if (dataset_->Active())
      for (int32_t r = 1; r <= dataset_->RecordCount(); ++r) {
        dataset_->SetRecNo(r);
        w = std::max(w, c.TextWidth(dataset_->ValueByName(col.Field).AsText()) + 8);
      }
    col.Width = std::min(w, 400);
  }
  if (dataset_->Active() && !dataset_->IsEmpty()) dataset_->First();
  ShowColumns();
}

bool TfrmDBGrid::Find(const std::string& text) {
  if (!dataset_->Active() || text.empty()) return false;
  const std::string wanted = platform::AnsiUpperCase(text);
  const int32_t start = std::max(1, dataset_->RecNo());
  for (int32_t r = start; r <= dataset_->RecordCount(); ++r) {
    dataset_->SetRecNo(r);
    for (const TViewerColumn& c : columns_)
      if (platform::AnsiUpperCase(dataset_->ValueByName(c.Field).AsText()).find(wanted) != std::string::npos) {
        grid_.FollowDataset();
        return true;
      }
  }
  dataset_->SetRecNo(start);
  return false;
}

void TfrmDBGrid::SaveLayout() {
  platform::IniFile ini;
  ini.Load(platform::NativePath(IniPath()));
  std::string order;
  for (const TViewerColumn& c : columns_) order += (order.empty() ? "" : ",") + c.Field;
  ini.WriteString("GridLayout", "Columns", order);
  ini.WriteString("GridLayout", "RowHeight", "18");
  for (const TViewerColumn& c : columns_) {
    ini.WriteString("ColumnsLayout", c.Field,
                    std::to_string(c.Width) + "," + std::to_string(c.Sort) + "," + (c.Visible ? "1" : "0"));
    ini.WriteString("Columns", c.Field, c.Title);
    ini.WriteString("Origin", c.Field, c.Origin);
  }
  for (size_t i = 0; i < columns_.size(); ++i) ini.WriteString("Columns", columns_[i].Field + "Filter", filterEdits_[i]->Text());
  ini.Save(platform::NativePath(IniPath()));
}

void TfrmDBGrid::LoadLayout() {
  platform::IniFile ini;
  ini.Load(platform::NativePath(IniPath()));
  for (size_t i = 0; i < columns_.size(); ++i) {
    TViewerColumn& c = columns_[i];
    const std::string layout = ini.ReadString("ColumnsLayout", c.Field, "");
    int width = c.Width, sort = c.Sort, visible = c.Visible ? 1 : 0;
    if (std::sscanf(layout.c_str(), "%d,%d,%d", &width, &sort, &visible) == 3) {
      c.Width = width;
      c.Sort = sort;
      c.Visible = visible != 0;
    }
    c.Title = ini.ReadString("Columns", c.Field, c.Field);
    c.Origin = ini.ReadString("Origin", c.Field, c.Field);
    filterEdits_[i]->SetText(ini.ReadString("Columns", c.Field + "Filter", ""));
  }
}

bool TfrmDBGrid::PressOwn(const std::string& caption) {
  for (const auto& b : rowButtons_)
    if (b->Caption() == caption) {
      b->DispatchClick();
      return true;
    }
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].Visible && columns_[i].Title == caption) {
      ClickTitle(static_cast<int>(i));
      return true;
    }
  return false;
}

// A caller's button by its number.
bool TfrmDBGrid::Answer(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end || n < 1 || n > static_cast<long>(rowButtons_.size())) return false;
  rowButtons_[static_cast<size_t>(n - 1)]->DispatchClick();
  return true;
}

// The script's keys: into the filter row while it shows (Tab moves along it), else the grid's.
void TfrmDBGrid::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  const std::vector<platform::TEditControl*> edits = FilterEdits();
  if (showFilter_ && !edits.empty()) {
    if (vk == platform::VK_TAB) {
      filterKeys_ = (filterKeys_ + 1) % static_cast<int>(edits.size());
      return;
    }
    if (vk == platform::VK_RETURN) {
      ApplyFilter();
      return;
    }
    edits[static_cast<size_t>(filterKeys_)]->SendKey(vk, shift, ansi);
    return;
  }
  if (grid_.OnKeyDown && grid_.OnKeyDown(vk, shift)) return;
  platform::TInputEvent e;
  e.Key = vk;
  e.Shift = shift;
  e.Char = ansi;
  grid_.Deliver(e);
}

}  // namespace kv::planning
