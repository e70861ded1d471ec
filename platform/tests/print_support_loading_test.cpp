// The system's print support comes with the first printer asked for, not with the process nor
// with a PDF page drawn on the printer's canvas.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/printers.h"
#include "tests/support/loaded_libraries.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

using test::LibraryLoaded;

// Asked of a fresh run of the program: in this one an earlier test may have made an editor,
// whose component brings Qt's print support with it.
TEST(PrintSupportModule, LoadedWithTheFirstPrinterAskedFor) {
  EXPECT_EXIT(
      {
        if (LibraryLoaded("kv_printsupport") || LibraryLoaded("Qt6PrintSupport")) std::_Exit(1);
        test::TempDir dir;
        TPrinterCanvas canvas;
        if (!canvas.BeginDoc((dir / "page.pdf").string(), TPrinterPage{})) std::_Exit(2);
        canvas.MoveTo(0, 0);
        canvas.LineTo(100, 100);
        if (!canvas.EndDoc() || !LibraryLoaded("libQt6Gui")) std::_Exit(3);
        // A PDF page needs no printer.
        if (LibraryLoaded("kv_printsupport") || LibraryLoaded("Qt6PrintSupport")) std::_Exit(4);
        PrinterNames();
        std::_Exit(LibraryLoaded("kv_printsupport") && LibraryLoaded("Qt6PrintSupport") ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv::platform
