#pragma once
// The editor library's exports, with the signatures the run-time's editor table calls.
#include <cstdint>

#include "core/long_string.h"
#include "platform/export.h"
#include "platform/message_loop.h"

namespace kv::cad {
// A caught circle of the run-time's table of five: used, 7 spare bytes, the point, the time.
struct TKcadCaughtCircle {
  uint8_t InUse = 0;
  uint8_t Spare[7] = {};
  double X = 0, Y = 0, Time = 0;
};
static_assert(sizeof(TKcadCaughtCircle) == 32);
// tActiveArea as the run-time passes it to SetKcadEvent.
struct TKcadActiveArea {
  PLongStr Name;
  double X1, Y1, X2, Y2;
};
}  // namespace kv::cad

// Start, show, stop and free the editor.
KV_EXPORT void Call_KCAD(void* host, int32_t standalone);
KV_EXPORT void StartDebug(const char* text, const char* commandLine, int32_t flag);
KV_EXPORT void Free_KCAD();
KV_EXPORT void KCAD_Visible(int32_t flag);
KV_EXPORT int32_t KcadTerminate();
KV_EXPORT void KX_Close();
KV_EXPORT void ApplicationOnMessage(kv::platform::TMsg& msg, bool& handled);
KV_EXPORT int32_t kcadMessageDlg(kv::PLongStr text, uint8_t type, uint16_t buttons, int32_t helpContext);
KV_EXPORT int32_t GetButtonState(kv::PLongStr caption, int32_t number, int32_t mode);
KV_EXPORT void GetCommand(int32_t type, const void* data, int32_t length);

// The drawing's geometry for the run-time: an element equal to the one given, a free element
// number (types 14-17: the view panel's statement counters), the lower bound of free numbers.
KV_EXPORT uint8_t KCADFind(int32_t type, double* x, double* y, double* third, int32_t* index, int32_t* page,
                           int32_t* offset, int32_t* line);
KV_EXPORT int32_t KCADFindFreeInd(int32_t type, int32_t* index);
KV_EXPORT void kcadSetFreeInd(int32_t type, int32_t index);

// True: this editor is of generation 3.
KV_EXPORT bool kcadIs33();

// The live settings the run-time reads.
KV_EXPORT double KCADGetGridStep();
KV_EXPORT int32_t KCADGetDigPastPoint();
KV_EXPORT int32_t KCADGetActiveCol();
KV_EXPORT int32_t KCADGetCatchCol();
KV_EXPORT int32_t kcadGetBackColor();
KV_EXPORT uint8_t KCADGetNotch();
KV_EXPORT uint8_t KCADGetArrowsProp();
KV_EXPORT uint8_t KCADGetBMPOutDown();

// The undo files of the graphics base (kcad_undo.h): nothing happens on a page the run-time
// drives (kind 4) or without a store (an embedded editor keeps none).
KV_EXPORT void CallUndoInit();
KV_EXPORT void CallUndoPut();
KV_EXPORT void CallMakeUndo();
KV_EXPORT void CallUndoFixPos();
KV_EXPORT void CallUndoRestoreFixPos();
KV_EXPORT void CallUndoTrunc(int32_t page, int32_t offset);

// The drawing panel for the run-time: screen shot and restore, caught circles
// (slots 1..5, each dimmed 5000 ms after it was lit), highlight modes, model events (the
// first argument is the model's and unused), the click counter, the preview flag, messages
// of a running model or tool, and the folders.
KV_EXPORT void KCADScreenShot();
KV_EXPORT void KCADScreenShotPut(int32_t withFound, int32_t drawActive);
KV_EXPORT void kcadShineCatchedCircle(kv::cad::TKcadCaughtCircle circle, int32_t slot);
KV_EXPORT void kcadDimDownCatchedCircle(kv::cad::TKcadCaughtCircle circle, int32_t slot);
KV_EXPORT void setModelHLMode(int32_t mode);
KV_EXPORT void setCatchHLMode(int32_t mode);
KV_EXPORT void setElemsHLMode(int32_t mode);
KV_EXPORT void SetKcadEvent(int32_t model, int32_t kind, const kv::cad::TKcadActiveArea* area);
KV_EXPORT int32_t GetKcadClick();
KV_EXPORT int32_t GetKcadPreView();
KV_EXPORT void ShowKavroMess(kv::PLongStr message);
KV_EXPORT void kcadGetConfPath(kv::PLongStr* path);
KV_EXPORT void kcadGetBlocksPath(kv::PLongStr* path);
// The settings' model folder (the platform's wide text is UTF-8).
KV_EXPORT void getModelDir(kv::PLongStr* path);
KV_EXPORT void CallKcadUpdate();
