/*
 * Loads a class list with its attributes, documents, pages, icons, rights and class links from the
 * database, and reads or writes a smaller set of the same data as XML. Either load makes every
 * class first and links classes in a second pass, since a link needs both ends to exist.
 * Attributes and links are resolved by code against the root's Types and Links, so those must be
 * filled beforehand. A database load also needs an open session, as rights are read for the
 * logged-in user. Icons are kept out of the XML, as .bmp files in a folder beside the document.
 */
#include "planning/metadata/classes.h"

#include "core/file_names.h"
#include "planning/common/bindings.h"
#include "planning/common/path_texts.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/methadata.h"
#include "planning/metadata/types.h"
#include "planning/metadata/xml_writer.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

const char* Bit(bool v) { return v ? "1" : "0"; }

// The icons' folder beside a document, relative to the document's own folder.
std::string IconFolderOf(std::string_view documentFile) {
  // For a document "plan.xml" this gives "plan.xml.files\TPClassList". SaveToXML of the class and
  // of the list both build on it, so the folder that is created and the paths written into it
  // agree.
  return fname::ExtractFileName(documentFile) + ".files\\TPClassList";
}

// The icon file name of a class code: the code made a file name, never a way out of the folder.
std::string IconFileName(const std::string& kod) {
  const std::string name = CorrectFileName(kod);
  // A code that would have to be altered is refused and not silently replaced, since two classes
  // could then end up sharing one icon file. "A..B" is refused as well, for its two dots.
  if (name.empty() || name != kod || name.find("..") != std::string::npos)
    throw TTavikError(platform::FromUtf8("Код класса не годится для имени файла значка: ") + kod);
  return name + ".bmp";
}

// A BitMapPath of the XML form taken against the document's folder: none for an absolute
// path or one with a ".." part, which would reach outside it.
std::optional<std::string> ConfinedIconPath(std::string_view documentFile, std::string_view bitmapPath) {
  // A drive prefix is tested separately because "C:icon.bmp" is not absolute yet still leaves the
  // document's folder.
  if (bitmapPath.empty() || platform::IsAbsolutePathText(bitmapPath) || platform::HasDrivePrefix(bitmapPath) ||
      platform::IsPathDelimiter(bitmapPath.front()))
    return std::nullopt;
  size_t start = 0;
  // Walks the path part by part. In "a\..\b" the parts are "a" and then "..", which ends the
  // search. The test is <= so that an empty part after a closing delimiter is still taken, and
  // start then passes the size and the loop ends.
  while (start <= bitmapPath.size()) {
    size_t end = start;
    while (end < bitmapPath.size() && !platform::IsPathDelimiter(bitmapPath[end])) ++end;
    // The part is compared as a whole, so a name such as "b..c" is allowed.
    if (bitmapPath.substr(start, end - start) == "..") return std::nullopt;
    start = end + 1;
  }
  return fname::ExtractFilePath(documentFile) + std::string(bitmapPath);
}

}  // namespace

// TTPClassAttr

TTPClassAttr::TTPClassAttr(TTPAttrList* list, std::string kod)
    : TCommon(list, std::move(kod)), Rights(new TTPAttrClassRights) {}

// AttrType is left alone because it points into the root's Types. UserRights may be null.
TTPClassAttr::~TTPClassAttr() {
  delete Rights;
  delete UserRights;
}

TTPClass* TTPClassAttr::GetClass() const { return Owner ? static_cast<TTPAttrList*>(Owner)->GetClass() : nullptr; }

TTPMethadata* TTPClassAttr::GetMethadata() const {
  const TTPClass* owner = GetClass();
  return owner ? owner->GetMethadata() : nullptr;
}

