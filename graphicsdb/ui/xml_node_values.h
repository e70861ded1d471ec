#pragma once
// The value of an XML node (an attribute's text, an element's text) read with a default:
// a node without a value, or a value that does not convert, gives the default.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xml_document.h"

namespace kv {

void XmlGetNodeString(const platform::TXmlNode& node, std::string_view def, std::string& text);
// Decimal with an optional sign and leading blanks, within int32.
int32_t XmlGetNodeInteger(const platform::TXmlNode& node, int32_t def);

}  // namespace kv
