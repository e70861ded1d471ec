/*
 * Keeps the object filter as a tree of conditions in the frame's TreeParam, turns the checked ones
 * into SQL with bound parameters, and stores filters as XML files and the panel's state in an ini
 * file. Reset lays out the common properties and an empty class list, and AddClass hangs a class's
 * attributes and document states below it. For a query, the nodes add their values to one shared
 * TFilterSQL, so parameter numbers run on from node to node. Loading rebuilds the tree with Reset
 * and then fits the saved values onto its nodes. CommonProps and ClassFilters point into the tree
 * and hold until the next Reset.
 */
#include "planning/browser/obj_filter.h"

#include <charconv>
#include <filesystem>
#include <functional>

#include "planning/browser/obj_list.h"
#include "planning/common/date_texts.h"
#include "planning/common/path_texts.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/types.h"
#include "planning/metadata/users.h"
#include "planning/module/data_module.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/folder_listing.h"
#include "platform/ini_file.h"
#include "platform/local_clock.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv::planning {

namespace {

std::string FilterText(const char* utf8) { return platform::FromUtf8(utf8); }

const char* const kLogicCaptions[] = {"ИЛИ", "И"};
const char* const kLogicSQL[] = {" or ", " and "};
// The index is what SetCondition keeps and what the files store, so the order must match
// kConditionSQL and must not change: 3 is "equal" in both, and 10 is the empty entry.
const char* const kConditionCaptions[] = {"содержит", "не содержит", "начинается с", "равно", "не равно",
                                          "не начинается с", "больше", "больше или равно", "меньше",
                                          "меньше или равно", ""};
const char* const kConditionSQL[] = {" containing ", " not containing ", " starting with ", " = ", " <> ",
                                     " not starting with ", " > ", " >= ", " < ", " <= ", ""};

std::string TypeCode(const TTPType* t) { return t ? t->GetKod() : std::string(); }

// True only when the whole text is a number, but v may be set even on false: "12a" leaves 12 and
// "abc" leaves v as it was. Callers that ignore the result, such as AttrInt, depend on having set
// v to 0.
bool ReadsAsInteger(const std::string& t, long long& v) {
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}
bool ReadsAsReal(const std::string& t, double& v) {
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// to_chars writes the shortest text that reads back as the same double, with '.' whatever the
// locale: 2.50 becomes "2.5". The buffer is ample for that form.
std::string NumberText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A missing attribute throws rather than giving a default. LoadFromFile lets the exception
// through, and LoadSettings swallows it.
std::string Attr(const platform::TXmlNode& e, const char* name) {
  const platform::TXmlNode a = e.Attribute(name);
  std::string v;
  if (!a || !a.Value(v)) throw platform::XmlDocumentError(std::string("the attribute ") + name + " is missing");
  return v;
}

int AttrInt(const platform::TXmlNode& e, const char* name) {
  long long v = 0;
  ReadsAsInteger(Attr(e, name), v);
  return static_cast<int>(v);
}

// Only the exact text "true" counts; "True" or "1" reads as false.
bool AttrBool(const platform::TXmlNode& e, const char* name) { return Attr(e, name) == "true"; }

// Starts at the item itself and climbs, so it works for a property as well as for a condition
// added below one. Null means the item does not stand under a class.
TTPFilterClass* ClassFilterAbove(const TTPTreeItem* item) {
  for (const TTPTreeItem* p = item; p; p = p->Parent())
    if (auto* c = dynamic_cast<const TTPFilterClass*>(p)) return const_cast<TTPFilterClass*>(c);
  return nullptr;
}

// The user of the metadata's open session, whoever the caller named.
std::string SessionUserCode() {
  const TTPMethadata* root = BrowserSettings().Methadata;
  if (root && root->Connection && root->Connection->User) return root->Connection->User->GetKod();
  return BrowserSettings().CurrentUserCode;
}

}  // namespace

// Any index but 1 reads as "or", here and in LogicSQL, so an odd number from a file still gives a
// usable operator.
const std::string& LogicCaption(int index) {
  static const std::string captions[] = {FilterText(kLogicCaptions[0]), FilterText(kLogicCaptions[1])};
  return captions[index == 1 ? 1 : 0];
}
const char* LogicSQL(int index) { return kLogicSQL[index == 1 ? 1 : 0]; }
const std::string& ConditionCaption(int index) {
  // Converted once, on the first call. Indexes outside 0..10 fall to the empty entry, as in
  // ConditionSQL.
  static std::vector<std::string> captions = [] {
    std::vector<std::string> v;
    for (const char* c : kConditionCaptions) v.push_back(FilterText(c));
    return v;
  }();
  return captions[static_cast<size_t>(index < 0 || index > 10 ? 10 : index)];
}
const char* ConditionSQL(int index) { return kConditionSQL[index < 0 || index > 10 ? 10 : index]; }

// Puts the value into Params and returns only its placeholder, ":F1" for the first and ":F2" for
// the next. The number comes from the size of Params, so entries must only be appended or names
// would repeat.
std::string TFilterSQL::Bind(const std::string& value, char kind) {
  const std::string name = "F" + std::to_string(Params.size() + 1);
  Params.push_back({name, value, kind});
  return ":" + name;
}

// Parameters are found by name, so their order in the SQL text may differ from the order of
// binding. The query must already hold the text these names came from. A numeric value that does
// not start with a number is bound as 0.
void TFilterSQL::BindTo(platform::bde::TQuery& query) const {
  for (const TFilterParam& p : Params) {
    platform::bde::TParam& param = query.ParamByName(p.Name);
    if (p.Kind == 'i') {
      long long v = 0;
      ReadsAsInteger(p.Value, v);
      param.AsInteger(v);
    } else if (p.Kind == 'f') {
      double v = 0;
      ReadsAsReal(p.Value, v);
      param.AsFloat(v);
    } else {
      param.AsString(p.Value);
    }
  }
}

// ---------------------------------------------------------------- condition items

void TTPFilterCommonPropCond::SetLogicOp(int index) {
  LogicOp = index == 1 ? 1 : 0;
  // Only an added condition shows its operator as its text; a property item keeps the property's
  // name there.
  if (!IsPropertyItem()) Text = LogicCaption(LogicOp);
}

// An index out of range or equal to the current one changes nothing, the check mark included.
// Choosing no condition clears the mark, and GetSQL tests both anyway.
void TTPFilterCommonPropCond::SetCondition(int index) {
  if (index < 0 || index > 10 || index == Condition) return;
  Condition = index;
  // Both columns must exist whichever of SetCondition and SetValue runs first.
  ColumnText.resize(2);
  ColumnText[0] = ConditionCaption(index);
  if (index == kNoCondition) Checked = false;
}

// A condition directly under another condition was added by the user; otherwise it is the property
// itself. An item not yet in a tree has no parent and counts as a property, so LoadConditions and
// AddCondition put the new one into the tree before they set its operator.
bool TTPFilterCommonPropCond::IsPropertyItem() const {
  return dynamic_cast<const TTPFilterCommonPropCond*>(Parent()) == nullptr;
}

TTPFilterCommonPropCond* TTPFilterCommonPropCond::PropertyItem() {
  // The cast holds because IsPropertyItem has just found the parent to be a condition. The result
  // is the property, since conditions are nested one level deep.
  return IsPropertyItem() ? this : static_cast<TTPFilterCommonPropCond*>(Parent());
}

// An added condition takes the type of the common property above it. Null means the type is
// unknown, and SetValue then keeps the text as typed.
TTPType* TTPFilterCommonPropCond::GetDataType() const {
  if (auto* p = dynamic_cast<const TTPFilterCommonProp*>(Parent())) return p->DataType;
  return nullptr;
}

// Brings the text into the form of the data type instead of refusing it: for INTEGER "007" becomes
// "7", while "12a" and an empty text become "0". A date that cannot be read becomes the current
// time. The result is true in each case.
bool TTPFilterCommonPropCond::SetValue(const std::string& text) {
  const TTPType* type = GetDataType();
  const std::string code = TypeCode(type);
  std::string value = text;
  if (code == "INTEGER") {
    long long v = 0;
    value = ReadsAsInteger(text, v) ? std::to_string(v) : "0";
  } else if (code == "REAL") {
    double v = 0;
    value = ReadsAsReal(text, v) ? NumberText(v) : "0";
  } else if (code == "TIMESTAMP") {
    const std::optional<double> d = ReadDateTime(text);
    value = DateTimeText(d ? *d : platform::LocalNow());
  }
  Value = value;
  ColumnText.resize(2);
  ColumnText[1] = Value;
  return true;
}

// Turns the caption the user picked into the code the database holds; the two lists run in
// parallel, so a match at index i gives StoredValues[i]. A value not in the list is used as it
// stands.
std::string TTPFilterCommonPropCond::SQLValue() const {
  if (!ShownValues.empty())
    for (size_t i = 0; i < ShownValues.size() && i < StoredValues.size(); ++i)
      if (ShownValues[i] == Value) return StoredValues[i];
  return Value;
}

// Gives the SQL of one checked condition, or an empty text that callers leave out. A name that
// starts with a given text becomes "( o.NAME_OBJ starting with :F1 )", with the text itself in
// Params.
std::string TTPFilterCommonPropCond::GetSQL(TFilterSQL& sql) const {
  if (!Checked || Condition == kNoCondition) return {};
  const auto* prop = dynamic_cast<const TTPFilterCommonProp*>(this);
  if (!prop) prop = dynamic_cast<const TTPFilterCommonProp*>(Parent());
  if (!prop) return {};
  std::string column = prop->ObjField;
  const bool kod = column == "o.KOD_OBJ";
  const bool date = column == "o.DATE_CREATE" || column == "o.DATE_MODIFY";
  // The first 19 characters hold the date and time down to the second. Cutting off the fraction
  // lets "=" match a value typed to the second.
  if (date) column = "cast(SUBSTRING( " + column + " FROM 1 FOR 19) as timestamp)";
  const std::string op = ConditionSQL(Condition);
  std::string value = SQLValue();
  // A date shown in the user's formats goes to the database in the form it reads whatever the
  // locale.
  if (date)
    if (const std::optional<double> d = ReadDateTime(value)) value = DateTimeText(*d, DatabaseDateTimeFormats());
  // The object code is compared only for objects whose SHOW_KOD is 1. An empty code asks for those
  // with 0 instead, but only under "=", ">=" or "<="; with the other operators it gives no
  // condition.
  if (!value.empty() || !kod) return std::string(kod ? "(o.SHOW_KOD = 1) and " : "") + "( " + column + op + sql.Bind(value) + " )";
  return op.find('=') != std::string::npos ? "(o.SHOW_KOD = 0)" : std::string();
}

// Joins the property's own condition and those added below it, each with its own operator before
// it. The parts get no inner grouping, so A, "or" B, "and" C gives "(A or B and C)", where SQL
// binds the "and" first. If the parts before it are empty, a condition's operator is dropped.
std::string TTPFilterCommonPropCond::GroupSQL(TFilterSQL& sql) const {
  auto own = [&](const TTPFilterCommonPropCond& item) -> std::string {
    if (auto* p = dynamic_cast<const TTPFilterCommonProp*>(&item)) return p->OwnSQL(sql);
    if (auto* a = dynamic_cast<const TTPFilterClassAttr*>(&item)) return a->OwnSQL(sql);
    if (auto* d = dynamic_cast<const TTPFilterClassDocStatus*>(&item)) return d->OwnSQL(sql);
    return item.GetSQL(sql);
  };
  std::string text = own(*this);
  for (const auto& child : Children()) {
    const auto* cond = dynamic_cast<const TTPFilterCommonPropCond*>(child.get());
    if (!cond) continue;
    const std::string part = cond->GetSQL(sql);
    if (part.empty()) continue;
    if (!text.empty()) text += LogicSQL(cond->LogicOp);
    text += part;
  }
  return text.empty() ? text : "(" + text + ")";
}

// Overridden for attributes and document states, so LoadConditions creates children that build the
// same kind of SQL as their property.
TTPFilterCommonPropCond* TTPFilterCommonPropCond::NewCondition() const { return new TTPFilterCommonPropCond; }

void TTPFilterCommonPropCond::DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column) {
  TTPTreeItem::DrawCell(canvas, rect, column);
}

