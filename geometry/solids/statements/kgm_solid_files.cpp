/*
 * Saves a solid to a file and loads one back, using a byte string as the go-between for the solid
 * model and the disk. Both statements take their operands through SolidFileOperands and report
 * failures in KgmPendingError. Loading registers the root under the solid number only after the
 * whole file has been read and decoded.
 */
#include "geometry/solids/statements/kgm_solid_files.h"

#include <cmath>
#include <string>

#include "core/stream.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {
namespace {

// "ошибка при открытии файла"
constexpr const char* kOpenFailed =
    "\xee\xf8\xe8\xe1\xea\xe0 \xef\xf0\xe8 \xee\xf2\xea\xf0\xfb\xf2\xe8\xe8 \xf4\xe0\xe9\xeb\xe0";
constexpr int32_t kFileError = 6;

// The solid number and the file name (its first 80 characters); false with the error set.
bool SolidFileOperands(int32_t p, int32_t c, int32_t& solid, std::string& name) {
  const bool isString = p + 2 <= c && BusCellIsString(p + 2);
  if (isString) name = TakeStringAt(p + 2);  // the string is freed whatever follows
  // A missing or non-finite number becomes -1 and ends in error 3. Truncation comes before the
  // sign test, so -0.5 counts as solid 0. The number is tested before the name, so error 3 wins
  // when both are bad.
  const double v = p + 1 <= c ? OperandBus.Cells[p + 1].Number() : -1;
  const double n = std::isfinite(v) ? std::trunc(v) : -1;
  if (n < 0) {
    KgmPendingError = 3;
    return false;
  }
  solid = n > 2e9 ? 2000000000 : static_cast<int32_t>(n);
  if (!isString) {
    KgmPendingError = kFileError;
    return false;
  }
  if (name.size() > 80) name.resize(80);
  return true;
}

}  // namespace

void KgmSaveSolStatement(int32_t p, int32_t c) {
  int32_t solid = 0;
  std::string name;
  if (!SolidFileOperands(p, c, solid, name)) return;
  if (!KgmSolidDefined(solid)) {
    KgmPendingError = 3;
    return;
  }
  // The solid is coded in memory before the file is created, so a solid that cannot be coded
  // leaves an existing file of that name untouched.
  std::string bytes;
  if (KgmSaveSolid(solid, bytes) != TKgmSolidFileStatus::Ok) {
    KgmPendingError = 3;
    return;
  }
  IoErrorPending = false;
  TFileStream file;
  if (!file.Open(platform::NativePath(name), TFileStream::Mode::Create)) {
    Console().ApIWriteLn(kOpenFailed);
    KgmPendingError = kFileError;
    return;
  }
  // A short write or a failed flush is an error too, although the file has been created by then.
  if (file.Write(bytes.data(), bytes.size()) != bytes.size() || !file.Flush()) KgmPendingError = kFileError;
  file.Close();
}

void KgmLoadSolStatement(int32_t p, int32_t c) {
  int32_t solid = 0;
  std::string name;
  if (!SolidFileOperands(p, c, solid, name)) return;
  IoErrorPending = false;
  TFileStream file;
  if (!file.Open(platform::NativePath(name), TFileStream::Mode::Read)) {
    platform::MessageBox(kOpenFailed, "", platform::MB_OK | platform::MB_ICONERROR);
    KgmPendingError = kFileError;
    return;
  }
  const int64_t size = file.Size();
  // The largest file 49 shells of 16-bit counts can make.
  constexpr int64_t kLargest = KgmTreeCodeBytes + int64_t{KgmSolidFileShellLimit} * (54 + 65535 * (24 + 15 + 32));
  std::string bytes;
  // Tested before the buffer is sized, so an oversized file cannot demand that much memory. One
  // shell adds at most 54 + 65535 * 71 = 4,653,039 bytes to the limit.
  if (size < 0 || size > kLargest) {
    KgmPendingError = 3;
    return;
  }
  bytes.resize(static_cast<size_t>(size));
  if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
    KgmPendingError = 3;
    return;
  }
  file.Close();
  int32_t root = 0;
  const TKgmSolidFileStatus status = KgmLoadSolid(bytes, root);
  // Lack of room in the store is kept apart from a bad file: it gives the store's own error
  // instead of 3.
  if (status == TKgmSolidFileStatus::Full) {
    KgmPendingError = KgmStoreError(TKgmStoreStatus::Full);
    return;
  }
  if (status != TKgmSolidFileStatus::Ok) {
    KgmPendingError = 3;
    return;
  }
  // Solid 0 is never a solid of the store: its file is read and checked, and nothing named.
  if (solid != 0) KgmPendingError = KgmStoreError(KgmSetSolidRoot(solid, root));
}

}  // namespace kv
