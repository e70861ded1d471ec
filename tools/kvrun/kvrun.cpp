// kvrun: translates a program text (Windows-1251) and runs it with its display form off screen.
//
//   kvrun [-k] [--stepped] [--model FILE] [--editor] [--report-display] PROGRAM [SUBROUTINE...]
//                                           translate and run
//   kvrun -o FILE.OBJ3 PROGRAM              write the object module only (and its line table,
//                                           FILE.LIN, which kvxpack packs beside it)
//   kvrun --lib FILE.KVL SUBROUTINE...      pack translated subroutines into a library
//   kvrun --disasm FILE                     list the code of an object module (FILE.OBJ3) or of
//                                           a program text, one named instruction a line
//
// Subroutine texts given after the program are packed into the program beside it, each under
// its file name without extension (upper case), so CALL finds them by that name.
// Console output goes to standard output (UTF-8), console input comes from standard input
// (KGR statements draw on the off-screen view). The display form, its surfaces and the
// application are made on their first need: a run that only computes, writes and reads lines
// makes none of them (--report-display says at the end, on standard error, whether they were
// made);
// translator messages and run-time error reports go to standard error. A run-time error ends
// the run unless -k is given (then the run goes on as after "Ignore").
// Exit codes: 0 success, 1 translation failed (or bad usage / unreadable files), 2 a run-time
// error was reported, 4 the run ended because its input ran out: the program asked for input
// past the end of standard input, or a wait for keys or clicks found the script (KV_KEYS)
// used up (standard error names the wait).
// --stepped runs every instruction through the single steps of the debugger's loop (without a
// debugger): the reference the loop's own fast paths are checked against.
// --editor runs PROGRAM, a subroutine text, as the CAD editor runs its programs (KCADCallSub):
// model calls then leave their headers and ends in the base.
// --model loads a class model for the run: a model file (.KMD) or a class description
// (.KCS, its root object named after the file), whose methods METHOD calls.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_names.h"
#include "core/library_folder.h"
#include "data/jex/jex_module.h"
#include "data/kbde/kbde_module.h"
#include "dialogs/cadlink/kigi_module.h"
#include "dialogs/kims/kims_module.h"
#include "data/kdb/kdb_module.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/gps/gps_module.h"
#include "geometry/nc/tps_module.h"
#include "graphics/graphics_subsystems.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/ansi_text.h"
#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/run_outcome.h"
#include "core/heap_string.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/instruction_names.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/image/kvx_line_table.h"
#include "runtime/image/kvx_resources.h"
#include "runtime/model/class_description.h"
#include "runtime/model/class_model.h"
#include "runtime/model/program_model.h"
#include "runtime/translator/const_blocks.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/run_time_console.h"
#include "shell/module/shell_module.h"
#include "shell/tree/tree_module.h"
#include "runtime/translator/lexer.h"
#include "runtime/translator/translator.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"
#include "tools/common/standard_options.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: kvrun [-k] [--stepped] [--model FILE.KMD|FILE.KCS] [--editor] [--report-display] PROGRAM\n"
    "             [SUBROUTINE...]\n"
    "       kvrun -o FILE.OBJ3 PROGRAM\n"
    "       kvrun --lib FILE.KVL SUBROUTINE...\n"
    "       kvrun --disasm FILE.OBJ3|PROGRAM\n"
    "       kvrun --help | --version\n";

int Usage() {
  kv::tools::ReportWrongUsage("kvrun");
  return 1;
}

void ToStderr(std::string_view ansi) {
  const std::string utf8 = kv::platform::ToUtf8(ansi);
  std::fwrite(utf8.data(), 1, utf8.size(), stderr);
  std::fputc('\n', stderr);
}

// True when `text` is well-formed UTF-8 holding at least one character beyond ASCII: a
// Windows-1251 text with letters of its own is never that (its letters are no UTF-8 sequences).
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5                 ? 4
                                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    beyond |= length > 1;
    i += length;
  }
  return beyond;
}

// Program texts are Windows-1251. A UTF-8 text (with a byte-order mark, or well-formed with
// letters beyond ASCII) is read as what it says: turned into Windows-1251 with a note, or
// refused when it holds a character Windows-1251 has not.
bool ToProgramCodePage(const std::string& path, std::string& text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = text.rfind(kByteOrderMark, 0) == 0;
  if (marked) text.erase(0, kByteOrderMark.size());
  if (!marked && !IsUtf8BeyondAscii(text)) return true;
  const std::string ansi = kv::platform::FromUtf8(text);
  if (kv::platform::ToUtf8(ansi) != text) {
    std::fprintf(stderr, "kvrun: %s is UTF-8 with characters Windows-1251 cannot hold; save it in Windows-1251\n",
                 path.c_str());
    return false;
  }
  std::fprintf(stderr, "kvrun: %s is UTF-8; read as Windows-1251\n", path.c_str());
  text = ansi;
  return true;
}

