/*
 * Carries out the interpreter statements that read and write model properties and that save, load
 * and unload the program's model. The handlers take their operands from the bus as copies and
 * clear it before they report; GETPROP and PUTPROP clear it only after the transfer, since their
 * target or source is a cell there. They share ProgramModel, ModelFileName, the global class table
 * and one pending reset request. A load that replaces the model first keeps the root's change
 * callback, then detaches variables from model arrays, drops the old model, builds the new one and
 * gives the callback to its root.
 */
#include "runtime/model/model_statements.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>
#include <string_view>

#include "core/dma.h"
#include "core/file_names.h"
#include "core/heap_string.h"
#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/model/class_description.h"
#include "runtime/model/class_model.h"
#include "runtime/model/frames_model.h"
#include "runtime/model/model_export.h"
#include "runtime/model/program_model.h"
#include "runtime/model/rec.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

constexpr int kErrConstruct = 1;
constexpr int kErrKind = 60;
constexpr int kErrWrite = 82;
constexpr int kStatementErrNoModel = 96;
constexpr int kErrNoClass = 97;
constexpr int kErrNotString = 103;
constexpr int kErrBadModel = 104;
constexpr int kErrNoFile = 128;
constexpr int kErrCompile = 129;
constexpr int kErrNoPath = 158;
// The record variable's cell: its data-block offset, its type signature in the cell below.

bool HasModel() { return ProgramModel && ProgramModel->Root(); }

// No model: the statement's cells go and error 96 is reported.
bool ModelMissing() {
  // On true the caller must return at once: the bus is already cleared and the error reported.
  if (HasModel()) return false;
  QelClearBus();
  QelReportError(0, kStatementErrNoModel);
  return true;
}

TOperandBus& StatementBus() { return OperandBus; }

void StatementReportWith(int number, const std::string& context) {
  // The context is set before the report, because QelReportError itself is given only numbers.
  ErrorContext = context;
  QelReportError(0, number);
}

// The bus string of cell i as a text (empty for a nil string).
std::string BusText(int i) {
  // Cells count from 1. A bad index and a non-string cell also give an empty text, so callers that
  // must tell these apart test BusCellIsString themselves. The result is a copy and outlives
  // QelClearBus.
  if (i < 1 || i > StatementBus().BusTop || !BusCellIsString(i)) return {};
  return std::string(HeapStrView(StatementBus().Cells[i].HeapStr()));
}

// The class of the current method frame, the root outside methods.
TKClass* StartClass() {
  if (!ProgramModel) return nullptr;
  // Inside a method, paths start at the method's own object; a negative class index, or one
  // without a class, falls back to the root.
  if (VariablesCreated && Variables.Current && Variables.Current->ClassIndex >= 0)
    if (TKClass* c = ProgramModel->Class(Variables.Current->ClassIndex)) return c;
  return ProgramModel->Root();
}

bool HasPath(TKClass& c, std::string_view path) {
  // The type starts at -1, and the path counts as found once PathTypeInfo has set it to 0 or more.
  int32_t type = -1, kind = 0;
  c.PathTypeInfo(path, type, kind);
  return type >= 0;
}

// A property path from class `c`: the class the property belongs to and its path there.
TKClass* ResolvePath(TKClass* c, std::string path, std::string& found, int depth = 0) {
  // The path is tried as it stands, then without a leading own name, and last with its first part
  // as a class name. For PUMP.RATE, when c has no such path, class PUMP is looked up and RATE is
  // tried there. Each step removes the text up to the first dot, and the depth limit bounds the
  // recursion.
  if (!c || path.empty() || depth > 64) return nullptr;
  if (HasPath(*c, path)) {
    found = path;
    return c;
  }
  const size_t dot = path.find('.');
  if (dot == std::string::npos) return nullptr;
  const std::string own = platform::AnsiUpperCase(HeapStrView(c->ObjectName()));
  if (!own.empty() && platform::AnsiUpperCase(path).find(own) != std::string::npos &&
      HasPath(*c, std::string_view(path).substr(dot + 1))) {
    // The prefix goes only when the rest names a property of c, so found is a path that c itself
    // can resolve.
    found = path.substr(dot + 1);
    return c;
  }
  int32_t index = -1;
  const std::string name = path.substr(0, dot);
  if (!ProgramModel->FindClass(name.c_str(), index)) return nullptr;
  return ResolvePath(ProgramModel->Class(index), path.substr(dot + 1), found, depth + 1);
}

