#include "runtime/model/xml_library.h"

#include <charconv>
#include <cstring>
#include <mutex>

#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/xmlversion.h>

#include "platform/codepage.h"
#include "platform/terminator.h"

namespace kv {
namespace {

std::string RealCheck() {
  int running = 0;
  const char* version = xmlParserVersion;
  std::from_chars(version, version + std::strlen(version), running);
  if (running / 10000 != LIBXML_VERSION / 10000 || running / 100 < LIBXML_VERSION / 100)
    return "libxml2.so.2";
  xmlCharEncodingHandlerPtr cp1251 = xmlFindCharEncodingHandler("WINDOWS-1251");
  if (!cp1251) return "iconv";
  xmlCharEncCloseFunc(cp1251);
  return {};
}

XmlLibraryCheck g_check = nullptr;
std::once_flag g_started;

}  // namespace

XmlLibraryCheck SetXmlLibraryCheck(XmlLibraryCheck check) {
  XmlLibraryCheck previous = g_check;
  g_check = check;
  return previous;
}

void StartXmlLibrary() {
  std::call_once(g_started, [] {
    const std::string missing = g_check ? g_check() : RealCheck();
    if (!missing.empty()) {
      const std::string text = platform::FromUtf8("Не найдена библиотека (") + missing +
                               platform::FromUtf8("). Продолжение невозможно.");
      platform::FatalError(text.c_str(), platform::FromUtf8("Критическая ошибка").c_str(),
                           kXmlLibraryMissingExitCode);
    }
    xmlInitParser();
  });
}

void StopXmlLibrary() { xmlCleanupParser(); }

}  // namespace kv
