/*
 * Turns the text of a command line into a list of programs and drawings to open, and normalises
 * the names found there. KcadSplitCommandLine cuts the text into words and KcadParseCommandLine
 * turns these into entries, leaving the names as typed. The remaining functions complete such
 * names with an extension, a full path or a leading backslash.
 */
#include "cad/editor/kcad_command_line.h"

#include "core/file_helpers.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// Bytes are compared as unsigned, so letters above 127 are not mistaken for control characters and
// cut off.
std::string TrimCommand(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool EndsWithNoCase(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() &&
         platform::AnsiUpperCase(std::string(s.substr(s.size() - tail.size()))) == platform::AnsiUpperCase(std::string(tail));
}

}  // namespace

std::vector<std::string> KcadSplitCommandLine(std::string_view text) {
  const std::string s = TrimCommand(text);
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      if (quoted && i + 1 < s.size() && s[i + 1] != ' ') {
        // The closing quote ends the word where it stands.
        words.push_back(word);
        word.clear();
        quoted = false;
        continue;
      }
      quoted = !quoted;
    } else if (c == ' ' && !quoted) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// An unknown key is ignored, and so is segm before any drawing or after a model. Only the first
// equals sign splits a word.
TKcadCommandLine KcadParseCommandLine(const std::vector<std::string>& words) {
  TKcadCommandLine line;
  std::string lastBase;
  bool haveBase = false;
  for (const std::string& word : words) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) {
      if (platform::AnsiLowerCase(TrimCommand(word)) == "print") {
        line.PrintAndExit = true;
      } else {
        line.Entries.push_back({"", word, ""});
        lastBase = word;
        haveBase = true;
      }
      continue;
    }
    const std::string key = platform::AnsiLowerCase(TrimCommand(word.substr(0, eq)));
    const std::string value = word.substr(eq + 1);
    if (key == "model") {
      line.Entries.push_back({value, "", ""});
      haveBase = false;
    } else if (key == "base") {
      line.Entries.push_back({"", value, ""});
      lastBase = value;
      haveBase = true;
    } else if (key == "segm" && haveBase) {
      // haveBase implies that the last entry is a drawing. The first segm fills that entry and
      // further ones repeat the file: a.dog segm=1 segm=2 gives two entries for a.dog, with
      // segments 1 and 2.
      tParam& last = line.Entries.back();
      if (!last.BaseFile.empty() && last.SegmentName.empty()) last.SegmentName = value;
      else line.Entries.push_back({"", lastBase, value});
    }
  }
  return line;
}

std::string KcadModelFileName(std::string_view name) {
  std::string s(name);
  if (!EndsWithNoCase(s, ".s")) s += ".S";
  return platform::ExpandPathText(s);
}

std::string KcadBaseFileName(std::string_view name) {
  std::string s(name);
  if (!EndsWithNoCase(s, ".dog")) s += ".dog";
  return platform::ExpandPathText(s);
}

std::string KcadSegmentPath(std::string_view segment) {
  if (segment.empty()) return "\\";
  if (segment.front() != '\\') return "\\" + std::string(segment);
  return std::string(segment);
}

// The root is recognised only as a single backslash, so an empty path has to go through
// KcadSegmentPath first. \A\B gives B with its case kept.
std::string KcadSegmentLookupName(std::string_view segmentPath, std::string_view baseFile) {
  if (segmentPath == "\\") {
    std::string dir, name, ext;
    SplitFileName(baseFile, dir, name, ext);
    return platform::AnsiUpperCase(name);
  }
  const size_t slash = segmentPath.rfind('\\');
  return std::string(segmentPath.substr(slash == std::string_view::npos ? 0 : slash + 1));
}

}  // namespace kv::cad
