#include "platform/zip_archive.h"

#include <zip.h>

#include <memory>

namespace kv::platform {

namespace {

struct SourceCloser {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};

}  // namespace

std::optional<std::string> ZipOneEntry(std::string_view entryName, std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The archive is written into a buffer source that stays ours after the archive closes.
  std::unique_ptr<zip_source_t, SourceCloser> target(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_error_fini(&error);
  if (!target) return std::nullopt;
  zip_source_keep(target.get());
  zip_t* archive = zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr);
  if (!archive) return std::nullopt;
  zip_source_t* content = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  const std::string name(entryName);
  const zip_int64_t index = content ? zip_file_add(archive, name.c_str(), content, ZIP_FL_ENC_GUESS) : -1;
  if (index < 0) {
    if (content) zip_source_free(content);
    zip_discard(archive);
    return std::nullopt;
  }
  zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    return std::nullopt;
  }
  if (zip_source_open(target.get()) != 0) return std::nullopt;
  zip_source_seek(target.get(), 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target.get());
  zip_source_seek(target.get(), 0, SEEK_SET);
  std::string out(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  const zip_int64_t read = out.empty() ? 0 : zip_source_read(target.get(), out.data(), out.size());
  zip_source_close(target.get());
  if (read != size) return std::nullopt;
  return out;
}

std::optional<std::vector<TZipEntry>> ZipEntries(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  zip_error_fini(&error);
  if (!archive) {
    zip_source_free(source);
    return std::nullopt;
  }
  std::vector<TZipEntry> entries;
  zip_uint64_t unpacked = 0;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      zip_discard(archive);
      return std::nullopt;
    }
    TZipEntry entry;
    entry.name = st.name ? st.name : "";
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!file) {
      zip_discard(archive);
      return std::nullopt;
    }
    // The entry grows with what it unpacks to, not by the size its header claims, and an
    // archive unpacks to at most kMostUnpackedBytes in memory.
    bool whole = (st.valid & ZIP_STAT_SIZE) != 0 && st.size <= kMostUnpackedBytes - unpacked;
    char chunk[65536];
    while (whole) {
      const zip_int64_t read = zip_fread(file, chunk, sizeof chunk);
      if (read < 0 || entry.bytes.size() + static_cast<size_t>(read) > st.size) whole = false;
      if (read <= 0 || !whole) break;
      entry.bytes.append(chunk, static_cast<size_t>(read));
    }
    zip_fclose(file);
    if (!whole || entry.bytes.size() != st.size) {
      zip_discard(archive);
      return std::nullopt;
    }
    unpacked += entry.bytes.size();
    entries.push_back(std::move(entry));
  }
  zip_discard(archive);
  return entries;
}

}  // namespace kv::platform
