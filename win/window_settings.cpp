// Read_window_settings: names by role, the program's settings and the
// database directory (see startup.h).
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/objects/moi.h"
#include "links/dde_conv.h"
#include "links/dde_guard.h"
#include "links/glput.h"
#include "links/quill_server.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/tasks.h"
#include "win/browse_state.h"
#include "win/host.h"
#include "win/msgbox.h"
#include "win/options.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {

// The language-number conversion of the battery-memory image: 1, 2, 3, 5
// and 7 stay, 4 and 6 are exchanged, anything else is 0.
uint8_t Language_code(int n) {
  // The conversion is its own inverse for the numbers it knows: 4 becomes 6, and 6 becomes 4
  // again. Read_window_settings uses it in both directions.
  switch (n) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7: return static_cast<uint8_t>(n);
    case 4: return 6;
    case 6: return 4;
    default: return 0;
  }
}

// Accepts a number from 1 to mem_par_len, or any other that the dictionary lookup finds.
bool Browse_number_ok(int32_t n) {
  return (n >= 1 && n <= browse_state.mem_par_len) || Db_pidx(n) >= 0;
}

// A setting of 0 means that nothing was chosen, and it takes over the number already in *target,
// which must therefore hold its default before the call. A usable number replaces *target; an
// unusable one stays in the setting and leaves *target alone.
void Read_browse(ini_setting* s, int32_t* target) {
  Read_ini_setting(s);
  if (s->value == 0) s->value = *target;
  else if (Browse_number_ok(s->value)) *target = s->value;
}

}  // namespace

