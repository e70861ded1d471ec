#include "graphicsdb/xml/xml_base_values.h"

#include <cstdio>

#include "core/date_time.h"
#include "core/number_text.h"
#include "core/string_helpers.h"
#include "platform/ansi_text.h"

namespace kv {
namespace {

// Digits at text[i] into value: at least `least`, at most `most` of them.
bool Digits(std::string_view text, size_t& i, size_t least, size_t most, int& value) {
  size_t n = 0;
  value = 0;
  while (i < text.size() && n < most && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    ++n;
  }
  return n >= least;
}

bool Expect(std::string_view text, size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

}  // namespace

std::string XbFloatText(double x) { return FloatToGeneralText(x); }
const char* XbBoolText(bool b) { return b ? "True" : "False"; }
const char* XbBoolElementText(bool b) { return b ? "true" : "false"; }

std::string XbDateTimeText(double dateTime) {
  TDateTimeParts p;
  if (!DecodeDateTime(dateTime, p)) return {};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %d:%02d:%02d", p.Day, p.Month, p.Year, p.Hour,
                p.Minute, p.Second);
  return buf;
}

bool XbParseDateTime(std::string_view text, double& dateTime) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  TDateTimeParts p;
  bool ok = Digits(text, i, 1, 2, p.Day) && Expect(text, i, '.') && Digits(text, i, 1, 2, p.Month) &&
            Expect(text, i, '.') && Digits(text, i, 4, 4, p.Year);
  if (ok && i < text.size() && text[i] == ' ') {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size()) {
      ok = Digits(text, i, 1, 2, p.Hour) && Expect(text, i, ':') && Digits(text, i, 2, 2, p.Minute);
      if (ok && i < text.size() && text[i] == ':') ok = Digits(text, ++i, 2, 2, p.Second);
    }
  }
  while (ok && i < text.size() && text[i] == ' ') ++i;
  double value = 0;
  if (!ok || i != text.size() || !EncodeDateTime(p, value)) return false;
  dateTime = value;
  return true;
}

double XbNodeFloatDef(const platform::TXmlNode& node, double def) {
  std::string text;
  double value = 0;
  int code = 0;
  return node.Value(text) && ValReal(text, value, code) ? value : def;
}

bool XbNodeBoolDef(const platform::TXmlNode& node, bool def) {
  std::string text;
  if (!node.Value(text)) return def;
  if (platform::AnsiSameText(text, "true")) return true;
  if (platform::AnsiSameText(text, "false")) return false;
  return def;
}

double XbNodeDateTimeDef(const platform::TXmlNode& node, double def) {
  std::string text;
  double value = 0;
  return node.Value(text) && XbParseDateTime(text, value) ? value : def;
}

}  // namespace kv
