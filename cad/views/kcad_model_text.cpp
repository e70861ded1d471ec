/*
 * Turns a model's lines into a parameter table and a program, turns them back into lines, and
 * writes program files from the same two parts. ParseModelText and BuildModelText are a pair: the
 * marks, the "!" before a title and the block's directives must stay the same in both, or a saved
 * model reads back differently. WriteProgramFile gets its lines from ProgramFileLines, converts
 * them if needed and replaces the target. Text stays in Windows-1251 until that last conversion.
 */
#include "cad/views/kcad_model_text.h"

#include <cctype>

#include "cad/base/xb_program_text.h"
#include "cad/editor/kcad_geometry_command.h"
#include "core/file_names.h"
#include "core/number_text.h"
#include "platform/codepage.h"
#include "platform/file_write.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

std::string ModelTextUpper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// A carriage return is dropped at the end only, which lets lines cut from CRLF text match the
// directives.
std::string ModelTextTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return std::string(s);
}

// The index of the first line equal to `word` apart from case and outer blanks, or -1. `word` must
// be given in upper case, since only the line is converted.
int FindLine(const std::vector<std::string>& lines, std::string_view word) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (ModelTextUpper(ModelTextTrim(lines[i])) == word) return static_cast<int>(i);
  return -1;
}

// Removes every `mark` and says whether there was one.
bool TakeMark(std::string& s, std::string_view mark) {
  bool found = false;
  // The search starts again from the front after each removal, so a mark formed by joining the two
  // sides goes too. `mark` must not be empty, or the loop would not end.
  for (size_t at = s.find(mark); at != std::string::npos; at = s.find(mark)) {
    s.erase(at, mark.size());
    found = true;
  }
  return found;
}

// Callers pass a width one above the limit: with 20 and 21, a text of 19 bytes grows to 21, while
// one of 20 stays as it is. Nothing is ever cut.
void PadTo(std::string& s, size_t shorterThan, size_t width) {
  if (s.size() < shorterThan) s.resize(width, ' ');
}

// The expression wins over the value when a row has both.
const std::string& ParamValueOf(const TParamRow& r) { return r[pcExpression].empty() ? r[pcValue] : r[pcExpression]; }

std::string Name(std::string_view fileName) { return fname::ChangeFileExt(fname::ExtractFileName(fileName), ""); }

}  // namespace

// The model is emptied first, so a failed call leaves no old rows behind. With no {$DEFVAR}, or
// with the first {$ENDDEF} above it, there is no block and every non-empty line goes to the
// program.
bool ParseModelText(const std::vector<std::string>& lines, TModelText& model, std::string& error) {
  model = {};
  const int def = FindLine(lines, "{$DEFVAR}");
  const int end = FindLine(lines, "{$ENDDEF}");
  if (def >= 0 && end < 0) {
    error = platform::FromUtf8("Директива {$ENDDEF} не найдена");
    return false;
  }
  size_t from = 0;
  if (def >= 0 && end > def) {
    for (int i = def + 1; i < end; ++i) {
      TParamRow& r = model.Parameters.Add("", "");
      std::string s = ModelTextTrim(lines[static_cast<size_t>(i)]);
      const size_t eq = s.find('=');
      if (eq == std::string::npos) continue;
      r[pcName] = ModelTextTrim(s.substr(0, eq));
      // The split is at the first "=", so an expression may contain further ones.
      std::string rest = s.substr(eq + 1);
      // The marks are taken out before the title is cut off, wherever they stand after the "=". If
      // several roles are given, A wins over Y and Y over X. The role is stored with a leading
      // blank, which BuildModelText trims.
      if (TakeMark(rest, "{$X}")) r[pcRole] = " X";
      if (TakeMark(rest, "{$Y}")) r[pcRole] = " Y";
      if (TakeMark(rest, "{$A}")) r[pcRole] = " A";
      r[pcVisible] = TakeMark(rest, "{$H}") ? "0" : "1";
      if (const size_t bang = rest.find('!'); bang != std::string::npos) {
        // Skips the "!" and the one character after it, the blank BuildModelText writes. From " 10
        // ! Width" the title is "Width" and " 10 " remains. The length test keeps substr from
        // throwing when "!" is the last character.
        r[pcTitle] = ModelTextTrim(bang + 2 <= rest.size() ? rest.substr(bang + 2) : std::string());
        rest.resize(bang);
      }
      const std::string value = ModelTextTrim(rest);
      // Lists are tested first and go to the expression even under a string variable's name.
      // Otherwise a string variable's text or a plain number is a value, and anything else an
      // expression.
      if (IsListText(value)) r[pcExpression] = value;
      else if (IsStringVarName(r[pcName]) || kv::IsNumberText(ModelTextTrim(value))) r[pcValue] = value;
      else r[pcExpression] = value;
    }
    from = static_cast<size_t>(end) + 1;
  }
  // Empty lines are dropped, among them the one BuildModelText puts after the block; lines of
  // blanks stay.
  for (size_t i = from; i < lines.size(); ++i)
    if (!lines[i].empty()) model.Program.push_back(lines[i]);
  return true;
}

