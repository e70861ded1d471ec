/*
 * Builds two views of a live model: a plain text with CR LF line ends and a tree of browser items.
 * Both take an object first and then go through its Objects list by recursion, ObjectSection for
 * the text and Fill for the tree. Values are formatted by property type along separate paths,
 * ExportValue for the text and BrowserValue for the tree, which also shows lists and bound
 * imports. ExportModelText builds the whole text in memory before it opens the target file.
 */
#include "runtime/model/model_export.h"

#include <cstring>
#include <ctime>

#include "core/dma.h"
#include "core/stream.h"
#include "core/unaligned.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "platform/tree_model.h"
#include "runtime/model/class_model.h"

namespace kv {

const char kModelExportContact[] = "models@kavro.example";

namespace {

// Record and unknown types give an empty word, so the browser's type column stays blank for them.
const char* LowerTypeWord(int32_t type) {
  switch (type) {
    case kRecString: return "string";
    case kRecInteger: return "integer";
    case kRecReal: return "real";
    case kRecBoolean: return "boolean";
    case kRecChar: return "char";
    default: return "";
  }
}

const char* AccessWord(int32_t access) {
  switch (access) {
    case kAccessExport: return "EXPORT";
    case kAccessImport: return "IMPORT";
    case kAccessImpex: return "IMPEX";
    default: return "INTERNAL";
  }
}

// A single value in the export text.
std::string ExportValue(const TKProperty& p) {
  // Lists, records and unset values have no single value to print; their value line then holds
  // just the two-space indent.
  if (!p.Value || p.Kind == kKindList || p.Type == kRecRecord) return {};
  switch (p.Type) {
    // For a single string property Value is the heap string pointer itself, not the address of a
    // place that holds one.
    case kRecString: return "'" + HeapStrToStr(static_cast<PHeapStr>(p.Value)) + "'";
    case kRecChar: return "'" + std::string(1, LoadUnaligned<char>(p.Value)) + "'";
    case kRecInteger: return std::to_string(LoadUnaligned<int32_t>(p.Value));
    case kRecReal: return ModelRealText(LoadUnaligned<double>(p.Value), 11);
    case kRecBoolean: return LoadUnaligned<uint8_t>(p.Value) ? "TRUE" : "FALSE";
    default: return {};
  }
}

void Line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

// Sections come out in pre-order: with sub-objects A and B, and C inside A, the text runs root, A,
// C, B. Each property takes five lines, and a line is written even when its text is empty, so a
// reader can count lines.
void ObjectSection(std::string& out, TKClass& o) {
  Line(out, "[OBJECT DISCRIPTION]");
  Line(out, "  ObjectName:        " + HeapStrToStr(o.FObjectName));
  Line(out, "  ClassName:         " + HeapStrToStr(o.FClassName));
  Line(out, "  Comment:           " + HeapStrToStr(o.Comment));
  Line(out, "[PROPERTIES]");
  for (int32_t i = 0; i <= o.PropertyHigh(); ++i) {
    const TKProperty& p = *o.GetProperty(i);
    Line(out, HeapStrToStr(p.Name));
    Line(out, "  " + HeapStrToStr(p.PropComment));
    Line(out, std::string("  ") + (p.Kind == kKindList ? "ARRAY OF " : "") + RecKindWord(p.Type));
    Line(out, "  " + ExportValue(p));
    Line(out, std::string("  ") + AccessWord(p.Access));
  }
  Line(out, "[OBJECTS]");
  for (TKClass* sub : o.Objects)
    Line(out, "  " + HeapStrToStr(sub->FObjectName) + ": " + HeapStrToStr(sub->FClassName));
  // A second pass, so that the list of direct sub-objects is complete before the first nested
  // section begins.
  for (TKClass* sub : o.Objects) ObjectSection(out, *sub);
}

// One scalar as the class browser shows it.
std::string BrowserScalar(int32_t type, const void* p, bool inList) {
  switch (type) {
    case kRecString: {
      // Here p is the address of a place holding the string pointer, such as a list item, so the
      // pointer is loaded first.
      const std::string s = HeapStrToStr(LoadUnaligned<PHeapStr>(p));
      // Quotes appear only inside lists, where they keep a comma in a text apart from the comma
      // between items.
      return inList ? "\"" + s + "\"" : s;
    }
    case kRecChar: {
      const std::string s(1, LoadUnaligned<char>(p));
      return inList ? "\"" + s + "\"" : s;
    }
    case kRecInteger: return std::to_string(LoadUnaligned<int32_t>(p));
    case kRecReal: return ModelRealText(LoadUnaligned<double>(p), 11);
    case kRecBoolean: return LoadUnaligned<uint8_t>(p) ? "1" : "0";
    default: return {};
  }
}

std::string BrowserValue(int32_t type, int32_t kind, const void* value) {
  if (!value || type == kRecRecord) return {};
  if (kind == kKindList) {
    // A list property's Value points to a TDMA. Integers 3 and 7 show as (3,7), and an empty list
    // as ().
    const auto* list = static_cast<const TDMA*>(value);
    std::string s = "(";
    for (int32_t i = 0; i < list->Count(); ++i) {
      if (i) s += ",";
      // The offset is computed in 64 bits, so index times item size can't overflow int32.
      s += BrowserScalar(type, list->Data + static_cast<int64_t>(i) * list->ItemSize, true);
    }
    return s + ")";
  }
  // A single string must not go through BrowserScalar, which would take the characters' address
  // for a place holding a pointer.
  if (type == kRecString) return HeapStrToStr(static_cast<PHeapStr>(const_cast<void*>(value)));
  return BrowserScalar(type, value, false);
}

bool PassesFilter(std::string_view name, const char* const* filter, int32_t high) {
  // With no filter every name passes; a filter that holds only null entries lets none pass.
  if (high < 0 || !filter) return true;
  for (int32_t i = 0; i <= high; ++i)
    if (filter[i] && platform::AnsiSameText(name, filter[i])) return true;
  return false;
}

void Fill(platform::TTreeModel& tree, TKClass* object, uint8_t withObjects, int32_t flags,
          const char* const* filter, int32_t filterHigh, platform::TTreeNode* parent) {
  // Only an outermost call without a parent comes in here, since the recursion passes the
  // sub-object's own item. With a parent given, the tree is kept and no item is made for the
  // object itself.
  if (!parent) {
    tree.Clear();
    parent = tree.AddItem(HeapStrView(object->Comment));
    // The item keeps a plain pointer to the object, so the tree must be refilled or dropped once
    // the model goes.
    parent->Data = object;
    parent->SetColumn(1, HeapStrView(object->FObjectName));
    parent->ImageIndex = parent->StateImageIndex = 3;
  }
  if (flags & 1) {
    for (int32_t i = 0; i <= object->PropertyHigh(); ++i) {
      const TKProperty& p = *object->GetProperty(i);
      if (!p.Inter || !PassesFilter(HeapStrView(p.Name), filter, filterHigh)) continue;
      platform::TTreeNode* item = parent->AddChild(HeapStrView(p.PropComment));
      item->Data = object;
      item->EnsureColumns(5);
      item->SetColumn(1, HeapStrView(p.Name));
      // This is the index in the object's property list, not the row shown: if only properties 0
      // and 3 pass, the column reads 0 and 3.
      item->SetColumn(2, std::to_string(i));
      item->SetColumn(3, LowerTypeWord(p.Type));
      int32_t type = p.Type;
      const void* value = p.Value;
      if (p.Access == kAccessImport) {
        void* found = nullptr;
        // An imported property shows the value it is bound to instead of its own. The type goes in
        // by reference, so it is set back to the declared one when the search fails.
        if (!object->FindBinding(HeapStrView(p.Name), type, found)) type = p.Type;
        value = found;
      }
      item->SetColumn(4, BrowserValue(type, p.Kind, value));
      item->ImageIndex = p.Access == kAccessImport ? 4 : 1;
    }
  }
  if (withObjects) {
    for (TKClass* sub : object->Objects) {
      // An object in group 0 is shown whatever its Active flag; in another group it must be
      // active. Skipping it drops its whole subtree, while the text export lists all objects.
      if (sub->Group != 0 && !sub->Active) continue;
      platform::TTreeNode* item = parent->AddChild(HeapStrView(sub->Comment));
      item->Data = sub;
      item->ImageIndex = 3;
      item->SetColumn(1, HeapStrView(sub->FObjectName));
      Fill(tree, sub, withObjects, flags, filter, filterHigh, item);
    }
  }
}

}  // namespace

std::string ModelExportDate() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // If localtime gives null, tm stays zeroed and the result is 00.01.1900.
  if (const std::tm* t = std::localtime(&now)) tm = *t;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buf;
}

