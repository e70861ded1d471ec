#pragma once
// Who and where the program runs: the machine's host name and address, and the account the
// process runs under. Texts are Windows-1251.
#include <string>

namespace kv::platform {

// The local host name; empty when the system gives none.
std::string HostName();
// The first IPv4 address the host name resolves to, dotted; empty when it resolves to none.
std::string HostAddress();
// The effective user's account name; empty when the account cannot be looked up.
std::string EffectiveUserName();

}  // namespace kv::platform
