// Battery memory on a file (see battery.h).
#include "flash/battery.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/log.h"
#include "slib/crc32.h"
#include "slib/files.h"

namespace {

constexpr char SEAL_MAGIC[4] = {'Q', 'X', 'B', 'B'};
constexpr int PATH_SIZE = 4096;

struct battery_state {
  int fd = -1;
  uint8_t* mapped = nullptr;  // last address the file was placed at
  battery_found found = BATTERY_FOUND_NONE;
  char path[PATH_SIZE] = "";
};
battery_state bat;

uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; i++) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// CRC-32 of the megabyte as the file holds it (stores through the shared
// mapping are in the same page cache).
bool File_crc(int fd, uint32_t* crc) {
  static uint8_t buf[65536];
  uint32_t c = 0;
  for (uint32_t off = 0; off < kBatterySize; off += sizeof buf) {
    if (File_pread(fd, buf, sizeof buf, off) != static_cast<int>(sizeof buf)) return false;
    c = Crc32(c, buf, sizeof buf);
  }
  *crc = c;
  return true;
}

bool Write_seal(int fd, uint32_t state, uint32_t crc) {
  uint8_t seal[kBatterySealSize];
  memcpy(seal, SEAL_MAGIC, 4);
  Put32(seal + 4, state);
  Put32(seal + 8, crc);
  Put32(seal + 12, kBatterySize);
  return File_pwrite(fd, seal, sizeof seal, kBatterySize) == static_cast<int>(sizeof seal) &&
         File_datasync(fd) == 0;
}

// What the file's size and seal say: NEW, SEALED, RUNNING, or BAD with the
// log line's step and text in why.
battery_found Check(int fd, int* step, char* why, size_t why_size) {
  struct stat st;
  if (File_fstat(fd, &st) != 0 || st.st_size != kBatteryFileSize) {
    *step = 1;
    snprintf(why, why_size, "has %lld bytes, not %u", static_cast<long long>(st.st_size),
             kBatteryFileSize);
    return BATTERY_FOUND_BAD;
  }
  uint8_t seal[kBatterySealSize];
  if (File_pread(fd, seal, sizeof seal, kBatterySize) != static_cast<int>(sizeof seal)) {
    *step = 3;
    snprintf(why, why_size, "cannot be read (%s)", strerror(errno));
    return BATTERY_FOUND_BAD;
  }
  static const uint8_t zero[kBatterySealSize] = {};
  if (memcmp(seal, zero, sizeof seal) == 0) return BATTERY_FOUND_NEW;
  const uint32_t state = Get32(seal + 4);
  if (memcmp(seal, SEAL_MAGIC, 4) != 0 || Get32(seal + 12) != kBatterySize ||
      (state != BATTERY_SEALED && state != BATTERY_RUNNING)) {
    *step = 3;
    snprintf(why, why_size, "has no valid seal");
    return BATTERY_FOUND_BAD;
  }
  if (state == BATTERY_RUNNING) return BATTERY_FOUND_RUNNING;
  uint32_t crc = 0;
  if (!File_crc(fd, &crc)) {
    *step = 3;
    snprintf(why, why_size, "cannot be read (%s)", strerror(errno));
    return BATTERY_FOUND_BAD;
  }
  if (crc != Get32(seal + 8)) {
    *step = 2;
    snprintf(why, why_size, "was sealed with CRC %08X but holds %08X", Get32(seal + 8), crc);
    return BATTERY_FOUND_BAD;
  }
  return BATTERY_FOUND_SEALED;
}

// Gives every block of the file its room on disk now: a store into a mapped
// page the disk cannot hold would otherwise kill the unit (SIGBUS) long after
// it reported the store done. 0, or the error.
int Reserve(int fd) { return File_reserve(fd, kBatteryFileSize); }

void Log_no_room(const char* dir, int err) {
  size_t n = strlen(dir);
  if (n > 1 && dir[n - 1] == '/') n--;
  Log_printf("no room for %s in %.*s: %s\n", BATTERY_FILE_NAME, static_cast<int>(n), dir,
             strerror(err));
}

enum take_result { TAKEN, TAKE_AGAIN, TAKE_IN_USE, TAKE_FAILED, TAKE_NO_ROOM };

