/*
 * Keeps coded, named items in ordered lists and finds them by upper-cased key through a hash index
 * of list positions. Adding an item or changing its code updates a built index in place, while
 * deleting, extracting, sorting and clearing upset the positions and so mark it stale; the next
 * lookup rebuilds it. Codes of listed items therefore have to change through SetKod, or lookups go
 * on answering from old entries. The helpers around this read XML attributes, fold line breaks and
 * generate codes.
 */
#include "planning/metadata/common_object.h"

#include <algorithm>
#include <stdexcept>

#include "planning/common/bindings.h"
#include "planning/metadata/xml_writer.h"
#include "platform/ansi_text.h"
#include "platform/password_hash.h"
#include "platform/xml_document.h"

namespace kv::planning {

namespace {

// The conversion error of a null variant read as text.
[[noreturn]] void NullToText() {
  throw std::runtime_error("Could not convert variant of type (Null) into type (String)");
}

}  // namespace

std::string RequiredAttribute(const TXmlElement& element, std::string_view name) {
  std::string text;
  if (!element.Attribute(name).Value(text)) NullToText();
  return text;
}

std::optional<std::string> OptionalAttribute(const TXmlElement& element, std::string_view name) {
  std::string text;
  if (!element.Attribute(name).Value(text) || text.empty()) return std::nullopt;
  return text;
}

// The whole text has to be a number that fits 32 bits: "42" gives 42, while "42x" is left partly
// unread and gives 0, as does "3000000000", which is above INT32_MAX.
int32_t IntegerAttribute(const TXmlElement& element, std::string_view name) {
  std::string text;
  if (!element.Attribute(name).Value(text)) return 0;
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used);
    return used == text.size() && v >= INT32_MIN && v <= INT32_MAX ? static_cast<int32_t>(v) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string UpperKey(std::string_view key) { return platform::AnsiUpperCase(key); }

void UpperKeyInto(std::string_view key, std::string& out) {
  out.assign(key);
  platform::CharUpperBuff(out.data(), out.size());
}

std::string NewGuidCode() {
  // A version 4 GUID: the generator's text form without "{", "}" and "-". Codes must be unique,
  // not secret: the random source seeds a xoshiro256** generator afresh every 256 codes, as
  // lists of rights entries take a code each.
  static constexpr char kHex[] = "0123456789ABCDEF";
  // State and countdown are per thread, so no lock is needed.
  thread_local uint64_t state[4];
  thread_local unsigned left = 0;
  if (left == 0) {
    const std::string seed = platform::RandomBytes(sizeof state);
    std::copy(seed.begin(), seed.end(), reinterpret_cast<char*>(state));
    // An all-zero state would make this generator return zeros for ever, so one bit is set.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
    left = 256;
  }
  --left;
  const auto next = [] {
    const auto rotl = [](uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const uint64_t result = rotl(state[1] * 5, 7) * 9, t = state[1] << 17;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 45);
    return result;
  };
  unsigned char bytes[16];
  for (int half = 0; half < 2; ++half) {
    const uint64_t v = next();
    for (int i = 0; i < 8; ++i) bytes[half * 8 + i] = static_cast<unsigned char>(v >> (8 * i));
  }
  // The version and variant overwrite six random bits: a byte 6 of 0xAB becomes 0x4B, and the top
  // two bits of byte 8 become 10, so the 17th digit is 8, 9, A or B.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  std::string text(32, '0');
  for (size_t i = 0; i < 16; ++i) {
    text[2 * i] = kHex[bytes[i] >> 4];
    text[2 * i + 1] = kHex[bytes[i] & 15];
  }
  return text;
}

// TCommon

TCommon::TCommon(TCommonList* owner, std::string kod) : Kod(std::move(kod)), Owner(owner) {}
TCommon::~TCommon() = default;

void TCommon::SetName(std::string_view value) {
  if (value == Name) return;
  Name = std::string(value);
  DBName = Name.substr(0, 254);
}

std::string TCommon::GetKey() const { return Kod; }

void TCommon::Assign(const TCommon& source) {
  SetKod(source.Kod);
  SetName(source.Name);
}

void TCommon::LoadFromXML(const TXmlElement& element) {
  const std::string kod = RequiredAttribute(element, "Kod");
  SetKod(kod);
  SetKod(FoldLineBreaks(Kod));
  const std::string name = RequiredAttribute(element, "Name");
  SetName(name);
  SetName(FoldLineBreaks(Name));
}

void TCommon::SaveToXML(TXmlWriter& element) const {
  element.Attribute("Kod", Kod);
  element.Attribute("Name", Name);
}

// Property names match without regard to case, and an unknown one yields the text "null" rather
// than an empty string.
void TCommon::GetPropValue(std::string_view property, std::string& value) const {
  value = "null";
  if (platform::AnsiSameText(property, "Kod")) value = Kod;
  else if (platform::AnsiSameText(property, "Name")) value = Name;
}

void TCommon::MapToStruct(int32_t handle, int32_t row) const {
  PutStructFldLStr(handle, row, "Kod", Kod);
  PutStructFldLStr(handle, row, "Name", Name);
}

void TCommon::SetKod(std::string_view value) {
  if (value == Kod) return;
  int32_t position = -1;
  if (Owner) {
    // The old key has to be looked up and removed while Kod still holds the old code, as GetKey
    // reads it; IndexItem below then reads the new one.
    const std::string key = GetKey();
    position = Owner->IndexOfKey(key);
    if (position != -1) Owner->RemoveKey(UpperKey(key));
  }
  Kod = std::string(value);
  DBKod = Kod.substr(0, 32);
  if (position != -1) Owner->IndexItem(position);
}

// TKeyIndex

void TKeyIndex::Clear() {
  std::fill(slots_.begin(), slots_.end(), TSlot{});
  keys_.clear();
  used_ = live_ = 0;
  older_.clear();
}

// Leaves the table at most half full: 100 keys ask for 200 slots and get 256, the next power of
// two. Reserving first spares a large rebuild repeated rehashing.
void TKeyIndex::Reserve(size_t count) {
  if (count * 2 <= slots_.size()) return;
  size_t capacity = 16;
  while (capacity < count * 2) capacity *= 2;
  Rehash(capacity);
}

size_t TKeyIndex::Slot(std::string_view upperKey, uint64_t hash) const {
  if (slots_.empty()) return SIZE_MAX;
  const size_t mask = slots_.size() - 1;
  // The loop ends because Add keeps at least half the slots empty, counting removed ones as used;
  // in a completely filled table an absent key would be probed for ever.
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const TSlot& s = slots_[i];
    if (s.position == kEmpty) return SIZE_MAX;
    if (s.position != kGone && s.hash == hash && s.length == upperKey.size() &&
        std::string_view(keys_.data() + s.offset, s.length) == upperKey)
      return i;
  }
}

