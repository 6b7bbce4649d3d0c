// Rows of the alarm setup list: entering one alarm of a device, with the
// settings of its configuration row or defaults, and committing an edited row
// back into a configuration row or a fixed alarm's level and action.
#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Database/vkind_ids.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_config_list.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_log.h"

namespace {

bool Level_switches(int level) { return level >= 2 && level <= 4; }

// The class of the setup list's kind; none for a kind of no class.
constexpr alarm_class no_class{NO_TASK,   0,        ACS_NONE, AC_NO_NODE,
                               ACL_POINT, ACB_NONE, IK_NONE,  false};
const alarm_class& List_class(int kind) {
  const alarm_class* c = Alarm_class_of(kind);
  return c ? *c : no_class;
}

// Fixed alarms of the list: their level and action are the type's own
// parameters, not a configuration row.
bool Is_fixed(const alarm_type& at, const alarm_class& c) {
  return c.fixed == IK_UNIT || at.check == 13 || (c.fixed != IK_NONE && at.status);
}

// Value kind of a limit of type t in stored units; 0 when it is not converted.
int Setpoint_kind(int t, int point, int ah) {
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return 0;
  switch (at->group) {
    case 2: {
      uint8_t kind = 0;
      Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, point);
      return kind;
    }
    case 4: return VK_F2DEGF;
    default:
      if (!(at->flags & ATF_DEGF)) return 0;
      // Humidity limits are degrees only where the unit controls dew point.
      if (at->limit == ALU_PCT_DP && Db_getval(hvdh_cntl_mthd, ah) != 1) return 0;
      return VK_F2DEGF;
  }
}

// The action that goes with a level change (device form: only a list row
// without an action gets one).
int Action_rule(int prev_level, int level, int action, bool device_form) {
  if (!Level_switches(level)) return 0;
  if (!Level_switches(prev_level) && (!device_form || action == 0)) return 1;
  return action;
}

void Put_list_setpoint(int row, int32_t tenths) {
  Db_putfval(static_cast<float>(tenths) / 10.0f, list_setpoint, row);
}
int32_t List_setpoint(int row) { return Alarm_tenths(Db_getfval(list_setpoint, row)); }

// Settings of a configured alarm the device does not have yet: the type's
// own, or for a CT controller's limits the controller's.
void New_alarm_defaults(int32_t* ctx, int row, const alarm_type& at, int t, int point) {
  Db_putval(NO_ALARM_ROW, list_cfgidx, row);
  Db_putval(0, list_enable, row);
  Db_putval(0, list_action, row);
  const int ah = ctx[DK_AH];
  int32_t sp = at.start.limit;
  int delay = at.start.delay;
  if (t == 155 || t == 156) {
    const int deg = Db_getval(t == 155 ? hvac_ct_high_alarm : hvac_ct_low_alarm, ah);
    sp = Alarm_setpoint_to_display(t, deg * 10, point, ah);
    delay = Db_getval(hvac_ct_alarm_delay, ah);
  } else if (at.start.stored) {
    sp = Alarm_setpoint_to_display(t, sp, point, ah);
  }
  Put_list_setpoint(row, sp);
  Db_putval(delay, list_time_count, row);
  Db_putval(at.start.delay_unit, list_time_unit, row);
  // The plain count and schedule: values left from an earlier list would
  // otherwise be committed with the row.
  Db_putval(3, list_cycles, row);
  Db_putval(0, list_sched_on, row);
  Db_putval(0, list_sched_off, row);
  Db_putval(127, list_sched_days, row);
}

void Existing_alarm(int row, int r, int t, int point, int ah) {
  const int c = r + 1;
  Db_putval(r, list_cfgidx, row);
  static const int32_t copied[][2] = {
      {acfg_enable, list_enable},         {acfg_action, list_action},
      {acfg_time_unit, list_time_unit},   {acfg_time_count, list_time_count},
      {acfg_sched_on, list_sched_on},     {acfg_sched_off, list_sched_off},
      {acfg_sched_days, list_sched_days}, {acfg_cycles, list_cycles}};
  for (const auto& p : copied) Db_putval(Db_getval(p[0], c), p[1], row);
  Put_list_setpoint(row, Alarm_setpoint_to_display(t, Db_raw_get(acfg_setpoint, c), point, ah));
}

