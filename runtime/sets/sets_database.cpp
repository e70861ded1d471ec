/*
 * Routes the SETS module's database questions through two plain pointers that are null until an
 * implementation is installed. KbdeServices and DBAccess read the pointer on each call and fall
 * back to a default object, so callers get a usable reference without testing for null. The
 * default reports queries and tables as not found and end of data as -1.
 */
#include "runtime/sets/sets_database.h"

#include "core/error_byte.h"
#include "errors/sets.h"

namespace kv {
namespace {

// Until the database subsystem is there: no query, no table.
class TNoKbde final : public TKbdeServices {
 public:
  int32_t KbdeFindQuery(int32_t) override { return -1; }
  int32_t KbdeFindTable(int32_t) override { return -1; }
  int32_t KbdeQueryFieldCount(int32_t) override { return -1; }
  int32_t KbdeTableFieldCount(int32_t) override { return -1; }
  std::string KbdeQueryFieldName(int32_t, int32_t) override { return {}; }
  std::string KbdeTableFieldName(int32_t, int32_t) override { return {}; }
  std::string KbdeQueryFieldTypeName(int32_t, int32_t, int32_t& size) override {
    size = 0;
    return "Unknown";
  }
  std::string KbdeTableFieldTypeName(int32_t, int32_t, int32_t& size) override {
    size = 0;
    return "Unknown";
  }
  void KbdeQueryFieldValue(int32_t, tFieldMark&, std::string& text, double& value) override {
    text.clear();
    value = 0;
  }
  void KbdeTableFieldValue(int32_t, tFieldMark&, std::string& text, double& value) override {
    text.clear();
    value = 0;
  }
  int32_t KbdeQueryEof(int32_t) override { return -1; }
  int32_t KbdeTableEof(int32_t) override { return -1; }
  void KbdeQueryNext(int32_t) override {}
  void KbdeTableNext(int32_t) override {}
};

class TNoDBAccess final : public TDBAccess {
 public:
  bool TableFieldList(std::string_view, std::string_view, TFldList& list) override {
    list.clear();
    // The error code goes with the false result; KdbFields puts ErrorByte back afterwards and
    // raises the error itself.
    ErrorByte = err::sets::OutOfRange;
    return false;
  }
};

TKbdeServices* gKbde = nullptr;
TDBAccess* gDBAccess = nullptr;

}  // namespace

TKbdeServices& KbdeServices() {
  static TNoKbde none;
  return gKbde ? *gKbde : none;
}

TDBAccess& DBAccess() {
  static TNoDBAccess none;
  return gDBAccess ? *gDBAccess : none;
}

// The pointer is kept without taking ownership: nothing here deletes the old or the new object, so
// an installed one must outlive its use.
TKbdeServices* SetKbdeServices(TKbdeServices* services) {
  TKbdeServices* old = gKbde;
  gKbde = services;
  return old;
}

TDBAccess* SetDBAccess(TDBAccess* access) {
  TDBAccess* old = gDBAccess;
  gDBAccess = access;
  return old;
}

}  // namespace kv
