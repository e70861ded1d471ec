#pragma once
// tXBSegmentData: one sheet (segment) of an XML graphics base: its place and views, layers,
// drawing settings, display filters, snap options, the models placed in it, its program text
// with the element-id counters, and the undo history of its text editor.
//
// Every change goes through MarkChanged, which marks the owning base modified. Setters of
// single values mark only when the value differs; SetId and SetName and the layer setters
// always mark. The getters marked "repairs" put a value back in range first (and mark).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/kt_box.h"
#include "graphicsdb/ui/undo_lists.h"
#include "graphicsdb/xml/xb_models.h"
#include "platform/text_editor_undo.h"
#include "platform/xml_document.h"
#include "platform/xml_stream_writer.h"

namespace kv {

class tXMLBase;
class tXBSegmentData;

class tXBLayer {
 public:
  tXBLayer(tXBSegmentData* owner, int32_t number, std::string_view name) : Owner(owner), Number(number), Name(name) {}

  void SetNumber(int32_t number);
  void SetName(std::string_view name);
  void SetFrozen(bool frozen);
  void SetFiltred(bool filtred);

  tXBSegmentData* Owner;
  int32_t Number;
  std::string Name;
  bool Frozen = false;
  bool Filtred = false;
};

// Entry 0 of every filter is "all"; the others follow the order of the names below.
using TXBTypeFilter = std::array<bool, 22>;
using TXBLineFilter = std::array<bool, 5>;
using TXBColorFilter = std::array<bool, 17>;

// The snap set, bits 0..6.
enum : uint8_t {
  kSnapGeomPoint = 1 << 0,
  kSnapEndLine = 1 << 1,
  kSnapObjectLine = 1 << 2,
  kSnapMiddleObject = 1 << 3,
  kSnapIntersection = 1 << 4,
  kSnapGrid = 1 << 5,
  kSnapSmart = 1 << 6,
};

class tXBSegmentData {
 public:
  tXBSegmentData(tXMLBase* owner, platform::TUndoMemo* memo);
  tXBSegmentData(const tXBSegmentData&) = delete;
  tXBSegmentData& operator=(const tXBSegmentData&) = delete;

  void MarkChanged();
  tXMLBase* Owner() const { return owner_; }

  int32_t Id() const { return id_; }
  void SetId(int32_t id);
  const std::string& Name() const { return name_; }
  void SetName(std::string_view name);

  double BasePointX() const { return basePointX_; }
  double BasePointY() const { return basePointY_; }
  void SetBasePoint(double x, double y);

  const TKTBox& Shell() const { return shell_; }
  // Adds the two corners to the shell (which is not emptied first).
  void SetShell(double x1, double y1, double x2, double y2);
  // A view of all zeros becomes (0, 0)-(420, 300).
  void SetCurrentView(double x1, double y1, double x2, double y2);
  TKTBox GetCurrentView();  // repairs
  // A saved view of all zeros becomes the current view.
  void SetSavedView(double x1, double y1, double x2, double y2);
  TKTBox GetSavedView();  // repairs

  bool Notch() const { return notch_; }
  void SetOptionByte(uint8_t b);

  uint8_t GetLineType() const { return lineType_; }
  void SetLineType(uint8_t lineType);
  int32_t GetColor();  // repairs: 15 for 0xFFFFFFF0 and above
  void SetColor(int32_t color);
  // Repair: a name that is none of the base's fonts (letter case ignored) becomes the first
  // font's name. Without fonts the name stays and the index is -1.
  std::string GetFontName();
  int32_t GetFontIndex();
  void SetFontName(std::string_view name);
  double GetFontSize();  // repairs: 5 below 0.001
  void SetFontSize(double size);
  // Repair: an unknown layer becomes the first layer, and with no layers layer 1 is added.
  int32_t GetCurrentLayer();
  void SetCurrentLayer(int32_t number);

  const TXBTypeFilter& TypeFilter() const { return typeFilter_; }
  const TXBLineFilter& LineFilter() const { return lineFilter_; }
  const TXBColorFilter& ColorFilter() const { return colorFilter_; }
  void SetTypeFilter(const TXBTypeFilter& flags);
  void SetLineFilter(const TXBLineFilter& flags);
  void SetColorFilter(const TXBColorFilter& flags);
  bool ShowGeometry() const { return showGeometry_; }
  void SetShowGeometry(bool b);
  bool ShowGraphics() const { return showGraphics_; }
  void SetShowGraphics(bool b);
  uint8_t Snaps() const { return snaps_; }
  void SetSnaps(uint8_t snaps);
  bool AutoLock() const { return autoLock_; }
  void SetAutoLock(bool b);
  bool TextChanged() const { return textChanged_; }
  void SetTextChanged(bool b);

