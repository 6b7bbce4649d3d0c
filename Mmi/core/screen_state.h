// The screen engine's core state in one record, and the one reset that puts
// the whole engine back as after start-up. What the editors work on (the
// shown screen's fields, the cursor, the dialog frame, the message line) is
// the record below it, edit_state (Mmi/edit/edit_state.h); the display keeps
// its own, lcd_state (Mmi/draw/lcd.h).
#pragma once
#include <cstdint>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/parm_def.h"
#include "Mmi/core/dup_nodes.h"
#include "Mmi/core/screen_lists.h"
#include "Mmi/core/watch.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"

// The screen stack's entries, deepest SCR_STACK_MAX (the key path,
// Mmi/core/keys.h, moves through it).
constexpr int SCR_STACK_MAX = 225;
struct scr_stack_entry {
  uint16_t screen;
  uint8_t location;
  uint8_t page;
  void (*callback)(int);  // the selection dialog's list
  int16_t callback_location;
  uint8_t edit_resume;
  int32_t edit_value;
};

// A dialog queued for the next refresh (Queue_dialog).
struct queued_dialog_rec {
  const screen_rec* screen;
  int offset;
};

// The page bar (draw style 8, Mmi/core/page_bar.h) that steps a grid screen
// through its pages.
struct page_bar_rec {
  uint8_t row, col;
  uint8_t width;
  uint8_t height;
  uint8_t current;
  uint16_t pages;
  uint8_t frame_style;
  uint8_t page_style, cur_page_style;
  uint8_t blank_attr;
  void (*page_fn)(int page);
};

// The text viewer's window over its text (20 lines of 40 columns shown).
// The viewer's enter function loads the text and its line table.
struct txview_rec {
  int32_t lines, columns;  // columns: the longest line
  int32_t first_line, first_col;
  const char* text = nullptr;  // the loaded text, length bytes
  int32_t length = 0;
  const int32_t* line_start = nullptr;  // offset of each line's start, lines entries
  const char* path = "";                // the file's path
};

// Scratch cells screen actions fill and value functions read by the field's o.
constexpr int MMI_CELLS = 76;

// What some status values last showed, so that a change of state rebuilds
// the screen once: the suction and condenser inverters (set at start), the
// compressors of each suction group, the rack's heat reclaim and the
// water-cooled condenser's pump (clear at start).
struct value_transitions {
  uint8_t suction_inverter = 1, condenser_inverter = 1;
  uint8_t compressor_on[5][9] = {};
  uint8_t heat_reclaim = 0, wcc_pump = 0;
};

struct screen_state_rec {
  // Paging of list screens: the page shown (1 first), the offset its value
  // functions add, the fields one page holds, set on a page's first pass.
  int32_t page_num = 1, page_offset = 0, flds_per_page = 0;
  uint8_t first_entry_into_page = 0;

  // The screen task (task id 201): its start (0, 1 after the first start
  // step, 2 running), the keyboard and idle switches, whether the service
  // mode is open, its timers.
  uint8_t mmi_init_counter = 0;
  uint8_t keyboard_disabled = 0, going_idle = 0, g_bScreenWentIdle = 0;
  // While the keyboard rests after a log-in or log-out in the authorization
  // dialog (hold_keys set), the keys that come are kept, with their click
  // place and display code, and handled in order when it is enabled again.
  struct held_key {
    int key, click_row, click_col;
    uint16_t wide;
  };
  static constexpr int HELD_KEYS_MAX = 32;
  uint8_t hold_keys = 0;
  held_key held_keys[HELD_KEYS_MAX] = {};
  int held_count = 0;
  int32_t view_code_entered = 0;  // the last view code typed (cleared after each check)
  uint8_t mmi_timers_running = 0;
  uint8_t back_door_open = 0;
  int mmi_timer_shift = -1, mmi_timer_normal_id = -1, mmi_timer_idle = -1,
      mmi_timer_remote_poll = -1, mmi_timer_enter_nav = -1, mmi_timer_close_dlg_id = -1,
      mmi_timer_key_enable_id = -1;
  int32_t mmi_comm_reread_timer = 0;

