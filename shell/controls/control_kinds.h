#pragma once
// The control kinds CREATE makes, chosen by the kind name (upper-cased, cut to 8 characters,
// compared whole), and the installation of the system window's status box and exit key.
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/vm/statement_args.h"

namespace kv {

class TKhiObject;
class TKhiWindow;

// The status of a control whose linked field does not exist (CREATE and property writes
// report it as SHELL error 15).
inline constexpr std::int32_t kCreateNoField = 15;

// The control made from the group's parameter cells `params`, with the constructor's
// status (0 made); nil for a kind that is not known.
std::unique_ptr<TKhiObject> MakeControl(std::string_view kind, TKhiWindow* window, const TStatementArgs& params,
                                        std::int32_t& status);

// System windows get their status box and exit key from now on.
void InstallShellControls();

}  // namespace kv
