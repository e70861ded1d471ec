/*
 * Loads blanks and their links to document attributes from the database, and derives from them the
 * link list of a single document. The two loaders refill their lists from scratch and report each
 * item as it arrives, then the end of the load. BuildForDocument joins both lists through their
 * common owner, so blanks and links must be loaded before it is called.
 */
#include "planning/metadata/blanks.h"

#include "planning/common/bindings.h"
#include "planning/metadata/methadata.h"
#include "platform/bde.h"

namespace kv::planning {

// TTPBlank

TTPBlank::TTPBlank(TTPBlankList* list, std::string kod) : TCommon(list, std::move(kod)) {}

TTPBlank::~TTPBlank() { delete LinkCache; }

void TTPBlank::SetLinkCache(TCommonList* cache) {
  // Setting the list already held must return early, or it would be deleted and then kept as a
  // dangling pointer.
  if (cache == LinkCache) return;
  delete LinkCache;
  LinkCache = cache;
}

void TTPBlank::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_BLANK").AsString());
  KodMethod = row.FieldByName("KOD_METHOD").AsString();
  SetName(row.FieldByName("NAME_BLANK").AsString());
  const platform::bde::TField* blank = row.FindField("BLANK");
  // Only a blob or memo column that is not null counts; a result without the column, or with
  // another type in it, gives 0.
  const bool blob = blank && (blank->DataType() == platform::db::TFieldType::Blob ||
                               blank->DataType() == platform::db::TFieldType::Memo);
  HasBlank = blob && !blank->IsNull() ? 1 : 0;
}

// TTPBlankList

void TTPBlankList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * ", "from BLANK ", "order by NAME_BLANK"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The blank is filled before it joins the list, so DoLoadItem gets the position of a complete
    // item.
    auto* blank = LoadedItem(new TTPBlank(this, {}), [&](TTPBlank& item) { item.LoadFromQuery(q); });
    TTPMethaList::AddItem(this, blank);
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
  DoLoadCount(this, Count() - 1);
}

// TTPDocBlankLink

void TTPDocBlankLink::MapToStruct(int32_t handle, int32_t row) const {
  CallPutStructFldInt(handle, row, "IsDefaultBlank", Link.IsDefaultBlank);
  PutStructFldLStr(handle, row, "OnEnter", Link.OnEnter);
  PutStructFldLStr(handle, row, "OnExit", Link.OnExit);
  PutStructFldLStr(handle, row, "OnDBClick", Link.OnDBClick);
}

void TTPDocBlankLink::AssignLink(const TTPDocBlankLink& other) {
  KodClass = other.KodClass;
  KodAttr = other.KodAttr;
  KodBlank = other.KodBlank;
  Link = other.Link;
}

// TTPDocBlankLinksList

void TTPDocBlankLinksList::LoadFromDB(const std::string& databaseName) {
  Clear();
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from attr_blank"});
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* entry = new TTPDocBlankLink();
    // The entry joins the list before its fields are read, so the list already holds it if a read
    // throws.
    TTPMethaList::AddItem(this, entry);
    entry->KodClass = q.FieldByName("KOD_CLASS").AsString();
    entry->KodAttr = q.FieldByName("KOD_ATTR").AsString();
    entry->KodBlank = q.FieldByName("KOD_BLANK").AsString();
    // Marks a link that has a stored row; entries that BuildForDocument finds no link for keep the
    // default 0.
    entry->Link.LinkExists = 1;
    entry->Link.IsDefaultBlank = static_cast<uint8_t>(q.FieldByName("default_blank").AsInteger() & 0xFF);
    entry->Link.OnEnter = q.FieldByName("ONENTER").AsString();
    entry->Link.OnExit = q.FieldByName("ONEXIT").AsString();
    entry->Link.OnDBClick = q.FieldByName("ONDBCLICK").AsString();
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
  DoLoadCount(this, Count() - 1);
}

// All three codes are plain text, so swapped arguments would compile and simply find nothing. The
// order here is blank, attribute, class, while BuildForDocument takes the class first.
int32_t TTPDocBlankLinksList::IndexOfLink(std::string_view kodBlank, std::string_view kodAttr,
                                          std::string_view kodClass) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const TTPDocBlankLink& e = *GetLink(i);
    if (e.KodBlank == kodBlank && e.KodAttr == kodAttr && e.KodClass == kodClass) return i;
  }
  return -1;
}

TTPDocBlankLinksList* TTPDocBlankLinksList::BuildForDocument(const std::string& kodClass,
                                                             const std::string& kodAttr) const {
  auto* list = new TTPDocBlankLinksList(Owner, true);
  // An owner that is not the metadata root gives null here, and the result is then an empty list
  // rather than an error.
  const auto* root = dynamic_cast<const TTPMethadata*>(Owner);
  for (int32_t b = 0; root && b < root->Blanks->Count(); ++b) {
    const std::string& kodBlank = root->Blanks->GetBlank(b)->Kod;
    auto* entry = new TTPDocBlankLink();
    if (const int32_t found = IndexOfLink(kodBlank, kodAttr, kodClass); found >= 0) entry->AssignLink(*GetLink(found));
    // The codes are set for every entry because one without a stored link has none yet. With three
    // blanks and a link stored for the second, the list has three entries and only the middle one
    // has LinkExists set to 1.
    entry->KodClass = kodClass;
    entry->KodAttr = kodAttr;
    entry->KodBlank = kodBlank;
    TTPMethaList::AddItem(list, entry);
  }
  return list;
}

}  // namespace kv::planning
