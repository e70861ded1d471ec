/*
 * Forwards field reads and writes to the launcher's loaded accessors, which have to be bound
 * first.
 */
#include "drafting/structure_link.h"

#include "launcher/binding/qel_binding.h"
#include "launcher/binding/struct_access.h"

namespace kv::drafting {

void BindStructureAccessors() { launcher::KavroLoadQELLibrary(); }

bool StructureAccessorsBound() {
  const launcher::TQelBinding& b = launcher::QelBinding();
  return b.Entry("GetStructFldStr") && b.Entry("PutStructFldStr");
}

std::string ReadField(int32_t structure, int32_t row, std::string_view field) {
  std::string text;
  // A failed read gives an empty text, whatever GetStr may have put into `text`.
  if (!launcher::LoadedStructFields().GetStr(structure, row, field, text, 1)) text.clear();
  return text;
}

void WriteField(int32_t structure, int32_t row, std::string_view field, std::string_view text) {
  // A longer text is cut silently at 255 bytes.
  launcher::LoadedStructFields().PutStr(structure, row, field, text.substr(0, 255), 1);
}

}  // namespace kv::drafting
