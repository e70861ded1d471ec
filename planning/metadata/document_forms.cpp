#include "planning/metadata/document_forms.h"

#include "planning/metadata/class_documents.h"
#include "planning/metadata/classes.h"
#include "platform/bde.h"

namespace kv::planning {

namespace {

uint8_t FormLowByte(const platform::bde::TQuery& row, std::string_view field) {
  return static_cast<uint8_t>(row.FieldByName(field).AsInteger() & 0xFF);
}
int32_t Integer(const platform::bde::TQuery& row, std::string_view field) {
  return static_cast<int32_t>(row.FieldByName(field).AsInteger());
}

template <class Item>
struct TPartTable;
template <>
struct TPartTable<TTPRecord> {
  static constexpr std::string_view sql = "select * from BLANK_REC ";
};
template <>
struct TPartTable<TTPField> {
  static constexpr std::string_view sql = "select * from BLANK_FIELD ";
};
template <>
struct TPartTable<TTPButton> {
  static constexpr std::string_view sql = "select * from DEF_BUTTON ";
};

}  // namespace

void TTPBlankPart::SetRightsCache(TCommonList* cache) {
  if (cache == RightsCache) return;
  delete RightsCache;
  RightsCache = cache;
}

void TTPRecord::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_REC").AsString());
  SetName(row.FieldByName("NAME_REC").AsString());
}

void TTPField::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_FIELD").AsString());
  SetName(row.FieldByName("NAME_FIELD").AsString());
}

void TTPButton::LoadFromQuery(const platform::bde::TQuery& row) {
  Enabled = FormLowByte(row, "ENABLED");
  Visible = FormLowByte(row, "VISIBLE");
  Order = Integer(row, "ORDER_");
  Tag = Integer(row, "TAG");
  OnClick = row.FieldByName("ONCLICK").AsString();
  KodAction = row.FieldByName("KOD_ACTION").AsString();
}

void TTPPage::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_ATTR").AsString());
  SetName(row.FieldByName("CAPTION").AsString());
  Enabled = FormLowByte(row, "ENABLED");
  Visible = FormLowByte(row, "VISIBLE");
  PageOrder = Integer(row, "PAGE_ORDER");
  Tag = Integer(row, "TAG");
  Hint = row.FieldByName("HINT").AsString();
  AfterChange = row.FieldByName("AFTERCHANGE").AsString();
  BeforeChange = row.FieldByName("BEFORECHANGE").AsString();
  AfterSave = row.FieldByName("AFTERSAVE").AsString();
  BeforeSave = row.FieldByName("BEFORESAVE").AsString();
  AfterLoad = row.FieldByName("AFTERLOAD").AsString();
}

template <class Item>
TTPClassDocument* TTPDocumentPartList<Item>::GetDocument() const {
  return static_cast<TTPClassDocument*>(this->Owner);
}

template <class Item>
void TTPDocumentPartList<Item>::LoadFromDB(const std::string& databaseName) {
  const TTPClassDocument* document = GetDocument();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({TPartTable<Item>::sql, "where KOD_ATTR = :KOD_ATTR and KOD_CLASS=:KOD_CLASS"});
  q.ParamByName("KOD_ATTR").AsString(document->Kod);
  q.ParamByName("KOD_CLASS").AsString(document->GetClass()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    this->AddItem(LoadedItem(new Item(this, {}), [&](Item& item) { item.LoadFromQuery(q); }));
    this->DoLoadItem(this, this->Count() - 1);
  }
  q.Close();
  this->DoLoadCount(this, this->Count() - 1);
}

template class TTPDocumentPartList<TTPRecord>;
template class TTPDocumentPartList<TTPField>;
template class TTPDocumentPartList<TTPButton>;

TTPClass* TTPPageList::GetClass() const { return static_cast<TTPClass*>(Owner); }

void TTPPageList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DEF_PAGE where KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    AddItem(LoadedItem(new TTPPage(this, {}), [&](TTPPage& item) { item.LoadFromQuery(q); }));
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
  DoLoadCount(this, Count() - 1);
}

}  // namespace kv::planning
