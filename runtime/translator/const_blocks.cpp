/*
 * Parses CONST statements and keeps the constants they define for later name lookups. Values lie
 * back to back in one byte buffer and entries refer to them by offset, so removing a block moves
 * bytes and corrects the offsets of other blocks. ConstStatement hands over to Definition for a
 * block written in place, or to Import for one from another text. Import reuses a block already
 * held, or has LoadBlock scan the file with a second lexer that feeds the same Definition. Defined
 * and imported blocks go to the front, which CheckNames and the lookup order rely on. Translator
 * must be set before ConstStatement runs.
 */
#include "runtime/translator/const_blocks.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "core/file_helpers.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "runtime/translator/dictionary.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

CTrans* CTrans::Global = nullptr;

// Cuts at most one character: the lexer leaves the closing quote in StringValue, so AB" gives AB,
// and it appends a zero character when the quote is missing.
std::string BareLiteralText(const std::string& stringValue) {
  if (!stringValue.empty() && (stringValue.back() == '"' || stringValue.back() == '\0'))
    return stringValue.substr(0, stringValue.size() - 1);
  return stringValue;  // a string constant's text has no quote
}

std::string ConstTextKey(std::string_view fileName) {
  return platform::AnsiUpperCase(StrRemoveExt(fileName));
}

CTrans::CTrans() : Values(32) { Global = this; }

CTrans::~CTrans() {
  // A later CTrans may have taken Global over; destroying the older one must not clear the newer
  // pointer.
  if (Global == this) Global = nullptr;
}

// Appends n bytes and returns their offset. The buffer starts at 32 bytes, so doubling always
// makes progress. Growth can move the buffer, which is why entries keep offsets and why data must
// not point into Values.
int32_t CTrans::Store(const void* data, size_t n) {
  while (static_cast<size_t>(ValuesUsed) + n > Values.size()) Values.resize(Values.size() * 2);
  std::memcpy(Values.data() + ValuesUsed, data, n);
  const int32_t at = ValuesUsed;
  ValuesUsed += static_cast<int32_t>(n);
  return at;
}

// Bytes the entry takes up in Values. The string AB takes 4 + 2 = 6, an empty string 4. For a
// string the length is read from the buffer, so this must be called before those bytes are moved.
int32_t CTrans::ValueSize(const std::vector<uint8_t>& values, const TConstEntry& e) {
  if (e.Type == elem::Double) return 8;
  int32_t len = 0;
  std::memcpy(&len, values.data() + e.Position, 4);
  return 4 + len;
}

// The first match in list order wins, so a name in a newer active block hides the same name in an
// older one. The entry pointer leads into the block's own vector and is lost when that block is
// removed or gains entries; entry is left untouched when nothing is found.
bool CTrans::FindConstant(std::string_view name, const TConstEntry*& entry) const {
  for (const auto& b : Blocks) {
    if (!b->Active) continue;
    for (const TConstEntry& e : b->Entries) {
      if (SameTransName(e.Name, name)) {
        entry = &e;
        return true;
      }
    }
  }
  return false;
}

double CTrans::NumberOf(const TConstEntry& entry) const {
  double v = 0;
  // Offsets are not aligned: a number stored after the 6 bytes of a two-character string can start
  // at 14. Copying the bytes avoids a misaligned read.
  std::memcpy(&v, Values.data() + entry.Position, sizeof v);
  return v;
}

std::string CTrans::StringOf(const TConstEntry& entry) const {
  int32_t len = 0;
  std::memcpy(&len, Values.data() + entry.Position, 4);
  return std::string(reinterpret_cast<const char*>(Values.data()) + entry.Position + 4, static_cast<size_t>(len));
}

// Compares both strings exactly, so the caller passes the name and key in the upper-case form in
// which they are stored. The block stays owned by Blocks.
TConstBlock* CTrans::FindBlock(std::string_view name, std::string_view fileKey) {
  for (const auto& b : Blocks)
    if (b->Name == name && b->FileKey == fileKey) return b.get();
  return nullptr;
}