// The lines of a program text; false, with the reason on standard error, when it cannot be read.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), {});
  if (!in || in.bad()) {
    std::fprintf(stderr, "kvrun: cannot read %s\n", path.c_str());
    return false;
  }
  if (!ToProgramCodePage(path, text)) return false;
  lines.assign(1, std::string());
  for (char c : text) {
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return true;
}

// The name a translated text is packed and called under: its file name without extension,
// in upper case (Windows-1251).
std::string CodeName(const std::string& path) {
  const std::string stem = fs::path(path).stem().string();
  return kv::platform::AnsiUpperCase(kv::platform::FromUtf8(stem));
}

// The text's line `line` under a translator message, and a caret under its column.
void ShowSourceLine(const std::vector<std::string>& lines, int32_t line, int32_t column) {
  if (line < 1 || static_cast<size_t>(line) > lines.size()) return;
  const std::string& text = lines[static_cast<size_t>(line) - 1];
  std::string caret;
  for (size_t i = 0; i + 1 < static_cast<size_t>(std::max(column, 1)) && i < text.size(); ++i)
    caret += text[i] == '\t' ? '\t' : ' ';
  ToStderr("    " + text);
  ToStderr("    " + caret + "^");
}

// Translates one text; false (after its messages) when it has errors. `lines` gets the source
// line of each instruction.
bool Translate(const std::string& path, std::string& code, kv::TLineTable& lineTable) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) return false;
  kv::CTrans constants;
  constants.BaseFolder = kv::platform::FromUtf8(fs::path(path).parent_path().string());
  kv::TSTR t;
  constants.SetAnalizator(&t);
  kv::TTransErrorList errors;
  t.ErrorList = &errors;
  t.Prepare(&lines, kv::platform::FromUtf8(fs::path(path).filename().string()), "");
  t.TranslateProgram();
  for (const kv::TTransErrorLine& error : errors.Lines()) {
    ToStderr(error.Text);
    ShowSourceLine(lines, error.Line, error.Column);
  }
  if (t.ErrorCount != 0) {
    if (errors.Count() == 0) std::fprintf(stderr, "kvrun: %s: translation failed\n", path.c_str());
    return false;
  }
  code.assign(reinterpret_cast<const char*>(t.Code.data()),
              t.Code.size() * sizeof(kv::TOperandCell));
  lineTable = kv::LineTableFromModuleInfo(kv::platform::FromUtf8(fs::path(path).filename().string()),
                                          t.Info, t.Code.size());
  return true;
}

