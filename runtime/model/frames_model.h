#pragma once
// The class model's part of subroutine frames: METHOD calls, the IMPORT and EXPORT bindings of
// a method's variables to its object's properties, and their reading and writing around calls.
namespace kv {

// Properties bound by IMPORT are read into the current method's variables; those bound by
// EXPORT are written from them.
void QelReadImports();
void QelWriteExports();
// Before the model's objects go (a model loaded or dropped, an object unloaded or replaced):
// every exported array a frame shares with a property becomes the frame's own copy again,
// so that no variable is left with the model's freed list.
void QelDetachModelArrays();

void QelOpImport();
void QelOpExport();
void QelOpMethod();

}  // namespace kv
