// On-put hooks of the alarm configuration rows, the output components of the
// alarm actions and the alarm rows of points: mirrors of a rooftop
// controller's alarm settings, naming and release of output components, and
// the release of alarm rows a point no longer has.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "slib/router.h"

namespace {

constexpr int32_t IDLE = 1000000;
constexpr int NO_UNIT = 10;
constexpr int CLASS_ROOFTOP = 15;
constexpr int REFRESH_REBUILD = 4;
// Phrases of the component names.
enum : int {
  PH_PRINTER = 2660,
  PH_INT_RELAY = 3144,
  PH_NETWORK_N = 3145,
  PH_PHONE_N = 3146,
  PH_BUZZER = 3147,
  PH_FRONT_LED = 3148,
};

void Refresh() {
  if (hook_link.request_refresh) hook_link.request_refresh(REFRESH_REBUILD);
}

// The rooftop word and bit of alarm type t; false for types without one.
bool Rooftop_bit(int t, int32_t* word, int* bit) {
  if (t >= 86 && t <= 93) *word = rtc_init_alrm_enab_failure, *bit = t - 86;
  else if (t >= 110 && t <= 113) *word = rtc_init_alrm_enab_failure, *bit = t - 102;
  else if (t >= 94 && t <= 109) *word = rtc_init_alrm_enab_hi_lo, *bit = t - 94;
  else if (t >= 114 && t <= 117) *word = rtc_init_alrm_enab_misc, *bit = t - 114;
  else if (t == 126) *word = rtc_init_alrm_enab_misc, *bit = 5;
  else if (t == 164) *word = rtc_init_alrm_enab_misc, *bit = 6;
  else return false;
  return true;
}

// Setting and time slot 1..33 of a rooftop type; 0 none.
int Rooftop_slot(int t) {
  if (t >= 86 && t <= 117) return t - 85;
  return t == 126 ? 33 : 0;
}

// The AHU of the rooftop list being edited; 0 when another list is.
int Rooftop_ahu() { return Db_getval(list_class) == CLASS_ROOFTOP ? Db_getval(list_dim1) : 0; }

int Row_type(const put_ctx* c) { return Db_getval(acfg_lookup, Hook_ix(c, DK_ACIDX)); }

// The filter alarms keep their delay in the controller's own settings.
void Filter_setpoint(int ahu, int t, int32_t time_count) {
  if (t == 162) Db_putval(time_count, rtc_filter_almstpt_total, ahu);
  else if (t == 163) Db_putval(time_count, rtc_filter_almstpt_runtime, ahu);
}

// Clears the log rows of configuration row r (0..499) on this unit.
void Clear_log_rows_of(int r) {
  if (!hook_link.clear_alarm_log_entry) return;
  for (int p = 1; p <= DIM_ALRMS; ++p)
    if (Db_getval(alog_config_index, p) == r && Db_getval(alog_status, p) != 0)
      hook_link.clear_alarm_log_entry(p - 1);
}

// How many of the eight actions select component c (1..21).
int Count_action_selections(int c) {
  int n = 0;
  for (int a = 1; a <= DIM_AACT; ++a) n += Db_getval(acfg_action_sel, c, a) != 0;
  return n;
}

void Name_component(int c, const char* name) {
  Db_puts(name, acfg_action_use, c);
  const int b = c - 1;
  if (b >= 12 && b <= 19) {
    char old[32] = "";
    if (Db_gets(old, comm_phone_name, c - 12) != DB_AOK || old[0] == '\0')
      Db_puts(name, comm_phone_name, c - 12);
  }
}

// Name of a numbered component from a phrase with one %d, through the
// screens' checked formatter when it is installed.
void Numbered_name(char* out, size_t size, int phrase, int n) {
  if (hook_link.format_phrase_int) hook_link.format_phrase_int(out, size, phrase, 0, n);
  else snprintf(out, size, "%d", n);
}

void Component_in_use(int c) {
  const int b = c - 1;
  char name[32] = "";
  if (b >= 10) {
    if (b == 20) snprintf(name, sizeof name, "%s", Hook_phrase(PH_INT_RELAY, 0));
    else if (b == 19) snprintf(name, sizeof name, "%s", Hook_phrase(PH_PRINTER, 0));
    else if (b >= 15) Numbered_name(name, sizeof name, PH_NETWORK_N, c - 15);
    else if (b >= 12) Numbered_name(name, sizeof name, PH_PHONE_N, c - 12);
    else if (b == 11) snprintf(name, sizeof name, "%s", Hook_phrase(PH_BUZZER, 0));
    else snprintf(name, sizeof name, "%s", Hook_phrase(PH_FRONT_LED, 0));
    Name_component(c, name);
  } else {
    Db_putval(BP_ALLOC, glob_alarm_relay, c);
    if (Db_getval(acfg_rly_Velkor_addr, c) != this_QX_addr)
      Db_putval(this_QX_addr, acfg_rly_Velkor_addr, c);
    const int bp = Db_getval(glob_alarm_relay, c);
    if (bp == 0 || Db_gets(name, digi_name, IDX_BPINDEX, bp) != DB_AOK) name[0] = '\0';
    Db_puts(name, acfg_action_use, c);
  }
  Db_putval(2, acfg_action_stop, c);
}

void Component_unused(int c) {
  const int b = c - 1;
  if (b <= 9) {
    if (Db_getval(glob_alarm_relay, c) != 0) Db_putval(BP_FREE, glob_alarm_relay, c);
    if (Db_getval(acfg_rly_Velkor_addr, c) != NO_UNIT) Db_putval(NO_UNIT, acfg_rly_Velkor_addr, c);
  }
  Db_puts("", acfg_action_use, c);
  Db_putval(0, acfg_action_dly, c);
  Db_putval(0, acfg_action_dly_uom, c);
  Db_putval(0, acfg_action_dur, c);
  Db_putval(0, acfg_action_dur_uom, c);
  Db_putval(0, acfg_action_stop, c);
  if (b >= 12 && b <= 19) Db_putval(0, comm_phone_dial_cleared, c - 12);
}

// Releases configuration row x (0..499): free, idle, no point.
void Release_row(int x) {
  const int r = x + 1;
  Db_putval(255, acfg_enable, r);
  Db_putval(IDLE, acfg_trip_timer, r);
  Db_putval(0, acfg_bpindex, r);
  Db_putval(0, acfg_pend_start, r);
}

// A point's alarm count went down: the rows of the slots above the new count
// are released, and only their alarms leave the log.
int Alarm_count_change(put_ctx* c, int kind, int32_t slots) {
  if (!Hook_plain_change(c)) return DB_AOK;
  const int p = Hook_ix(c, kind);
  for (int i = c->old.i; i > c->val.i && i >= 1; --i) {
    const int x = Db_getval(slots, p, i);
    Db_putval(0xFFFF, slots, p, i);
    if (x >= 0 && x < 500) {
      Clear_log_rows_of(x);
      Release_row(x);
    }
  }
  return DB_AOK;
}

// A case alarm setting kept on the point its case uses.
int Case_copy(put_ctx* c, int32_t point_map, int32_t copy) {
  if (!Hook_changed(c)) return DB_AOK;
  const int bp = Hook_get_ctx(c, point_map);
  if (bp > 0) Db_putval(c->val.i, copy, bp);
  return DB_AOK;
}

// Destinations of the dial-out (phones 1..3, networks 4..7, printer 8) that
// are no longer configured get no schedule.
void Clear_dial_schedules(int first, int last) {
  for (int d = first; d <= last; ++d)
    for (int s = 1; s <= DIM_PNSCH; ++s) Db_putval(0, comm_phone_sched_type, d, s);
}

}  // namespace

