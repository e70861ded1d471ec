/*
 * Maps a regular file read-only and owns the mapping until the object is destroyed or another file
 * is mapped.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kv::platform {

TMappedFile::TMappedFile(TMappedFile&& other) noexcept : data_(other.data_), size_(other.size_) {
  // The source is emptied so that its destructor does not unmap the same memory again.
  other.data_ = nullptr;
  other.size_ = 0;
}

TMappedFile::~TMappedFile() {
  if (data_) ::munmap(const_cast<char*>(data_), size_);
}

int TMappedFile::Open(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno ? errno : ENOENT;
  struct stat st {};
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* m = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (m != MAP_FAILED) {
      ::madvise(m, static_cast<size_t>(st.st_size), MADV_SEQUENTIAL);
      // An earlier mapping is released only once the new one exists; views taken from Bytes before
      // end here.
      if (data_) ::munmap(const_cast<char*>(data_), size_);
      data_ = static_cast<const char*>(m);
      size_ = static_cast<size_t>(st.st_size);
    }
  }
  ::close(fd);
  // The mapping outlives the closed descriptor. A failed mmap still returns 0, since the file did
  // open.
  return error;
}

void AdviseHugePages(void* memory, size_t size) { ::madvise(memory, size, MADV_HUGEPAGE); }

}  // namespace kv::platform
