// A stand-in for the CAD editor library: the five names the bridge binds. It writes what it
// gets into a journal (also appended to the file $KV_STANDIN_JOURNAL names) and answers a pick
// request (command 7) by calling the run-time's GetCommand with the answer a test gave it, or
// with the bytes written in hexadecimal in the file $KV_KCAD_ANSWER names (a program run); a
// test may also run its own code on each command (StandinOnCommand).
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::string gJournal;
using TRuntimeGetCommand = void (*)(int32_t type, const void* data, uint32_t length);
TRuntimeGetCommand gRuntime = nullptr;
void (*gOnCommand)(int32_t type) = nullptr;  // what the person does in the editor meanwhile
std::vector<uint8_t> gAnswer;

void Log(const std::string& line) {
  gJournal += line + "\n";
  if (const char* file = std::getenv("KV_STANDIN_JOURNAL")) {
    if (std::FILE* f = std::fopen(file, "a")) {
      std::fputs((line + "\n").c_str(), f);
      std::fclose(f);
    }
  }
}

// The answer of a program run: the run-time is the executable, its GetCommand found by name.
bool ScriptedAnswer() {
  const char* file = std::getenv("KV_KCAD_ANSWER");
  if (gRuntime || !file) return false;
  gRuntime = reinterpret_cast<TRuntimeGetCommand>(dlsym(RTLD_DEFAULT, "GetCommand"));
  std::ifstream in(file);
  std::string hex, word;
  while (in >> word) hex += word;
  gAnswer.clear();
  for (size_t i = 0; i + 1 < hex.size(); i += 2) gAnswer.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return gRuntime != nullptr;
}

std::string Hex(const void* data, int32_t length) {
  std::string out;
  const auto* p = static_cast<const uint8_t*>(data);
  char buf[4];
  for (int32_t i = 0; p && i < length; ++i) {
    std::snprintf(buf, sizeof buf, "%02x", p[i]);
    out += buf;
  }
  return out;
}

}  // namespace

STANDIN_EXPORT void Call_KCAD(void*, int32_t mode) { Log("Call_KCAD " + std::to_string(mode)); }
STANDIN_EXPORT void Free_KCAD() { Log("Free_KCAD"); }
STANDIN_EXPORT void KCAD_Visible(int32_t visible) { Log("KCAD_Visible " + std::to_string(visible)); }
STANDIN_EXPORT void ApplicationOnMessage(void*, bool&) {}

STANDIN_EXPORT void GetCommand(int32_t type, const void* data, int32_t length) {
  Log("GetCommand " + std::to_string(type) + " " + Hex(data, length));
  if (gOnCommand) gOnCommand(type);
  if (type == 7 && (gRuntime || ScriptedAnswer())) gRuntime(7, gAnswer.data(), static_cast<uint32_t>(gAnswer.size()));
}

// For the tests: the journal so far (emptied by reading it) and the next pick's answer.
STANDIN_EXPORT const char* StandinJournal() {
  static std::string last;
  last = gJournal;
  gJournal.clear();
  return last.c_str();
}
STANDIN_EXPORT void StandinOnCommand(void (*hook)(int32_t type)) { gOnCommand = hook; }
STANDIN_EXPORT void StandinAnswer(TRuntimeGetCommand runtime, const uint8_t* answer, uint32_t length) {
  gRuntime = runtime;
  gAnswer.assign(answer, answer + length);
}