int Hook_acfg_enable(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int r = Hook_ix(c, DK_ACIDX);
  const int t = Row_type(c);
  const int level = c->val.i;
  if (const int ahu = Rooftop_ahu()) {
    const bool on = level != 0 && level != 5;
    int32_t word;
    int bit;
    if (Rooftop_bit(t, &word, &bit)) {
      int32_t v = Db_getval(word, ahu);
      v = on ? v | (1 << bit) : v & ~(1 << bit);
      Db_putval(v, word, ahu);
    } else if (t == 162 || t == 163) {
      const int row = Db_getval(t == 162 ? almh_rtc_filter_elapse : almh_rtc_filter_runtime, ahu);
      Filter_setpoint(ahu, t, on && row < 500 ? Db_getval(acfg_time_count, row + 1) : 0);
    }
  }
  // Level 5 deletes the row: its own alarms leave this unit's log.
  if (level == 5 && r >= 1) Clear_log_rows_of(r - 1);
  return DB_AOK;
}

int Hook_acfg_setpoint(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_putval(IDLE, acfg_trip_timer, Hook_ix(c, DK_ACIDX));
  const int ahu = Rooftop_ahu();
  const int k = Rooftop_slot(Row_type(c));
  // val.i holds the stored tenths.
  if (ahu && k) Db_putfval(static_cast<float>(c->val.i) / 10.0f, rtc_init_alrm_setpoint, ahu, k);
  return DB_AOK;
}

