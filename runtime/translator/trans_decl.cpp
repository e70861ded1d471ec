// Variables of the translator: number and string slots, declared variables and record
// variables.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/ansi_text.h"
#include "runtime/translator/translator.h"
#include "errors/kavro.h"

namespace kv {

namespace {

// Number names are cut to this many bytes before they are stored or looked up, and eight bytes are
// also what fits the 64-bit key of TSlotKey::Packed.
constexpr size_t kDeclNameLength = 8;
// A data block past 2 GB: its offsets would not fit the instructions.
constexpr int32_t kErrDataTooLarge = 125;

// The index goes through an unsigned byte because char may be signed, and letters above 127 would
// otherwise index before the table.
const std::array<uint8_t, 256> kUpperByte = [] {
  std::array<uint8_t, 256> u{};
  for (int c = 0; c < 256; ++c) u[static_cast<size_t>(c)] = static_cast<uint8_t>(platform::AnsiUpperChar(static_cast<char>(c)));
  return u;
}();

// A name upper-cased once for the walk over the slots: SameTransName(slot, name) with the
// name's half of the comparison done before.
class TSlotKey {
 public:
  // A name longer than eight bytes is cut here, while Names compares the slot's full size, so a
  // slot holding a longer name does not match.
  explicit TSlotKey(std::string_view name) : size_(std::min(name.size(), upper_.size())) {
    for (size_t i = 0; i < size_; ++i) upper_[i] = kUpperByte[static_cast<uint8_t>(name[i])];
  }
  // The upper-cased bytes as one number, or 0 for a name with a zero byte (no key then).
  uint64_t Packed() const {
    // The first byte lands in the lowest position: "ab" folds to 41 42 hex and gives 0x4241. Since
    // no byte of a key is zero, the unused high bytes also tell the length, so names of different
    // lengths cannot share a key. An empty name gives 0 as well.
    uint64_t k = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (upper_[i] == 0) return 0;
      k |= uint64_t{upper_[i]} << (8 * i);
    }
    return k;
  }
  bool Names(const std::string& slot) const {
    if (slot.size() != size_) return false;
    const auto* a = reinterpret_cast<const uint8_t*>(slot.data());
    // The raw byte is tried first, so a slot already in upper case matches without the table.
    for (size_t i = 0; i < size_; ++i)
      if (a[i] != upper_[i] && kUpperByte[a[i]] != upper_[i]) return false;
    return true;
  }

 private:
  std::array<uint8_t, kDeclNameLength> upper_{};
  size_t size_;
};

// This is the order of DeclaredSorted: upper-cased bytes compared as unsigned, and a name that is
// the start of another comes first. The search and the insertion must both use it, or the binary
// search misses names. Names are compared at full length here, without the eight-byte cut.
int CompareNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto x = static_cast<uint8_t>(platform::AnsiUpperChar(a[i]));
    const auto y = static_cast<uint8_t>(platform::AnsiUpperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsFieldNameToken(int32_t t) {
  // a name, or one of the one-letter words P .. Z, LX, LY, V
  return t == TokName || (t >= kw::P && t <= kw::Z) || t == kw::V;
}

}  // namespace

int32_t TSTR::ElementSize(int32_t elementType) {
  switch (elementType) {
    case elem::Double: return 8;
    case elem::Int32: return 4;
    case elem::String: return static_cast<int32_t>(sizeof(PHeapStr));  // a heap-string pointer
    default: return 0;
  }
}

// ---------------------------------------------------------------- lookups

int32_t TSTR::FindDeclared(std::string_view name) const {
  // The result is a position in DeclaredSorted, not an index into Declared; DeclaredAt takes the
  // same kind of position. A later declaration may shift it: with B alone at 0, declaring A moves
  // B to 1.
  auto it = std::lower_bound(DeclaredSorted.begin(), DeclaredSorted.end(), name,
                             [this](int32_t i, std::string_view n) {
                               return CompareNames(Declared[static_cast<size_t>(i)].Name, n) < 0;
                             });
  if (it == DeclaredSorted.end() || CompareNames(Declared[static_cast<size_t>(*it)].Name, name) != 0) return -1;
  return static_cast<int32_t>(it - DeclaredSorted.begin());
}

TDeclaredVar* TSTR::DeclaredAt(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= DeclaredSorted.size()) return nullptr;
  return &Declared[static_cast<size_t>(DeclaredSorted[static_cast<size_t>(index)])];
}

