// Host services (see host.h).
#include "win/host.h"

#include <sys/stat.h>

#include "platform/log.h"
#include "win/startup.h"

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

bool Dir_exists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool File_exists(const char* path) {
  struct stat st;
  return path && stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}