// The attribute must already be in a class's list, since the class code is needed for the rights
// query and for the error text.
void TTPClassAttr::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_ATTR").AsString());
  SetName(row.FieldByName("NAME_ATTR").AsString());
  PublicAttr = row.FieldByName("PUBLIC_").AsInteger() != 0;
  ClassField = row.FieldByName("CLASS_FIELD").AsInteger() != 0;
  // The column says whether editing is allowed and the field says the opposite: EDIT_PROP = 0
  // gives ReadOnly = true.
  ReadOnly = row.FieldByName("EDIT_PROP").AsInteger() == 0;
  TTPMethadata* root = GetMethadata();
  const std::string typeCode = row.FieldByName("KOD_TYPE").AsString();
  AttrType = root ? root->Types->ItemByKod(typeCode) : nullptr;
  // An unknown type stops the load with an error naming the class, the attribute and the type.
  // Attributes loaded from the database can thus rely on AttrType being set.
  if (!AttrType)
    throw TTavikError(platform::FromUtf8("Класс ") + GetClass()->Kod + platform::FromUtf8(". Атрибут ") + Kod +
                      platform::FromUtf8(". Не найден тип данных ") + typeCode);
  const platform::bde::TField& value = row.FieldByName("VALUE_ATTR");
  // NULL means no default at all, while an empty string is kept as a default value of its own.
  if (value.IsNull()) DefaultValue.reset();
  else DefaultValue = value.AsString();
  platform::bde::TQuery rights;
  rights.DatabaseName = row.DatabaseName;
  rights.SetSQL({"select * from GET_ATTR_RIGHTS(:KOD_CLASS, :KOD_ATTR, :KOD_USER)"});
  rights.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
  rights.ParamByName("KOD_ATTR").AsString(Kod);
  rights.ParamByName("KOD_USER").AsString(LoggedInUserCode(root));
  rights.Open();
  // When the procedure returns no row, the rights stay as the constructor made them.
  if (!rights.Eof()) {
    Rights->SetRightView(RightGranted(rights, "RIGHT_VIEW"));
    Rights->SetRightEdit(RightGranted(rights, "RIGHT_EDIT"));
  }
  rights.Close();
}

void TTPClassAttr::MapToStruct(int32_t handle, int32_t row) const {
  TCommon::MapToStruct(handle, row);
  CallPutStructFldInt(handle, row, "PublicAttr", PublicAttr ? 1 : 0);
  CallPutStructFldInt(handle, row, "ClassField", ClassField ? 1 : 0);
  PutStructFldLStr(handle, row, "ValueAttr", DefaultText());
  CallPutStructFldInt(handle, row, "ReadOnly", ReadOnly ? 1 : 0);
  CallPutStructFldInt(handle, row, "RightView", Rights->RightView ? 1 : 0);
  CallPutStructFldInt(handle, row, "RightEdit", Rights->RightEdit ? 1 : 0);
  // The "typ." fields are left untouched when the attribute has no type, which can happen after an
  // XML load. The base and complex types below are likewise written just when present.
  if (!AttrType) return;
  PutStructFldLStr(handle, row, "typ.Kod", AttrType->Kod);
  PutStructFldLStr(handle, row, "typ.Name", AttrType->Name);
  if (const TTPType* base = AttrType->BaseType) {
    PutStructFldLStr(handle, row, "typ.btyp.Kod", base->Kod);
    PutStructFldLStr(handle, row, "typ.btyp.Name", base->Name);
  }
  if (const TTPType* complex = AttrType->ComplexType) {
    PutStructFldLStr(handle, row, "typ.ctyp.Kod", complex->Kod);
    PutStructFldLStr(handle, row, "typ.ctyp.Name", complex->Name);
  }
}

// The type is saved by its code alone, or as an empty text when there is none. Rights are not
// saved, as they depend on the user.
void TTPClassAttr::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  element.Attribute("PublicAttr", Bit(PublicAttr));
  element.Attribute("ClassField", Bit(ClassField));
  element.Attribute("ReadOnly", Bit(ReadOnly));
  element.Attribute("KodType", AttrType ? AttrType->Kod : std::string());
  element.Attribute("ValueAttr", DefaultText());
}

void TTPClassAttr::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  PublicAttr = IntegerAttribute(element, "PublicAttr") != 0;
  ClassField = IntegerAttribute(element, "ClassField") != 0;
  ReadOnly = IntegerAttribute(element, "ReadOnly") != 0;
  TTPMethadata* root = GetMethadata();
  std::string typeCode;
  element.Attribute("KodType").Value(typeCode);
  // An unresolved type leaves AttrType null here and raises no error, unlike the database load, so
  // code that handles both must test it.
  AttrType = root ? root->Types->ItemByKodOrString(typeCode) : nullptr;
  DefaultValue = OptionalAttribute(element, "ValueAttr");
}