std::string ModelExportText(TKClass& object) {
  std::string out;
  Line(out, "// Kavro 1.98   Model export file  " + ModelExportDate());
  ObjectSection(out, object);
  Line(out, "[END]");
  // "Педложения по совершенствованию формата файла принимаются по адресу:"
  Line(out, "\xCF\xE5\xE4\xEB\xEE\xE6\xE5\xED\xE8\xFF \xEF\xEE \xF1\xEE\xE2\xE5\xF0\xF8\xE5\xED"
            "\xF1\xF2\xE2\xEE\xE2\xE0\xED\xE8\xFE \xF4\xEE\xF0\xEC\xE0\xF2\xE0 \xF4\xE0\xE9\xEB"
            "\xE0 \xEF\xF0\xE8\xED\xE8\xEC\xE0\xFE\xF2\xF1\xFF \xEF\xEE \xE0\xE4\xF0\xE5\xF1"
            "\xF3:");
  Line(out, std::string(19, ' ') + kModelExportContact);
  return out;
}

bool ExportModelText(TKClass& object, std::string_view fileName) {
  const std::string text = ModelExportText(object);
  TFileStream out;
  if (!out.Open(platform::NativePath(fileName), TFileStream::Mode::Create)) return false;
  try {
    out.WriteBuffer(text.data(), text.size());
  } catch (const StreamError&) {
    return false;
  }
  // The flush result counts too, so a write error that shows up only here still gives false.
  return out.Flush();
}

}  // namespace kv

void UserTree(kv::platform::TTreeModel* tree, kv::TKClass* object, uint8_t withObjects,
              int32_t flags, const char* const* filter, int32_t filterHigh,
              kv::platform::TTreeNode* parent) {
  if (!tree || !object) return;
  kv::Fill(*tree, object, withObjects, flags, filter, filterHigh, parent);
  // This expands the first item of the whole tree, which need not be the parent that was passed
  // in.
  if (kv::platform::TTreeNode* first = tree->First()) first->Expanded = true;
}