// Declared variables hide record variables, and those hide number variables. The result is either
// one of the Lookup codes, with index set, or what LookupNumberVariable gives, with index -1. That
// last case can also write the name into the next free number slot. A name with a dot skips the
// record search.
int32_t TSTR::LookupName(std::string_view name, int32_t& index) {
  const int32_t pos = FindDeclared(name);
  if (pos >= 0) {
    LookupIndex = pos;
    index = pos;
    return LookupDeclared;
  }
  LookupIndex = -1;
  if (name.find('.') == std::string_view::npos) {
    for (const auto& f : Records.Fields) {
      if (SameTransName(f->Name, name)) {
        index = f->Number;
        return LookupRecord;
      }
    }
  }
  index = -1;
  return LookupNumberVariable(name);
}

int32_t TSTR::LookupNumberVariable(std::string_view name) {
  const std::string_view key = name.substr(0, kDeclNameLength);
  const TSlotKey folded(key);
  // A kept walk holds while neither the names nor the end of the used slots have changed. The
  // frame walk stops at NextNumberSlot, so a new variable could turn a remembered miss into a hit.
  if (numberWalksVersion_ != numberNamesVersion_ || numberWalksNext_ != NextNumberSlot) {
    numberWalks_.clear();
    numberWalksVersion_ = numberNamesVersion_;
    numberWalksNext_ = NextNumberSlot;
  }
  TNumberWalk uncached;
  const uint64_t packed = folded.Packed();
  bool made = true;
  TNumberWalk* kept = &uncached;
  // A name without a key gets a fresh walk each time in the local object, since key 0 would mix
  // different names. A miss is kept too, with both slots 0, and costs no second walk.
  if (packed != 0) {
    const auto at = numberWalks_.try_emplace(packed);
    kept = &at.first->second;
    made = at.second;
  }
  TNumberWalk& walk = *kept;
  if (made) {
    auto nameAt = [this](int32_t s) -> const std::string& { return NumberNames[s - NumberSlotFirst]; };
    // The global names end at the first empty one. A global hit keeps the frame loop below from
    // starting, so globals win over frame variables of the same name.
    for (int32_t s = NumberSlotFirst; s <= tag::GlobalNumberLast && !nameAt(s).empty(); ++s)
      if (folded.Names(nameAt(s))) {
        walk.Global = s;
        break;
      }
    for (int32_t s = tag::FrameNumberFirst; walk.Global == 0 && s < NextNumberSlot && s < NumberSlotLast; ++s)
      if (folded.Names(nameAt(s))) {
        walk.Frame = s;
        break;
      }
  }
  if (walk.Global != 0) return walk.Global;
  // With no free slot left to hold a waiting name, an existing frame variable is still found, and
  // just a new name is an error.
  if (NextNumberSlot >= NumberSlotLast) {
    if (walk.Frame != 0) return walk.Frame;
    Error(err::kavro::TooManyNumberVariables);
    return 0;
  }
  // The name waits in the next free slot for the variable a declaration makes of it; the
  // walks above stop short of that slot, so what they found stands.
  NumberNames[NextNumberSlot - NumberSlotFirst].assign(key);
  return walk.Frame;
}

// Claims the slot where LookupNumberVariable left the name, so it has to follow the lookup of that
// name with no other number lookup between. Moving NextNumberSlot also makes the next lookup drop
// its kept walks. A full table gives 0.
int32_t TSTR::CreateNumberVariable() {
  if (NextNumberSlot >= NumberSlotLast) return 0;
  return NextNumberSlot++;
}

// Unlike ResolveStringVariable, this changes no slot and compares the name uncut, so a declaration
// can test a name without leaving it waiting.
int32_t TSTR::LookupStringVariable(std::string_view name) {
  for (int32_t s = StringSlotFirst; s <= tag::GlobalStringLast && !StringName(s).empty(); ++s)
    if (SameTransName(StringName(s), name)) return s;
  for (int32_t s = tag::FrameStringFirst; s < NextStringSlot; ++s)
    if (SameTransName(StringName(s), name)) return s;
  return 0;
}

