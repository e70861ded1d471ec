#pragma once
// The norm dialog's XML description made to fit the metadata: an element that names a method
// (`LargeImage`) is visible exactly when that method offers the action its `ElForm` names.
#include <string>
#include <string_view>

#include "platform/xml_document.h"

namespace kv::planning {

class TTPMethodList;

// Depth first below the document element (which is itself left alone): each child, then its
// children. The elements set.
int SetDialogElementsVisible(platform::TXmlNode root, TTPMethodList& methods);

// The whole task on a file: read, walked, written back only when all of it went well. Throws
// what failed (XmlDocumentError, or a text for missing metadata).
void SetNormDialogFileVisible(std::string_view xmlFile, TTPMethodList* methods);

// "При работе модуля KavroTP.dll:SetNormTPDlgElementsVisible произошла ошибка: " + `reason`.
std::string NormDialogFailureText(std::string_view reason);

}  // namespace kv::planning