int Hook_acfg_time_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Db_putval(IDLE, acfg_trip_timer, Hook_ix(c, DK_ACIDX));
  if (const int ahu = Rooftop_ahu()) {
    const int t = Row_type(c);
    if (const int k = Rooftop_slot(t)) Db_putval(c->val.i, rtc_init_alrm_time, ahu, k);
    Filter_setpoint(ahu, t, c->val.i);
  }
  return DB_AOK;
}

int Hook_acfg_action_sel(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int comp = Hook_ix(c, DK_AACMP);
  const int n = Count_action_selections(comp);
  if (c->old.i == 0 && n == 1) Component_in_use(comp);
  if (n == 0) Component_unused(comp);
  if (n <= 1) Refresh();
  return DB_AOK;
}

int Hook_acfg_action_stop(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int comp = Hook_ix(c, DK_AACMP);
  if (c->val.i == 1 || c->val.i == 2 || c->val.i == 4) {
    Db_putval(99, acfg_action_dur, comp);
    Db_putval(1, acfg_action_dur_uom, comp);
  }
  Refresh();
  return DB_AOK;
}

int Hook_acfg_action_comp_state(put_ctx* c) {
  const int comp = Hook_ix(c, DK_AACMP);
  if (Hook_changed(c) && c->val.i != Db_getval(acfg_action_comp_state_save, comp))
    Db_putval(c->val.i, acfg_action_comp_state_save, comp);
  return DB_AOK;
}

int Hook_acfg_rly_velkor_addr(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int k = Hook_ix(c, DK_ALRLY);
  if (k < 1 || k > DIM_ALRLY) return DB_AOK;
  if (c->val.i == this_QX_addr) {
    Db_putval(BP_ALLOC, glob_alarm_relay, k);
  } else if (c->old.i == this_QX_addr) {
    Db_putval(BP_FREE, glob_oab_enable_oi, k);
    Db_putval(BP_FREE, glob_alarm_relay, k);
  } else {
    return DB_AOK;
  }
  Refresh();
  return DB_AOK;
}

int Hook_anlg_alarm_count(put_ctx* c) {
  return Alarm_count_change(c, DK_ANLG, almm_anlg_alarm_index);
}
int Hook_digi_alarm_count(put_ctx* c) {
  return Alarm_count_change(c, DK_DIGI, almm_digi_alarm_index);
}
int Hook_octl_alarm_count(put_ctx* c) {
  return Alarm_count_change(c, DK_OCTL, almm_octl_alarm_index);
}
int Hook_octl_alarm_count2(put_ctx* c) {
  return Alarm_count_change(c, DK_OCTL, almm_octl_alarm_index2);
}

int Hook_case_alarm_copy(put_ctx* c) {
  switch (c->pnum) {
    case almr_hi_case_temp: return Case_copy(c, rfct_case_temp, boot_data_7161);
    case almr_lo_case_temp: return Case_copy(c, rfct_case_temp, boot_data_7162);
    case almr_lo_case_dual: return Case_copy(c, rfct_case_temp, boot_data_7173);
    case almr_hi_case_dual: return Case_copy(c, rfct_case_temp, boot_data_7174);
    case almr_box_door_open: return Case_copy(c, rfct_box_door, boot_data_7176);
    case almr_box_door_position: return Case_copy(c, rfct_door_position, boot_data_7177);
    case rfzmx_monitor_disc_b_enable: return Case_copy(c, rfzmx_addr, boot_data_1455);
    case rfzmx_monitor_disc_c_enable: return Case_copy(c, rfzmx_addr, boot_data_1456);
    default: return DB_AOK;
  }
}

int Hook_acfg_comm_num_phones(put_ctx* c) {
  if (Hook_changed(c) && c->val.i < c->old.i) Clear_dial_schedules(c->val.i + 1, 3);
  return DB_AOK;
}
int Hook_acfg_comm_num_nets(put_ctx* c) {
  if (Hook_changed(c) && c->val.i < c->old.i) Clear_dial_schedules(c->val.i + 4, 7);
  return DB_AOK;
}
int Hook_acfg_comm_use_printer(put_ctx* c) {
  if (Hook_changed(c) && c->val.i == 0) Clear_dial_schedules(8, 8);
  return DB_AOK;
}
