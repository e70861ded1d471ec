#pragma once
// Plane polygons of any number of edges filled row by row: the general scanner (also used to
// fill caps) and the covers of the hidden-line pass, which write their depth plane and their
// negative number into the id buffer.
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "geometry/solids/render/raster.h"

namespace kv {

class TKgmLineSink;
struct TKgmIdBuffer;

#pragma pack(push, 1)
struct TKgmScanEdge {
  std::int16_t X1, Y1, X2, Y2;  // upper end first
};
#pragma pack(pop)

// The edges met by the rows walked so far, in the order they were inserted.
class TKgmEdgeList {
 public:
  // Before the first edge whose column is right of the new edge's upper end.
  void Insert(const TKgmScanEdge& edge);
  std::list<TKgmEdgeStepper> Nodes;
};

class TKgmPolygonScan {
 public:
  virtual ~TKgmPolygonScan() = default;
  // Sorts the edges once and fills the polygon's spans, pairing the edges even-odd.
  void ScanFill();

  std::vector<TKgmScanEdge> Edges;
  bool Sorted = false;

 protected:
  virtual bool Less(const TKgmScanEdge& a, const TKgmScanEdge& b) const { return a.Y1 < b.Y1; }
  virtual void FillSpan(int x, int y, int width) = 0;
};

// Closed runs of points: an edge from each point's predecessor, equal points skipped.
class TKgmVertexPolygon : public TKgmPolygonScan {
 public:
  struct TPoint {
    std::int16_t X, Y;
  };
  // Appends the closed run points[first..last]; several runs make one polygon.
  void Load(const std::vector<TPoint>& points, int first, int last);

 protected:
  bool Less(const TKgmScanEdge& a, const TKgmScanEdge& b) const override;
};

// A vertex polygon drawn as raw pixel lines into a line sink.
class TKgmLineFillPolygon : public TKgmVertexPolygon {
 public:
  explicit TKgmLineFillPolygon(TKgmLineSink& sink) : sink(sink) {}

 protected:
  void FillSpan(int x, int y, int width) override;
  TKgmLineSink& sink;
};

// A plane polygon of the hidden-line pass.
struct TKgmCover {
  std::int32_t Id = 0;
  // Parallel view: the depth plane as the gradients take it.
  std::int32_t NX = 0, NY = 0, Den = 0;
  std::int16_t X0 = 0, Y0 = 0, Depth0 = 0;
  // Perspective view: the face plane in view space.
  double Plane[4] = {};
  std::vector<TKgmScanEdge> Edges;  // upper end first, by top row
  int TopRow() const { return Edges.empty() ? 32000 : Edges.front().Y1; }
};

// One cover walked a row at a time by the pass.
class TKgmCoverScan {
 public:
  TKgmCoverScan(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids, TKgmCover cover);
  // The cover's piece of row y; Finished once its edges are used up.
  void Row(int y);
  bool Finished = false;

 private:
  void PlaneSpan(int x1, int y, int x2);
  const TKgmViewSetup& setup;
  const TGm3ShadeView& view;
  TKgmIdBuffer& ids;
  TKgmCover cover;
  std::size_t next = 0;  // the first edge not yet inserted
  TKgmEdgeList list;
  TKgmGradient gradient{};
  float PA = 0, PB = 0, PC = 0, PD = 0;
};

// The covers of a picture, numbered -1, -2, ... as they come, handed out by top row.
class TKgmCoverArr {
 public:
  void Add(TKgmCover cover);
  void Sort();
  int NextTopRow() const { return covers.empty() ? 32000 : covers.back().TopRow(); }
  // The cover with the smallest top row, taken out; null when none is left.
  std::unique_ptr<TKgmCoverScan> PopScan(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids);
  std::size_t CoverCount() const { return covers.size(); }

 private:
  std::vector<TKgmCover> covers;
  std::int32_t nextId = 0;
};

}  // namespace kv
