// The file calls over POSIX (see files.h).
#include "slib/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "platform/regular_file.h"
#include "slib/rtim.h"

namespace {

// Puts the unit's file calls over POSIX and lets a test stop its file changes at a chosen count.
// Opens go through Open, which translates the flags; most changing calls first ask Fault_pass,
// while data writes ask File_fault_take, which can also shorten them. Both advance the one
// counter, writes, and compare it with fault.at, so a fault that has struck stays struck until
// File_fault_writes sets it again. The no_space flag works apart from this and uses up no count.
struct write_fault {
  long at = 0;  // File_write count at which the fault strikes; 0 none
  // Bytes the striking write may still put out; negative makes it fail outright.
  int keep = 0;
};
write_fault fault;
// Runs on from the start and is not reset when a fault is set, so fault.at is an absolute count.
long writes = 0;
bool no_space = false;  // File_fault_no_space

// A write or growth while the disk counts as full: false, errno ENOSPC.
bool Space_left() {
  if (!no_space) return true;
  errno = ENOSPC;
  return false;
}

// The two low bits are a choice, not flags: 0x102 (create, read-write) gives 2 and so O_RDWR.
// O_CLOEXEC keeps handles from leaking into programs the unit starts.
int Host_flags(int flags) {
  int f = O_CLOEXEC;
  switch (flags & 3) {
    case FILE_WRONLY: f |= O_WRONLY; break;
    case FILE_RDWR: f |= O_RDWR; break;
    default: f |= O_RDONLY; break;
  }
  if (flags & FILE_CREAT) f |= O_CREAT;
  if (flags & FILE_TRUNC) f |= O_TRUNC;
  if (flags & FILE_APPEND) f |= O_APPEND;
  if (flags & FILE_EXCL) f |= O_EXCL;
  if (flags & FILE_NOFOLLOW) f |= O_NOFOLLOW;
  return f;
}

// A call that changes a file: false (errno EIO) once the fault has struck,
// as if the program had stopped before it.
bool Fault_pass() {
  ++writes;
  // Not ==, so that every later call fails too.
  if (fault.at && writes >= fault.at) {
    errno = EIO;
    return false;
  }
  return true;
}

// Opens a regular file; a call that may make or cut one counts as a change.
int Open(const char* name, int flags) {
  // A plain open changes nothing on disk and is not counted.
  if ((flags & (FILE_CREAT | FILE_TRUNC)) && !Fault_pass()) return -1;
  return Regular_open(name, Host_flags(flags), 0600);
}

}  // namespace

char* File_getcwd(char* buffer, int size) {
  // A negative size would turn into a huge size_t.
  return size > 0 ? getcwd(buffer, static_cast<size_t>(size)) : nullptr;
}

// POSIX removes a file whatever its mode; the directory decides.
int File_delete(const char* name) { return Fault_pass() ? unlink(name) : -1; }

int File_open_create(const char* name, int flags) { return Open(name, flags | FILE_CREAT); }

int File_open_trunc(const char* name, int flags) {
  return Open(name, flags | FILE_CREAT | FILE_TRUNC);
}

int File_open(const char* name, int flags) { return Open(name, flags); }

const char* File_why(int err) { return File_error_text(err); }

int File_stat(const char* name, struct stat* st) { return stat(name, st); }
int File_lstat(const char* name, struct stat* st) { return lstat(name, st); }
int File_fstat(int handle, struct stat* st) { return fstat(handle, st); }

bool File_is_dir(const char* name) {
  struct stat st;
  return name && stat(name, &st) == 0 && S_ISDIR(st.st_mode);
}

int File_access(const char* name, int mode) { return access(name, mode); }

int File_rename(const char* old_name, const char* new_name) {
  return Fault_pass() && rename(old_name, new_name) == 0 ? 0 : -1;
}

// The XXXXXX in templ is overwritten with the name chosen, so templ must be writable memory.
int File_make_temp(char* templ) { return Fault_pass() ? mkostemp(templ, O_CLOEXEC) : -1; }

int File_make_dir(const char* name) { return Fault_pass() && mkdir(name, 0700) == 0 ? 0 : -1; }

// Names come unsorted, in directory order. The name passed to each lasts only until the next entry
// is read, so each must copy what it keeps.
int File_list(const char* dir, void (*each)(const char* name, void* ctx), void* ctx) {
  DIR* d = opendir(dir && dir[0] ? dir : ".");
  if (!d) return -1;
  while (const dirent* e = readdir(d))
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) each(e->d_name, ctx);
  closedir(d);
  return 0;
}

int File_reserve(int handle, long size) {
  int r;
  // posix_fallocate returns its error instead of setting errno, hence the test of r for an
  // interrupted call.
  do r = posix_fallocate(handle, 0, size);
  while (r == EINTR);
  return r;
}

