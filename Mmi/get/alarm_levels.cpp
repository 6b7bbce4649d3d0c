// Values of the alarm configuration screens that no plain parameter holds:
// the levels and actions of the communication-failure alarms, of a generic
// device's alarms and of the alarm shown on the detail screen, and the
// letters of the alarm relays.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_ids.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/get/alarm_log.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "devices/device_slot.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

namespace {

constexpr int CFG_ROWS = 500;
constexpr int LEVEL_DELETE = 5;

bool Action_level(int32_t level) { return level >= 2 && level <= 4; }
void Read_only() {
  if (edit_state.global_v_fld) edit_state.global_v_fld->E = 0;
}
int Node() { return static_cast<int>(edit_state.cur_dim[DK_OCTL]); }

// The parameter and indices of the comm alarm of the current row; the level
// parameter when `action` is false. False when the row is not in the list.
struct comm_ref {
  int32_t pnum;
  int32_t i1, i2;
  int n;  // indices used
};
bool Comm_ref(comm_ref* r, bool action) {
  const int k = Get_page_index() * screen_state.flds_per_page + Fld_o() - 1;
  if (k < 0 || k >= screen_state.lists.bdpt_list_len) return false;
  const bdpt_row& row = screen_state.lists.bdpt_list[k];
  const int a = row.idx1, b = row.idx2, c = row.idx3, t = row.node_type;
  switch (Shown_screen_number()) {
    case SCR_04_0505:
      *r = {action ? alms_rco_comm_fail_action : alms_rco_comm_error, a, b, 2};
      return true;
    case SCR_04_0506:
      *r = {action ? alms_cal_comm_fail_action : alms_cal_comm_error, c, 0, 1};
      return true;
    case SCR_04_0509: {
      bp_addr bp{};
      if (!Db_bp_from_parts(&bp, Pt_of_row(t), a, b, c) || bp.bpidx == 0) return false;
      const int klass = Db_pt_class(Pt_of_row(t));
      if (klass != 0 && klass != 1) return false;
      *r = {action ? alms_rcv_comm_fail_action : alms_rcv_comm_error, klass + 1, bp.bpidx, 2};
      return true;
    }
    default:
      *r = {action ? alms_io_comm_fail_action : alms_io_comm_error, t + 1, a, 2};
      return true;
  }
}
int32_t Comm_read(const comm_ref& r) {
  return r.n == 1 ? Db_getval(r.pnum, r.i1) : Db_getval(r.pnum, r.i1, r.i2);
}

// The generic-device row r of the device list shown (1-based), 0 outside.
int32_t Gn_row_param(int32_t r) {
  if (r < 1 || r > Db_getval(octl_generic_num_param_list, 1)) return 0;
  return Db_getval(octl_generic_param_list, r);
}

// The shown log entry's alarm type and indices; null when the entry or its
// type is outside its table.
struct detail_ref {
  const alarm_type* t;
  int32_t i1, i2, i3;
};
bool Detail(detail_ref* d) {
  const int row = Db_getval(alog_alarm_detail);
  if (row < 0 || row >= DIM_ALRMS) return false;
  d->t = Alarm_type_of(Db_getval(alog_lookup, row + 1));
  d->i1 = Db_getval(alog_arg1, row + 1);
  d->i2 = Db_getval(alog_arg2, row + 1);
  d->i3 = Db_getval(alog_arg3, row + 1);
  return d->t != nullptr;
}
// The element of pnum at the alarm's indices: as many as it has dimensions
// (a unit-wide alarm's parameters take none).
int32_t Read3(int32_t pnum, const detail_ref& d) {
  const int32_t pidx = pnum ? Db_pidx(pnum) : -1;
  if (pidx < 0) return 0;
  switch (parm_defs[pidx].ndims) {
    case 0: return Db_getval(pnum);
    case 1: return Db_getval(pnum, d.i1);
    case 2: return Db_getval(pnum, d.i1, d.i2);
    default: return Db_getval(pnum, d.i1, d.i2, d.i3);
  }
}
// The configuration row (0-based) a configured alarm's setting names; -1
// when it names none.
int32_t Detail_config_row(const detail_ref& d) {
  if (d.t->setting == 0) return -1;
  const int32_t q = Read3(d.t->setting, d);
  return q >= 0 && q < CFG_ROWS ? q : -1;
}

}  // namespace

int Read_comm_alarm_error() {
  comm_ref r{};
  return Comm_ref(&r, false) ? Comm_read(r) : 0;
}

// A stored level 5 (delete) shows as disabled; storing the level through the
// alarm configuration put turns 5 into 0, so nothing is written here.
void Get_alrm_io_comm_enab(int) {
  int32_t level = Read_comm_alarm_error();
  if (level == LEVEL_DELETE) level = 0;
  Set_fld_int(level, true);
}

