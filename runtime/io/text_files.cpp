/*
 * Carries out the language's print and input statements on text files and the console. A
 * statement's operands lie in the bus cells from 1 to BusTop; for a file, the top cell holds its
 * name and is taken off first. Files stay in TextFileTable between statements, so a later
 * statement goes on where the last one stopped, even after the files were closed by an error
 * report. Both handlers walk the cells from left to right and clear the bus on every way out.
 */
#include "runtime/io/text_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/file_helpers.h"
#include "core/heap_string.h"
#include "core/string_helpers.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

// Sorted by FileName for the binary search. Inserting a name shifts the entries behind it, so an
// index or entry pointer holds only until the next insertion.
std::vector<TTextFileEntry> TextFileTable;

namespace {

constexpr int kErrEndOfFile = 68;
constexpr int kErrBadNumber = 69;
constexpr int kErrCannotWrite = 80;
constexpr int kErrCannotRead = 81;
// A zero instruction word means the console, any other a file; this bit in it asks for the file to
// be started afresh.
constexpr uint16_t kRestartBit = 0x8000;

TOperandBus& Bus() { return OperandBus; }

std::string FileContext(const std::string& name) {
  return " (\xd4\xe0\xe9\xeb : " + name + ")";
}

// Writing continues an existing file unless a restart is asked for, and creates the file when
// appending fails. A failure is only recorded here in the error variables; the statement handlers
// report it.
bool OpenEntry(TTextFileEntry& e, bool write, bool restart) {
  if (!e.TextFile) e.TextFile = std::make_unique<TTextFile>();
  e.TextFile->Close();
  bool ok;
  if (write)
    ok = (!restart && e.TextFile->Append(e.Path)) || e.TextFile->Rewrite(e.Path);
  else
    ok = e.TextFile->Reset(e.Path);
  if (!ok) {
    ErrorContext = FileContext(e.FileName);
    ErrorByte = write ? kErrCannotWrite : kErrCannotRead;
    IoErrorPending = true;
  }
  return ok;
}

// The format numbers after cell i: ":" cells carry theirs, or the number follows them.
int ReadFormat(int i, int top, double* values, int wanted, int& count) {
  count = 0;
  // Cells holding ":" with 2 and ":" with 8 give the values 2 and 8 and use two cells. A bare ":"
  // takes its number from the next cell and so uses two by itself.
  while (count < wanted && i + 1 <= top && Bus().Cells[i + 1].Tag == op::Format) {
    const TOperandCell& colon = Bus().Cells[i + 1];
    if (colon.HasOperand()) {
      values[count++] = colon.Number();
      i += 1;
    } else if (i + 2 <= top) {
      values[count++] = Bus().Cells[i + 2].Number();
      i += 2;
    } else {
      break;
    }
  }
  // The last cell used, or i itself without formats; the print loops assign it to their counter so
  // that format cells are not printed as values.
  return i;
}

// Halves round away from zero, and the result stays within -1000 .. 1000: 2.5 gives 3, 5000 gives
// 1000. Infinities and NaN give 0.
int RoundFormat(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(std::lround(v), -1000L, 1000L));
}

// Writes text to the console, one console line per CR LF.
void WriteConsoleLines(const std::string& text) {
  size_t at = 0;
  for (;;) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // Text after the last CR LF is written without ending the line, so later output continues
      // behind it.
      if (at < text.size()) Console().ApIWrite(std::string_view(text).substr(at));
      return;
    }
    Console().ApIWriteLn(std::string_view(text).substr(at, end - at));
    at = end + 2;
  }
}

void MoveCursor(int column, int row) {
  TConsole& con = Console();
  // Background in the high four bits, character colour in the low four: background 1 and colour 14
  // give 0x1E.
  const uint8_t attribute = static_cast<uint8_t>((con.BackColour() & 15) << 4 | (con.CharColour() & 15));
  con.ApIWriteAt("", std::max(column, 1), std::max(row, 1), attribute);
}

bool IsNumberCell(int i, bool console) {
  const int t = Bus().Cells[i].Tag;
  if (t == tag::Number || t >= tag::LastErrorNumber) return true;
  // The console branch of QelOpPrint takes op::X and op::Y as cursor moves before it asks here.
  return console ? (t >= op::A && t <= op::N) : (t >= op::X && t <= op::N);
}