// Cell 1's path resolved; nullptr when it names no property.
TKClass* PathOfCell1(std::string& given, std::string& found) {
  given = BusText(1);
  // ResolvePath splits at dots, so backslashes are turned first. The caller gets this form in
  // given even when nothing is found, for use in the error text.
  std::replace(given.begin(), given.end(), '\\', '.');
  return ResolvePath(StartClass(), given, found);
}

bool IsStringVariable(int t) { return t >= tag::GlobalStringFirst && t <= tag::FrameStringLast; }
bool IsNumberVariable(int t) {
  // These tests rely on the order of the tag values. VVariableFromBus itself is left out on both
  // sides, so it is never taken for a number variable.
  return (t >= tag::LastErrorNumber && t <= tag::GlobalNumberLast) ||
         (t >= tag::FrameNumberFirst && t < tag::VVariableFromBus) || t > tag::VVariableFromBus;
}

void StoreNumberVariable(int t, double v) {
  // Tags above VVariableFromBus carry the variable's number offset by 2000, which is taken off
  // before the store.
  if (t > tag::VVariableFromBus) QelSetV(t - 2000, v);
  else QelSetNumber(t, v);
}

// The frame's descriptor of a 1598 cell; nullptr when it has none.
const TVarDescriptor* DescriptorOf(const TOperandCell& c) {
  if (!VariablesCreated || !Variables.Current) return nullptr;
  const auto& d = Variables.Current->Stores->Descriptors;
  // The cell's first word is an index into the current frame's descriptors; it is checked at both
  // ends because it is signed.
  const int k = c.Word(0);
  return k >= 0 && static_cast<size_t>(k) < d.size() ? &d[static_cast<size_t>(k)] : nullptr;
}

// A dynamic array's element type fits a list property of `type`.
bool ListFits(int32_t type, int32_t elementType) {
  // Lists of booleans, chars and records match no element type, so GETPROP and PUTPROP both refuse
  // them with error 60.
  return (type == kRecInteger && elementType == elem::Int32) ||
         (type == kRecString && elementType == elem::String) ||
         (type == kRecReal && elementType == elem::Double);
}

// The slot of the dynamic array of the 1598 cell i, its element type in `elementType`.
uint8_t* ArraySlot(int i, int32_t& elementType) {
  const TVarDescriptor* d = DescriptorOf(StatementBus().Cells[i]);
  // Only a descriptor with Count -1 is accepted. The result is the address of the array pointer,
  // not of the array, which lets GetList put another array there.
  if (!d || d->Count != -1 || !StatementBus().BusAddress[i]) return nullptr;
  elementType = StatementBus().BusElementType[i];
  return static_cast<uint8_t*>(StatementBus().BusAddress[i]);
}

// The record variable of the 132 cell i, holding a value of the model's record `f` (its
// strings where the model's value has them); nullptr when it does not.
uint8_t* RecordPlace(int i, TKClass& c, const TFldDiscriptor* f, std::string_view path, int32_t size) {
  // At least one byte is asked for, so a size of 0 still makes a valid request.
  uint8_t* place = QelDataBlockAddress(AddressOf(StatementBus().Cells[i]), std::max(size, 1));
  if (!place || !f) return nullptr;
  struct Collect {
    uint8_t* base;
    std::vector<int32_t> at;
  } strings{place, {}};
  // A path ending in a bracket names one element. For a field of five elements, A[2] visits the
  // strings of one element and A those of all five.
  const bool one = !path.empty() && path.back() == ']';
  // Only the addresses of string places are gathered here and no string is read: until
  // QelRecordPlaces agrees, the variable's bytes may be something else.
  c.Records.ForEachString(
      place, f,
      [](void* obj, PHeapStr* s) {
        auto* k = static_cast<Collect*>(obj);
        k->at.push_back(static_cast<int32_t>(reinterpret_cast<uint8_t*>(s) - k->base));
      },
      &strings, one ? 1 : f->Elements());
  // The offsets are passed on in ascending order, whatever order the walk met them in.
  std::sort(strings.at.begin(), strings.at.end());
  return QelRecordPlaces(*Variables.Current, place, size, strings.at) ? place : nullptr;
}

