/*
 * Packs one entry into a zip archive in memory and unpacks an archive into a list of entries, both
 * through libzip. Each function asks Zip() for the library first and returns nothing when it
 * cannot be loaded, or when a later step fails. Much of the code settles who frees a libzip
 * source, as that passes to the archive on success and stays here on failure.
 */
#include "platform/zip_archive.h"

#include <zip.h>

#include <memory>

#include "platform/client_library.h"

namespace kv::platform {

namespace {

// libzip comes with libcrypto and libbz2: loaded when an archive is first packed or read, not
// with every start (client_library.h).
#define KV_ZIP_FUNCTIONS(X) X(zip_close) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_fclose) X(zip_file_add) X(zip_fopen_index) X(zip_fread) X(zip_get_num_entries) X(zip_open_from_source) X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_buffer_create) X(zip_source_close) X(zip_source_free) X(zip_source_keep) X(zip_source_open) X(zip_source_read) X(zip_source_seek) X(zip_source_tell) X(zip_stat_index)
struct TZipApi {
  KV_ZIP_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TZipApi>& Zip() {
  static constexpr auto find = [](void* library, TZipApi& api, std::string& failure) {
    return true KV_ZIP_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TZipApi>("libzip.so.4", find);
}

// Runs only for sources made after Zip() reported the library loaded, so the pointer it calls is
// set.
struct SourceCloser {
  void operator()(zip_source_t* s) const { Zip().api.zip_source_free(s); }
};

}  // namespace

std::optional<std::string> ZipOneEntry(std::string_view entryName, std::string_view bytes) {
  const auto& zip = Zip();
  if (!zip.loaded) return std::nullopt;
  zip_error_t error;
  zip.api.zip_error_init(&error);
  // The archive is written into a buffer source that stays ours after the archive closes.
  std::unique_ptr<zip_source_t, SourceCloser> target(zip.api.zip_source_buffer_create(nullptr, 0, 0, &error));
  zip.api.zip_error_fini(&error);
  if (!target) return std::nullopt;
  // Closing or discarding the archive gives up one reference; this second one keeps the packed
  // bytes readable afterwards.
  zip.api.zip_source_keep(target.get());
  zip_t* archive = zip.api.zip_open_from_source(target.get(), ZIP_TRUNCATE, nullptr);
  if (!archive) return std::nullopt;
  // The last argument 0 leaves the memory with the caller. libzip reads it only in zip_close, so
  // bytes must stay valid until then.
  zip_source_t* content = zip.api.zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  const std::string name(entryName);
  const zip_int64_t index = content ? zip.api.zip_file_add(archive, name.c_str(), content, ZIP_FL_ENC_GUESS) : -1;
  if (index < 0) {
    // Only a successful zip_file_add hands the source to the archive.
    if (content) zip.api.zip_source_free(content);
    zip.api.zip_discard(archive);
    return std::nullopt;
  }
  zip.api.zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6);
  // Compression and writing happen here. A failed close leaves the archive allocated, so it still
  // has to be discarded.
  if (zip.api.zip_close(archive) != 0) {
    zip.api.zip_discard(archive);
    return std::nullopt;
  }
  if (zip.api.zip_source_open(target.get()) != 0) return std::nullopt;
  zip.api.zip_source_seek(target.get(), 0, SEEK_END);
  const zip_int64_t size = zip.api.zip_source_tell(target.get());
  zip.api.zip_source_seek(target.get(), 0, SEEK_SET);
  // A failed tell gives -1: the string is then empty, read is 0, and the comparison below returns
  // nothing.
  std::string out(static_cast<size_t>(size < 0 ? 0 : size), '\0');
  const zip_int64_t read = out.empty() ? 0 : zip.api.zip_source_read(target.get(), out.data(), out.size());
  zip.api.zip_source_close(target.get());
  if (read != size) return std::nullopt;
  return out;
}

std::optional<std::vector<TZipEntry>> ZipEntries(std::string_view bytes) {
  const auto& zip = Zip();
  if (!zip.loaded) return std::nullopt;
  zip_error_t error;
  zip.api.zip_error_init(&error);
  zip_source_t* source = zip.api.zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) {
    zip.api.zip_error_fini(&error);
    return std::nullopt;
  }
  zip_t* archive = zip.api.zip_open_from_source(source, ZIP_RDONLY, &error);
  zip.api.zip_error_fini(&error);
  if (!archive) {
    // A failed open does not take the source over, while after a successful one zip_discard frees
    // it too.
    zip.api.zip_source_free(source);
    return std::nullopt;
  }
  std::vector<TZipEntry> entries;
  zip_uint64_t unpacked = 0;
  const zip_int64_t count = zip.api.zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip.api.zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      zip.api.zip_discard(archive);
      return std::nullopt;
    }
    TZipEntry entry;
    entry.name = st.name ? st.name : "";
    zip_file_t* file = zip.api.zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!file) {
      zip.api.zip_discard(archive);
      return std::nullopt;
    }
    // The entry grows with what it unpacks to, not by the size its header claims, and an
    // archive unpacks to at most kMostUnpackedBytes in memory.
    bool whole = (st.valid & ZIP_STAT_SIZE) != 0 && st.size <= kMostUnpackedBytes - unpacked;
    char chunk[65536];
    while (whole) {
      const zip_int64_t read = zip.api.zip_fread(file, chunk, sizeof chunk);
      // Checked before appending: with a stated size of 10 and 8 bytes held, a read of 5 makes 13
      // and refuses the archive. The test for a negative read must come first, as the cast would
      // turn it into a huge number.
      if (read < 0 || entry.bytes.size() + static_cast<size_t>(read) > st.size) whole = false;
      if (read <= 0 || !whole) break;
      entry.bytes.append(chunk, static_cast<size_t>(read));
    }
    zip.api.zip_fclose(file);
    // Catches an entry that ends before its stated size; one bad entry rejects the whole archive.
    if (!whole || entry.bytes.size() != st.size) {
      zip.api.zip_discard(archive);
      return std::nullopt;
    }
    // Stays within kMostUnpackedBytes because each entry was checked against the remainder, so the
    // unsigned subtraction above cannot wrap.
    unpacked += entry.bytes.size();
    entries.push_back(std::move(entry));
  }
  zip.api.zip_discard(archive);
  return entries;
}

}  // namespace kv::platform
