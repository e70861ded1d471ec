// What programs ask about the outside document library's documents: which fields an object
// or a record has, whether a document file is more than an empty template, the versions of
// the run-time and the document library; and the placement of a window over its main window.
#include <string>
#include <vector>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/form_position.h"
#include "planning/common/text_lines.h"
#include "platform/ansi_text.h"
#include "platform/form.h"
#include "platform/jex_document.h"

using namespace kv;
using namespace kv::planning;

namespace {

class TFieldList final : public platform::jex::IJexTextList {
 public:
  // A null text is kept as an empty item, so that the fields after it keep their positions.
  void Add(const char* text) override { Items.emplace_back(text ? text : ""); }
  std::vector<std::string> Items;
};

using TFields3 = bool (*)(int32_t, int32_t, int32_t, platform::jex::IJexTextList*);
using TFields2 = bool (*)(int32_t, int32_t, platform::jex::IJexTextList*);

// The list the document library gives; false when it refuses or is not there.
bool ObjectFields(void* entry, int32_t a, int32_t b, int32_t c, TFieldList& list) {
  // A null entry ends the test before the call. The cast fixes the signature, so it must agree
  // with the function that was bound.
  return entry && reinterpret_cast<TFields3>(entry)(a, b, c, &list);
}

// Compares without regard to case and gives the position from 0, the first one if a name occurs
// twice, or -1 when it is absent.
int32_t PositionOf(const TFieldList& list, const char* name) {
  const std::string wanted = platform::AnsiUpperCase(InText(name));
  for (size_t i = 0; i < list.Items.size(); ++i)
    if (platform::AnsiUpperCase(list.Items[i]) == wanted) return static_cast<int32_t>(i);
  return -1;
}

// Items go to the "str" field of rows counted from 1: three fields fill rows 1 to 3 and answer 3.
// A refusal gives -1, which tells it apart from an empty list, which gives 0.
int32_t WriteRows(bool answered, const TFieldList& list, int32_t structure, int32_t* count) {
  if (!answered) {
    if (count) *count = -1;
    return -1;
  }
  for (size_t i = 0; i < list.Items.size(); ++i)
    PutStructFldLStr(structure, static_cast<int32_t>(i + 1), "str", list.Items[i]);
  if (count) *count = static_cast<int32_t>(list.Items.size());
  return static_cast<int32_t>(list.Items.size());
}

}  // namespace

// Answers -1 both for a file that cannot be read and for one holding an empty Pages element;
// anything else, even an empty file, answers 1.
KV_EXPORT int32_t kvCheckJexFile(const char* file) {
  return Guarded<int32_t>(-1, [&] {
    std::vector<std::string> lines;
    if (!ReadTextLines(InText(file), lines)) return -1;
    std::string joined;
    // Joined without line ends, so a tag broken across two lines is still found.
    for (const std::string& line : lines) joined += line;
    return joined.find("<Pages/>") != std::string::npos ? -1 : 1;
  });
}

KV_EXPORT void SetFormPosition(void* window) {
  GuardedVoid([&] {
    // The qualified name calls the placement function, not this export. A window that belongs to
    // no form is left alone.
    if (platform::TForm* form = platform::FormOfWindow(window)) kv::planning::SetFormPosition(*form);
  });
}

KV_EXPORT void kvGetVersionQEL(char** out) {
  GuardedVoid([&] {
    // An unbound entry gives a null text, which InText turns into the empty one, so the program
    // still receives a text.
    const char* text = Qel.GetVersion ? reinterpret_cast<const char* (*)()>(Qel.GetVersion)() : nullptr;
    SetOutText(out, InText(text));
  });
}

KV_EXPORT void kvGetVersionJEX(char** out) {
  GuardedVoid([&] {
    const char* text = Jex.GetVersion ? reinterpret_cast<const char* (*)()>(Jex.GetVersion)() : nullptr;
    SetOutText(out, InText(text));
  });
}

// Answers the position of the field, not a truth: the first field gives 0, and -1 stands for
// absent, refused or failed.
KV_EXPORT int32_t kvJexFieldExists(int32_t a, int32_t b, int32_t c, const char* name) {
  return Guarded<int32_t>(-1, [&] {
    TFieldList list;
    return ObjectFields(Jex.JEX_GetFieldsFromJEXObject, a, b, c, list) ? PositionOf(list, name) : -1;
  });
}

// A refusal or an exception answers 0 here, unlike in kvJexFieldExists; a list that lacks the name
// still answers -1.
KV_EXPORT int32_t kvRecordFieldExists(int32_t a, int32_t b, int32_t c, const char* name) {
  return Guarded<int32_t>(0, [&] {
    TFieldList list;
    return ObjectFields(Jex.JEX_GetFieldsFromRecord, a, b, c, list) ? PositionOf(list, name) : 0;
  });
}

KV_EXPORT int32_t kvGetJexFields(int32_t a, int32_t b, int32_t c, int32_t structure, int32_t* count) {
  return Guarded<int32_t>(-1, [&] {
    TFieldList list;
    return WriteRows(ObjectFields(Jex.JEX_GetFieldsFromJEXObject, a, b, c, list), list, structure, count);
  });
}

KV_EXPORT int32_t kvGetFieldsFromRecord(int32_t a, int32_t b, int32_t c, int32_t structure, int32_t* count) {
  return Guarded<int32_t>(-1, [&] {
    TFieldList list;
    return WriteRows(ObjectFields(Jex.JEX_GetFieldsFromRecord, a, b, c, list), list, structure, count);
  });
}

KV_EXPORT int32_t kvGetFieldsFromAbsRecord(int32_t a, int32_t b, int32_t structure, int32_t* count) {
  return Guarded<int32_t>(-1, [&] {
    TFieldList list;
    // This entry takes two numbers instead of three, so it cannot go through ObjectFields and
    // repeats its null test.
    const bool answered =
        Jex.JEX_GetFieldsFromAbsRecord && reinterpret_cast<TFields2>(Jex.JEX_GetFieldsFromAbsRecord)(a, b, &list);
    return WriteRows(answered, list, structure, count);
  });
}
