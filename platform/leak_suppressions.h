#pragma once
namespace kv::platform {

// Links the leak checker's suppressions into every program that uses a library keeping
// process-long allocations (font configuration, the Firebird client); does nothing else.
void KeepLeakSuppressions();

}  // namespace kv::platform