// The list property's own array, which a variable may share through IMPORT.
const void* PropertyValue(TKClass& c, std::string_view path) {
  TAbstractKClass& a = c;
  TKProperty* p = a.GetProperty(c.FindPropertyByPath(std::string(path).c_str()));
  // The result serves for comparing addresses: an array that is the property's own must be neither
  // freed by GETPROP nor copied onto itself by PUTPROP.
  return p ? p->Value : nullptr;
}

void FreeArrayItems(TDMA* a, int32_t elementType) {
  // Only strings own memory outside the array. The array itself stays, and the caller deletes it.
  if (!a || elementType != elem::String) return;
  for (int32_t k = 0; k <= a->Last; ++k) {
    PHeapStr s;
    std::memcpy(&s, a->ItemPtr(k), sizeof s);
    HeapStrFree(s);
  }
}

// GETPROP into a record variable: 0, or the error to report.
int GetRecord(TKClass& c, const std::string& path, int top) {
  // A record needs three cells: with top at 3, the path is in cell 1, the type signature in cell 2
  // and the variable in cell 3.
  if (top < 3 || !BusCellIsString(top - 1)) return kErrKind;
  const std::string signature = BusText(top - 1);
  if (signature.empty()) return kErrConstruct;
  if (!c.Records.SameType(path, signature)) return kErrKind;
  std::string own;
  int32_t size = 0;
  void* copy = c.GetRecordCopy(path, own, size);
  if (!copy) return kErrKind;
  const TFldDiscriptor* f = c.Records.FindField(path);
  uint8_t* place = RecordPlace(top, c, f, path, size);
  if (!place || !f) {
    // The copy owns its strings, so they are freed before the block that points to them.
    c.Records.FreeFieldData(f, copy, path);
    std::free(copy);
    return kErrKind;
  }
  // The variable has the property's layout: its strings stand where the copy's do.
  c.Records.FreeFieldData(f, place, path);
  // The bytes include the string pointers, so the strings now belong to the variable and only the
  // block of the copy is freed.
  std::memcpy(place, copy, static_cast<size_t>(size));
  std::free(copy);
  return 0;
}

// GETPROP into a dynamic array; false on a kind mismatch.
bool GetList(TKClass& c, const std::string& path, int32_t type, int top) {
  int32_t elementType = 0;
  uint8_t* slot = ArraySlot(top, elementType);
  // A list of another element kind would be read with the wrong item layout.
  if (!slot || !ListFits(type, elementType)) return false;
  // The copy is made before the old array is touched, so a failure leaves the variable as it was.
  TDMA* copy = c.GetListCopy(path);
  if (!copy) return false;
  TDMA* old = nullptr;
  std::memcpy(&old, slot, sizeof old);
  // After an IMPORT the variable may hold the property's own array, which belongs to the model.
  // Then nothing is freed; the variable just gets its copy and stops sharing.
  if (old && old != PropertyValue(c, path)) {
    FreeArrayItems(old, elementType);
    delete old;
  }
  std::memcpy(slot, &copy, sizeof copy);
  return true;
}

// GETPROP into a typed variable (1600); false on a kind mismatch.
bool GetTyped(TKClass& c, const std::string& path, int32_t type, int top) {
  void* address = StatementBus().BusAddress[top];
  const int32_t et = StatementBus().BusElementType[top];
  if (!address) return false;
  // An Int32 variable takes integers, rounded reals and booleans as 0 or 1. Double takes integers
  // and reals, and a string variable takes strings only.
  if (et == elem::Int32 && (type == kRecInteger || type == kRecReal || type == kRecBoolean)) {
    int32_t v = 0;
    if (type == kRecInteger) v = c.GetIntegerByName(path.c_str(), 0);
    else if (type == kRecReal) v = QelRoundInt(c.GetRealByName(path.c_str(), 0));
    else v = c.GetBooleanByName(path.c_str(), 0) ? 1 : 0;
    std::memcpy(address, &v, sizeof v);
    return true;
  }
  if (et == elem::Double && (type == kRecInteger || type == kRecReal)) {
    const double v = type == kRecInteger ? c.GetIntegerByName(path.c_str(), 0)
                                          : c.GetRealByName(path.c_str(), 0);
    std::memcpy(address, &v, sizeof v);
    return true;
  }
  if (et == elem::String && type == kRecString) {
    PHeapStr old;
    std::memcpy(&old, address, sizeof old);
    HeapStrFree(old);
    // The string handed over here becomes the variable's own, so it is not disposed of; the
    // variable's former string was freed just before.
    PHeapStr s = c.GetStringByName(path.c_str(), "");
    std::memcpy(address, &s, sizeof s);
    return true;
  }
  return false;
}

