#pragma once
// The one failure of the XML graphics base: what() is the system's message (Windows-1251),
// for the editor to show.
#include <stdexcept>

namespace kv {

class eXMLBaseException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kv
