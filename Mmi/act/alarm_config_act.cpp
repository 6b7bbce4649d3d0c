// The alarm editors' puts: each edited value goes into the editor's row list
// and the row is committed into the alarm configuration once per device the
// row stands for; the puts that pick the editor for a device; the
// communication-alarm, test-alarm and float-alarm enables and actions.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/units_display.h"
#include "Database/pnums.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/put_generic.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/redraw.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "alarms/alarm_config_list.h"

// Commit hands this function a row counted from 0, while the list parameters count from 1. A
// replacement must return COMMIT_FAILED to bring up the failure message; with any other result the
// message is set to empty text.
int (*alarm_list_commit)(int32_t* ctx, int row, int point, int sub) = Commit_alarm_list_row;

namespace {

// An entered value of 5 is turned into 0 before it is stored, in Put_list_bp_fld_direct on certain
// screens and in Put_test_alrm_enab.
constexpr int DELETE_LEVEL = 5;

// May be null, so the puts test it before use. Put_float_into swaps the global pointer for a
// moment, but a pointer fetched earlier still refers to the real field.
v_fld* Fld() { return edit_state.global_v_fld; }
int Shown() { return Screen_number(edit_state.current_screen); }
int32_t* Ctx() { return edit_state.cur_dim; }
int32_t Sg() { return edit_state.cur_dim[DK_SG]; }
int32_t Ct() { return edit_state.cur_dim[DK_CT]; }
int32_t Count() { return Db_getval(list_count); }

bool One_of(int v, std::initializer_list<int> l) {
  for (int x : l)
    if (x == v) return true;
  return false;
}

// The row of a paged list field (1-based).
int32_t Page_row() {
  // With 13 fields per page, page index 2 and field 3, the row is 3 + 2 * 13 = 29. Without a field
  // the result is 0, which callers reject as below 1.
  const v_fld* f = Fld();
  return f ? f->o + Get_page_index() * screen_state.flds_per_page : 0;
}

// Editors of one device show its rows at their item numbers.
bool Single_device_editor(int s) {
  return One_of(s, {SCR_01_1050, SCR_01_1052, SCR_04_1114, SCR_01_1086, SCR_01_1096, SCR_01_1051,
                    SCR_01_1060, SCR_04_1116, SCR_04_1115});
}

void Commit(int r, int point, int sub) {
  if (alarm_list_commit(Ctx(), r - 1, point, sub) == COMMIT_FAILED)
    Show_phrase_msg(MPH_Operation_Failed);
  else Show_msg("");
}

// Whether the alarm of list row r is active in the log, newest first.
bool Row_alarm_active(int32_t r) {
  // An entry matches when its type and all three arguments equal the row's and its status is not
  // 0. The count is capped at the log size, so the walk visits no position twice.
  const int32_t n = std::min<int32_t>(Db_getval(alog_count), DIM_ALRMS);
  // The newest entry lies one before the cursor. A cursor of 0 gives -1, which wraps to the last
  // position; the clamp below keeps a cursor beyond the log inside it.
  int p = static_cast<int>(Db_getval(alog_cursor)) - 1;
  if (p < 0) p += DIM_ALRMS;
  if (p >= DIM_ALRMS) p = DIM_ALRMS - 1;
  for (int32_t k = 0; k < n; ++k, p = p == 0 ? DIM_ALRMS - 1 : p - 1) {
    // Log positions count from 0, parameter indices from 1.
    const int e = p + 1;
    if (Db_getval(alog_lookup, e) == Db_getval(list_lkup, r) && Db_getval(alog_status, e) != 0 &&
        Db_getval(alog_arg1, e) == Db_getval(list_arg1, r) &&
        Db_getval(alog_arg2, e) == Db_getval(list_arg2, r) &&
        Db_getval(alog_arg3, e) == Db_getval(list_arg3, r))
      return true;
  }
  return false;
}

// A display-unit float stored into another parameter of the context, as
// its own field would store it.
void Put_float_into(int32_t pnum, float v) {
  // Put_display_float takes its target from the global field, so a copy with the other parameter
  // number stands in for it. The copy lives on this stack frame, so the real pointer must be back
  // before returning. The field must not be null; Alarm_configure has checked that.
  v_fld* f = Fld();
  v_fld other = *f;
  other.pnum = static_cast<uint16_t>(pnum);
  other.bnum = 0;
  other.o = 0;
  edit_state.global_v_fld = &other;
  Put_display_float(v);
  edit_state.global_v_fld = f;
}

// Stores the edited column; false when the put ends here.
bool Store_column(int32_t p, int32_t r, int screen) {
  // True lets Alarm_configure go on to commit and refresh; false stops it before both.
  const fld_val_rec& b = edit_state.fld_val_buf;
  int32_t v = b.value;
  switch (p) {
    case list_enable:
    case list_time_unit:
    case list_time_count:
    case list_sched_on:
    case list_sched_off:
    case list_sched_days: Gl_putval(v, p, r); return true;
    case list_cycles:
      if (screen == SCR_04_1109 && v > 9) v = 9;
      Gl_putval(v, p, r);
      return true;
    case list_setpoint: {
      const int t = Db_getval(list_lkup, r);
      uint8_t kind = 0;
      // The units of the row's own point help decide whether its limit is edited as a whole
      // number.
      const int u = Db_units_of(&kind, anlg_current_value, IDX_BPINDEX, Db_getval(list_bpindex, r));
      const alarm_type* at = Alarm_type_of(t);
      if (at && Alarm_limit_whole(*at, u)) {
        // Such a limit arrives as an integer in tenths: 325 is stored as 32.5. This path returns
        // before the copies into the context's parameters below.
        Gl_putfval(static_cast<float>(v) / 10.0f, list_setpoint, r);
        return true;
      }
      const float x = (b.kind & 0xFF00) == KIND_FLOAT ? Fld_float(b) : static_cast<float>(v);
      Gl_putfval(x, list_setpoint, r);
      // For these two groups the first two rows are the high and low limits, which are also kept
      // as parameters of the context. Both places get the same x, row 1 the high one and row 2 the
      // low one.
      if (at && at->group == 12 && (r == 1 || r == 2))
        Put_float_into(r == 1 ? hvac_ct_high_alarm : hvac_ct_low_alarm, x);
      else if (at && at->group == 13 && (r == 1 || r == 2))
        Put_float_into(r == 1 ? rfdc_case_high_setpoint : rfdc_case_low_setpoint, x);
      return true;
    }
    case list_action:
      // An unchanged action ends the put at once, so entering the same value again does not bring
      // up the active-alarm box.
      if (v == Db_getval(list_action, r)) return false;
      // An invalid action is not stored, yet the result is still true: the commit and the refresh
      // run with the action the row already had.
      if (Valid_alarm_action(v)) {
        if (Row_alarm_active(r)) {
          Alarm_active_box();
          return false;
        }
        Gl_putval(v, list_action, r);
      }
      return true;
    // Other parameters store nothing here but still reach the commit. hvac_ct_alarm_delay depends
    // on this, as Commit_by_screen stores it.
    default: return true;
  }
}

// The configuration index of a case sensor's alarm of type t, 0 none.
int32_t Sensor_cfg_parm(int t) {
  switch (t) {
    case 38: return almr_hi_case_temp;
    case 39: return almr_lo_case_temp;
    case 127: return almr_lo_case_dual;
    case 128: return almr_hi_case_dual;
    case 140: return almr_box_door_open;
    case 154: return almr_box_door_position;
    default: return 0;
  }
}

// Decides how many devices the row stands for and commits once for each, passing the device number
// as sub. Screens without a case, and SCR_04_1115 for other fields, fall through to one commit on
// the row's own point.
void Commit_by_screen(int32_t p, int32_t r, int screen) {
  const int32_t sg = Sg(), ct = Ct();
  switch (screen) {
    case SCR_01_1050:
    case SCR_01_1052: {
      const int n = Db_getval(rfzmx_num_of_mirexas_in_circ, sg, ct);
      // A row of type 154 is committed against the door position points, the others against the
      // device addresses. With three devices in the circuit either kind gives three commits, with
      // sub 1 to 3.
      const bool door = Db_getval(list_lkup, r) == 154;
      for (int k = 1; k <= n; ++k)
        Commit(r, Db_getval(door ? rfct_door_position : rfzmx_addr, sg, ct, k), k);
      return;
    }
    case SCR_04_1114:
      Commit(r, Db_getval(rfzmx_addr, sg, ct, edit_state.cur_dim[DK_CA]),
             edit_state.cur_dim[DK_CA]);
      return;
    case SCR_01_1086:
    case SCR_01_1096: {
      const bool dm = screen == SCR_01_1086;
      const int n = Db_getval(dm ? rfdm_num_of_dm_in_circ : rfdc_num_of_dc_in_circ, sg, ct);
      for (int k = 1; k <= n; ++k) Commit(r, Db_getval(dm ? rfdm_addr : rfdc_addr, sg, ct, k), k);
      return;
    }
    case SCR_01_1051:
    case SCR_01_1060: {
      // The row stands for each sensor in turn: its indices and configuration
      // row go straight into storage for the commit, then back.
      const int32_t arg3 = Db_getval(list_arg3, r);
      // The type selects both the configuration index parameter and the map that gives the
      // sensor's point. When Sensor_cfg_parm returns 0, list_cfgidx is left as it is.
      const int t = Db_getval(list_lkup, r);
      const int32_t cfg = Sensor_cfg_parm(t);
      const int32_t map = t == 140 ? rfct_box_door : t == 154 ? rfct_door_position : rfct_case_temp;
      const int n = Db_getval(rfct_num_of_sensors_per_circ, sg, ct);
      for (int k = 1; k <= n; ++k) {
        // The commit is told only the row number, so the row must hold sensor k's values before
        // each call. With three sensors list_arg3 runs through 1, 2 and 3 and then gets its first
        // value back.
        Db_raw_put(list_arg3, k, r);
        if (cfg) Db_raw_put(list_cfgidx, Db_getval(cfg, sg, ct, k), r);
        Commit(r, Db_getval(map, sg, ct, k), k);
      }
      Db_raw_put(list_arg3, arg3, r);
      return;
    }
    case SCR_04_1115:
      if (p == hvac_ct_alarm_delay) {
        const int32_t v = edit_state.fld_val_buf.value;
        // The delay belongs to the context, so it is stored there first; if that store is refused,
        // no row changes.
        if (Gl_putval(v, hvac_ct_alarm_delay, IDX_CTX, Ctx()) != DB_AOK) return;
        // One delay serves the two rows after the edited one: from r = 1 it goes into rows 2 and
        // 3, each then committed. The bound on Count() stops it at the end of a short list, and
        // row r itself is not committed.
        for (int32_t s = r + 1; s <= r + 2 && s <= Count(); ++s) {
          Gl_putval(v, list_time_count, s);
          Commit(s, Db_getval(list_bpindex, s), 0);
        }
        return;
      }
      break;
    default: break;
  }
  Commit(r, Db_getval(list_bpindex, r), 0);
}

}  // namespace

