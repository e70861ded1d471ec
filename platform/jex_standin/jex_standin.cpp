// A stand-in for the document libraries JEX3.DLL, JEX3R.DLL and JEX2014.DLL, which do not
// exist here: the names the run-time binds, over a small document, with a journal of every
// call for the tests (JexStandinJournal).
//
// The document: two documents (0 "ORDER", 1 "INVOICE"; the current one is 0), each with a
// blank. Any object has children of any kind by name or by index; the name MISSING and
// indexes of 100 and above find none. An object's value is its path as text ('b'), except a
// field QTY, whose value is the number 12 ('c'); the parameter "PATH" always asks for the
// path, "BAD" gives an unknown kind. Procedures and substitutions named FAIL report failure.
// The substitution SORTDS calls the run-time back: query n (the value after INDEX) is re-sorted
// by the field the text names (KBDE_GetQuery and SortDS, found by name in the process); so
// does the procedure ASSIGNDB, with JEXAssignDB or JEX3RAssignDB on a database of its own.
//
// JEX3R also answers the process-planning libraries: field lists of document objects and
// records (NAME, QTY and "Обозначение"; POS, NAME and MASS; CODE and NAME for an absolute
// record), none for an object named 0, 0, 0, and a refusal when the first number is negative;
// the main window's frame (100, 80, 640 x 480, or "left,top,width,height" from
// $KV_JEX_WINDOW); the printer setup (cancelled when $KV_JEX_PRINTER_SETUP is "cancel", or by
// an empty or "cancel" item of KV_ANSWERS; an item naming an installed printer chooses it), the
// print kind (2, or a KV_ANSWERS item 0-3), and the document and print calls, journalled. A
// document is an XML file <Document><Pages><Page>lines</Page>...</Pages></Document>; printing
// it on the printer chosen (PrintChangePrinter, an index of the platform's printer list) draws
// each page's lines in a frame, A4 at 150 dpi, as one job titled with the file's name (a file
// that is no such document prints one blank page).
//
// "GetVersion" answers "3.5.0.1", or $KV_JEX_VERSION when a test sets it. JEX3 answers with a
// long string (reference count, length, text, zero) that the caller releases; the others with
// a zero-terminated text.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/jex_document.h"
#if defined(KV_JEX3R)
#include "platform/document_printing.h"
#include "platform/printers.h"
#include "platform/scripted_answers.h"
#endif

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace kv::platform;
using namespace kv::platform::jex;

