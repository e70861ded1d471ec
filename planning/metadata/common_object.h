#pragma once
// TCommon and TCommonList: the base of every metadata item and process-planning
// object and of every list of them. Tavik creates these objects and KavroTP and the exchange
// plug-ins use them through pointers, built from this one definition: the fields and the
// virtual operations below are in the Part's order and are an interface between the
// libraries. An object is freed by its own virtual destructor, whichever library holds it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv::platform {
class TXmlNode;
}  // namespace kv::platform

namespace kv::planning {

class TCommonList;
class TTPXmlWriter;

// Element and writer of the XML form: an element is read as a node and written through a
// writer whose innermost open element is the element (attributes first, then children); the
// writer knows the document's file (xml_writer.h).
using TXmlElement = platform::TXmlNode;
using TXmlWriter = TTPXmlWriter;

class TCommon {
 public:
  // Keeps owner and code as given; DBKod stays empty until SetKod.
  TCommon(TCommonList* owner, std::string kod);
  virtual ~TCommon();
  TCommon(const TCommon&) = delete;
  TCommon& operator=(const TCommon&) = delete;

  // The seven operations, in their slots' order.
  virtual void SetName(std::string_view value);
  virtual std::string GetKey() const;
  virtual void Assign(const TCommon& source);
  // Throws std::runtime_error (the conversion error of an absent value) without "Kod" or "Name".
  virtual void LoadFromXML(const TXmlElement& element);
  virtual void SaveToXML(TXmlWriter& element) const;
  virtual void GetPropValue(std::string_view property, std::string& value) const;
  virtual void MapToStruct(int32_t handle, int32_t row) const;

  // Re-keys the item in its owner's index when the index is built.
  void SetKod(std::string_view value);
  const std::string& GetKod() const { return Kod; }
  const std::string& GetName() const { return Name; }
  const std::string& GetDBKod() const { return DBKod; }
  const std::string& GetDBName() const { return DBName; }

  std::string DBKod;   // Kod cut to 32 characters
  std::string DBName;  // Name cut to 254 characters
  std::string Kod;
  std::string Name;
  TCommonList* Owner = nullptr;  // not owned
};

// The key index of a list, by the Windows-1251 upper-cased key: a lookup finds the entry
// added last for a key; taking that one out brings the one it hid back. An open-addressed
// table of hashes and positions over one buffer of the keys: a lookup of an absent key
// touches one or two slots and no key.
class TKeyIndex {
 public:
  void Clear();
  void Reserve(size_t count);
  // `upperKey` is upper-cased already.
  void Add(std::string_view upperKey, int32_t position);
  int32_t Find(std::string_view upperKey) const;  // -1 when absent
  // Takes the newest entry of the key out.
  void Remove(std::string_view upperKey);

 private:
  static constexpr int32_t kEmpty = -1, kGone = -2;
  struct TSlot {
    uint64_t hash = 0;
    uint32_t offset = 0, length = 0;
    int32_t position = kEmpty;  // kGone: removed, probing goes on past it
  };
  // The slot holding the key, or SIZE_MAX.
  size_t Slot(std::string_view upperKey, uint64_t hash) const;
  // A table of `capacity` slots (a power of two) holding the live keys, their buffer compacted.
  void Rehash(size_t capacity);

  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  struct TEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
  };
  std::vector<TSlot> slots_;
  std::string keys_;
  size_t used_ = 0, live_ = 0;  // slots not empty; of them, not removed
  // Positions hidden by a newer entry of the same key, oldest first; rare.
  std::unordered_map<std::string, std::vector<int32_t>, THash, TEqual> older_;
};

// The platform's object list underneath: an ordered list of item pointers that frees them
// on removal when it owns them.
class TCommonList {
 public:
  TCommonList(TCommon* owner, bool ownsObjects);
  virtual ~TCommonList();
  TCommonList(const TCommonList&) = delete;
  TCommonList& operator=(const TCommonList&) = delete;

