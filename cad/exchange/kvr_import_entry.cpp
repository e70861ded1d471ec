#include "cad/exchange/kvr_import_entry.h"

#include <cstdio>
#include <exception>
#include <system_error>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/kvr_file.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// A report (Windows-1251, lines joined by CR LF) as UTF-8 lines on standard error.
void ToStandardError(const std::string& text) {
  std::string lines = platform::ToUtf8(text);
  for (size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, "\n");
  std::fprintf(stderr, "%s\n", lines.c_str());
  std::fflush(stderr);
}

// The import of a file (a Linux path) into the current base. False when the file cannot be
// read as DXF (nothing is written) or when an entity failed (it is skipped, the others' records
// stay); each failure is reported on standard error.
bool KvrImportIntoBase(const std::string& nativeFile, int32_t precision, double tolerance, bool dimsAsSets,
                       bool dosText) {
  TKvrOptions& o = KvrOptions;
  o.CurColour = o.CurLayer = o.CurStyle = -1;
  o.DosText = dosText;
  o.PageKind = 0;
  std::unique_ptr<TDXFFile> tree;
  try {
    tree = DXFReadFile(nativeFile);
  } catch (const std::system_error& e) {
    ToStandardError(platform::FromUtf8("Не могу загрузить файл ") + platform::FromUtf8(nativeFile) + ": " +
                    platform::FromUtf8(e.code().message()));
    return false;
  } catch (const std::exception& e) {
    ToStandardError(platform::FromUtf8("Не могу загрузить файл ") + platform::FromUtf8(nativeFile) + ": " + e.what());
    return false;
  }
  TKVRFile generator(*tree);
  generator.Reporter = ToStandardError;
  o.ContoursOnly = false;
  o.DimsAsSets = dimsAsSets;
  int32_t page = 0, offset = 0;
  generator.Generate(0, precision, false, tolerance, true, page, offset);
  return generator.Failures == 0;
}

}  // namespace
}  // namespace kv::cad

KV_EXPORT kv::TDogBool forQEL_StartDXFImport(kv::PLongStr file, int32_t precision, double tolerance, kv::TDogBool dims,
                                             kv::TDogBool dos) {
  try {
    const std::string name = kv::platform::NativePath(kv::LongStrView(file));
    return kv::cad::KvrImportIntoBase(name, precision, tolerance, dims != 0, dos != 0) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
