/*
 * Reads a whole file into memory with POSIX calls; on failure it returns nothing and leaves the
 * failing call's errno for the caller.
 */
#include "FileBytes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::preview {

std::optional<Bytes> readFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return std::nullopt;
  }
  // One byte beyond the reported size lets a 10-byte file fill 10 of 11, so the next read meets
  // the end without growing the buffer.
  Bytes bytes;
  // The size is a hint: the file may change while it is read, so read until the end.
  bytes.resize(S_ISREG(status.st_mode) ? static_cast<std::size_t>(status.st_size) + 1 : 65536);
  std::size_t filled = 0;
  for (;;) {
    // With a full buffer read would be asked for zero bytes and return 0, which looks like the end
    // of the file.
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  bytes.resize(filled);
  return bytes;
}

}  // namespace qv::preview