// GETPROP: 0, or the error to report.
int GetInto(TKClass& c, const std::string& path, int top) {
  int32_t type = -1, kind = 0;
  c.PathTypeInfo(path, type, kind);
  const int t = StatementBus().Cells[top].Tag;
  // The empty branches below leave this false on purpose: a record needs a record variable and a
  // list needs an array variable, and any other pair ends in error 60. Sorting these out first
  // means that the later branches see single values only.
  bool done = false;
  if (t == tag::WholeRecord) {
    if (type == kRecRecord) return GetRecord(c, path, top);
  } else if (type == kRecRecord) {
  } else if (t == tag::DeclaredVariable) {
    done = kind == 1 && GetList(c, path, type, top);
  } else if (kind == 1) {
  } else if (t == tag::TypedVariable) {
    done = GetTyped(c, path, type, top);
  } else if (IsStringVariable(t)) {
    if ((done = type == kRecString)) QelTakeString(t, c.GetStringByName(path.c_str(), ""));
  } else if (IsNumberVariable(t)) {
    if (type == kRecInteger) StoreNumberVariable(t, c.GetIntegerByName(path.c_str(), 0));
    else if (type == kRecReal) StoreNumberVariable(t, c.GetRealByName(path.c_str(), 0));
    // A boolean is refused here, though a typed Int32 variable accepts one.
    done = type == kRecInteger || type == kRecReal;
  }
  return done ? 0 : kErrKind;
}

// The reverse of GetInto, led by the property's type instead of the target's tag. A false result
// makes PUTPROP report error 60 with the path.
bool PutFrom(TKClass& c, const std::string& path, int top) {
  int32_t type = -1, kind = 0;
  c.PathTypeInfo(path, type, kind);
  const int t = StatementBus().Cells[top].Tag;
  if (type == kRecRecord) {
    if (t != tag::WholeRecord || top < 3 || !BusCellIsString(top - 1)) return false;
    const std::string signature = BusText(top - 1);
    const TFldDiscriptor* f = c.Records.FindField(path);
    // The field must exist and the signature must match before the variable's bytes are treated as
    // this record type.
    if (!f || !c.Records.SameType(path, signature)) return false;
    const int32_t size = c.Records.FieldSize(f);
    uint8_t* place = RecordPlace(top, c, f, path, size);
    return place && c.SetRecordByName(path, signature, place);
  }
  if (kind == 1) {
    int32_t elementType = 0;
    uint8_t* slot = t == tag::DeclaredVariable ? ArraySlot(top, elementType) : nullptr;
    if (!slot || !ListFits(type, elementType)) return false;
    TDMA* array = nullptr;
    // The slot may be unaligned, so the pointer is copied out of it bytewise.
    std::memcpy(&array, slot, sizeof array);
    if (array == PropertyValue(c, path)) return true;  // the variable is the property
    return c.SetDataByName(path, array);
  }
  if (type == kRecString) {
    if (!BusCellIsString(top)) return false;
    return c.SetTextByName(path, BusText(top).c_str());
  }
  if (!BusCellIsNumber(top) || t == tag::DeclaredVariable) return false;
  const double v = StatementBus().Cells[top].Number();
  // Integers are stored rounded, and any non-zero number makes a boolean 1. A char property ends
  // in the default branch and is refused.
  switch (type) {
    case kRecInteger: return c.SetIntegerByName(path.c_str(), QelRoundInt(v));
    case kRecReal: return c.SetRealByName(path.c_str(), v);
    case kRecBoolean: return c.SetBooleanByName(path.c_str(), v != 0 ? 1 : 0);
    default: return false;
  }
}

}  // namespace

void QelOpGetProp() {
  // The height is read before ModelMissing, which clears the bus when there is no model.
  const int top = StatementBus().BusTop;
  if (ModelMissing()) return;
  std::string given, path;
  TKClass* c = top >= 2 ? PathOfCell1(given, path) : nullptr;
  if (!c) {
    QelClearBus();
    QelReportError(0, kErrNoPath);
    return;
  }
  // The value is stored while the bus still stands, because the target is described by its cells.
  // The error is held back until the bus is clear.
  const int error = GetInto(*c, path, top);
  QelClearBus();
  if (error) QelReportError(0, error);
}

