#pragma once
// The CL replay: records of a CL file read back and interpreted, for DRAWCLD (the path drawn
// again from TPS.DAT) and TECHCALL (a technology placed, drawn and written to the current
// output).
//
// A record read is word 0 its length N and N - 1 more words. N must be a whole number in
// 2 ... 256 and the record must end inside the file: a record that does not stops the
// reading there (Bad), and nothing past it or past the buffer is read.
#include <cstdint>

#include "core/stream.h"

namespace kv {

class TTpsClReader {
 public:
  // The records of `stream` between the byte positions begin and end.
  TTpsClReader(TStream& stream, int64_t begin, int64_t end);
  // The next record into words[0 .. N-1] (room for 256); false at the end or at a bad record.
  bool Next(double* words);
  bool Bad() const { return bad_; }
  bool AtEnd() const { return position_ >= end_; }

 private:
  TStream& stream_;
  int64_t position_, end_;
  bool bad_ = false;
};

// Where TECHCALL puts a technology: turned by Angle (radians) about the z axis, then moved by
// (Dx, Dy, Dz).
struct TTpsPlacement {
  double Dx = 0, Dy = 0, Dz = 0, Angle = 0;
  void Place(double& x, double& y, double& z) const;
  // A direction or an increment: turned only.
  void Turn(double& x, double& y) const;

 private:
  // The cosine and sine of the angle they were taken for (a technology turns every point).
  mutable double turnedBy_ = 0, cos_ = 1, sin_ = 0;
};

// Interprets the record in `words` (the module's record buffer or a copy of it): the module
// state follows it and, with `draw`, the path is drawn. With a placement (TECHCALL) the points
// are placed in the words, and the records LOADTL's tool change reads ahead from `reader` are
// written to the CL output as read. The reader may be null (no read-ahead).
void TpsReplayRecord(double* words, TTpsClReader* reader, bool draw, const TTpsPlacement* placement);

}  // namespace kv