void TKeyIndex::Rehash(size_t capacity) {
  std::vector<TSlot> old(capacity);
  old.swap(slots_);
  std::string oldKeys;
  oldKeys.swap(keys_);
  keys_.reserve(oldKeys.size());
  const size_t mask = capacity - 1;
  for (const TSlot& s : old) {
    // Empty and removed slots both have negative positions, so one test drops them. Stored hashes
    // are reused, and the copied key text loses what removed keys left behind.
    if (s.position < 0) continue;
    size_t i = s.hash & mask;
    while (slots_[i].position != kEmpty) i = (i + 1) & mask;
    slots_[i] = {s.hash, static_cast<uint32_t>(keys_.size()), s.length, s.position};
    keys_.append(oldKeys, s.offset, s.length);
  }
  used_ = live_;
}

void TKeyIndex::Add(std::string_view upperKey, int32_t position) {
  const uint64_t hash = std::hash<std::string_view>{}(upperKey);
  if (const size_t at = Slot(upperKey, hash); at != SIZE_MAX) {
    // A second entry for a key takes over the slot and the earlier position is put aside: after
    // adding 3 and then 7, Find gives 7, and Remove brings 3 back.
    older_[std::string(upperKey)].push_back(slots_[at].position);
    slots_[at].position = position;
    return;
  }
  // used_ decides when to rehash, live_ how large the table becomes. With 8 live keys in 16 slots
  // the ninth leads to 64 slots; with 8 used but 1 live the size stays 16 and removed slots are
  // swept out.
  if ((used_ + 1) * 2 > slots_.size()) {
    size_t capacity = 16;
    while (capacity < (live_ + 1) * 4) capacity *= 2;
    Rehash(capacity);
  }
  if (keys_.size() + upperKey.size() > UINT32_MAX) throw std::length_error("the key index is full");
  const size_t mask = slots_.size() - 1;
  // A removed slot may be reused, as Slot has already shown that the key is absent; it is still
  // counted in used_, so just an empty slot raises that count.
  size_t i = hash & mask;
  while (slots_[i].position >= 0) i = (i + 1) & mask;
  if (slots_[i].position == kEmpty) ++used_;
  ++live_;
  slots_[i] = {hash, static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(upperKey.size()), position};
  keys_.append(upperKey);
}

