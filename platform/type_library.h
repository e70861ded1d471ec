#pragma once
// Type libraries: files that describe interfaces for automation, in a small text format of
// this system (ASCII, one declaration a line, "#" starts a comment line):
//
//   KVTYPELIB 1
//   interface {A1B2C3D4-0000-4000-8000-00000000002A} IGauge
//     method  1 Scale    R8   factor:R8 times:I4
//     propget 2 Value    R8
//     propput 2 Value    VOID value:R8
//   end
//
// A member line is: kind (method, propget, propput, propputref), dispatch id (a decimal
// int32), name, result type, then its parameters as name:type. The types are I4, R8, BOOL,
// BSTR, VARIANT and, for results only, VOID. The k-th member line of an interface is entry k
// of the call table of the interface's implementation (IDispatchTarget). The members of one
// name share one id and those of one id one name; a put has at least one parameter, its value
// last, and no result; a get has a result.
#include <string_view>

#include "platform/automation.h"

namespace kv::platform {

// Reads the type library in the file `fileName` (a path text). A missing file, a folder or
// an empty name give TYPE_E_CANTLOADLIBRARY, a file of another kind TYPE_E_UNSUPFORMAT, a
// damaged one TYPE_E_INVDATAREAD; *typeLib is null then.
HRESULT LoadTypeLib(std::string_view fileName, ITypeLib** typeLib);
// The same from the bytes of such a file.
HRESULT LoadTypeLibFromText(std::string_view text, ITypeLib** typeLib);

}  // namespace kv::platform