void QelOpPutProp() {
  const int top = StatementBus().BusTop;
  if (ModelMissing()) return;
  std::string given, path;
  TKClass* c = top >= 2 ? PathOfCell1(given, path) : nullptr;
  // The path given stays available when it resolves to nothing, so the report for error 158 can
  // name it too. With fewer than two cells it is empty.
  const std::string context = " property path: " + given;
  if (!c) {
    QelClearBus();
    StatementReportWith(kErrNoPath, context);
    return;
  }
  const bool done = PutFrom(*c, path, top);
  QelClearBus();
  if (!done) StatementReportWith(kErrKind, context);
}

// --- SAVEMODEL, LOADMODEL, UNLOADMODEL -----------------------------------------------------

namespace {

std::string UpperExt(std::string_view file) {
  // Upper case makes .kcs and .KCS choose the same branch; the result keeps its dot.
  return platform::AnsiUpperCase(fname::ExtractFileExt(file));
}

// The binary model (a whole table, or one class's tree) into the file.
bool WriteBinary(const std::string& file, int32_t index) {
  try {
    TFileStream out;
    if (!out.Open(platform::NativePath(file), TFileStream::Mode::Create)) return false;
    // A negative index stands for the whole table. Failures in either call, thrown as exceptions,
    // become false and lead to error 82.
    if (index < 0) ProgramModel->SaveAll(out);
    else ProgramModel->SaveToStream(out, index);
    return true;
  } catch (...) {
    return false;
  }
}

// The model's root, keeping the change callback of the root it replaces.
struct TKeptCallback {
  TChangeProc Code = nullptr;
  void* Data = nullptr;
  // This must be constructed while the old model still exists, as it reads the callback from that
  // root.
  TKeptCallback() {
    if (TKClass* r = HasModel() ? ProgramModel->Root() : nullptr) {
      Code = r->OnChangeCode;
      Data = r->OnChangeData;
    }
  }
  void GiveToRoot() const {
    // After a failed load there may be no root, and then the callback is simply not passed on.
    if (Code && HasModel()) ProgramModel->Root()->SetChangeCallback(Code, Data);
  }
};

// Forgets whichever model the program has.
void DropModel() {
  // Variables that share arrays with the model let go first; otherwise they would point to freed
  // memory after FreeModel.
  QelDetachModelArrays();
  // This has to be compared before ProgramModel is set to null. The global table is emptied at the
  // end, not deleted, and can be filled again.
  const bool global = ProgramModel == &GlobalClassTable();
  ProgramModel = nullptr;
  FreeModel();
  if (global) GlobalClassTable().DestroyAll();
}

void ReadImportsAgain() {
  if (HasModel() && VariablesCreated && Variables.Current) QelReadImports();
}

void LoadCompiled(const std::string& file) {
  DropModel();
  std::vector<std::string> errors;
  TKClass* root = nullptr;
  // The class name is the bare file name in capitals: models\pump.kcs gives PUMP.
  const std::string name = platform::AnsiUpperCase(fname::ChangeFileExt(fname::ExtractFileName(file), ""));
  if (!CompileModel(file, name, root, errors) || !root) {
    // A failed compile may leave some classes in the global table, so it is emptied. The old model
    // is already gone, and the program goes on without one.
    GlobalClassTable().DestroyAll();
    ModelFileName.clear();
    SaveErrorListing(errors, file);
    const std::string ert = fname::ChangeFileExt(file, ".ERT");
    StatementReportWith(kErrCompile, " " + file + platform::FromUtf8(" (см. файл ошибок ") + ert + ")");
    return;
  }
  // The table becomes the program's model only after a full compile, so no half-built tree is
  // reachable through ProgramModel.
  ProgramModel = &GlobalClassTable();
  ModelFileName = file;
}

void LoadBinary(const std::string& file) {
  DropModel();
  if (!LoadModelFile(file)) {
    ModelFileName.clear();
    StatementReportWith(kErrBadModel, " " + file);
    return;
  }
  ModelFileName = file;
}

// IMPORT form: the program's own model takes the values of the file's root object.
void LoadValuesIntoProgramModel(const std::string& file) {
  // The file is read into a table of its own, so a damaged file is found out while the program's
  // present model is still untouched.
  auto values = std::make_unique<TClassTable>();
  bool ok = false;
  try {
    TFileStream in;
    ok = in.Open(platform::NativePath(file), TFileStream::Mode::Read) && values->LoadFromStream(in) &&
         values->Root();
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    values->DestroyAll();
    StatementReportWith(kErrBadModel, " " + file);
    return;
  }
  DropModel();
  // The program's own classes are built afresh before the values go in. If this fails, the former
  // model is already dropped.
  if (!LoadProgramClassTable()) {
    values->DestroyAll();
    StatementReportWith(kErrBadModel, " " + file);
    return;
  }
  // The values are copied across before their table is destroyed, and the objects of the file do
  // not become part of the model.
  RootClass()->CopyValues(*values->Root());
  values->DestroyAll();
}

// The library file of an object's methods: "<object file folder><library name>.KVL".
std::string ObjectLibrary(TKClass& object) {
  PHeapStr lib = object.GetStringByName("LibName", "");
  std::string name = HeapStrToStr(lib);
  HeapStrDispose(lib);
  if (name.empty()) name = HeapStrToStr(object.ClassName());
  return fname::ExtractFilePath(object.FileName) + fname::ChangeFileExt(name, "") + ".KVL";
}

// VIRTUAL form: the placeholder object at `path` is read from the file.
void ReplaceObject(const std::string& file, std::string path) {
  if (!HasModel()) {
    QelReportError(0, kStatementErrNoModel);
    return;
  }
  // FindObjectByPath is given backslash paths, so A.B becomes A\B.
  std::replace(path.begin(), path.end(), '.', '\\');
  TKClass* root = ProgramModel->Root();
  // The library name comes from the object's own properties and file, so it is unlinked before the
  // object is replaced. When no object is found, this step is skipped and ReplaceObjectFromFile
  // still runs.
  if (TKClass* object = root->FindObjectByPath(path)) QelUnlinkLib(ObjectLibrary(*object));
  QelDetachModelArrays();
  std::string message;
  int32_t error = 0;
  ReplaceObjectFromFile(file, path, root, message, error, *ProgramModel);
  if (error) StatementReportWith(error, message);
}

}  // namespace