void TTPFilterCommonPropCond::SaveToXML(platform::TXmlStreamWriter& w) const {
  w.StartElement("TTPFilterCommonPropCond");
  w.Attribute("Checked", Checked ? "true" : "false");
  w.Attribute("Condition", std::to_string(Condition));
  w.Attribute("Value", Value);
  w.Attribute("LogicOp", std::to_string(LogicOp));
  w.EndElement();
}

void TTPFilterCommonPropCond::SaveConditions(platform::TXmlStreamWriter& w) const {
  for (const auto& child : Children())
    if (auto* c = dynamic_cast<const TTPFilterCommonPropCond*>(child.get())) c->SaveToXML(w);
}

void TTPFilterCommonPropCond::LoadFromXML(const platform::TXmlNode& e) {
  // A property item: its own fields, then one added condition per child element.
  Checked = AttrBool(e, "Checked");
  SetCondition(AttrInt(e, "Condition"));
  SetValue(Attr(e, "Value"));
  if (!IsPropertyItem()) {
    SetLogicOp(AttrInt(e, "LogicOp"));
    return;
  }
  LoadConditions(e);
}

void TTPFilterCommonPropCond::LoadConditions(const platform::TXmlNode& e) {
  for (platform::TXmlNode c = e.FirstChild(); c; c = c.Next()) {
    if (!c.IsElement()) continue;
    TTPFilterCommonPropCond* cond = NewCondition();
    cond->StoredValues = StoredValues;
    cond->ShownValues = ShownValues;
    cond->ShowCheckBox = true;
    // The tree takes ownership here while the pointer stays usable. This comes before the setters
    // because SetValue finds the data type, and SetLogicOp the kind of item, through the parent.
    Add(std::unique_ptr<TTPTreeItem>(cond));
    cond->Checked = AttrBool(c, "Checked");
    cond->SetCondition(AttrInt(c, "Condition"));
    cond->SetValue(Attr(c, "Value"));
    cond->SetLogicOp(AttrInt(c, "LogicOp"));
  }
}

