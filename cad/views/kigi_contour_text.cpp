// The definition of a finished contour: its start point, then each element by name, with the
// points, lines and circles written first that an element drawn freely needs.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/views/kigi_debugger.h"

namespace kv::cad {

// The joint point of the element being written (0: none yet) and the end point it reaches.
struct TFKigiDeb::TContourJoint {
  int32_t P0 = 0, Pe = 0;
};

namespace {

constexpr double kPi = 3.14159265358979323846;

// Numbers below the first user number are never handed out, even when the table is absent or still
// short. Otherwise the number after the last entry is taken, so gaps are not refilled.
int32_t NextNumber(const TDMA* table) { return std::max(table ? table->Last + 1 : 0, kGeo2dFirstUserNumber); }

std::string Num(double v) { return KcadFloatToStr(v, KcadSetUp().ZNum); }

int KindAt(int32_t i) { return std::abs(Geo2dGetRecord(i).Kind); }

// "L" or "C" and the number of the element record i refers to.
std::string SupportName(int32_t i) {
  // The sign of the reference, which tells the direction of travel, is dropped: a support is named
  // as the plain line or circle.
  return (KindAt(i) == kGeo2dArcElem ? "C" : "L") + std::to_string(std::abs(Geo2dContourGetElemRef(i)));
}

// Point 1, the interpreter's scratch point, after a trial definition; false when it failed.
bool TrialPoint(const std::string& rhs, double& x, double& y) {
  // Each trial overwrites point 1, so the coordinates are copied out at once. The program text
  // gets no line from a trial.
  if (KigiInterpretDefinition("P1=" + rhs) != 0 || !KigiPointTable) return false;
  const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, 1));
  if (!p) return false;
  x = p->X;
  y = p->Y;
  return true;
}

}  // namespace

// The right side is tried on point 1 first, and a user point within 0.00001 in both X and Y is
// reused instead of writing a second one. Zero says that the trial failed and no line was written.
int32_t TFKigiDeb::DefinePoint(const std::string& rhs) {
  double x = 0, y = 0;
  if (!TrialPoint(rhs, x, y)) return 0;
  for (int32_t k = kGeo2dFirstUserNumber; k <= KigiPointTable->Last; ++k) {
    const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, k));
    if (p && std::fabs(p->X - x) < 1e-5 && std::fabs(p->Y - y) < 1e-5) return k;
  }
  const int32_t n = NextNumber(KigiPointTable.get());
  AddElementLine("P" + std::to_string(n) + "=" + rhs, 7, n);
  return n;
}

std::string TFKigiDeb::ElementName(int32_t element) const {
  const int32_t ref = Geo2dContourGetElemRef(element);
  const int kind = KindAt(element);
  const char* letter = kind == kGeo2dLineElem ? "L" : kind == kGeo2dArcElem ? "C" : "P";
  // A negative reference keeps its sign in the name, so -12 on an arc reads "-C12".
  return (ref < 0 ? "-" : "") + std::string(letter) + std::to_string(std::abs(ref));
}

// The preceding element must already have its reference, because its name is part of the trial.
// Two lines meet in one point at most and need no choice of solution, hence the plain comma.
std::string TFKigiDeb::ContourSeparator(int32_t element, int32_t contour) {
  const auto* head =
      KigiKontElemTable ? static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, contour)) : nullptr;
  if (!head || element <= head->First) return ",";
  const int before = KindAt(element - 1), now = KindAt(element);
  const bool crossing = (before == kGeo2dLineElem && now == kGeo2dArcElem) ||
                        (before == kGeo2dArcElem && (now == kGeo2dLineElem || now == kGeo2dArcElem));
  if (!crossing) return ",";
  // Where the two meet by the first solution; the element's own point elsewhere takes the second.
  double x = 0, y = 0;
  const TGeo2dContourElem e = Geo2dGetRecord(element);
  // If the trial lands more than 0.00001 from the element's recorded start, the text selects the
  // other intersection with "N2". A failed trial leaves the comma.
  if (TrialPoint(ElementName(element - 1) + "," + ElementName(element), x, y) && std::hypot(x - e.X, y - e.Y) > 1e-5)
    return ",N2,";
  return ",";
}

