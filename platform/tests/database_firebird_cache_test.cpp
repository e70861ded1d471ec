// The page cache the embedded engine keeps of a database a program opens.
#include <gtest/gtest.h>
#include <ibase.h>

#include <cstdlib>
#include <optional>

#include "platform/database.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::db {
namespace {

// The engine's page buffers of the open database, asked through an attachment of its own.
int PageBuffers(const std::string& path) {
  ISC_STATUS_ARRAY status{};
  isc_db_handle h = 0;
  // An attach block is a version byte, then a tag, a length and the bytes: here a user name of 6
  // characters. The array has no closing zero, so sizeof is its exact length.
  const char dpb[] = {isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
  if (isc_attach_database(status, 0, path.c_str(), &h, sizeof dpb, dpb)) return -1;
  const char items[] = {isc_info_num_buffers, isc_info_end};
  char answer[32]{};
  isc_database_info(status, &h, sizeof items, items, sizeof answer, answer);
  // The answer is the item's code, a two-byte length and the value, low byte first: length 4 and
  // bytes 58 02 00 00 (hex) give 600. Another code gives -1, which no case expects.
  const int n = answer[0] == isc_info_num_buffers ? isc_vax_integer(answer + 3, static_cast<short>(isc_vax_integer(answer + 1, 2))) : -1;
  isc_detach_database(status, &h);
  return n;
}

TEST(FirebirdCacheTest, EmbeddedDatabaseKeepsTheSetPagesOrTheDefault) {
  // Only "600" is taken; unset, empty, non-numeric, too small and negative settings give 256.
  const struct {
    std::optional<const char*> setting;
    int pages;
  } cases[] = {{std::nullopt, 256}, {"600", 600}, {"", 256}, {"many", 256}, {"10", 256}, {"-300", 256}};
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting.value_or("(unset)"));
    if (c.setting) ::setenv("KV_FIREBIRD_CACHE_PAGES", *c.setting, 1);
    else ::unsetenv("KV_FIREBIRD_CACHE_PAGES");
    test::TempDir dir;
    const std::string path = (dir / ("c" + std::to_string(i++) + ".fdb")).string();
    auto conn = NewFirebirdConnection(path, "SYSDBA", "", true);
    conn->Open();
    // Asked before Close, while conn still holds the database open.
    EXPECT_EQ(PageBuffers(path), c.pages);
    conn->Close();
  }
  ::unsetenv("KV_FIREBIRD_CACHE_PAGES");
}

}  // namespace
}  // namespace kv::platform::db
