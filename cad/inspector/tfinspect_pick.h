#pragma once
// The object inspector on a click: the graphic object under the pointer selected and shown.
#include <cstdint>

namespace kv::cad {

// The "Черчение" panel's "редактирование графического элемента".
constexpr int32_t kSelectModeTag = 12001;

// The object nearest the world point (within the pick aperture) becomes the inspector's
// current element; true when one was found. Nothing found empties the inspector.
bool KcadSelectObjectAt(double x, double y);
// Clicks on a project page's drawing select objects; the select-mode button is the editor's.
void KcadInstallObjectPick();

}  // namespace kv::cad
