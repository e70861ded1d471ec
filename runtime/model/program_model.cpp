// The class model a program and its host load: one table, its root class and the texts of
// the reports about it.
#include "runtime/model/program_model.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "core/file_names.h"
#include "core/heap_string.h"
#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/image/kvx.h"
#include "runtime/model/class_model.h"
#include "runtime/model/frames_model.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// Owns the loaded table. ProgramModel is a plain second pointer to it, set in NewTable and cleared
// in FreeModel, so the two must change together.
std::unique_ptr<TClassTable> gTable;

// Reads a class table out of the program's resources.
class TTableSink final : public TStreamLoadable {
 public:
  explicit TTableSink(TClassTable& table) : table_(table) {}
  bool LoadFromStream(TStream& stream) override { return loaded = table_.LoadFromStream(stream); }
  // Carries the outcome back to LoadProgramClassTable, and stays false if the program never hands
  // over a stream.
  bool loaded = false;

 private:
  TClassTable& table_;
};

// The frames' method calls read the same table.
TClassTable& NewTable() {
  // The old model goes before the new one is read, so a failed load leaves no model instead of the
  // previous one.
  FreeModel();
  gTable = std::make_unique<TClassTable>();
  ProgramModel = gTable.get();
  return *gTable;
}

bool HasRoot() { return gTable && gTable->Root(); }

}  // namespace

TClassTable* ModelTable() { return gTable.get(); }

// The model the program runs on: a model file's table or the compiled class descriptions.
TKClass* RootClass() {
  // ProgramModel comes first because it may point at a table that gTable does not own.
  if (ProgramModel && ProgramModel->Root()) return ProgramModel->Root();
  return gTable ? gTable->Root() : nullptr;
}

void FreeModel() {
  if (!gTable) return;
  // Arrays are detached while the table and its objects still exist; DestroyAll then removes the
  // objects, and reset the table itself.
  QelDetachModelArrays();
  // A pointer to some other table is left alone.
  if (ProgramModel == gTable.get()) ProgramModel = nullptr;
  gTable->DestroyAll();
  gTable.reset();
}

bool LoadModelFile(std::string_view file) {
  TClassTable& table = NewTable();
  bool ok = false;
  try {
    TFileStream stream;
    ok = stream.Open(platform::NativePath(file), TFileStream::Mode::Read) && table.LoadFromStream(stream);
  } catch (...) {
    ok = false;
  }
  // A table that reads well but has no root class counts as a failure too.
  if (!ok || !HasRoot()) {
    FreeModel();
    return false;
  }
  return true;
}

bool LoadProgramClassTable() {
  if (!Program) return false;
  TTableSink sink(NewTable());
  try {
    Program->LoadClassTable(sink, false);
  } catch (...) {
    // An exception may come after the sink has already reported success, so the flag is taken
    // back.
    sink.loaded = false;
  }
  if (!sink.loaded || !HasRoot()) {
    FreeModel();
    return false;
  }
  return true;
}

std::string ClassNameOf(TKClass* object) { return object ? HeapStrToStr(object->ClassName()) : std::string(); }

std::string RootMethodSpec(std::string_view method) {
  const bool inMethod = VariablesCreated && Variables.Current && Variables.Current->ClassIndex >= 0;
  const std::string root = RootClass() ? HeapStrToStr(RootClass()->ObjectName()) : std::string();
  // With a root object named Main, the method Run becomes "Main.Run"; while a frame with
  // ClassIndex 0 or above is current, it stays "Run".
  if (inMethod || root.empty()) return std::string(method);
  return root + "." + std::string(method);
}

std::string RootLibraryName() {
  TKClass* root = RootClass();
  if (!root) return {};
  PHeapStr name = root->GetStringByName("LibName", "");
  // Copied before the heap string is disposed, since the name belongs to this function.
  std::string text = HeapStrToStr(name);
  HeapStrDispose(name);
  return text;
}

const std::string& NoModelFileText() {
  static const std::string t = platform::FromUtf8("Нет файла модели ");
  return t;
}
const std::string& BadModelFormatText() {
  static const std::string t = platform::FromUtf8("Не верный формат файла модели ");
  return t;
}
const std::string& ModelNotLoadedText() {
  static const std::string t = platform::FromUtf8("Модель не загружена");
  return t;
}
const std::string& NoMethodNameText() {
  static const std::string t = platform::FromUtf8("Не указано имя метода");
  return t;
}

}  // namespace kv