// A module value takes two cells: the first names the type and its module, the second gives the
// offset in the data block. The module's type provider turns the bytes there into text.
void PrintModuleValue(int& i, int top) {
  const TOperandCell& c = Bus().Cells[i];
  const int32_t type = c.Word(0);
  const int32_t module = c.Offset();
  if (i + 1 > top) return;
  // The counter moves on before the checks, so a value that fails them does not leave its offset
  // to be printed as a number.
  const double offset = Bus().Cells[++i].Number();
  if (module < 1 || module >= ModuleCount || !ModuleTable[module].TypeProvider) return;
  // Checked before the cast, since converting a double outside the int32 range is undefined.
  if (!std::isfinite(offset) || offset < 0 || offset > 2147483647.0) return;
  TSubSysObject* provider = ModuleTable[module].TypeProvider;
  uint8_t* address = QelDataBlockAddress(static_cast<int32_t>(offset),
                                         std::max<int32_t>(provider->TypeSize(type), 1));
  if (!address) return;
  std::string text;
  provider->DebugPrint(type, address, text);
  WriteConsoleLines(text);
}

// --- reading from a file -------------------------------------------------------------------

bool Peek(TTextFile& f, char& c) {
  // Reads one character and seeks back to it. At the end of a block the read loads the next one,
  // and the seek then only sets the buffer index back to 0.
  const int32_t pos = TextPos(f);
  if (!f.ReadChar(c)) return false;
  TextSeek(f, pos);
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

void SkipBlanks(TTextFile& f) {
  char c;
  while (Peek(f, c) && IsBlank(c)) f.ReadChar(c);
}

// Takes at most one line end (CR, LF or CR LF), so an empty line after it is left for the next
// read.
void ConsumeLineEnd(TTextFile& f) {
  char c;
  if (Peek(f, c) && c == '\r') f.ReadChar(c);
  if (Peek(f, c) && c == '\n') f.ReadChar(c);
}

// Stops in front of the line end or blank without consuming it: "12 34" gives "12", or the whole
// text with wholeLine set.
std::string ReadToken(TTextFile& f, bool wholeLine) {
  std::string s;
  char c;
  while (Peek(f, c)) {
    if (c == '\r' || c == '\n' || (!wholeLine && (c == ' ' || c == '\t'))) break;
    f.ReadChar(c);
    s += c;
  }
  return s;
}

bool ParseReal(const std::string& text, double& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars accepts a minus sign but no plus, so the plus is stepped over; a lone "+" then
  // counts as empty.
  if (b != e && *b == '+') ++b;
  if (b == e) return false;
  // The whole text has to be used up: "12abc" is refused.
  const auto r = std::from_chars(b, e, value);
  // "nan" and "inf" are words, not numbers.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(value);
}

// The statement's cells while the line editor runs other statements re-entrantly.
struct TSavedBus {
  int32_t Top = 0;
  std::vector<TOperandCell> Cells;
  std::vector<void*> Addresses;
  std::vector<int32_t> Types;

  void Save() {
    const TOperandBus& bus = Bus();
    // Cell 0 is not part of the statement. The clamp keeps the copies within the bus arrays.
    Top = std::clamp(bus.BusTop, 0, BusCells - 1);
    Cells.assign(bus.Cells + 1, bus.Cells + 1 + Top);
    Addresses.assign(bus.BusAddress + 1, bus.BusAddress + 1 + Top);
    Types.assign(bus.BusElementType + 1, bus.BusElementType + 1 + Top);
  }
  void Restore() const {
    TOperandBus& bus = Bus();
    std::copy(Cells.begin(), Cells.end(), bus.Cells + 1);
    std::copy(Addresses.begin(), Addresses.end(), bus.BusAddress + 1);
    std::copy(Types.begin(), Types.end(), bus.BusElementType + 1);
    bus.BusTop = Top;
  }
};

// Edits a line at the cursor; the cursor then stands after the text, or on the next line
// when the text reaches past the last column.
bool ConsoleLine(std::string& text, bool numeric) {
  TConsole& con = Console();
  TExitKeys keys;
  keys.set(VK_RETURN);
  keys.set(VK_UP);
  // The unary plus turns the lambda into a plain function pointer, which the conditional needs
  // beside nullptr.
  const TKeyFilter filter = numeric ? +[](char c) { return KeyFilterFloat(c) != 0; } : nullptr;
  const int32_t column = con.CursorColumn(), row = con.CursorRow();
  TSavedBus saved;
  saved.Save();
  const bool read =
      con.ApIReadLine(text, column, row, filter, keys, con.BackColour(), con.CharColour(), 0);
  // Restored before the result is looked at, so the caller finds its cells again even after an
  // abandoned edit.
  saved.Restore();
  if (!read) return false;
  const int64_t after = int64_t{column} + static_cast<int64_t>(text.size());
  const int32_t columns = con.Columns();
  // With 80 columns, 5 characters from column 78 give 83 and the cursor goes to the next line;
  // from column 70 they give 75 and it stays in the row.
  if (columns > 0 && after > columns) {
    MoveCursor(column, row);
    con.ApIWriteLn("");
  } else {
    MoveCursor(static_cast<int32_t>(std::min<int64_t>(after, int64_t{INT32_MAX})), row);
  }
  return true;
}

bool IsStringVariableCell(int i) {
  const int t = Bus().Cells[i].Tag;
  // A string literal is excluded: it is a prompt and has no variable to store into.
  return t != tag::String && BusCellIsString(i);
}

bool IsNumberVariableCell(int i) {
  const int t = Bus().Cells[i].Tag;
  return t >= tag::LastErrorNumber && BusCellIsNumber(i);
}

void StoreString(int i, const std::string& text) {
  const int t = Bus().Cells[i].Tag;
  if (t == tag::TypedVariable || t == tag::TypedAtOffset) {
    void* address = Bus().BusAddress[i];
    if (!address) return;
    PHeapStr old;
    // The variable's storage holds the string pointer itself. Copying it by bytes asks for no
    // alignment of the address, and the old text is freed before its pointer is overwritten.
    std::memcpy(&old, address, sizeof old);
    HeapStrFree(old);
    PHeapStr fresh = HeapStrNew(text);
    std::memcpy(address, &fresh, sizeof fresh);
  } else if (t == tag::ArrayElement) {
    // An array element's text is not kept.
  } else {
    QelSetString(t, text);
  }
}

void EndStatement() {
  QelClearBus();
  Bus().ExtraCells = 0;
}

}  // namespace

