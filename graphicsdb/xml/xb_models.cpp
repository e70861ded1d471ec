#include "graphicsdb/xml/xb_models.h"

#include <string>

#include "graphicsdb/ui/xml_node_values.h"
#include "graphicsdb/xml/xml_base_exception.h"
#include "graphicsdb/xml/xml_base_values.h"
#include "platform/codepage.h"

namespace kv {
namespace {

using platform::TXmlNode;
using platform::TXmlStreamWriter;

bool Quoted(std::string_view s) { return s.size() >= 2 && s.front() == '"' && s.back() == '"'; }

// Blank values are written quoted so that no reader loses them; so are values that are
// quoted already, which reading would otherwise strip.
bool NeedsQuotes(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos || Quoted(s);
}

}  // namespace

void tModelParam::AddValue(std::string_view text) {
  if (!IsList)
    throw eXMLBaseException(platform::FromUtf8("Попытка занести значение в параметр, не являющийся списком"));
  Values.emplace_back(text);
}

void tModelParam::ReadValues(const TXmlNode& node) {
  std::string text;
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    XmlGetNodeString(child, "", text);
    if (Quoted(text)) text = text.substr(1, text.size() - 2);
    AddValue(text);
  }
}

void tModelParam::WriteXml(TXmlStreamWriter& out) const {
  out.StartElement("ModelParams");
  out.Attribute("paramName", Name);
  out.Attribute("isList", XbBoolText(IsList));
  if (IsList) {
    for (const std::string& value : Values) {
      out.StartElement("Param");
      out.Text(NeedsQuotes(value) ? "\"" + value + "\"" : value);
      out.EndElement();
    }
  }
  out.EndElement();
}

tModelParam* tModelData::GetParam(int32_t i) const {
  if (i < 0 || i > ParamHigh()) return nullptr;
  return Params[static_cast<size_t>(i)].get();
}

tModelParam* tModelData::AddParam(std::string_view name, bool isList) {
  Params.push_back(std::make_unique<tModelParam>(name, isList));
  return Params.back().get();
}

void tModelData::ReadXml(const TXmlNode& node) {
  for (TXmlNode child = node.FirstChild(); child; child = child.Next()) {
    if (child.NameIs("ModelSetup")) {
      if (TXmlNode a = child.Attribute("lineStyle")) Setup.LineStyle = static_cast<uint8_t>(XmlGetNodeInteger(a, 0));
      if (TXmlNode a = child.Attribute("color")) Setup.Color = XmlGetNodeInteger(a, 0);
      if (TXmlNode a = child.Attribute("fontName")) XmlGetNodeString(a, "", Setup.FontName);
      if (TXmlNode a = child.Attribute("fontSize")) Setup.FontSize = XbNodeFloatDef(a, 0);
      if (TXmlNode a = child.Attribute("layer")) Setup.Layer = XmlGetNodeInteger(a, 0);
    } else if (child.NameIs("ModelParams")) {
      std::string name;
      XmlGetNodeString(child.Attribute("paramName"), "", name);
      tModelParam* param = AddParam(name, XbNodeBoolDef(child.Attribute("isList"), false));
      if (param->IsList) param->ReadValues(child);
    }
  }
}

void tModelData::WriteXml(TXmlStreamWriter& out) const {
  out.StartElement("ModelData");
  out.Attribute("modelName", Name);
  out.Attribute("modelLine", std::to_string(Line));
  out.StartElement("ModelSetup");
  out.Attribute("lineStyle", std::to_string(Setup.LineStyle));
  out.Attribute("color", std::to_string(Setup.Color));
  out.Attribute("fontName", Setup.FontName);
  out.Attribute("fontSize", XbFloatText(Setup.FontSize));
  out.Attribute("layer", std::to_string(Setup.Layer));
  out.EndElement();
  for (const auto& param : Params) param->WriteXml(out);
  out.EndElement();
}

}  // namespace kv
