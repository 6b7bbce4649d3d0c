// Host services (see host.h).
#include "win/host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "Database/db.h"
#include "Database/pnums.h"
#include "slib/db_ready.h"
#include "slib/files.h"
#include "slib/router.h"

#include "platform/log.h"
#include "win/startup.h"

namespace {
constexpr int TITLE_TEXT_ROOM = 256;
}

void Clear_session_output() {
  // The session window clears its output box; without one there is nothing to clear.
  if (hwndSession == 0) return;
}

void Host_idle_hook() {}

void Restore_mouse_position() {
  // Without a display the main window has nothing to show.
}

void Log_alarm_relay_on() { Pc_printf("Alarm Relay On \n"); }
void Log_alarm_relay_off() { Pc_printf("Alarm Relay Off\n"); }

bool Dir_exists(const char* path) { return File_is_dir(path); }

bool File_exists(const char* path) {
  struct stat st;
  return path && File_stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

void Set_unit_title() {
  if (!ok_to_access_db) return;
  // Texts are read into room for any element size; titles are cut to fit.
  auto read_text = [](int32_t pnum) {
    char buf[TITLE_TEXT_ROOM];
    if (Db_getlen(FORM_TEXT, pnum) >= static_cast<int32_t>(sizeof buf)) return std::string();
    if (Db_gets(buf, pnum) != DB_AOK) return std::string();
    return std::string(buf, strnlen(buf, sizeof buf));
  };
  std::string store = read_text(syst_store_name);
  std::string unit = read_text(syst_velkor_name);
  std::string title;
  if (!store.empty() && !unit.empty()) title = store + ", " + unit;
  else if (!store.empty()) title = store + ", Unit " + std::to_string(this_QX_addr);
  else if (!unit.empty()) title = "Win Velkor, " + unit;
  else title = "Win Velkor, Unit " + std::to_string(this_QX_addr);
  size_t n = std::min(title.size(), sizeof szLcdDesc - 1);
  memcpy(szLcdDesc, title.data(), n);
  szLcdDesc[n] = '\0';
}

namespace {
bool Is_separator(char c) { return c == '/' || c == '\\'; }
void Trim_separators(char* dir) {
  size_t n = strlen(dir);
  while (n > 1 && Is_separator(dir[n - 1])) dir[--n] = '\0';
}
}  // namespace

void Split_dialog_path(const char* path, char* dir, char* name) {
  if (!path) path = "";
  if (Dir_exists(path)) {
    strcpy(dir, path);
    Trim_separators(dir);
    name[0] = '\0';
    return;
  }
  const char* cut = nullptr;
  for (const char* p = path; *p; p++)
    if (Is_separator(*p)) cut = p;
  if (cut) {
    size_t n = static_cast<size_t>(cut - path);
    memcpy(dir, path, n);
    dir[n] = '\0';
    if (n == 0) strcpy(dir, "/");  // the root stays a directory
    Trim_separators(dir);
    strcpy(name, cut + 1);
    return;
  }
  const char* colon = strrchr(path, ':');
  if (colon) {
    // A drive letter stays with the directory.
    size_t n = static_cast<size_t>(colon - path) + 1;
    memcpy(dir, path, n);
    dir[n] = '\0';
    strcpy(name, colon + 1);
    return;
  }
  dir[0] = '\0';
  strcpy(name, path);
}
