#pragma once
// System libraries that few runs need (the database clients) are loaded when first used, not
// with the executable: loading one with the libraries it needs costs every start of every
// program. Each user lists the functions it calls and calls them through a table of
// pointers, filled by name once:
//
//   #define KV_SOME_FUNCTIONS(X) X(some_open) X(some_close)
//   struct TSomeApi { KV_SOME_FUNCTIONS(KV_CLIENT_POINTER) };
//   static constexpr auto find = [](void* library, TSomeApi& api, std::string& failure) {
//     return true KV_SOME_FUNCTIONS(KV_CLIENT_FIND);
//   };
//   const auto& some = LoadClientLibrary<TSomeApi>("libsome.so.1", find);
//   if (!some.loaded) ... some.failure says why ...
//
// The library stays loaded until the process ends.
#include <dlfcn.h>

#include <string>

namespace kv::platform {

// A member of the table for the function `name` of the library's header.
#define KV_CLIENT_POINTER(name) decltype(&::name) name = nullptr;
// Looks `name` up into the table inside the lambda given to LoadClientLibrary.
#define KV_CLIENT_FIND(name) &&FindClientFunction(library, #name, api.name, failure)

// False when the library has no such function; `failure` then names it.
template <class F>
bool FindClientFunction(void* library, const char* name, F& function, std::string& failure) {
  function = reinterpret_cast<F>(dlsym(library, name));
  if (!function) failure = std::string("no function ") + name + " in the library";
  return function != nullptr;
}

template <class Table>
struct TClientLibrary {
  Table api;
  bool loaded = false;
  std::string failure;  // why it is not loaded
};

// The library `soname` with its table, loaded and filled by `find` on the first call.
template <class Table, class Find>
const TClientLibrary<Table>& LoadClientLibrary(const char* soname, Find find) {
  static const TClientLibrary<Table> library = [&] {
    TClientLibrary<Table> l;
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      l.failure = dlerror();
      return l;
    }
    l.loaded = find(handle, l.api, l.failure);
    return l;
  }();
  return library;
}

}  // namespace kv::platform
