#pragma once
// The KIGI statement module (entry 5): the running program shows the CAD editor its
// elements (TOKIGI, LOADKIGI) and lets the user pick points, lines, circles, contours and
// numbers there (FROMKIGI, LOADKIGI), which come back through the bridge's GetCommand.
#include <cstdint>

namespace kv::kigi {

void KigiDispatch();
void InstallKigiModule();

}  // namespace kv::kigi
