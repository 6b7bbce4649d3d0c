// What the on-put and text hooks of the dictionary share: the changed-flag
// rule, puts on the hook's own element context, allocation and freeing of
// board points through map elements, the rack of a suction group, the role
// test, the refusal with its log line, and the change broadcast to the other
// units. Calls that reach subsystems above the database go through hook_link,
// which those subsystems install at start-up.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_ids.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/task_ids.h"

// ---- The put context --------------------------------------------------------
// Hooks act only on a change; a forced write (changed 2) counts as one.
inline bool Hook_changed(const put_ctx* c) { return c->changed != 0; }
// A plain change only (a forced write passes without checks).
inline bool Hook_plain_change(const put_ctx* c) { return c->changed == 1; }
// The element's one-based index of a dimension kind.
inline int32_t Hook_ix(const put_ctx* c, int kind) { return c->dim_ctx ? c->dim_ctx[kind] : 0; }
// The database operation of the put (slot 0 of the context).
inline int32_t Hook_op(const put_ctx* c) { return c->dim_ctx ? c->dim_ctx[0] : -1; }
// Whether this program is the unit (not a remote operator window).
bool Hook_unit_role();

// After a direct store into pnum (no put, so no hook runs): the change is
// counted and the kept copy of a heap parameter follows, so the value
// survives a restart.
void Hook_stored_directly(int32_t pnum);

// ORs the first `words` words (at most the set's own) of the recalculation set
// of one source (a calculated point, a board point, a node or module status:
// the leading indices of per_pnum, whose last dimension is the set's words)
// into dbsy_calc_pt_pending; the calculation task then recalculates what they
// name. The status sets hold calculated points 1..96 only: three words.
constexpr int RECALC_WORDS_ALL = 7, RECALC_WORDS_CALPTS = 3;
void Hook_queue_recalcs(int32_t per_pnum, int words, int32_t i1, int32_t i2 = 1);

// Refuses the put: one log line "<name>[i,j,k] refused: <rule>" and DB_VAL.
// The rule is also what the user is shown, so it reads as plain English that
// fits the message line after "Refused: " (31 characters).
int Hook_refuse(const put_ctx* c, const char* rule);
// The rule of the last refusal since the calling task began watching
// (Hook_refusal_start empties it), "" when none: what the panel shows when a
// put it made is refused. A refusal in another task (one that runs while the
// watcher waits) leaves it alone.
void Hook_refusal_start();
const char* Hook_last_refusal();

// A local put of a whole number into an element addressed by the hook's own
// context (the context's entries of pnum's dimension kinds).
int Hook_put_ctx(const put_ctx* c, int32_t pnum, int32_t value);
// The value of such an element (the default when the context does not reach it).
int32_t Hook_get_ctx(const put_ctx* c, int32_t pnum);
// A put into a board-point parameter (anlg_, digi_, octl_ records) of the point
// that map element (map_pnum, the context) holds.
int Hook_put_point(const put_ctx* c, int32_t bp_pnum, int32_t map_pnum, int32_t value);

// ---- Audit trail --------------------------------------------------------------
// Opens an audit session: login row 1 (entry n, time y m d h min, level,
// origin) and its header block at the ring's write position.
void Hook_audit_session(int32_t n, const uint8_t when[5], int32_t level, int32_t origin);

// ---- Board points through map elements --------------------------------------
// Allocates (BP_ALLOC) or frees (BP_FREE) the board point of one element of a
// map parameter, or of the elements first..last of its dimension `kind`, the
// other indices from the context. Returns the first result that is not 0.
int Hook_map_special(const put_ctx* c, int32_t map_pnum, int32_t value, int kind = 0,
                     int32_t first = 0, int32_t last = 0);
// A count changed from o to n: frees the elements n+1..o of the map's
// dimension `kind` (a count that goes down). A count that goes up allocates
// nothing: points are allocated when they are assigned.
int Hook_count_change(const put_ctx* c, int32_t map_pnum, int kind, int32_t o, int32_t n);

// ---- Equipment --------------------------------------------------------------
// The rack 1..5 whose refr_sctn_grp_index holds suction group sg, 0 when none.
int32_t Hook_rack_of_sg(int32_t sg);
// The suction groups of rack r in layout order (refr_sctn_grp_index); returns
// how many (0..5).
int Hook_rack_groups(int32_t r, int32_t groups[5]);