bool WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) std::fprintf(stderr, "kvrun: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

// Translates the texts into the resources of an image; the first names the module.
bool BuildImage(const std::vector<std::string>& texts, const std::string& moduleName,
                std::string& image) {
  kv::TKvxImageContent content;
  content.ModuleName = moduleName;
  bool ok = true;
  for (const std::string& path : texts) {
    kv::TKvxImageResource r;
    r.Kind = 99;
    r.Name = CodeName(path);
    kv::TLineTable lineTable;
    if (!Translate(path, r.Data, lineTable)) {
      ok = false;
      continue;
    }
    for (const kv::TKvxImageResource& other : content.Resources)
      if (other.Name == r.Name) {
        std::fprintf(stderr, "kvrun: two texts named %s\n", path.c_str());
        return false;
      }
    kv::TKvxImageResource lines{kv::rkind::LineTable, kv::LineTableName(r.Name), kv::EncodeLineTable(lineTable)};
    content.Resources.push_back(std::move(r));
    content.Resources.push_back(std::move(lines));
  }
  if (!ok) return false;
  try {
    image = kv::WriteKvxImage(content);
  } catch (const kv::KvxImageError& e) {
    std::fprintf(stderr, "kvrun: %s\n", e.what());
    return false;
  }
  return true;
}

// Standard input as the display console's line source; at its end no line can come and the
// run ends rather than waiting forever.
bool gInputEnded = false;

bool ReadStdinLine(std::string& line) {
  std::string utf8;
  if (!std::getline(std::cin, utf8)) {
    gInputEnded = true;
    return false;
  }
  if (!utf8.empty() && utf8.back() == '\r') utf8.pop_back();
  line = kv::platform::FromUtf8(utf8);
  return true;
}

int gRunErrors = 0;
bool gKeepGoing = false;
bool gStepped = false;
bool gEditorRun = false;
bool gReportDisplay = false;

// The program's own subroutine, called the way the CAD editor calls the programs it runs.
int RunAsEditor(const std::string& name) {
  kv::TOperandBus& bus = kv::OperandBus;
  bus.Cells[1] = kv::MakeCell(kv::tag::String, 0);
  bus.Cells[1].SetHeapStr(kv::HeapStrNew(name));
  bus.SetArgEnd(1);
  return KCADCallSub();
}

int ReportToStderr(const std::string& text, const std::vector<std::string>&, int) {
  ++gRunErrors;
  ToStderr(kv::QelErrorTextWithLine(text));
  return gKeepGoing ? 1 : 2;  // Ignore or Abort
}

// The run-time library's folder (../lib), else this program's: QEL.ERR, the fonts and the
// resource library lie there. $KV_LIBRARY_FOLDER names another one (the program tests put
// the stand-ins of outside libraries beside the build's files there).
// Found once: a run asks for it more than once.
const fs::path& LibraryFolder() {
  static const fs::path found = [] {
    if (const char* folder = std::getenv("KV_LIBRARY_FOLDER"); folder && *folder) return fs::path(folder);
    const fs::path bin = kv::platform::NativePath(kv::platform::ExecutableFolder());
    std::error_code ec;
    if (fs::exists(bin / ".." / "lib" / "QEL.ERR", ec)) return fs::weakly_canonical(bin / ".." / "lib", ec);
    return bin;
  }();
  return found;
}

std::string MessageFile() {
  const fs::path file = LibraryFolder() / "QEL.ERR";
  std::error_code ec;
  return fs::exists(file, ec) ? file.string() : std::string();
}

// The model of the run; false (after its messages) when it cannot be read.
bool LoadModel(const fs::path& file) {
  const std::string name = kv::platform::FromUtf8(file.string());
  if (kv::platform::AnsiUpperCase(kv::fname::ExtractFileExt(name)) != ".KCS") {
    if (kv::LoadModelFile(name)) return true;
    std::fprintf(stderr, "kvrun: cannot load the model %s\n", file.string().c_str());
    return false;
  }
  std::vector<std::string> errors;
  kv::TKClass* root = nullptr;
  const bool ok = kv::CompileModel(name, CodeName(file.string()), root, errors);
  for (const std::string& e : errors) ToStderr(e);
  if (!ok) return false;
  kv::ProgramModel = &kv::GlobalClassTable();
  return true;
}

void FreeModels() {
  kv::ProgramModel = nullptr;
  kv::FreeModel();
  kv::GlobalClassTable().DestroyAll();
}

// The program's path under its folder's own path, symbolic links resolved: the run-time goes
// into that folder and then finds the program under the current folder, which the system gives
// resolved.
fs::path ProgramPath(const std::string& text) {
  std::error_code ec;
  const fs::path program = fs::absolute(text, ec);
  const fs::path folder = fs::canonical(program.parent_path(), ec);
  return ec ? program : folder / program.filename();
}

int Run(const std::vector<std::string>& texts, const std::string& model) {
  std::error_code ec;
  const fs::path program = ProgramPath(texts.front());
  const std::string moduleName = CodeName(texts.front());
  const fs::path modelFile = model.empty() ? fs::path() : fs::absolute(model, ec);
  std::string image;
  if (!BuildImage(texts, moduleName, image)) return 1;

  // The display form draws off screen; its console's text goes to standard output.
  kv::platform::PreferOffscreen();
  kv::InstallGraphicsSubsystems();
  kv::InstallKimsModule();
  kv::InstallGpsModule();
  kv::InstallGm3Module();
  kv::InstallTpsModule();
  kv::InstallVezModule();
  kv::InstallKbdeModule();
  kv::InstallKdbModule();
  kv::InstallJexModules();
  kv::kigi::InstallKigiModule();
  kv::InstallConsole();
  kv::InstallShellModule();
  kv::InstallTreeModule();
  kv::VezConfirmAnswer = kv::ApIConfirmInput;
  kv::TConsoleRunner& console = kv::ConsoleRunner();
  console.EchoToStdout = true;
  console.LineSource = ReadStdinLine;
  console.DeferDisplay = true;
  kv::SetErrorDialog(ReportToStderr);
  const fs::path kvxPath = program.parent_path() / (program.stem().string() + ".KVX");
  const std::string kvxName = kv::platform::FromUtf8(kvxPath.string());
  int rc = 0;
  if (!kv::QelStart(kvxName, image.data(), static_cast<int64_t>(image.size())) ||
      !kv::QelLoadProgram()) {
    std::fprintf(stderr, "kvrun: cannot start %s\n", texts.front().c_str());
    rc = 2;
  } else if (!modelFile.empty() && !LoadModel(modelFile)) {
    rc = 1;
  } else if (gEditorRun) {
    if (RunAsEditor(moduleName) != 0) rc = 2;
  } else if (gStepped) {
    kv::QelMainLoopStepped();
  } else {
    kv::QelMainLoop();
  }
  kv::QelStop();
  FreeModels();
  std::fflush(stdout);
  if (gReportDisplay) {
    // The console's surfaces stay once made; the form goes with QelStop.
    std::fputs(kv::ConsoleUnitReady() ? "kvrun: display made\n" : "kvrun: no display\n", stderr);
    std::fputs(kv::platform::ApplicationMade() ? "kvrun: application made\n" : "kvrun: no application\n", stderr);
  }
  if (gInputEnded) std::fputs("kvrun: the program asked for more input than standard input holds\n", stderr);
  if (rc == 0 && gRunErrors > 0) rc = 2;
  if (rc == 0 && (gInputEnded || kv::platform::InputRanOut())) rc = kv::platform::kExitInputRanOut;
  return rc;
}

// Lists an object module as it is, or the code a program text translates to.
int Disassemble(const std::string& path) {
  std::string code;
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".obj3") {
    std::ifstream in(path, std::ios::binary);
    if (in) code.assign(std::istreambuf_iterator<char>(in), {});
    if (!in || in.bad()) {
      std::fprintf(stderr, "kvrun: cannot read %s\n", path.c_str());
      return 1;
    }
  } else {
    kv::TLineTable unused;
    if (!Translate(path, code, unused)) return 1;
  }
  if (code.size() % sizeof(kv::TOperandCell) != 0)
    std::fprintf(stderr, "kvrun: %s: %zu bytes after the last whole instruction\n", path.c_str(),
                 code.size() % sizeof(kv::TOperandCell));
  std::vector<kv::TOperandCell> cells(code.size() / sizeof(kv::TOperandCell));
  if (!cells.empty()) std::memcpy(cells.data(), code.data(), cells.size() * sizeof(kv::TOperandCell));
  const std::string listing = kv::ListCode(cells.data(), cells.size());
  std::fwrite(listing.data(), 1, listing.size(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  kv::tools::AnswerStandardOptions(argc, argv, "kvrun", kUsage);
  std::string objectOut, libraryOut, model, disassembled;
  std::vector<std::string> texts;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-o" || a == "--lib") {
      if (i + 1 >= argc) return Usage();
      (a == "-o" ? objectOut : libraryOut) = argv[++i];
    } else if (a == "--disasm") {
      if (i + 1 >= argc) return Usage();
      disassembled = argv[++i];
    } else if (a == "--model") {
      if (i + 1 >= argc) return Usage();
      model = argv[++i];
    } else if (a == "-k") {
      gKeepGoing = true;
    } else if (a == "--stepped") {
      gStepped = true;
    } else if (a == "--editor") {
      gEditorRun = true;
    } else if (a == "--report-display") {
      gReportDisplay = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage();
    } else {
      texts.emplace_back(a);
    }
  }
  if (!disassembled.empty() && texts.empty() && objectOut.empty() && libraryOut.empty()) {
    const std::string messages = MessageFile();
    if (!messages.empty()) kv::TKAnalizator::MessageFileName = messages;
    return Disassemble(disassembled);
  }
  if (texts.empty() || !disassembled.empty() || (!objectOut.empty() && !libraryOut.empty())) return Usage();

  kv::SetLibraryFolder(kv::platform::PathTextFromNative(LibraryFolder().string()));
  const std::string messages = MessageFile();
  if (!messages.empty()) {
    kv::QelSetMessageFile(messages);
    kv::TKAnalizator::MessageFileName = messages;
  }

  if (!objectOut.empty()) {
    if (texts.size() != 1) return Usage();
    std::string code;
    kv::TLineTable lineTable;
    if (!Translate(texts.front(), code, lineTable)) return 1;
    // The line table goes beside the object module, where kvxpack takes it from.
    return WriteFile(objectOut, code) &&
                   WriteFile(fs::path(objectOut).replace_extension(".LIN").string(), kv::EncodeLineTable(lineTable))
               ? 0
               : 1;
  }
  if (!libraryOut.empty()) {
    std::string image;
    const std::string module = kv::platform::AnsiUpperCase(
        kv::platform::FromUtf8(fs::path(libraryOut).filename().string()));
    if (!BuildImage(texts, module, image)) return 1;
    return WriteFile(libraryOut, image) ? 0 : 1;
  }
  return Run(texts, model);
}
