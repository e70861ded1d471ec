#pragma once
// The text forms of values in an XML graphics base file (.sgb), written and read the same
// way on every machine:
//
//   integer     decimal, optional minus sign
//   double      up to 15 significant digits, "." as the decimal point ("420", "1.25E-5")
//   boolean     "True"/"False" in attributes, "true"/"false" as element text; read in any
//               letter case
//   date-time   "dd.mm.yyyy h:nn:ss" (the day and month with two digits, the hour without a
//               leading zero); read also without the seconds or without the time
//
// The readers take a node's value (platform/xml_document.h): a node without a value, or a
// value that does not convert, gives the default.
#include <string>
#include <string_view>

#include "platform/xml_document.h"

namespace kv {

std::string XbFloatText(double x);
const char* XbBoolText(bool b);         // attributes
const char* XbBoolElementText(bool b);  // element text
// Empty for a value outside the years 1..9999.
std::string XbDateTimeText(double dateTime);
bool XbParseDateTime(std::string_view text, double& dateTime);

double XbNodeFloatDef(const platform::TXmlNode& node, double def);
bool XbNodeBoolDef(const platform::TXmlNode& node, bool def);
double XbNodeDateTimeDef(const platform::TXmlNode& node, double def);

}  // namespace kv