// "data.txt " and "DATA.TXT" give the same key and so share one table entry.
std::string TextFileKey(std::string_view name) {
  std::string key = StrToUpper(name);
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// Returns the table index, or -1 with ErrorByte set. A known file that is open in the wanted mode
// is used as it stands, without a restart.
int QelOpenTextFileNamed(std::string_view name, bool write, bool restart) {
  const std::string key = TextFileKey(name);
  ErrorByte = 0;
  IoErrorPending = false;
  auto it = std::lower_bound(TextFileTable.begin(), TextFileTable.end(), key,
                             [](const TTextFileEntry& e, const std::string& k) { return e.FileName < k; });
  const uint8_t mode = write ? 1 : 0;
  if (it != TextFileTable.end() && it->FileName == key) {
    TTextFileEntry& e = *it;
    const bool open = e.TextFile && e.TextFile->FileMode() != TTextFile::Mode::Closed;
    bool ok = true;
    // A change of direction reopens the file: reading then begins at its start, while writing
    // appends unless a restart is asked for.
    if (e.Mode != mode) {
      ok = OpenEntry(e, write, restart);
    } else if (restart) {
      ok = OpenEntry(e, write, true);
    } else if (!open) {
      ok = OpenEntry(e, write, false);
      // The file was closed in between, so reading resumes at the saved position. Writing needs no
      // such step because OpenEntry appends.
      if (ok && !write) TextSeek(*e.TextFile, e.SavedPos);
    }
    if (!ok) return -1;
    e.Mode = mode;
    return static_cast<int>(it - TextFileTable.begin());
  }
  TTextFileEntry e;
  e.FileName = key;
  std::string path(name);
  while (!path.empty() && path.back() == ' ') path.pop_back();
  // Environment variables are expanded once, when the entry is made; later openings use the stored
  // path.
  e.Path = ExpandEnvVars(path);
  e.Mode = mode;
  // Opened before the insertion, so a name that cannot be opened leaves no entry.
  if (!OpenEntry(e, write, restart)) return -1;
  it = TextFileTable.insert(it, std::move(e));
  return static_cast<int>(it - TextFileTable.begin());
}

int QelOpenTextFile(std::string& name, bool write, bool restart) {
  TOperandBus& bus = Bus();
  name.clear();
  if (bus.BusTop >= 1) {
    const int top = bus.BusTop;
    if (BusCellIsString(top)) name = HeapStrToStr(bus.Cells[top].HeapStr());
    // The cell is taken off the bus even when it holds no string; the name is then empty. What
    // remains are the values to print or the variables to fill.
    BusFreeCells(top, top);
    --bus.BusTop;
  }
  return QelOpenTextFileNamed(name, write, restart);
}

void QelCloseTextFiles() {
  for (TTextFileEntry& e : TextFileTable) {
    if (!e.TextFile || e.TextFile->FileMode() == TTextFile::Mode::Closed) continue;
    // The position has to be taken before Close, as TextPos gives -1 for a closed file. The
    // entries stay in the table so that the next statement can reopen them.
    if (e.Mode == 0) e.SavedPos = std::max<int32_t>(TextPos(*e.TextFile), 0);
    e.TextFile->Close();
  }
}

void QelFreeTextFiles() {
  for (TTextFileEntry& e : TextFileTable)
    if (e.TextFile) e.TextFile->Close();
  TextFileTable.clear();
}

int QelFormatNumber(bool toFile, int index, double value, TTextFile* file) {
  double values[2];
  int count = 0;
  const int last = ReadFormat(index, Bus().BusTop, values, 2, count);
  // The first format number is the decimals and the second the width; without them a number gets 3
  // decimals and width 0.
  const int decimals = count >= 1 ? RoundFormat(values[0]) : 3;
  const int width = count >= 2 ? RoundFormat(values[1]) : 0;
  if (toFile) {
    if (file) file->Write(QelFixedText(value, decimals, width));
  } else {
    Console().ApIWrite(QelNumberText(value, decimals, width));
  }
  return last;
}

int QelWriteString(TTextFile* file, bool freeIt, bool toFile, int index) {
  double values[1];
  int count = 0;
  const int last = ReadFormat(index, Bus().BusTop, values, 1, count);
  const int width = count >= 1 ? std::clamp(RoundFormat(values[0]), 0, 255) : 0;
  TOperandCell& c = Bus().Cells[index];
  std::string text = HeapStrToStr(c.HeapStr());
  // Pads on the left: "ab" with width 5 gets three spaces in front. Longer text is not cut.
  if (text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), ' ');
  if (toFile) {
    if (file) file->Write(text);
  } else {
    Console().ApIWrite(text);
  }
  // The cell is freed only now, after its text has been copied and written.
  if (freeIt) BusFreeCells(index, index);
  return last;
}

