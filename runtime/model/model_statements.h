#pragma once
// The statements on the class model: GETPROP and PUTPROP (a property by path), SAVEMODEL,
// LOADMODEL (with its IMPORT, RESET and VIRTUAL forms) and UNLOADMODEL.

namespace kv {

// Enters the model statements and METHOD, IMPORT and EXPORT into the opcode table (after
// QelFillOpcodeTable) and links the frames to the model.
void QelInstallModelStatements();

void QelOpUnloadModel();
void QelOpGetProp();
void QelOpPutProp();
void QelOpSaveModel();
void QelOpLoadModel();

}  // namespace kv
