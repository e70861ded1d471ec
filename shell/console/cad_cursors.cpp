/*
 * Pairs cursor indexes with resource names and loads those cursors from the resource library into
 * the application's screen cursor table. LoadCadCursors makes one pass over the pairs: it finds
 * each name, takes the raw resource bytes and passes them on with the index. An entry that fails
 * does not stop the ones after it.
 */
#include "shell/console/cad_cursors.h"

#include <string_view>

#include "platform/cursors.h"
#include "shell/console/resource_library.h"

namespace kv {

// An entry's position is not its Index, because the indexes have gaps: position 3 holds index 5.
// Names ending in _2 sit 50 above their plain form, so Cursor__Erase is 6 and Cursor__Erase_2 is
// 56; indexes 1, 2, 4 and 5 have no such partner.
const TCadCursor kCadCursors[] = {
    {1, "Cursor__Zona"},
    {2, "Cursor__Lupa"},
    {4, "Cursor__Ruka"},
    {5, "Cursor__Select"},
    {6, "Cursor__Erase"},
    {7, "Cursor__Point"},
    {8, "Cursor__Line"},
    {9, "Cursor__GCircle"},
    {10, "Cursor__GKontour"},
    {11, "Cursor__LineFree"},
    {12, "Cursor__Parallel"},
    {13, "Cursor__Circle"},
    {14, "Cursor__Arc"},
    {15, "Cursor__Box"},
    {16, "Cursor__SizeL"},
    {17, "Cursor__SizeR"},
    {18, "Cursor__SizeA"},
    {19, "Cursor__Format"},
    {20, "Cursor__GTabl"},
    {21, "Cursor__GTablOut"},
    {22, "Cursor__Poz"},
    {23, "Cursor__Trs"},
    {24, "Cursor__Sher"},
    {25, "Cursor__Text"},
    {26, "Cursor__Hatch"},
    {27, "Cursor__Bitmap"},
    {28, "Cursor__Kont"},
    {29, "Cursor__NormCut"},
    {30, "Cursor__Extend1"},
    {31, "Cursor__Extend2"},
    {32, "Cursor__TrimCut1"},
    {33, "Cursor__TrimCut2"},
    {34, "Cursor__Divide1"},
    {35, "Cursor__Divide2"},
    {36, "Cursor__RoundCuts"},
    {37, "Cursor__LineCuts"},
    {38, "Cursor__Destroy"},
    {39, "Cursor__ImpP"},
    {40, "Cursor__ImpLC"},
    {41, "Cursor__ImpGeom"},
    {42, "Cursor__GrahpByGeom"},
    {43, "Cursor__SelectBlockMode"},
    {44, "Cursor__MoveBlock"},
    {45, "Cursor__RotateBlock"},
    {46, "Cursor__Mirror"},
    {47, "Cursor__ScaleBlock"},
    {48, "Cursor__RestoreBlock"},
    {49, "Cursor__Model"},
    {56, "Cursor__Erase_2"},
    {57, "Cursor__Point_2"},
    {58, "Cursor__Line_2"},
    {59, "Cursor__GCircle_2"},
    {60, "Cursor__GKontour_2"},
    {61, "Cursor__LineFree_2"},
    {62, "Cursor__Parallel_2"},
    {63, "Cursor__Circle_2"},
    {64, "Cursor__Arc_2"},
    {65, "Cursor__Box_2"},
    {66, "Cursor__SizeL_2"},
    {67, "Cursor__SizeR_2"},
    {68, "Cursor__SizeA_2"},
    {69, "Cursor__Format_2"},
    {70, "Cursor__GTabl_2"},
    {71, "Cursor__GTablOut_2"},
    {72, "Cursor__Poz_2"},
    {73, "Cursor__Trs_2"},
    {74, "Cursor__Sher_2"},
    {75, "Cursor__Text_2"},
    {76, "Cursor__Hatch_2"},
    {77, "Cursor__Bitmap_2"},
    {78, "Cursor__Kont_2"},
    {79, "Cursor__NormCut_2"},
    {80, "Cursor__Extend1_2"},
    {81, "Cursor__Extend2_2"},
    {82, "Cursor__TrimCut1_2"},
    {83, "Cursor__TrimCut2_2"},
    {84, "Cursor__Divide1_2"},
    {85, "Cursor__Divide2_2"},
    {86, "Cursor__RoundCuts_2"},
    {87, "Cursor__LineCuts_2"},
    {88, "Cursor__Destroy_2"},
    {89, "Cursor__ImpP_2"},
    {90, "Cursor__ImpLC_2"},
    {91, "Cursor__ImpGeom_2"},
    {92, "Cursor__GrahpByGeom_2"},
    {93, "Cursor__SelectBlockMode_2"},
    {94, "Cursor__MoveBlock_2"},
    {95, "Cursor__RotateBlock_2"},
    {96, "Cursor__Mirror_2"},
    {97, "Cursor__ScaleBlock_2"},
    {98, "Cursor__RestoreBlock_2"},
    {99, "Cursor__Model_2"},
};

// Computed here because the header declares the array without a bound, so sizeof works only beside
// the definition. A new row is counted by itself.
const std::size_t kCadCursorCount = sizeof kCadCursors / sizeof kCadCursors[0];

int LoadCadCursors() {
  // Without a library the cursor table is left untouched and the result is 0.
  const platform::TResourceBundle* library = ResourceLibrary();
  if (!library) return 0;
  int loaded = 0;
  for (std::size_t i = 0; i < kCadCursorCount; ++i) {
    const platform::HRSRC r = library->FindResource(kCursorResourceType, kCadCursors[i].Name);
    const void* data = library->LoadResource(r);
    if (!data) continue;
    // The view carries an explicit length since cursor data is binary and may contain zero bytes.
    // It borrows the resource's memory and copies nothing.
    const std::string_view bytes(static_cast<const char*>(data), platform::TResourceBundle::SizeofResource(r));
    // Only cursors the platform accepts are counted, so a result below kCadCursorCount means some
    // entries were skipped or refused.
    loaded += platform::SetScreenCursor(kCadCursors[i].Index, bytes) ? 1 : 0;
  }
  return loaded;
}

}  // namespace kv
