#pragma once
// What the SETS module uses of the database modules: field lists and current records of the
// queries and tables of the database module (by object number), and the field list of a table
// of a KDB database. The database subsystem installs its implementation; until then the
// default answers "no such query", "no such table" and "unknown table".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A field reference: the field number (1-based) and its name.
struct tFieldMark {
  int32_t Number = 0;
  std::string Name;
};

// One field of a KDB table: kind 0..13 and the declared length.
struct TFldEntry {
  std::string Name;
  uint8_t Kind = 0;
  int16_t Length = 0;
};
using TFldList = std::vector<TFldEntry>;

// Queries and tables of the database module. Each operation has a query form and a table
// form; `number` is the object number.
class TKbdeServices {
 public:
  virtual ~TKbdeServices() = default;
  // Slot of the query or table, -1 when none.
  virtual int32_t KbdeFindQuery(int32_t number) = 0;
  virtual int32_t KbdeFindTable(int32_t number) = 0;
  // Number of fields of the dataset, -1 on error.
  virtual int32_t KbdeQueryFieldCount(int32_t number) = 0;
  virtual int32_t KbdeTableFieldCount(int32_t number) = 0;
  // Name of field n (1-based).
  virtual std::string KbdeQueryFieldName(int32_t number, int32_t n) = 0;
  virtual std::string KbdeTableFieldName(int32_t number, int32_t n) = 0;
  // Type name of field n ("String", "Smallint", "Float", ...); `size` receives the field's
  // size (0 when it has none).
  virtual std::string KbdeQueryFieldTypeName(int32_t number, int32_t n, int32_t& size) = 0;
  virtual std::string KbdeTableFieldTypeName(int32_t number, int32_t n, int32_t& size) = 0;
  // The field of the current record: a text field into `text`, a number into `value`.
  virtual void KbdeQueryFieldValue(int32_t number, tFieldMark& mark, std::string& text, double& value) = 0;
  virtual void KbdeTableFieldValue(int32_t number, tFieldMark& mark, std::string& text, double& value) = 0;
  // Non-zero at the end of the data, -1 on error.
  virtual int32_t KbdeQueryEof(int32_t number) = 0;
  virtual int32_t KbdeTableEof(int32_t number) = 0;
  virtual void KbdeQueryNext(int32_t number) = 0;
  virtual void KbdeTableNext(int32_t number) = 0;
};

// Tables of KDB databases.
class TDBAccess {
 public:
  virtual ~TDBAccess() = default;
  // False (run-time error 5 set) when the table is unknown.
  virtual bool TableFieldList(std::string_view database, std::string_view table, TFldList& list) = 0;
};

// The installed services, or the defaults that know no query, table or KDB table.
TKbdeServices& KbdeServices();
TDBAccess& DBAccess();
// Installs an implementation (nullptr: the default again); returns the previous one.
TKbdeServices* SetKbdeServices(TKbdeServices* services);
TDBAccess* SetDBAccess(TDBAccess* access);

}  // namespace kv