// Configuration row the setting parameter of a configured type names.
int Setting_row(const alarm_type& at, const alarm_class& c, int t, int point, int i1, int i2,
                int i3) {
  const bool by_node = c.rows_by_point && t != 154;
  return by_node ? Alarm_parm_val(at.setting, point, 0, 0, NO_ALARM_ROW)
                 : Alarm_parm_val(at.setting, i1, i2, i3, NO_ALARM_ROW);
}

bool Valid_row(int r) { return r >= 0 && r < NUM_ALARM_ROWS; }

// ---- Commit ----------------------------------------------------------------

// The settings of a configuration row as a commit writes them.
struct config_settings {
  int type, point, arg1, arg2, arg3, rack, compare, node_type, level;
  int time_unit, time_count, sched_on, sched_off, sched_days, cycles, action;
  int32_t setpoint;  // stored tenths
};

// Whether one of the alog_count rows in use names configuration row r.
bool Named_by_log(int r) {
  const int count = Db_getval(alog_count);
  for (int k = 1, p = Db_getval(alog_cursor); k <= count && k <= DIM_ALRMS; ++k, --p) {
    if (p < 1) p = DIM_ALRMS;
    if (Db_getval(alog_config_index, p) == r) return true;
  }
  return false;
}

void Delete_row(int r) {
  const int c = r + 1;
  // Only this row's alarms leave the log: active ones are cleared by hand on
  // every unit (which releases their outputs); the rest of the log stays.
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_config_index, p) == r && Db_getval(alog_status, p) != 0)
      Req_clear_alarm_row(p - 1);
  const alarm_type* at = Alarm_type_of(Db_getval(acfg_lookup, c));
  if (at && at->setting)
    Alarm_parm_put(at->setting, Db_getval(acfg_arg1, c), Db_getval(acfg_arg2, c),
                   Db_getval(acfg_arg3, c), NO_ALARM_ROW);
  Gl_putval(255, acfg_enable, c);
  Gl_putval(0, acfg_action, c);
  Gl_putval(TRIP_IDLE, acfg_trip_timer, c);
  Gl_putval(0, acfg_bpindex, c);
  Gl_putval(0, acfg_pend_start, c);
}

// Writes the settings into row r, the level last so that the row becomes
// active only when it is whole.
void Write_row(int r, const config_settings& s) {
  const int c = r + 1;
  Gl_putval(s.point, acfg_bpindex, c);
  Gl_putval(TRIP_IDLE, acfg_trip_timer, c);
  Gl_putval(0, acfg_pend_start, c);
  Gl_putval(s.compare, acfg_level, c);
  Gl_putval(s.node_type, acfg_node_type, c);
  Gl_putval(s.cycles, acfg_cycles, c);
  Gl_putval(s.sched_on, acfg_sched_on, c);
  Gl_putval(s.sched_off, acfg_sched_off, c);
  Gl_putval(s.sched_days, acfg_sched_days, c);
  Gl_putval(s.type, acfg_lookup, c);
  Gl_putval(s.arg1, acfg_arg1, c);
  Gl_putval(s.arg2, acfg_arg2, c);
  Gl_putval(s.arg3, acfg_arg3, c);
  Gl_putval(s.rack, acfg_rack, c);
  Gl_putval(s.time_unit, acfg_time_unit, c);
  Gl_putval(s.time_count, acfg_time_count, c);
  Gl_putfval(static_cast<float>(s.setpoint) / 10.0f, acfg_setpoint, c);
  Gl_putval(s.action, acfg_action, c);
  Gl_putval(s.level, acfg_enable, c);
}