void TTPFilterCommonProp::SaveToXML(platform::TXmlStreamWriter& w) const {
  w.StartElement("TTPFilterCommonProp");
  w.Attribute("Checked", Checked ? "true" : "false");
  w.Attribute("Condition", std::to_string(Condition));
  w.Attribute("Value", Value);
  // The column name is the key by which LoadFromFile finds the property again; the caption is not
  // saved.
  w.Attribute("ObjField", ObjField);
  SaveConditions(w);
  w.EndElement();
}

// A property holds the attribute itself, and a condition added below it borrows the parent's.
TTPClassAttr* TTPFilterClassAttrCond::AttrOf() const {
  if (auto* a = dynamic_cast<const TTPFilterClassAttr*>(this)) return a->Attr;
  if (auto* a = dynamic_cast<const TTPFilterClassAttr*>(Parent())) return a->Attr;
  return nullptr;
}

TTPType* TTPFilterClassAttrCond::GetDataType() const {
  const TTPClassAttr* a = AttrOf();
  return a ? a->AttrType : nullptr;
}

TTPFilterCommonPropCond* TTPFilterClassAttrCond::NewCondition() const { return new TTPFilterClassAttrCond; }

std::string TTPFilterClassAttrCond::GetSQL(TFilterSQL& sql) const {
  if (!Checked || Condition == kNoCondition) return {};
  const TTPClassAttr* attr = AttrOf();
  const TTPFilterClass* cls = ClassFilterAbove(this);
  // Leaves before the first Bind, so no parameter is added that the text does not mention.
  if (!attr || !cls || !cls->FilterClassData) return {};
  const std::string type = TypeCode(attr->AttrType);
  const std::string op = ConditionSQL(Condition);
  std::string test;
  if (type == "INTEGER" || type == "REAL") {
    std::string value = SQLValue();
    double v = 0;
    if (!ReadsAsReal(value, v)) value = "0";
    // Attribute values are stored as text, so numbers are cast for the comparison; as text, "10"
    // would come before "9". A value that is no number is replaced by 0.
    test = "cast(ao1.VALUE_ATTR as " + type + ")" + op + sql.Bind(value, type == "INTEGER" ? 'i' : 'f');
  } else {
    test = "ao1.VALUE_ATTR" + op + sql.Bind(SQLValue());
  }
  const std::string classCode = sql.Bind(cls->FilterClassData->GetKod());
  const std::string attrCode = sql.Bind(attr->GetKod());
  // With an empty TFilterSQL the tested value is F1, the class F2 and the attribute F3, although
  // F1 comes last in the text; binding by name makes that harmless.
  return "(exists (select ao1.KOD_OBJ from ATTR_OBJ ao1 where ao1.KOD_OBJ = o.KOD_OBJ and ao1.KOD_CLASS = " +
         classCode + " and ao1.KOD_ATTR = " + attrCode + " and " + test + "))";
}