void QelOpSaveModel() {
  const int top = StatementBus().BusTop;
  if (ModelMissing()) return;
  // One string names the file; a second, if present, names the object to save.
  if (top < 1 || !BusCellIsString(1) || (top >= 2 && !BusCellIsString(2))) {
    QelClearBus();
    QelReportError(0, kErrNotString);
    return;
  }
  std::string file = BusText(1);
  const std::string objectName = top >= 2 ? BusText(2) : std::string();
  QelClearBus();
  int32_t index = -1;
  if (top >= 2 && !ProgramModel->FindClass(objectName.c_str(), index)) {
    QelReportError(0, kErrNoClass);
    return;
  }
  // The text and class exports need one object, so without a name they take class 0. The binary
  // branch uses index itself, where -1 still means the whole table.
  TKClass& object = *ProgramModel->Class(index < 0 ? 0 : index);
  const std::string ext = UpperExt(file);
  bool ok = false;
  if (ext == ".TP") {
    ok = ExportModelText(object, file);
  } else if (ext == ".KCS") {
    // The folder is dropped here, so the class description and any later error text use the bare
    // file name.
    file = fname::ExtractFileName(file);
    ok = ExportClassDescription(file, object);
  } else {
    if (ext.empty()) file += ".KMD";
    if (platform::FileExists(file)) {
      std::error_code ec;
      const std::filesystem::path from = platform::NativePath(file);
      const std::filesystem::path to = platform::NativePath(fname::ChangeFileExt(file, ".~KMD"));
      // The former backup is removed first to make room for the rename: pump.KMD becomes
      // pump.~KMD. Errors go into ec and are ignored, so a failed backup doesn't stop the save.
      std::filesystem::remove(to, ec);
      std::filesystem::rename(from, to, ec);
    }
    ok = WriteBinary(file, index);
  }
  if (!ok) {
    StatementReportWith(kErrWrite, " " + file);
    return;
  }
  // Saving without an object name makes this file the model's file; saving a single object leaves
  // the name alone.
  if (index < 0) ModelFileName = file;
}

namespace {

// Holds the request of the reset form between the statement that makes it and the code that takes
// it with QelTakeModelReset.
struct TModelReset {
  bool Pending = false;
  std::string File, Method;
} gModelReset;

}  // namespace

// Hands over a request once: the strings are moved out and the record is reset, so a second call
// gives false. On false the arguments keep their values.
bool QelTakeModelReset(std::string& file, std::string& method) {
  if (!gModelReset.Pending) return false;
  file = std::move(gModelReset.File);
  method = std::move(gModelReset.Method);
  gModelReset = {};
  return true;
}