// A free configuration row (level 255); one that no log row names first, so
// old log rows never show a new alarm's settings. -1 when none is free.
int Free_row() {
  int first = -1;
  for (int r = 0; r < NUM_ALARM_ROWS; ++r) {
    if (Db_getval(acfg_enable, r + 1) != 255) continue;
    if (!Named_by_log(r)) return r;
    if (first < 0) first = r;
  }
  return first;
}

int Add_row(int row, const config_settings& s, const alarm_type& at, int kind) {
  if (s.level == 5) return COMMIT_STORED;
  const int r = Free_row();
  if (r < 0) return COMMIT_FAILED;
  Write_row(r, s);
  if ((kind == 0 || kind == 1) && s.type != 154) Alarm_parm_put(at.setting, s.point, 0, 0, r);
  else Alarm_parm_put(at.setting, s.arg1, s.arg2, s.arg3, r);
  Db_putval(r, list_cfgidx, row);
  Gl_putval(r + 1, acfg_cursor);
  return COMMIT_STORED;
}

// Level and action of a fixed alarm for element (e1, e2, e3).
int Commit_fixed(int row, const alarm_type& at, int t, int e1, int e2, int e3, bool device_form) {
  const int old = Alarm_parm_val(at.setting, e1, e2, e3, 0);
  int level = Db_getval(list_enable, row);
  if (level == 5) {
    level = 0;
    Db_putval(0, list_enable, row);
  }
  if (t == 225) {
    for (int k = 1; k <= 12; ++k) Alarm_parm_put(at.setting, k, 0, 0, level);
  } else {
    Alarm_parm_put(at.setting, e1, e2, e3, level);
  }
  const int action = Action_rule(old, level, Db_getval(list_action, row), device_form);
  Db_putval(action, list_action, row);
  if (at.action) Alarm_parm_put(at.action, e1, e2, e3, action);
  if ((old == 0 || level == 0) && at.status) {
    // A unit-wide level governs every element of the status; a per-node or
    // per-device level only its own.
    if (device_form || at.check == 13) Alarm_parm_put(at.status, e1, IDX_ALL, IDX_ALL, 0);
    else Alarm_parm_put(at.status, IDX_ALL, IDX_ALL, IDX_ALL, 0);
  }
  return COMMIT_STORED;
}

}  // namespace

int32_t Alarm_setpoint_to_display(int t, int32_t stored_tenths, int point, int ah) {
  const int kind = Setpoint_kind(t, point, ah);
  return kind ? Units_to_display_int(stored_tenths, kind) : stored_tenths;
}

int32_t Alarm_setpoint_to_stored(int t, int32_t display_tenths, int point, int ah) {
  const int kind = Setpoint_kind(t, point, ah);
  const float x = static_cast<float>(display_tenths) / 10.0f;
  const double y = kind ? static_cast<double>(Units_from_display(x, kind)) : static_cast<double>(x);
  return Alarm_stored_tenths(y);
}

int32_t Alarm_stored_tenths(double y) {
  const double t = (y + (y >= 0 ? 0.05 : -0.05)) * 10.0;
  if (!(t > -32768.0 && t < 32768.0)) return t > 0 ? 32767 : -32768;  // s16 tenths
  return static_cast<int32_t>(t);
}

void Add_alarm_list_entry(int32_t* ctx, int t, int point, int i1, int i2, int i3, int rack) {
  const int p = Db_getval(list_count);
  const alarm_type* at = Alarm_type_of(t);
  if (p < 0 || p >= ALARM_LIST_ROWS || !at) return;
  const int row = p + 1;
  const alarm_class& c = List_class(Db_getval(list_class));
  if (Is_fixed(*at, c)) {
    int e = 1;
    if (c.fixed < NUM_DIM_KINDS) e = ctx[c.fixed];
    else if (at->check == 13) e = point;
    Db_putval(Alarm_parm_val(at->setting, e, 1, 1, 0), list_enable, row);
    Db_putval(at->action ? Alarm_parm_val(at->action, e, 1, 1, 0) : 0, list_action, row);
  } else {
    const int r = Setting_row(*at, c, t, point, i1, i2, i3);
    const int ah = at->group == 5 ? i1 : ctx[DK_AH];
    if (Valid_row(r)) Existing_alarm(row, r, t, point, ah);
    else New_alarm_defaults(ctx, row, *at, t, point);
    Db_putval(rack, list_rack, row);
  }
  Db_putval(point, list_bpindex, row);
  Db_putval(t, list_lkup, row);
  Db_putval(i1, list_arg1, row);
  Db_putval(i2, list_arg2, row);
  Db_putval(i3, list_arg3, row);
  Db_putval(at->check, list_level, row);
  Db_putval(at->group, list_nodetype, row);
  Db_putval(p + 1, list_count);
}