void TTPFilterClassAttr::SaveToXML(platform::TXmlStreamWriter& w) const {
  w.StartElement("TTPFilterClassAttr");
  w.Attribute("Checked", Checked ? "true" : "false");
  w.Attribute("Condition", std::to_string(Condition));
  w.Attribute("Value", Value);
  w.Attribute("KodAttr", Attr ? Attr->GetKod() : std::string());
  SaveConditions(w);
  w.EndElement();
}

TTPClassDocument* TTPFilterClassDocStatusCond::DocumentOf() const {
  if (auto* d = dynamic_cast<const TTPFilterClassDocStatus*>(this)) return d->Document;
  if (auto* d = dynamic_cast<const TTPFilterClassDocStatus*>(Parent())) return d->Document;
  return nullptr;
}

TTPFilterCommonPropCond* TTPFilterClassDocStatusCond::NewCondition() const { return new TTPFilterClassDocStatusCond; }

std::string TTPFilterClassDocStatusCond::GetSQL(TFilterSQL& sql) const {
  if (!Checked || Condition == kNoCondition) return {};
  const std::string value = SQLValue();
  TTPClassDocument* doc = DocumentOf();
  // A checked state with nothing picked adds no SQL. The test comes before Bind for the same
  // reason as with attributes.
  if (value.empty() || !doc || !doc->GetClass()) return {};
  const std::string classCode = sql.Bind(doc->GetClass()->GetKod());
  const std::string docCode = sql.Bind(doc->GetKod());
  const std::string state = sql.Bind(value);
  return "(exists (select do1.KOD_OBJ from DOC_OBJ do1 where do1.KOD_OBJ = o.KOD_OBJ and do1.KOD_CLASS = " +
         classCode + " and do1.KOD_ATTR = " + docCode + " and do1.KOD_STATUS" + ConditionSQL(Condition) + state + "))";
}

void TTPFilterClassDocStatus::SaveToXML(platform::TXmlStreamWriter& w) const {
  w.StartElement("TTPFilterClassDocStatus");
  w.Attribute("Checked", Checked ? "true" : "false");
  w.Attribute("Condition", std::to_string(Condition));
  w.Attribute("Value", Value);
  w.Attribute("KodAttr", Document ? Document->GetKod() : std::string());
  SaveConditions(w);
  w.EndElement();
}

std::string TTPFilterClass::GetClassCondition(TFilterSQL& sql) const {
  if (!Checked || !FilterClassData) return {};
  return "(o.KOD_CLASS = " + sql.Bind(FilterClassData->GetKod()) + ")";
}

std::string TTPFilterClass::GetSQL(TFilterSQL& sql) const {
  // An unchecked class filter gives nothing, whatever is checked below it: its conditions
  // only hold together with the class.
  if (!Checked) return {};
  std::string parts;
  // The check marks of the two lists are not tested here: ItemChange clears the marks below an
  // item that is unchecked. The lists are null when AddClass did not find the class.
  for (const TTPTreeItem* list : {static_cast<const TTPTreeItem*>(AttrList), static_cast<const TTPTreeItem*>(DocStatusList)}) {
    if (!list) continue;
    for (const auto& child : list->Children()) {
      const auto* prop = dynamic_cast<const TTPFilterCommonPropCond*>(child.get());
      if (!prop) continue;
      const std::string part = prop->GetSQL(sql);
      if (part.empty()) continue;
      if (!parts.empty()) parts += " and ";
      parts += part;
    }
  }
  // Bound after the parts, so the class code gets a higher parameter number than the values,
  // although it stands first in the text.
  const std::string condition = GetClassCondition(sql);
  return parts.empty() ? condition : condition + " and " + "(" + parts + ")";
}

// An item is added even for an unknown code, but it then has no class data and no lists. GetSQL
// gives nothing for such an item and SaveToFile leaves it out; other users must test
// FilterClassData before they touch the lists.
TTPFilterClass* TTPFilterClassList::AddClass(const std::string& classCode) {
  auto* item = new TTPFilterClass;
  Add(std::unique_ptr<TTPTreeItem>(item));
  item->Bold = true;
  item->ShowCheckBox = true;
  item->Checked = true;
  TTPClassList* classes = BrowserSettings().ClassList;
  TTPClass* c = classes ? classes->ClassByKey(classCode) : nullptr;
  if (!c) return item;
  item->FilterClassData = c;
  item->Text = c->GetName();
  item->AttrList = static_cast<TTPFilterClassAttrList*>(item->Add(std::make_unique<TTPFilterClassAttrList>()));
  item->AttrList->Text = FilterText("Фильтр по атрибутам класса");
  item->AttrList->Bold = item->AttrList->ShowCheckBox = item->AttrList->Checked = true;
  item->DocStatusList = static_cast<TTPFilterDocStatusList*>(item->Add(std::make_unique<TTPFilterDocStatusList>()));
  item->DocStatusList->Text = FilterText("Фильтр по состояниям документов");
  item->DocStatusList->Bold = item->DocStatusList->ShowCheckBox = item->DocStatusList->Checked = true;
  if (c->Attrs)
    for (int32_t i = 0; i < c->Attrs->Count(); ++i) {
      TTPClassAttr* a = c->Attrs->GetAttr(i);
      if (!a->PublicAttr) continue;
      auto* attr = new TTPFilterClassAttr;
      attr->Attr = a;
      attr->Text = a->GetName();
      attr->ShowCheckBox = true;
      // The same list serves as shown and stored values, so SQLValue gives back what was picked.
      if (a->AttrType) attr->StoredValues = attr->ShownValues = a->AttrType->Values;
      item->AttrList->Add(std::unique_ptr<TTPTreeItem>(attr));
      attr->ColumnText = {"", ""};
    }
  if (c->Documents)
    for (int32_t i = 0; i < c->Documents->Count(); ++i) {
      TTPClassDocument* d = c->Documents->GetDocument(i);
      auto* doc = new TTPFilterClassDocStatus;
      doc->Document = d;
      doc->Text = FilterText("Состояние ") + d->GetName();
      doc->ShowCheckBox = true;
      if (d->Statuses)
        for (int32_t s = 0; s < d->Statuses->Count(); ++s) {
          // Status names are shown and their codes stored, pushed in pairs so that the indexes
          // agree.
          doc->ShownValues.push_back(d->Statuses->GetItem(s)->GetName());
          doc->StoredValues.push_back(d->Statuses->GetItem(s)->GetKod());
        }
      item->DocStatusList->Add(std::unique_ptr<TTPTreeItem>(doc));
      doc->ColumnText = {"", ""};
      // Starts at "equal" and unchecked, so a state takes no part in the query until the user
      // checks it and picks a value.
      doc->SetCondition(3);
      doc->Checked = false;
    }
  return item;
}