void CTrans::RemoveBlock(size_t index) {
  TConstBlock& gone = *Blocks[index];
  // Cut the values out from the back, lowering the positions behind each cut.
  std::vector<TConstEntry> cuts = gone.Entries;
  // Going from the highest offset down keeps the offsets still waiting in cuts valid, since a cut
  // only shifts what lies behind it.
  std::sort(cuts.begin(), cuts.end(), [](const TConstEntry& a, const TConstEntry& b) { return a.Position > b.Position; });
  for (const TConstEntry& e : cuts) {
    const int32_t size = ValueSize(Values, e);
    // The two ranges can overlap, hence memmove. Example: a number at 0, this block's string AB at
    // 8 and another block's number at 14 make 22 used bytes. Cutting 6 bytes at 8 brings the last
    // number to 8 and leaves 16 used.
    std::memmove(Values.data() + e.Position, Values.data() + e.Position + size,
                 static_cast<size_t>(ValuesUsed - e.Position - size));
    ValuesUsed -= size;
    for (size_t i = 0; i < Blocks.size(); ++i) {
      // The block's own entries are dropped with it, and the sorted copy needs no correction.
      if (i == index) continue;
      for (TConstEntry& o : Blocks[i]->Entries)
        if (o.Position > e.Position) o.Position -= size;
    }
  }
  Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(index));
}

void CTrans::RemoveBlocksOf(std::string_view textName) {
  const std::string key = ConstTextKey(textName);
  // Runs backwards because RemoveBlock erases the element; the indexes still to be visited stay
  // the same.
  for (size_t i = Blocks.size(); i-- > 0;)
    if (StrRemoveExt(Blocks[i]->FileKey) == key) RemoveBlock(i);
}

void CTrans::DeactivateAll() {
  // Blocks and their values stay in place, so a later Import can switch one on again without
  // reading the file.
  for (auto& b : Blocks) b->Active = 0;
}

// On an error the rest of the statement is skipped. After Definition the token following the last
// value stays current, while Import skips to the end of the statement itself.
void CTrans::ConstStatement() {
  TSTR& t = *Translator;
  t.NextToken(true, false);
  if (t.Token != TokString) {
    t.Error(err::kavro::ExpectedConstBlockName);
    t.SkipStatement();
    return;
  }
  const std::string name = platform::AnsiUpperCase(BareLiteralText(t.StringValue));
  const std::string ownKey = ConstTextKey(t.FileName) + ".KVRW";
  // This test comes before the choice between colon and IN, so a name this text has already
  // defined can't be imported under the same name either.
  if (FindBlock(name, ownKey)) {
    t.Error(err::kavro::ConstBlockDefined);
    t.SkipStatement();
    return;
  }
  t.NextToken(false, false);
  if (t.Token == kw::Colon) {
    Definition(t, name, ownKey, true);
  } else if (t.Token == kw::In) {
    Import(name);
  } else {
    t.Error(err::kavro::ExpectedColonOrIn);
    t.SkipStatement();
  }
}