// TTPAttrList

TTPClass* TTPAttrList::GetClass() const { return static_cast<TTPClass*>(Owner); }

// Appends without clearing, whereas LoadFromXML below starts from an empty list.
void TTPAttrList::LoadFromDB(const std::string& databaseName) {
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  q.SetSQL({"select * from DEF_ATTR_CLASS where KOD_CLASS = :KOD_CLASS"});
  q.ParamByName("KOD_CLASS").AsString(GetClass()->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    // The owner is passed at construction because LoadFromQuery climbs through it to the class and
    // the root.
    auto* attr = LoadedItem(new TTPClassAttr(this, {}), [&](TTPClassAttr& item) { item.LoadFromQuery(q); });
    AddItem(attr);
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
}

void TTPAttrList::LoadFromXML(const TXmlElement& element) {
  Clear();
  // A missing EXCEPT attribute leaves the flag as it was and does not reset it.
  if (element.Attribute("EXCEPT")) Except = IntegerAttribute(element, "EXCEPT") != 0;
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement()) continue;
    auto* attr = LoadedItem(new TTPClassAttr(this, {}), [&](TTPClassAttr& item) { item.LoadFromXML(child); });
    AddItem(attr);
  }
}

void TTPAttrList::SaveToXML(TXmlWriter& element) const {
  element.Attribute("EXCEPT", Bit(Except));
  for (const TCommon* item : Items) {
    // Each attribute's element has the same name as the list element that TTPClass writes around
    // it. LoadFromXML takes any child element, so the name makes no difference when reading.
    element.StartElement("TPAttrList");
    item->SaveToXML(element);
    element.EndElement();
  }
}

// TTPClass

TTPClass::TTPClass(TTPClassList* list, std::string kod)
    : TCommon(list, std::move(kod)),
      Children(new TTPLinkClassList(this, true)),
      Parents(new TTPLinkClassList(this, true)),
      Rights(new TTPClassRights),
      Documents(new TTPClassDocumentList(this, true)),
      Attrs(new TTPAttrList(this, true)),
      Pages(new TTPPageList(this, true)) {}

TTPClass::~TTPClass() {
  delete UserRights;
  delete Children;
  delete Parents;
  delete Rights;
  delete Documents;
  delete Attrs;
  delete Pages;
}

// Goes up two levels, from the class to its list and from there to the list's owner. The cast
// relies on that owner being the root.
TTPMethadata* TTPClass::GetMethadata() const {
  return Owner ? static_cast<TTPMethadata*>(Owner->GetOwner()) : nullptr;
}

// The code is set first, as the rights query and the parts loaded at the end depend on it. Links
// to other classes are not made here; the list adds them once all classes are in.
void TTPClass::LoadFromQuery(const platform::bde::TQuery& row) {
  SetKod(row.FieldByName("KOD_CLASS").AsString());
  SetName(row.FieldByName("NAME_CLASS").AsString());
  ClassOrder = static_cast<int32_t>(row.FieldByName("ORDER_").AsInteger());
  const platform::bde::TField& icon = row.FieldByName("ICON");
  // An icon that does not decode leaves the class without one.
  if (!icon.IsNull() && !Icon.LoadFromBytes(icon.AsBytes())) Icon = platform::TBitmap();
  platform::bde::TQuery rights;
  rights.DatabaseName = row.DatabaseName;
  rights.SetSQL({"select * from GET_CLASS_RIGHTS(:KOD_CLASS, :KOD_USER)"});
  rights.ParamByName("KOD_CLASS").AsString(Kod);
  rights.ParamByName("KOD_USER").AsString(LoggedInUserCode(GetMethadata()));
  rights.Open();
  // No row means that the constructor's rights stay in force.
  if (!rights.Eof()) {
    Rights->SetRightView(RightGranted(rights, "RIGHT_VIEW"));
    Rights->SetRightEdit(RightGranted(rights, "RIGHT_EDIT"));
    Rights->SetRightCreate(RightGranted(rights, "RIGHT_CREATE"));
    Rights->SetRightDelete(RightGranted(rights, "RIGHT_DELETE"));
  }
  rights.Close();
  Attrs->LoadFromDB(row.DatabaseName);
  Documents->LoadFromDB(row.DatabaseName);
  Pages->LoadFromDB(row.DatabaseName);
}