void Get_alrm_io_comm_action(int) {
  comm_ref r{};
  int32_t action = 0, level = 0;
  if (Comm_ref(&r, true)) action = Comm_read(r);
  level = Read_comm_alarm_error();
  Set_fld_int(action, true);
  if (!Action_level(level)) Read_only();
}

// When the row's communication alarm tripped, while it is active: the
// newest active log row of the screen's comm alarm type with the row's
// indices (the indices of its level parameter; a calculated point's alarm
// carries 1 as its second).
void Get_comm_alarm_time(int) {
  comm_ref r{};
  if (!Comm_ref(&r, false)) return;
  alm_type type = alm_type::IO_COMM_ERROR;
  int32_t i2 = r.i2;
  switch (Shown_screen_number()) {
    case SCR_04_0505: type = alm_type::RCO_COMM_ERROR; break;
    case SCR_04_0506: type = alm_type::CAL_COMM_ERROR, i2 = 1; break;
    case SCR_04_0509: type = alm_type::RCV_COMM_ERROR; break;
    default: break;
  }
  const int count = Db_getval(alog_count);
  int p = static_cast<int>(Db_getval(alog_cursor)) - 1;
  for (int k = 0; k < count && k<DIM_ALRMS; ++k, p = p> 0 ? p - 1 : DIM_ALRMS - 1) {
    if (p < 0) p = DIM_ALRMS - 1;
    // The log keeps a byte of each index.
    if (Db_getval(alog_lookup, p + 1) != Alm_row(type) ||
        Db_getval(alog_arg1, p + 1) != (r.i1 & 0xFF) ||
        Db_getval(alog_arg2, p + 1) != (i2 & 0xFF) || Db_getval(alog_status, p + 1) == 0)
      continue;
    date_time dt{};
    Date_of_secs(&dt, static_cast<uint32_t>(Db_getval(alog_secs_tripped, p + 1)));
    char when[DATE_TEXT_SIZE];
    Format_date_time(when, &dt, 17, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
    Fld_phrase_format(Get_phrase(FPH_Comm_alarm_since), when);
    return;
  }
}

void Get_gn_alrm_setup(int) {
  const int s = Find_gn_alarm_slot();
  Set_fld_int(s < 0 ? 0 : Db_getval(almg_generic_rivo, Node(), s + 1), true);
}

void Get_gn_alrm_action(int) {
  const int s = Find_gn_alarm_slot();
  int32_t action = 0, level = 0;
  if (s >= 0) {
    action = Db_getval(almg_gn_action, Node(), s + 1);
    level = Db_getval(almg_generic_rivo, Node(), s + 1);
  }
  Set_fld_int(action, true);
  if (!Action_level(level)) Read_only();
}

void Get_alarm_hide(int) {
  const int32_t k = Gn_row_param(Get_page_index() * screen_state.flds_per_page + Fld_o());
  const int node = Node();
  bool listed = false;
  if (k != 0 && node != 0)
    for (int i = 1; i <= DIM_GNALM && !listed; i++)
      listed = Db_getval(octl_generic_alarm_list, node, i) == k;
  Set_fld_text(listed ? Get_phrase(FPH_X) : " ");
}

void Get_rivo_alarm_name(int) {
  const int node = Node();
  const int32_t r = Get_page_index() * screen_state.flds_per_page + Fld_o();
  if (node == 0 || r - 1 < 0) return;
  const int slot = Db_getval(octl_generic_file_idx, node);
  const int32_t text = Gn_row_param(r);
  // A slot or text number outside the description's tables is no text.
  if (slot < 1 || slot > DEV_SLOTS || text < 1 || text > DEV_ALARMS) return Set_fld_text("");
  const device_desc_slot& d = device_slots[slot - 1];
  const char* t =
      Db_getval(octl_gn_user_enable) != 0 ? d.work_alarm_text[text - 1] : d.alarm_text[text - 1];
  Fld_printf("%.*s", DEV_ALARM_TEXT, t);
}

void Get_alrm_details_setup(int) {
  detail_ref d{};
  int32_t level = 0;
  if (Detail(&d)) {
    if (d.t->status != 0) level = Read3(d.t->setting, d) & 0xFFFF;
    else if (const int32_t q = Detail_config_row(d); q >= 0) level = Db_getval(acfg_enable, q + 1);
  }
  Set_fld_int(level, true);
}

void Get_alrm_details_action(int) {
  detail_ref d{};
  int32_t action = 0;
  if (Detail(&d)) {
    if (d.t->action != 0) action = Read3(d.t->action, d);
    else if (const int32_t q = Detail_config_row(d); q >= 0) action = Db_getval(acfg_action, q + 1);
  }
  Set_fld_int(action, true);
}

void Get_rly_alpha_id(int) {
  Fld_phrase_format(Get_phrase(FPH_Relay_PCTC), static_cast<int>('A' + Fld_o() - 1));
}
