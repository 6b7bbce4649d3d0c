// The file calls over POSIX (see files.h).
#include "slib/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "slib/rtim.h"

namespace {

struct write_fault {
  long at = 0;  // File_write count at which the fault strikes; 0 none
  int keep = 0;
};
write_fault fault;
long writes = 0;

int Host_flags(int flags) {
  int f = O_CLOEXEC;
  switch (flags & 3) {
    case FILE_WRONLY: f |= O_WRONLY; break;
    case FILE_RDWR: f |= O_RDWR; break;
    default: f |= O_RDONLY; break;
  }
  if (flags & FILE_CREAT) f |= O_CREAT;
  if (flags & FILE_TRUNC) f |= O_TRUNC;
  return f;
}

}  // namespace

char* File_getcwd(char* buffer, int size) {
  return size > 0 ? getcwd(buffer, static_cast<size_t>(size)) : nullptr;
}

// POSIX removes a file whatever its mode; the directory decides.
int File_delete(const char* name) { return unlink(name); }

int File_open_create(const char* name, int flags) {
  return open(name, Host_flags(flags | FILE_CREAT), 0600);
}

int File_open_trunc(const char* name, int flags) {
  return open(name, Host_flags(flags | FILE_CREAT | FILE_TRUNC), 0600);
}

int File_open(const char* name, int flags) { return open(name, Host_flags(flags), 0600); }

int File_stat(const char* name, struct stat* st) { return stat(name, st); }

int File_rename(const char* old_name, const char* new_name) {
  return rename(old_name, new_name) == 0 ? 0 : -1;
}

int File_read(int handle, void* buffer, int n) {
  if (n < 0) return -1;
  return static_cast<int>(read(handle, buffer, static_cast<size_t>(n)));
}

int File_fault_take(int n) {
  if (n < 0) return -1;
  ++writes;
  if (fault.at && writes >= fault.at) {
    if (writes > fault.at || fault.keep < 0) return -1;
    if (fault.keep < n) n = fault.keep;
  }
  return n;
}

bool File_fault_struck() { return fault.at && writes >= fault.at; }

int File_write(int handle, const void* buffer, int n) {
  n = File_fault_take(n);
  if (n < 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(write(handle, buffer, static_cast<size_t>(n)));
}

int File_close(int handle) { return close(handle); }

long File_seek(int handle, long offset, int whence) {
  return static_cast<long>(lseek(handle, offset, whence));
}

long File_seek_extend(int handle, long offset) {
  long end = File_seek(handle, 0, SEEK_END);
  if (end < 0) return -1;
  if (end < offset) {
    if (ftruncate(handle, offset) != 0) return -1;
    return File_seek(handle, 0, SEEK_END);
  }
  if (end > offset) return File_seek(handle, offset, SEEK_SET);
  return end;
}

long File_set_size(int handle, long size) {
  long end = File_seek(handle, 0, SEEK_END);
  if (end < 0 || end == size) return end;
  if (size < 0 || ftruncate(handle, size) != 0) return -1;
  return File_seek(handle, 0, SEEK_END);
}

int File_sync(int handle) { return fsync(handle); }

int File_sync_dir(const char* name) {
  char dir[FILE_NAME_MAX];
  const char* slash = strrchr(name, '/');
  if (!slash) {
    strcpy(dir, ".");
  } else {
    size_t n = static_cast<size_t>(slash - name);
    if (n == 0) n = 1;  // the root
    if (n >= sizeof dir) return -1;
    memcpy(dir, name, n);
    dir[n] = '\0';
  }
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int r = fsync(fd);
  close(fd);
  return r;
}

uint32_t File_mtime_local(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return 0;
  return Local_of_utc(static_cast<uint32_t>(st.st_mtime));
}

int File_set_mtime(const char* name, uint32_t local_secs) {
  struct utimbuf t;
  t.actime = t.modtime = static_cast<time_t>(Utc_of_local(local_secs));
  return utime(name, &t);
}

int File_size_time(const char* name, uint32_t* local_mtime, long* size) {
  struct stat st;
  if (stat(name, &st) != 0) {
    if (local_mtime) *local_mtime = 0;
    if (size) *size = 0;
    return 0;
  }
  if (local_mtime) *local_mtime = Local_of_utc(static_cast<uint32_t>(st.st_mtime));
  if (size) *size = static_cast<long>(st.st_size);
  return static_cast<int>(st.st_mode);
}

bool File_write_whole(const void* buffer, const char* name, int length, uint32_t local_mtime) {
  replace_file rf;
  if (length < 0 || Replace_open(&rf, name) < 0) return false;
  Replace_write(&rf, buffer, length);
  return Replace_commit(&rf, local_mtime);
}

void File_fault_writes(int nth, int keep) {
  fault.at = nth > 0 ? writes + nth : 0;
  fault.keep = keep;
}

long File_write_count() { return writes; }
