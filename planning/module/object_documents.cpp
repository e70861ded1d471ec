// Documents of objects (DOC_OBJ rows) and their content, which travels between the database and
// local files over the metadata library's open connection.
#include <filesystem>
#include <fstream>

#include "planning/common/date_texts.h"
#include "planning/common/path_texts.h"
#include "planning/metadata/connection.h"
#include "planning/metadata/errors.h"
#include "planning/metadata/xml_writer.h"
#include "planning/module/object_model.h"
#include "platform/ansi_text.h"
#include "platform/bde.h"
#include "platform/codepage.h"
#include "platform/md5_digest.h"
#include "platform/paths.h"
#include "platform/xml_document.h"
#include "platform/zip_archive.h"

namespace kv::planning {

using platform::bde::TQuery;
namespace fs = std::filesystem;

namespace {

std::string DocumentsText(const char* utf8) { return platform::FromUtf8(utf8); }

fs::path DocumentNativePath(const std::string& text) { return fs::path(platform::NativePath(text)); }

void BindRow(TQuery& q, const TTPObjectDocument& d, const std::string& objectKod) {
  q.ParamByName("KOD_OBJ").AsString(objectKod);
  q.ParamByName("KOD_ATTR").AsString(d.Kod);
  q.ParamByName("KOD_CLASS").AsString(d.GetObject()->Class->Kod);
  q.ParamByName("ID_ATTR").AsInteger(d.IdAttr);
}

// The metadata library's connection, borrowed for one transfer and let go after it.
class TClonedRepTav {
 public:
  explicit TClonedRepTav(const TTPObject& object) {
    const TTPMethadata* root = object.GetMethadata();
    if (!root || !root->Connection || !root->Connection->Database)
      throw std::runtime_error("no connection to the process-planning database");
    db_.Borrow(*root->Connection->Database);
    query_.DatabaseName = db_.DatabaseName();
  }
  ~TClonedRepTav() { db_.Close(); }
  TQuery& Query() { return query_; }