// ---------------------------------------------------------------- the filter

TTPFilter::TTPFilter(TObjList* frame) : Frame(frame) {
  const std::string base = ModuleAppDataFolder();
  Folder = base;
  // Works through Frame, so the frame's TreeParam must already exist when the filter is
  // constructed.
  Reset();
}

// Clears the whole tree, so pointers to earlier items are dead afterwards; CommonProps and
// ClassFilters are set anew here. Saved files refer to the column names in this table.
void TTPFilter::Reset() {
  TBrowserTree& tree = Frame->TreeParam;
  tree.Clear();
  CommonProps = static_cast<TTPFilterCommonPropList*>(tree.Add(std::make_unique<TTPFilterCommonPropList>()));
  CommonProps->Text = FilterText("Фильтр по общим свойствам");
  CommonProps->Bold = true;
  CommonProps->Expanded = true;
  TTPMethadata* root = BrowserSettings().Methadata;
  struct TProp {
    const char *caption, *field, *type;
    bool users;
  } const props[] = {{"Обозначение", "o.KOD_OBJ", "STRING", false},
                     {"Наименование", "o.NAME_OBJ", "STRING", false},
                     {"Создал", "o.USER_CREATE", "STRING", true},
                     {"Дата создания", "o.DATE_CREATE", "TIMESTAMP", false},
                     {"Редактировал", "o.USER_MODIFY", "STRING", true},
                     {"Дата редактирования", "o.DATE_MODIFY", "TIMESTAMP", false}};
  for (const TProp& p : props) {
    auto* item = new TTPFilterCommonProp;
    item->Text = FilterText(p.caption);
    item->ObjField = p.field;
    // Without metadata the type stays null: values are then kept as typed and the list of
    // conditions is the short one.
    item->DataType = root && root->Types ? root->Types->ItemByKod(p.type) : nullptr;
    item->ShowCheckBox = true;
    item->ColumnText = {"", ""};
    // For the two user columns the names are offered and the codes go to the database. Entries of
    // the list that are not users are passed over.
    if (p.users && root && root->Users)
      for (int32_t i = 0; i < root->Users->Count(); ++i) {
        auto* u = static_cast<TUser*>(root->Users->GetItem(i));
        if (!u->IsUser()) continue;
        item->ShownValues.push_back(u->GetName());
        item->StoredValues.push_back(u->GetKod());
      }
    CommonProps->Add(std::unique_ptr<TTPTreeItem>(item));
  }
  ClassFilters = static_cast<TTPFilterClassList*>(tree.Add(std::make_unique<TTPFilterClassList>()));
  ClassFilters->Text = FilterText("Фильтр по типам объектов");
  ClassFilters->Bold = true;
}

TFilterSQL TTPFilter::GetSQL() const {
  TFilterSQL sql;
  for (TTPTreeItem* item : Frame->TreeParam.AllItems()) {
    std::string part;
    // Only common properties and classes are asked, because they gather the conditions below them;
    // asking the inner items too would put those into the SQL twice.
    if (auto* p = dynamic_cast<TTPFilterCommonProp*>(item))
      part = p->GetSQL(sql);
    else if (auto* c = dynamic_cast<TTPFilterClass*>(item))
      part = c->GetSQL(sql);
    if (part.empty()) continue;
    if (!sql.Text.empty()) sql.Text += " and ";
    sql.Text += part;
  }
  return sql;
}

// The caption shows the name without folder and last extension: "filters/Main.v2.xft" gives
// "Main.v2". Both kinds of slash end the folder part.
void TTPFilter::SetFileName(const std::string& path) {
  if (path == FileName) return;
  FileName = path;
  std::string name = path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  Frame->GroupBox1.SetCaption(FilterText("Фильтр видимости объектов (") + name + ")");
}

