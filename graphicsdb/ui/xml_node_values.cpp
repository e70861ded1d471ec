/*
 * Reads a node's value as text or as int32 and falls back to the caller's default when the value
 * or its conversion fails.
 */
#include "graphicsdb/ui/xml_node_values.h"

#include "core/string_helpers.h"

namespace kv {

void XmlGetNodeString(const platform::TXmlNode& node, std::string_view def, std::string& text) {
  if (!node.Value(text)) text.assign(def);
}

int32_t XmlGetNodeInteger(const platform::TXmlNode& node, int32_t def) {
  std::string text;
  if (!node.Value(text)) return def;
  int32_t value = 0;
  int code = 0;
  return ValInteger(text, value, code) ? value : def;
}

}  // namespace kv
