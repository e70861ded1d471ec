#pragma once
// Whether a shared library is loaded in this process, for tests of what loads when.
#include <link.h>

#include <string_view>

namespace kv::test {

// A library whose file name contains `part`.
inline bool LibraryLoaded(std::string_view part) {
  struct TSearch {
    std::string_view part;
    bool found = false;
  } search{part};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<TSearch*>(data);
        if (info->dlpi_name && std::string_view(info->dlpi_name).find(s->part) != std::string_view::npos)
          s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

}  // namespace kv::test