void TTPClass::SaveToXML(TXmlWriter& element) const {
  TCommon::SaveToXML(element);
  // A class without an icon writes no file; an icon that cannot be written fails the save.
  std::string bitmapPath;
  // The icon file is written before the XML attribute that names it, so a failed write throws
  // before the path gets into the document.
  if (!Icon.Empty()) {
    const std::string& document = element.DocumentFile();
    if (document.empty())
      throw TTavikError(platform::FromUtf8("Значок класса ") + Kod + platform::FromUtf8(" некуда записать: у документа нет файла"));
    // The path is kept relative to the document, so the two can be moved together. Class "TASK" in
    // "plan.xml" gets "plan.xml.files\TPClassList\TASK.bmp".
    bitmapPath = IconFolderOf(document) + "\\" + IconFileName(Kod);
    // Joined without a delimiter, so ExtractFilePath has to return the folder with its closing
    // one. The folder must exist by now; TTPClassList::SaveToXML creates it before it writes the
    // classes.
    const std::string file = fname::ExtractFilePath(document) + bitmapPath;
    if (!Icon.SaveToFile(platform::NativePath(file)))
      throw TTavikError(platform::FromUtf8("Не удалось записать файл ") + file);
  }
  // Empty for a class without an icon, which ConfinedIconPath turns into "no file" on loading.
  element.Attribute("BitMapPath", bitmapPath);
  element.Attribute("Visible", Bit(Visible));
  element.Attribute("ClassOrder", std::to_string(ClassOrder));
  element.StartElement("TPAttrList");
  Attrs->SaveToXML(element);
  element.EndElement();
  element.StartElement("TPClassDocumentList");
  Documents->SaveToXML(element);
  element.EndElement();
  // The children are written and the parents are not. TTPClassList::LoadFromXML reads this element
  // back.
  element.StartElement("ChildList");
  Children->SaveToXML(element);
  element.EndElement();
}

void TTPClass::LoadFromXML(const TXmlElement& element) {
  TCommon::LoadFromXML(element);
  // An icon that cannot be read leaves the class without one.
  Icon = platform::TBitmap();
  std::string bitmapPath;
  const auto* list = static_cast<const TTPClassList*>(Owner);
  if (list && element.Attribute("BitMapPath").Value(bitmapPath)) {
    // The list's XmlDocumentFile must be set before loading, or icons are skipped without an
    // error, as they are for a path that leads outside the document's folder.
    if (const auto file = ConfinedIconPath(list->XmlDocumentFile, bitmapPath); file && !list->XmlDocumentFile.empty())
      if (!Icon.LoadFromFile(platform::NativePath(*file))) Icon = platform::TBitmap();
  }
  Visible = IntegerAttribute(element, "Visible") != 0;
  ClassOrder = IntegerAttribute(element, "ClassOrder");
  // ChildList is not read here, because the classes it names may not have been made yet. A missing
  // element leaves the matching list as it is.
  if (const TXmlElement attrs = element.Child("TPAttrList")) Attrs->LoadFromXML(attrs);
  if (const TXmlElement documents = element.Child("TPClassDocumentList")) Documents->LoadFromXML(documents);
}

// TTPClassList