int Commit_alarm_list_row(int32_t* ctx, int list_row, int point, int sub) {
  if (list_row < 0 || list_row >= ALARM_LIST_ROWS) return COMMIT_FAILED;
  const int row = list_row + 1;
  const int t = Db_getval(list_lkup, row);
  const alarm_type* at = Alarm_type_of(t);
  if (!at) return COMMIT_FAILED;
  const int kind = Db_getval(list_class);
  const alarm_class& c = List_class(kind);
  if (Is_fixed(*at, c)) {
    if (c.fixed == IK_UNIT) return Commit_fixed(row, *at, t, 1, 1, 1, false);
    if (at->check == 13) return Commit_fixed(row, *at, t, point, 1, 1, false);
    return Commit_fixed(row, *at, t, ctx[c.fixed], 1, 1, true);  // fixed: a dimension kind
  }
  config_settings s{};
  s.type = t;
  s.point = point;
  s.arg1 = t == 0 || t == 1 || (t >= 141 && t <= 144) ? point : Db_getval(list_arg1, row);
  s.arg2 = Db_getval(list_arg2, row);
  s.arg3 = sub != 0 && t == 154 ? sub : Db_getval(list_arg3, row);
  s.rack = Db_getval(list_rack, row);
  s.compare = Db_getval(list_level, row);
  s.node_type = Db_getval(list_nodetype, row);
  s.level = Db_getval(list_enable, row);
  s.time_unit = Db_getval(list_time_unit, row);
  s.time_count = Db_getval(list_time_count, row);
  s.sched_on = Db_getval(list_sched_on, row);
  s.sched_off = Db_getval(list_sched_off, row);
  s.sched_days = Db_getval(list_sched_days, row);
  s.cycles = Db_getval(list_cycles, row);
  const int ah = at->group == 5 ? s.arg1 : ctx[DK_AH];
  s.setpoint = Alarm_setpoint_to_stored(t, List_setpoint(row), point, ah);
  const int cfg = Db_getval(list_cfgidx, row);
  const int prev = Valid_row(cfg) ? Db_getval(acfg_enable, cfg + 1) : 0;
  s.action = Action_rule(prev, s.level, Db_getval(list_action, row), false);
  Db_putval(s.action, list_action, row);

  int r;
  if (t == 0 || t == 1) {
    r = Alarm_parm_val(at->setting, point, 0, 0, NO_ALARM_ROW);
  } else if ((t >= 141 && t <= 144) || (t >= 167 && t <= 170)) {
    if (point < 1 || point > DIM_OCTL || Db_getval(boot_octl_pnum, point) == 0)
      return COMMIT_FAILED;
    r = Alarm_parm_val(at->setting, point, 0, 0, NO_ALARM_ROW);
    // These nodes keep their delay in their circuit's settings, in minutes.
    const int g = Db_getval(boot_octl_dim1, point), c = Db_getval(boot_octl_dim2, point);
    s.time_unit = 1;
    s.time_count =
        t <= 144 ? Db_getval(rfdm_ref_misc_time, g, c, 8) : Db_getval(rfdc_alarm_delay, g, c);
  } else if (t == 154) {
    r = Db_getval(almr_box_door_position, s.arg1, s.arg2, s.arg3);
  } else {
    r = cfg;
  }
  if (!Valid_row(r)) return Add_row(row, s, *at, kind);
  if (s.level == 5) Delete_row(r);
  else Write_row(r, s);
  return COMMIT_STORED;
}
