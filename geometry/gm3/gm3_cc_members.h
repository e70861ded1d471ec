#pragma once
// The construction members of the CC method statements, one for each method code: a drive
// curve moved along a base (PARALL 111, RADIAL 112, NORMAL 113; with a drive at every section
// boundary of the base 121, 122, 123), curves on a surface between two rails with one section
// curve (211 .. 214) or two blended ones (221 .. 224), the connection of several bases
// (CONNEC 205) and the space curve from two plane projections (PROJEC 33). Each reads the curve
// list of Gm3.Cc, appends its points from the element file's next free record and leaves the
// first and last record written in the call.
#include "geometry/gm3/gm3_cc.h"

namespace kv {

void Gm3CcDriveMember111(TGm3CcMemberCall& call);
void Gm3CcDriveMember112(TGm3CcMemberCall& call);
void Gm3CcDriveMember113(TGm3CcMemberCall& call);
void Gm3CcDrivesMember121(TGm3CcMemberCall& call);
void Gm3CcDrivesMember122(TGm3CcMemberCall& call);
void Gm3CcDrivesMember123(TGm3CcMemberCall& call);
void Gm3CcRailMember211(TGm3CcMemberCall& call);
void Gm3CcRailMember212(TGm3CcMemberCall& call);
void Gm3CcRailMember213(TGm3CcMemberCall& call);
void Gm3CcRailMember214(TGm3CcMemberCall& call);
void Gm3CcRailMember221(TGm3CcMemberCall& call);
void Gm3CcRailMember222(TGm3CcMemberCall& call);
void Gm3CcRailMember223(TGm3CcMemberCall& call);
void Gm3CcRailMember224(TGm3CcMemberCall& call);
void Gm3CcConnect205(TGm3CcMemberCall& call);
void Gm3CcProjec33(TGm3CcMemberCall& call);

}  // namespace kv
