#include "graphics/library_strings.h"

#include <string_view>

#include "platform/resource_bundle.h"

namespace kv {

namespace {

struct Entry {
  std::uint32_t id;
  std::string_view text;
};

// The library's own string table.
constexpr Entry kStrings[] = {
    {kStrDialogWarning, "\xC2\xED\xE8\xEC\xE0\xED\xE8\xE5"},                           // Внимание
    {kStrDialogError, "\xCE\xF8\xE8\xE1\xEA\xE0"},                                     // Ошибка
    {kStrDialogInformation, "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF"},               // Информация
    {kStrDialogConfirmation, "\xCF\xEE\xE4\xF2\xE2\xE5\xF0\xE6\xE4\xE5\xED\xE8\xE5"},  // Подтверждение
};

constexpr std::size_t kBufferSize = 1024;

std::string Fit(std::string_view text) {
  // The terminating zero takes the buffer's last byte; a zero inside ends the text.
  text = text.substr(0, text.find('\0'));
  return std::string(text.substr(0, kBufferSize - 1));
}

}  // namespace

std::string LoadLibraryString(std::uint32_t id) {
  const platform::TResourceBundle& host = platform::ExecutableResources();
  if (const platform::HRSRC r = host.FindResource("STRING", std::to_string(id))) {
    if (const void* data = host.LoadResource(r))
      return Fit({static_cast<const char*>(data), platform::TResourceBundle::SizeofResource(r)});
  }
  for (const Entry& e : kStrings)
    if (e.id == id) return Fit(e.text);
  return {};
}

}  // namespace kv
