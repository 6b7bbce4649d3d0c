// Settings-file storage (see profile_file.h).
#include "platform/profile_file.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/regular_file.h"

namespace {

// Counts milliseconds of sleep between lock attempts, not clock time.
constexpr int LOCK_WAIT_MS = 5000;
int file_reads = 0;

profile_file_id Id_of(const struct stat& st) {
  profile_file_id id;
  id.dev = static_cast<uint64_t>(st.st_dev);
  id.ino = static_cast<uint64_t>(st.st_ino);
  id.size = static_cast<uint64_t>(st.st_size);
  id.mtime_sec = st.st_mtim.tv_sec;
  id.mtime_nsec = st.st_mtim.tv_nsec;
  return id;
}

// The status of a stat result: only a regular file of a sane size is read.
int Check(const struct stat& st, std::string* why) {
  // The type is tested first because st_size says nothing useful about a FIFO or a device.
  if (!S_ISREG(st.st_mode)) {
    *why = "not a regular file";
    return PF_FAILED;
  }
  if (static_cast<uint64_t>(st.st_size) > PROFILE_MAX_BYTES) {
    *why = "larger than " + std::to_string(PROFILE_MAX_BYTES) + " bytes";
    return PF_FAILED;
  }
  return PF_OK;
}

int Errno_status(std::string* why) {
  // A missing file leaves *why untouched, since callers treat it as a normal case and not as an
  // error.
  if (errno == ENOENT) return PF_MISSING;
  *why = File_error_text(errno);
  return PF_FAILED;
}

bool Write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so done advances by what was accepted and the rest is
    // offered again.
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

void Sleep_ms(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

// The identity is filled in before the check, so a refused file still reports which version was
// refused; a missing one leaves *id as it was.
int Profile_file_stat(const std::string& path, profile_file_id* id, std::string* why) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0)
    return path.empty() ? PF_MISSING : Errno_status(why);
  *id = Id_of(st);
  return Check(st, why);
}

int Profile_file_read(const std::string& path, std::string* text, profile_file_id* id,
                      std::string* why) {
  text->clear();
  int status = Profile_file_stat(path, id, why);
  if (status != PF_OK) return status;
  // Should the name have become a FIFO since, opening it must not wait for a
  // writer.
  int fd = Regular_open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) return Errno_status(why);
  struct stat st;
  // The name may lead to another file since the stat above, so the check is repeated on the open
  // descriptor, and the identity taken from it belongs to the bytes actually read.
  status = fstat(fd, &st) != 0 ? Errno_status(why) : Check(st, why);
  if (status == PF_OK) {
    *id = Id_of(st);
    file_reads++;
    // One byte more than allowed tells a file that grew past the limit.
    char buf[65536];
    for (;;) {
      ssize_t n = read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        status = Errno_status(why);
        break;
      }
      if (n == 0) break;
      text->append(buf, static_cast<size_t>(n));
      // Sixteen full buffers of 65536 bytes make exactly 1048576, which still passes; one further
      // byte ends the read as too large.
      if (text->size() > PROFILE_MAX_BYTES) {
        *why = "larger than " + std::to_string(PROFILE_MAX_BYTES) + " bytes";
        status = PF_FAILED;
        break;
      }
    }
  }
  close(fd);
  // Text gathered before a failure is dropped, so a caller never sees part of a file.
  if (status != PF_OK) text->clear();
  return status;
}

int Profile_file_reads() { return file_reads; }

bool Profile_make_dirs(const std::string& dir) {
  std::string part;
  for (size_t i = 0; i <= dir.size(); i++) {
    if (i == dir.size() || dir[i] == '/') {
      // For "/a/b" part is empty at the first slash and skipped, then "/a" and "/a/b" are made in
      // turn. On failure errno still holds mkdir's reason, which the callers put into *why.
      if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < dir.size()) part.push_back(dir[i]);
  }
  return true;
}

int Profile_file_lock(const std::string& path, std::string* why) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && !Profile_make_dirs(path.substr(0, slash))) {
    *why = std::string("cannot create its directory: ") + strerror(errno);
    return -1;
  }
  // The lock needs a file of its own: Profile_file_replace renames a new inode over path, and a
  // lock on the settings file would stay with the old one.
  std::string lock = path + ".lock";
  int fd = Regular_open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  if (fd < 0) {
    *why = std::string(lock.substr(lock.rfind('/') + 1)) + ": " + File_error_text(errno);
    return -1;
  }
  // Tries at 0, 10, 20 and so on up to 5000, so at most 501 attempts with 500 sleeps between them.
  for (int waited = 0;; waited += 10) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *why = std::string("cannot lock: ") + strerror(errno);
      break;
    }
    if (waited >= LOCK_WAIT_MS) {
      *why = "another program holds its lock";
      break;
    }
    Sleep_ms(10);
  }
  close(fd);
  return -1;
}

void Profile_file_unlock(int handle) {
  if (handle >= 0) close(handle);  // closing releases the lock
}

bool Profile_file_replace(const std::string& path, const std::string& text, std::string* why) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && !Profile_make_dirs(path.substr(0, slash))) {
    *why = std::string("cannot create its directory: ") + strerror(errno);
    return false;
  }
  struct stat old;
  bool had_old = stat(path.c_str(), &old) == 0;
  // Lying in the same directory keeps the rename within one file system, and the process id keeps
  // programs from sharing a temporary name.
  std::string tmp = path + ".tmp" + std::to_string(getpid());
  // A new settings file is the user's alone; one that was there keeps the
  // permissions the user gave it.
  int fd = Regular_open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) {
    *why = File_error_text(errno);
    return false;
  }
  // The mode given to open is reduced by the umask, so the old permissions are set explicitly,
  // before any text is written.
  if (had_old) (void)fchmod(fd, old.st_mode & 07777);
  // The data must reach the disk before the rename, or a crash could leave the name on an
  // incomplete file.
  bool ok = Write_all(fd, text) && fsync(fd) == 0;
  // Saved here because close and unlink may overwrite errno.
  int err = errno;
  ok = (close(fd) == 0) && ok;
  if (ok && rename(tmp.c_str(), path.c_str()) != 0) {
    err = errno;
    ok = false;
  }
  if (!ok) {
    *why = strerror(err);
    unlink(tmp.c_str());
  }
  return ok;
}
