/*
 * Turns a source text into an array of cells plus a byte block describing it. Prepare must come
 * first: it sets the names and source and clears the state that TranslateProgram then fills line
 * by line. Cells normally go in through Emit, which moves PC, Code and the line table in Info
 * together. Values known only later, such as jump targets and header counts, are written over
 * cells emitted earlier. After the last line the data block description is added as further cells,
 * and only then are the remaining sections of Info appended.
 */
#include "runtime/translator/translator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/stream.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "runtime/translator/const_blocks.h"
#include "runtime/translator/dictionary.h"
#include "errors/kavro.h"

namespace kv {

namespace {
// The code page's upper case, at hand: names are compared over and over.
const std::array<char, 256> kTranslatorUpper = [] {
  // Indexed by the unsigned byte value: a plain char above 127 may be negative and has to be cast
  // to uint8_t before the lookup.
  std::array<char, 256> u{};
  for (int c = 0; c < 256; ++c) u[static_cast<size_t>(c)] = platform::AnsiUpperChar(static_cast<char>(c));
  return u;
}();
}  // namespace

bool SameTransName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && kTranslatorUpper[static_cast<uint8_t>(a[i])] != kTranslatorUpper[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

namespace {

constexpr int32_t kErrTooDeep = 166;

// Thrown by a nesting level past NestingMax, caught where the line's translation began.
struct TNestingTooDeep {};

}  // namespace

TSTR::TNestingLevel::TNestingLevel(TSTR& t) : t_(t) {
  if (++t_.Nesting > NestingMax) {
    // A constructor that throws gets no destructor call, so the count is taken back here. Level
    // 1000 is still accepted; level 1001 throws and leaves Nesting at 1000 for the outer levels to
    // release.
    --t_.Nesting;
    throw TNestingTooDeep{};
  }
}

TSTR::TSTR() = default;
TSTR::~TSTR() {
  // Another translator may have taken the global place meanwhile, so the pointer is cleared only
  // while it still names this one.
  if (CTrans::Global && CTrans::Global->Translator == this) CTrans::Global->Translator = nullptr;
}

// ---------------------------------------------------------------- reset and preparation

void TSTR::Reset() {
  TKAnalizator::Reset();
  EmitEnd = 0;
  PC = 0;
  NextNumberSlot = tag::FrameNumberFirst;
  NextStringSlot = tag::FrameStringFirst;
  ProcCounter = 0;
  for (auto& s : NumberNames) s.clear();
  for (auto& s : StringNames) s.clear();
  NumberName(tag::LastErrorNumber) = "ERROR";  // and the number lookup's kept results go
  ProcTable.clear();
  Labels.clear();
  Code.clear();
  // One byte and six int32 make 1 + 6 * 4 = 25. They stay zero until CompleteModuleInfo fills them
  // in, and the line table starts right behind.
  Info.assign(25, 0);
  Declared.clear();
  DeclaredSorted.clear();
  Descriptors.clear();
  InfoPos = 25;
  LookupIndex = -1;
  ListCount = 0;
  if (CTrans::Global) {
    // Goes by the current FileName, so Prepare has to assign the new name before it calls Reset.
    CTrans::Global->RemoveBlocksOf(FileName);
    CTrans::Global->DeactivateAll();
  }
  Records.Clear();
  DataSize = 0;
}

namespace {
// About as many cells as a line of a program gives.
constexpr size_t kCellsPerLine = 12;
}  // namespace

void TSTR::Prepare(const std::vector<std::string>* source, std::string_view fileName,
                   std::string_view unitName) {
  Source = source;
  FileName = std::string(fileName);
  UnitName = std::string(unitName);
  Reset();
  // Room for the code at the outset: grown a cell at a time, a large program's code moved
  // to new memory again and again.
  if (source) {
    // Reserving leaves the sizes alone, so Emit still appends from cell 0. A source of 100 lines
    // gets room for 1200 cells and 4800 bytes of line table.
    Code.reserve(source->size() * kCellsPerLine);
    Info.reserve(Info.size() + 4 * source->size() * kCellsPerLine);
  }
  ActivateCoreDictionary();
}

bool TSTR::IsDictionaryWord(const ShortString& word) const {
  TShortStr<23> key;  // the longest name a keyword entry holds
  // Tested before the copy because key has room for 23 characters; a longer word could match no
  // entry anyway.
  if (word.Length > 23) return false;
  key.Length = word.Length;
  std::memcpy(key.Chars, word.Chars, key.Length);
  for (int32_t p = 0; p <= SearchHigh && p < DicModuleCount; ++p) {
    const int m = SearchOrder[p];
    if (m < DicModuleCount && ModuleList[m].Dictionary && ModuleList[m].Dictionary->Lookup(key)) return true;
  }
  return false;
}

bool TSTR::IsDictionaryWordOf(void* translator, const ShortString& word) {
  return translator && static_cast<const TSTR*>(translator)->IsDictionaryWord(word);
}

void TSTR::Error(int32_t code, int32_t module, std::string_view extra) {
  if (Quiet) return;
  TKAnalizator::Error(code, module, extra);
}

bool TSTR::ExpectOrSkip(int32_t token, int32_t code, const TTokenSet& stop) {
  if (ExpectToken(token, code, stop)) return true;
  SkipStatement();
  return false;
}

// ---------------------------------------------------------------- names while reading

void TSTR::ReadWord(bool statementOnly) {
  TKAnalizator::ReadWord(statementOnly);
  // Tokens that the base reader did not leave as plain names pass through untouched. A string
  // variable is tried before the constants, so it hides a constant of the same name.
  if (Token != TokName) return;
  WordCode = 0;
  if (LookupStringVariable(Word) != 0) {
    Token = TokStrVariable;
    return;
  }
  const TConstEntry* entry = nullptr;
  if (CTrans::Global && CTrans::Global->FindConstant(Word, entry)) {
    WordCode = kw::Const;
    if (entry->Type == elem::Double) {
      Token = TokNumber;
      NumberValue = CTrans::Global->NumberOf(*entry);
    } else {
      Token = TokString;
      StringValue = CTrans::Global->StringOf(*entry);
    }
  }
}

// ---------------------------------------------------------------- emission

void TSTR::Emit(const TOperandCell& cell) {
  if (PC < 0) PC = 0;
  // PC usually stands at the end and the cell is appended. A PC inside Code overwrites the cell
  // there, and one beyond the end first fills the gap with empty cells.
  if (static_cast<size_t>(PC) == Code.size()) Code.push_back(cell);
  else {
    if (static_cast<size_t>(PC) > Code.size()) Code.resize(static_cast<size_t>(PC) + 1);
    Code[static_cast<size_t>(PC)] = cell;
  }
  ++PC;
  EmitEnd = PC;
  // While PC and InfoPos move only together, as here and in Rewind, the line of cell n lies at 25
  // + 4 * n: that of cell 3 at byte 37.
  if (Info.size() < static_cast<size_t>(InfoPos) + 4) Info.resize(static_cast<size_t>(InfoPos) + 4);
  InfoInt32(InfoPos, StmtLine);
  InfoPos += 4;
}

// Replaces the tag and the first six payload bytes and leaves the last two as they were. An index
// outside Code is ignored, and the cell's entry in the line table does not change.
void TSTR::Patch(int32_t index, int16_t tag, int32_t d) {
  if (index < 0 || static_cast<size_t>(index) >= Code.size()) return;
  TOperandCell& c = Code[static_cast<size_t>(index)];
  c.Tag = tag;
  std::memcpy(c.Payload, &d, sizeof d);
  c.Payload[4] = 0;
  c.Payload[5] = 0;
  // EmitEnd follows the latest write, here the patched cell, while PC stays where it is; the next
  // Emit makes the two equal again.
  EmitEnd = index + 1;
}

void TSTR::Rewind(int32_t pc) {
  if (pc < 0 || pc >= PC) return;
  // Four bytes of line table go with each dropped cell: from PC 20 back to 15, InfoPos falls by
  // 20. Labels, names and declarations recorded meanwhile are not undone.
  InfoPos -= 4 * (PC - pc);
  PC = pc;
  EmitEnd = pc;
  Code.resize(static_cast<size_t>(pc));
  Info.resize(static_cast<size_t>(InfoPos));
}

void TSTR::EmitNumber(int16_t tag, double value) { Emit(MakeCell(tag, value)); }

void TSTR::EmitWords(int16_t tag, int16_t w1, int16_t w2, int16_t w3) {
  TOperandCell c{};
  c.Tag = tag;
  c.SetWord(0, w1);
  c.SetWord(1, w2);
  c.SetWord(2, w3);
  Emit(c);
}

void TSTR::EmitWordOffset(int16_t tag, int16_t w, int32_t d) {
  TOperandCell c{};
  c.Tag = tag;
  c.SetWord(0, w);
  c.SetOffset(d);
  Emit(c);
}

// The value takes payload bytes 0 to 3, the same place Patch writes, which lets a jump emitted
// here receive its target later.
void TSTR::EmitAddress(int16_t tag, int32_t d) {
  TOperandCell c{};
  c.Tag = tag;
  std::memcpy(c.Payload, &d, sizeof d);
  Emit(c);
}

void TSTR::EmitOperation(int32_t operation, uint8_t kind) {
  TOperandCell c{};
  c.Tag = op::Actions;
  std::memcpy(c.Payload, &operation, sizeof operation);
  c.Payload[4] = kind;
  Emit(c);
}

void TSTR::EmitText(std::string_view text) {
  std::string t(text);
  if (t.empty() || t.back() != '"') t += '"';
  // Eight bytes fit in a cell and the rest of the last one stays zero. ORDERS with its quote is 7
  // bytes, one cell; a text of 8 characters becomes 9 bytes, and the second cell holds only the
  // quote. An empty text still gives one cell.
  for (size_t at = 0; at < t.size(); at += 8) {
    TOperandCell c{};
    c.Tag = tag::String;
    std::memcpy(c.Payload, t.data() + at, std::min<size_t>(8, t.size() - at));
    Emit(c);
  }
}

void TSTR::SetHeaderCell(int32_t index, int16_t w, int32_t d) {
  // The cell must have been emitted already, as the placeholders of TranslateProgram and the
  // reserved record cells are; its tag is kept.
  TOperandCell& c = Code[static_cast<size_t>(index)];
  c.SetWord(0, w);
  c.SetOffset(d);
}

bool TSTR::SaveCode(TStream& stream) const {
  if (Code.empty()) return true;
  return stream.Write(Code.data(), Code.size() * sizeof(TOperandCell)) ==
         Code.size() * sizeof(TOperandCell);
}

bool TSTR::SaveObjectModule(std::string_view pathText) const {
  try {
    TFileStream f(platform::NativePath(pathText), TFileStream::Mode::Create);
    return SaveCode(f);
  } catch (const std::exception&) {
    return false;
  }
}

// ---------------------------------------------------------------- procedures

namespace {
// Folds case with the same function as SameTransName, so the order and the equality test agree, as
// the binary searches below require. Bytes compare unsigned, and a name that is the beginning of
// another comes first.
bool NameBefore(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(platform::AnsiUpperChar(a[i]));
    const auto y = static_cast<uint8_t>(platform::AnsiUpperChar(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}
}  // namespace

bool TSTR::AddProcedure(const TProcEntry& entry) {
  TProcEntry e = entry;
  // Cut before the search so that the order and the duplicate test see the stored form: two names
  // alike in their first 34 characters count as one.
  if (e.Name.size() > 34) e.Name.resize(34);
  auto at = std::lower_bound(ProcTable.begin(), ProcTable.end(), e.Name,
                             [](const TProcEntry& p, const std::string& n) { return NameBefore(p.Name, n); });
  if (at != ProcTable.end() && SameTransName(at->Name, e.Name)) return false;
  ProcTable.insert(at, std::move(e));
  return true;
}

// The result points into ProcTable, so it holds only until AddProcedure inserts another entry.
TProcEntry* TSTR::FindProcedure(std::string_view name) {
  auto at = std::lower_bound(ProcTable.begin(), ProcTable.end(), name,
                             [](const TProcEntry& p, std::string_view n) { return NameBefore(p.Name, n); });
  return at != ProcTable.end() && SameTransName(at->Name, name) ? &*at : nullptr;
}

// ---------------------------------------------------------------- labels

void TSTR::JumpToLabel(int32_t n) {
  for (TLabel& l : Labels) {
    if (l.Label != n) continue;
    if (l.Address >= 0) {
      EmitAddress(op::Jump, l.Address);
    } else {
      // PC is noted before the emission moves it on, so it is the index of the jump itself. A jump
      // at cell 40 to a label defined when PC is 55 is later patched to 55.
      l.Waiting.push_back(PC);
      EmitAddress(op::Jump, UndefinedLabelAddress);
    }
    return;
  }
  Labels.push_back(TLabel{n, -1, {PC}});
  EmitAddress(op::Jump, UndefinedLabelAddress);
}

void TSTR::DefineLabel(int32_t n) {
  for (TLabel& l : Labels) {
    if (l.Label != n) continue;
    if (l.Address >= 0) {
      // The first definition stands, and jumps to the label keep going there.
      Error(err::kavro::LabelTwice);
      return;
    }
    for (int32_t j : l.Waiting) Patch(j, op::Jump, PC);
    l.Waiting.clear();
    l.Address = PC;
    return;
  }
  Labels.push_back(TLabel{n, PC, {}});
}

void TSTR::CheckLabels() {
  for (const TLabel& l : Labels)
    if (!l.Waiting.empty()) Error(err::kavro::LabelUndefined);
}

// ---------------------------------------------------------------- lines and statements

void TSTR::TranslateProgram() {
  SubDepth = 0;
  EmitWordOffset(op::CodeHeader, op::CodeVersion, 0);
  EmitWordOffset(op::CodeHeader, 0, 0);
  EmitWordOffset(op::CodeHeader, 0, 0);
  while (!EndOfText) TranslateLine();
  if (ErrorCount == 0 && DataSize > 0) AppendDataBlockDescription();
  CompleteModuleInfo();
  ShowProgress();
}

void TSTR::TranslateLine() {
  static const TTokenSet kStop{TokSemicolon, TokEndOfLine};
  StartLine();
  BlockDepth = 0;
  LoopDepth = 0;
  PendingExits.clear();
  try {
    do {
      NextToken(false, true);
      // Emit stamps each cell with StmtLine, so it has to be set before the statement is
      // translated.
      StmtLine = LineNo;
      TranslateStatement(kStop);
      if (EndOfText) return;
      if (Token != TokSemicolon && Token != TokEndOfLine) {
        Expect(kStop, {}, 31);
        // When the error recovery stopped at a semicolon, the loop goes on with the next statement
        // of the line; otherwise the rest of this statement is dropped first.
        if (Token != TokSemicolon) SkipStatement();
      }
    } while (Token == TokSemicolon && !EndOfText);
  } catch (const TNestingTooDeep&) {
    // The rest of the text is not read: every construct still open would only add errors.
    Quiet = false;
    // The throw may come out of a lookahead that had set Quiet, and Error would then drop this
    // report; hence the reset above it.
    Error(kErrTooDeep);
    EndOfText = 1;
  }
}

// ---------------------------------------------------------------- data block description

void TSTR::AppendDataBlockDescription() {
  SetHeaderCell(0, op::CodeVersion, DataSize);
  if (!Descriptors.empty()) {
    // PC is read before the first descriptor is emitted and so gives its index.
    SetHeaderCell(1, static_cast<int16_t>(Descriptors.size()), PC);
    for (const TArrayDescriptor& d : Descriptors) {
      TOperandCell c{};
      c.Tag = d.ElementType;
      c.SetWord(0, d.Module);
      std::memcpy(c.Payload + 2, &d.Count, sizeof d.Count);
      Emit(c);
    }
  }
  const int32_t listStart = PC;
  int32_t reserved = 0;
  if (!Records.Fields.empty()) {
    // The record heads come before the cells they point to, so their room is reserved now and
    // filled below. It is one cell for the block, two for each record and one for each six
    // characters of its name: a single record with an 8-character name takes 1 + 2 + 2 = 5.
    reserved = 1;
    for (const auto& r : Records.Fields)
      reserved += 2 + static_cast<int32_t>((r->Name.size() + 5) / 6);
    for (int32_t i = 0; i < reserved; ++i) EmitWordOffset(tag::BlockHeader, 0, 0);
  }
  int32_t listed = 0;
  for (const TDeclaredVar& v : Declared) {
    // Listed are variables of a module, dynamic arrays, and strings, single or in fixed arrays;
    // plain numbers get no entry.
    const bool wanted = v.Module > 0 || v.Count == -1 || (v.ElementType == elem::String && v.Count > 0);
    if (!wanted || v.Bound) continue;
    TOperandCell c{};
    // The tag holds either a descriptor index or an element type, and payload byte 1 tells which:
    // 1 for a descriptor.
    c.Tag = static_cast<int16_t>(v.Descriptor >= 0 ? v.Descriptor : v.ElementType);
    c.Payload[0] = static_cast<uint8_t>(v.Module);
    c.Payload[1] = v.Descriptor >= 0 ? 1 : 0;
    std::memcpy(c.Payload + 2, &v.Offset, sizeof v.Offset);
    Emit(c);
    ++listed;
  }
  if (reserved > 0) {
    int32_t at = listStart + 1;
    for (const auto& r : Records.Fields) {
      // String places of the record, field by field and element by element.
      std::vector<int32_t> places;
      struct W {
        TRec& rec;
        std::vector<int32_t>& out;
        // base carries only the shift from array elements; offsets of enclosing fields are not
        // added, so Offset must already include them. With elements of 40 bytes, a string at
        // offset 116 in a record array of 3 gives 116, 156 and 196.
        void Run(const TFldDiscriptor* f, int32_t base) {
          const int32_t n = f->Elements();
          if (f->HasSubFields()) {
            const int32_t es = rec.ElementSize(f);
            for (int32_t i = 0; i < n; ++i)
              for (const auto& s : *f->SubFields) Run(s.get(), base + i * es);
          } else if (f->Kind == kRecString) {
            const int32_t es = RecKindSize(kRecString);
            for (int32_t i = 0; i < n; ++i) out.push_back(f->Offset + base + i * es);
          }
        }
      } w{Records, places};
      const int32_t es = Records.ElementSize(r.get());
      for (int32_t i = 0; i < r->Elements(); ++i)
        if (r->SubFields)
          for (const auto& s : *r->SubFields) w.Run(s.get(), i * es);
      const int32_t nameCells = static_cast<int32_t>((r->Name.size() + 5) / 6);
      // While at walks through the reserved cells, Emit appends at the end, so PC here is the
      // index of this record's first string place.
      SetHeaderCell(at, static_cast<int16_t>(2 + nameCells), PC);
      SetHeaderCell(at + 1, static_cast<int16_t>(places.size()), r->Offset);
      for (int32_t k = 0; k < nameCells; ++k) {
        TOperandCell& c = Code[static_cast<size_t>(at + 2 + k)];
        std::memset(c.Payload, 0, sizeof c.Payload);
        const size_t from = static_cast<size_t>(k) * 6;
        std::memcpy(c.Payload, r->Name.data() + from, std::min<size_t>(6, r->Name.size() - from));
      }
      at += 2 + nameCells;
      for (int32_t p : places) EmitWordOffset(elem::String, 0, p);
      listed += static_cast<int32_t>(places.size());
    }
    SetHeaderCell(listStart, 0, reserved);
  }
  // The count leaves out the reserved cells, yet with records the address is that of their block,
  // which stands before the list. With nothing listed, cell 2 keeps its zeros.
  if (listed > 0) SetHeaderCell(2, static_cast<int16_t>(listed), listStart);
}

// ---------------------------------------------------------------- module information

void TSTR::InfoInt32(int32_t at, int32_t v) {
  // Writes the low byte first whatever the machine's byte order; the four bytes must already exist
  // in Info.
  for (int i = 0; i < 4; ++i) Info[static_cast<size_t>(at + i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

void TSTR::InfoAppend(const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  Info.insert(Info.end(), p, p + n);
}

void TSTR::InfoAppendInt32(int32_t v) {
  const size_t at = Info.size();
  Info.resize(at + 4);
  InfoInt32(static_cast<int32_t>(at), v);
}

void TSTR::InfoAppendText(std::string_view s) {
  InfoAppendInt32(static_cast<int32_t>(s.size()));
  InfoAppend(s.data(), s.size());
}

void TSTR::CompleteModuleInfo() {
  Info.resize(static_cast<size_t>(InfoPos));
  Info[0] = 5;
  InfoInt32(1, 25);
  InfoInt32(5, static_cast<int32_t>(Info.size()));
  // A slot without a name still writes a zero length, so a name's position in the section gives
  // its slot. The names are cleared as they are written and cannot be looked up afterwards.
  for (int32_t s = NumberSlotFirst; s < NextNumberSlot && s <= NumberSlotLast; ++s) {
    InfoAppendText(NumberName(s));
    NumberName(s).clear();
  }
  InfoInt32(9, static_cast<int32_t>(Info.size()));
  for (int32_t s = StringSlotFirst; s < NextStringSlot && s <= StringSlotLast; ++s) {
    InfoAppendText(StringName(s));
    StringName(s).clear();
  }
  InfoInt32(13, static_cast<int32_t>(Info.size()));
  // The names follow all the declarations, each taking 8 * 4 + 1 = 33 bytes. With Info at 500
  // bytes and two declarations the first name's length stands at 566; if that name has 5
  // characters, the second is at 575.
  int32_t namePos = static_cast<int32_t>(Info.size() + 33 * Declared.size());
  for (const TDeclaredVar& v : Declared) {
    InfoAppendInt32(namePos);
    InfoAppendInt32(0);  // the name's place in memory
    for (int32_t f : {v.ElementType, v.Descriptor, v.Offset, v.Size, v.Count, v.Module}) InfoAppendInt32(f);
    Info.push_back(v.Bound);
    namePos += 4 + static_cast<int32_t>(v.Name.size());
  }
  for (const TDeclaredVar& v : Declared) InfoAppendText(v.Name);
  if (Records.Fields.empty()) {
    InfoInt32(17, -1);
  } else {
    InfoInt32(17, static_cast<int32_t>(Info.size()));
    TMemoryStream m;
    Records.SaveToStream(m);
    InfoAppend(m.Bytes().data(), m.Bytes().size());
  }
  InfoInt32(21, static_cast<int32_t>(Info.size()));
  // The procedure map: a sorted array header of 44-byte items keyed on their first int32.
  const int32_t count = static_cast<int32_t>(ProcTable.size());
  // Rounded up to whole hundreds, at least one: 0 and 100 procedures give 100, 101 give 200. Only
  // the items in use are written below.
  const int32_t capacity = std::max<int32_t>(100, (count + 99) / 100 * 100);
  InfoAppendInt32(capacity * 44);
  InfoAppendInt32(capacity);
  const uint16_t itemSize = 44, step = 100;
  InfoAppend(&itemSize, 2);
  InfoAppend(&step, 2);
  // The highest index in use, -1 when there are no procedures.
  InfoAppendInt32(count - 1);
  InfoAppendInt32(0);
  InfoAppendInt32(4);
  for (const TProcEntry& p : ProcTable) {
    // The entry as a byte position in the saved code, at 10 bytes a cell: cell 12 becomes 120.
    InfoAppendInt32(p.Entry * 10);
    // A length byte and 35 characters, padded with zeros; with the int32 on either side this makes
    // the 44 bytes of an item.
    uint8_t name[36] = {};
    const size_t n = std::min<size_t>(35, p.Name.size());
    name[0] = static_cast<uint8_t>(n);
    std::memcpy(name + 1, p.Name.data(), n);
    InfoAppend(name, sizeof name);
    InfoAppendInt32(p.Line);
  }
}

}  // namespace kv
