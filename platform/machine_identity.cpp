/*
 * Asks the system for the host name, its IPv4 address and the effective account; a failed lookup
 * gives an empty text.
 */
#include "platform/machine_identity.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>

#include "platform/codepage.h"

namespace kv::platform {

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte is held back and stays zero, so a cut name is still terminated.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return FromUtf8(name);
}

std::string HostAddress() {
  const std::string host = HostName();
  if (host.empty()) return {};
  addrinfo hints{};
  // Restricting the results to IPv4 is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(ToUtf8(host).c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

std::string EffectiveUserName() {
  const passwd* pw = ::getpwuid(::geteuid());
  return pw && pw->pw_name ? FromUtf8(pw->pw_name) : std::string();
}

}  // namespace kv::platform
