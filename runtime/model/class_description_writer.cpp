// Writing class descriptions back from a model.
#include <cstring>
#include <ctime>
#include <string>

#include "core/dma.h"
#include "core/stream.h"
#include "core/unaligned.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "runtime/model/class_description.h"
#include "runtime/model/class_model.h"
#include "runtime/model/kmd_io.h"
#include "runtime/model/model_export.h"

namespace kv {

namespace {

// Descriptions have no escapes: a text with a single quote is written in double quotes, and
// quotes of both kinds or line ends cannot stand in a literal at all (they become spaces and
// the other quote).
std::string Quoted(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c == '\r' || c == '\n') c = ' ';
  if (t.find('\'') == std::string::npos) return "'" + t + "'";
  if (t.find('"') == std::string::npos) return "\"" + t + "\"";
  // The only case that changes the quotes: a'b"c is written as "a'b'c".
  for (char& c : t)
    if (c == '"') c = '\'';
  return "\"" + t + "\"";
}

// p is the address of the stored value, which need not be aligned. For a string that is the
// address of the string pointer, not the string itself. Other kinds give an empty text.
std::string Constant(int32_t type, const void* p) {
  switch (type) {
    case kRecString: return Quoted(HeapStrView(LoadUnaligned<PHeapStr>(p)));
    case kRecChar: {
      // A zero character is written as an empty literal, because the lexer takes a zero byte for
      // the end of the text.
      const char c = LoadUnaligned<char>(p);
      return Quoted(c ? std::string(1, c) : std::string());
    }
    case kRecInteger: return std::to_string(LoadUnaligned<int32_t>(p));
    case kRecReal: return ModelRealText(LoadUnaligned<double>(p), 11);
    case kRecBoolean: return LoadUnaligned<uint8_t>(p) ? "TRUE" : "FALSE";
    default: return {};
  }
}

// Collects the whole description in memory, so that the file is opened only once the text is
// complete.
struct Lines {
  std::string out;
  void Add(std::string_view line) {
    out.append(line);
    out.append("\r\n");
  }
};

// Mirrors the reader: an element of a record in parentheses, several elements or array
// values in one more pair.
std::string FieldValue(const TRec& rec, const TFldDiscriptor* f, const uint8_t* place) {
  auto one = [&](const uint8_t* at) {
    if (!f->HasSubFields()) return Constant(f->Kind, at);
    std::string s = "(";
    bool first = true;
    for (const auto& sub : *f->SubFields) {
      if (!first) s += ", ";
      first = false;
      // Offsets of a field and its sub-fields count from the same base, so the difference is the
      // place inside one element: a field at 16 with a sub-field at 24 gives at + 8. This holds
      // for every element, since `at` already points to the element.
      s += FieldValue(rec, sub.get(), at + (sub->Offset - f->Offset));
    }
    return s + ")";
  };
  // A single element gets no outer pair: one record of two fields is (1, 2), two of them are ((1,
  // 2), (3, 4)).
  if (f->Elements() == 1) return one(place);
  const int32_t size = rec.OneElementSize(f);
  std::string s = "(";
  for (int32_t e = 0; e < f->Elements(); ++e) {
    if (e) s += ", ";
    s += one(place + static_cast<int64_t>(e) * size);
  }
  return s + ")";
}

// Writes the head and the fields but not the closing END, because the caller has to append ";" or
// a value to it. Fields are indented by 4 spaces at level 1 and 6 at level 2.
void RecordLines(Lines& lines, std::string head, const TFldDiscriptor* f, int level) {
  head += "RECORD";
  if (!f->Comment.empty()) head += ", " + Quoted(f->Comment);
  lines.Add(head);
  const std::string indent(static_cast<size_t>(2 + 2 * level), ' ');
  if (f->SubFields)
    for (const auto& sub : *f->SubFields) {
      std::string line = indent + sub->Name + ": ";
      if (sub->Count > 1) line += "ARRAY " + std::to_string(sub->Count) + " OF ";
      if (sub->HasSubFields()) {
        RecordLines(lines, line, sub.get(), level + 1);
        // The text built so far has already gone out as the head of the nested record, so the line
        // starts afresh.
        line = indent + "END";
      } else {
        line += RecKindWord(sub->Kind);
      }
      // A nested record's comment was written after its RECORD word and must not appear again
      // after END.
      if (!sub->Comment.empty() && !sub->HasSubFields()) line += ", " + Quoted(sub->Comment);
      lines.Add(line + ";");
    }
}

// Joins items into lines no longer than `width`, continuing lines with `indent`.
void Wrapped(std::string& line, Lines& lines, const std::vector<std::string>& items,
             std::string_view sep, size_t width, const std::string& indent) {
  // Each separator stays with the item before it, so a line breaks after the comma. With width 75,
  // a line of 70 and a piece of 8 make 78 and cause a break. The last line is left in `line` for
  // the caller to finish.
  for (size_t i = 0; i < items.size(); ++i) {
    std::string piece = items[i] + (i + 1 < items.size() ? std::string(sep) : std::string());
    // The second test keeps an item wider than the limit from pushing out a line that holds only
    // the indent.
    if (line.size() + piece.size() > width && line.size() > indent.size()) {
      std::string trimmed = line;
      while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
      lines.Add(trimmed);
      line = indent;
    }
    line += piece;
  }
}

// Keeps a description name inside the target folder: a name that is absolute or climbs out
// is reduced to its bare file name.
std::string SafeRelativeName(std::string_view name) {
  std::string n(name);
  for (char& c : n)
    if (c == '\\') c = '/';
  // Only a whole part equal to ".." counts as climbing: "a..b/c.kcs" stays as it is, while
  // "../lib/c.kcs" becomes "c.kcs". Backslashes were turned into "/" first, so one separator is
  // enough for the split.
  bool climbs = platform::IsAbsolutePathText(name);
  size_t start = 0;
  while (!climbs && start <= n.size()) {
    const size_t end = std::min(n.find('/', start), n.size());
    if (n.compare(start, end - start, "..") == 0) climbs = true;
    start = end + 1;
  }
  if (climbs) {
    const size_t cut = n.find_last_of('/');
    n = cut == std::string::npos ? n : n.substr(cut + 1);
  }
  return n;
}

// A dot counts only after the last separator, so "v1.2/part" becomes "v1.2/part.KCS" and keeps its
// folder. "part.txt" becomes "part.KCS"; an extension .kcs in any case is left as written.
std::string WithKcsExtension(std::string_view file) {
  std::string name(file);
  const size_t dot = name.find_last_of('.');
  const size_t sep = name.find_last_of("\\/");
  const bool hasExt = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  if (hasExt && platform::AnsiSameText(name.substr(dot), ".kcs")) return name;
  if (hasExt) name.resize(dot);
  return name + ".KCS";
}

// Keeps the final separator so that a name can be appended directly; a bare file name gives an
// empty folder.
std::string WriterFolderOf(std::string_view file) {
  const size_t cut = file.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string() : std::string(file.substr(0, cut + 1));
}

// The line (or lines) of one property; none for a record property without its layout.
void PropertyLines(Lines& lines, TKClass& o, const TKProperty& p) {
  const std::string name = HeapStrToStr(p.Name);
  std::string line = "  " + name + ": ";
  if (p.Type == kRecRecord) {
    const TFldDiscriptor* f = o.Records.FindField(name);
    if (!f) return;
    // A list of records states its element count, whereas the other types below write ARRAY OF
    // without one.
    if (p.Kind == kKindList) line += "ARRAY " + std::to_string(f->Elements()) + " OF ";
    RecordLines(lines, line, f, 1);
    line = "  END";
    if (p.Value) line += " = " + FieldValue(o.Records, f, static_cast<uint8_t*>(p.Value));
  } else {
    if (p.Kind == kKindList) line += "ARRAY OF ";
    line += RecKindWord(p.Type);
    if (p.Kind == kKindArray && p.ArrayData) {
      // ArrayData starts with a 4-byte count and the values follow at once: with a size of 8,
      // value 2 is at byte 20.
      const int32_t n = LoadUnaligned<int32_t>(p.ArrayData);
      const int32_t size = ModelTypeSize(p.Type);
      std::vector<std::string> items;
      for (int32_t k = 0; k < n; ++k)
        items.push_back(Constant(p.Type, p.ArrayData + 4 + static_cast<int64_t>(k) * size));
      line += "(";
      // As wide as the text before the first value, so continued values line up beneath it.
      const std::string under(line.size(), ' ');
      if (items.empty()) {
        line += ")";
      } else {
        // The parenthesis is joined to the last value before wrapping, so it is measured with it
        // and cannot land alone on a line.
        items.back() += ")";
        Wrapped(line, lines, items, ",", 80, under);
      }
    }
    if (p.Value) {
      if (p.Kind == kKindList) {
        // For a list, Value points to a TDMA rather than to a single value; its items are ItemSize
        // bytes apart.
        const auto* list = static_cast<const TDMA*>(p.Value);
        std::vector<std::string> items;
        for (int32_t k = 0; k < list->Count(); ++k)
          items.push_back(Constant(p.Type, list->Data + static_cast<int64_t>(k) * list->ItemSize));
        line += " = (";
        if (items.empty()) {
          line += ")";
        } else {
          items.back() += ")";
          Wrapped(line, lines, items, ", ", 75, "    ");
        }
      } else if (p.Type == kRecString) {
        // Here Value is the string pointer itself, while Constant expects the address of one, so
        // strings cannot take the general branch.
        line += " = " + Quoted(HeapStrView(static_cast<PHeapStr>(p.Value)));
      } else {
        line += " = " + Constant(p.Type, p.Value);
      }
    }
  }
  if (p.Access == kAccessExport) line += ", EXPORT";
  if (p.Access == kAccessImport) line += ", IMPORT";
  if (p.Access == kAccessImpex) line += ", IMPEX";
  if (p.Inter) line += ", INTER";
  if (HeapStrLength(p.PutProc)) line += ", PUT " + Quoted(HeapStrView(p.PutProc));
  // A record's comment stands after its RECORD word, where RecordLines takes it from the layout.
  if (p.Type != kRecRecord && HeapStrLength(p.PropComment))
    line += ", " + Quoted(HeapStrView(p.PropComment));
  lines.Add(line + ";");
}

void MethodLines(Lines& lines, TKClass& o) {
  // MethodHigh is the last index, not a count, hence the <=.
  for (int32_t i = 0; i <= o.MethodHigh(); ++i) {
    const TKMethod& m = *o.GetMethod(i);
    std::string line = "  " + HeapStrToStr(m.MethodName);
    if (HeapStrLength(m.MethodFile)) line += " IN " + Quoted(HeapStrView(m.MethodFile));
    if (HeapStrLength(m.MethodComment)) line += ", " + Quoted(HeapStrView(m.MethodComment));
    for (int pass = 0; pass < 2; ++pass) {
      const TDMA* list = pass == 0 ? m.Imports : m.Exports;
      if (!list || list->Count() == 0) continue;
      // The pending line goes out with a comma only once a non-empty list follows it. A method
      // with both lists takes at least three lines, the first two parts ending in "," and the last
      // in ";".
      lines.Add(line + ",");
      line = pass == 0 ? "    IMPORT(" : "    EXPORT(";
      std::vector<std::string> names;
      for (int32_t k = 0; k < list->Count(); ++k)
        names.push_back(HeapStrToStr(LoadUnaligned<PHeapStr>(list->Data + static_cast<int64_t>(k) * list->ItemSize)));
      names.back() += ")";
      Wrapped(line, lines, names, ", ", 71, "      ");
    }
    lines.Add(line + ";");
  }
}

// The objects' lines; the sub-objects with a description of their own come back with the
// files to write them to.
std::vector<std::pair<TKClass*, std::string>> ObjectLines(Lines& lines, TKClass& o,
                                                         const std::string& folder) {
  std::vector<std::pair<TKClass*, std::string>> subs;
  for (TKClass* sub : o.Objects) {
    std::string line = "  " + HeapStrToStr(sub->FObjectName) + ": ";
    line += HeapStrLength(sub->FClassName) ? HeapStrToStr(sub->FClassName)
                                           : "T" + HeapStrToStr(sub->FObjectName);
    if (!sub->IsVirtual()) {
      // The name from the model is preferred, and one made from the class name stands in when
      // there is none. It may keep a subfolder, which WriteDescription creates.
      std::string rel = HeapStrLength(sub->SourceFile)
                            ? SafeRelativeName(HeapStrView(sub->SourceFile))
                            : SafeRelativeName(HeapStrToStr(sub->FClassName) + ".kcs");
      if (rel.empty()) rel = "T" + HeapStrToStr(sub->FObjectName) + ".kcs";
      line += " IN " + Quoted(rel);
      // Exporting changes the model: the sub-object now carries the name written in its parent's
      // description.
      HeapStrAssign(sub->SourceFile, rel);
      subs.emplace_back(sub, folder + WithKcsExtension(rel));
    }
    // Ends the previous item with a comma and starts a new line once 71 characters are reached;
    // otherwise the next item stays on the same line.
    auto separate = [&] {
      if (line.size() >= 71) {
        lines.Add(line + ",");
        line = "      ";
      } else {
        line += ", ";
      }
    };
    if (sub->Group) {
      separate();
      line += "GROUP " + std::to_string(sub->Group);
    }
    if (HeapStrLength(sub->Comment)) {
      separate();
      line += Quoted(HeapStrView(sub->Comment));
    }
    lines.Add(line + ";");
  }
  return subs;
}

// Writes the object's own file first and its sub-objects' files afterwards, each relative to the
// folder of the file that names it. If its own file fails, nothing below it is written.
bool WriteDescription(const std::string& file, TKClass& o, int depth) {
  Lines lines;
  lines.Add("//   Kavro 1.98     Class Definition File      " + ModelExportDate());
  lines.Add("//   KMD Version: " + std::to_string(kKmdVersion));
  lines.Add("//   Class Name: " + HeapStrToStr(o.FClassName));
  lines.Add("");
  std::string head = HeapStrLength(o.FClassName) ? HeapStrToStr(o.FClassName) : "NoNameClass";
  head += " = CLASS(PART)";
  if (o.ReadOnly) head += ", READONLY";
  lines.Add(head);

  // Must precede PropertyLines, which takes the record layouts, offsets and element sizes from
  // Records.
  if (o.Records.Dirty) o.Records.Rebuild();
  lines.Add("PROPERTY");
  for (int32_t i = 0; i <= o.PropertyHigh(); ++i) PropertyLines(lines, o, *o.GetProperty(i));
  lines.Add("METHOD");
  MethodLines(lines, o);
  lines.Add("OBJECT");
  const auto subs = ObjectLines(lines, o, WriterFolderOf(file));
  lines.Add("END");

  TFileStream out;
  const std::string native = platform::NativePath(file);
  if (!out.Open(native, TFileStream::Mode::Create)) return false;
  try {
    out.WriteBuffer(lines.out.data(), lines.out.size());
  } catch (const StreamError&) {
    return false;
  }
  // Checked before closing, so a write that fails only at this point still makes the export return
  // false.
  if (!out.Flush()) return false;
  out.Close();
  // Bounds the recursion. The root has depth 0, so files are written down to depth 64, and
  // stopping there does not count as a failure.
  if (depth >= 64) return true;
  bool ok = true;
  for (auto& [sub, target] : subs) {
    platform::ForceDirectories(WriterFolderOf(target));
    sub->FileName = target;
    // The call stands before "&& ok" so that it runs even after an earlier failure; the remaining
    // sub-objects are still written and the result stays false.
    ok = WriteDescription(target, *sub, depth + 1) && ok;
  }
  return ok;
}

}  // namespace

// The given extension is replaced, so "pump.kmd" is written as "pump.KCS".
bool ExportClassDescription(std::string_view file, TKClass& object) {
  return WriteDescription(WithKcsExtension(file), object, 0);
}

}  // namespace kv
