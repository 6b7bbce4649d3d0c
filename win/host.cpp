// Host services (see host.h).
#include "win/host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/db_ready.h"
#include "slib/files.h"
#include "slib/router.h"

#include "Mmi/draw/lcd.h"
#include "Mmi/mmi_ids.h"
#include "platform/log.h"
#include "platform/ui_font.h"
#include "platform/ui_window.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/task_ids.h"
#include "win/db_dialogs.h"
#include "win/lcd_sizes.h"
#include "win/load_wizard.h"
#include "win/menus.h"
#include "win/options.h"
#include "win/settings.h"
#include "win/startup.h"

namespace {
// Gathers small services around the session and display windows: reading and writing the command
// line, passing transfer replies to the open dialog, testing and splitting paths, setting the
// window title, and reporting sizes and colours. The window handles come from startup_state and
// may be 0, so functions that need a window test for it first and otherwise do nothing or return
// an empty result. Set_unit_title also waits for the database to be ready. The two Dump functions
// build their text in one shared string, so the text of one call lasts only until the next.
constexpr int TITLE_TEXT_ROOM = 256;
}

// Get_command_line leaves its text here, and Check_colour_depth the screen size and depth found at
// start.
host_state_rec host_state;

void Reset_host_state() { host_state = host_state_rec{}; }

void Clear_session_output() {
  // Goes to the session window as its menu command, so the clearing itself is left to that window.
  if (startup_state.useSession && startup_state.hwndSession)
    Send_message(startup_state.hwndSession, HM_COMMAND, MPH_ID_Clear_All_Text, 0);
}

int Get_command_line() {
  // Cleared first, so that without a session window the caller finds an empty line and not the
  // previous one.
  host_state.command_line_text[0] = '\0';
  if (!startup_state.hwndSession) return 0;
  std::string line = Ui_edit_text(startup_state.hwndSession, SESSION_INPUT_ID);
  // Only the first line counts; without a line break, find gives npos and substr keeps the whole
  // text.
  line = line.substr(0, line.find('\n'));
  // At most 150 characters, never a character cut in two.
  size_t n = 0, chars = 0;
  // Each round takes one lead byte and then its UTF-8 continuation bytes (10xxxxxx). A two-byte
  // letter therefore moves n by 2 and chars by 1.
  while (n < line.size() && chars < COMMAND_LINE_MAX) {
    n++;
    while (n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) n++;
    chars++;
  }
  // The character limit does not bound the bytes, so the buffer's size is applied as well. The
  // loop after it steps back to the start of a character if this cut fell inside one.
  if (n > sizeof host_state.command_line_text - 1) n = sizeof host_state.command_line_text - 1;
  while (n > 0 && n < line.size() && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) n--;
  memcpy(host_state.command_line_text, line.data(), n);
  host_state.command_line_text[n] = '\0';
  // The length is in bytes, not in characters.
  return static_cast<int>(n);
}

void Set_command_line_text(const char* fmt, ...) {
  if (!startup_state.hwndSession) return;
  char text[2001];
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(text, sizeof text, fmt, ap);
  va_end(ap);
  // A negative result means the formatting failed and the buffer cannot be relied on. Text that is
  // too long is simply cut to 2000 bytes.
  if (n < 0) text[0] = '\0';
  Ui_edit_replace(startup_state.hwndSession, SESSION_INPUT_ID, 0, COMMAND_LINE_MAX, text);
}

void Host_idle_hook() {}

void Restore_mouse_position() {
  // Without a display the main window has nothing to show.
  if (!startup_state.hwndLcd || !Ui_interactive()) return;
  // The stored sizes include the window frame; Ui_show_window is given the client size without it.
  const int32_t cw = lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
                ch = lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h;
  Ui_show_window(startup_state.hwndLcd, UI_WINDOW_MAIN, lcd_sizes_state.lcd_win_x,
                 lcd_sizes_state.lcd_win_y, cw, ch);
  // Moving the pointer is optional and off unless the setting is there. It goes to the middle of
  // the window's width, one pixel from the top.
  if (Ini_get_int(INI_SEC_ZUD, "MousePos", 0))
    Ui_warp_pointer(startup_state.hwndLcd, lcd_sizes_state.lcd_win_w / 2, 1);
  Ui_focus(startup_state.hwndLcd, 0);
}

// Takes over the buffer: whatever the message is, and whether or not a dialog is open, it is freed
// here. The dialog may use the pointer only while it handles HM_TRANSFER_REPLY and must copy what
// it wants to keep.
void Forward_transfer_reply(msg_buf* msg) {
  if (!msg) return;
  const bool reply =
      msg->kind == MSG_DATA &&
      (msg->fc == FC_DB_LOAD_REPLY || msg->fc == FC_STAGING_DONE || msg->fc == FC_STAGING_ERROR);
  if (reply && db_dialogs_state.wizard_dlg)
    Send_message(db_dialogs_state.wizard_dlg, HM_TRANSFER_REPLY, 0,
                 reinterpret_cast<intptr_t>(msg));
  Free_buffer(msg, DBIF_TASK_ID);
}

