#pragma once
// The development environment's library (with the program debugger) lies outside the
// system and is never linked: it is found in the process or loaded on demand, and every
// function of it is looked up by name at each use and may be missing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kv {

class TIdeLibrary {
 public:
  // Windows name of the library; found in the library folder, else by bare name.
  static constexpr const char* FileName = "KAVROIDE.DLL";

  TIdeLibrary(void* handle, bool loadedHere) : handle_(handle), loadedHere_(loadedHere) {}
  // A library this object loaded is freed with it.
  ~TIdeLibrary();
  TIdeLibrary(const TIdeLibrary&) = delete;
  TIdeLibrary& operator=(const TIdeLibrary&) = delete;

  // The library when the process already has it loaded, else nullptr.
  static std::unique_ptr<TIdeLibrary> FindLoaded();
  // The loaded library, else the library loaded now (LoadedHere() then tells so).
  static std::unique_ptr<TIdeLibrary> FindOrLoad();

  // The address of an export, nullptr when it is missing.
  void* Proc(const char* name) const;
  bool LoadedHere() const { return loadedHere_; }

  // Each call skips a missing function; the two message receivers say so in a box instead.
  bool ActivateDebugging();
  void StartKavroIDE(std::string_view programName);
  void SetStopFlag();
  void SetErrMessage(std::string_view text, std::string_view libraryFile,
                     std::string_view subroutine, int32_t statementPc);
  void SetWarnMessage(std::string_view text, std::string_view libraryFile,
                      std::string_view subroutine, int32_t statementPc);
  void SetErrMessageDirect(std::string_view text);
  void StopKavroIDE();

 private:
  void* handle_;
  bool loadedHere_;
};

// Tells a loaded development environment that a subroutine came from an object module.
void IdeTellObjectModule(std::string_view file);

}  // namespace kv