void CTrans::Definition(TKAnalizator& lex, const std::string& name, const std::string& fileKey,
                        bool checkVariables) {
  auto block = std::make_unique<TConstBlock>();
  block->Name = name;
  block->FileKey = fileKey;
  block->Active = 1;
  // The block is listed and active before its items are read. An error further down returns with
  // the entries read so far still in it; LoadBlock takes such a block out again. The reference
  // taken next stays good when Blocks changes, as the list holds only pointers.
  Blocks.insert(Blocks.begin(), std::move(block));
  TConstBlock& b = *Blocks.front();
  for (;;) {
    // Line ends are skipped only before an item name, so a list may go on in the next line after a
    // comma, but name, equals sign and value must share one line.
    lex.NextToken(true, false);
    // A name that is already a constant arrives as a number or string token with WordCode
    // kw::Const. It is accepted here so that a new block can use it again; a literal number has
    // WordCode 0 and is refused.
    const bool isName = lex.Token == TokName ||
                        ((lex.Token == TokNumber || lex.Token == TokString) && lex.WordCode == kw::Const);
    if (lex.Token == TokStrVariable || lex.Token == TokModuleStrWord) {
      lex.Error(err::kavro::DollarNameNotAllowed);
      // Reports the item once and steps over its value, so that in A$ = "x", B = 2 reading goes on
      // with B.
      while (lex.Token != TokSemicolon && lex.Token != TokNumber && lex.Token != TokString &&
             lex.Token != TokEndOfLine && !lex.EndOfText)
        lex.NextToken(false, false);
      if (lex.Token == TokNumber || lex.Token == TokString) lex.NextToken(false, false);
      if (lex.Token == kw::Comma) continue;
      return;
    }
    if (!isName) {
      lex.Error(err::kavro::BadConstBlockConstruct);
      return;
    }
    const std::string item = lex.Word;
    bool clash = false;
    for (const TConstEntry& e : b.Entries) clash = clash || SameTransName(e.Name, item);
    if (clash) {
      // A duplicate is still parsed to the end to keep the list in step, but its value is not
      // stored: RemoveBlock frees only bytes that an entry points to.
      lex.Error(err::kavro::ConstantExists);
    } else if (checkVariables) {
      int32_t index = 0;
      if (lex.LookupName(item, index) != 0 || lex.LookupStringVariable(item) != 0) lex.Error(err::kavro::DollarNameNotAllowed);
    }
    lex.NextToken(false, false);
    if (lex.Token != kw::Equal) {
      lex.Error(err::kavro::ExpectedEquals);
      return;
    }
    lex.NextToken(false, false);
    double sign = 1;
    if (lex.Token == kw::Minus) {  // a signed number constant stores the negative value
      sign = -1;
      lex.NextToken(false, false);
    }
    if (lex.Token == TokNumber) {
      const double v = sign * lex.NumberValue;
      if (!clash) b.Entries.push_back(TConstEntry{item, elem::Double, Store(&v, sizeof v)});
    } else if (lex.Token == TokString && sign > 0) {
      const std::string text = BareLiteralText(lex.StringValue);
      const int32_t len = static_cast<int32_t>(text.size());
      if (!clash) {
        // The offset kept is that of the length; the characters must follow it directly, since
        // StringOf and ValueSize read them as one piece.
        const int32_t at = Store(&len, 4);
        Store(text.data(), text.size());
        b.Entries.push_back(TConstEntry{item, elem::String, at});
      }
    } else {
      lex.Error(err::kavro::ConstantValueKind);
      return;
    }
    lex.NextToken(false, false);
    if (lex.Token != kw::Comma) return;
  }
}

void CTrans::Import(const std::string& name) {
  TSTR& t = *Translator;
  t.NextToken(true, false);
  if (t.Token != TokString) {
    t.Error(err::kavro::ExpectedConstFileName);
    t.SkipStatement();
    return;
  }
  // Any extension written is dropped before .KVRW is added, so lib and LIB.KVRW lead to the same
  // key and share one block. A path with a drive letter is then used as it is; a relative one is
  // completed from BaseFolder or, if that is empty, from the current folder.
  std::string file = ConstTextKey(BareLiteralText(t.StringValue));
  if (file.size() > 1 && file[1] != ':') {
    const bool single = file[0] == '.' && (file.size() < 2 || file[1] != '.');
    if (single) {
      file = platform::AnsiUpperCase(platform::ExpandPathText(file));
    } else if (!platform::IsAbsolutePathText(file)) {
      const std::string base = BaseFolder.empty() ? platform::CurrentFolderText() : BaseFolder;
      file = platform::IncludeTrailingSlash(base) + file;
    }
  }
  const std::string key = file + ".KVRW";
  if (SameTransName(file, ConstTextKey(t.FileName))) {
    t.Error(err::kavro::ConstFileIncludesItself);
    t.SkipStatement();
    return;
  }
  bool ready = false;
  for (size_t i = 0; i < Blocks.size(); ++i) {
    if (Blocks[i]->Name == name && Blocks[i]->FileKey == key) {
      // The moved-from slot is null until it is erased, so nothing may walk Blocks between these
      // two lines. CheckNames looks at the front block and has to come after the insertion.
      std::unique_ptr<TConstBlock> b = std::move(Blocks[i]);
      Blocks.erase(Blocks.begin() + static_cast<std::ptrdiff_t>(i));
      b->Active = 1;
      Blocks.insert(Blocks.begin(), std::move(b));
      CheckNames();
      ready = true;
      break;
    }
  }
  // LoadBlock returns nothing; success shows in the wanted block standing at the front.
  if (!ready) ready = (LoadBlock(file, name, key), !Blocks.empty() && Blocks.front()->Name == name &&
                                                      Blocks.front()->FileKey == key);
  // ErrorCount covers the whole translation, so any earlier error also keeps the importer from
  // being recorded.
  if (ready && t.ErrorCount == 0) {
    const std::string importer = ConstTextKey(t.FileName) + ".KVRW";
    auto& list = Blocks.front()->Importers;
    if (std::find(list.begin(), list.end(), importer) == list.end()) list.insert(list.begin(), importer);
  }
  t.SkipStatement();
}