// The order matters: the row is checked, the edited column is stored in it, and only then is it
// committed, because the commit works from the row.
void Alarm_configure(int) {
  v_fld* f = Fld();
  if (!f) return;
  const int screen = Shown();
  const int32_t r = Single_device_editor(screen) ? f->o : Page_row();
  if (r < 1 || r > Count() || r > DIM_CLIST) return;
  // With no devices in the circuit the commit loop would run zero times, so the put ends before
  // the row is altered.
  if (screen == SCR_01_1050 && Db_getval(rfzmx_num_of_mirexas_in_circ, Sg(), Ct()) == 0) return;
  if (!Store_column(f->pnum, r, screen)) return;
  Commit_by_screen(f->pnum, r, screen);
  Raise_refresh(4);
}

// Turns the entered choice into a level and an alarm type, stores both in the row and lets
// Alarm_configure commit it. The node type is read from row 1, whichever row is edited.
void Put_alarm_misc_level(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t r = f->o, v = edit_state.fld_val_buf.value;
  if (r < 1 || r > DIM_CLIST) return;
  const bool io_setup = Shown() == SCR_04_1116;
  int32_t level = 0, type = 0;
  switch (Db_getval(list_nodetype, 1)) {
    case 0: level = v + 9; break;
    case 1: level = v + 6; break;
    case 2: level = v; break;
    case 3: level = v + 2; break;
    case 4: level = io_setup ? v : v + 4; break;
    default: return;
  }
  // Node type 1 with v = 2 gives level 8 and type 81. Node type 4 gives level 6 and type 79, but
  // on the SCR_04_1116 screen level 2 and type 191.
  type = io_setup && Db_getval(list_nodetype, 1) == 4 ? 189 + v : 73 + level;
  Gl_putval(type, list_lkup, r);
  Gl_putval(level, list_level, r);
  Alarm_configure(0);
}

