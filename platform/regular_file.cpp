// Regular files only (see regular_file.h).
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char* File_error_text(int err) {
  return err == ERR_NOT_REGULAR ? "not a regular file" : strerror(err);
}

int Regular_write_target(const char* path, char* out, size_t size) {
  struct stat st;
  if (lstat(path, &st) != 0) {
    if (errno != ENOENT) return -1;
    st.st_mode = S_IFREG;  // nothing there yet: the writer makes a regular file
  } else if (S_ISLNK(st.st_mode)) {
    // Replacing the link itself would drop it: the write goes to where it
    // leads, which must be a regular file already.
    if (stat(path, &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
      errno = ERR_NOT_REGULAR;
      return -1;
    }
    char* real = realpath(path, nullptr);
    if (!real) return -1;
    const size_t n = strlen(real);
    const bool fits = n < size;
    if (fits) memcpy(out, real, n + 1);
    free(real);
    if (!fits) {
      errno = ENAMETOOLONG;
      return -1;
    }
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    errno = ERR_NOT_REGULAR;
    return -1;
  }
  const size_t n = strlen(path);
  if (n >= size) {
    errno = ENAMETOOLONG;
    return -1;
  }
  memcpy(out, path, n + 1);
  return 0;
}

int Regular_plain_target(const char* path) {
  struct stat st;
  if (lstat(path, &st) != 0) return errno == ENOENT ? 0 : -1;
  if (S_ISREG(st.st_mode)) return 0;
  errno = ERR_NOT_REGULAR;
  return -1;
}

int Regular_open(const char* path, int oflags, unsigned mode) {
  // Anything else is not even opened (opening a device can do something).
  const bool follow = !(oflags & O_NOFOLLOW);
  struct stat st;
  if ((follow ? stat(path, &st) : lstat(path, &st)) == 0) {
    if (!S_ISREG(st.st_mode)) {
      errno = ERR_NOT_REGULAR;
      return -1;
    }
  } else if (errno == ENOENT && (oflags & O_CREAT) && lstat(path, &st) == 0) {
    errno = ENOENT;  // a link to nothing: no file is made where it points
    return -1;
  }
  // Non-blocking and without taking a terminal until the kind is known: a
  // FIFO would otherwise wait for its other end.
  const int fd = open(path, oflags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) {
    // A directory opened for writing, a FIFO without a reader, a device
    // without its driver, a link not followed: all the same refusal.
    if (errno == EISDIR || errno == ENXIO || errno == ENODEV || (!follow && errno == ELOOP))
      errno = ERR_NOT_REGULAR;
    return -1;
  }
  // It may have changed since it was looked at.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = fstat(fd, &st) != 0 ? errno : ERR_NOT_REGULAR;
    close(fd);
    errno = err;
    return -1;
  }
  if (!(oflags & O_NONBLOCK)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}