int32_t TKeyIndex::Find(std::string_view upperKey) const {
  const size_t at = Slot(upperKey, std::hash<std::string_view>{}(upperKey));
  return at == SIZE_MAX ? -1 : slots_[at].position;
}

void TKeyIndex::Remove(std::string_view upperKey) {
  const size_t at = Slot(upperKey, std::hash<std::string_view>{}(upperKey));
  if (at == SIZE_MAX) return;
  // The entry hidden last by this key, if any, comes forward.
  if (const auto hidden = older_.find(upperKey); hidden != older_.end()) {
    slots_[at].position = hidden->second.back();
    hidden->second.pop_back();
    if (hidden->second.empty()) older_.erase(hidden);
    return;
  }
  // Marking the slot empty instead would cut the probe chain and hide keys placed beyond it. used_
  // stays, since the slot still lengthens probes.
  slots_[at].position = kGone;
  --live_;
}

// TCommonList

TCommonList::TCommonList(TCommon* owner, bool ownsObjects)
    : OwnsObjects(ownsObjects), KeyIndex(std::make_unique<TKeyIndex>()), Owner(owner) {}

TCommonList::~TCommonList() {
  KeyIndex.reset();
  if (OwnsObjects)
    for (TCommon* item : Items) delete item;
  Items.clear();
}

void TCommonList::Grow() { Items.reserve(Items.capacity() < 16 ? 16 : Items.capacity() * 2); }
// A hook for derived lists. The calls here pass 0 once an item is appended, 1 once it is extracted
// and 2 once it is taken out but not yet freed; Clear does not call it.
void TCommonList::Notify(TCommon*, int) {}

void TCommonList::Clear() {
  std::vector<TCommon*> items;
  // Items is already empty while the objects are destroyed, so a destructor that walks it meets no
  // freed pointers.
  items.swap(Items);
  if (OwnsObjects)
    for (TCommon* item : items) delete item;
  InvalidateIndex();
}

void TCommonList::Error(const std::string& message, int64_t data) const {
  std::string text = message;
  if (const size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(data));
  throw std::out_of_range(text);
}

void TCommonList::DoSaveItem(TCommonList* sender, int32_t index) {
  if (OnSaveItem) OnSaveItem(sender, index);
}
void TCommonList::DoSaveCount(TCommonList* sender, int32_t count) {
  if (OnSaveCount) OnSaveCount(sender, count);
}
void TCommonList::DoLoadItem(TCommonList* sender, int32_t index) {
  if (OnLoadItem) OnLoadItem(sender, index);
}
void TCommonList::DoLoadCount(TCommonList* sender, int32_t count) {
  if (OnLoadCount) OnLoadCount(sender, count);
}

void TCommonList::MapToStruct(int32_t handle, int32_t startRow) const {
  for (int32_t i = 0; i < Count(); ++i) {
    int32_t row = 0;
    // Item i goes to row startRow + i, so from row 1 three items fill rows 1 to 3. Signed overflow
    // is undefined in C++, hence the checked sum.
    if (__builtin_add_overflow(startRow, i, &row)) throw std::overflow_error("Integer overflow");
    Items[static_cast<size_t>(i)]->MapToStruct(handle, row);
  }
}

int32_t TCommonList::AddItem(TCommon* item) {
  if (item->Kod.empty()) {
    // Nothing indexes a code-less item outside a list: the fresh code goes straight in.
    if (item->Owner) {
      item->SetKod(NewGuidCode());
    } else {
      item->Kod = NewGuidCode();
      item->DBKod = item->Kod;
    }
  }
  if (Items.size() == Items.capacity()) Grow();
  Items.push_back(item);
  const int32_t position = Count() - 1;
  Notify(item, 0);
  IndexItem(position);
  return position;
}

