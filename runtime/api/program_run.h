#pragma once
// A whole run of the run-time: the interpreter with every statement module and service above
// it (sets, the class model's statements, the event queue, outside calls). Hosts, the
// exported API, tools and tests start, load and stop programs through these.
#include <cstdint>
#include <string_view>

namespace kv {

// A nil image opens the program from the file name. False when no program object could be
// made (the run cannot go on).
bool QelStart(std::string_view programFileName, const void* image, int64_t imageSize);
// False when the program cannot be opened.
bool QelLoadProgram();
void QelStop();

}  // namespace kv
