// Undo histories from outside bytes. Whatever a document holds, reading never fails, and the
// history read writes a form that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphicsdb/ui/undo_lists.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace {

std::string Written(const kv::tUndoRedo& history) {
  std::string bytes;
  kv::platform::TXmlStreamWriter out(bytes);
  out.StartElement("UndoList");
  history.WriteXml(out);
  if (!out.Finish()) std::abort();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::platform::TXmlDocument doc;
  try {
    doc.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const kv::platform::XmlDocumentError&) {
    return 0;
  }
  kv::tUndoRedo history(nullptr);
  history.ReadXml(doc.Root(), size % 2 == 0);

  const std::string once = Written(history);
  kv::platform::TXmlDocument again;
  again.LoadFromBytes(once);
  kv::tUndoRedo read(nullptr);
  read.ReadXml(again.Root(), false);
  if (Written(read) != once) std::abort();
  return 0;
}
