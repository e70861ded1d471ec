#pragma once
// Automatic export of finished constructions into the drawing: a circle as a circle record,
// a contour as a contour record with one element record per node, a line as the cut between
// the two points its construction went through. In model mode the same become drawing
// statements of the program instead.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::cad {

// The drawing attributes of exported records.
struct TKigiExportStyle {
  uint8_t Layer = 1, Color = 15, LineType = 1;
};

// Record code 15: centre and radius.
std::string KigiCircleRecord(double x, double y, double r, const TKigiExportStyle& style);
// Record code 14: from (x1, y1) to (x2, y2).
std::string KigiCutRecord(double x1, double y1, double x2, double y2, const TKigiExportStyle& style);
// Record code 20 and its element records (each kind's absolute value and five numbers), for
// contour `number` of the geometry tables; empty when it is not defined.
std::vector<std::string> KigiContourRecords(int32_t number, const TKigiExportStyle& style);

// What the export needs of the editor around it; each may stay unset.
struct TKigiExportHooks {
  std::function<bool()> ModelMode;
  // Model mode: a drawing statement added to the program with its record code.
  std::function<void(const std::string& statement, int32_t code)> AddLineInModel;
  // One record appended to the graphics base: its address, false when it was refused.
  std::function<bool(const std::string& record, int32_t& page, int32_t& offset)> AddRecord;
  std::function<void(int32_t page, int32_t offset)> DeleteRecord;
  // An undo step opens before a contour's records.
  std::function<void()> UndoInit;
  std::function<TKigiExportStyle()> Style;
};

// The export list: what went into the graphics base, so that a rebuilt element replaces its
// earlier copy.
class TKigiAutoExport {
 public:
  TKigiExportHooks Hooks;
  // Circle (9) or contour (10) `number`; an earlier copy of it is deleted first.
  void Export(int32_t kind, int32_t number);
  // The cut between points `p1` and `p2` of the point table; false when they coincide.
  bool ExportCut(int32_t p1, int32_t p2);
  void Clear() { exported_.clear(); }

 private:
  struct TEntry {
    int32_t Kind, Number, Page, Offset;
  };
  std::vector<TEntry> exported_;
  void DropEarlier(int32_t kind, int32_t number);
  TKigiExportStyle Style() const { return Hooks.Style ? Hooks.Style() : TKigiExportStyle{}; }
};

}  // namespace kv::cad