// Needed when the element before already had its reference and so left no joint point. The point
// is expressed through that neighbour where there is one, so it follows when the neighbour's
// definition changes.
void TFKigiDeb::MakeJointPoint(int32_t i, int32_t first, TContourJoint& joint) {
  const TGeo2dContourElem e = Geo2dGetRecord(i);
  if (i == first) {
    AddPointDefinition(joint.P0, e.X, e.Y);
    return;
  }
  const int32_t before = i - 1;
  const TGeo2dContourElem b = Geo2dGetRecord(before);
  const std::string k = std::to_string(std::abs(Geo2dContourGetElemRef(before)));
  if (KindAt(before) == kGeo2dArcElem) {
    // On the circle before, at the angle from its centre towards this element's start.
    const int32_t centre = DefinePoint("C" + k);
    // The arc record holds its centre in A and B. A start straight above the centre gives 90, and
    // the point is then written as centre, radius of the circle and that angle.
    const double angle = std::atan2(e.Y - b.B, e.X - b.A) * 180 / kPi;
    joint.P0 = DefinePoint("P" + std::to_string(centre) + ",M(R[C" + k + "]),A(" + Num(angle) + ")");
    return;
  }
  // Along the line before, from its base: the start point, or where the two before it meet.
  const int32_t base = before == first ? Geo2dContourGetElemRef(-1)
                                       : DefinePoint(SupportName(before) + "," + SupportName(before - 1));
  const double d = std::hypot(e.X - b.X, e.Y - b.Y);
  const std::string along = "P" + std::to_string(base) + ",M(" + KcadFloatToStr(d, 8) + "),A(A[L" + k + "]";
  double x = 0, y = 0;
  // The line's own angle may point against the direction of travel. The forward text is tried, and
  // unless it lands within 0.0001 of the start the angle is written with "-180". The distance has
  // eight digits so that rounding does not spoil this test.
  const bool forward = TrialPoint(along + ")", x, y) && std::hypot(x - e.X, y - e.Y) < 1e-4;
  joint.P0 = DefinePoint(along + (forward ? ")" : "-180)"));
}

// Writes what one element without a reference needs, then sets that reference. The end point Pe
// becomes the next element's P0, so neighbouring free elements share one point.
void TFKigiDeb::DefineContourElement(int32_t i, int32_t first, TContourJoint& joint) {
  const TGeo2dContourElem e = Geo2dGetRecord(i);
  const int kind = KindAt(i);
  int32_t ref = 0;
  if (kind == kGeo2dNode) {
    AddPointDefinition(ref, e.X, e.Y);
    joint.Pe = ref;
  } else {
    // An element records only its start; its end is the start of the following record. A line or
    // arc therefore needs a record after it.
    const TGeo2dContourElem next = Geo2dGetRecord(i + 1);
    if (joint.P0 == 0) MakeJointPoint(i, first, joint);
    AddPointDefinition(joint.Pe, next.X, next.Y);
    const std::string p0 = std::to_string(joint.P0), pe = std::to_string(joint.Pe);
    if (kind == kGeo2dLineElem) {
      ref = NextNumber(KigiLineTable.get());
      AddElementLine("L" + std::to_string(ref) + "=P" + p0 + ",P" + pe, 8, ref);
    } else {
      const int32_t n = NextNumber(KigiCircleTable.get());
      const std::string head = "C" + std::to_string(n) + "=P" + pe + ",P" + p0 + ",";
      std::string support, other;
      if (i == first) {
        // The first arc is fixed by a line through its start.
        const int32_t s = NextNumber(KigiLineTable.get());
        AddElementLine("L" + std::to_string(s) + "=P" + p0 + ",A90", 8, s);
        support = "-L" + std::to_string(s);
        other = "L" + std::to_string(s);
      } else {
        support = SupportName(i - 1);
        other = "-" + support;
      }
      // The arc runs through its end and start, and the support's sign picks the side. The first
      // form is kept if it interprets with result 0, otherwise the opposite sign is written
      // without another test. For circle 14 the two forms may be "C14=P13,P12,L11" and
      // "C14=P13,P12,-L11".
      const std::string text = KigiInterpretDefinition(head + support) == 0 ? head + support : head + other;
      AddElementLine(text, 9, n);
      // The sign of C in the record passes to the reference, and ElementName later writes it as a
      // leading minus.
      ref = e.C < 0 ? -n : n;
    }
  }
  Geo2dContourSetElemRef(i, ref);
  joint.P0 = joint.Pe;
}

