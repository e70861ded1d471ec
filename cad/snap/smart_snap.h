#pragma once
// tSmartSnap: smart snapping ("Динамическая привязка"), one for the editor. An element the
// mouse rests on is taken: its tracking lines are shown, the cursor is pulled onto them and
// onto their special points, an anchored point starts a new chain entry, and the statement
// builder writes the program statements that define the snapped point by those relations.
// Every operation does nothing while element 7 of the snap set is clear.
//
// The chain `Objects`: entry 0 the taken element, each later entry an anchored point derived
// from the one before; `Current` is its last entry. `History` keeps the three most recently
// taken elements (most recent first); an entry 0 that went to the history is shared by both
// until the chain ends.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/snap/snap_cursor.h"
#include "cad/snap/snap_object.h"
#include "cad/snap/snap_set.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {
class TKGRView;
}

namespace kv::cad {

class tProgLines;

class tSmartSnap {
 public:
  tSmartSnap();
  ~tSmartSnap();
  tSmartSnap(const tSmartSnap&) = delete;
  tSmartSnap& operator=(const tSmartSnap&) = delete;

  void SetProgLines(tProgLines* lines) { ProgLines = lines; }
  // The world length of the catch zone.
  void SetAperture(double length) { SnapTolerance = 2 * length; }
  tSnapObject* GetObject(int i) const {
    return i >= 0 && i < static_cast<int>(Objects.size()) ? Objects[i].get() : nullptr;
  }
  int ObjectHigh() const { return static_cast<int>(Objects.size()) - 1; }
  void AddObject(std::shared_ptr<tSnapObject> object);
  void DropLast();
  int32_t LastElementCode() const { return LastCode; }
  const TDogCut& GetSavedLine() const { return SavedLine; }
  const TDogArc& GetSavedArc() const { return SavedArc; }
  const TDogCrk& GetSavedCircle() const { return SavedCircle; }
  const TDogBox& GetSavedBox() const { return SavedBox; }
  std::vector<TSnapKontElem> GetKontElems() const;

  void TakeElement(int32_t kind, int32_t code, double x, double y, int32_t recA, int32_t recB);
  // Bit 0 of flags: Shift (the projection on the line, no special point selected).
  bool Track(uint8_t flags, double x, double y, double& px, double& py);
  bool IntersectWith(int32_t code, int32_t recA, int32_t recB, double x, double y, double& px, double& py);
  void Anchor();
  void Redraw();
  void FadeRelations(int step);
  // 1 nothing, 2 a point on a tracking line, 3 an anchored point.
  uint8_t TakeResult();
  void HoldTaken();
  void MarkPreviousUsed();
  void Reset();
  void ForgetElement(int32_t recA, int32_t recB);
  void Clear();
  void ClearAll();

  // The statements that define the snapped point: a new point (page <= 0), or the point that
  // is reference `ordinal` of the statement drawn at (page, offset); its number in `number`.
  std::string BuildSnapCommand(int32_t& number, int32_t ordinal, int32_t page, int32_t offset);

  tSnapCursor Cursor;
  tSnapObject* Current = nullptr;
  std::vector<std::shared_ptr<tSnapObject>> Objects;
  std::array<std::shared_ptr<tSnapObject>, 3> History;
  int32_t LastCode = -1;
  TDogCut SavedLine{};
  TDogArc SavedArc{};
  TDogCrk SavedCircle{};
  TDogBox SavedBox{};
  // The program-line map the statements refer through; by default the debugger's.
  tProgLines* ProgLines = nullptr;
  tProgLines* Lines() const;
  int32_t LineLimit = 2147483647;

  // Where smart snapping draws, and how the panel's saved picture comes back (with the
  // run-time's active set).
  TKGRView* View = nullptr;
  std::function<void()> RestorePicture;
  // The number of the point that reference `ordinal` of the statement drawn at (page,
  // offset) is, -1 when it is no point, and the line that defines it; by default the
  // debugger's.
  std::function<int32_t(int32_t ordinal, int32_t page, int32_t offset, int32_t& line)> PointOfStatement;

  std::array<tSnapObject*, 3> HistoryObjects() const { return {History[0].get(), History[1].get(), History[2].get()}; }
  void SetView(TKGRView* view) { View = view, Cursor.View = view; }

 private:
  void PushHistory();
  void ClearObjects();
  void SaveElement(const tSnapObject& object);
  void Restore() {
    if (RestorePicture) RestorePicture();
  }
};

// The editor's controller; null before the drawing panel makes it.
tSmartSnap* SmartSnap();
void CreateSmartSnap();
void FreeSmartSnap();

}  // namespace kv::cad