// Opens (or creates) the file and locks it; the lock must be on the file the
// name still names, else another unit replaced it meanwhile: try again.
take_result Take(int* fd_out, bool* created, int* no_room) {
  *created = false;
  int fd = File_open(bat.path, FILE_RDWR);
  if (fd < 0 && errno == ENOENT) {
    fd = File_open(bat.path, FILE_RDWR | FILE_CREAT | FILE_EXCL);
    if (fd < 0 && errno == EEXIST) return TAKE_AGAIN;
    *created = fd >= 0;
  }
  if (fd < 0) {
    Log_printf("Bad battery open 1: %s (%s)\n", bat.path, File_why(errno));
    return TAKE_FAILED;
  }
  if (File_lock(fd) != 0) {
    const int err = errno;
    File_close(fd);
    if (err == EWOULDBLOCK) return TAKE_IN_USE;
    Log_printf("Bad battery open 2: %s (%s)\n", bat.path, strerror(err));
    return TAKE_FAILED;
  }
  struct stat mine, named;
  if (File_fstat(fd, &mine) != 0 || File_stat(bat.path, &named) != 0 ||
      mine.st_ino != named.st_ino || mine.st_dev != named.st_dev) {
    File_close(fd);
    return TAKE_AGAIN;
  }
  if (*created) {
    const int err = Reserve(fd);
    if (err != 0 || File_sync(fd) != 0) {
      if (err != 0) *no_room = err;
      else Log_printf("Bad battery open 3: %s (%s)\n", bat.path, strerror(errno));
      File_delete(bat.path);
      File_close(fd);
      return err != 0 ? TAKE_NO_ROOM : TAKE_FAILED;
    }
    File_sync_dir(bat.path);
  }
  *fd_out = fd;
  return TAKEN;
}

}  // namespace

int Battery_open(const char* dir) {
  Battery_close();
  bat.found = BATTERY_FOUND_NONE;
  snprintf(bat.path, sizeof bat.path, "%s%s", dir, BATTERY_FILE_NAME);
  bool renamed = false;
  for (int attempt = 0; attempt < 8; attempt++) {
    int fd = -1, no_room = 0;
    bool created = false;
    take_result t = Take(&fd, &created, &no_room);
    if (t == TAKE_AGAIN) continue;
    if (t == TAKE_IN_USE) return BATTERY_IN_USE;
    if (t == TAKE_FAILED) return BATTERY_IN_MEMORY;
    if (t == TAKE_NO_ROOM) {
      Log_no_room(dir, no_room);
      return BATTERY_NO_ROOM;
    }
    battery_found found = BATTERY_FOUND_NEW;
    if (!created) {
      int step = 0;
      char why[128];
      found = Check(fd, &step, why, sizeof why);
      if (found == BATTERY_FOUND_BAD) {
        // Keep the refused file for inspection; a zero file takes its place.
        char bad[PATH_SIZE + 8];
        snprintf(bad, sizeof bad, "%s.bad", bat.path);
        if (renamed || File_rename(bat.path, bad) != 0) {
          Log_printf("Bad battery check %d: %s %s; cannot rename it to %s (%s)\n", step, bat.path,
                     why, bad, renamed ? "again" : strerror(errno));
          File_close(fd);
          return BATTERY_IN_MEMORY;
        }
        File_sync_dir(bat.path);
        Log_printf("Bad battery check %d: %s %s; renamed to %s\n", step, bat.path, why, bad);
        File_close(fd);
        renamed = true;
        continue;
      }
      // A file kept from an earlier run may be sparse (copied, or made on
      // another file system).
      if (const int err = Reserve(fd)) {
        Log_no_room(dir, err);
        File_close(fd);
        return BATTERY_NO_ROOM;
      }
    }
    if (!Write_seal(fd, BATTERY_RUNNING, 0)) {
      Log_printf("Bad battery open 4: %s (%s)\n", bat.path, strerror(errno));
      File_close(fd);
      return BATTERY_IN_MEMORY;
    }
    bat.fd = fd;
    bat.found = renamed ? BATTERY_FOUND_BAD : found;
    return BATTERY_IN_FILE;
  }
  Log_printf("Bad battery open 5: %s keeps changing\n", bat.path);
  return BATTERY_IN_MEMORY;
}