void Put_alarm_mon_level(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t r = f->o, v = edit_state.fld_val_buf.value;
  if (r < 1 || r > DIM_CLIST) return;
  int32_t t = Db_getval(list_lkup, r);
  // Only a monitored input's row has an on/off edge: the level of any other
  // row is its compare kind, which this would overwrite.
  if (t < 172 || t > 175) return;
  // Types pair up as 172/173 and 174/175, the odd one for a nonzero value. Entering 1 on type 172
  // gives type 173 and level 10; entering 0 on type 175 gives type 174 and level 9.
  if (v != 0) {
    if (t == 172) t = 173;
    else if (t == 174) t = 175;
  } else {
    if (t == 173) t = 172;
    else if (t == 175) t = 174;
  }
  Gl_putval(t, list_lkup, r);
  Gl_putval(v + 9, list_level, r);
  Alarm_configure(0);
}

// ---- picking the editor ------------------------------------------------------

void Set_alarm_evap_cnfg_screen(int) {
  // Picks the editor by the row's type, then shrinks the list to that one row. Types above 2 keep
  // the field's present target, but the list is still reduced.
  v_fld* f = Fld();
  const int32_t r = Page_row();
  if (!f || r < 1 || r > Count()) return;
  const int32_t t = Db_getval(list_type, r);
  if (t <= 1) {
    f->enter = static_cast<uint16_t>(Find_screen_moi(SCR_04_1105));
    Gl_putval(2, list_nodetype, 1);
    Gl_putval(9, list_class);
  } else if (t == 2) {
    f->enter = static_cast<uint16_t>(Find_screen_moi(SCR_04_1104));
    Gl_putval(4, list_nodetype, 1);
    Gl_putval(0, list_class);
  }
  // Type and point must both be read before the writes below, which shorten the list and overwrite
  // row 1.
  const int32_t point = Db_getval(list_bpindex, r);
  Gl_putval(1, list_count);
  Gl_putval(t, list_type, 1);
  Gl_putval(point, list_bpindex, 1);
}