void CTrans::LoadBlock(const std::string& file, const std::string& name, const std::string& fileKey) {
  TSTR& t = *Translator;
  if (!platform::FileExists(fileKey)) {
    std::string dir, base, ext;
    SplitFileName(fileKey, dir, base, ext);
    t.Error(err::kavro::FileNotFound, 0, base + ext);
    return;
  }
  std::vector<std::string> lines;
  {
    std::ifstream in(platform::NativePath(fileKey), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // The second lexer can create dictionaries and switch modules on in the shared list. The flags
  // are kept here and put back once that lexer is gone.
  uint8_t active[DicModuleCount];
  for (int i = 0; i < DicModuleCount; ++i) active[i] = ModuleList[i].IsActive();
  size_t before = Blocks.size();
  bool found = false;
  int32_t lexErrors = 0;
  {
    TKAnalizator lex;
    lex.FreeDictionaries = false;
    lex.Source = &lines;
    lex.FileName = file;
    // Without the core words CONST would not be recognised. The test is needed because activating
    // an active module counts as an error and would show a message.
    if (!ModuleList[0].IsActive()) lex.ActivateCoreDictionary();
    lex.StartLine();
    while (!lex.EndOfText) {
      lex.NextToken(true, false);
      if (lex.Token != kw::Const) continue;
      // Marks the place after CONST. If the name or the colon doesn't fit, scanning resumes from
      // there; EndOfText is not part of the mark, so the loop still ends with the file.
      lex.Mark();
      lex.NextToken(true, false);
      if (lex.Token == TokString && platform::AnsiUpperCase(BareLiteralText(lex.StringValue)) == name) {
        lex.NextToken(false, false);
        if (lex.Token == kw::Colon) {
          found = true;
          break;
        }
      }
      lex.Restore();
    }
    if (found) {
      // Variables are not checked here, as this lexer knows none; CheckNames does it below against
      // the translator.
      Definition(lex, name, fileKey, false);
      // Counts the errors of the whole scan, including those met before the block was reached.
      lexErrors = lex.ErrorCount;
    }
  }
  for (int i = 0; i < DicModuleCount; ++i) SetModuleActive(i, active[i] != 0);
  Translator = &t;
  if (!found) {
    t.Error(err::kavro::UnexpectedEndOfConstFile);
  } else if (lexErrors > 0) {
    t.Error(err::kavro::ConstFileErrors);
    if (Blocks.size() > before) RemoveBlock(0);  // a faulty block is not kept
  } else {
    CheckNames();
  }
}

// Tests the front block's names against the variables of the importing text. Only the first clash
// is reported.
void CTrans::CheckNames() {
  TSTR& t = *Translator;
  if (Blocks.empty()) return;
  for (const TConstEntry& e : Blocks.front()->Entries) {
    int32_t index = 0;
    if (t.LookupName(e.Name, index) != 0 || t.LookupStringVariable(e.Name) != 0) {
      t.Error(err::kavro::NameDeclared, 0, "\xCF\xE5\xF0\xE5\xEC\xE5\xED\xED\xE0\xFF: " + e.Name);  // "Переменная: "
      return;
    }
  }
}

}  // namespace kv
