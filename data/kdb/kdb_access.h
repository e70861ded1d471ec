#pragma once
// The KDB back end: the open bases and channels of a running program. A base is a
// connection (kind 0 a folder or alias, 2 Firebird, 3 a Jet file); a channel is one table of
// a base seen through a SELECT with an optional condition and sort order, standing on a
// record number. Channel slot 0 is the TABLE channel; keyed channels take slots 1 and up.
// Writes go to the channel's own row by the engine's row identity.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/database.h"
#include "platform/dataset.h"
#include "runtime/sets/sets_database.h"

namespace kv::kdb {

// Language field types of NEWTABLE and KDBINFO.
enum TLangType : uint8_t {
  kChar = 0, kByte, kBoolean, kShortInt, kInteger, kWord, kLongInt, kSingle, kReal, kDouble,
  kComp, kExtended, kString, kDate,
};
uint8_t TypeCodeByName(std::string_view word);  // CHAR for an unknown word
std::string TypeNameByCode(uint8_t code);        // "ERROR" outside 0..13
bool IsTextType(uint8_t t);                      // CHAR, STRING, DATE
bool IsNumericType(uint8_t t);                   // BYTE .. EXTENDED but BOOLEAN
uint8_t LangTypeOf(const platform::db::TDbField& f);

struct TCondition {
  std::string Sql;  // " t."A" = ?" pieces
  std::vector<platform::db::TDbValue> Params;
  std::string OrderBy;
};

struct TKdbBase {
  std::string Name;
  uint8_t Kind = 0;
  std::string Path;
  std::unique_ptr<platform::db::TDbConnection> Connection;
  bool Open = false;
};

struct TKdbChannel {
  int32_t RecNo = 1;
  int32_t Key = 0;
  std::string BaseName, TableName;
  int32_t Base = -1;  // index into Bases
  TCondition Condition;
  std::unique_ptr<platform::db::TDataset> DataSet;
  // Written since it was read. Stale: the table is read again before the channel is next
  // looked at. Written: only the records it wrote (their numbers in Unread) are read again,
  // and it stands where its query, opened again, would stand.
  bool Stale = false;
  bool Written = false;
  bool Deleted = false;  // a record deleted through it since it was opened
  std::vector<int32_t> Unread;
};

class TKdbAccess {
 public:
  ~TKdbAccess();
  int32_t FloatPrecision = -1;
  int32_t BaseRes = -100;
  bool EndReached = false;
  std::vector<TKdbBase> Bases;
  std::vector<TKdbChannel> Channels;
  int32_t CurChannel = -1, CurBase = -1;

  // Errors go to the run-time error byte with their text in the error context.
  void OpenBase(const std::string& text);
  void CloseBase(const std::string& name);  // empty: everything
  void CreateBase(const std::string& text, const std::string& comment);
  void CreateTable(const std::string& table, const TFldList& fields);
  std::vector<std::string> TableNames(const std::string& base);
  int32_t OpenChannel(const std::string& base, const std::string& table, int32_t key, TCondition condition,
                      bool newChannel);
  void CloseChannel(int32_t index);
  void SelectChannel(int32_t key);
  void CloseChannelByKey(int32_t key);
  // The current channel, read again first when a write left it stale.
  TKdbChannel* CurrentChannel();
  TKdbBase* CurrentBase() { return CurBase >= 0 && CurBase < static_cast<int32_t>(Bases.size()) ? &Bases[CurBase] : nullptr; }
  // The field list of a table; false (error 5) when there is none. Opens what it needs
  // under a key of its own and closes only that.
  bool GetTableInfo(const std::string& base, const std::string& table, TFldList& list);
  int32_t FindField(const std::string& name);  // index in the current channel, -1
  int32_t CurrentRecNo();
  int32_t RecordCount();
  void MoveTo(int32_t n);
  void Next();
  bool AtEnd();
  int32_t RecalcRecNo();
  int32_t GetBaseRes();
  void SetFloatPrecision(int32_t n) { FloatPrecision = n > 37 ? 37 : n < -1 ? -1 : n; }

  // The current record's value of field i (the float precision applied when `rounded`).
  platform::db::TDbValue Value(int32_t field, bool rounded);
  // Writes: field index and text or number for each written field.
  struct TWrite {
    int32_t Field;
    platform::db::TDbValue Value;
  };
  void UpdateRecord(const std::vector<TWrite>& values);
  void InsertRecord(const std::vector<TWrite>& values);
  void DeleteRecord(int32_t n);
  // SUM, AVG, MIN, MAX over the channel's rows and condition.
  platform::db::TDbValue Aggregate(const char* function, const std::string& field);

 private:
  // The channel's query run again, on the record it was on.
  void Reopen(TKdbChannel& c);
  // What a write left to read done: the records written read again one by one (the whole
  // query run again when that is cheaper or the order may have changed).
  void Settle(TKdbChannel& c);
  void Written(TKdbChannel& c, int32_t recNo);
  static constexpr size_t kUnreadRows = 64;
  TKdbChannel* Channel(int32_t index);
  // A channel of a Jet base is never written: error 28 says so.
  bool RefuseJetWrite(const TKdbChannel& c);
  std::string Hidden(const std::string& text) const;
};

// A date written d-m-yyyy or d.m.yyyy as the engines take it, dd.mm.yyyy; false for
// another text.
bool KdbDateText(const std::string& text, std::string& out);

// Error byte and added text.
void KdbError(uint8_t number, const std::string& text);

}  // namespace kv::kdb