void QelOpPrint() {
  TOperandBus& bus = Bus();
  const uint16_t word = static_cast<uint16_t>(bus.CurrentInstruction.Word(0));
  if (word != 0) {
    std::string name;
    const int k = QelOpenTextFile(name, true, (word & kRestartBit) != 0);
    if (k < 0) {
      QelReportError(0, ErrorByte);
      EndStatement();
      IoErrorPending = false;
      return;
    }
    TTextFile* file = TextFileTable[k].TextFile.get();
    // Read after the file name has left the bus, so the name is not printed.
    const int top = bus.BusTop;
    for (int i = 1; i <= top; ++i) {
      if (BusCellIsString(i))
        i = QelWriteString(file, true, true, i);
      else if (IsNumberCell(i, false))
        i = QelFormatNumber(true, i, bus.Cells[i].Number(), file);
    }
    // A "(" cell in last place keeps the line open, and the next print continues on it.
    if (top < 1 || bus.Cells[top].Tag != op::LeftParen) file->Write("\r\n");
    // Puts the statement's output into the file at once instead of leaving it in the buffer.
    file->Flush();
  } else {
    const int top = bus.BusTop;
    for (int i = 1; i <= top; ++i) {
      const TOperandCell& c = bus.Cells[i];
      // Both cursor cells are tested before the number cells, which would otherwise print a
      // coordinate as a value.
      if (c.Tag == op::X) {
        MoveCursor(RoundFormat(c.Number()), Console().CursorRow());
      } else if (c.Tag == op::Y) {
        MoveCursor(Console().CursorColumn(), RoundFormat(c.Number()));
      } else if (BusCellIsString(i)) {
        i = QelWriteString(nullptr, true, false, i);
      } else if (c.Tag == tag::ModuleValue) {
        PrintModuleValue(i, top);
      } else if (IsNumberCell(i, true)) {
        i = QelFormatNumber(false, i, c.Number(), nullptr);
      }
    }
    if (top < 1 || bus.Cells[top].Tag != op::LeftParen) Console().ApIWriteLn("");
  }
  EndStatement();
  IoErrorPending = false;
}