// Needs the role and the instance, so Winqx_main calls it after Parse_command_line. The key names
// are built first because the window positions further down are read through them.
void Read_window_settings(const char* db_dir_override) {
  bool qx = unit_type == QX;
  int it = startup_state.g_iJXiteration;
  snprintf(startup_state.szLcdClass, sizeof startup_state.szLcdClass, "%s", qx ? "LCDQX" : "LCDJX");
  snprintf(startup_state.szSesClass, sizeof startup_state.szSesClass, "%s",
           qx ? "SESSIONQX" : "SESSIONJX");
  // Role and instance are part of the key names, so each keeps its own window places: instance 0
  // of the unit uses xLCDQX0, instance 2 of a remote window uses xLCD2.
  const char* sfx = qx ? "QX" : "";
  snprintf(startup_state.szINIxLCD, sizeof startup_state.szINIxLCD, "xLCD%s%d", sfx, it);
  snprintf(startup_state.szINIyLCD, sizeof startup_state.szINIyLCD, "yLCD%s%d", sfx, it);
  snprintf(startup_state.szINIwLCD, sizeof startup_state.szINIwLCD, "wLCD%s%d", sfx, it);
  snprintf(startup_state.szINIhLCD, sizeof startup_state.szINIhLCD, "hLCD%s%d", sfx, it);
  snprintf(startup_state.szINIxSes, sizeof startup_state.szINIxSes, "SessionX%s%d", sfx, it);
  snprintf(startup_state.szINIySes, sizeof startup_state.szINIySes, "SessionY%s%d", sfx, it);
  snprintf(startup_state.szINIwSes, sizeof startup_state.szINIwSes, "SessionW%s%d", sfx, it);
  snprintf(startup_state.szINIhSes, sizeof startup_state.szINIhSes, "SessionH%s%d", sfx, it);

  startup_state.bDoSim2Quill = static_cast<uint8_t>(Ini_get_int(INI_SEC_ZUD, "SIMQuill", 0));
  DebugQuill = static_cast<uint8_t>(Ini_get_int(INI_SEC_ZUD, "DebugQuill", 0));
  char peers[256];
  Ini_get_text(INI_SEC_ZUD, "PeerUnits", "", peers, sizeof peers);
  Dde_set_peer_units(peers);
  // A listed peer is taken only over a conversation that gave its key when
  // it connected; one without a usable key is never taken (said once).
  for (int node = 0; node < DDE_PEER_NODES; ++node) {
    if (!Dde_peer_unit(node)) continue;
    // The buffer has room for one character more than the longest key, so a key that is too long
    // is still seen as too long and not cut down to a length that would be accepted.
    char key_name[16], key[DDE_PEER_KEY_MAX + 2] = "";
    snprintf(key_name, sizeof key_name, "PeerKey%d", node);
    Ini_get_text(INI_SEC_ZUD, key_name, "", key, sizeof key);
    // The line names the setting and the permitted lengths but leaves out the key text itself.
    if (!Dde_set_peer_key(node, key))
      Log_printf("PeerUnits: node %d has no %s of %d to %d characters; its frames are dropped\n",
                 node, key_name, DDE_PEER_KEY_MIN, DDE_PEER_KEY_MAX);
    memset(key, 0, sizeof key);
  }
  Dde_set_silent_close(Ini_get_int(INI_SEC_ZUD, "LinkSilentClose", 0));
  startup_state.useSession = Ini_get_int(INI_SEC_ZUD, "SessionWin", 0);

  for (ini_setting* s : {&settings_state.ini_MonOCTL, &settings_state.ini_MonReads,
                         &settings_state.ini_MonWrites, &settings_state.ini_MonJXLoad,
                         &settings_state.ini_MonGlPut, &settings_state.ini_PcPrintfScrn,
                         &settings_state.ini_PcPrintfFile, &settings_state.ini_Language})
    Read_ini_setting(s);
  // Must follow the loop above, which reads the values that are copied here.
  Apply_monitor_switches();
  sram_language = Language_code(settings_state.ini_Language.value);
  // Converting back leaves the setting with a number that is known: 4 in the file gives 6 in
  // sram_language and 4 again here, while 9 gives 0 in both.
  settings_state.ini_Language.value = Language_code(sram_language);

  for (ini_setting* s :
       {&settings_state.ini_MonLcd, &settings_state.ini_TendRight, &settings_state.ini_TendBottom,
        &settings_state.ini_w320, &settings_state.ini_h320, &settings_state.ini_w640,
        &settings_state.ini_h640})
    Read_ini_setting(s);
  // Any value other than 0 becomes exactly 1.
  if (settings_state.ini_TendRight.value) settings_state.ini_TendRight.value = 1;
  if (settings_state.ini_TendBottom.value) settings_state.ini_TendBottom.value = 1;

  Read_ini_setting(&settings_state.ini_LCDstyle);
  const int32_t style = settings_state.ini_LCDstyle.value;
  // A style outside one byte becomes 255. A plain cast would turn 256 into 0, which selects the
  // scaled display.
  lcd_state.type = static_cast<uint8_t>(style >= 0 && style <= 255 ? style : 255);
  lcd_state.bZovStyle = lcd_state.type != 0;

  Read_browse(&settings_state.ini_BrowseParam, &browse_state.alt_browse_pnum);
  Read_browse(&settings_state.ini_WatchParam, &screen_state.alt_watch_pnum);
  // A stored screen that no longer exists stays in the setting, unused.
  Read_ini_setting(&settings_state.ini_BrowseScreen);
  // With no stored screen the setting takes the current default; a stored one becomes the default
  // only when it is found.
  if (settings_state.ini_BrowseScreen.value == 0)
    settings_state.ini_BrowseScreen.value = browse_state.alt_browse_snum;
  else if (Find_screen_moi(settings_state.ini_BrowseScreen.value) >= 0)
    browse_state.alt_browse_snum = settings_state.ini_BrowseScreen.value;
  Read_ini_setting(&settings_state.ini_WatchOption);
  screen_state.alt_watch_option = settings_state.ini_WatchOption.value;
  startup_state.key_seq_alt_shortcut =
      static_cast<uint8_t>(Ini_get_int(INI_SEC_ZUD, "ShortAltSeq", 0));

  // The value -99 stands for a missing key. As a width or height it is below the minimum in
  // Place_windows, which then works out a size of its own.
  startup_state.ini_lcd_x = Ini_get_int(INI_SEC_ZUD, startup_state.szINIxLCD, -99);
  startup_state.ini_lcd_y = Ini_get_int(INI_SEC_ZUD, startup_state.szINIyLCD, -99);
  startup_state.ini_lcd_w = Ini_get_int(INI_SEC_ZUD, startup_state.szINIwLCD, -99);
  startup_state.ini_lcd_h = Ini_get_int(INI_SEC_ZUD, startup_state.szINIhLCD, -99);
  startup_state.ini_ses_x = Ini_get_int(INI_SEC_ZUD, startup_state.szINIxSes, -99);
  // Place_windows limits this to the height of the work area less that of the window, so without a
  // stored place the session window starts at the bottom; the -99 for x is raised to 0, the left
  // edge.
  startup_state.ini_ses_y = Ini_get_int(INI_SEC_ZUD, startup_state.szINIySes, 99999);
  startup_state.ini_ses_w = Ini_get_int(INI_SEC_ZUD, startup_state.szINIwSes, -99);
  startup_state.ini_ses_h = Ini_get_int(INI_SEC_ZUD, startup_state.szINIhSes, -99);

  Read_options();

  // The database directory: at most 259 characters, then the separator.
  char path[DB_PATH_SIZE];
  if (db_dir_override) {
    // The size passed is one less than the array, which keeps a place free for the separator added
    // at the end. A directory given with --db has already had its length checked in
    // Db_dir_problem.
    snprintf(path, sizeof path - 1, "%s", db_dir_override);
  } else {
    Ini_get_text(INI_SEC_TELVIO, qx ? "SimDbPath" : "DbPath", "./", path, DB_PATH_SIZE - 1);
    // The settings of the host this program stands in for name the current
    // directory ".\"; here that is ".".
    if (strcmp(path, ".\\") == 0) strcpy(path, "./");
  }
  path[DB_PATH_SIZE - 2] = '\0';
  // An unusable directory does not end the start-up: after the message the current directory is
  // used.
  if (!Dir_exists(path)) {
    Msg_box(0, MB_OK | MB_ICONERROR, "Invalid Database Path: %s", path);
    strcpy(path, "./");
  }
  // Code that appends file names can rely on the separator: /data/db becomes /data/db/, and ./
  // stays as it is.
  size_t n = strlen(path);
  if (n == 0 || path[n - 1] != '/') {
    path[n] = '/';
    path[n + 1] = '\0';
  }
  // Copies the full size of szDbPath, so that array must not be larger than path.
  memcpy(szDbPath, path, sizeof szDbPath);
}

// Takes the values as they stand in settings_state, so the records must be read or changed before
// the call. Nothing is written to the settings file.
void Apply_monitor_switches() {
  MonReads = settings_state.ini_MonReads.value;
  MonWrites = settings_state.ini_MonWrites.value;
  MonOCTL = settings_state.ini_MonOCTL.value;
  MonJXLoad = settings_state.ini_MonJXLoad.value;
  MonGlPut = settings_state.ini_MonGlPut.value;
}
