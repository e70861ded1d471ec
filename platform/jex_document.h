#pragma once
// What the run-time and the outside document libraries (JEX3, JEX3R, JEX2014) share: the
// parameter collection handed to the libraries' procedures and the document objects they
// give back. Both sides are built against this one layout.
//
//   TIntStringCollection          TIntStringCollectionItem (24 bytes)
//     +0  int32 Count               +0  uint8 Kind   1 none, 2 string, 3 number
//     +8  Items ----------------->  +8  double Number   (Kind 3)
//                                  +16  Text            (Kind 2: zero-terminated,
//                                                        Windows-1251, owned by the caller)
#include <cstddef>
#include <cstdint>

#include "platform/interfaces.h"

namespace kv::platform::jex {

enum : uint8_t { kItemNone = 1, kItemString = 2, kItemNumber = 3 };

struct TIntStringCollectionItem {
  uint8_t Kind;
  uint8_t Spare[7];
  double Number;
  const char* Text;
};
static_assert(sizeof(TIntStringCollectionItem) == 24 && offsetof(TIntStringCollectionItem, Number) == 8 &&
              offsetof(TIntStringCollectionItem, Text) == 16);

struct TIntStringCollection {
  int32_t Count;
  int32_t Spare;
  const TIntStringCollectionItem* Items;
};
static_assert(sizeof(TIntStringCollection) == 16);

// Result kinds of IJexObject::Value.
inline constexpr char kValueText = 'b';
inline constexpr char kValueNumber = 'c';

// A document, a document's blank, or an object inside one (page, section, record, frame,
// field ...), supplied by the library. Kinds are the statement words of the chain (PAGE 111
// ...). Every object returned is a new reference that the caller releases.
class IJexObject : public IInterface {
 public:
  virtual IJexObject* ChildByName(int32_t kind, const char* name) = 0;
  virtual IJexObject* ChildByIndex(int32_t kind, int32_t index) = 0;
  // 'b' with *text (valid until the next call on this object) or 'c' with *number.
  virtual char Value(const TIntStringCollection* params, const char** text, double* number) = 0;
  // A document's blank; null for any other object.
  virtual IJexObject* Blank() = 0;

 protected:
  ~IJexObject() = default;
};

// A database object of the document library, which JEXAssignDB and JEX3RAssignDB set up from
// a database of the program. The texts are long strings (a pointer to the text, with the
// reference count and length before it); the run-time puts new ones in and releases the old.
enum : int32_t { kDatabaseAdo = 0, kDatabaseBde = 1, kDatabaseInterBase = 2 };
enum : int32_t { kDirtyRead = 0, kReadCommitted = 1, kRepeatableRead = 2 };

struct TJexDatabase {
  int32_t Size;  // sizeof(TJexDatabase): a caller's check that both sides share this layout
  int32_t Kind;  // kDatabaseBde ...
  uint8_t Exclusive, KeepConnection, ReadOnly, LoginPrompt, Temporary;
  uint8_t Spare[3];
  int32_t TransIsolation;
  int32_t Spare2;
  char* DatabaseName;      // BDE, InterBase
  char* ConnectionString;  // ADO
  char* Params;            // InterBase: its parameter lines
};
static_assert(sizeof(TJexDatabase) == 48 && offsetof(TJexDatabase, DatabaseName) == 24);

// A list of texts the caller makes and the library fills, one entry at a time (the field names
// of JEX_GetFieldsFromJEXObject, JEX_GetFieldsFromRecord and JEX_GetFieldsFromAbsRecord).
class IJexTextList {
 public:
  virtual void Add(const char* text) = 0;

 protected:
  ~IJexTextList() = default;
};

// The library's main window as JEX_GetJexWindowHandle names it: its frame on the desktop, in
// pixels. The process-planning windows are placed over it.
struct TJexWindowFrame {
  int32_t Left, Top, Width, Height;
};

}  // namespace kv::platform::jex
