// The whole program: our own options, the start-up of the unit, the message
// loop and the way out (see startup.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "Mmi/draw/lcd.h"
#include "flash/flash_files.h"
#include "links/dde.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "platform/profile.h"
#include "platform/safe_text.h"
#include "platform/ui_window.h"
#include "slib/datetime.h"
#include "slib/files.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/monitor.h"
#include "slib/rtim.h"
#include "slib/tok_parse.h"
#include "win/boards.h"
#include "win/host.h"
#include "win/lcd_sizes.h"
#include "win/lcd_window.h"
#include "win/menus.h"
#include "win/msgbox.h"
#include "win/settings.h"
#include "win/shutdown.h"
#include "win/startup.h"
#include "win/task_install.h"
#include "win/unit_settings.h"
#include "win/wide_text.h"

namespace {

const char usage_text[] =
    "Usage: winqx [--headless] [--virtual-clock[=START]] [--run-for SECONDS] [--db DIR] [--help]\n"
    "             [JX.bus.unit.conn[.instance]] [LOAD name] [command; command; ...]\n"
    "\n"
    "  --headless        no window: session output and message boxes go to standard output\n"
    "  --virtual-clock   unit time jumps to the next due timer instead of following the wall "
    "clock\n"
    "  --virtual-clock=START  the same, starting at START (the unit's local time): seconds\n"
    "                    since 1970 or YYYY-MM-DD[THH:MM[:SS]]; the same start and commands\n"
    "                    give the same run\n"
    "  --run-for SECONDS stop cleanly, as LOGOFF does, after that much unit time\n"
    "  --db DIR          database directory (existing and writable), instead of the settings\n"
    "                    file's\n"
    "  --help, -h        this text\n"
    "\n"
    "Without a role token the program is the unit. JX.bus.unit.conn[.instance] makes it the\n"
    "remote window of unit 0-9 on bus 0-9 over connection E, F, L or M (ports 1, 2, 0, 3),\n"
    "instance 0-9.\n"
    "\n"
    "Console commands (HELP lists them, HELP word shows one) are separated by \";\" or line\n"
    "breaks; \"//\" starts a comment to the end of the line, \"/* */\" encloses one (a \";\"\n"
    "inside a comment is the comment's), and a backslash at the end of a line continues it.\n"
    "Command words may be in any case. Indices are one-based: GET 4828 1 reads the first\n"
    "element.\n"
    "\n"
    "Stand-ins for the windows of the unit this program simulates (not listed by HELP):\n"
    "  SCREEN DUMP [name]  refresh the display and write what it shows as name.png (the\n"
    "                      frame buffer, palette colours, or the scaled display's picture)\n"
    "                      and name.txt (24 text rows, a blank line, 24 attribute rows in\n"
    "                      base 32); print the text rows. Default name: screen, in the\n"
    "                      working directory. LCDstyle in the settings file picks the\n"
    "                      display: 0 scaled (default; headless as 2), 1 320x240\n"
    "                      monochrome, 2 320x240 16 colours, 4 640x480 256 colours.\n"
    "  KEY token ...       press keys of the display's keypad, one after the other, each\n"
    "                      handled with its redraw before the next: a front-panel code\n"
    "                      0-255; a key name F1-F9 F11 F12 HOME ESC END PGUP PGDN PM\n"
    "                      (the +/- key) ENTER LEFT UP RIGHT DOWN BKSP DEL INS TAB STAB\n"
    "                      PREV NEXT SHIFT SHOME CUT COPY PASTE; a quoted text (typed\n"
    "                      character by character); click:R:C or rclick:R:C (left or\n"
    "                      right mouse button on row R, column C; shift-click:R:C with\n"
    "                      Shift held; ctrl-click:R:C, ctrl-rclick:R:C with Ctrl held:\n"
    "                      with SessionWin=1 the field-reference tool hears of the field\n"
    "                      there, and a left one prints the \"clipboard: \" it filled).\n"
    "  WAIT seconds        let that much unit time pass (timers, tasks, screen ticks).\n"
    "  MENU [item]         run a menu item of the main window (or of the session window\n"
    "                      with SessionWin=1) by its MPH_ name or id, when this role's\n"
    "                      menus show it and it is not grey; alone: list the items as\n"
    "                      \"id name ticked grey text\" ('x' ticked, 'g' grey).\n"
    "  DIALOG what step... answer the next dialog of a kind: DIALOG <number> SET id \"text\"\n"
    "                      | SELECT id n | PRESS id ... (ids: numbers or phrase names);\n"
    "                      DIALOG FILE \"path\" ...; DIALOG COLOR r g b; DIALOG FONT \"face\"\n"
    "                      height weight; DIALOG PRINT file copies; DIALOG BOX answer (1 OK,\n"
    "                      2 Cancel, 6 Yes, 7 No). A dialog without an answer is cancelled\n"
    "                      (\"dialog N: no answer, cancelled\"); a box keeps its default.\n"
    "  SIM OI8|RO8|SI8 ... the simulated board windows (role QX; the window must be open:\n"
    "                      MENU MPH_ID_OI_Board, ..._RO_Board, ..._SI_Board, or its open\n"
    "                      switch at start). Alone: the title, \"board B module M\" and eight\n"
    "                      rows \"n|name|state or value\". SIM <w> KEY field key ... (field\n"
    "                      BOARD, MODULE or a row 1-8; keys UP DOWN LEFT RIGHT PGUP PGDN\n"
    "                      HOME END ENTER ESC TAB STAB SPACE PM, or a quoted text typed);\n"
    "                      SIM OI8|RO8 CLICK row (flips the point); SIM SI8 SCROLL row\n"
    "                      LINEUP|LINEDOWN|PAGEUP|PAGEDOWN|TOP|BOTTOM|THUMB n (0-6000);\n"
    "                      SIM <w> CLOSE (the close box: the window stays closed at the\n"
    "                      next start).\n"
    "  SIM ZMX ...         the case-controller window (MPH_ID_ZMX_Controls): alone the\n"
    "                      title and rows \"n|name|value|state\"; KEY row|S1-S8 key ...\n"
    "                      (scroll bar or state list); SCROLL row ...; STATE row n (entry\n"
    "                      n from 0); CLOSE.\n"
    "  SIM SILENT [node ...] the simulated field network leaves these node addresses\n"
    "                      unanswered, as nodes off the network (alone: all answer again).\n"
    "  DEFMAP ...          the defrost map without a display: alone the rows\n"
    "                      \"rack|group|circuit|duration|count|kind|ordinal|starts\" and\n"
    "                      \"max overlap n\"; RACK n, FILTER n (0 all, 1 electric); COUNTS\n"
    "                      (\"first..last n\" minutes); PNG file w h; TIP x y w h (the\n"
    "                      tooltip for a cursor in a w x h client area); GOTO row (the\n"
    "                      double click).\n"
    "\n"
    "When standard input is a terminal, a \">\" prompt then takes typed commands: Up and Down\n"
    "recall the last ten (CMDBUF lists them), Esc empties the line, LOGOFF or Ctrl-D ends the\n"
    "run. Otherwise (a script, a pipe, </dev/null) only the command line runs.\n"
    "\n"
    "The settings file TELVIO.INI lives in $WINQX_CONFIG, else $XDG_CONFIG_HOME/winqx,\n"
    "else ~/.config/winqx.\n"
    "\n"
    "Options come before the command text. LOAD and its name may also be two words of\n"
    "their own (LOAD \"a b\": the name is the whole word).\n"
    "\n"
    "Exit codes: 0 after LOGOFF or the end of --run-for; 1 when any console command failed\n"
    "(database refusals such as ERROR(DIM) included) or the file of LOAD could not be\n"
    "loaded; 2 for a usage error, or a database directory another unit holds, without\n"
    "room for WINQX.BBM or whose WINQX.BBM is not a file the unit can use; 128 + the\n"
    "signal number when stopped by SIGINT or SIGTERM.\n";

// Longest --run-for: the loop measures unit time with the 32-bit millisecond
// tick counter, so spans must stay well inside half its range.
constexpr uint32_t RUN_FOR_MAX_SECS = 2000000;

void On_stop_signal(int sig) { Loop_stop_from_signal(sig); }

// A usage error: one line naming the fault, and where the help is (the whole
// help would bury the line).
int Usage_error(const char* what, const char* arg) {
  fprintf(stderr, "winqx: %s%s%s; try --help\n", what, arg ? ": " : "", Terminal_safe(arg).c_str());
  return 2;
}

// The same for an option whose value cannot be used, and why.
int Usage_line(const char* option, const char* arg, const char* why) {
  fprintf(stderr, "winqx: %s %s: %s; try --help\n", option, Terminal_safe(arg).c_str(), why);
  return 2;
}

// The start of the virtual clock, the unit's local time: seconds since 1970
// (as SOURCE_DATE_EPOCH gives them) or YYYY-MM-DD with an optional time
// THH:MM or THH:MM:SS; -1 for anything else or outside 1970..2099.
int64_t Parse_clock_start(const char* s) {
  bool digits = *s != '\0';
  for (const char* p = s; *p && digits; ++p) digits = *p >= '0' && *p <= '9';
  if (digits) {
    if (strlen(s) > 10) return -1;
    const long long v = strtoll(s, nullptr, 10);
    return v <= MAX_DATE_SECS ? v : -1;
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, n = 0;
  if (sscanf(s, "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3) return -1;
  const char* t = s + n;
  if (*t == 'T') {
    int m = 0;
    if (sscanf(t, "T%2d:%2d%n", &h, &mi, &m) != 2) return -1;
    t += m;
    if (*t == ':') {
      if (sscanf(t, ":%2d%n", &sec, &m) != 1) return -1;
      t += m;
    }
  }
  if (*t != '\0' || y < 1970 || y > 2099 || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 ||
      sec < 0)
    return -1;
  date_time dt{};
  dt.second = static_cast<uint8_t>(sec);
  dt.minute = static_cast<uint8_t>(mi);
  dt.hour = static_cast<uint8_t>(h);
  dt.day = static_cast<uint8_t>(d);
  dt.month = static_cast<uint8_t>(mo);
  dt.year = static_cast<uint8_t>(y % 100);
  dt.century = static_cast<uint8_t>(y / 100);
  if (mo < 1 || mo > 12 || d < 1 || d > Month_length(mo, y % 100)) return -1;
  return Secs_of_date(&dt);
}

// Why a database directory cannot be used; null when it can.
const char* Db_dir_problem(const char* dir) {
  struct stat st;
  if (strlen(dir) > DB_PATH_SIZE - 2) return "longer than 259 characters";
  if (File_stat(dir, &st) != 0) return errno == ENOENT ? "no such directory" : strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a directory";
  if (File_access(dir, W_OK | X_OK) != 0) return "not a writable directory";
  return nullptr;
}

bool Is_blank_text(const char* s) {
  for (; *s; s++)
    if (!isspace(static_cast<unsigned char>(*s))) return false;
  return true;
}

// "--" and a letter: one of our options (or a mistyped one), never a console
// command.
bool Looks_like_option(const char* word) {
  return word[0] == '-' && word[1] == '-' && isalpha(static_cast<unsigned char>(word[2]));
}

// Stop signals interrupt whatever waits (no automatic restart), so a run
// ends even while it waits for something.
void Catch_stop_signals() {
  struct sigaction sa {};
  sa.sa_handler = On_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// Runs the loop until quit, the end of --run-for, a stop signal, or until
// nothing can ever happen again.
void Run_loop(uint32_t run_for_secs) {
  uint32_t start = Tick_count_ms();
  uint64_t left_ms = static_cast<uint64_t>(run_for_secs) * 1000u;
  // Slices keep the loop looking at stop signals while it waits.
  const uint32_t slice_ms = Clock_is_virtual() ? 3600000u : 250u;
  for (;;) {
    if (Loop_stop_signal()) {
      Close_application();
      return;
    }
    uint32_t step = slice_ms;
    if (run_for_secs) {
      uint32_t used = Tick_count_ms() - start;
      if (used >= left_ms) {
        Close_application();
        return;
      }
      if (left_ms - used < step) step = static_cast<uint32_t>(left_ms - used);
    }
    int r = Run_message_loop_until(Tick_count_ms() + step);
    if (r == LOOP_QUIT) return;
    if (r == LOOP_IDLE && !run_for_secs) return;
    if (r == LOOP_IDLE) {
      // Nothing more will happen: the rest of the span passes at once.
      Close_application();
      return;
    }
  }
}

// The wanted size of the main window (a stored one only when it is big
// enough to be a window at all), its place, then the nearest table size; the
// session window's stored geometry kept on the screen.
void Place_windows() {
  lcd_sizes_state.lcd_wanted_w = startup_state.ini_lcd_w >= lcd_sizes_state.lcd_frame_w + 200
                                     ? startup_state.ini_lcd_w
                                     : lcd_sizes_state.lcd_work_w / 2 + lcd_sizes_state.lcd_frame_w;
  lcd_sizes_state.lcd_wanted_h = startup_state.ini_lcd_h >= lcd_sizes_state.lcd_frame_h + 192
                                     ? startup_state.ini_lcd_h
                                     : lcd_sizes_state.lcd_work_h / 2 + lcd_sizes_state.lcd_frame_h;
  lcd_sizes_state.lcd_win_x = startup_state.ini_lcd_x;
  lcd_sizes_state.lcd_win_y = startup_state.ini_lcd_y;
  Set_lcd_size(-1);
  if (startup_state.ini_ses_w < lcd_sizes_state.lcd_frame_w + 200)
    startup_state.ini_ses_w = lcd_sizes_state.lcd_win_w;
  if (startup_state.ini_ses_h < 1) startup_state.ini_ses_h = 1;
  startup_state.ini_ses_w = std::min(startup_state.ini_ses_w, lcd_sizes_state.lcd_work_w);
  startup_state.ini_ses_h = std::min(startup_state.ini_ses_h, lcd_sizes_state.lcd_work_h);
  startup_state.ini_ses_x = std::max(
      0, std::min(startup_state.ini_ses_x, lcd_sizes_state.lcd_work_w - startup_state.ini_ses_w));
  startup_state.ini_ses_y = std::max(
      0, std::min(startup_state.ini_ses_y, lcd_sizes_state.lcd_work_h - startup_state.ini_ses_h));
}

// The link to the PC front end, with the instance and the setting SIMQuill;
// its calls into the host shell are installed with the program's links.
void Start_link() {
  // On a first start the settings directory is not there yet; the link
  // directory is made inside it.
  Profile_make_dir();
  dde_link.instance = startup_state.g_iJXiteration;
  dde_link.sim2quill = startup_state.bDoSim2Quill != 0;
  Dde_init();
}

}  // namespace

// The display formats of the settings file go straight into their parameters:
// no hook, no change count, no broadcast.
void Install_host_hooks() {
  rtim_clock_offset_changed = Save_clock_offset;
  restore_mouse_position_hook = Restore_mouse_position;
}

void Copy_format_settings() {
  struct fmt {
    const char* key;
    int32_t lo, hi, fallback;
    int32_t pnum;
  };
  const fmt formats[] = {
      {"PresFormat", 1, 2, 1, syst_mmiunits_pres},
      {"TempFormat", 3, 4, 3, syst_mmiunits_temp},
      {"DateFormat", 0, 3, 0, syst_mmiunits_date},
      {"TimeFormat", 0, 1, 0, syst_mmiunits_time},
  };
  for (const fmt& f : formats) {
    int32_t v = Ini_get_int(INI_SEC_ZUD, f.key, 0);
    if (v < f.lo || v > f.hi) v = f.fallback;
    Db_raw_put(f.pnum, v);
  }
}

void Copy_navigation_settings() {
  Read_ini_setting(&settings_state.ini_ArrowNav);
  Read_ini_setting(&settings_state.ini_EnterNav);
  Gl_putval(settings_state.ini_ArrowNav.value, syst_arrow_nav);
  Gl_putval(settings_state.ini_EnterNav.value, syst_enter_nav);
}

int Winqx_main(int argc, char** argv) {
  bool headless = false, virtual_clock = false;
  int64_t clock_start = -1;  // the virtual clock's start, -1 now
  uint32_t run_for = 0;
  const char* db_dir = nullptr;
  bool after_dashdash = false;  // "--" ended the options
  int i = 1;
  for (; i < argc; i++) {
    const char* a = argv[i];
    // A word with one dash before the command text is an option too: -h is
    // --help, any other is refused before anything is opened or created.
    if (a[0] == '-' && a[1] != '-') {
      if (strcmp(a, "-h") == 0) {
        fputs(usage_text, stdout);
        return 0;
      }
      return Usage_error("unknown option", a);
    }
    if (strncmp(a, "--", 2) != 0) break;
    if (strcmp(a, "--") == 0) {
      after_dashdash = true;
      i++;
      break;
    }
    if (strcmp(a, "--help") == 0) {
      fputs(usage_text, stdout);
      return 0;
    } else if (strcmp(a, "--headless") == 0) {
      headless = true;
    } else if (strcmp(a, "--virtual-clock") == 0) {
      virtual_clock = true;
    } else if (strncmp(a, "--virtual-clock=", 16) == 0) {
      virtual_clock = true;
      clock_start = Parse_clock_start(a + 16);
      if (clock_start < 0) return Usage_error("bad --virtual-clock start", a + 16);
    } else if (strcmp(a, "--run-for") == 0 || strcmp(a, "--db") == 0) {
      if (i + 1 >= argc) return Usage_error("missing value of", a);
      const char* v = argv[++i];
      if (a[2] == 'd') {
        // Naming a directory that cannot be used is a mistake of the caller,
        // not a reason to work in the current directory instead.
        if (const char* why = Db_dir_problem(v)) return Usage_line("--db", v, why);
        db_dir = v;
      } else {
        bool bad;
        run_for = Parse_uint_token(v, &bad);
        if (bad || run_for == 0 || run_for > RUN_FOR_MAX_SECS)
          return Usage_error("bad --run-for", v);
      }
    } else {
      return Usage_error("unknown option", a);
    }
  }
  // LOAD and its name as words of their own: the name is the whole word.
  if (i < argc && strcasecmp(argv[i], "LOAD") == 0) {
    if (i + 1 >= argc || Is_blank_text(argv[i + 1]))
      return Usage_error("LOAD needs a file name", nullptr);
    Set_load_word(argv[i + 1]);
    i += 2;
  }
  std::string line;
  for (; i < argc; i++) {
    // Our options come first; one among the commands would be ignored.
    if (!after_dashdash && Looks_like_option(argv[i]))
      return Usage_error("option after the command text", argv[i]);
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  if (!Set_command_line(line.c_str())) return Usage_error("command line too long", nullptr);

  bool interactive = false;
  if (!headless) {
    if (!interactive_host_open)
      fprintf(stderr, "winqx: this build has no interactive display; running headless\n");
    else if (!(interactive = interactive_host_open()))
      fprintf(stderr, "winqx: cannot open the display; running headless\n");
  }
  Msg_box_set_print(!interactive);
  if (interactive) {
    Ui_set_before_wait(Lcd_window_before_wait);
    Install_clipboard_charset();
  }
  Clock_use_virtual(virtual_clock, clock_start);
  Catch_stop_signals();

  Parse_command_line();
  if (unit_type == QX && Handle_load_token() == LOAD_TOKEN_NO_NAME)
    return Usage_error("LOAD needs a file name", nullptr);
  Read_window_settings(db_dir);
  // Standard output stands for the session window.
  Log_set_stdout(settings_state.ini_PcPrintfScrn.value != 0 && !interactive);
  if (settings_state.ini_PcPrintfFile.value)
    Log_open_file(unit_type == QX ? "simqx.out" : "winqx.out");
  // Battery memory and the history files, before the kernel and the database;
  // a directory another unit holds ends the run at once.
  Flash_use_battery_file(true);
  if (Init_flash_files() != 0) {
    Log_close_file();
    fflush(stdout);
    return 2;
  }
  // Before the database start-up (the factory password) and before the clock
  // task first reads the clock (the offset).
  Read_unit_settings();
  Install_host_hooks();

  Clear_menu_records();
  startup_state.hwndLcd = Window_create(Lcd_subclass_proc);
  Set_window_text(startup_state.hwndLcd, "%s", startup_state.szLcdDesc);
  Build_main_menus(startup_state.hwndLcd);
  Start_link();
  // The field-reference tool's socket, so a tool waiting for this program
  // can link to it while the program starts.
  if (wren_link.listen) wren_link.listen();
  Init_display();
  Check_colour_depth();
  Build_lcd_size_table();
  Place_windows();
  if (startup_state.useSession) Create_session_window();
  Init_buffer_stats();
  if (unit_type == QX) Restore_stored_image();
  // With the session window in use the database monitor starts at level 50:
  // database errors only.
  Set_mon_menu_level(MPH_ID_Level__50___DB_Errors_Only);

  // The supervisor's start message runs the whole start-up of the tasks and
  // the database start-up, nested inside Init_tasking.
  Install_task_procedures();
  Init_tasking();
  Run_pending_tasks();

  Copy_format_settings();
  Copy_navigation_settings();
  Reopen_board_windows();
  Pc_printf("Database Path: %s\n", szDbPath);
  // The menus are complete before the command line's commands, which stand
  // for what a user would do in the running program.
  if (lcd_state.bZovStyle) Grey_main_menu_item(MPH_ID_Print_Screen, true);
  // A settings file named on the command line that could not be loaded
  // fails the run before its commands, as a failed command would.
  bool ok =
      !db_startup_state.named_load_failed &&
      (!console_run_text || console_run_text(startup_state.hwndLcd, startup_state.cmd_line_buf));
  Run_pending_tasks();
  Host_idle_hook();
  // A tool that waited for this program is linked to it.
  if (!Quit_requested() && wren_link.found && wren_link.found() && wren_link.start)
    wren_link.start();

  int code;
  if (!ok && !interactive && !Quit_requested()) {
    // Headless, nothing else can give the unit commands: a failed command
    // line ends the run, cleanly, with a failure code.
    Close_application();
    code = 1;
  } else {
    // A person at a terminal goes on typing commands; scripts (standard input
    // not a terminal) run as they are.
    // With a display the session window's input line takes typed commands.
    bool typed = ok && !interactive && !Quit_requested() && console_typed_start &&
                 console_typed_start(Create_session_window());
    Run_loop(run_for);
    if (typed && !console_typed_end()) ok = false;
    code = ok ? Quit_code() : 1;
  }
  if (Loop_stop_signal()) code = 128 + Loop_stop_signal();
  if (interactive && interactive_host_close) interactive_host_close();
  if (wren_link.close) wren_link.close();
  Dde_uninitialize();
  Close_flash_files();
  Log_close_file();
  fflush(stdout);
  return code;
}