void Set_alarm_bitz_cnfg_screen(int) {
  const int32_t r = Page_row();
  // The last row is excluded because the point is read from entry r + 1 of list_mmi_bp.
  if (r < 1 || r >= DIM_CLIST) return;
  Gl_putval(9, list_nodetype, 1);
  Gl_putval(1, list_count);
  Gl_putval(Db_getval(list_mmi_bp, r + 1), list_bpindex, 1);
}

void Set_refrig_alarm_screen(int) {
  if (v_fld* f = Fld()) f->enter = static_cast<uint16_t>(Find_screen_moi(SCR_04_1101));
}

void Set_HVAC_alarm_class(int) {
  v_fld* f = Fld();
  // The list row serves directly as the index of hvac_cntl_mthd.
  const int32_t a = Page_row();
  if (!f || a < 1) return;
  f->enter = static_cast<uint16_t>(Find_screen_moi(SCR_04_1100));
  int32_t klass = -1;
  switch (Db_getval(hvac_cntl_mthd, a)) {
    case 0:
    case 1:
    case 3: klass = 11; break;
    case 2: klass = 15; break;
    case 4:
    case 5:
      klass = 21;
      f->enter = static_cast<uint16_t>(Find_screen_moi(SCR_04_1115));
      break;
    case 6:
      // A Carrier unit's alarms are a list like any other class's: the
      // editor shows them (the menu again would configure nothing).
      klass = 25;
      break;
    default: break;
  }
  // A control method without a case leaves list_class alone, though the field still leads to
  // SCR_04_1100.
  if (klass >= 0) Db_raw_put(list_class, klass);
}

void Put_rfct_alarm_override_bpidx(int) {
  // The target parameter comes from the field's bnum, not its pnum, and is indexed by the current
  // context.
  if (const v_fld* f = Fld())
    Gl_putval(edit_state.fld_val_buf.value, f->bnum, IDX_CTX, edit_state.cur_dim);
}

// ---- row stores --------------------------------------------------------------

namespace {

template <class... A>
void Store_value(int32_t pnum, A... ix) {
  // The high byte of kind says which member of the buffer is valid; a kind that is none of these
  // three stores nothing.
  const fld_val_rec& b = edit_state.fld_val_buf;
  switch (b.kind & 0xFF00) {
    case KIND_TEXT: Gl_puts(b.text, pnum, ix...); break;
    case KIND_INT: Gl_putval(b.value, pnum, ix...); break;
    case KIND_FLOAT: Gl_putfval(Fld_float(b), pnum, ix...); break;
    default: break;
  }
}

// k: the row counted from 0; -1 when outside the list.
int32_t Row0(int32_t k) { return k >= 0 && k < Count() && k < DIM_CLIST ? k : -1; }

}  // namespace

