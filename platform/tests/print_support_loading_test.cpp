// The system's print support comes with the first printer asked for, not with the process nor
// with a PDF page drawn on the printer's canvas.
#include <link.h>

#include <gtest/gtest.h>

#include <string_view>

#include "platform/printers.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Whether a library whose file name contains `part` is loaded in this process.
bool Loaded(std::string_view part) {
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

TEST(PrintSupportModule, LoadedWithTheFirstPrinterAskedFor) {
  ASSERT_FALSE(Loaded("kv_printsupport"));
  ASSERT_FALSE(Loaded("Qt6PrintSupport"));
  test::TempDir dir;
  TPrinterCanvas canvas;
  ASSERT_TRUE(canvas.BeginDoc((dir / "page.pdf").string(), TPrinterPage{}));
  canvas.MoveTo(0, 0);
  canvas.LineTo(100, 100);
  ASSERT_TRUE(canvas.EndDoc());
  EXPECT_TRUE(Loaded("libQt6Gui"));
  EXPECT_FALSE(Loaded("kv_printsupport")) << "a PDF page needs no printer";
  EXPECT_FALSE(Loaded("Qt6PrintSupport"));
  PrinterNames();
  EXPECT_TRUE(Loaded("kv_printsupport"));
  EXPECT_TRUE(Loaded("Qt6PrintSupport"));
}

}  // namespace
}  // namespace kv::platform