std::string gJournal;
bool gQuiet = false;  // the stand-in's own questions are no calls
// Also appended to the file $KV_STANDIN_JOURNAL names (a program run).
void Log(const std::string& line) {
  if (gQuiet) return;
  gJournal += line + "\n";
  if (const char* file = std::getenv("KV_STANDIN_JOURNAL")) {
    if (std::FILE* f = std::fopen(file, "a")) {
      std::fputs((line + "\n").c_str(), f);
      std::fclose(f);
    }
  }
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string Params(const TIntStringCollection* p) {
  std::string out = "(";
  for (int32_t i = 0; p && i < p->Count; ++i) {
    if (i) out += ",";
    const TIntStringCollectionItem& item = p->Items[i];
    if (item.Kind == kItemString) out += std::string("\"") + (item.Text ? item.Text : "") + "\"";
    else if (item.Kind == kItemNumber) out += Number(item.Number);
    else out += "?";
  }
  return out + ")";
}

std::string KindName(int32_t kind) {
  switch (kind) {
    case 111: case 121: return "PAGE";
    case 112: case 122: return "SECTION";
    case 113: case 123: return "RECORD";
    case 114: case 124: return "FRAME";
    case 115: case 125: return "FIELD";
    default: return std::to_string(kind);
  }
}

class TObject final : public IJexObject {
 public:
  explicit TObject(std::string path) : path_(std::move(path)) {}
  HRESULT QueryInterface(const TGUID&, void** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override {
    const uint32_t left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  IJexObject* ChildByName(int32_t kind, const char* name) override {
    Log("ChildByName " + path_ + " " + KindName(kind) + " " + name);
    if (std::strcmp(name, "MISSING") == 0) return nullptr;
    return new TObject(path_ + "/" + KindName(kind) + ":" + name);
  }
  IJexObject* ChildByIndex(int32_t kind, int32_t index) override {
    Log("ChildByIndex " + path_ + " " + KindName(kind) + " " + std::to_string(index));
    if (index >= 100) return nullptr;
    return new TObject(path_ + "/" + KindName(kind) + "#" + std::to_string(index));
  }
  char Value(const TIntStringCollection* params, const char** text, double* number) override {
    Log("Value " + path_ + " " + Params(params));
    const char* first = params && params->Count > 0 && params->Items[0].Kind == kItemString ? params->Items[0].Text : "";
    if (std::strcmp(first, "BAD") == 0) return '?';
    if (std::strcmp(first, "PATH") != 0 && path_.size() >= 10 && path_.compare(path_.size() - 10, 10, "/FIELD:QTY") == 0) {
      *number = 12;
      return kValueNumber;
    }
    *text = path_.c_str();
    return kValueText;
  }
  IJexObject* Blank() override {
    if (path_.find('/') != std::string::npos) return nullptr;
    return new TObject(path_ + "/BLANK");
  }

 private:
  ~TObject() = default;
  std::string path_;
  uint32_t refs_ = 1;
};

const char* const kDocuments[] = {"ORDER", "INVOICE"};

struct TBase {
  std::string Caption;
  bool Visible = true;
  int32_t Grid = 0;
};
std::map<int32_t, TBase> gBases;
std::string gResource = "RES";
int32_t gCurrentBase = 0;
int gFocusCalls = 0;

std::string VersionText() {
  const char* v = std::getenv("KV_JEX_VERSION");
  return v ? v : "3.5.0.1";
}

std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : "nil"; }

}  // namespace

// ---------------------------------------------------------------- documents and procedures

STANDIN_EXPORT void JEX_GetDocument(IJexObject** out) {
  Log("GetDocument");
  *out = new TObject(kDocuments[0]);
}
STANDIN_EXPORT void JEX_GetDocumentIndex(IJexObject** out, int32_t index) {
  Log("GetDocumentIndex " + std::to_string(index));
  *out = index >= 0 && index < 2 ? new TObject(kDocuments[index]) : nullptr;
}
STANDIN_EXPORT int32_t JEX_GetDocumentCurrentIndex() {
  Log("GetDocumentCurrentIndex");
  return 0;
}

namespace {
std::string Path(IJexObject* node) {
  const char* text = "";
  double n = 0;
  TIntStringCollectionItem path{};
  path.Kind = kItemString;
  path.Text = "PATH";
  const TIntStringCollection params{1, 0, &path};
  gQuiet = true;
  const char kind = node ? node->Value(&params, &text, &n) : 0;
  gQuiet = false;
  return kind == kValueText ? text : node ? "?" : "nil";
}
}  // namespace

namespace {
// The value after the keyword `word` in a procedure's pairs; null when it is not there.
const TIntStringCollectionItem* After(const TIntStringCollection* params, int32_t word) {
  for (int32_t i = 0; params && i + 1 < params->Count; i += 2)
    if (params->Items[i].Kind == kItemNumber && params->Items[i].Number == word) return &params->Items[i + 1];
  return nullptr;
}

// A long string of the shared heap (malloc here): reference count, length, text, zero.
char* NewLongText(const std::string& text) {
  if (text.empty()) return nullptr;
  auto* block = static_cast<char*>(std::malloc(8 + text.size() + 1));
  if (!block) return nullptr;
  const int32_t header[2] = {1, static_cast<int32_t>(text.size())};
  std::memcpy(block, header, sizeof header);
  std::memcpy(block + 8, text.c_str(), text.size() + 1);
  return block + 8;
}
void FreeLongText(char* s) {
  if (s) std::free(s - 8);
}
std::string Shown(const char* s) {
  if (!s) return "nil";
  std::string out = "\"";
  for (const char* c = s; *c; ++c) out += *c == '\r' ? std::string("\\r") : *c == '\n' ? std::string("\\n") : std::string(1, *c);
  return out + "\"";
}

// ASSIGNDB, CAPTION$ name [, INDEX kind]: a database of the library's own (BDE unless the kind
// says 0 ADO or 2 InterBase) set up by the run-time from the program's database of that name.
// Its switches start at 2, so the journal shows which ones the run-time wrote.
void AssignDatabase(const TIntStringCollection* params) {
  const TIntStringCollectionItem* name = After(params, 142);
  const TIntStringCollectionItem* kind = After(params, 148);
  TJexDatabase db{};
  db.Size = sizeof db;
  db.Kind = kind && kind->Kind == kItemNumber ? static_cast<int32_t>(kind->Number) : kDatabaseBde;
  db.Exclusive = db.KeepConnection = db.ReadOnly = db.LoginPrompt = 2;
  db.Temporary = 1;
  db.TransIsolation = kReadCommitted;
  db.Params = NewLongText("SERVER NAME=LOCAL\r\nUSER_NAME=LIB\r\n");
#if defined(KV_JEX3)
  const char* exportName = "JEXAssignDB";
#else
  const char* exportName = "JEX3RAssignDB";
#endif
  auto assign = reinterpret_cast<void (*)(TJexDatabase*, char*, char**)>(dlsym(RTLD_DEFAULT, exportName));
  if (!assign) return;
  char* nameText = NewLongText(name && name->Kind == kItemString && name->Text ? name->Text : "");
  char* out = NewLongText("OLD");
  assign(&db, nameText, &out);
  Log(std::string("AssignDB kind ") + std::to_string(db.Kind) + " exclusive " + std::to_string(db.Exclusive) +
      " keep " + std::to_string(db.KeepConnection) + " readonly " + std::to_string(db.ReadOnly) + " login " +
      std::to_string(db.LoginPrompt) + " temporary " + std::to_string(db.Temporary) + " isolation " +
      std::to_string(db.TransIsolation) + " name " + Shown(db.DatabaseName) + " connection " +
      Shown(db.ConnectionString) + " params " + Shown(out));
  for (char* text : {nameText, out, db.DatabaseName, db.ConnectionString, db.Params}) FreeLongText(text);
}
}  // namespace

STANDIN_EXPORT bool JEX_QELCallProc(IJexObject* node, const char* name, const TIntStringCollection* params) {
  Log("CallProc " + Path(node) + " " + name + Params(params));
  if (std::strcmp(name, "ASSIGNDB") == 0) AssignDatabase(params);
  return std::strcmp(name, "FAIL") != 0;
}
namespace {
// SORTDS: SortDS (query, field, ascending) on the run-time's query.
void SortBack(const TIntStringCollection* params, const char* field) {
  const TIntStringCollectionItem* index = After(params, 148);
  const int32_t query = index ? static_cast<int32_t>(index->Number) : 0;
  auto getQuery = reinterpret_cast<void* (*)(int32_t)>(dlsym(RTLD_DEFAULT, "KBDE_GetQuery"));
  auto sort = reinterpret_cast<void (*)(void*, char*, bool)>(dlsym(RTLD_DEFAULT, "SortDS"));
  if (!getQuery || !sort || !field) return;
  // A constant long string: reference count -1, length, the text, a zero.
  std::string block(8, '\0');
  const int32_t header[2] = {-1, static_cast<int32_t>(std::strlen(field))};
  std::memcpy(block.data(), header, sizeof header);
  block += field;
  block += '\0';
  sort(getQuery(query), block.data() + 8, false);
}
}  // namespace

STANDIN_EXPORT bool JEX_QELPodstanovkaStr(IJexObject* node, const char* name, const TIntStringCollection* params,
                                          const char* text) {
  Log("PodstanovkaStr " + Path(node) + " " + name + Params(params) + " " + Text(text));
  if (std::strcmp(name, "SORTDS") == 0) SortBack(params, text);
  return std::strcmp(name, "FAIL") != 0;
}
STANDIN_EXPORT bool JEX_QELPodstanovka(IJexObject* node, const char* name, const TIntStringCollection* params,
                                       int32_t low, int32_t high) {
  Log("Podstanovka " + Path(node) + " " + name + Params(params) + " " + std::to_string(low) + " " +
      std::to_string(high));
  return std::strcmp(name, "FAIL") != 0;
}

// ---------------------------------------------------------------- the data-bases list

STANDIN_EXPORT void JEX_JexBasesAdd(int32_t n, const char* caption, bool visible, int32_t gridNumber, void* grid,
                                    const char* where, int32_t mode) {
  Log("BasesAdd " + std::to_string(n) + " " + Text(caption) + " " + std::to_string(visible) + " " +
      std::to_string(gridNumber) + " " + (grid ? "grid" : "nil") + " " + Text(where) + " " + std::to_string(mode));
  gBases[n] = {caption ? caption : "", visible, gridNumber};
}
STANDIN_EXPORT bool JEX_JexBasesGet(int32_t n, const char** caption, bool* visible, int32_t* gridNumber) {
  Log("BasesGet " + std::to_string(n));
  auto it = gBases.find(n);
  if (it == gBases.end()) return false;
  *caption = it->second.Caption.c_str();
  *visible = it->second.Visible;
  *gridNumber = it->second.Grid;
  return true;
}
STANDIN_EXPORT void JEX_JexBasesChange(int32_t n, const char* caption, bool visible, int32_t gridNumber, void* grid) {
  Log("BasesChange " + std::to_string(n) + " " + Text(caption) + " " + std::to_string(visible) + " " +
      std::to_string(gridNumber) + " " + (grid ? "grid" : "nil"));
  gBases[n] = {caption ? caption : "", visible, gridNumber};
}
STANDIN_EXPORT void JEX_JexBasesActive(int32_t n) {
  Log("BasesActive " + std::to_string(n));
  gCurrentBase = n;
}
STANDIN_EXPORT void JEX_JexBasesSetFocus(int32_t n) { Log("BasesSetFocus " + std::to_string(n)); }
STANDIN_EXPORT void JEX_JexBasesReset() {
  Log("BasesReset");
  gBases.clear();
}
STANDIN_EXPORT const char* JEX_GetCurrentResource() {
  Log("GetCurrentResource");
  return gResource.c_str();
}
STANDIN_EXPORT void JEX_SetCurrentResource(const char* text) {
  Log("SetCurrentResource " + Text(text));
  gResource = text ? text : "";
}
STANDIN_EXPORT void JEX_SetCurrentResourceName(const char* text) { Log("SetCurrentResourceName " + Text(text)); }

// ---------------------------------------------------------------- the console's grid hooks

STANDIN_EXPORT void* JEX_GetParentDBGrid() { return &gFocusCalls; }
STANDIN_EXPORT void JEX_SetFocus(void*) { ++gFocusCalls; }

#if !defined(KV_JEX3)
// ---------------------------------------------------------------- JEX3R and JEX2014 only

STANDIN_EXPORT const char* JexBasesTreeGetCaption() { return "TREE"; }
STANDIN_EXPORT bool JexBasesTreeGetVisible() { return true; }
STANDIN_EXPORT void JexBasesSetTree(int32_t tree) { Log("SetTree " + std::to_string(tree)); }
STANDIN_EXPORT void JexBasesTreeChangeVisibleColumns() { Log("TreeChangeVisibleColumns"); }
STANDIN_EXPORT void JexBases_TreeBeginUpdate() { Log("TreeBeginUpdate"); }
STANDIN_EXPORT void JexBases_TreeEndUpdate() { Log("TreeEndUpdate"); }
STANDIN_EXPORT void JEX_ProcessMessage(int32_t msg, void*) { Log("ProcessMessage " + std::to_string(msg)); }
STANDIN_EXPORT void JEX_Initialize(const char* file) { Log("Initialize " + Text(file)); }
STANDIN_EXPORT void JEX_Finalize() { Log("Finalize"); }
STANDIN_EXPORT void JEX_ShowJexWindow() { Log("ShowJexWindow"); }
STANDIN_EXPORT void JEX_HideJexWindow() { Log("HideJexWindow"); }
STANDIN_EXPORT void JEX_JexMessageLoop() { Log("JexMessageLoop"); }
STANDIN_EXPORT void JEX_LoadIni() { Log("LoadIni"); }
STANDIN_EXPORT int32_t JEX_GetCurrentBase() {
  Log("GetCurrentBase");
  return gCurrentBase;
}
#endif

#if defined(KV_JEX3R)
// ---------------------------------------------------------------- what the planning libraries call

namespace {

bool FillFields(const std::string& call, int32_t first, bool empty, IJexTextList* list,
                std::initializer_list<const char*> names) {
  Log(call);
  if (!list || first < 0) return false;
  if (!empty)
    for (const char* name : names) list->Add(name);
  return true;
}

}  // namespace

STANDIN_EXPORT bool JEX_GetFieldsFromJEXObject(int32_t a, int32_t b, int32_t c, IJexTextList* list) {
  return FillFields("FieldsFromJEXObject " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c), a,
                    a == 0 && b == 0 && c == 0, list, {"NAME", "QTY", "\xCE\xE1\xEE\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5"});
}
STANDIN_EXPORT bool JEX_GetFieldsFromRecord(int32_t a, int32_t b, int32_t c, IJexTextList* list) {
  return FillFields("FieldsFromRecord " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c), a,
                    a == 0 && b == 0 && c == 0, list, {"POS", "NAME", "MASS"});
}
STANDIN_EXPORT bool JEX_GetFieldsFromAbsRecord(int32_t a, int32_t b, IJexTextList* list) {
  return FillFields("FieldsFromAbsRecord " + std::to_string(a) + "," + std::to_string(b), a, a == 0 && b == 0, list,
                    {"CODE", "NAME"});
}
STANDIN_EXPORT const TJexWindowFrame* JEX_GetJexWindowHandle() {
  static TJexWindowFrame frame;
  frame = {100, 80, 640, 480};
  if (const char* given = std::getenv("KV_JEX_WINDOW"))
    std::sscanf(given, "%d,%d,%d,%d", &frame.Left, &frame.Top, &frame.Width, &frame.Height);
  Log("GetJexWindowHandle");
  return &frame;
}
namespace {
int32_t gPrinter = -1;
std::string gDocument;                  // the loaded file's name
kv::platform::TDocumentPageLines gPages;  // its pages' lines

void ReadDocument(const std::string& file) {
  gDocument = file;
  // A file that is no document prints as one blank page.
  gPages = kv::platform::ReadDocumentPageLines(file).value_or(kv::platform::TDocumentPageLines(1));
}

void PrintPages() {
  const size_t slash = gDocument.find_last_of("/\\");
  kv::platform::PrintDocumentPageLines(gPrinter, slash == std::string::npos ? gDocument : gDocument.substr(slash + 1),
                                       gPages);
}
}  // namespace