void Put_list_fld(int) {
  const v_fld* f = Fld();
  const int32_t r = Page_row();
  if (f && r >= 1 && r <= Count() && r <= DIM_CLIST) Store_value(f->pnum, r);
}

void Put_list_bp_fld(int) {
  const v_fld* f = Fld();
  if (!f) return;
  // SCR_04_1116 numbers its rows by field alone, without the page offset. The value goes to the
  // row's board point, not into the list.
  const int32_t k = Row0(Shown() == SCR_04_1116 ? f->o - 1 : Page_row() - 1);
  if (k >= 0) Store_value(f->pnum, IDX_BPINDEX, Db_getval(list_bpindex, k + 1));
}

void Put_list_bp_fld_direct(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int screen = Shown();
  // On these screens the point comes from list row 1, whichever row the field is on.
  const bool first = One_of(screen, {SCR_01_1050, SCR_01_1052, SCR_01_1086, SCR_01_1096});
  const int32_t k = Row0(first ? 0 : Page_row() - 1);
  if (k < 0) return;
  // Text and float values go straight to the one point; the change of 5 to 0 and the loop over the
  // circuit's devices apply to integers only.
  if ((edit_state.fld_val_buf.kind & 0xFF00) != KIND_INT) {
    Store_value(f->pnum, Db_getval(list_bpindex, k + 1));
    return;
  }
  int32_t v = edit_state.fld_val_buf.value;
  if (One_of(screen, {SCR_01_1050, SCR_01_1052, SCR_04_1104, SCR_04_1114, SCR_01_1086, SCR_01_1096,
                      SCR_04_1113})) {
    Raise_refresh(4);
    if (v == DELETE_LEVEL) v = 0;
  }
  const int32_t sg = Sg(), ct = Ct();
  int32_t map = 0, n = 0;
  if (screen == SCR_01_1050 || screen == SCR_01_1052) {
    map = rfzmx_addr;
    n = Db_getval(rfzmx_num_of_mirexas_in_circ, sg, ct);
  } else if (screen == SCR_01_1086) {
    map = rfdm_addr;
    n = Db_getval(rfdm_num_of_dm_in_circ, sg, ct);
  } else if (screen == SCR_01_1096) {
    map = rfdc_addr;
    n = Db_getval(rfdc_num_of_dc_in_circ, sg, ct);
  }
  if (!map) {
    Gl_putval(v, f->pnum, Db_getval(list_bpindex, k + 1));
    return;
  }
  // One entry sets the same value on each device of the circuit; when the circuit has none,
  // nothing is stored.
  for (int32_t d = 1; d <= n; ++d) Gl_putval(v, f->pnum, Db_getval(map, sg, ct, d));
}

void Put_list_bp_fld_and_refresh(int) {
  Put_list_bp_fld(0);
  Raise_refresh(4);
}

void Put_list_bp_fld_direct_and_refresh(int) {
  Put_list_bp_fld_direct(0);
  Raise_refresh(4);
}

void Put_list_fld_via_args(int) {
  const v_fld* f = Fld();
  if (!f) return;
  const int32_t k = Row0(Page_row() - 1);
  if (k < 0) return;
  // A refused action is not stored; the refresh is raised so that the screen can go back to the
  // stored value.
  if (f->pnum == almn_anlg_sensor_fail_act && !Valid_alarm_action(edit_state.fld_val_buf.value)) {
    Raise_refresh(4);
    return;
  }
  // The row's three arguments are the indices of the edited parameter, so they must be filled in
  // for the row beforehand.
  Store_value(f->pnum, Db_getval(list_arg1, k + 1), Db_getval(list_arg2, k + 1),
              Db_getval(list_arg3, k + 1));
  if (f->pnum == almm_anlg_sensor_fail) Raise_refresh(4);
}

// ---- communication, test and float alarms ------------------------------------