  // The screens: the one before the shown one, their ids, the start and
  // main screens, the field an edit started on, the refresh's level for the
  // next tick, the callbacks a screen installs (cleared on a new screen)
  // and the hooks one may install.
  const screen_rec* previous_screen = nullptr;
  int current_screen_moi = 0;
  int start_screen = 0;
  int main_screen_moi = FIRST_SCN;
  // A screen a menu line leads to, reached through that menu: the menu's
  // cursor starts on the line (0 none).
  int pending_screen_moi = 0;
  // 1 or 2: a special-function view of a multi-section device; else the
  // section view of cur_dim SECT.
  uint8_t multi_evap_func = 0;
  uint8_t edit_location = 0xFF;
  uint8_t extra_refresh = 0;  // levels of Mmi/draw/redraw.h
  uint8_t disable_enter_functions = 0;
  uint8_t auto_nav_up = 0;
  // The last build at a screen's (or dialog's) initial field put the cursor
  // on the first stop shown: the initial field and the fields down its links
  // were all hidden.
  uint8_t start_by_position = 0;
  void (*refresh_callback)() = nullptr;
  void (*second_screen_callback)() = nullptr;
  void (*start_screen_hook)() = nullptr;  // run by the build on the start screen
  queued_dialog_rec queued_dialog = {nullptr, 0};
  int32_t mmi_cells[MMI_CELLS];
  uint8_t special_push_stack = 0;
  int32_t local_dim[NUM_DIM_KINDS];

  // The screen stack through which Enter, PgDn, Esc and Home move, and the
  // key path's switches.
  scr_stack_entry scr_stack[SCR_STACK_MAX + 1];
  int scr_depth = 0;
  void (*push_hook)() = nullptr;
  uint8_t put_screen_on_stack = 1;
  uint8_t allow_page_down = 0, need_auth = 0, require_supervisor = 0;
  int goto_location = 0;

  // Dialogs: the one open before the current one, the offsets, the field to
  // come back to (-1 none), a grid edit dialog is open.
  const screen_rec* prev_dialog_screen = nullptr;
  int dialog_offset = 0, prev_dialog_offset = 0;
  int dlg_save_location = -1;
  uint8_t dlg_grid = 0;
  // The top-line message that replaces the status line.
  char top_line_msg[41];

  // What the status line shows in place of the date (the settings file's
  // WatchOption) and the parameter it watches; the host reads and writes
  // them with its settings. The browsers' index contexts (set to 1 by the
  // viewer's first use).
  int32_t alt_watch_option = -1;
  int32_t alt_watch_pnum = 4941;  // the browsers' first parameter
  int32_t alt_watch_dim[BROWSE_DIM_ENTRIES];

  // Widgets: the page bar, the keypad test (one flag per key code, the last
  // key tested), the text viewer's window, the duplicate node list, the
  // quick setup's saved value.
  page_bar_rec page_bar;
  uint8_t pbar_process_keys = 0;
  uint8_t test_keys[128];
  uint8_t test_key = 0;
  uint8_t test_process_keys = 0;
  txview_rec txview;
  dup_node_entry dup_node_list[DIM_OCTL];
  int numDupes = 0;
  int saved_quick_setup_value = 0;

  // The list rows, evaporator rows, login numbers and chosen file the
  // screen actions leave for the screen functions.
  screen_lists_rec lists;
  // The time being set on the clock screen (seconds); its put sets the clock.
  int32_t pending_system_time = 0;
  // The number of pages of the list shown (its enter function counts them).
  int32_t total_pages = 1;
  // The edit history of the calculated-point formula screen: the position
  // shown and the newest one (0: nothing to undo).
  int32_t calpt_undo_pos = 0, calpt_undo_top = 0;
  // Fan states whose change redraws the HVAC screens once: the air
  // handler's supply fan going into a bypass (1 armed, 0 done) and the
  // rooftop controller's fan going into or out of its lockout (1 running,
  // 2 locked out). Both start armed.
  uint8_t hvac_fan_transition = 1, rtc_fan_transition = 1;
  value_transitions transitions;
  // Node type of a pending initialisation (upload) over all nodes of a type,
  // carried from the put that asks for it to the communication status
  // screen, which starts it; 255 none. And whether every node's version text
  // is to be read again (that screen clears the texts on its next build).
  uint8_t multi_node_init = 255, multi_node_upload = 255;
  uint8_t mirex_rtc_version_clear = 0;
  // The generic-device pages: whether the configuration page offers to read
  // the device's settings, and whether the user left that page since (set by
  // its exit function). A step-motor configuration may be edited (set by the
  // stepper pages).
  uint8_t ask_upload = 0, exited_generic_config = 0;
  uint8_t enabStepCnfg = 0;
};
extern screen_state_rec screen_state;

// The screen task's timers that the key path and the refresh restart or
// stop: the one-second tick, and the Enter navigation timer (started by
// Enter on a field when syst_enter_nav is set).
void Restart_tick_timer(int ticks);
void Start_enter_nav_timer();
void Stop_enter_nav_timer();
