#pragma once
// The block base (a base file of its own beside the drawing, open through its page reader
// from the base start to the stop): switching it, keeping it as the default, storing it into
// a block library; the block names the editor gives; the extent of the block it holds.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// Right trim, the characters " * : < > ? | removed, every "/" a "\".
std::string DogCleanBlockName(std::string_view name);
// The file of a block name, cleaned, inside `folder` (sub-folders made), with `extension`
// added unless the name ends in it or (for ".dog") in ".vez"; none for a name that is empty,
// absolute, holds a drive, a "." or ".." element, or whose path leaves the folder.
std::optional<std::string> DogBlockFilePath(std::string_view folder, std::string_view blockName,
                                            std::string_view extension);
// "Файл "<name>" уже существует. Заменить его?" through the editor's dialog, else the
// platform's: true for Yes.
bool DogConfirmReplace(std::string_view name);

void DogSetBlockBase(std::string_view fileName);
void DogRestoreDefaultBlockBase();
void DogCopyCurrentBlockToDefault();
// False when nothing was written (a refused name or replacement).
bool DogCopyBlockToLib(std::string_view libraryFolder, std::string_view blockName);

// Draws the block base unseen with the shell gathered: the block shell.
void DogBlockExtent();

}  // namespace kv