  // The platform list's four operations.
  virtual void Grow();
  virtual void Notify(TCommon* item, int action);
  virtual void Clear();  // frees owned items, then InvalidateIndex
  [[noreturn]] virtual void Error(const std::string& message, int64_t data) const;
  // The virtual constructor: a new empty list of the same class.
  virtual TCommonList* Create(TCommon* owner, bool ownsObjects) const = 0;
  virtual void LoadFromXML(const TXmlElement& element) = 0;
  virtual void SaveToXML(TXmlWriter& element) const = 0;
  virtual void DoSaveItem(TCommonList* sender, int32_t index);
  virtual void DoSaveCount(TCommonList* sender, int32_t count);
  virtual void DoLoadItem(TCommonList* sender, int32_t index);
  virtual void DoLoadCount(TCommonList* sender, int32_t count);
  virtual void MapToStruct(int32_t handle, int32_t startRow) const;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // The only way items enter; an empty code becomes a fresh GUID's 32 hexadecimal digits.
  int32_t AddItem(TCommon* item);
  // Positions 0 .. Count - 1; others raise the list-index error.
  TCommon* GetItem(int32_t position) const;
  TCommon* GetOwner() const { return Owner; }
  int32_t IndexOfKey(std::string_view key);
  TCommon* ItemByKey(std::string_view key);
  int32_t RemoveItem(TCommon* item);
  void DeleteItem(int32_t position);
  TCommon* ExtractItem(TCommon* item);
  void SortItems(const std::function<int(const TCommon*, const TCommon*)>& compare);
  void BuildIndex();
  void IndexItem(int32_t position);
  void RemoveKey(std::string_view upperKey);
  void InvalidateIndex() { IndexValid = false; }
  int32_t IndexOf(const TCommon* item) const;

  // The platform list's own fields.
  std::vector<TCommon*> Items;
  bool OwnsObjects = true;
  // TCommonList's, in the Part's order.
  std::function<void(TCommonList*, int32_t)> OnSaveItem;
  std::function<void(TCommonList*, int32_t)> OnSaveCount;
  std::function<void(TCommonList*, int32_t)> OnLoadItem;
  std::function<void(TCommonList*, int32_t)> OnLoadCount;
  bool IndexValid = false;
  std::unique_ptr<TKeyIndex> KeyIndex;
  TCommon* Owner = nullptr;  // not owned
};

// A concrete list class's virtual constructor.
#define KV_LIST_CREATE(Class) \
  TCommonList* Create(TCommon* owner, bool ownsObjects) const override { return new Class(owner, ownsObjects); }

// The base of every metadata list read from the database.
class TTPMethaList : public TCommonList {
 public:
  using TCommonList::TCommonList;
  virtual void LoadFromDB(const std::string& databaseName) = 0;
  using TCommonList::AddItem;
  // TCommonList::AddItem, after which an owned item's Owner is the list.
  static int32_t AddItem(TTPMethaList* list, TCommon* item);
};

// Line breaks folded as the XML load does: leading and trailing runs go, an inner run becomes
// one blank unless a blank stands beside it.
std::string FoldLineBreaks(std::string_view text);

// An attribute of the XML form that must be present: its text, else the conversion error of an
// absent value (std::runtime_error).
std::string RequiredAttribute(const TXmlElement& element, std::string_view name);
// A whole-number or flag attribute of the XML form: 0 when absent or unreadable.
int32_t IntegerAttribute(const TXmlElement& element, std::string_view name);

// An attribute of the XML form read as a value that may be null: none when absent or empty.
std::optional<std::string> OptionalAttribute(const TXmlElement& element, std::string_view name);

// A new item filled by `load`; freed when `load` throws.
template <class Item, class Load>
Item* LoadedItem(Item* item, Load&& load) {
  try {
    load(*item);
  } catch (...) {
    delete item;
    throw;
  }
  return item;
}

// A new GUID's 32 upper-case hexadecimal digits.
std::string NewGuidCode();

// The Windows-1251 upper-casing of the key index.
std::string UpperKey(std::string_view key);
// The same into `out`, whose storage is kept for the next key.
void UpperKeyInto(std::string_view key, std::string& out);

}  // namespace kv::planning