void TTPFilter::SaveToFile(const std::string& path) {
  // The whole document is built in memory first, so a failure while building it does not touch the
  // file on disk. The inner block ends the writer before the bytes are used.
  std::string bytes;
  {
    platform::TXmlStreamWriter w(bytes);
    w.StartElement("TTPFilter");
    w.Attribute("Version", Version);
    w.Attribute("TPUser", SessionUserCode());
    w.Attribute("Timestamp", DateTimeText(platform::LocalNow()));
    w.StartElement("TTPFilterCommonPropList");
    w.Attribute("Checked", CommonProps->Checked ? "true" : "false");
    for (const auto& c : CommonProps->Children())
      if (auto* p = dynamic_cast<TTPFilterCommonProp*>(c.get())) p->SaveToXML(w);
    w.EndElement();
    w.StartElement("TTPFilterClassList");
    w.Attribute("Checked", ClassFilters->Checked ? "true" : "false");
    for (const auto& c : ClassFilters->Children()) {
      auto* f = dynamic_cast<TTPFilterClass*>(c.get());
      // A set FilterClassData also means that AddClass made both lists, so they are used below
      // without a test.
      if (!f || !f->FilterClassData) continue;
      w.StartElement("TTPFilterClass");
      w.Attribute("KodClass", f->FilterClassData->GetKod());
      w.Attribute("Checked", f->Checked ? "true" : "false");
      for (TTPTreeItem* list : {static_cast<TTPTreeItem*>(f->AttrList), static_cast<TTPTreeItem*>(f->DocStatusList)})
        for (const auto& p : list->Children())
          if (auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(p.get())) cond->SaveToXML(w);
      w.EndElement();
    }
    w.EndElement();
    w.EndElement();
    if (!w.Finish()) throw std::runtime_error("the filter could not be written");
  }
  platform::ForceDirectories(Folder);
  platform::TFileReplacement file(path);
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit()) throw std::runtime_error(file.Error());
  // The name and caption change only once the file is committed; a failed save throws before this
  // and leaves them as they were.
  SetFileName(path);
}

// A missing file is ignored. The document is read and its root and version are tested before
// Reset, so a file that fails there leaves the present filter as it was.
void TTPFilter::LoadFromFile(const std::string& path) {
  if (!platform::FileExists(path)) return;
  platform::TXmlDocument doc;
  doc.LoadFromFile(path);
  TBrowserTree& tree = Frame->TreeParam;
  tree.BeginUpdate();
  // Ends the update on the early returns and on exceptions as well.
  struct TResume {
    TBrowserTree& t;
    ~TResume() { t.EndUpdate(); }
  } resume{tree};
  const platform::TXmlNode root = doc.Root();
  if (!root || !root.NameIs("TTPFilter")) return;
  if (Attr(root, "Version") != "1.0") return;
  Reset();
  for (platform::TXmlNode e = root.FirstChild(); e; e = e.Next()) {
    if (!e.IsElement()) continue;
    if (e.NameIs("TTPFilterCommonPropList")) {
      CommonProps->Checked = AttrBool(e, "Checked");
      for (platform::TXmlNode p = e.FirstChild(); p; p = p.Next()) {
        if (!p.IsElement()) continue;
        const std::string field = Attr(p, "ObjField");
        // Matched by column name, so an element for a column the tree does not have is passed over
        // and the order in the file is free.
        for (const auto& c : CommonProps->Children())
          if (auto* prop = dynamic_cast<TTPFilterCommonProp*>(c.get()); prop && prop->ObjField == field) {
            prop->LoadFromXML(p);
            break;
          }
      }
    } else if (e.NameIs("TTPFilterClassList")) {
      ClassFilters->Checked = AttrBool(e, "Checked");
      TTPClassList* classes = BrowserSettings().ClassList;
      for (platform::TXmlNode f = e.FirstChild(); f; f = f.Next()) {
        if (!f.IsElement()) continue;
        const std::string code = Attr(f, "KodClass");
        if (!classes || !classes->ClassByKey(code)) continue;  // a class the metadata lost
        TTPFilterClass* cf = ClassFilters->AddClass(code);
        // Replaces the mark that AddClass has just set.
        cf->Checked = AttrBool(f, "Checked");
        for (platform::TXmlNode p = f.FirstChild(); p; p = p.Next()) {
          if (!p.IsElement()) continue;
          const bool attr = p.NameIs("TTPFilterClassAttr"), state = p.NameIs("TTPFilterClassDocStatus");
          if (!attr && !state) continue;
          const std::string kod = Attr(p, "KodAttr");
          TTPTreeItem* list = attr ? static_cast<TTPTreeItem*>(cf->AttrList) : static_cast<TTPTreeItem*>(cf->DocStatusList);
          for (const auto& c : list->Children()) {
            // An attribute or document the class no longer has finds no match here, and its saved
            // conditions are dropped.
            if (auto* a = dynamic_cast<TTPFilterClassAttr*>(c.get()); a && a->Attr && a->Attr->GetKod() == kod) {
              a->LoadFromXML(p);
              break;
            }
            if (auto* d = dynamic_cast<TTPFilterClassDocStatus*>(c.get()); d && d->Document && d->Document->GetKod() == kod) {
              d->LoadFromXML(p);
              break;
            }
          }
        }
      }
    }
  }
  for (TTPTreeItem* top : {static_cast<TTPTreeItem*>(CommonProps), static_cast<TTPTreeItem*>(ClassFilters)}) {
    // A std::function, because the lambda calls itself. Each level is opened so that the loaded
    // conditions can be seen.
    std::function<void(TTPTreeItem*)> open = [&](TTPTreeItem* i) {
      i->Expanded = true;
      for (const auto& c : i->Children()) open(c.get());
    };
    open(top);
  }
  SetFileName(path);
}

