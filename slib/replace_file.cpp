// The replace-file writer (see files.h).
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "slib/files.h"

namespace {

// The characters mkstemp makes a temporary's name unique with ("XXXXXX").
constexpr size_t TEMP_UNIQUE = 6;

// Opens the temporary beside rf->target.
int Open_temp(replace_file* rf) {
  const char* target = rf->target;
  // The temporary sits beside the target, so the rename stays in one file
  // system; the leading dot keeps it out of listings and masks.
  const char* slash = strrchr(target, '/');
  const int dir_len = slash ? static_cast<int>(slash - target + 1) : 0;
  const int len =
      snprintf(rf->temp, sizeof rf->temp, "%.*s.%s.XXXXXX", dir_len, target, target + dir_len);
  if (len < 0 || len >= static_cast<int>(sizeof rf->temp)) {
    rf->temp[0] = '\0';
    errno = ENAMETOOLONG;
    return -1;
  }
  rf->handle = File_make_temp(rf->temp);
  if (rf->handle < 0) rf->temp[0] = '\0';
  return rf->handle;
}

// Empties the writer; false (errno ENOENT) for an empty target.
bool Start(replace_file* rf, const char* target) {
  rf->handle = -1;
  rf->failed = false;
  rf->temp[0] = '\0';
  if (target[0]) return true;
  errno = ENOENT;
  return false;
}

}  // namespace

int Replace_open(replace_file* rf, const char* target) {
  if (!Start(rf, target)) return -1;
  if (Regular_write_target(target, rf->target, sizeof rf->target) != 0) return -1;
  return Open_temp(rf);
}

int Replace_open_plain(replace_file* rf, const char* target) {
  if (!Start(rf, target)) return -1;
  if (Regular_plain_target(target) != 0) return -1;
  const size_t n = strlen(target);
  if (n >= sizeof rf->target) {
    errno = ENAMETOOLONG;
    return -1;
  }
  memcpy(rf->target, target, n + 1);
  return Open_temp(rf);
}

int Replace_write(replace_file* rf, const void* buffer, int n) {
  if (rf->handle < 0 || rf->failed) return 0;
  const char* p = static_cast<const char*>(buffer);
  int done = 0;
  while (done < n) {
    int w = File_write(rf->handle, p + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      rf->failed = true;
      break;
    }
    done += w;
  }
  return done;
}

bool Replace_commit(replace_file* rf, uint32_t local_mtime) {
  if (rf->handle < 0) return false;
  bool ok = !rf->failed && File_sync(rf->handle) == 0;
  ok = File_close(rf->handle) == 0 && ok;
  rf->handle = -1;
  if (ok && local_mtime) ok = File_set_mtime(rf->temp, local_mtime) == 0;
  if (ok) ok = File_rename(rf->temp, rf->target) == 0;
  if (!ok) {
    Replace_abandon(rf);
    return false;
  }
  rf->temp[0] = '\0';
  File_sync_dir(rf->target);
  return true;
}

void Replace_abandon(replace_file* rf) {
  if (rf->handle >= 0) File_close(rf->handle);
  rf->handle = -1;
  // Our own temporary goes even after a simulated stop.
  if (rf->temp[0]) unlink(rf->temp);
  rf->temp[0] = '\0';
}

bool Replace_temporary_name(const char* name) {
  const size_t n = strlen(name);
  if (n < 3 + TEMP_UNIQUE || name[0] != '.' || name[n - TEMP_UNIQUE - 1] != '.') return false;
  for (size_t k = n - TEMP_UNIQUE; k < n; ++k)
    if (!isalnum(static_cast<unsigned char>(name[k]))) return false;
  return true;
}

int Replace_remove_leftovers(const char* target) {
  const char* slash = strrchr(target, '/');
  const std::string dir = slash ? std::string(target, static_cast<size_t>(slash - target + 1)) : "";
  const std::string base = slash ? slash + 1 : target;
  // ".name." and the six characters the name was made unique with.
  const std::string head = "." + base + ".";
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return 0;
  int removed = 0;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (base.empty() || name.size() != head.size() + TEMP_UNIQUE ||
        name.compare(0, head.size(), head) || !Replace_temporary_name(name.c_str()))
      continue;
    struct stat st;
    const std::string path = dir + name;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && File_delete(path.c_str()) == 0)
      ++removed;
  }
  closedir(d);
  return removed;
}