int32_t TSTR::ResolveStringVariable(std::string_view name) {
  std::string key(name);
  // DeclareVariable stores string names uncut, so a long name is first tried whole. After that,
  // one ending in $ is cut to eight characters plus the $: LONGNAME12$ becomes LONGNAME$.
  if (name.size() > kDeclNameLength + 1) {
    const int32_t code = LookupStringVariable(name);
    if (code != 0) return code;
    if (key.back() == '$') key = key.substr(0, kDeclNameLength) + "$";
  }
  for (int32_t s = StringSlotFirst; s <= tag::GlobalStringLast && !StringName(s).empty(); ++s)
    if (SameTransName(StringName(s), key)) return s;
  if (NextStringSlot >= StringSlotLast) {
    for (int32_t s = tag::FrameStringFirst; s < NextStringSlot; ++s)
      if (SameTransName(StringName(s), key)) return s;
    Error(err::kavro::TooManyStringVariables);
    return 0;
  }
  // The key is put in the free slot before the walk, which then ends there at the latest. A match
  // below that slot is an existing variable; a match on the slot itself means the name is new, and
  // 0 is returned with the name waiting for CreateStringVariable.
  StringName(NextStringSlot) = key;
  for (int32_t s = tag::FrameStringFirst; s <= NextStringSlot; ++s)
    if (SameTransName(StringName(s), key)) return s < NextStringSlot ? s : 0;
  return 0;
}

int32_t TSTR::CreateStringVariable() {
  if (NextStringSlot >= StringSlotLast) return 0;
  return NextStringSlot++;
}

// ---------------------------------------------------------------- declarations

void TSTR::DeclareVariable(std::string_view name, int32_t module, int32_t typeWord, uint8_t bound,
                           int32_t count) {
  if (module > 0) {
    Error(err::kavro::BadType);  // no module provides types to the translator
    return;
  }
  if (typeWord < kw::Real || typeWord > kw::Kontur) {
    Error(err::kavro::UnknownType);
    return;
  }
  // A single string lives in a string slot and takes no room in the data block; arrays of strings
  // go on below.
  if (typeWord == kw::String && count == 1) {
    if (NextStringSlot >= StringSlotLast) {
      Error(err::kavro::TooManyStringVariables);
      return;
    }
    StringName(NextStringSlot++) = std::string(name);
    return;
  }
  TDeclaredVar v;
  v.Name = std::string(name);
  v.ElementType = typeWord - kw::TypeWordBase;
  // The variable starts at the present end of the block, which moves past it further down. With
  // DataSize 16, ten 8-byte elements get offset 16 and leave DataSize at 96.
  v.Offset = DataSize;
  // A dynamic array takes the place of its array object.
  const int64_t size = count == -1 ? int64_t{sizeof(void*)}
                       : count > 0 ? int64_t{count} * ElementSize(v.ElementType)
                                   : 0;
  // The size is worked out in 64 bits because 1e9 elements of 8 bytes exceed 32 bits. The test
  // comes before any list changes, so a refused variable leaves no descriptor, code or name
  // behind.
  if (!DataBlockTakes(size)) return;
  v.Size = static_cast<int32_t>(size);
  v.Count = count;
  v.Bound = bound;
  // A single element needs no descriptor. A dynamic array, count -1, also gets an instruction that
  // creates its array object at the variable's offset.
  if (count > 1 || count == -1) {
    Descriptors.push_back(TArrayDescriptor{static_cast<int16_t>(v.ElementType), 0, count});
    v.Descriptor = static_cast<int32_t>(Descriptors.size()) - 1;
    if (count == -1) EmitWordOffset(op::CreateArray, static_cast<int16_t>(v.Descriptor), v.Offset);
  }
  DataSize += v.Size;
  Declared.push_back(v);
  // Declared keeps the order of declaration and just the index list is sorted, so stored indexes
  // stay valid. A repeated name goes in front of its equals, and FindDeclared then finds the newer
  // one.
  const auto at = std::lower_bound(DeclaredSorted.begin(), DeclaredSorted.end(), v.Name,
                                   [this](int32_t i, const std::string& n) {
                                     return CompareNames(Declared[static_cast<size_t>(i)].Name, n) < 0;
                                   });
  DeclaredSorted.insert(at, static_cast<int32_t>(Declared.size()) - 1);
}