std::vector<std::string> BuildModelText(const TParamTable& parameters, const std::vector<std::string>& program) {
  std::vector<std::string> out;
  // A program line that reads as a directive would be taken for the block when the text is
  // read again: such a program gets its block, empty if need be.
  bool directives = false;
  for (const std::string& l : program) {
    const std::string u = ModelTextUpper(ModelTextTrim(l));
    directives = directives || u == "{$DEFVAR}" || u == "{$ENDDEF}";
  }
  if (parameters.DataCount() > 0 || directives) {
    out.push_back("{$DEFVAR}");
    for (int i = 0; i < parameters.DataCount(); ++i) {
      const TParamRow& r = parameters.Row(i);
      // Worked example: "  L=10" has 6 bytes and is padded to 21, "{$X}" makes it 25, so "{$H}"
      // follows directly and gives 29, which is padded to 31 before the title. The title comes
      // last because reading takes everything after "!" as title.
      std::string s = "  " + r[pcName] + "=" + ParamValueOf(r);
      if (!ModelTextTrim(r[pcRole]).empty()) {
        PadTo(s, 20, 21);
        s += "{$" + ModelTextTrim(r[pcRole]) + "}";
      }
      if (r[pcVisible] == "0") {
        PadTo(s, 25, 26);
        s += "{$H}";
      }
      if (!r[pcTitle].empty()) {
        PadTo(s, 30, 31);
        s += " ! " + r[pcTitle];
      }
      out.push_back(s);
    }
    out.push_back("{$ENDDEF}");
    out.push_back("");
  }
  out.insert(out.end(), program.begin(), program.end());
  return out;
}

// AsSub is tested first and wins if KavroSub is set too; with neither, the result is a main
// program. The system lines, the window and the program are common to all three forms.
std::vector<std::string> ProgramFileLines(const TParamTable& parameters, const std::vector<std::string>& program,
                                          std::string_view fileName, const TProgramFileOptions& options) {
  std::vector<std::string> out;
  const int n = parameters.DataCount();
  const auto row = [&](int i) -> const TParamRow& { return parameters.Row(i); };
  if (options.AsSub) {
    out.push_back("SUB " + Name(fileName));
    out.push_back(" ");
    for (int i = 0; i < n; ++i) {
      // The first prefix and the blanks of the later rows are both seven characters, so the names
      // line up. Each row but the last ends in a comma, which continues the IMPORT list.
      std::string s = (i == 0 ? "IMPORT " : "       ") + row(i)[pcName] +
                       (IsStringVarName(row(i)[pcName]) ? ": string" : ": real") + (i + 1 < n ? "," : "");
      PadTo(s, 25, 26);
      s += " ! " + row(i)[pcTitle];
      PadTo(s, 50, 51);
      s += " ! " + row(i)[pcExpression];
      out.push_back(s);
    }
    out.push_back(" ");
  } else if (options.KavroSub) {
    std::string head = "SUB";
    if (n > 0) {
      head += " (";
      // Parameters A and B give "SUB (A,B)"; without parameters the brackets are left out.
      for (int i = 0; i < n; ++i) head += (i ? "," : "") + row(i)[pcName];
      head += ")";
    }
    out.push_back(head);
    out.push_back(" ");
    for (int i = 0; i < n; ++i) {
      std::string s = "! " + row(i)[pcName];
      PadTo(s, 25, 26);
      s += " ! " + row(i)[pcTitle];
      PadTo(s, 50, 51);
      s += " ! " + row(i)[pcExpression];
      out.push_back(s);
    }
    if (n > 0) out.push_back(" ");
  }
  for (const char* s : {"system KGR", "system GPS", "system VEZ", " ", "grout 2", "grmode 1", "positiv off"})
    out.push_back(s);
  std::string window = "window ";
  for (size_t k = 0; k < 4; ++k) window += (k ? "," : "") + KcadFloatToStr(options.Window[k], options.Digits);
  out.push_back(window);
  out.push_back(" ");
  // Only a main program assigns its parameters here; the subroutine forms have already named them
  // in their heads.
  const bool main = !options.AsSub && !options.KavroSub;
  if (main) {
    for (int i = 0; i < n; ++i) {
      std::string s = "  " + row(i)[pcName] + "=" + ParamValueOf(row(i));
      if (!row(i)[pcTitle].empty()) {
        PadTo(s, 20, 21);
        s += " ! " + row(i)[pcTitle];
      }
      out.push_back(s);
    }
    out.push_back("!");
    out.push_back(" ");
  }
  out.insert(out.end(), program.begin(), program.end());
  out.push_back(main ? "end" : "subend");
  return out;
}

std::string ProgramFileBackup(std::string_view path, bool asSub, bool windowsCodePage) {
  return fname::ChangeFileExt(path, asSub || !windowsCodePage ? ".~kvr" : ".~kvrw");
}

bool WriteProgramFile(std::string_view path, const TParamTable& parameters, const std::vector<std::string>& program,
                      const TProgramFileOptions& options, bool windowsCodePage, std::string& error) {
  error.clear();
  const std::vector<std::string> lines = ProgramFileLines(parameters, program, path, options);
  // A ".kvr" file is in code page 866 whichever form it takes: a subroutine's lines too.
  const bool convert = options.AsSub || !windowsCodePage;
  std::string text;
  // Every line gets CRLF, the last one included.
  for (const std::string& l : lines) text += (convert ? platform::AnsiToOem(l) : l) + "\r\n";
  const std::string target(path);
  if (platform::FileExists(target)) {
    std::string old;
    if (platform::ReadNativeFile(platform::NativePath(target), old)) {
      platform::TFileReplacement backup(ProgramFileBackup(target, options.AsSub, windowsCodePage));
      // A backup that cannot be made leaves the file alone: nothing is lost either way.
      if (!backup.Write(old.data(), old.size()) || !backup.Commit()) error = backup.Error();
    }
  }
  platform::TFileReplacement file(target);
  if (file.Write(text.data(), text.size()) && file.Commit()) return true;
  error = file.Error();
  return false;
}

}  // namespace kv::cad
