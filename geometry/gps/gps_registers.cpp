/*
 * Defines storage for the register set through which statement handlers and Geo48 operations pass
 * operands and results; being plain globals, they hold whatever was last written until something
 * overwrites them.
 */
#include "geometry/gps/gps_registers.h"

namespace kv {

double GpsX[kGpsSlots + 1];
double GpsY[kGpsSlots + 1];
double GpsA[kGpsSlots + 1];
double GpsR[kGpsSlots + 1];
double GpsRes[kGpsSlots + 1];
TGpsLine GpsLine[kGpsSlots + 1];
TGpsContourRef GpsK[3];
int32_t GpsN = 0;
double GpsM = 0;
TGpsElement GpsElemBuf;
TGpsElement GpsElemBuf2;
int32_t GpsSide = 0;
uint8_t GpsPositiv = 1;
int32_t GpsVariantCode = 0;
TStatementArgs GpsArgs;

int32_t GpsStatementCode = 0;
int32_t GpsOrderCode = 0;
int32_t GpsPointNumber = 0;
TGpsSegment GpsSegmentArg[3];
TGpsArc GpsArcArg[3];
TGpsCounts GpsCount;

}  // namespace kv
