#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include <cctype>
#include <string>

#include "platform/application.h"
#include "platform/desktop_url.h"

namespace kv::platform {

namespace {

TUrlOpener& Opener() {
  static TUrlOpener opener;
  return opener;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool AcceptableUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  for (std::string_view scheme : {"http://", "https://", "mailto:"})
    if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
  return false;
}

bool OpenDesktopUrl(std::string_view url) {
  if (!AcceptableUrl(url)) return false;
  if (Opener()) return Opener()(url);
  EnsureApplication();
  const QUrl u(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!u.isValid()) return false;
  return QDesktopServices::openUrl(u);
}

TUrlOpener SetUrlOpener(TUrlOpener opener) {
  TUrlOpener old = std::move(Opener());
  Opener() = std::move(opener);
  return old;
}

}  // namespace kv::platform