bool Battery_set_aside(const char* why) {
  if (bat.fd < 0) {
    Log_printf("Bad battery image: %s; battery memory is not in a file\n", why);
    return false;
  }
  char bad[PATH_SIZE + 8], fresh[PATH_SIZE + 8];
  snprintf(bad, sizeof bad, "%s.bad", bat.path);
  snprintf(fresh, sizeof fresh, "%s.new", bat.path);
  // The new file is whole, locked and reserved before it takes the name.
  int fd = File_open_trunc(fresh, FILE_RDWR);
  int err = fd < 0 ? errno : 0;
  if (fd >= 0 && File_lock(fd) != 0) err = errno;
  if (fd >= 0 && !err) err = Reserve(fd);
  if (fd >= 0 && !err && !Write_seal(fd, BATTERY_RUNNING, 0)) err = errno ? errno : EIO;
  if (err) {
    Log_printf("Bad battery image: %s %s; cannot set it aside (%s)\n", bat.path, why,
               File_why(err));
    if (fd >= 0) File_close(fd);
    File_delete(fresh);
    return false;
  }
  // Swapped in one step, so the name never lacks a locked file; the old
  // file then takes the .bad name.
  if (File_exchange(fresh, bat.path) == 0) err = File_rename(fresh, bad) == 0 ? 0 : errno;
  else err = File_rename(bat.path, bad) == 0 && File_rename(fresh, bat.path) == 0 ? 0 : errno;
  File_sync_dir(bat.path);
  if (err) {
    Log_printf("Bad battery image: %s %s; cannot rename it to %s (%s)\n", bat.path, why, bad,
               File_why(err));
    File_close(fd);
    File_delete(fresh);
    return false;
  }
  if (bat.mapped && !File_map(fd, bat.mapped, kBatterySize)) {
    // The old mapping may be gone: ordinary memory, zero, as a new battery.
    Log_printf("Bad battery map 2: %s at %p (%s)\n", bat.path, static_cast<void*>(bat.mapped),
               strerror(errno));
    if (File_unmap_keep(bat.mapped, kBatterySize)) memset(bat.mapped, 0, kBatterySize);
    bat.mapped = nullptr;
  }
  File_close(bat.fd);
  bat.fd = fd;
  bat.found = BATTERY_FOUND_BAD;
  Log_printf("Bad battery image: %s %s; renamed to %s\n", bat.path, why, bad);
  return true;
}

battery_found Battery_last_state() { return bat.found; }
bool Battery_in_file() { return bat.fd >= 0; }

uint8_t* Battery_map_at(void* addr) {
  if (bat.fd < 0) return static_cast<uint8_t*>(addr);
  const long page = sysconf(_SC_PAGESIZE);
  if (!addr || reinterpret_cast<uintptr_t>(addr) % static_cast<uintptr_t>(page) != 0) {
    Log_printf("Bad battery map 1: %p is not page aligned\n", addr);
    return nullptr;
  }
  void* p = File_map(bat.fd, addr, kBatterySize);
  if (!p) {
    Log_printf("Bad battery map 2: %s at %p (%s)\n", bat.path, addr, strerror(errno));
    return nullptr;
  }
  bat.mapped = static_cast<uint8_t*>(p);
  return bat.mapped;
}

void Battery_sync(const void* addr, uint32_t len) {
  if (bat.fd < 0 || !bat.mapped || len == 0) return;
  const uintptr_t base = reinterpret_cast<uintptr_t>(bat.mapped);
  const uintptr_t a = reinterpret_cast<uintptr_t>(addr);
  if (a < base || a - base > kBatterySize - len) return;
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = a - (a - base) % page;
  if (File_map_sync(reinterpret_cast<void*>(first), static_cast<long>(a + len - first)) != 0)
    Log_printf("Bad battery sync: %s (%s)\n", bat.path, strerror(errno));
}

bool Battery_seal() {
  if (bat.fd < 0) return true;
  if (bat.mapped && File_map_sync(bat.mapped, kBatterySize) != 0) {
    Log_printf("Bad battery seal 1: %s (%s)\n", bat.path, strerror(errno));
    return false;
  }
  uint32_t crc = 0;
  if (!File_crc(bat.fd, &crc) || !Write_seal(bat.fd, BATTERY_SEALED, crc)) {
    Log_printf("Bad battery seal 2: %s (%s)\n", bat.path, strerror(errno));
    return false;
  }
  return true;
}

void Battery_close() {
  if (bat.fd < 0) return;
  Battery_seal();
  if (bat.mapped) {
    // The memory keeps what it holds, but a late store must not change a
    // sealed file, and no mapping may keep the file (and its lock) open.
    std::vector<uint8_t> copy(bat.mapped, bat.mapped + kBatterySize);
    if (!File_unmap_keep(bat.mapped, kBatterySize))
      Log_printf("Bad battery close: %s (%s)\n", bat.path, strerror(errno));
    else memcpy(bat.mapped, copy.data(), kBatterySize);
    bat.mapped = nullptr;
  }
  File_close(bat.fd);
  bat.fd = -1;
}