 private:
  platform::bde::TDatabase db_{"ClonedRepTav"};
  TQuery query_;
};

// Writes the bytes beside the target and renames them over it, so that a failure leaves the
// target as it was.
bool ReplaceDocumentFile(const fs::path& target, const std::string& bytes) {
  const fs::path part = target.string() + ".part~";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(part, target, ec);
  if (ec) fs::remove(part, ec);
  return !ec;
}

// A relative path inside the folder: no root, no drive and no ".." part.
bool StaysInside(const std::string& relative) {
  if (relative.empty() || platform::IsAbsolutePathText(relative) || platform::HasDrivePrefix(relative)) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = start;
    while (end < relative.size() && !platform::IsPathDelimiter(relative[end])) ++end;
    if (relative.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string FolderOf(const std::string& file) {
  const size_t slash = file.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace

// TTPObjectDocument

TTPObjectDocument::TTPObjectDocument(TTPObjectDocumentList* list, TTPClassDocument* classDocument)
    : TCommon(list, {}), ClassDocument(classDocument) {
  if (classDocument) SetKod(classDocument->Kod);
  if (classDocument) {
    SetName(classDocument->Name);
    if (classDocument->Statuses && classDocument->Statuses->Count() > 0) State = classDocument->Statuses->GetStatus(0);
  }
}

TTPObject* TTPObjectDocument::GetObject() const {
  return Owner ? static_cast<TTPObjectDocumentList*>(Owner)->GetObject() : nullptr;
}

void TTPObjectDocument::Assign(const TCommon& source) {
  const auto& other = static_cast<const TTPObjectDocument&>(source);
  SetKod(other.Kod);
  SetName(other.Name);
  Template = other.Template;
  IdAttr = other.IdAttr;
  IsZipped = other.IsZipped;
}

void TTPObjectDocument::LoadFromDataSet(const TQuery& row) {
  IdAttr = static_cast<int32_t>(row.FieldByName("ID_ATTR").AsInteger());
  SetName(row.FieldByName("NAME_ATTR").AsString());
  IsZipped = row.FieldByName("ISZIPPED").AsInteger() != 0;
  if (ClassDocument && ClassDocument->Templates)
    if (auto* t = static_cast<TTPDocumentTemplate*>(ClassDocument->Templates->ItemByKey(row.FieldByName("KOD_BLANK").AsString())))
      Template = t;
  if (ClassDocument && ClassDocument->Statuses)
    if (auto* s = static_cast<TTPDocumentStatus*>(ClassDocument->Statuses->ItemByKey(row.FieldByName("KOD_STATUS").AsString())))
      State = s;
}

int32_t TTPObjectDocument::LoadToFile(const std::string& file, bool unzip) {
  try {
    TClonedRepTav cloned(*GetObject());
    TQuery& q = cloned.Query();
    q.SetSQL({"select * from DOC_OBJ", "where KOD_OBJ = :KOD_OBJ", "  and KOD_ATTR = :KOD_ATTR",
              "  and KOD_CLASS = :KOD_CLASS", "  and ID_ATTR = :ID_ATTR"});
    BindRow(q, *this, GetObject()->Kod);
    q.Open();
    const platform::bde::TField* content = q.Eof() ? nullptr : q.FindField("FILE_");
    if (!content || content->IsNull() || content->AsBytes().empty()) {
      FilePath.clear();
      std::error_code ec;
      fs::remove(DocumentNativePath(file), ec);
      return 0;
    }
    const std::string bytes = content->AsBytes();
    const platform::bde::TField* md5 = q.FindField("MD5BLOB");
    const platform::bde::TField* zipped = q.FindField("ISZIPPED");
    const int64_t zippedValue = zipped ? zipped->AsInteger() : 0;
    const std::optional<std::string> local = platform::FileMd5Hex(file);
    if (md5 && !md5->IsNull() && local && platform::AnsiSameText(md5->AsString(), *local)) {
      FilePath = file;
      return 1;
    }
    if (zippedValue != 0 && zippedValue != 1) throw std::runtime_error("unknown packing of the document");
    std::string out = bytes;
    if (zippedValue == 1 && unzip) {
      const auto entries = platform::ZipEntries(bytes);
      if (!entries || entries->empty()) throw std::runtime_error("the document's archive cannot be read");
      out = (*entries)[0].bytes;
    }
    if (!ReplaceDocumentFile(DocumentNativePath(file), out)) throw std::runtime_error("the file cannot be written");
    FilePath = file;
    return 1;
  } catch (const std::exception&) {
    FilePath.clear();
    return 0;
  }
}

int32_t TTPObjectDocument::SaveFromFile(const std::string& file, bool zip) {
  try {
    std::string bytes;
    if (!platform::FileExists(file) || !platform::ReadNativeFile(platform::NativePath(file), bytes))
      throw std::runtime_error(FormatText(DocumentsText("Не найден файл %s"), {file}));
    if (zip) {
      const size_t slash = file.find_last_of("/\\");
      const std::string bare = slash == std::string::npos ? file : file.substr(slash + 1);
      std::optional<std::string> archive = platform::ZipOneEntry(bare, bytes);
      if (!archive) throw std::runtime_error("the archive cannot be made");
      bytes = std::move(*archive);
    }
    TClonedRepTav cloned(*GetObject());
    TQuery& q = cloned.Query();
    q.SetSQL({"update DOC_OBJ set", "ISZIPPED=:ISZIPPED, ", "FILE_=:FILE_ ", "where KOD_OBJ = :KOD_OBJ",
              "  and KOD_ATTR = :KOD_ATTR", "  and KOD_CLASS = :KOD_CLASS", "  and ID_ATTR = :ID_ATTR"});
    q.ParamByName("ISZIPPED").AsInteger(zip ? 1 : 0);
    q.ParamByName("FILE_").AsBlob(std::move(bytes));
    BindRow(q, *this, GetObject()->Kod);
    q.ExecSQL();
    return 1;
  } catch (const std::exception&) {
    return 0;
  }
}

void TTPObjectDocument::SaveToDB(TQuery& q, TTPSaveOptions options) {
  TTPObject* object = GetObject();
  q.SetSQL({"select count(*) cnt from DOC_OBJ", "where KOD_OBJ = :KOD_OBJ", "  and KOD_ATTR = :KOD_ATTR",
            "  and KOD_CLASS = :KOD_CLASS", "  and ID_ATTR = :ID_ATTR"});
  BindRow(q, *this, object->DBKod);
  q.ParamByName("KOD_ATTR").AsString(DBKod);
  q.Open();
  const bool exists = q.FieldByName("cnt").AsInteger() > 0;
  q.Close();
  const bool hasFile = !FilePath.empty() && platform::FileExists(FilePath);
  const TTPDocumentTemplate* first = ClassDocument && ClassDocument->Templates && ClassDocument->Templates->Count() > 0
                                         ? static_cast<TTPDocumentTemplate*>(ClassDocument->Templates->GetItem(0))
                                         : nullptr;
  const std::string blank = Template ? Template->Kod : first ? first->Kod : std::string();
  const auto bindValues = [&] {
    BindRow(q, *this, object->DBKod);
    q.ParamByName("KOD_ATTR").AsString(DBKod);
    if (State) q.ParamByName("KOD_STATUS").AsString(State->Kod);
    else q.ParamByName("KOD_STATUS").Clear();
    q.ParamByName("NAME_ATTR").AsString(DBName);
    q.ParamByName("ISZIPPED").AsInteger(hasFile ? 1 : 0);
  };
  bool written = false;
  if (exists && !(options & soDocNoUpdate)) {
    // Without a local file the stored content stays as it is.
    std::vector<std::string> lines = {"update DOC_OBJ set KOD_STATUS = :KOD_STATUS, NAME_ATTR = :NAME_ATTR" +
                                      std::string(hasFile ? ", ISZIPPED = :ISZIPPED" : "") +
                                      (Template || first ? ", KOD_BLANK = :KOD_BLANK" : "")};
    for (const char* l : {"where KOD_OBJ = :KOD_OBJ", "  and KOD_ATTR = :KOD_ATTR", "  and KOD_CLASS = :KOD_CLASS",
                          "  and ID_ATTR = :ID_ATTR"})
      lines.emplace_back(l);
    if (options & soDocNoInsert) lines.emplace_back("  and FILE_ is not null");
    if (options & soDocUpdateOlder)
      for (const char* l : {"  and exists(select * from OBJ", "             where KOD_OBJ = :KOD_OBJ1",
                            "               and KOD_CLASS = :KOD_CLASS1", "               and DATE_MODIFY < :DATE_MODIFY1)"})
        lines.emplace_back(l);
    q.SQL = lines;
    BindRow(q, *this, object->DBKod);
    q.ParamByName("KOD_ATTR").AsString(DBKod);
    if (State) q.ParamByName("KOD_STATUS").AsString(State->Kod);
    else q.ParamByName("KOD_STATUS").Clear();
    q.ParamByName("NAME_ATTR").AsString(DBName);
    if (hasFile) q.ParamByName("ISZIPPED").AsInteger(1);
    if (Template || first) q.ParamByName("KOD_BLANK").AsString(blank);
    if (options & soDocUpdateOlder) {
      q.ParamByName("KOD_OBJ1").AsString(object->DBKod);
      q.ParamByName("KOD_CLASS1").AsString(object->Class->Kod);
      q.ParamByName("DATE_MODIFY1").AsDateTime(DateTimeText(object->DateModify, DatabaseDateTimeFormats()));
    }
    written = q.ExecSQL() > 0;
  } else if (!exists && !(options & soDocNoInsert)) {
    q.SetSQL({"insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, KOD_STATUS, NAME_ATTR, KOD_BLANK, ISZIPPED)",
              "values (:KOD_OBJ, :KOD_CLASS, :KOD_ATTR, :ID_ATTR, :KOD_STATUS, :NAME_ATTR, :KOD_BLANK, :ISZIPPED)"});
    bindValues();
    q.ParamByName("KOD_BLANK").AsString(blank);
    q.ExecSQL();
    written = true;
    if (!hasFile) FilePath.clear();
  }
  q.SQL.clear();
  if (written && hasFile) SaveFromFile(FilePath, true);
}

// TTPObjectDocumentList

TTPObject* TTPObjectDocumentList::GetObject() const { return static_cast<TTPObject*>(Owner); }

void TTPObjectDocumentList::LoadFromDB(TQuery& q) {
  Clear();
  TTPObject* object = GetObject();
  q.SetSQL({"select * from DOC_OBJ", "where KOD_CLASS = :KOD_CLASS", "  and KOD_OBJ = :KOD_OBJ"});
  q.ParamByName("KOD_CLASS").AsString(object->Class->Kod);
  q.ParamByName("KOD_OBJ").AsString(object->Kod);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    TTPClassDocument* kind =
        object->Class->Documents ? object->Class->Documents->DocumentByKey(q.FieldByName("KOD_ATTR").AsString()) : nullptr;
    if (!kind) continue;
    auto* d = new TTPObjectDocument(this, kind);
    d->LoadFromDataSet(q);
    AddItem(d);
  }
  q.Close();
  q.SQL.clear();
  object->DocsLoaded = 1;
}

void TTPObjectDocumentList::SaveToDB(TQuery& q, TTPSaveOptions options) {
  TTPObject* object = GetObject();
  if (options & (soDocDeleteAll | soDocDeleteOlder)) {
    std::vector<std::string> lines = {"delete from DOC_OBJ", "where KOD_OBJ = :KOD_OBJ", "  and KOD_CLASS = :KOD_CLASS"};
    if (options & soDocDeleteOlder)
      for (const char* l : {"  and exists(select * from OBJ", "             where KOD_OBJ = :KOD_OBJ1",
                            "               and KOD_CLASS = :KOD_CLASS1", "               and DATE_MODIFY < :DATE_MODIFY1)"})
        lines.emplace_back(l);
    q.SQL = lines;
    q.ParamByName("KOD_OBJ").AsString(object->DBKod);
    q.ParamByName("KOD_CLASS").AsString(object->Class->Kod);
    if (options & soDocDeleteOlder) {
      q.ParamByName("KOD_OBJ1").AsString(object->DBKod);
      q.ParamByName("KOD_CLASS1").AsString(object->Class->Kod);
      q.ParamByName("DATE_MODIFY1").AsDateTime(DateTimeText(object->DateModify, DatabaseDateTimeFormats()));
    }
    q.ExecSQL();
  }
  for (int32_t i = 0; i < Count(); ++i) GetDocument(i)->SaveToDB(q, options);
}

void TTPObjectDocumentList::AssignDocuments(const TTPObjectDocumentList& other) {
  Clear();
  for (int32_t i = 0; i < other.Count(); ++i) {
    const TTPObjectDocument* source = other.GetDocument(i);
    auto* d = new TTPObjectDocument(this, source->ClassDocument);
    d->Assign(*source);
    AddItem(d);
  }
}

// The XML form: the content goes into a folder beside the XML file.

void TTPObjectDocument::SaveToXML(TXmlWriter& w) const {
  TCommon::SaveToXML(w);
  w.Attribute("IdAttr", std::to_string(IdAttr));
  if (Template) w.Attribute("KodBlank", Template->Kod);
  w.Attribute("StatusOrder", State ? State->Kod : std::string());
  std::string relative;
  const std::string& xmlFile = w.DocumentFile();
  if (!xmlFile.empty()) {
    const TTPObject* object = GetObject();
    const std::string folderName = CorrectFileName(object->Class->Kod + "_" + object->Kod);
    const std::string fileName = CorrectFileName(Kod) + "_" + std::to_string(IdAttr) + ".jexx";
    const std::string folder = xmlFile + ".files/" + folderName + "/";
    const std::string xmlFolder = FolderOf(xmlFile);
    if (platform::ForceDirectories(folder) &&
        const_cast<TTPObjectDocument*>(this)->LoadToFile(folder + fileName, true) == 1) {
      relative = (xmlFile.substr(xmlFolder.size())) + ".files/" + folderName + "/" + fileName;
    }
  }
  w.Attribute("FilePath", relative);
}

void TTPObjectDocument::LoadFromXML(const TXmlElement& e) {
  TCommon::LoadFromXML(e);
  IdAttr = std::stoi(RequiredAttribute(e, "IdAttr"));
  IsZipped = 0;
  std::string text;
  if (ClassDocument && ClassDocument->Templates && e.Attribute("KodBlank") && e.Attribute("KodBlank").Value(text))
    if (auto* t = static_cast<TTPDocumentTemplate*>(ClassDocument->Templates->ItemByKey(text))) Template = t;
  if (ClassDocument && ClassDocument->Statuses && e.Attribute("StatusOrder") && e.Attribute("StatusOrder").Value(text))
    if (auto* s = static_cast<TTPDocumentStatus*>(ClassDocument->Statuses->ItemByKey(text))) State = s;
  FilePath.clear();
  const TTPObject* object = GetObject();
  const std::string& xmlFile = object && object->GetObjectList() ? object->GetObjectList()->XmlDocumentFile : std::string();
  if (e.Attribute("FilePath") && e.Attribute("FilePath").Value(text) && !xmlFile.empty() && StaysInside(text))
    FilePath = FolderOf(xmlFile) + text;
}

void TTPObjectDocumentList::SaveToXML(TXmlWriter& w) const {
  for (int32_t i = 0; i < Count(); ++i) {
    w.StartElement("TTPObjectDocument");
    GetDocument(i)->SaveToXML(w);
    w.EndElement();
  }
}

void TTPObjectDocumentList::LoadFromXML(const TXmlElement& e) {
  TTPObject* object = GetObject();
  for (TXmlElement c = e.FirstChild(); c; c = c.Next()) {
    if (!c.IsElement()) continue;
    std::string kod;
    c.Attribute("Kod").Value(kod);
    TTPClassDocument* kind = object->Class->Documents ? object->Class->Documents->DocumentByKey(kod) : nullptr;
    if (!kind) continue;
    auto* d = LoadedItem(new TTPObjectDocument(this, kind), [&](TTPObjectDocument& doc) { doc.LoadFromXML(c); });
    AddItem(d);
  }
}

}  // namespace kv::planning
