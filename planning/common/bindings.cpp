/*
 * Fills the shared tables Qel and Jex with functions looked up by name at run time, and wraps the
 * structure field accessors so that callers pass C++ strings and numbers. Until a binding has
 * succeeded the wrappers return 0 and touch no structure. Binding calls and FreeBindings calls
 * must be paired, since a count per library decides when its handle is released.
 */
#include "planning/common/bindings.h"

#include <type_traits>
#include <utility>

#include "platform/document_printing.h"
#include "platform/library.h"

namespace kv::planning {

TQelEntryPoints Qel;
TJexEntryPoints Jex;

namespace {

platform::HMODULE qelLibrary = nullptr;
platform::HMODULE jexLibrary = nullptr;
// The holders of each binding: the libraries that bound it and have not let it go.
int qelHolders = 0;
int jexHolders = 0;

// A filled entry is left alone, so the first library to supply a name wins. The cast is unchecked:
// the type declared for the entry must match the exported function exactly.
template <class F>
void BindOne(platform::HMODULE library, const char* name, F& entry) {
  if (!entry) entry = reinterpret_cast<F>(platform::GetProcAddress(library, name));
}

// Loads by the bare name: the platform's library folders only, never the current folder.
platform::HMODULE Reload(platform::HMODULE& held, const char* name) {
  // Each load adds a reference to the library, so the earlier handle is released first and one
  // reference is held here however often binding runs. A failed load leaves the handle null.
  if (held) platform::FreeLibrary(held);
  held = platform::LoadLibrary(name);
  return held;
}

}  // namespace

void BindQel() {
  // Counted before the load, so a binding that found no library still pairs with its later
  // FreeBindings call.
  ++qelHolders;
  platform::HMODULE library = Reload(qelLibrary, "qel3.dll");
  if (!library) return;
  BindOne(library, "GetStructFldStr", Qel.GetStructFldStr);
  BindOne(library, "GetStructFldInt", Qel.GetStructFldInt);
  BindOne(library, "GetStructFldReal", Qel.GetStructFldReal);
  BindOne(library, "PutStructFldStr", Qel.PutStructFldStr);
  BindOne(library, "PutStructFldInt", Qel.PutStructFldInt);
  BindOne(library, "PutStructFldReal", Qel.PutStructFldReal);
  BindOne(library, "KBDE_GetDatabaseHandle", Qel.KBDE_GetDatabaseHandle);
  BindOne(library, "KV_OpenBMP", Qel.KV_OpenBMP);
  BindOne(library, "GetHandle", Qel.GetHandle);
  BindOne(library, "GetMessagesFlag", Qel.GetMessagesFlag);
  BindOne(library, "GetVersion", Qel.GetVersion);
}

void BindJex() {
  ++jexHolders;
  platform::HMODULE library = Reload(jexLibrary, "jex3r.dll");
  if (!library) {
    // Without the library the platform prints the documents itself; its other functions stay empty.
    namespace printing = platform::document_printing;
    // Follows the rule of BindOne: an entry filled by an earlier binding is not replaced by the
    // platform's function.
    auto bindOwn = [](void*& entry, void* own) {
      if (!entry) entry = own;
    };
    bindOwn(Jex.LoadDoc, reinterpret_cast<void*>(&printing::LoadDoc));
    bindOwn(Jex.PrinterSetup, reinterpret_cast<void*>(&printing::PrinterSetup));
    bindOwn(Jex.PrintKindDialog, reinterpret_cast<void*>(&printing::PrintKindDialog));
    bindOwn(Jex.PrintDocument, reinterpret_cast<void*>(&printing::PrintDocument));
    bindOwn(Jex.PrintChangePrinter, reinterpret_cast<void*>(&printing::PrintChangePrinter));
    return;
  }
  // These entries are kept as untyped pointers, so whoever calls one must first cast it to the
  // function's real signature.
  BindOne(library, "PrintDocWithConfig", Jex.PrintDocWithConfig);
  BindOne(library, "PrintDoc", Jex.PrintDoc);
  BindOne(library, "LoadDoc", Jex.LoadDoc);
  BindOne(library, "PrinterSetup", Jex.PrinterSetup);
  BindOne(library, "JEX_GetFieldsFromJEXObject", Jex.JEX_GetFieldsFromJEXObject);
  BindOne(library, "JEX_GetFieldsFromRecord", Jex.JEX_GetFieldsFromRecord);
  BindOne(library, "JEX_GetFieldsFromAbsRecord", Jex.JEX_GetFieldsFromAbsRecord);
  BindOne(library, "GetVersion", Jex.GetVersion);
  BindOne(library, "JEX_GetJexWindowHandle", Jex.JEX_GetJexWindowHandle);
  BindOne(library, "PrintKindDialog", Jex.PrintKindDialog);
  BindOne(library, "PrintDocument", Jex.PrintDocument);
  BindOne(library, "PrintChangePrinter", Jex.PrintChangePrinter);
}

void FreeBindings() {
  for (auto [held, holders] : {std::pair{&jexLibrary, &jexHolders}, std::pair{&qelLibrary, &qelHolders}}) {
    // With two holders the count drops to 1 and the library stays; with one it drops to 0 and the
    // handle is released. A count already at 0 is not lowered further, so an extra call cannot
    // upset later bindings.
    if (*holders > 0 && --*holders > 0) continue;
    if (*held) {
      platform::FreeLibrary(*held);
      *held = nullptr;
    }
  }
}

int32_t CallGetStructFldStr(int32_t handle, int32_t row, std::string_view field, std::string& text,
                            int32_t maxLength, int32_t element) {
  // Cleared before the check, so an unbound accessor gives an empty text and not the caller's old
  // one.
  text.clear();
  if (!Qel.GetStructFldStr) return 0;
  const ShortString name(field);
  // The accessor writes a length byte followed by the characters, hence 256 bytes for at most 255
  // characters.
  uint8_t dest[256] = {};
  // Brought into 0 to 255: -5 becomes 0 and 300 becomes 255, so the accessor is never allowed more
  // than the buffer holds.
  maxLength = maxLength < 0 ? 0 : maxLength > 255 ? 255 : maxLength;
  const int32_t result = Qel.GetStructFldStr(handle, row, &name, dest, maxLength, element);
  // The length byte is not taken on trust: with a limit of 10 and a length byte of 40, ten
  // characters are copied.
  text.assign(reinterpret_cast<const char*>(dest + 1), dest[0] <= maxLength ? dest[0] : maxLength);
  return result;
}

// When the accessor is not bound the value stays as the caller set it, so give it a default or
// test the result.
int32_t CallGetStructFldInt(int32_t handle, int32_t row, std::string_view field, int32_t& value,
                            int32_t element) {
  if (!Qel.GetStructFldInt) return 0;
  const ShortString name(field);
  return Qel.GetStructFldInt(handle, row, &name, &value, element);
}

int32_t CallGetStructFldReal(int32_t handle, int32_t row, std::string_view field, double& value,
                             int32_t element) {
  if (!Qel.GetStructFldReal) return 0;
  const ShortString name(field);
  return Qel.GetStructFldReal(handle, row, &name, &value, element);
}

int32_t PutStructFldLStr(int32_t handle, int32_t row, std::string_view field, std::string_view text,
                         int32_t element) {
  if (!Qel.PutStructFldStr) return 0;
  // Cut to 255 bytes, the most a single length byte can describe.
  const ShortString name(field), value(text.substr(0, 255));
  return Qel.PutStructFldStr(handle, row, &name, &value, element);
}

int32_t CallPutStructFldInt(int32_t handle, int32_t row, std::string_view field, int32_t value,
                            int32_t element) {
  if (!Qel.PutStructFldInt) return 0;
  const ShortString name(field);
  return Qel.PutStructFldInt(handle, row, &name, value, element);
}

int32_t CallPutStructFldReal(int32_t handle, int32_t row, std::string_view field, double value,
                             int32_t element) {
  if (!Qel.PutStructFldReal) return 0;
  const ShortString name(field);
  return Qel.PutStructFldReal(handle, row, &name, value, element);
}

bool PutStructFldVariant(int32_t handle, int32_t row, std::string_view field, const TFieldValue& value,
                         int32_t element) {
  // The kind held by the variant picks the accessor at compile time. An empty value reaches the
  // last branch and gives 0, which reports that nothing was written.
  const int32_t result = std::visit(
      [&](const auto& v) -> int32_t {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) return CallPutStructFldInt(handle, row, field, v, element);
        else if constexpr (std::is_same_v<T, double>) return CallPutStructFldReal(handle, row, field, v, element);
        else if constexpr (std::is_same_v<T, std::string>) return PutStructFldLStr(handle, row, field, v, element);
        else return 0;
      },
      value);
  // A result of 1 is true, while 0x100 is false because its low byte is 0.
  return (result & 0xFF) != 0;
}

}  // namespace kv::planning