// Helper lines are written first and the contour's own line last, so each name it uses stands
// above it. An absent contour or an invalid record range ends the work before any element is
// written.
void TFKigiDeb::AddKontDefinition(int32_t contour) {
  if (!KigiKontElemTable) return;
  EnsureLayerLine();
  const auto* head = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, contour));
  if (!head || !Geo2dValidRange(head->First, head->Last)) return;
  const int32_t first = head->First, last = head->Last;
  const int32_t savedContour = Geo2dCurrentContour;
  // The reference calls take no contour number and work on the current contour. It is switched for
  // the whole build and put back before the contour's line is added.
  Geo2dCurrentContour = contour;
  int32_t start = Geo2dContourGetElemRef(-1);
  if (start == 0) {
    const TGeo2dContourElem e = Geo2dGetRecord(first);
    AddPointDefinition(start, e.X, e.Y);
    Geo2dContourSetElemRef(-1, start);
  }
  const std::string q = std::to_string(contour);
  std::string text = "K" + q + "=P" + std::to_string(start);
  if (ContourStyle.ThroughPoints) {
    const TContourStyle& s = ContourStyle;
    const std::string t1 = s.T1.empty() ? "1" : s.T1, a1 = s.A1.empty() ? "90" : s.A1, a2 = s.A2.empty() ? "90" : s.A2;
    int32_t m = 0;
    // With start P11 and tangent line L13, a spline begins "K12=M(1),L13,P11" and a chain of arcs
    // "K12=L13,P11". Without either the text stays "K12=P11".
    if (s.Spline || s.PolyArc) {
      m = NextNumber(KigiLineTable.get());
      AddElementLine("L" + std::to_string(m) + "=P" + std::to_string(start) + ",A(" + a1 + ")", 8, m);
      text = "K" + q + (s.Spline ? "=M(" + t1 + ")," : "=") + "L" + std::to_string(m) + ",P" + std::to_string(start);
    }
    // The first record is skipped because its point already stands in the text as the start.
    for (int32_t i = first + 1; i <= last; ++i) {
      int32_t ref = Geo2dContourGetElemRef(i);
      if (ref == 0) {
        TGeo2dContourElem e = Geo2dGetRecord(i);
        AddPointDefinition(ref, e.X, e.Y);
        if (std::abs(e.Kind) == kGeo2dLineElem) {
          // The record becomes a node, since its reference is now a point's number and ElementName
          // would otherwise put "L" in front of it.
          e.Kind = kGeo2dNode;
          Geo2dPutRecord(i, e);
        }
        Geo2dContourSetElemRef(i, ref);
      }
      text += ",P" + std::to_string(ref);
    }
    if (s.Spline) {
      const int32_t end = Geo2dContourGetElemRef(last);
      // A closed spline ends at its start point and uses the same tangent line at both ends. An
      // open one gets a second line, through its end point at angle A2.
      int32_t tangent = m;
      if (end != start) {
        tangent = NextNumber(KigiLineTable.get());
        AddElementLine("L" + std::to_string(tangent) + "=P" + std::to_string(end) + ",A(" + a2 + ")", 8, tangent);
      }
      text += ",L" + std::to_string(tangent);
    }
    // AddElementLine leaves kind 10 uninterpreted, so it happens here, while this contour is still
    // the current one.
    KigiInterpretDefinition(text);
  } else {
    TContourJoint joint{start, 0};
    for (int32_t i = first; i <= last; ++i) {
      if (Geo2dContourGetElemRef(i) == 0) DefineContourElement(i, first, joint);
      else joint.P0 = 0;
      // The separator and the name both read the element's reference, so this must follow
      // DefineContourElement.
      text += ContourSeparator(i, contour) + ElementName(i);
    }
  }
  Geo2dCurrentContour = savedContour;
  AddElementLine(text, 10, contour);
  if (OnShowLine) OnShowLine(LineCount() - 1);
}


