#include "platform/printers.h"

#include <utility>

#include "platform/ansi_text.h"

namespace kv::platform {

namespace {

struct TInstalled {
  std::string Name;
  TPrinterDriver Driver;
};

std::vector<TInstalled>& Installed() {
  static std::vector<TInstalled> printers;
  return printers;
}

}  // namespace

std::vector<std::string> PrinterNames() {
  std::vector<std::string> names;
  for (const TInstalled& p : Installed()) names.push_back(p.Name);
  return names;
}

int PrinterIndex(const std::string& name) {
  const auto& all = Installed();
  for (size_t i = 0; i < all.size(); ++i)
    if (AnsiSameText(all[i].Name, name)) return static_cast<int>(i);
  return -1;
}

int InstallPrinter(const std::string& name, TPrinterDriver driver) {
  const int at = PrinterIndex(name);
  if (at >= 0) {
    Installed()[static_cast<size_t>(at)].Driver = std::move(driver);
    return at;
  }
  Installed().push_back({name, std::move(driver)});
  return static_cast<int>(Installed().size() - 1);
}

void RemovePrinter(const std::string& name) {
  const int at = PrinterIndex(name);
  if (at >= 0) Installed().erase(Installed().begin() + at);
}

bool SendToPrinter(int index, TPrintJob job) {
  auto& all = Installed();
  if (index < 0 || static_cast<size_t>(index) >= all.size() || !all[static_cast<size_t>(index)].Driver) return false;
  // A copy: the driver may install or remove printers while it works.
  const TPrinterDriver driver = all[static_cast<size_t>(index)].Driver;
  driver(std::move(job));
  return true;
}

}  // namespace kv::platform
