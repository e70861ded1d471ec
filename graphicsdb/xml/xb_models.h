#pragma once
// Models placed in a segment of the XML graphics base: which model, the program line that
// calls it, the drawing settings it was placed with and its parameters.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv {

struct tModelSetup {
  uint8_t LineStyle = 1;
  int32_t Color = 15;
  std::string FontName = "KAVRO.FNT";
  double FontSize = 5.0;
  int32_t Layer = 1;
};

class tModelParam {
 public:
  tModelParam(std::string_view name, bool isList) : Name(name), IsList(isList) {}

  // Raises eXMLBaseException for a parameter that is not a list.
  void AddValue(std::string_view text);

  // Every child element of node gives a value: its text, with one enclosing pair of double
  // quotes removed.
  void ReadValues(const platform::TXmlNode& node);
  // Its "ModelParams" element.
  void WriteXml(platform::TXmlStreamWriter& out) const;

  std::string Name;
  bool IsList;
  std::vector<std::string> Values;  // only for a list
};

class tModelData {
 public:
  // line: the 0-based index of the model's call in its segment's program lines.
  tModelData(std::string_view name, int32_t line) : Name(name), Line(line) {}

  void SetSetup(const tModelSetup& setup) { Setup = setup; }
  // Null for i outside the parameters.
  tModelParam* GetParam(int32_t i) const;
  int32_t ParamHigh() const { return static_cast<int32_t>(Params.size()) - 1; }
  tModelParam* AddParam(std::string_view name, bool isList);
  void ClearParams() { Params.clear(); }

  // The setup attributes present and the parameters of a "ModelData" element.
  void ReadXml(const platform::TXmlNode& node);
  // Its "ModelData" element.
  void WriteXml(platform::TXmlStreamWriter& out) const;

  std::string Name;
  int32_t Line;
  tModelSetup Setup;
  std::vector<std::unique_ptr<tModelParam>> Params;
};

}  // namespace kv
