// The file commands' shared state, the begin and end of a command, the name
// rule and the directory reader (see file_cmd.h).
#include "links/file_cmd.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Mmi/edit/msg_show.h"
#include "devices/tagged_text.h"
#include "flash/flash_files.h"
#include "links/dbif_task.h"
#include "platform/log.h"
#include "platform/profile.h"
#include "platform/safe_text.h"

fcmd_state fcmd = {false, -1, {-1, false, {}, {}}, {}, nullptr, false, false, 0, false, {}, 0, 0};

namespace {

constexpr int PHRASE_OPERATION_FAILED = 3747;
constexpr int MSG_SECONDS = 5;
// Every file of the database directory itself is the unit's own, whatever
// its name (images, history, saved databases, the copies it sets aside, the
// temporaries of its saves): the device files live in a folder of their own.
constexpr const char* ANY_NAME = "*";
// The program's settings files and their locks, in the settings directory.
constexpr const char* SETTINGS_FILES = "*.ini;*.lock";
constexpr int TEMPS_NAMED = 10;  // the line names at most these

// Whether a name of dir matching masks is the file st (its device and
// inode), following links as the unit itself opens those files.
bool Same_file_in(const std::string& dir, const char* masks, const struct stat& st) {
  if (dir.empty()) return false;
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool same = false;
  while (const dirent* e = readdir(d)) {
    if (Match_file_masks(masks, e->d_name) != 0) continue;
    struct stat other;
    const std::string path = dir + "/" + e->d_name;
    if (stat(path.c_str(), &other) == 0 && S_ISREG(other.st_mode) && other.st_dev == st.st_dev &&
        other.st_ino == st.st_ino) {
      same = true;
      break;
    }
  }
  closedir(d);
  return same;
}

}  // namespace

bool Fcmd_temporary(const char* name) { return Replace_temporary_name(name); }

bool Fcmd_unit_file(const struct stat& st) {
  return Same_file_in(szDbPath, ANY_NAME, st) || Same_file_in(Profile_dir(), SETTINGS_FILES, st);
}

struct dir_rec {
  DIR* dir;
};

uint16_t Fcmd_length(const uint8_t* body) { return static_cast<uint16_t>(body[2] << 8 | body[3]); }

void Fcmd_set_length(uint8_t* body, int n) {
  body[2] = static_cast<uint8_t>(n >> 8);
  body[3] = static_cast<uint8_t>(n);
}

const char* Fcmd_name_at(const uint8_t* data, int n, int at) {
  if (at < 0 || at >= n) return nullptr;
  const void* nul = memchr(data + at, 0, static_cast<size_t>(n - at));
  return nul ? reinterpret_cast<const char*>(data + at) : nullptr;
}

bool Fcmd_name_ok(const char* name) {
  if (!name) return false;
  const size_t n = strlen(name);
  if (n < 1 || n > FCMD_NAME_MAX) return false;
  if (strpbrk(name, "/\\:") || strstr(name, "..")) return false;
  for (size_t k = 0; k < n; ++k)
    if (static_cast<unsigned char>(name[k]) < 0x20 || name[k] == 0x7F) return false;
  return !Fcmd_temporary(name);
}

void Fcmd_reset() {
  fcmd.in_progress = false;
  fcmd.handle = -1;
  fcmd.target.handle = -1;
  fcmd.target.failed = false;
  fcmd.path[0][0] = fcmd.path[1][0] = 0;
  fcmd.dir = nullptr;
  fcmd.delete_on_error = fcmd.set_time = false;
  fcmd.file_time = 0;
  fcmd.name_pending = false;
  fcmd.pending[0] = 0;
  fcmd.blocks = 0;
  fcmd.peer = 0;
}

uint8_t Fcmd_begin(const char* name, uint8_t step, uint8_t* body, bool* out) {
  Log_printf("%s\n", name);
  body[0] = step;
  *out = true;
  if (fcmd.in_progress) {
    body[1] = FE_BUSY;
  } else {
    Fcmd_reset();
    fcmd.in_progress = true;
  }
  return body[1];
}

void Fcmd_end(int code) {
  if (code) Log_printf("ERROR File operation terminated.\n");
  Retry_clear(DL_FILECMD);
  if (fcmd.in_progress) {
    if (fcmd.handle >= 0) File_close(fcmd.handle);
    fcmd.handle = -1;
    if (fcmd.dir) Dir_close(fcmd.dir);
    fcmd.dir = nullptr;
    // A copy still open did not reach its end: only the temporary goes, the
    // old file stays as it was.
    if (fcmd.target.handle >= 0) Replace_abandon(&fcmd.target);
    Fcmd_reset();
  }
  if (code) {
    Show_phrase_msg(PHRASE_OPERATION_FAILED);
    Set_msg_timeout(MSG_SECONDS);
  }
}

uint8_t Fcmd_commit() {
  if (fcmd.target.handle < 0) return FE_CREATE;
  if (Replace_commit(&fcmd.target, fcmd.set_time ? fcmd.file_time : 0)) return FE_NONE;
  Log_printf("File %s could not be replaced: %s\n", fcmd.target.target, File_why(errno));
  return FE_CREATE;
}

dir_rec* Dir_open(const char* name) {
  DIR* d = opendir(name && name[0] ? name : ".");
  if (!d) return nullptr;
  dir_rec* r = static_cast<dir_rec*>(malloc(sizeof(dir_rec)));
  if (!r) {
    closedir(d);
    return nullptr;
  }
  r->dir = d;
  return r;
}

const char* Dir_read(dir_rec* r) {
  if (!r || !r->dir) return nullptr;
  while (const dirent* e = readdir(r->dir))
    if (strlen(e->d_name) <= FCMD_DIR_NAME_MAX) return e->d_name;
  closedir(r->dir);
  r->dir = nullptr;
  return nullptr;
}

void Dir_close(dir_rec* r) {
  if (!r) return;
  if (r->dir) closedir(r->dir);
  free(r);
}

void Fcmd_remove_stale_temps() {
  const std::string dir = Device_dir();
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  std::string named;
  int removed = 0;
  while (const dirent* e = readdir(d)) {
    if (!Fcmd_temporary(e->d_name)) continue;
    const std::string path = dir + e->d_name;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || unlink(path.c_str()) != 0)
      continue;
    if (removed++ < TEMPS_NAMED)
      named += (named.empty() ? "" : ", ") + Log_safe_name(e->d_name, FCMD_DIR_NAME_MAX);
  }
  closedir(d);
  if (removed > TEMPS_NAMED) named += " and " + std::to_string(removed - TEMPS_NAMED) + " more";
  if (removed) Log_printf("Temporaries of unfinished file transfers removed: %s\n", named.c_str());
}