void Log_alarm_relay_on() { Pc_printf("Alarm Relay On \n"); }
void Log_alarm_relay_off() { Pc_printf("Alarm Relay Off\n"); }

bool Dir_exists(const char* path) { return File_is_dir(path); }

// False for a null path, a path that cannot be read and a directory. The order of the tests
// matters: st is filled only when File_stat succeeds.
bool File_exists(const char* path) {
  struct stat st;
  return path && File_stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

void Set_unit_title() {
  // Until the database is ready the title stays as it is.
  if (!ok_to_access_db) return;
  // Texts are read into room for any element size; titles are cut to fit.
  auto read_text = [](int32_t pnum) {
    char buf[TITLE_TEXT_ROOM];
    // The length is asked first because Db_gets is given no buffer size. A text that does not fit
    // counts as empty, and the title then uses the unit number or the fixed name instead.
    if (Db_getlen(FORM_TEXT, pnum) >= static_cast<int32_t>(sizeof buf)) return std::string();
    if (Db_gets(buf, pnum) != DB_AOK) return std::string();
    return std::string(buf, strnlen(buf, sizeof buf));
  };
  std::string store = read_text(syst_store_name);
  std::string unit = read_text(syst_velkor_name);
  std::string title;
  // Store "North" with unit "A" gives "North, A". For unit address 7, the store alone gives
  // "North, Unit 7", and neither name gives "Win Velkor, Unit 7".
  if (!store.empty() && !unit.empty()) title = store + ", " + unit;
  else if (!store.empty()) title = store + ", Unit " + std::to_string(this_QX_addr);
  else if (!unit.empty()) title = "Win Velkor, " + unit;
  else title = "Win Velkor, Unit " + std::to_string(this_QX_addr);
  size_t n = std::min(title.size(), sizeof startup_state.szLcdDesc - 1);
  memcpy(startup_state.szLcdDesc, title.data(), n);
  startup_state.szLcdDesc[n] = '\0';
  // Passed through "%s" because a name from the database may contain a percent sign. The text is
  // kept in szLcdDesc even when there is no window yet.
  if (startup_state.hwndLcd) Set_window_text(startup_state.hwndLcd, "%s", startup_state.szLcdDesc);
}

namespace {
bool Is_separator(char c) { return c == '/' || c == '\\'; }
// Stops at one character, so "/" stays the root while "/data//" becomes "/data".
void Trim_separators(char* dir) {
  size_t n = strlen(dir);
  while (n > 1 && Is_separator(dir[n - 1])) dir[--n] = '\0';
}
}  // namespace

// dir and name each need room for the whole path and its terminator, since either may receive all
// of it.
void Split_dialog_path(const char* path, char* dir, char* name) {
  if (!path) path = "";
  // Comes first so that an existing directory is not split: "/data/cfg" gives the name "cfg" only
  // when it is not a directory.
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
    // For "/file" the cut is at 0, and an empty dir would lose the root.
    if (n == 0) strcpy(dir, "/");  // the root stays a directory
    Trim_separators(dir);
    strcpy(name, cut + 1);
    return;
  }
  const char* colon = strrchr(path, ':');
  // Reached only when the path has no separator: "C:file" gives "C:" and "file".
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

void Not_implemented() { Pc_printf("not implemented yet\n"); }

void Set_mon_menu_level(int id) {
  if (!startup_state.useSession || !startup_state.hwndSession) return;
  static const int items[4][2] = {{MPH_ID_Level__50___DB_Errors_Only, 50},
                                  {MPH_ID_Level_100___Most_DB_I_O___Errors, 100},
                                  {MPH_ID_Level_500___All__DB_I_O___Errors, 500},
                                  {MPH_ID_Stop_Database_Monitor, 0}};
  // -1 marks an unknown id, because 0 is a real level, the one that stops the monitor.
  int level = -1;
  for (const auto& it : items)
    if (it[0] == id) level = it[1];
  if (level < 0) return;
  Set_mon_level(level);
  // Goes over all four items, so the one chosen is checked and the others lose their mark.
  for (const auto& it : items) Check_session_menu_item(it[0], it[0] == id);
}

namespace {
// Holds the text the Dump functions return. Each clears it first, so a caller that needs both
// reports must copy the first.
std::string report;

// The attribute lets the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not accept it in this place on a definition.
void Add(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// One call adds at most 511 characters; the rest is cut.
void Add(const char* fmt, ...) {
  char line[512];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  report += line;
}
}  // namespace

// p is put in front of each line and may be empty, but not null.
const char* Dump_lcd_geometry(const char* p) {
  report.clear();
  const font_metrics& tm = lcd_sizes_state.lcd_font_metrics;
  Add("%s            W    H\n", p);
  Add("%siScreen   %4d %4d\n", p, lcd_sizes_state.lcd_work_w, lcd_sizes_state.lcd_work_h);
  Add("%siLcd      %4d %4d (x=%d, y=%d)\n", p, lcd_sizes_state.lcd_win_w, lcd_sizes_state.lcd_win_h,
      lcd_sizes_state.lcd_win_x, lcd_sizes_state.lcd_win_y);
  Add("%sClient    %4d %4d\n", p, lcd_sizes_state.lcd_win_w - lcd_sizes_state.lcd_frame_w,
      lcd_sizes_state.lcd_win_h - lcd_sizes_state.lcd_frame_h);
  Add("%slcd.chr   %4d %4d\n", p, lcd_sizes_state.lcd.chr_w, lcd_sizes_state.lcd.chr_h);
  Add("%slcd.fnt   %4d %4d\n", p, lcd_sizes_state.lcd.fnt_w, lcd_sizes_state.lcd.fnt_h);
  Add("%slcd.scoff %4d %4d\n", p, lcd_sizes_state.lcd.scoff_x, lcd_sizes_state.lcd.scoff_y);
  // The scaled display does not use the chosen font, so its report leaves out the font and the INI
  // sizes.
  if (lcd_state.bZovStyle) {
    Add("%sZOV-Style screen and keypad\n", p);
  } else {
    Add("%slf: Weight=%d Name=%s\n", p, options_state.lcd_font.weight, options_state.lcd_font.face);
    Add("%stm: AvW=%d MxW=%d Ht=%d ExL=%d InL=%d Des=%d\n", p, tm.ave_width, tm.max_width,
        tm.height, tm.ext_leading, tm.int_leading, tm.descent);
    Add("%sINI w640=%d; INI h640=%d; INI w320=%d; INI h320=%d\n", p, settings_state.ini_w640.value,
        settings_state.ini_h640.value, settings_state.ini_w320.value,
        settings_state.ini_h320.value);
    Add("%sINI TendRight=%d; INI TendBottom=%d\n", p, settings_state.ini_TendRight.value,
        settings_state.ini_TendBottom.value);
  }
  Add("%slcd_sizes(0-%d): Sm=%d Lg=%d 320=%d 640=%d Cur=%d\n", p,
      lcd_sizes_state.lcd_size_count - 1, lcd_sizes_state.lcd_size_small,
      lcd_sizes_state.lcd_size_large, LCD_SIZE_320, LCD_SIZE_640, lcd_sizes_state.lcd_size_cur);
  return report.c_str();
}

const char* Dump_lcd_colours(const char* p) {
  report.clear();
  // Colours are 0x00BBGGRR, red in the lowest byte: 0x800000 prints as 0 0 128.
  auto r = [](uint32_t c) { return static_cast<int>(c & 0xFF); };
  auto g = [](uint32_t c) { return static_cast<int>((c >> 8) & 0xFF); };
  auto b = [](uint32_t c) { return static_cast<int>((c >> 16) & 0xFF); };
  Add("%s          R   G   B            R   G   B\n", p);
  Add("%scrFgMmi %3d %3d %3d  ", p, r(options_state.crFgMmi), g(options_state.crFgMmi),
      b(options_state.crFgMmi));
  Add("%scrBgMmi %3d %3d %3d\n", p, r(options_state.crBgMmi), g(options_state.crBgMmi),
      b(options_state.crBgMmi));
  Add("%scrFgAlt %3d %3d %3d  ", p, r(options_state.crFgAlt), g(options_state.crFgAlt),
      b(options_state.crFgAlt));
  Add("%scrBgAlt %3d %3d %3d\n", p, r(options_state.crBgAlt), g(options_state.crBgAlt),
      b(options_state.crBgAlt));
  Add("%scrFg    %3d %3d %3d  ", p, r(options_state.crFg), g(options_state.crFg),
      b(options_state.crFg));
  Add("%scrBg    %3d %3d %3d\n", p, r(options_state.crBg), g(options_state.crBg),
      b(options_state.crBg));
  return report.c_str();
}

void Check_colour_depth() {
  const screen_info& si = Screen_info();
  host_state.screen_w_at_start = si.screen_w;
  host_state.screen_h_at_start = si.screen_h;
  host_state.dev_bitspixel = si.bits;
  // Below 8 bits a pixel, coloured icons and bold are both ruled out, and the font weight is set
  // to 400 before Write_font_weight is called.
  if (si.bits < 8) {
    options_state.clrIcons = 0;
    options_state.bColorIconsOK = 0;
    options_state.bNoBold = 1;
    options_state.lcd_font.weight = 400;
    Write_font_weight();
  } else {
    // Only the permissions are set here; clrIcons and the font weight keep the values they have.
    options_state.bColorIconsOK = 1;
    options_state.bNoBold = 0;
  }
}