// To be called after an item's mark has changed. Checking an attribute's condition also checks the
// attribute, its list and its class, without which the class would give no SQL; unchecking an item
// clears what lies below it.
void TTPFilter::ItemChange(TTPTreeItem* item) {
  if (!item) return;
  if (item->Checked) {
    for (TTPTreeItem* p = item->Parent(); p; p = p->Parent()) p->Checked = true;
  } else {
    std::function<void(TTPTreeItem*)> down = [&](TTPTreeItem* i) {
      for (const auto& c : i->Children()) {
        c->Checked = false;
        down(c.get());
      }
    };
    down(item);
  }
  Frame->TreeParam.Invalidate();
}

// With the focus on an added condition, the new one goes to its property, which keeps conditions
// one level deep. It starts unchecked and joined by "or", with "equal" for document states and
// "contains" for the rest.
void TTPFilter::AddCondition(TTPTreeItem* focused) {
  auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(focused);
  if (!cond) return;
  TTPFilterCommonPropCond* prop = cond->PropertyItem();
  const bool state = dynamic_cast<TTPFilterClassDocStatusCond*>(prop) != nullptr;
  TTPFilterCommonPropCond* added = nullptr;
  if (state)
    added = new TTPFilterClassDocStatusCond;
  else if (dynamic_cast<TTPFilterClassAttrCond*>(prop))
    added = new TTPFilterClassAttrCond;
  else
    added = new TTPFilterCommonPropCond;
  added->ShowCheckBox = true;
  added->StoredValues = prop->StoredValues;
  added->ShownValues = prop->ShownValues;
  prop->Add(std::unique_ptr<TTPTreeItem>(added));
  added->ColumnText = {"", ""};
  added->SetCondition(state ? 3 : 0);
  added->SetLogicOp(0);
  added->Checked = false;
  prop->Expanded = true;
}

// Works only with the focus on the class list or on a class in it, and the new class goes to the
// list in both cases. Null means nothing was added.
TTPFilterClass* TTPFilter::AddFilterClass(TTPTreeItem* focused, const std::string& classCode) {
  if (focused == ClassFilters || dynamic_cast<TTPFilterClass*>(focused)) {
    TTPFilterClass* c = ClassFilters->AddClass(classCode);
    ClassFilters->Expanded = c->Expanded = true;
    return c;
  }
  return nullptr;
}

// What Reset and AddClass laid out is emptied rather than removed: a property loses its added
// conditions, value and mark but stays in the tree. Added conditions and class filters are deleted
// outright, so the focused pointer must not be used by the caller afterwards.
void TTPFilter::DeleteConditions(TTPTreeItem* focused) {
  if (!focused) return;
  auto clear = [](TTPFilterCommonPropCond* prop) {
    prop->DeleteChildren();
    prop->SetValue("");
    prop->SetCondition(kNoCondition);
    prop->Checked = false;
  };
  if (focused == ClassFilters) {
    ClassFilters->DeleteChildren();
  } else if (focused == CommonProps || dynamic_cast<TTPFilterClassAttrList*>(focused) ||
             dynamic_cast<TTPFilterDocStatusList*>(focused)) {
    for (const auto& c : focused->Children())
      if (auto* p = dynamic_cast<TTPFilterCommonPropCond*>(c.get())) clear(p);
  } else if (auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(focused)) {
    if (cond->IsPropertyItem())
      clear(cond);
    else
      cond->Delete();
  } else if (dynamic_cast<TTPFilterClass*>(focused)) {
    focused->Delete();
  }
  Frame->TreeParam.Invalidate();
}

bool TTPFilter::CanEdit(TTPTreeItem* item, int column) const {
  auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(item);
  if (!cond) return false;
  // Column 0 holds the operator of an added condition, but the property's name on a property item,
  // so it can be edited only on the former.
  return column == 1 || column == 2 || (column == 0 && !cond->IsPropertyItem());
}

// An empty list for column 2 means the value has no fixed choices. Dates, and properties of
// unknown type, are offered only "equal", "not equal", the order comparisons and the empty entry,
// without the text searches.
std::vector<std::string> TTPFilter::EditChoices(TTPTreeItem* item, int column) const {
  auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(item);
  std::vector<std::string> out;
  if (!cond) return out;
  if (column == 0) return {LogicCaption(0), LogicCaption(1)};
  if (column == 2) return cond->ShownValues;
  const TTPType* type = cond->GetDataType();
  if (type && type->GetKod() != "TIMESTAMP") {
    for (int i = 0; i <= 10; ++i) out.push_back(ConditionCaption(i));
  } else {
    for (int i : {3, 4, 6, 7, 8, 9, 10}) out.push_back(ConditionCaption(i));
  }
  return out;
}

// Captions are turned back into indexes, and an unknown one changes nothing. Exceptions while
// setting are dropped, and the repaint and the refresh of the object tree run in any case.
void TTPFilter::ApplyEdit(TTPTreeItem* item, int column, const std::string& text) {
  auto* cond = dynamic_cast<TTPFilterCommonPropCond*>(item);
  if (!cond) return;
  try {
    if (column == 0) {
      for (int i = 0; i < 2; ++i)
        if (LogicCaption(i) == text) cond->SetLogicOp(i);
    } else if (column == 2) {
      cond->SetValue(text);
    } else if (column == 1) {
      for (int i = 0; i <= 10; ++i)
        if (ConditionCaption(i) == text) {
          cond->SetCondition(i);
          break;
        }
    }
  } catch (...) {
  }
  Frame->TreeParam.Invalidate();
  Frame->RefreshTree(false);
}

std::string TTPFilter::NamedPath(const std::string& name) const {
  // A name that kvGetCorrectFileName would change, or "." and "..", could leave the folder.
  if (name.empty() || CorrectFileName(name) != name || name == "." || name == "..") return {};
  return Folder + name + ".xft";
}

