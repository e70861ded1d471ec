// Texts, code pages, digests and the one string list.
#include <memory>
#include <vector>

#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/koi8_tables.h"
#include "planning/common/path_texts.h"
#include "planning/common/text_lines.h"
#include "platform/codepage.h"
#include "platform/md5_digest.h"
#include "platform/regular_expression.h"

using namespace kv;
using namespace kv::planning;

namespace {

std::unique_ptr<std::vector<std::string>> stringList;

void ConvertFile(const char* source, const char* target, std::string (*convert)(std::string_view)) {
  GuardedVoid([&] {
    std::vector<std::string> lines;
    if (!ReadTextLines(InText(source), lines)) throw TCallFailure("Cannot open file \"" + InText(source) + "\"");
    for (std::string& line : lines) line = convert(line);
    if (!WriteTextLines(InText(target), lines)) throw TCallFailure("Cannot create file \"" + InText(target) + "\"");
  });
}

}  // namespace

KV_EXPORT int32_t kvRegExpr(const char* expression, const char* text) {
  return Guarded(0, [&] {
    const platform::TRegexResult r = platform::RegexSearch(InText(expression), InText(text));
    if (!r.compiled) throw TCallFailure("TRegExpr: " + r.error);
    return r.matched ? 1 : 0;
  });
}

KV_EXPORT void kvWinToDos(char** out, const char* text) { SetOutText(out, platform::AnsiToOem(InText(text))); }
KV_EXPORT void kvDosToWin(char** out, const char* text) { SetOutText(out, platform::OemToAnsi(InText(text))); }
KV_EXPORT void kvFileWinToDos(const char* source, const char* target) {
  ConvertFile(source, target, platform::AnsiToOem);
}
KV_EXPORT void kvFileDosToWin(const char* source, const char* target) {
  ConvertFile(source, target, platform::OemToAnsi);
}
KV_EXPORT void kvWinToKoi(char** out, const char* text) { SetOutText(out, WinToKoi(InText(text))); }
KV_EXPORT void kvKoiToWin(char** out, const char* text) { SetOutText(out, KoiToWin(InText(text))); }
KV_EXPORT void kvStrMD5(char** out, const char* text) { SetOutText(out, platform::Md5Hex(InText(text))); }
KV_EXPORT void kvFileMD5(char** out, const char* file) {
  SetOutText(out, platform::FileMd5Hex(InText(file)).value_or(""));
}
KV_EXPORT void kvGetCorrectFileName(char** out, const char* name) { SetOutText(out, CorrectFileName(InText(name))); }

KV_EXPORT void kvStringListCreate() { stringList = std::make_unique<std::vector<std::string>>(); }
KV_EXPORT void kvStringListDestroy() { stringList.reset(); }
KV_EXPORT void kvStringListClear() {
  if (stringList) stringList->clear();
}
KV_EXPORT void kvStringListAdd(const char* text) {
  if (stringList) stringList->push_back(InText(text));
}
KV_EXPORT int32_t kvStringListCount() { return stringList ? static_cast<int32_t>(stringList->size()) : 0; }
KV_EXPORT void kvStringListItem(char** out, int32_t index) {
  GuardedVoid([&] {
    if (!stringList || index < 0 || index >= static_cast<int32_t>(stringList->size()))
      throw TCallFailure("List index out of bounds (" + std::to_string(index) + ")");
    SetOutText(out, (*stringList)[static_cast<size_t>(index)]);
  });
}
KV_EXPORT void kvStringListLoadFromFile(const char* file) {
  GuardedVoid([&] {
    if (!stringList) return;
    std::vector<std::string> lines;
    if (!ReadTextLines(InText(file), lines)) throw TCallFailure("Cannot open file \"" + InText(file) + "\"");
    *stringList = std::move(lines);
  });
}
KV_EXPORT void kvStringListSaveToFile(const char* file) {
  GuardedVoid([&] {
    if (stringList && !WriteTextLines(InText(file), *stringList))
      throw TCallFailure("Cannot create file \"" + InText(file) + "\"");
  });
}
KV_EXPORT void SaveStringToFile(const char* file, const char* text) {
  WriteTextLines(InText(file), SplitTextLines(InText(text)));
}
KV_EXPORT void LoadStringFromFile(char** out, const char* file) {
  std::vector<std::string> lines;
  std::string text;
  if (ReadTextLines(InText(file), lines))
    for (const std::string& line : lines) text += line + "\r\n";
  SetOutText(out, text);
}