void TTPClassList::LoadFromDB(const std::string& databaseName) {
  // The check below throws for a null root as well as for a closed session, which is why root and
  // its Connection are followed afterwards without a test.
  TTPMethadata* root = static_cast<TTPMethadata*>(Owner);
  // The classes and rights are the session user's: without one nothing is read.
  LoggedInUserCode(root);
  platform::bde::TQuery q;
  q.DatabaseName = databaseName;
  // The result's order becomes the order of the list: first by ORDER_, then by name where that is
  // equal.
  q.SetSQL({"select c.*", "from DEF_CLASS(:CUR_CONNECT) c", "order by ORDER_, NAME_CLASS"});
  q.ParamByName("CUR_CONNECT").AsInteger(root->Connection->CurConnect);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    auto* added = LoadedItem(new TTPClass(this, {}), [&](TTPClass& item) { item.LoadFromQuery(q); });
    TTPMethaList::AddItem(this, added);
    DoLoadItem(this, Count() - 1);
  }
  q.Close();
  // Runs after the first loop has finished, since ClassByKey can find just the classes already
  // added. Sorting by the holder's code keeps its rows together, and ORDER_ sets the order in
  // which its children are linked.
  q.SetSQL({"select sc.*", "from STRUCT_CLASS sc, CLASS_ c", "where sc.KOD_SUBCLASS = c.KOD_CLASS",
            "order by sc.KOD_CLASS, c.ORDER_"});
  q.Open();
  std::optional<std::string> holderCode;
  TTPClass* holder = nullptr;
  for (; !q.Eof(); q.Next()) {
    const std::string code = q.FieldByName("KOD_CLASS").AsString();
    // The holder is looked up once for each run of equal codes: rows A, A, B cost two lookups, not
    // three. The optional starts without a value, so the first row differs from it even if its
    // code is empty.
    if (code != holderCode) {
      holderCode = code;
      holder = ClassByKey(code);
    }
    TTPClass* held = ClassByKey(q.FieldByName("KOD_SUBCLASS").AsString());
    TTPLink* link = root->Links->LinkByKey(q.FieldByName("KOD_LINK").AsString());
    // A row is passed over when either class is not in the list or the link kind is unknown to the
    // root. A holder that was not found is remembered as null, so the rest of its rows are skipped
    // too.
    if (!holder || !held || !link) continue;
    AddClassLink(holder, held, link, static_cast<uint8_t>(q.FieldByName("PM_CHANGE").AsInteger() & 0xFF));
  }
  q.Close();
}

// Goes over the same elements twice: first to make the classes, then to link them, so a class may
// list a child that comes later in the document.
void TTPClassList::LoadFromXML(const TXmlElement& element) {
  Clear();
  if (element.Attribute("EXCEPT")) Except = IntegerAttribute(element, "EXCEPT") != 0;
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement() || !child.NameIs("TPClass")) continue;
    auto* added = LoadedItem(new TTPClass(this, {}), [&](TTPClass& item) { item.LoadFromXML(child); });
    TTPMethaList::AddItem(this, added);
  }
  TTPMethadata* root = static_cast<TTPMethadata*>(Owner);
  // Without a root there are no link kinds to look up, so the classes stay unlinked.
  if (!root) return;
  for (TXmlElement child = element.FirstChild(); child; child = child.Next()) {
    if (!child.IsElement() || !child.NameIs("TPClass")) continue;
    std::string code;
    child.Attribute("Kod").Value(code);
    // Found again by code because the first pass keeps no tie between an element and its class. If
    // it is null, the loop below does not run.
    TTPClass* holder = ClassByKey(code);
    for (TXmlElement entry = child.Child("ChildList").FirstChild(); entry && holder; entry = entry.Next()) {
      if (!entry.IsElement()) continue;
      std::string linkCode, heldCode;
      entry.Attribute("KodLink").Value(linkCode);
      entry.Attribute("Kod").Value(heldCode);
      TTPLink* link = root->Links->LinkByKey(linkCode);
      TTPClass* held = ClassByKey(heldCode);
      // An entry whose link kind or class cannot be found is dropped and the others are still
      // linked. PMChange is cut to its low byte, as in the database load: 257 becomes 1.
      if (link && held) AddClassLink(holder, held, link, static_cast<uint8_t>(IntegerAttribute(entry, "PMChange")));
    }
  }
}

// Creates the icon folder before any class is written, because the classes save their files
// straight into it. This happens even if no class has an icon. Without a document file no folder
// is made, and a class that does have an icon then fails the save.
void TTPClassList::SaveToXML(TXmlWriter& element) const {
  if (const std::string& document = element.DocumentFile(); !document.empty()) {
    const std::string folder = fname::ExtractFilePath(document) + IconFolderOf(document);
    if (!platform::ForceDirectories(folder))
      throw TTavikError(platform::FromUtf8("Не удалось создать папку ") + folder);
  }
  element.Attribute("EXCEPT", Bit(Except));
  for (const TCommon* item : Items) {
    element.StartElement("TPClass");
    item->SaveToXML(element);
    element.EndElement();
  }
}

}  // namespace kv::planning