namespace {

// From entry 11 on, a defined entry of the table on the current layer whose three numbers equal
// (a, b, c) within 0.00001; 0 for none.
int32_t FindEqualElement(const TDMA* table, double a, double b, double c) {
  if (!table) return 0;
  for (int32_t i = kGeo2dFirstUserNumber; i <= table->Last; ++i) {
    const auto* e = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*table, i));
    if (e && e->Head.Layer == Geo2dCurrentLayer && std::abs(e->V[0] - a) < 1e-5 && std::abs(e->V[1] - b) < 1e-5 &&
        std::abs(e->V[2] - c) < 1e-5)
      return i;
  }
  return 0;
}

}  // namespace

// Takes packed records, stores them as a new contour and lets AddKontDefinition write the text.
// Zero is returned for a missing table or list, no input or no entry; otherwise the contour's
// number.
int32_t TFKigiDeb::AddRecordsContour(const uint8_t* elements, int32_t count) {
  if (!KigiKontElemTable || !KigiKontList || !elements || count <= 0) return 0;
  const int32_t number = NextNumber(KigiKontElemTable.get());
  // The records go to the end of the list: with Last at 20, three of them take 21 to 23, and the
  // head gets that range.
  const int32_t at = KigiKontList->Last + 1;
  auto* head = static_cast<TGeo2dContourHead*>(Geo2dTableEntry(*KigiKontElemTable, number));
  if (!head) return 0;
  // All records first: the contour's range is valid once the store holds them.
  for (int32_t k = 0; k < count; ++k) {
    // A packed record is 44 bytes: four for the kind and five doubles of eight. The doubles start
    // at offset 4 and may be misaligned, so they are copied out instead of being read through a
    // cast.
    const uint8_t* r = elements + static_cast<size_t>(k) * 44;
    TGeo2dContourElem e{};
    std::memcpy(&e.Kind, r, sizeof e.Kind);
    double v[5];
    std::memcpy(v, r + 4, sizeof v);
    e.X = v[0], e.Y = v[1], e.A = v[2], e.B = v[3], e.C = v[4];
    Geo2dPutRecord(at + k, e);
  }
  *head = {{kGeo2dEntryDefined, Geo2dCurrentOwnerKey, Geo2dCurrentLayer, 0}, number, at, at + count - 1};
  const int32_t savedContour = Geo2dCurrentContour;
  Geo2dCurrentContour = number;
  Geo2dContourSetElemRef(-1, 0);
  for (int32_t k = 0; k < count; ++k) {
    const TGeo2dContourElem e = Geo2dGetRecord(at + k);
    // An element on a line or circle already defined refers to it.
    int32_t ref = 0;
    if (std::abs(e.Kind) == kGeo2dLineElem) {
      ref = FindEqualElement(KigiLineTable.get(), e.A, e.B, e.C);
    } else if (std::abs(e.Kind) == kGeo2dArcElem) {
      // The radius is compared without its sign, and the sign goes into the reference. With no
      // match n is 0, its negative is 0 as well, and AddKontDefinition then writes a definition.
      const int32_t n = FindEqualElement(KigiCircleTable.get(), e.A, e.B, std::abs(e.C));
      ref = e.C < 0 ? -n : n;
    }
    Geo2dContourSetElemRef(at + k, ref);
  }
  Geo2dCurrentContour = savedContour;
  AddKontDefinition(number);
  return number;
}

}  // namespace kv::cad
