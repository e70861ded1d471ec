#pragma once
// The resource library of the fonts: a folder beside the run-time library holding one
// sub-folder per resource type, each resource a file named after it ("FONT_FNT/FONT.FNT" is
// the resource "FONT" of type "FONT_FNT"; the extension, when there is one, is not part of
// the name, and letter case does not matter). A resource is read once and stays in memory,
// unchanged, until the container goes: fonts point into it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

class TFontContainer {
 public:
  explicit TFontContainer(std::filesystem::path folder);

  const std::filesystem::path& Folder() const { return folder_; }

  // The resource's bytes, or nullptr when it is missing, empty, too large or unreadable.
  const std::vector<uint8_t>* FindResource(std::string_view type, std::string_view name);

  // Resources larger than this are taken as damaged and not read.
  static constexpr std::uintmax_t kMaxResourceSize = 16u << 20;

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::unique_ptr<std::vector<uint8_t>>> loaded_;
};

// The library's font container, opened on first use and kept; nullptr while its folder
// cannot be found (a later call looks again). The folder is, in this order: the one given to
// SetFontContainerFolder, $KV_FONT_DIR, "fonts" beside the library holding this code, "fonts"
// beside the running executable, "lib/fonts" beside the executable's folder.
TFontContainer* GetResDllHandle();
// Chooses the folder; the next GetResDllHandle opens it. A container already open is kept
// aside, since loaded fonts point into it.
void SetFontContainerFolder(const std::filesystem::path& folder);
// Drops the library's containers at unload, after the fonts.
void FreeResDllHandle();

}  // namespace kv