std::vector<std::string> TTPFilter::NamedFilters() const {
  std::vector<std::string> files, names;
  ListFiles(Folder, "*.xft", files);
  for (const std::string& f : files) {
    // ListFiles also gives subfolders and their contents, which are recognised by the slash and
    // skipped. The 4 characters cut off are ".xft", so "Main.xft" becomes "Main".
    if (f.empty() || f.back() == '/' || f.find('/') != std::string::npos) continue;
    names.push_back(f.substr(0, f.size() - 4));
  }
  return names;
}

// False with retry set means the user wants to type the name again, and corrected then holds an
// acceptable form of it. Failures to write the file are not reported by the result but thrown by
// SaveToFile.
bool TTPFilter::SaveNamed(const std::string& name, std::string& corrected, bool* retry) {
  corrected = CorrectFileName(name);
  if (retry) *retry = false;
  if (corrected != name) {
    const std::string text = FilterText("Введено некорректное имя фильтра. В имени не должно быть символов: \"\\/?|*<>:\"\rПовторить ввод?");
    const int answer = platform::MessageBox(text, FilterText("КАВРО-ТП"), platform::MB_RETRYCANCEL | platform::MB_ICONWARNING);
    if (retry) *retry = answer == platform::IDRETRY;
    return false;
  }
  const std::string path = NamedPath(name);
  if (path.empty()) return false;
  SaveToFile(path);
  return true;
}

void TTPFilter::LoadNamed(const std::string& name) {
  const std::string path = NamedPath(name);
  if (!path.empty()) LoadFromFile(path);
}

void TTPFilter::DeleteNamed(const std::string& name) {
  const std::string path = NamedPath(name);
  if (path.empty()) return;
  std::error_code ec;
  // With the error code given, a missing file or a failed removal raises no exception and is
  // passed over.
  std::filesystem::remove(platform::NativePath(path), ec);
}

// An exception at any step ends the loading quietly, and the settings not yet reached keep their
// current values.
void TTPFilter::LoadSettings(const std::string& iniPath) {
  try {
    platform::IniFile ini;
    ini.Load(iniPath);
    const std::string s = "PMFilter";
    if (auto h = ini.Find(s, "Height")) Frame->FilterPanelHeight = std::atoi(h->c_str());
    Frame->ToolButFilterObjClick(ini.ReadString(s, "Visible", "0") == "1");
    const std::string file = ini.ReadString(s, "FileName", Folder + FilterText("Текущий фильтр.xft"));
    // Only a file of the filter folder is read.
    const std::string current = Folder + FilterText("Текущий фильтр.xft");
    LoadFromFile(file.rfind(Folder, 0) == 0 && file.find("..") == std::string::npos ? file : current);
    const bool apply = ini.ReadString(s, "Apply", "0") == "1";
    // Comes after LoadFromFile, so the filter that gets applied is the loaded one.
    if (apply) Frame->ToolButApplyFiltClick(true);
    auto width = [&](const char* key, size_t column, int def) {
      // A setting for a column the tree does not have is skipped.
      if (column < Frame->TreeParam.Sections.size())
        Frame->TreeParam.Sections[column].Width = std::atoi(ini.ReadString(s, key, std::to_string(def)).c_str());
    };
    width("SectLogicWidth", 0, 300);
    width("SectConditionWidth", 1, 120);
    width("SectValueWidth", 2, 80);
  } catch (...) {
  }
}

void TTPFilter::SaveSettings(const std::string& iniPath) {
  try {
    platform::IniFile ini;
    ini.Load(iniPath);
    const std::string s = "PMFilter";
    ini.WriteString(s, "Height", std::to_string(Frame->FilterPanelHeight));
    ini.WriteString(s, "Visible", Frame->FilterObjDown ? "1" : "0");
    ini.WriteString(s, "Apply", Frame->ApplyFiltDown ? "1" : "0");
    // Saved before the filter is written, so the panel's height and buttons are kept even if
    // SaveToFile throws. FileName is recorded only after the filter file has been written.
    ini.Save(iniPath);
    SaveToFile(Folder + FilterText("Текущий фильтр.xft"));
    ini.Load(iniPath);
    ini.WriteString(s, "FileName", Folder + FilterText("Текущий фильтр.xft"));
    ini.WriteString(s, "SectLogicWidth", std::to_string(Frame->TreeParam.Sections[0].Width));
    ini.WriteString(s, "SectConditionWidth", std::to_string(Frame->TreeParam.Sections[1].Width));
    ini.WriteString(s, "SectValueWidth", std::to_string(Frame->TreeParam.Sections[2].Width));
    ini.Save(iniPath);
  } catch (...) {
  }
}

// Appends to list without clearing it, with names relative to folder: a file as "a.xft", a
// subfolder as "sub/", and a file in it as "sub/b.xft". The mask limits the files only; subfolders
// are entered whatever their name.
void ListFiles(std::string folder, const std::string& mask, std::vector<std::string>& list) {
  const std::string m = mask.empty() ? "*.*" : mask;
  folder = platform::IncludeTrailingSlash(folder);
  std::vector<platform::TFolderEntry> files, folders;
  platform::ListFolder(folder, m, false, files);
  for (const auto& f : files) list.push_back(f.Name);
  platform::ListFolder(folder, "*", true, folders);
  for (const auto& f : folders) {
    // Without this the recursion would enter the same folder again without end.
    if (f.Name == "." || f.Name == "..") continue;
    list.push_back(f.Name + "/");
    // A list of its own for each subfolder lets the folder's name be put before each entry exactly
    // once per level.
    std::vector<std::string> inner;
    ListFiles(folder + f.Name, m, inner);
    for (const std::string& i : inner) list.push_back(f.Name + "/" + i);
  }
}

}  // namespace kv::planning
