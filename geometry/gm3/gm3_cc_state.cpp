// The CC construction state's services: laws, the curve list, the member table and the run
// of a member.
#include <cstdlib>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/gm3_cc_members.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

// Stores the numbered laws of a CC construction and runs the construction that a method code
// selects from a fixed table. A run works on the shared Gm3.Cc, whose curve list holds bases, then
// drives, then the profile. It completes the laws, compares span counts, lets the member write its
// records and stores the curve header only if no error is left.
struct TMemberEntry {
  int Code;
  TGm3CcMember Member;
};
// The method codes that have a construction.
TMemberEntry members[] = {{111, Gm3CcDriveMember111}, {112, Gm3CcDriveMember112}, {113, Gm3CcDriveMember113},
                          {121, Gm3CcDrivesMember121}, {122, Gm3CcDrivesMember122}, {123, Gm3CcDrivesMember123},
                          {205, Gm3CcConnect205},      {211, Gm3CcRailMember211},   {212, Gm3CcRailMember212},
                          {213, Gm3CcRailMember213},   {214, Gm3CcRailMember214},   {221, Gm3CcRailMember221},
                          {222, Gm3CcRailMember222},   {223, Gm3CcRailMember223},   {224, Gm3CcRailMember224},
                          {33, Gm3CcProjec33}};

int16_t SectionCount(int16_t curve) {
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(curve), h);
  return h.SpanCount;
}

}  // namespace

// Replaces the construction of a code already in the table; any other code is ignored.
void Gm3CcRegisterMember(int code, TGm3CcMember member) {
  for (TMemberEntry& e : members)
    if (e.Code == code) e.Member = member;
}

TGm3CcMember Gm3CcMemberFor(int code) {
  for (const TMemberEntry& e : members)
    if (e.Code == code) return e.Member;
  return nullptr;
}

void Gm3CcSetLaw(int32_t first, int32_t last, int32_t n, bool constant, double value) {
  TGm3Law law{};
  law.Defined = 1;
  if (constant) {
    law.Constant = 1;
    Real48 r;
    // A constant is rounded through the 48-bit real format and back; a value that format cannot
    // take is kept as given.
    law.Value = Real48TryEncode(value, r) ? Real48Decode(r) : value;
  } else {
    TGpsElement f{}, g{};
    GpsReadElement(f, first);
    GpsReadElement(g, last);
    // The records are kept as 16-bit numbers: a contour beyond them is refused as well.
    if (g.X < f.X || first < 0 || last < 0 || first > 32767 || last > 32767) {
      ErrorByte = err::gm3::BadLaw;
      return;
    }
    law.Constant = 0;
    law.Run.First = static_cast<int16_t>(first);
    law.Run.Last = static_cast<int16_t>(last);
  }
  Gm3PutObject(gm3kind::Law, static_cast<uint16_t>(n), &law);
}

// Gives every base a law by repeating the last one given: with lastGiven 1 and baseCount 3, laws 2
// and 3 become copies of law 1. With none given, all get the value 0.
void Gm3CcFillLaws(int32_t lastGiven, int32_t baseCount) {
  TGm3Law law{0, 1, {}};
  law.Value = 0;
  if (lastGiven >= 1) Gm3GetObject(gm3kind::Law, static_cast<uint16_t>(lastGiven), &law);
  for (int32_t k = lastGiven + 1; k <= baseCount; ++k) Gm3PutObject(gm3kind::Law, static_cast<uint16_t>(k), &law);
}

void Gm3CcRunMember(uint16_t number, uint8_t filletMode, TGm3CurveHeader& header) {
  TGm3CcState& cc = Gm3.Cc;
  // LawCount is the number the next law would take, one more than the laws read.
  Gm3CcFillLaws(cc.LawsGiven ? cc.LawCount - 1 : 0, cc.BaseCount);
  const int16_t baseSections = SectionCount(cc.CurveList[0]);
  for (int i = 1; i < cc.BaseCount; ++i)
    if (SectionCount(cc.CurveList[i]) != baseSections) {
      ErrorByte = err::gm3::BaseSectionsDiffer;
      return;
    }
  const int listEnd = cc.BaseCount + cc.DriveCount;  // the profile at listEnd - 1
  // Drives are compared with the first drive, and the profile is left out. With 2 bases and
  // DriveCount 3 the profile is at index 4, so only index 3 is checked against index 2.
  for (int i = cc.BaseCount + 1; i < listEnd - 1; ++i)
    if (SectionCount(cc.CurveList[i]) != SectionCount(cc.CurveList[cc.BaseCount])) {
      ErrorByte = err::gm3::DriveSectionsDiffer;
      return;
    }
  const int16_t profileSections = listEnd > 0 ? SectionCount(cc.CurveList[listEnd - 1]) : 0;
  Gm3BeginDraw();
  if (ErrorByte != 0) return;
  // Up to here DriveCount included the profile. Both the count test below and ListCount need it
  // without, so this must come first.
  cc.DriveCount = static_cast<int16_t>(cc.DriveCount - 1);
  const int code = header.Method;
  TGm3CcMember member = Gm3CcMemberFor(code);
  if (member && code >= 121 && code <= 123 && cc.DriveCount != baseSections + 2) {
    ErrorByte = err::gm3::DriveCountMismatch;
  } else if (!member) {
    // A combination without a construction: refused, nothing stored.
    ErrorByte = err::gm3::UnexpectedOperand;
  } else {
    TGm3CcMemberCall call;
    call.Shade = cc.ShadeFlag;
    call.FilletMode = filletMode;
    call.Step = header.Step;
    call.ListCount = static_cast<uint8_t>(cc.BaseCount + cc.DriveCount);
    member(call);
    cc.FirstRecord = call.First;
    cc.LastRecord = call.Last;
  }
  bool stopped = false;
  // A member that stopped before its first point leaves no curve to keep.
  if (ErrorByte == err::gm3::ConstructionStopped && cc.LastRecord > cc.FirstRecord) {
    ErrorByte = 0;
    stopped = true;
    // The member's last record is the one after its last point: that point ends the run.
    TGpsElement e{};
    GpsReadElement(e, cc.LastRecord - 1);
    e.Kind = static_cast<int16_t>(e.Kind < 0 ? -5 : 5);
    GpsWriteElement(e, cc.LastRecord - 1);
    GpsWritePos = cc.LastRecord;
    --cc.LastRecord;
  }
  Gm3EndDraw();
  if (ErrorByte != 0) return;
  // The finished curve has as many spans as its profile, whatever the bases have.
  header.SpanCount = profileSections;
  header.First = cc.FirstRecord;
  header.Last = cc.LastRecord;
  Gm3PutCurve(number, header, 2);
  if (stopped) ErrorByte = err::gm3::ConstructionStopped;
}

}  // namespace kv