void TSTR::DeclarationStatement(const TTokenSet& stop) {
  std::vector<std::string> names;
  // Gives false just for a token that is not a name. A name already in use is reported but still
  // kept, so the rest of the statement is read as usual.
  auto take = [&](bool first) {
    if (Token != TokName && Token != TokStrVariable) {
      Error(err::kavro::ExpectedVariableName);
      return false;
    }
    const std::string n = Word;
    int32_t index = 0;
    bool known = FindDeclared(n) >= 0 || LookupStringVariable(n) != 0;
    if (!known) known = LookupName(n, index) == LookupRecord;
    if (!known && first && Token == TokName) known = LookupNumberVariable(n) != 0;
    for (const auto& o : names) known = known || SameTransName(o, n);
    if (known) Error(err::kavro::NameDeclared);
    names.push_back(n);
    return true;
  };
  if (!take(true)) {
    SkipStatement();
    return;
  }
  NextToken(false, false);
  while (Token == kw::Comma) {
    NextToken(false, false);
    if (!take(false)) {
      SkipStatement();
      return;
    }
    NextToken(false, false);
  }
  if (!ExpectToken(kw::Colon, 109, stop)) return;
  NextToken(false, false);
  int32_t count = 1;
  if (Token == kw::Array) {  // ARRAY [n] OF
    NextToken(false, false);
    // -1 stands for a dynamic array and remains when no number follows ARRAY. A given size is
    // capped before rounding so that it fits 32 bits; 2.5 becomes 3, whereas a record field
    // refuses such a size.
    count = -1;
    if (Token == TokNumber) {
      count = static_cast<int32_t>(std::lround(std::min(NumberValue, 1e9)));
      NextToken(false, false);
    }
    if (!ExpectToken(kw::Of, 108, stop)) return;
    NextToken(false, false);
  }
  const int32_t type = Token;
  const int32_t module = type > tag::StatementWordBase ? LastModule : module::Core;
  if (type == kw::Record && module == module::Core) {
    if (names.size() != 1) {
      Error(err::kavro::RecordOneName);
      SkipStatement();
      return;
    }
    if (count < 1) {
      Error(err::kavro::RecordCountBelowOne);
      SkipStatement();
      return;
    }
    // Returns without another NextToken, because DeclareRecordVariable has already moved past END.
    DeclareRecordVariable(names[0], count);
    return;
  }
  for (const auto& n : names) DeclareVariable(n, module, type, 0, count);
  NextToken(false, false);
}

void TSTR::DeclareRecordVariable(std::string_view name, int32_t count) {
  Records.AddField(name, count);
  // The pointer is to the field object itself, not to its place in the list, so it holds even if
  // the list grows while the subfields are read.
  TFldDiscriptor* top = Records.Fields.back().get();
  top->Kind = kRecRecord;
  ReadRecordFields(top);
  top->Offset = DataSize;
  Records.Rebuild();
  if (Records.FieldFits(top)) {
    DataSize += Records.FieldSize(top);
  } else {
    Error(kErrDataTooLarge);
  }
  NextToken(false, false);  // the token after END
}

bool TSTR::DataBlockTakes(int64_t size) {
  // The room left is compared instead of a sum, which could overflow. With DataSize at 2147483640,
  // 7 bytes are left: 4 more are taken and 8 are refused.
  if (size <= INT32_MAX - int64_t{DataSize}) return true;
  Error(kErrDataTooLarge);
  return false;
}

// Reads fields up to the END of this record and leaves END as the current token. A nested record
// is read by a call of its own, which stops at its own END, and the loop here goes on after it.
// End of text also stops the loop, so an unclosed record cannot keep it running.
void TSTR::ReadRecordFields(TFldDiscriptor* parent) {
  const TNestingLevel level(*this);
  for (;;) {
    NextToken(true, false);
    if (Token == kw::End || EndOfText) return;
    if (Token == TokSemicolon) continue;
    if (!IsFieldNameToken(Token)) {
      Error(err::kavro::BadFieldName);
      // After an error the loop goes on with the next token as the possible start of a field.
      continue;
    }
    const std::string fieldName = Word;
    NextToken(false, false);
    if (Token != kw::Colon) {
      Error(err::kavro::ExpectedColon);
      continue;
    }
    NextToken(false, false);
    int32_t count = 1;
    if (Token == kw::Array) {
      NextToken(false, false);
      if (Token != TokNumber) {
        Error(err::kavro::ExpectedInteger);
        continue;
      }
      // The upper limit is tested before the cast, since converting a double outside the range of
      // int32_t is undefined.
      if (NumberValue != std::floor(NumberValue) || NumberValue > 1e9) {
        Error(err::kavro::ArraySizeNotWhole);
        continue;
      }
      count = static_cast<int32_t>(NumberValue);
      NextToken(false, false);
      if (Token != kw::Of) {
        Error(err::kavro::ExpectedOf);
        continue;
      }
      NextToken(false, false);
    }
    int32_t kind;
    switch (Token) {
      case kw::Real: kind = kRecReal; break;
      case kw::Integer: kind = kRecInteger; break;
      case kw::String: kind = kRecString; break;
      case kw::Record: kind = kRecRecord; break;
      default:
        Error(err::kavro::BadType);
        continue;
    }
    TFldDiscriptor* f = Records.AddSubField(parent, fieldName, kind, count);
    if (kind == kRecRecord && f) ReadRecordFields(f);
  }
}

}  // namespace kv
