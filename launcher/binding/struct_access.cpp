/*
 * Reads and writes the fields of the run-time's structures, and words the messages shown when that
 * fails. LoadedStructFields supplies the raw accessors, which go through the library binding;
 * TStructAccess builds numbers, flags, texts, colours and lists on top of such a set. A failed
 * access shows a message and clears the caller's `ok`, which is never set back to true here. A
 * caller can therefore set it once, make several accesses and test it at the end.
 */
#include "launcher/binding/struct_access.h"

#include "core/short_string.h"
#include "launcher/binding/qel_binding.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "runtime/sets/sets_exports.h"
#include "runtime/sets/struct_heap.h"

namespace kv::launcher {

namespace {

constexpr char kListLabel[] = "List";

}  // namespace

// Each accessor looks its entry up when called and keeps no pointer, so the set may be made before
// the library is loaded and outlives a reload. A missing entry counts as a failed access.
TStructFields LoadedStructFields() {
  TStructFields f;
  f.GetStr = [](int32_t st, int32_t el, std::string_view field, std::string& out, int32_t index) {
    // decltype takes only the signature from the declaration; the function called is the one found
    // in the loaded library.
    const auto get = QelBinding().EntryAs<decltype(&GetStructFldStr)>("GetStructFldStr");
    if (!get) return false;
    const ShortString name(field);
    ShortString text;  // a 255-character buffer
    if (!get(st, el, &name, reinterpret_cast<uint8_t*>(&text), 255, index)) return false;
    out = text.Str();
    return true;
  };
  f.GetInt = [](int32_t st, int32_t el, std::string_view field, int32_t& out, int32_t index) {
    const auto get = QelBinding().EntryAs<decltype(&GetStructFldInt)>("GetStructFldInt");
    const ShortString name(field);
    return get && get(st, el, &name, &out, index) != 0;
  };
  f.PutStr = [](int32_t st, int32_t el, std::string_view field, std::string_view value, int32_t index) {
    const auto put = QelBinding().EntryAs<decltype(&PutStructFldStr)>("PutStructFldStr");
    const ShortString name(field), text(value);
    return put && put(st, el, &name, &text, index) != 0;
  };
  f.PutInt = [](int32_t st, int32_t el, std::string_view field, int32_t value, int32_t index) {
    const auto put = QelBinding().EntryAs<decltype(&PutStructFldInt)>("PutStructFldInt");
    const ShortString name(field);
    return put && put(st, el, &name, value, index) != 0;
  };
  f.Exists = [](int32_t st) {
    // The run-time's store keeps its structures in one list; walking it asks nothing of the
    // store's code.
    const auto store = QelBinding().EntryAs<decltype(&KV_GetStructX)>("KV_GetStructX");
    // The list is walked directly in the library's memory, so StructHeap and TStructDesc must have
    // the same layout here as in the library. No entry or no store reads as "does not exist".
    const auto* heap = store ? static_cast<const StructHeap*>(store()) : nullptr;
    if (!heap) return false;
    for (const TStructDesc* d = heap->FirstStruct; d; d = d->Next)
      if (d->Id == st) return true;
    return false;
  };
  return f;
}

std::string FieldErrorText(std::string_view label, int32_t st, int32_t el, std::string_view field) {
  // "Ошибка обращения к структуре", "Поле ", " в структуре ", " номер ", ". Элемент "
  return std::string("\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xE1\xF0\xE0\xF9\xE5\xED\xE8\xFF \xEA "
                     "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xE5\n\r\xCF\xEE\xEB\xE5 ") +
         std::string(field) + " \xE2 \xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xE5 " + std::string(label) +
         " \xED\xEE\xEC\xE5\xF0 " + std::to_string(st) + ". \xDD\xEB\xE5\xEC\xE5\xED\xF2 " + std::to_string(el);
}

// The box offers OK and Cancel, but the answer is dropped: either one just closes it.
void ShowBuilderError(std::string_view text) {
  platform::MessageBox(text, "", platform::MB_OKCANCEL | platform::MB_ICONERROR);
}

// Only reports; unlike Fail it clears no flag, so the caller has to act on the missing structure
// itself.
void ReportMissingStruct(std::string_view name, int32_t st) {
  ShowBuilderError("\xD1\xF1\xFB\xEB\xEA\xE0 \xED\xE0 \xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xF3\xFE "
                   "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xF3 " + std::string(name) + " " + std::to_string(st));
}

void ReportStructuresError(std::string_view section, std::string_view what) {
  ShowBuilderError("\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xE5 "
                   "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0 KavroX/JEX - " + std::string(section) + " Exception: " +
                   std::string(what));
}

void ReportObjectsError(std::string_view section) {
  ShowBuilderError("\xCE\xF8\xE8\xE1\xEA\xE0 \xE2 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xE5 "
                   "\xEE\xE1\xFA\xE5\xEA\xF2\xEE\xE2 KavroX - " + std::string(section));
}

void ReportMissingProperty(std::string_view longName) {
  // "Свойство ", " не найден"
  ShowBuilderError("\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xEE " + std::string(longName) + " \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED");
}

// The alias is tried only when the long name fails and the alias is not empty. The message comes
// once, after both have failed, and gives the long name.
bool ReadRootProperty(const TRootPropertyLookup& lookup, std::string_view longName, std::string_view alias,
                      int32_t& value) {
  if (lookup(longName, value)) return true;
  if (!alias.empty() && lookup(alias, value)) return true;
  ReportMissingProperty(longName);
  return false;
}

void TStructAccess::Fail(bool& ok, std::string_view label, int32_t st, int32_t el, std::string_view field) {
  ok = false;
  ShowBuilderError(FieldErrorText(label, st, el, field));
}

// The -1 returned on failure can also be a stored value, as in the colour markers below, so only
// `ok` tells the two apart.
int32_t TStructAccess::ReadIntField(int32_t st, int32_t el, std::string_view label, int32_t index, bool& ok,
                                    std::string_view field) {
  int32_t v = 0;
  if (f_.GetInt(st, el, field, v, index)) return v;
  Fail(ok, label, st, el, field);
  return -1;
}

// Any nonzero number reads as true, while writing stores 1: a field holding 5 becomes 1 when read
// and written back.
bool TStructAccess::ReadBoolField(int32_t st, int32_t el, std::string_view label, bool& ok, std::string_view field) {
  int32_t v = 0;
  if (f_.GetInt(st, el, field, v, 1)) return v != 0;
  Fail(ok, label, st, el, field);
  return false;
}

// Reads into a local first, so a failed read leaves `out` as it was.
void TStructAccess::ReadStrField(int32_t st, int32_t el, std::string_view label, std::string& out, bool& ok,
                                 std::string_view field) {
  std::string text;
  if (f_.GetStr(st, el, field, text, 1)) {
    out = std::move(text);
    return;
  }
  Fail(ok, label, st, el, field);
}

// An empty text and a failed read both give '\0'; `ok` distinguishes them.
char TStructAccess::ReadCharField(int32_t st, int32_t el, std::string_view label, bool& ok, std::string_view field) {
  std::string text;
  ReadStrField(st, el, label, text, ok, field);
  return text.empty() ? '\0' : text[0];
}

void TStructAccess::WriteIntField(int32_t st, int32_t el, std::string_view label, int32_t index, int32_t value,
                                  bool& ok, std::string_view field) {
  if (!f_.PutInt(st, el, field, value, index)) Fail(ok, label, st, el, field);
}

void TStructAccess::WriteBoolField(int32_t st, int32_t el, std::string_view label, bool value, bool& ok,
                                   std::string_view field) {
  WriteIntField(st, el, label, 1, value ? 1 : 0, ok, field);
}

// Text is cut to the 255 characters a short string can hold: of 300 characters the last 45 are
// lost, and `ok` is not cleared for that.
void TStructAccess::WriteStrField(int32_t st, int32_t el, std::string_view label, std::string_view text, bool& ok,
                                  std::string_view field) {
  if (!f_.PutStr(st, el, field, text.substr(0, 255), 1)) Fail(ok, label, st, el, field);
}

// A colour is one field with three items, red, green and blue at indexes 1 to 3. Reading stops at
// the first failure, so one bad field shows one message, not three. The 0 returned then is also
// black.
platform::TColor TStructAccess::ReadColorField(int32_t st, int32_t el, std::string_view label, bool& ok,
                                               std::string_view field) {
  int32_t rgb[3];
  for (int i = 0; i < 3; ++i) {
    // A flag of its own for each item: `ok` may already be false from an earlier field, and
    // testing it would reject a good read.
    bool one = true;
    rgb[i] = ReadIntField(st, el, label, i + 1, one, field);
    if (!one) {
      ok = false;
      return 0;
    }
  }
  // Two leading -1 mark a system colour, with the third item choosing: -1, -1, 1 is clBtnFace and
  // -1, -1, -1 is clWindow. Ordinary colours are written as 0 to 255, so they cannot be mistaken
  // for a marker.
  if (rgb[0] == -1 && rgb[1] == -1) return rgb[2] == 1 ? platform::clBtnFace : platform::clWindow;
  // Only the low byte of each item counts: 300 becomes 44.
  return platform::RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF);
}

