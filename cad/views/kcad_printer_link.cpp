/*
 * Holds one shared set of printer hooks and answers with a fixed page while DefaultPage is unset.
 */
#include "cad/views/kcad_printer_link.h"

namespace kv::cad {

TKcadPrinterLink& KcadPrinterLink() {
  static TKcadPrinterLink link;
  return link;
}

platform::TPrinterPage KcadDefaultPrinterPage() {
  if (KcadPrinterLink().DefaultPage) return KcadPrinterLink().DefaultPage();
  return {210, 297, 5, 600, false};
}

}  // namespace kv::cad
