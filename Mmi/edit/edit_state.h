// What the editors work on, in one record: the shown screen's fields and the
// cursor, the field value buffer and the edit copy, the key and the click, the
// dialog's geometry, the message-line request, and each editor's own state
// (popup list, message box, text and number editors, lists, grid, audit
// trail). The screen engine's core fills the screen part before it calls an
// editor; Reset_screen_state (Mmi/core/engine_reset.h) resets the record.
#pragma once
#include <cstdint>

#include "Database/engine/parm_def.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/audit_trail_types.h"
#include "Mmi/edit/edit_bdpt_types.h"
#include "Mmi/edit/edit_list_types.h"
#include "Mmi/edit/edit_text_types.h"
#include "Mmi/edit/fld_val.h"
#include "Mmi/edit/grid_types.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/edit/keypad_picker_types.h"
#include "Mmi/edit/msgbox_types.h"
#include "Mmi/edit/popup_list_types.h"
#include "Mmi/objects/screen_rec.h"

// Row 23: the message the line shows, the one queued for after the next
// refresh pass, its timeout and the edit highlight.
struct msg_line_rec {
  char text[41];    // empty first character: no message
  char queued[41];  // shown after the next refresh pass
  int32_t timeout;  // > 0 clear at that on-second; 0 none; -1 until the edit ends; -2 while a popup
                    // is up
  uint8_t hl_len, hl_col, hl_attr;  // edit highlight of row 23
  uint16_t said;                    // counts the texts put on the line or queued for it
  uint8_t of_put;                   // what a put said: the next put that says nothing clears it
};

// The grid's current cell, for the grid edit dialogs (set by the grid).
struct grid_cell_rec {
  int row, col, width;
};

// The kind of the developer tool's message that tells it the display
// language changed (mmi_links::wren_notify, with the new language).
constexpr int WREN_LANGUAGE_CHANGED = 121;

// What the engine needs of the host shell and the other subsystems, installed
// at start-up; null members do nothing.
struct mmi_links {
  int (*uconn)();         // this program's user connection 0..3
  void (*flush)();        // show the drawn display
  bool (*use_session)();  // the session window is enabled (F11)
  void (*set_scroll_bar)(int shown, int pos, int range);
  void (*wren_field)(int location);  // live tracking of the developer tool
  void (*service_redraw)();          // the service screens' redraw in their mode
  void (*watch_text)(char* dst, int32_t pnum, uint32_t max_len, int32_t* ctx);  // status line watch
  void (*corner_texts)(const char* first, const char* second);                  // window corners
  void (*refresh_menu_texts)();  // re-text the host's menus after a language change
  // A number under `key` of the settings file's section "Zud AD" (language
  // and display formats); a failed write is logged by the host.
  void (*put_setting)(const char* key, int32_t value);
  void (*wren_notify)(int kind, int32_t value);  // the developer tool hears of a change
  void (*log_alarm_relay_off)();                 // the host logs the alarm relay going off
};
extern mmi_links mmi_link;

struct edit_state_rec {
  // The shown screen (or open dialog): its record, header copy (an open
  // dialog's counts, auth level and initial field replace the screen's) and
  // unpacked fields, the cursor field and the one a refresh moves it to,
  // the phrase that refuses edits (0 none).
  const screen_rec* current_screen = nullptr;
  screen_rec scr_hdr;
  f_fld f_flds[MAX_F_FLDS];
  v_fld v_flds[MAX_V_FLDS];
  int n_f = 0, n_v = 0;  // fields unpacked: the screen's, then an open dialog's
  uint8_t current_location = 0, pending_location = 0;
  uint16_t edit_denied_phrase = 0;
  // The screen context: one current one-based index per dimension kind.
  // Screen functions read parameters through it (index codes 0xFFF9 and
  // 0xFFF8); the console's DIMLIST sets it too.
  int32_t cur_dim[NUM_DIM_KINDS];

  // The open dialog and its frame: the offsets of its fields among the
  // screen's, its position and size.
  const screen_rec* dialog_screen = nullptr;
  int dlg_f_fld_offset = 0, dlg_v_fld_offset = 0;
  int dlg_x = 0, dlg_y = 0, dlg_w = 0, dlg_h = 0;
  grid_cell_rec grid_edit_cell;
  // A dialog's list opens its popup on the row of the current entry.
  uint8_t goto_popup_row = 0;
  // The selection dialog's list (the screen stack keeps it for a return).
  void (*active_stack_callback)(int) = nullptr;

  // The message line (row 23).
  msg_line_rec msg_line;

  // The field being drawn or edited: its value as the value function left
  // it, the justified text about to be drawn, the edit copy.
  v_fld* global_v_fld = nullptr;
  fld_val_rec fld_val_buf;
  char disp_text_buf[41];
  fld_val_rec edit_val_buf;
  // The key being handled, where a click landed, the Shift key is down.
  uint8_t key_pressed = 0;
  uint8_t amxshift_pressed = 0;
  int mmi_click_row = 0, mmi_click_col = 0;

