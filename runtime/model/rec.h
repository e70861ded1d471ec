#pragma once
// TRec: the layout of record values — named top-level record types whose typed fields may be
// records and arrays in turn. A value is a plain block of bytes; TRec never owns values.
//
// Element sizes in a value block (this is the in-memory layout; stored model files carry
// the 4-byte string places of the old layout and are converted field by field):
//
//   kind 0 string   PHeapStr   8 (a pointer)
//   kind 1 integer  int32      4
//   kind 2 real     double     8
//   kind 3 boolean  byte       1
//   kind 4 char     byte       1
//   kind 6 record   the sum of its sub-fields' sizes
//
// Invariants after Rebuild (Dirty clear): every Parent is right, every record field's Size
// holds one element's size, sub-field offsets are laid out (absolute within the storage
// addressed by the top-level field's Offset) and NumberIndex holds every descriptor sorted by
// Number. Paths are names joined by "."; any name may carry an index "[i]" counting from 1.
//
// Stream form (int32 little-endian, texts as int32 length + characters):
//   count of top-level fields, then depth-first per field:
//   Name, Kind, Count, Offset, Comment (read only for versions above 6), sub-field count,
//   the sub-fields.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma_sort.h"
#include "core/heap_string.h"

struct _xmlNode;

namespace kv {

class TStream;
class TDMA;
class TXMLWriter;

enum : int32_t {
  kRecString = 0,
  kRecInteger = 1,
  kRecReal = 2,
  kRecBoolean = 3,
  kRecChar = 4,
  kRecRecord = 6,
};

// Element size of kinds 0 to 4 in a value block; 0 for any other kind.
int32_t RecKindSize(int32_t kind);
// The size of kinds 0 to 4 in stored model files (string places are 4 bytes there).
int32_t RecStoredKindSize(int32_t kind);
// The upper-case type word of kinds 0 to 4 in description and export texts; "" otherwise.
const char* RecKindWord(int32_t kind);

struct TFldDiscriptor;
using RecType = std::vector<std::unique_ptr<TFldDiscriptor>>;

struct TFldDiscriptor {
  TFldDiscriptor* Parent = nullptr;
  int32_t Size = -1;
  std::string Name;
  int32_t Kind = kRecRecord;
  int32_t Offset = 0;
  int32_t Number = 0;
  int32_t Count = 1;
  std::unique_ptr<RecType> SubFields;
  std::string Comment;

  bool HasSubFields() const { return SubFields && !SubFields->empty(); }
  int32_t Elements() const { return Count < 2 ? 1 : Count; }
};

// Removes every "[...]" part; an unclosed "[" gives a text that names no field.
std::string StripPathIndexes(std::string_view path);

class TRec {
 public:
  // place may be unaligned: read and write it with memcpy.
  using StringProc = void (*)(void* obj, PHeapStr* place);

  TRec();
  ~TRec();
  TRec(const TRec&) = delete;
  TRec& operator=(const TRec&) = delete;

  void Clear();
  // A top-level record field; returns its number.
  int32_t AddField(std::string_view name, int32_t count);
  TFldDiscriptor* AddRecordField(std::string_view parentPath, std::string_view name, int32_t kind,
                                 int32_t count);
  // The same under a known parent (names need not be unique or plain).
  TFldDiscriptor* AddSubField(TFldDiscriptor* parent, std::string_view name, int32_t kind,
                              int32_t count);
  void DeleteField(std::string_view name);
  bool IsEmpty() const { return Fields.empty(); }

  TFldDiscriptor* FindField(std::string_view path) const;
  TFldDiscriptor* FieldByNumber(int32_t number);
  std::string FieldPath(const TFldDiscriptor* d) const;

  // Sizes above INT32_MAX read as INT32_MAX; LayoutFits tells whether any is.
  int32_t FieldSize(const TFldDiscriptor* d) const;
  int32_t ElementSize(const TFldDiscriptor* d) const;
  // One element: ElementSize of a record field, RecKindSize otherwise.
  int32_t OneElementSize(const TFldDiscriptor* d) const;
  int32_t FieldSizeByNumber(int32_t number);
  int32_t FieldSizeByPath(std::string_view path) const;
  int32_t OffsetOf(std::string_view path);
  void* FieldPtr(std::string_view path, void* data);
  void LayoutByNumber(int32_t number);
  void LayoutByPath(std::string_view path);
  void Rebuild();
  // The top-level field lies, with all its elements, within 0 .. INT32_MAX of its owner's
  // storage; LayoutFits: every one does. Descriptions from files or program text that do not
  // fit are refused.
  bool FieldFits(const TFldDiscriptor* top) const;
  bool LayoutFits() const;

  std::string TypeSignature(std::string_view path) const;
  bool SameType(std::string_view path, std::string_view signature) const;

  void ForEachString(void* data, const TFldDiscriptor* d, StringProc proc, void* obj,
                     int32_t count) const;
  void CopyFieldData(const void* src, void* dst, std::string_view path, const TFldDiscriptor* d);
  void FreeFieldData(const TFldDiscriptor* d, void* data, std::string_view path);
  void WriteFieldXml(TXMLWriter& writer, const TFldDiscriptor* d, const uint8_t*& data) const;
  void ReadFieldValues(_xmlNode* node, const TFldDiscriptor* d, uint8_t*& data) const;

  void SaveToStream(TStream& stream) const;
  void SaveToDMA(TDMA& dma, int32_t& pos) const;
  // Damaged input (counts or lengths past the end, absurd nesting, a layout that does not
  // fit) throws StreamError and leaves the description empty.
  void LoadFromStream(TStream& stream, int32_t version);

  RecType Fields;
  int32_t LastNumber = 1;
  TDMASort NumberIndex;
  bool Dirty = true;

 private:
  void Layout(TFldDiscriptor* top);
  int32_t OffsetOfDesc(std::string_view path, const TFldDiscriptor* d) const;
  void ReadFieldsFrom(_xmlNode*& node, const TFldDiscriptor* d, uint8_t*& data) const;
  bool everAdded_ = false;
};

}  // namespace kv