int File_exchange(const char* a, const char* b) {
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

// The lock belongs to this opening of the file: a second open of the same name, even in this
// process, is refused it.
int File_lock(int handle) { return flock(handle, LOCK_EX | LOCK_NB); }

int File_read(int handle, void* buffer, int n) {
  if (n < 0) return -1;
  return static_cast<int>(read(handle, buffer, static_cast<size_t>(n)));
}

int File_fault_take(int n) {
  if (n < 0) return -1;
  ++writes;
  if (fault.at && writes >= fault.at) {
    // With keep 3, a striking write of 10 bytes gets 3 and the next one gets -1.
    if (writes > fault.at || fault.keep < 0) return -1;
    if (fault.keep < n) n = fault.keep;
  }
  return n;
}

bool File_fault_struck() { return fault.at && writes >= fault.at; }

int File_write(int handle, const void* buffer, int n) {
  // Tested before counting, so a write refused for a full disk does not bring the fault nearer.
  if (!Space_left()) return -1;
  n = File_fault_take(n);
  if (n < 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(write(handle, buffer, static_cast<size_t>(n)));
}

int File_pread(int handle, void* buffer, int n, long offset) {
  if (n < 0) return -1;
  return static_cast<int>(pread(handle, buffer, static_cast<size_t>(n), offset));
}

int File_pwrite(int handle, const void* buffer, int n, long offset) {
  if (!Space_left()) return -1;
  n = File_fault_take(n);
  if (n < 0) {
    errno = EIO;
    return -1;
  }
  return static_cast<int>(pwrite(handle, buffer, static_cast<size_t>(n), offset));
}

int File_close(int handle) { return close(handle); }

long File_seek(int handle, long offset, int whence) {
  return static_cast<long>(lseek(handle, offset, whence));
}

// For a 100-byte file, offset 250 grows it with zeros and returns 250; offset 40 returns 40 and
// leaves the size alone.
long File_seek_extend(int handle, long offset) {
  long end = File_seek(handle, 0, SEEK_END);
  if (end < 0) return -1;
  if (end < offset) {
    if (!Space_left() || !Fault_pass() || ftruncate(handle, offset) != 0) return -1;
    return File_seek(handle, 0, SEEK_END);
  }
  if (end > offset) return File_seek(handle, offset, SEEK_SET);
  return end;
}

long File_set_size(int handle, long size) {
  long end = File_seek(handle, 0, SEEK_END);
  // An unchanged size counts as no change; the position is left at the end.
  if (end < 0 || end == size) return end;
  if (size < 0 || !Fault_pass() || ftruncate(handle, size) != 0) return -1;
  return File_seek(handle, 0, SEEK_END);
}

int File_sync(int handle) { return Fault_pass() ? fsync(handle) : -1; }
int File_datasync(int handle) { return Fault_pass() ? fdatasync(handle) : -1; }

// A new or renamed entry is sure to survive a power loss only once its directory is flushed. "a/b"
// flushes "a", "/b" flushes "/", and "b" flushes ".".
int File_sync_dir(const char* name) {
  char dir[FILE_NAME_MAX];
  const char* slash = strrchr(name, '/');
  if (!slash) {
    strcpy(dir, ".");
  } else {
    size_t n = static_cast<size_t>(slash - name);
    if (n == 0) n = 1;  // the root
    // Leaves room for the closing NUL.
    if (n >= sizeof dir) return -1;
    memcpy(dir, name, n);
    dir[n] = '\0';
  }
  if (!Fault_pass()) return -1;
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

uint32_t File_fmtime_local(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0) return 0;
  return Local_of_utc(static_cast<uint32_t>(st.st_mtime));
}

int File_set_mtime(const char* name, uint32_t local_secs) {
  struct utimbuf t;
  t.actime = t.modtime = static_cast<time_t>(Utc_of_local(local_secs));
  return Fault_pass() ? utime(name, &t) : -1;
}

// Either out may be null. An existing file's mode includes its type bits, so it is never 0.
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
  // The result is not needed here: a short write marks rf failed, and the commit gives the answer.
  Replace_write(&rf, buffer, length);
  return Replace_commit(&rf, local_mtime);
}

void* File_map(int handle, void* addr, long size) {
  // MAP_FIXED silently replaces any mapping in the range, so the caller must own all of it.
  void* p = mmap(addr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                 handle, 0);
  return p == MAP_FAILED ? nullptr : p;
}

int File_map_sync(void* addr, long len) {
  return Fault_pass() ? msync(addr, static_cast<size_t>(len), MS_SYNC) : -1;
}

// The range keeps its address but now reads as zeros, so its contents must be copied out
// beforehand.
bool File_unmap_keep(void* addr, long size) {
  return mmap(addr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED;
}

void File_fault_writes(int nth, int keep) {
  // With writes at 12, nth 3 gives 15: two calls pass and the third fails.
  fault.at = nth > 0 ? writes + nth : 0;
  fault.keep = keep;
}

long File_write_count() { return writes; }

void File_fault_no_space(bool on) { no_space = on; }
