#include "planning/common/transform_schema.h"

#include <filesystem>

#include "planning/common/bindings.h"
#include "planning/common/export_convention.h"
#include "platform/paths.h"

namespace kv::planning {

namespace {

// Each message is Windows-1251 with one %s.
std::string Format(const char* pattern, const std::string& a, const std::string& b = {}) {
  std::string text(pattern);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, a);
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, b);
  return text;
}

// "Не найден файл схемы преобразования классов КАВРО-ТП %s"
constexpr const char* kNoFile =
    "\xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED \xF4\xE0\xE9\xEB \xF1\xF5\xE5\xEC\xFB \xEF\xF0\xE5\xEE\xE1\xF0\xE0\xE7\xEE"
    "\xE2\xE0\xED\xE8\xFF \xEA\xEB\xE0\xF1\xF1\xEE\xE2 \xCA\xC0\xC2\xD0\xCE-\xD2\xCF %s";
// "Неверный формат XML. Не найден узел CLASSES_TRANSFORM"
constexpr const char* kWrongRoot =
    "\xCD\xE5\xE2\xE5\xF0\xED\xFB\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 XML. \xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED "
    "\xF3\xE7\xE5\xEB CLASSES_TRANSFORM";
// "Версия схемы преобразования %s отличается от поддерживаемой версии. Поддерживаются схемы
// версии  %s" (two blanks before the last).
constexpr const char* kOtherVersion =
    "\xC2\xE5\xF0\xF1\xE8\xFF \xF1\xF5\xE5\xEC\xFB \xEF\xF0\xE5\xEE\xE1\xF0\xE0\xE7\xEE\xE2\xE0\xED\xE8\xFF %s "
    "\xEE\xF2\xEB\xE8\xF7\xE0\xE5\xF2\xF1\xFF \xEE\xF2 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xEC\xEE\xE9 "
    "\xE2\xE5\xF0\xF1\xE8\xE8. \xCF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xFE\xF2\xF1\xFF \xF1\xF5\xE5\xEC\xFB "
    "\xE2\xE5\xF0\xF1\xE8\xE8  %s";

std::optional<std::string> AttributeText(const platform::TXmlNode& node, std::string_view name) {
  std::string text;
  if (platform::TXmlNode attribute = node.Attribute(name); attribute && attribute.Value(text)) return text;
  return std::nullopt;
}

}  // namespace

template <class Read>
void TTPClassTransformationSchema::Load(Read&& read) {
  try {
    read();
  } catch (const platform::XmlDocumentError& e) {
    throw TCallFailure(e.what());
  }
  CheckRoot();
}

void TTPClassTransformationSchema::LoadFromFile(std::string_view fileName) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(platform::NativePath(fileName), error))
    throw TCallFailure(Format(kNoFile, std::string(fileName)));
  Load([&] { Document.LoadFromFile(fileName); });
}

void TTPClassTransformationSchema::LoadFromBytes(std::string_view bytes) {
  Load([&] { Document.LoadFromBytes(bytes); });
}

void TTPClassTransformationSchema::CheckRoot() const {
  const platform::TXmlNode root = Document.Root();
  if (!root || !root.NameIs("CLASSES_TRANSFORM")) throw TCallFailure(kWrongRoot);
  const std::string version = AttributeText(root, "SCHEMA_VERSION").value_or("");
  if (version != Version) throw TCallFailure(Format(kOtherVersion, version, Version));
}

bool TTPClassTransformationSchema::FilterNode(const platform::TXmlNode& node) const {
  const std::optional<std::string> operation = AttributeText(node, "EXPORTOPERATION");
  if (!operation) return true;
  if (Direction == 0) return *operation != "ExportToKavroTP";
  return *operation != "ImportFromKavroTP";
}

std::vector<TClassMapping> TTPClassTransformationSchema::KeptMappings() const {
  std::vector<TClassMapping> kept;
  // A document that did not read is empty: no root.
  const platform::TXmlNode root = Document.Root();
  if (!root) return kept;
  for (platform::TXmlNode node = root.FirstChild(); node; node = node.Next()) {
    if (!node.IsElement() || !node.NameIs("CLASS") || !FilterNode(node)) continue;
    kept.push_back({AttributeText(node, "EXTCLASS"), AttributeText(node, "TPCLASS"), AttributeText(node, "EXTSTATUS"),
                    AttributeText(node, "EXPORTOPERATION")});
  }
  return kept;
}

int32_t TTPClassTransformationSchema::MapToStruct(int32_t structure) const {
  int32_t row = 0;
  for (const TClassMapping& mapping : KeptMappings()) {
    ++row;
    const std::pair<const char*, const std::optional<std::string>*> fields[] = {
        {"EXTCLASS", &mapping.ExtClass},
        {"TPCLASS", &mapping.TpClass},
        {"EXTSTATUS", &mapping.ExtStatus},
        {"EXPORTOPERATION", &mapping.ExportOperation}};
    for (const auto& [field, text] : fields)
      if (*text) PutStructFldVariant(structure, row, field, **text);
  }
  return row;
}

}  // namespace kv::planning
