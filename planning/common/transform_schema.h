#pragma once
// The class-transformation schema: an XML file that maps the classes and states of an outside
// system onto the process-planning classes, read for one direction of an exchange.
//
//   <CLASSES_TRANSFORM SCHEMA_VERSION="1.1">
//     <CLASS EXTCLASS="..." TPCLASS="..." EXTSTATUS="..." EXPORTOPERATION="ExportToKavroTP"/>
//   </CLASSES_TRANSFORM>
//
// A mapping without EXPORTOPERATION serves both directions. The document is only read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_document.h"

namespace kv::planning {

// One CLASS element: each attribute's text, none when the element lacks it.
struct TClassMapping {
  std::optional<std::string> ExtClass, TpClass, ExtStatus, ExportOperation;
};

class TTPClassTransformationSchema {
 public:
  // Nonzero `direction` reads for import (mappings for "ImportFromKavroTP" are skipped); zero
  // for export (those for "ExportToKavroTP" are skipped).
  explicit TTPClassTransformationSchema(uint8_t direction) : Direction(direction) {}

  // Loads and checks the file; a missing file, a malformed document, a wrong root or another
  // version raise TCallFailure with the message the programs show. After a failed check the
  // document stays loaded.
  void LoadFromFile(std::string_view fileName);
  // The same over a document's bytes (the check of the root and version).
  void LoadFromBytes(std::string_view bytes);

  // The CLASS elements kept for the direction, in document order.
  std::vector<TClassMapping> KeptMappings() const;
  // Writes the kept mappings into rows 1, 2, ... of the caller's structure; the row count.
  int32_t MapToStruct(int32_t structure) const;

  const std::string Version = "1.1";
  const uint8_t Direction;

 private:
  // Reads the document and checks it; a reading failure becomes the call's failure.
  template <class Read>
  void Load(Read&& read);
  void CheckRoot() const;
  bool FilterNode(const platform::TXmlNode& node) const;

  platform::TXmlDocument Document;
};

}  // namespace kv::planning