  // The field edit: 0 none, 1 an edit runs, 255 while its put runs.
  int32_t edit_mode = 0;
  int32_t arrow_keys = 1;  // 1: the arrow keys move between fields
  uint16_t edit_goto_screen = 0;
  // What the last key on an editable field came to (EDIT_... of
  // Mmi/edit/edit_end.h) and the put function the core is to run for it.
  int edit_outcome = 0;
  int edit_put_fn = 0;
  // The last Enter's edit, or the put it ran, was refused (the reason is on
  // the message line): the cursor stays on the field.
  uint8_t edit_refused = 0;
  uint16_t mmicode_key = 0;  // display code that key 160 stands for

  // The in-place editors (time, bit mask, text) and the keypad of text
  // entry: mode 1 multi-tap letters, 2 character picker (keypad_set the
  // page, keypad_key the row, keypad_pos the column, -1 while only the row
  // is chosen).
  text_edit_rec text_edit;
  uint32_t clock_edit_start_secs = 0;
  uint8_t clock_date_invalid = 0;  // a date its month does not have
  int keypad_mode = 1, keypad_set = 0, keypad_key = 0, keypad_pos = 0, keypad_first_row = 0;
  uint16_t keypad_codes[PICKER_MAX_CODES];
  int keypad_ncodes = 0, keypad_last_page = 0;

  // The board-point address editor.
  bdpt_edit_rec bdpt_edit;

  // The list editors: the dynamic list a field's arrival function installs
  // (its callback, entries and current one), the token that marks it, and a
  // sublist field's values in order.
  void (*dynlist_func)(int key_or_phase) = nullptr;
  int32_t dynlist_count = 0, dynlist_sel = 0, dynlist_width = 0;
  int32_t dynlist_vals[DYNLIST_MAX];
  uint8_t dynlist_in_dialog = 0;
  uint8_t dynlist_tkn = TKN_DYNLIST;
  int32_t sublist_val[DYNLIST_MAX];
  int32_t sublist_len = 0;
  // The selection dialog's title, choice and the text its put builds.
  char selpop_title[41];
  char selpop_choice[41];
  char selpop_result[64];

  // The popup list beside an edited field, with the goto function (a screen
  // id, 0 none) and argument of each shown line.
  popup_list_rec popup_list;
  int (*popup_line_func[POPUP_LINES])(int line);
  int32_t popup_line_arg[POPUP_LINES];

  // The message box.
  msgbox_rec msgbox;
  uint8_t draw_messagebox = 0;
  uint8_t erase_messagebox = 0;
  // The alarm printing box is up (the print screen takes it down once
  // printing has ended).
  uint8_t printing_alarms = 0;

  // The program's two grid records (start marked for reset), the variable
  // field the current grid is attached to (-1 none), the device grids'
  // detail view (1 settings, 0 measures), the audit context of a cell edit
  // and the value buffer as the grid's field was last drawn.
  grid_rec mmi_grids[2] = {Grid_marked_for_reset(), Grid_marked_for_reset()};
  uint8_t grid_process_keys = 0;
  int grid_loc = -1;
  uint8_t view_rivo_rw = 0;
  grid_audit_rec grid_audit;
  fld_val_rec grid_fld_val_copy;

  // The audit trail: the captured lines, whether they are being captured,
  // the audit mode (nonzero: edits of the shown screen are audited; 3: the
  // lines to write are already filled; a closed message box ends it) and the
  // undo history's ring.
  char audit_text[AUDIT_LANGS][AUDIT_LINES][41];
  uint8_t getting_audit_text = 0, reget_audit_val = 0;
  uint8_t audit_mode = 0;
  // What the arrival dispatch set for the current field; every entry written
  // leaves audit_mode at it again, so each commit of the field is audited.
  uint8_t audit_arrival_mode = 0;
  // A change made for a remote user (the request server of the PC front
  // end): bQuillchange set with the user's level code and account just
  // before the entry is written; the entry records that user and clears it.
  uint8_t bQuillchange = 0, bQuillauth = 0, bQuillacct = 0;
  circ_list_rec undo_ring;
};
extern edit_state_rec edit_state;

// The screen number of the open dialog, 0 none.
int32_t Dialog_number();
// The open dialog is one of the grid's cell edit dialogs.
bool Is_grid_edit_screen();
// Number of the unpacked fields (the screen's, then an open dialog's).
int Num_v_flds();
int Num_f_flds();
// The user level of this program's connection (0..7, 7 not logged in).
int User_level();
// The text of unit code 1..22 (1 and 3 stand for the unit's pressure and
// temperature units), "" for another code; dst holds 41 bytes.
char* Get_units_text(char* dst, int code);
