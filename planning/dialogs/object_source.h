#pragma once
// What the typical-process chooser needs of the project tree: the objects of given classes.
// It stands over this small interface so that the object browser frame can take its place;
// until then the model's own source lists the objects, those of classes the user may not see
// left out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::planning {

struct TObjectChoice {
  std::string Kod, ClassKod, ClassName, Name;  // Windows-1251
  uint8_t ShowKod = 1;
};

class TObjectSource {
 public:
  virtual ~TObjectSource() = default;
  // The objects of the classes (every class when empty), not deleted, ordered by code.
  virtual std::vector<TObjectChoice> Objects(const std::vector<std::string>& classes) = 0;
};

// Over the object model and the project database of the running export's data module.
std::unique_ptr<TObjectSource> ModelObjectSource();

// The selection condition of the classes: each code a literal with its quotes doubled.
std::string ClassSelection(const std::vector<std::string>& classes);

}  // namespace kv::planning