STANDIN_EXPORT bool PrinterSetup() {
  Log("PrinterSetup");
  const char* answer = std::getenv("KV_JEX_PRINTER_SETUP");
  if (answer && std::strcmp(answer, "cancel") == 0) return false;
  if (const std::optional<std::string> item = kv::platform::NextScriptedText()) {
    if (item->empty() || *item == "cancel") return false;
    const int index = kv::platform::PrinterIndex(*item);
    if (index >= 0) gPrinter = index;
  }
  return true;
}
STANDIN_EXPORT uint8_t PrintKindDialog() {
  Log("PrintKindDialog");
  if (const std::optional<std::string> item = kv::platform::NextScriptedText())
    if (item->size() == 1 && (*item)[0] >= '0' && (*item)[0] <= '3') return static_cast<uint8_t>((*item)[0] - '0');
  return 2;
}
STANDIN_EXPORT void PrintChangePrinter(int32_t index) {
  Log("PrintChangePrinter " + std::to_string(index));
  gPrinter = index;
}
STANDIN_EXPORT void LoadDoc(const char* file) {
  Log("LoadDoc " + Text(file));
  ReadDocument(file ? file : "");
}
STANDIN_EXPORT void PrintDocument(int32_t first, int32_t second, uint8_t kind) {
  Log("PrintDocument " + std::to_string(first) + "," + std::to_string(second) + "," + std::to_string(kind));
  PrintPages();
}
STANDIN_EXPORT void PrintDoc(const char* file) { Log("PrintDoc " + Text(file)); }
STANDIN_EXPORT void PrintDocWithConfig(const char* file, const char* config) {
  Log("PrintDocWithConfig " + Text(file) + " " + Text(config));
}
#endif

// ---------------------------------------------------------------- versions and the journal

#if defined(KV_JEX3)
STANDIN_EXPORT char* GetVersion() { return NewLongText(VersionText()); }
#else
STANDIN_EXPORT const char* GetVersion() {
  static std::string text;
  text = VersionText();
  return text.c_str();
}
#endif

// For the tests: the journal so far, emptied by reading it.
STANDIN_EXPORT const char* JexStandinJournal() {
  static std::string last;
  last = gJournal;
  gJournal.clear();
  return last.c_str();
}
