#pragma once
// The surface access cache behind the GM3 module's hooks (cache reset at module start, grid
// size, open, close and sample), through which GM3INFO and the curves on surfaces read
// stored surfaces.
namespace kv {

void Gm3InstallSurfaceCacheHooks();

}  // namespace kv