namespace {

// A value-initialised one has ok false, which tells the puts that the row has no usable alarm;
// they must test ok before calling Get or Put.
struct comm_alarm {
  int32_t enable, action, status;
  int32_t i1, i2;  // i2 0: one index
  bool ok;
  int32_t Get(int32_t pnum) const { return i2 ? Db_getval(pnum, i1, i2) : Db_getval(pnum, i1); }
  void Put(int32_t v, int32_t pnum) const {
    if (i2) Gl_putval(v, pnum, i1, i2);
    else Gl_putval(v, pnum, i1);
  }
};

// The enable, action and state parameters of the communication alarm of
// the shown row, with their indices.
comm_alarm Comm_alarm_of_row() {
  comm_alarm c{};
  const int32_t r = Page_row();
  const auto& l = screen_state.lists;
  if (r < 1 || r > l.bdpt_list_len) return c;
  const bdpt_row& row = l.bdpt_list[r - 1];
  const int a = row.idx1, b = row.idx2, k = row.idx3;
  switch (Shown()) {
    case SCR_04_0505:
      c = {alms_rco_comm_error, alms_rco_comm_fail_action, alms_rco_comm_error_stat, a, b, true};
      break;
    // This kind is indexed by the row's third index alone, hence the 0 for i2.
    case SCR_04_0506:
      c = {alms_cal_comm_error, alms_cal_comm_fail_action, alms_cal_comm_error_stat, k, 0, true};
      break;
    case SCR_04_0509: {
      bp_addr p{};
      // The row's parts must resolve to a real board point; otherwise c goes back with ok still
      // false and nothing is written.
      if (!Db_bp_from_parts(&p, Pt_of_row(row.node_type), a, b, k) || p.bpidx == 0) return c;
      c = {alms_rcv_comm_error,
           alms_rcv_comm_fail_action,
           alms_rcv_comm_error_stat,
           Pt_row(p.ptype) / 2 + 1,
           p.bpidx,
           true};
      break;
    }
    default: {
      // Controller rows share the alarm entries of PT_GN, so the type is replaced before its index
      // is worked out.
      const point_type t = Pt_of_row(row.node_type) == PT_CTL ? PT_GN : Pt_of_row(row.node_type);
      c = {alms_io_comm_error,
           alms_io_comm_fail_action,
           alms_io_comm_error_stat,
           Pt_row(t) + 1,
           a,
           true};
      break;
    }
  }
  return c;
}

}  // namespace

void Put_alrm_io_comm_enab(int) {
  const comm_alarm c = Comm_alarm_of_row();
  if (!c.ok) return;
  c.Put(edit_state.fld_val_buf.value, c.enable);
  Raise_refresh(4);
}

void Put_alrm_io_comm_action(int) {
  const comm_alarm c = Comm_alarm_of_row();
  if (!c.ok) return;
  const int32_t v = edit_state.fld_val_buf.value;
  if (!Valid_alarm_action(v)) {
    Raise_refresh(4);
    return;
  }
  // The unchanged test comes before the active test, so repeating the present action is silently
  // accepted even while the alarm is active.
  if (v == c.Get(c.action)) return;
  if (c.Get(c.status) == 1) {
    Alarm_active_box();
    return;
  }
  c.Put(v, c.action);
}

// Follows the order unchanged, invalid, active, and only a value that passes all three reaches
// Put_mmi_fld, which takes it from the shared edit state.
void Put_test_alrm_action(int) {
  const int32_t v = edit_state.fld_val_buf.value;
  if (v == Db_getval(alms_test_alarm_action)) return;
  if (!Valid_alarm_action(v)) return Raise_refresh(4);
  if (Db_getval(alms_test_alarm_stat) == 1) return Alarm_active_box();
  Put_mmi_fld(0);
}

// The same checks as for the test alarm, but the action and the state are those of the context's
// suction group.
void Put_no_float_alrm_action(int) {
  const int32_t v = edit_state.fld_val_buf.value, sg = Sg();
  if (v == Db_getval(almr_mlc_no_float_action, sg)) return;
  if (!Valid_alarm_action(v)) return Raise_refresh(4);
  if (Db_getval(almr_mlc_no_float_stat, sg) == 1) return Alarm_active_box();
  Put_mmi_fld(0);
}

void Put_test_alrm_enab(int) {
  // The buffer itself is changed, since Save_and_force is passed no value and has to find the 0
  // there.
  if (edit_state.fld_val_buf.value == DELETE_LEVEL) edit_state.fld_val_buf.value = 0;
  Save_and_force(0);
}
