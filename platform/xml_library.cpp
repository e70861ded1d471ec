/*
 * Gives access to libxml2, loading it on first use and ending the process with a message when that
 * fails.
 */
#include "platform/xml_library.h"

#include <string>

#include "platform/codepage.h"
#include "platform/terminator.h"

namespace kv::platform {

void XmlLibraryMissing(const char* name) {
  const std::string text = FromUtf8("Не найдена библиотека (") + name + FromUtf8("). Продолжение невозможно.");
  FatalError(text.c_str(), FromUtf8("Критическая ошибка").c_str(), kXmlLibraryMissingExitCode);
}

const TXmlApi& Xml() {
  static constexpr auto find = [](void* library, TXmlApi& api, std::string& failure) {
    // xmlFree is a variable and not in the function list, so it is looked up by itself.
    return true KV_XML_FUNCTIONS(KV_CLIENT_FIND) && FindClientFunction(library, "xmlFree", api.xmlFree, failure);
  };
  const auto& xml = LoadClientLibrary<TXmlApi>(kXmlLibraryName, find);
  if (!xml.loaded) XmlLibraryMissing(kXmlLibraryName);
  return xml.api;
}

}  // namespace kv::platform
