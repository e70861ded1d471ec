#pragma once
// Read-only views of a model tree: the plain-text export (.TP) and the class browser's tree.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace kv {

class TKClass;
namespace platform {
struct TTreeNode;
class TTreeModel;
}  // namespace platform

// The contact address on the last line of an export.
extern const char kModelExportContact[];

// Today in the short date format, dd.mm.yyyy.
std::string ModelExportDate();

// The export text of an object and all its sub-objects, lines ending CR LF.
std::string ModelExportText(TKClass& object);
// Writes it to the file, created anew; false when the file cannot be written.
bool ExportModelText(TKClass& object, std::string_view fileName);

}  // namespace kv

// Fills a tree with the object, its interface properties (flags bit 0) and its sub-objects
// (withObjects). filter holds filterHigh + 1 zero-terminated names; filterHigh < 0 lets every
// name pass. Without a parent item the tree is cleared first.
KV_EXPORT void UserTree(kv::platform::TTreeModel* tree, kv::TKClass* object, uint8_t withObjects,
                        int32_t flags, const char* const* filter, int32_t filterHigh,
                        kv::platform::TTreeNode* parent);