// The counterpart of ReadColorField, using the same markers. A failure part way leaves the earlier
// items written: if index 2 fails, red is already new.
void TStructAccess::WriteColorField(int32_t st, int32_t el, std::string_view label, platform::TColor value, bool& ok,
                                    std::string_view field) {
  int32_t rgb[3];
  if (value == platform::clWindow) {
    rgb[0] = rgb[1] = rgb[2] = -1;
  } else if (value == platform::clBtnFace) {
    rgb[0] = rgb[1] = -1, rgb[2] = 1;
  } else {
    rgb[0] = platform::GetRValue(value), rgb[1] = platform::GetGValue(value), rgb[2] = platform::GetBValue(value);
  }
  for (int i = 0; i < 3; ++i) {
    bool one = true;
    WriteIntField(st, el, label, i + 1, rgb[i], one, field);
    if (!one) {
      ok = false;
      return;
    }
  }
}

// A list is held in two steps: the element's "...Struct" field gives the number of another
// structure, and "...Count" its number of lines. With list name "Items", ItemsStruct 12 and
// ItemsCount 2, the lines are field Str of elements 1 and 2 of structure 12. If either number
// cannot be read, `holder` and `target` keep their contents.
void TStructAccess::ReadListField(int32_t st, int32_t el, std::string_view label, bool noEmptyLines, bool assign,
                                  bool& ok, std::vector<std::string>* target, std::vector<std::string>& holder,
                                  std::string_view listName) {
  bool read = true;
  const int32_t list = ReadIntField(st, el, label, 1, read, std::string(listName) + "Struct");
  if (!read) {
    ok = false;
    return;
  }
  const int32_t count = ReadIntField(st, el, label, 1, read, std::string(listName) + "Count");
  if (!read) {
    ok = false;
    return;
  }
  holder.clear();
  for (int32_t i = 1; i <= count; ++i) {
    std::string line;
    // A line that fails clears `ok` but does not end the loop; it is added as an empty line, so
    // the later lines keep their positions.
    ReadStrField(list, i, kListLabel, line, ok, "Str");
    holder.push_back(noEmptyLines && line.empty() ? " " : line);
  }
  if (assign && target) *target = holder;
}

// The list structure is not created here: its number is read from the element and must already be
// there. Lines are written before the count. Shortening a list from 5 to 3 leaves elements 4 and 5
// with their old text, which ReadListField ignores because it stops at the count.
void TStructAccess::WriteListField(int32_t st, int32_t el, std::string_view label,
                                   const std::vector<std::string>& strings, bool& ok, std::string_view listName) {
  bool read = true;
  const int32_t list = ReadIntField(st, el, label, 1, read, std::string(listName) + "Struct");
  if (!read) {
    ok = false;
    return;
  }
  for (size_t i = 0; i < strings.size(); ++i)
    WriteStrField(list, static_cast<int32_t>(i + 1), kListLabel, strings[i], ok, "Str");
  WriteIntField(st, el, label, 1, static_cast<int32_t>(strings.size()), ok, std::string(listName) + "Count");
}

}  // namespace kv::launcher
