#pragma once
// How the form builders reach the program's run-time structures: the four field operations
// of the run-time library (through the launcher's binding), the field routines that report a
// failure in a message box and clear an ok flag, and the encodings of colours and string
// lists inside structures. Field and label texts are Windows-1251; elements and array indexes
// count from 1.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"

namespace kv::launcher {

// The four structure-field operations; each answers false when the structure, the element or
// the field is missing or the field is of the other kind.
struct TStructFields {
  std::function<bool(int32_t st, int32_t el, std::string_view field, std::string& out, int32_t index)> GetStr;
  std::function<bool(int32_t st, int32_t el, std::string_view field, int32_t& out, int32_t index)> GetInt;
  std::function<bool(int32_t st, int32_t el, std::string_view field, std::string_view value, int32_t index)> PutStr;
  std::function<bool(int32_t st, int32_t el, std::string_view field, int32_t value, int32_t index)> PutInt;
  // Whether the structure exists; without it every structure is taken to exist.
  std::function<bool(int32_t st)> Exists;
};

// Over the run-time library's GetStructFldStr, GetStructFldInt, PutStructFldStr and
// PutStructFldInt as the launcher bound them; a missing one answers false.
TStructFields LoadedStructFields();

// "Ошибка обращения к структуре" LF CR "Поле <field> в структуре <label> номер <st>. Элемент <el>"
std::string FieldErrorText(std::string_view label, int32_t st, int32_t el, std::string_view field);
// The builders' error box (OK and Cancel, the answer unused).
void ShowBuilderError(std::string_view text);
// "Свойство <name> не найден"
void ReportMissingProperty(std::string_view longName);
// "Ссылка на неопределенную структуру <name> <st>"
void ReportMissingStruct(std::string_view name, int32_t st);
// A builder's failure while reading structures: "Ошибка в определение структур KavroX/JEX - "
// <section> " Exception: " <what>.
void ReportStructuresError(std::string_view section, std::string_view what);
// A builder's failure while attaching controls: "Ошибка в определение объектов KavroX - " <section>.
void ReportObjectsError(std::string_view section);

class TStructAccess {
 public:
  explicit TStructAccess(TStructFields fields) : f_(std::move(fields)) {}

  int32_t ReadIntField(int32_t st, int32_t el, std::string_view label, int32_t index, bool& ok, std::string_view field);
  bool ReadBoolField(int32_t st, int32_t el, std::string_view label, bool& ok, std::string_view field);
  // The output is left alone on failure.
  void ReadStrField(int32_t st, int32_t el, std::string_view label, std::string& out, bool& ok, std::string_view field);
  char ReadCharField(int32_t st, int32_t el, std::string_view label, bool& ok, std::string_view field);
  void WriteIntField(int32_t st, int32_t el, std::string_view label, int32_t index, int32_t value, bool& ok,
                     std::string_view field);
  void WriteBoolField(int32_t st, int32_t el, std::string_view label, bool value, bool& ok, std::string_view field);
  void WriteStrField(int32_t st, int32_t el, std::string_view label, std::string_view text, bool& ok,
                     std::string_view field);

  // Three integers: red, green, blue; (-1, -1, 1) the button face, (-1, -1, other) the window
  // colour. 0 (black) when a read fails.
  platform::TColor ReadColorField(int32_t st, int32_t el, std::string_view label, bool& ok, std::string_view field);
  void WriteColorField(int32_t st, int32_t el, std::string_view label, platform::TColor value, bool& ok,
                       std::string_view field);

  // A list: fields <name>Struct (its structure) and <name>Count (its lines); line i is the
  // field Str of element i of that structure. The holder is cleared and refilled; with
  // `noEmptyLines` an empty line reads as " "; with `assign` the holder goes to `target`.
  void ReadListField(int32_t st, int32_t el, std::string_view label, bool noEmptyLines, bool assign, bool& ok,
                     std::vector<std::string>* target, std::vector<std::string>& holder, std::string_view listName);
  void WriteListField(int32_t st, int32_t el, std::string_view label, const std::vector<std::string>& strings,
                      bool& ok, std::string_view listName);
  bool StructExists(int32_t st) const { return !f_.Exists || f_.Exists(st); }
  // The field operations themselves, nothing reported.
  bool GetStr(int32_t st, int32_t el, std::string_view field, std::string& out, int32_t index) {
    return f_.GetStr && f_.GetStr(st, el, field, out, index);
  }
  bool PutInt(int32_t st, int32_t el, std::string_view field, int32_t value, int32_t index) {
    return f_.PutInt && f_.PutInt(st, el, field, value, index);
  }
  bool GetInt(int32_t st, int32_t el, std::string_view field, int32_t& out, int32_t index) {
    return f_.GetInt && f_.GetInt(st, el, field, out, index);
  }
  bool PutStr(int32_t st, int32_t el, std::string_view field, std::string_view value, int32_t index) {
    return f_.PutStr && f_.PutStr(st, el, field, value, index);
  }

 private:
  void Fail(bool& ok, std::string_view label, int32_t st, int32_t el, std::string_view field);
  TStructFields f_;
};

// A root property of the program's root class, by name: true with its value when present.
using TRootPropertyLookup = std::function<bool(std::string_view name, int32_t& value)>;
// The long name first, then the alias (empty: none); both missing: the message and false.
bool ReadRootProperty(const TRootPropertyLookup& lookup, std::string_view longName, std::string_view alias,
                      int32_t& value);

}  // namespace kv::launcher
