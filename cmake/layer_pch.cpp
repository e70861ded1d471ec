// Compiles the precompiled header that the layer libraries reuse (cmake/KvModule.cmake).
