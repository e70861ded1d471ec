#pragma once
// The process's own folder for scratch files (swap files, work bases, leftovers nobody else
// reads). Made on first use with mode 0700 in the user's own folder "kavro-scratch-UID" (0700)
// of the temporary folder ($TMPDIR, else /tmp), so other users can neither read the files nor
// plant names in it; removed with everything in it when the process ends normally, and the
// user's folder with the last of them.
#include <filesystem>
#include <string_view>

namespace kv::platform {

// The folder, made on first use. Throws std::system_error when it cannot be made.
const std::filesystem::path& ScratchFolder();
// The folder where it has been made already, else null: asking makes nothing.
const std::filesystem::path* ScratchFolderIfMade();

// A file named `name` (UTF-8, a plain file name without folders) in the scratch folder.
// Throws std::invalid_argument for an empty name, "." or "..", or a name with a separator
// ("/" or a backslash).
std::filesystem::path ScratchPath(std::string_view name);

// Removes this process's folder with everything in it now, for a process that ends without
// running its exit handlers (a host ends at once); a later ScratchFolder makes a new one.
void RemoveScratchFolder();

// Removes the scratch folders of this user's processes that ended without removing theirs
// (killed ones): those in the user's folder that no living process holds. It reads that folder
// alone, never the temporary folder's other entries.
void RemoveLeftoverScratchFolders();

// The file a program's name "{temp}\NAME" (the prefix in any case) stands for: NAME in the
// scratch folder, where no other user can have put a file or a link under that name. Other
// names come back as they are. Empty when the scratch folder cannot be made.
std::string TempNameFile(std::string_view name);

}  // namespace kv::platform