void QelOpInput() {
  TOperandBus& bus = Bus();
  const uint16_t word = static_cast<uint16_t>(bus.CurrentInstruction.Word(0));
  TTextFile* file = nullptr;
  std::string name;
  if (word != 0) {
    const int k = QelOpenTextFile(name, false, (word & kRestartBit) != 0);
    if (k < 0) {
      QelReportError(0, ErrorByte);
      EndStatement();
      return;
    }
    file = TextFileTable[k].TextFile.get();
    // Error messages name the file by its table key, not as the statement spelled it.
    name = TextFileTable[k].FileName;
  }
  const int top = bus.BusTop;
  for (int i = 1; i <= top; ++i) {
    const TOperandCell& c = bus.Cells[i];
    // A "(" cell behind a variable makes its read finish the current line.
    const bool toLineEnd = i + 1 <= top && bus.Cells[i + 1].Tag == op::LeftParen;
    if (c.Tag == tag::String) {
      // A literal is a prompt for the console; when a file is read it is passed over.
      if (!file) Console().ApIWrite(HeapStrView(c.HeapStr()));
      BusFreeCells(i, i);
      continue;
    }
    const bool number = IsNumberVariableCell(i);
    const bool text = !number && IsStringVariableCell(i);
    if (!number && !text) continue;
    if (file) {
      // Blanks include line ends, so a number or word may stand on a later line. Text read to the
      // line end skips nothing and keeps its leading spaces; an empty line gives empty text.
      if (!toLineEnd || number) SkipBlanks(*file);
      char probe;
      // Variables filled before the end of the file was met keep their new values.
      if (!Peek(*file, probe)) {
        ErrorContext = FileContext(name);
        QelReportError(0, kErrEndOfFile);
        EndStatement();
        return;
      }
    }
    if (number) {
      std::string token;
      if (file) {
        token = ReadToken(*file, false);
        if (toLineEnd) ConsumeLineEnd(*file);
      } else if (!ConsoleLine(token, true)) {
        // An abandoned edit ends the statement; this variable and those after it are left
        // unchanged.
        break;
      }
      double value = 0;
      if (!ParseReal(token, value)) {
        // Set before the report, because it is the report of a pending error that closes the
        // files.
        IoErrorPending = true;
        QelReportError(0, kErrBadNumber);
        continue;
      }
      QelStoreNumber(c.Tag, bus.BusAddress[i], bus.BusElementType[i], value);
    } else {
      std::string line;
      if (file) {
        line = ReadToken(*file, toLineEnd);
        if (toLineEnd) ConsumeLineEnd(*file);
        else SkipBlanks(*file);
      } else if (!ConsoleLine(line, false)) {
        break;
      }
      StoreString(i, line);
    }
    if (toLineEnd && i + 1 == top) ++i;
  }
  EndStatement();
}

void QelStartTextFileStatements() {
  QelRegisterOpcode(op::Input, QelOpInput);
  QelRegisterOpcode(op::Print, QelOpPrint);
  // Starts with an empty table, so no file or saved position is carried over from an earlier run.
  QelFreeTextFiles();
  // A report of a pending input/output error closes the files, keeping their positions.
  TErrorReportHooks hooks;
  hooks.CloseTextFiles = QelCloseTextFiles;
  SetErrorReportHooks(hooks);
}

}  // namespace kv