// Loads the model for a reset, keeping the root's callback across the change. The loaders report
// their own errors; the result only tells whether there is a model now.
bool QelLoadModelForReset(const std::string& file) {
  const TKeptCallback kept;
  if (UpperExt(file) == ".KCS") LoadCompiled(file);
  else LoadBinary(file);
  kept.GiveToRoot();
  return HasModel();
}

void QelOpLoadModel() {
  const int top = StatementBus().BusTop;
  // When the last of two or more cells is not a string, its tag selects the form. A file name
  // alone, or two strings, means the plain load.
  const int option = top >= 2 && !BusCellIsString(top) ? StatementBus().Cells[top].Tag : 0;
  // These two forms carry a second text, so they need three cells: file, name and form.
  const bool named = option == op::LoadVirtualForm || option == op::LoadResetForm;
  if (top < 1 || !BusCellIsString(1) ||
      (option != 0 && option != op::LoadImportForm && !named) || (named && (top < 3 || !BusCellIsString(2)))) {
    QelClearBus();
    QelReportError(0, kErrNotString);
    return;
  }
  std::string file = BusText(1);
  const std::string name = named ? BusText(2) : std::string();
  QelClearBus();
  // The default extension is added before the existence check, so pump is looked for as pump.KMD.
  if (fname::ExtractFileExt(file).empty()) file += ".KMD";
  if (!platform::FileExists(file)) {
    StatementReportWith(kErrNoFile, " " + file);
    return;
  }
  if (option == op::LoadResetForm) {
    // The program that runs this statement is replaced: it ends here, and the new one
    // starts once its loop has let go of it.
    gModelReset = {true, file, name};
    EndOfWork = 1;
    return;
  }
  // Kept before any branch below can drop the old root. The reset form has already returned and
  // keeps the callback later, in QelLoadModelForReset.
  const TKeptCallback kept;
  if (option == op::LoadVirtualForm) {
    ReplaceObject(file, name);
  } else if (option == op::LoadImportForm) {
    LoadValuesIntoProgramModel(file);
    ReadImportsAgain();
  } else if (UpperExt(file) == ".KCS") {
    LoadCompiled(file);
  } else {
    LoadBinary(file);
    // Dropping the old model detached the variables from its arrays, so the current frame reads
    // its imports again from the new one.
    ReadImportsAgain();
  }
  kept.GiveToRoot();
}

void QelOpUnloadModel() {
  const int top = StatementBus().BusTop;
  std::string path = top >= 1 ? BusText(top) : std::string();
  QelClearBus();
  // Unloading is quiet: a missing model or an unknown path ends the statement without an error.
  if (!HasModel()) return;
  std::replace(path.begin(), path.end(), '.', '\\');
  TKClass* object = ProgramModel->Root()->FindObjectByPath(path);
  if (!object) return;
  const std::string objectName = HeapStrToStr(object->ObjectName());
  // The library is worked out from the object's properties and file name, so this comes before
  // MakeVirtual turns it into a placeholder.
  QelUnlinkLib(ObjectLibrary(*object));
  QelDetachModelArrays();
  object->MakeVirtual();
  // The placeholder keeps its name: LOADMODEL VIRTUAL finds it by it.
  HeapStrFree(object->FObjectName);
  object->FObjectName = HeapStrNew(objectName);
  RemoveSearchPathOf(objectName);
}

// Must run before a program uses these opcodes. Besides the handlers, it gives the frame code the
// two functions that read imports and write exports.
void QelInstallModelStatements() {
  QelRegisterOpcode(op::UnloadModel, QelOpUnloadModel);
  QelRegisterOpcode(op::GetProp, QelOpGetProp);
  QelRegisterOpcode(op::PutProp, QelOpPutProp);
  QelRegisterOpcode(op::SaveModel, QelOpSaveModel);
  QelRegisterOpcode(op::LoadModel, QelOpLoadModel);
  QelRegisterOpcode(op::Import, QelOpImport);
  QelRegisterOpcode(op::Export, QelOpExport);
  QelRegisterOpcode(op::Method, QelOpMethod);
  TFrameModelLinks links;
  links.ReadImports = QelReadImports;
  links.WriteExports = QelWriteExports;
  QelSetFrameModelLinks(links);
}

}  // namespace kv
