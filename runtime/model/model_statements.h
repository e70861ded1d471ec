#pragma once
// The statements on the class model: GETPROP and PUTPROP (a property by path), SAVEMODEL,
// LOADMODEL (with its IMPORT, RESET and VIRTUAL forms) and UNLOADMODEL.

#include <string>

namespace kv {

// Enters the model statements and METHOD, IMPORT and EXPORT into the opcode table (after
// QelFillOpcodeTable) and links the frames to the model.
void QelInstallModelStatements();

void QelOpUnloadModel();
void QelOpGetProp();
void QelOpPutProp();
void QelOpSaveModel();
void QelOpLoadModel();

// LOADMODEL file, RESET method ends the running program and leaves the request here; the
// one who ran the loop takes it (false when there is none).
bool QelTakeModelReset(std::string& file, std::string& method);
// The request's file becomes the model as in the plain form (errors reported); false when
// there is no model then.
bool QelLoadModelForReset(const std::string& file);

}  // namespace kv