  // Layers, in ascending number.
  tXBLayer* FindLayer(int32_t number) const;
  tXBLayer* GetLayer(int32_t i) const;
  int32_t LayerHigh() const { return static_cast<int32_t>(layers_.size()) - 1; }
  // Layer n named "Слой n"; it takes the place of a layer with that number.
  tXBLayer* AddLayer(int32_t number);
  void DeleteLayer(int32_t number);
  void SetAllLayersFiltred(bool b);
  int32_t HighestLayerNumber() const { return highestLayer_; }

  // The last ids given out; Next... counts on and returns the new one.
  int32_t MaxCutId() const { return maxCutId_; }
  int32_t MaxArcId() const { return maxArcId_; }
  int32_t MaxKontId() const { return maxKontId_; }
  int32_t MaxCrkId() const { return maxCrkId_; }
  int32_t MaxBoxId() const { return maxBoxId_; }
  int32_t NextCutId();
  int32_t NextArcId();
  int32_t NextKontId();
  int32_t NextCrkId();
  int32_t NextBoxId();

  // Models by the line of their call.
  tModelData* FindModel(int32_t line) const;
  tModelData* FindOrAddModel(std::string_view name, int32_t line);
  void DeleteModel(int32_t line);
  // Adds delta to the line of every model at fromLine or below it.
  void ShiftModelLines(int32_t fromLine, int32_t delta);
  int32_t ModelCount() const { return static_cast<int32_t>(models_.size()); }
  tModelData* Model(int32_t i) const;

  // The program text, one statement per line; change it through ProgramLines() and mark.
  std::vector<std::string>& ProgramLines() { return lines_; }
  const std::vector<std::string>& ProgramLines() const { return lines_; }

  tUndoRedo& Undo() { return undo_; }
  const tUndoRedo& Undo() const { return undo_; }

  // For regenerating the segment: no program, history, models, views or ids; layers,
  // settings, filters and options stay.
  void Reset();

  // The element readers and writers of the base's file.
  void ReadLayers(const platform::TXmlNode& node);
  void WriteLayers(platform::TXmlStreamWriter& out) const;
  void ReadModels(const platform::TXmlNode& node);
  void WriteModels(platform::TXmlStreamWriter& out) const;
  void ReadCommands(const platform::TXmlNode& node) { ReadCommandLines(node, lines_); }
  void WriteCommands(platform::TXmlStreamWriter& out) const { WriteCommandLines(out, lines_); }
  // True when an old-form history was too long and was dropped.
  bool ReadUndoList(const platform::TXmlNode& node, bool oldForm);
  void WriteUndoList(platform::TXmlStreamWriter& out) const;
  // One child element of the segment's "Segment" element of "Data", other than "UndoList";
  // children of unknown names are passed over.
  void ReadElement(const platform::TXmlNode& child);
  // The segment's "Segment" element of "Data", with every child. The views, colour, font,
  // font size and layer are written as their repairing getters give them.
  void WriteXml(platform::TXmlStreamWriter& out);

  // Program lines as a "Commands" element holds them: a line feed, then every line followed
  // by one. Empty lines are lines too.
  static void ReadCommandLines(const platform::TXmlNode& node, std::vector<std::string>& lines);
  static void WriteCommandLines(platform::TXmlStreamWriter& out, const std::vector<std::string>& lines);

 private:
  friend class tXBLayer;
  void SortLayers();

  tXMLBase* owner_;
  int32_t id_ = -1;
  std::string name_;
  double basePointX_ = 0;
  double basePointY_ = 0;
  TKTBox shell_{2};
  TKTBox currentView_{2};
  TKTBox savedView_{2};
  bool notch_ = false;
  std::vector<std::unique_ptr<tXBLayer>> layers_;
  int32_t highestLayer_ = 0;
  uint8_t lineType_ = 1;
  int32_t color_ = 15;
  std::string fontName_ = "KAVRO.FNT";
  double fontSize_ = 5.0;
  int32_t currentLayer_ = 1;
  TXBLineFilter lineFilter_{true};
  TXBTypeFilter typeFilter_{true};
  TXBColorFilter colorFilter_{true};
  bool showGeometry_ = false;
  bool showGraphics_ = true;
  uint8_t snaps_ = kSnapEndLine | kSnapObjectLine | kSnapMiddleObject | kSnapIntersection;
  bool autoLock_ = true;
  std::vector<std::unique_ptr<tModelData>> models_;
  std::vector<std::string> lines_;
  bool textChanged_ = false;
  int32_t maxCutId_ = 0;
  int32_t maxArcId_ = 0;
  int32_t maxKontId_ = 1;
  int32_t maxCrkId_ = 0;
  int32_t maxBoxId_ = 0;
  tUndoRedo undo_;
};

}  // namespace kv