TCommon* TCommonList::GetItem(int32_t position) const {
  if (position < 0 || position >= Count()) Error("List index out of bounds (%d)", position);
  return Items[static_cast<size_t>(position)];
}

void TCommonList::BuildIndex() {
  if (IndexValid) return;
  if (!KeyIndex) KeyIndex = std::make_unique<TKeyIndex>();
  KeyIndex->Clear();
  KeyIndex->Reserve(Items.size());
  // Must be set before the loop, because IndexItem returns at once while the index is invalid.
  // Going in position order lets the later of two equal keys win, as when items are appended
  // singly.
  IndexValid = true;
  for (int32_t i = 0; i < Count(); ++i) IndexItem(i);
}

void TCommonList::IndexItem(int32_t position) {
  if (!KeyIndex || !IndexValid) return;
  std::string key = Items[static_cast<size_t>(position)]->GetKey();
  platform::CharUpperBuff(key.data(), key.size());
  KeyIndex->Add(key, position);
}

void TCommonList::RemoveKey(std::string_view upperKey) {
  if (KeyIndex && IndexValid) KeyIndex->Remove(upperKey);
}

int32_t TCommonList::IndexOfKey(std::string_view key) {
  BuildIndex();
  thread_local std::string upper;
  UpperKeyInto(key, upper);
  return KeyIndex->Find(upper);
}

TCommon* TCommonList::ItemByKey(std::string_view key) {
  const int32_t i = IndexOfKey(key);
  return i < 0 ? nullptr : Items[static_cast<size_t>(i)];
}

int32_t TCommonList::IndexOf(const TCommon* item) const {
  const auto it = std::find(Items.begin(), Items.end(), item);
  return it == Items.end() ? -1 : static_cast<int32_t>(it - Items.begin());
}

// Returns the position the item had, or -1 when it is not in the list. An owning list frees the
// item, so the pointer must not be used afterwards.
int32_t TCommonList::RemoveItem(TCommon* item) {
  const int32_t position = IndexOf(item);
  if (position >= 0) DeleteItem(position);
  return position;
}

void TCommonList::DeleteItem(int32_t position) {
  TCommon* item = GetItem(position);
  Items.erase(Items.begin() + position);
  InvalidateIndex();
  Notify(item, 2);
  if (OwnsObjects) delete item;
}

// The item is not freed here, even by an owning list: the caller takes it over, and this method
// leaves its Owner field alone.
TCommon* TCommonList::ExtractItem(TCommon* item) {
  const int32_t position = IndexOf(item);
  if (position < 0) return nullptr;
  Items.erase(Items.begin() + position);
  InvalidateIndex();
  Notify(item, 1);
  return item;
}

// A negative result puts the first argument earlier. std::sort may reorder items that compare
// equal, so compare needs a tie-breaker where their order matters.
void TCommonList::SortItems(const std::function<int(const TCommon*, const TCommon*)>& compare) {
  std::sort(Items.begin(), Items.end(), [&](const TCommon* a, const TCommon* b) { return compare(a, b) < 0; });
  InvalidateIndex();
}

int32_t TTPMethaList::AddItem(TTPMethaList* list, TCommon* item) {
  const int32_t position = list->TCommonList::AddItem(item);
  // A list that merely refers to its items leaves Owner untouched, so SetKod goes on re-keying
  // them in the list they belong to.
  if (list->OwnsObjects) item->Owner = list;
  return position;
}

std::string FoldLineBreaks(std::string_view text) {
  std::string out;
  bool previousBlank = false, inRun = false, runAtStart = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      inRun = true;
      if (i == 0) runAtStart = true;
      continue;
    }
    // The blank for a run is written when the next character arrives, so a run at the end leaves
    // nothing. "A\r\nB" and "A \nB" both give "A B", while "\r\nA" gives "A".
    if (inRun && !previousBlank && c != ' ' && !runAtStart) out += ' ';
    out += c;
    previousBlank = c == ' ';
    inRun = false;
    runAtStart = false;
  }
  return out;
}

}  // namespace kv::planning