// ---- Refrigeration layout ---------------------------------------------------
// Adds (add) or removes a parameter's element, indices from dims, to or from
// the list of loggable points.
void Hook_odp(const int32_t* dims, int32_t pnum, bool add);
// Point rules of a rack's layout, for the rack and group of dims: the
// suction pressure and temperature points of the group, and the five oil
// points of the rack (pump, fan, heater, fan temperature, sump temperature),
// which leave dims at the last group they looked at.
void Update_suction_psi_point(int32_t* dims);
void Update_suction_temp_point(int32_t* dims);
void Update_oil_point(int32_t* dims, int rule);
void Update_oil_points(int32_t* dims);
// Rebuilds the capacity points of suction group g (1..5) for manual
// patterns: each compressor's base step, then one step per unloader, at most
// 32 points.
void Build_capacity_points(int32_t g);
// Condenser rules of rack r: the loggable set points of its control method
// and sensor (each read from the settings when negative), and the dropleg
// temperature and pressure points its settings call for.
void Update_condenser_logging(int32_t r, int32_t sensor = -1, int32_t method = -1);
void Update_dropleg_temp_point(int32_t r);
void Update_dropleg_psi_point(int32_t r);

// ---- Circuits -----------------------------------------------------------------
// A circuit's defrost day plan, suction group g0 0..4 and circuit c0 0..39
// (zero-based): type, count per day, duration in minutes and the parameter of
// its start times. Type and count are 0 without a plan; duration and pnum are
// then left as they were.
void Get_defrost_plan(int32_t g0, int32_t c0, int32_t* type, int32_t* count, int32_t* duration,
                      int32_t* pnum);
// Spreads the defrosts of the context's circuit evenly over the day from its
// first start (the new value when use_new, else the stored one).
void Spread_defrost_times(const put_ctx* c, bool use_new);
// Lays out the defrosts of the rack of the context's suction group under its
// concurrency limits; the result (0, 1 limit exceeded, 2 not placed) goes to
// rfct_defr_auto_error of every group of the rack.
void Stagger_defrosts(const put_ctx* c);
// Lays out the start times of the auto-staggered global defrost schedules.
void Spread_group_defrosts();
// Names the sensors or nodes of the context's circuit after it.
void Name_circuit_points(const put_ctx* c);
// Point rules of the context's circuit.
void Update_fan_point(const put_ctx* c);
void Update_defrost_output_point(const put_ctx* c);
void Update_hot_gas_valve_point(const put_ctx* c);

// ---- Point names --------------------------------------------------------------
// The text hook of every named point parameter: writes the element's name (at
// most out_size characters, which a hook may lower) into val.p.
int Text_point_name(put_ctx* c);

// ---- Board points -----------------------------------------------------------
// Recomputes and stores the type of legacy I/O interface board n (1..95) from
// the points addressed on it.
void Check_board_channels(int32_t n);
// Counts a configuration change of sixteen-channel board n (unit role).
void Note_board_config_change(int32_t n);
// Writes the point allocations of generic node a (1..120) again, so that their
// own hooks address the points anew.
void Resend_gn_point_allocs(int32_t a);

// ---- The hooks' record: flags others read and clear -------------------------
struct hooks_state_rec {
  uint8_t stepParmChngd;      // a step-motor setting changed
  uint8_t AoPredefParmChngd;  // a predefined-output setting changed
  uint8_t bDefrostChanged;    // a node's global defrost setting changed
  // The dialog (packed screen code) this program waits to open when the same
  // code arrives in syst_pending_dialog_snum; the screens set it before they
  // send the request that is answered that way (0: none).
  int32_t pending_dialog_snum;
};
extern hooks_state_rec hooks_state;
// The record as at start.
void Hooks_state_reset();

// ---- Change broadcast -------------------------------------------------------
// Sends one element's new value to the other units (function code 828) in the
// unit role, unless the put came from Gl_hbput.
void Broadcast_parm_change(const put_ctx* c);
// Ticks Broadcast_parm_change waits for a free buffer before it drops the
// message with one log line.
constexpr int BROADCAST_WAIT_TICKS = 50;
// Every unit's database interface.
constexpr uint16_t BROADCAST_RCVR = Task_addr(ALL_UNITS_NODE, DBIF_TASK_ID);
// Fills msg with the broadcast of the hook's element (the header and body
// only; nothing sent).
struct msg_buf;
void Fill_parm_change(msg_buf* msg, const put_ctx* c);

