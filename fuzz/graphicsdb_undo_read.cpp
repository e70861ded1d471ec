// Undo histories from outside bytes. Whatever a document holds, reading never fails, and the
// history read writes a form that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "graphicsdb/ui/undo_lists.h"
#include "platform/xml_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::platform::TXmlDocument doc;
  try {
    doc.LoadFromBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const kv::platform::XmlDocumentError&) {
    return 0;
  }
  kv::tUndoRedo history(nullptr);
  history.ReadXml(doc.Root(), size % 2 == 0);

  kv::platform::TXmlDocument out;
  kv::platform::TXmlNode node = out.CreateRoot("UndoList");
  history.WriteXml(node);
  const std::string once = out.SaveToBytes();
  kv::platform::TXmlDocument again;
  again.LoadFromBytes(once);
  kv::tUndoRedo read(nullptr);
  read.ReadXml(again.Root(), false);
  kv::platform::TXmlDocument out2;
  kv::platform::TXmlNode node2 = out2.CreateRoot("UndoList");
  read.WriteXml(node2);
  if (out2.SaveToBytes() != once) std::abort();
  return 0;
}