// ---- Links to the subsystems above the database ------------------------------
// Installed at start-up by those subsystems; while an entry is null its call
// does nothing (and the hooks go on as if it had nothing to do).
struct hook_links {
  // alarms: clears alarm-log row `row` (0..99) by hand (Clear_alarm_log_entry).
  void (*clear_alarm_log_entry)(int row);
  // alarms: re-initialises the whole alarm log (Clear_alarm_log).
  void (*clear_alarm_log)(int scope);
  // alarms: the acknowledgement of log row 1..100 (Acknowledge_alarm_row).
  void (*acknowledge_alarm_row)(int row);
  // alarms: raises (1) or clears (0) a fixed alarm (Alarm_report).
  void (*alarm_report)(alm_type alm, int i1, int i2, int i3, int state);
  // alarms: the cycle count of a configuration row (Alarm_cycle_count).
  int (*alarm_cycle_count)(uint16_t row, uint8_t count, uint8_t* cursor, int32_t* times);
  // alarms: the setting and status parameters of an alarm type (0: none);
  // false for an unknown type.
  bool (*alarm_type_parms)(int alm, int32_t* setting, int32_t* status);
  // alarms: an on/off or count check (Alarm_check).
  void (*alarm_check)(int alm, int i1, int i2, int i3, int value);
  // history: keeps the list of loggable points current (Odp_list_update).
  void (*odp_list_update)(int32_t pnum, const int32_t* dim_ctx, int add);
  // screens: the packed code of the current screen (group x 10000 + number)
  // and a redraw request (refresh_mode).
  int32_t (*current_screen)();
  void (*request_refresh)(int mode);
  // screens: the packed code of the open dialog, 0 for none.
  int32_t (*open_dialog)();
  // screens: every display showing screen `screen` redraws at `level`
  // (Request_global_mmi_refresh).
  void (*global_refresh)(int screen, int level);
  // screens: the text of entry `value` of text list `list_id` in a language,
  // null when the list or entry is unknown; the phrase id of that entry, -1
  // when unknown.
  const char* (*list_text)(int list_id, int value, int lang);
  int (*list_phrase_id)(int list_id, int value);
  // screens: a phrase in a language (null: the current language's text).
  const char* (*phrase_in_lang)(int id, int lang);
  // screens: phrase `id` in a language used as a format with one number,
  // through the checked formatter (a phrase is never handed to printf).
  void (*format_phrase_int)(char* out, size_t size, int id, int lang, int v);
  // devices: device descriptions of the generic-node slots.
  int (*load_device_description)(int slot);          // 1 loaded, else 2, 5, 6, 7
  void (*restore_device_slot_base)(int slot);        // back to the slot's base copy
  int (*load_udf_file)(int slot, const char* name);  // 1 loaded
  int32_t (*device_value)(int slot, int i);          // default value of parameter i (1..300)
  int (*device_alarm_count)(int slot);               // alarms of the description
  int (*device_pack_count)(int slot);                // pack parameters of the description
  // devices: the name the description gives parameter number pnum of the
  // slot, in the name set `user` selects (false: none).
  bool (*device_parm_name)(int slot, int32_t pnum, int user, char* out, int size);
  // refrigeration: suction group g (1..5) stages on its normal pattern set again.
  void (*use_normal_patterns)(int g);
  // refrigeration: the countdowns of an alarm inhibit command (0..4) for
  // group g, circuit c: 2 starts the 12-hour inhibit, any other value stops
  // it; 4 starts the 10-minute alarm hold-off, any other value stops it.
  void (*circuit_alarm_inhibit)(int g, int c, int value);
  // screens: loads this build's text-update file into the phrase table.
  void (*load_text_update)();
  // screens: phrase `phrase` on the message line, cleared after `seconds`.
  void (*show_message)(int phrase, int seconds);
  // screens: phrase `phrase` used as a format with one number (the checked
  // formatter) on the message line, cleared after `seconds`.
  void (*show_message_int)(int phrase, int n, int seconds);
  // host: this program's connection 1..4 (this_uconn), the end of the
  // program (Close_application), the main window's title (Set_unit_title),
  // the idle hook (Host_idle_hook), and the navigation settings of the
  // settings file (which 0 "ArrowNav", 1 "EnterNav"; Write_ini_setting).
  int (*this_uconn)();
  void (*close_application)();
  void (*set_unit_title)();
  void (*host_idle)();
  void (*write_nav_setting)(int which, int32_t value);
  // screens: the start screen (Goto_start_screen); the time of the current
  // text-update file noted (Note_text_update_time).
  void (*goto_start_screen)();
  void (*note_text_update_time)();
  // screens: phrase `phrase` in a message box that any digit key closes.
  void (*show_box)(int phrase);
  // refrigeration: the lead fan stage of rack r (1..5) back to stage 1.
  void (*reset_lead_cond_fan)(int r);
  // lighting: the relay countdowns of zone z (1..30) stopped (Lite_stop_zone_timers).
  void (*stop_zone_timers)(int z);
  // devices: whole-number point `point` of a field node of type `node_type`
  // at address `node` (1..199) of this unit written from the screen task
  // (function code 254, no reply); 1 when sent.
  int (*send_node_point)(int node, point_type node_type, int point, int32_t value);
  // screens: dialog `screen` (packed code) queued with `offset`; the next
  // refresh opens it.
  void (*queue_dialog)(int32_t screen, int offset);
  // screens: the unit's counted check of a remote window's login request on
  // connection uconn (the two numbers it typed); stores the level itself.
  void (*login_request)(int uconn, int32_t code, int32_t account);
};
extern hook_links hook_link;

// Phrase id and text helpers over hook_link (language lang, 0..7).
const char* Hook_phrase(int id, int lang);
// Text of a list entry; phrase 0's text when the list or the entry is unknown.
const char* Hook_list_text(int list_id, int value, int lang);
