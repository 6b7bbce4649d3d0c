// One generic device's settings copied to the devices of the copy-target
// list, and the alarm configuration rows of the circuits they serve.
#include <initializer_list>

#include "Database/engine/alarm_type.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "Mmi/act/gn_routines.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/shared/gn_desc.h"
#include "control/refr/refr_equipment.h"

namespace {

// Copies the settings of one generic device to the enabled entries of the copy list.
// Copy_generic_settings walks that list; mode 0 copies circuit settings and alarm rows, while the
// other modes copy the node itself, modes 1 to 3 after some settings of what it serves. An alarm
// row is an entry of the acfg table, and a per-circuit setting holds its index, or 0xFFFF for
// none. Releasing a row sets its enable to 255, which is how Copy_alarm_row recognises a free one.
constexpr int32_t NO_ROW = 0xFFFF;
constexpr int GN_POINTS = 16;
constexpr int NOT_CONFIGURED = 255;
constexpr int32_t TRIP_IDLE = 1000000;
constexpr int CIRCUIT_ALARMS[] = {38, 39, 172, 173, 174, 175};

// An unknown alarm type gives 0, which callers take as nothing to do.
int32_t Setting_pnum(int type) {
  const alarm_type* t = Alarm_type_of(type);
  return t ? t->setting : 0;
}

void Copy_val(int32_t pnum, int32_t to, int32_t from) {
  Gl_putval(Db_getval(pnum, from), pnum, to);
}
void Copy_val2(int32_t pnum, int32_t s, int32_t c, int32_t from_s, int32_t from_c) {
  Gl_putval(Db_getval(pnum, from_s, from_c), pnum, s, c);
}

// The point an alarm row of type t watches on circuit (sg, ct); 255 none.
int32_t Alarm_point(int type, int sg, int ct) {
  switch (type) {
    case 38:
    case 39: return Db_getval(rfct_case_temp, sg, ct, 1);
    case 172:
    case 173: return Db_getval(rfct_mon_defr_oi, sg, ct);
    case 174:
    case 175: return Db_getval(rfct_mon_digi_oi, sg, ct);
    default: return 255;
  }
}

void Copy_circuit(int s, int c, int sg, int ct, int ca) {
  Gl_putval(0, rfct_type, s, c);
  Gl_putval(0, rfct_mlc_include_circuit, s, c);
  for (int32_t p : {rfct_num_of_sensors_per_circ, rfct_clean_oi_enab, rfct_mon_defr_oi_enab,
                    rfct_digital_oi_enab, almr_defrost_delay, almr_post_clean_delay})
    Copy_val2(p, s, c, sg, ct);
  // The target's old rows are released before the copies are made, so they are free for the search
  // in Copy_alarm_row and no old row stays behind.
  Release_circuit_alarm_rows(s, c);
  for (int t : CIRCUIT_ALARMS) {
    const int32_t pnum = Setting_pnum(t);
    // The source row is read at ca, while the copy is filed under index 1 of the target circuit.
    if (pnum) Copy_alarm_row(Db_getval(pnum, sg, ct, ca), t, s, c);
  }
}

// First clears the allocation of the points that the target has assigned. For a networked node it
// then takes over the source's allocation, but only where the source has a point; other entries
// keep what they had.
void Copy_points(int32_t alloc, int32_t point, int m, int src, bool networked) {
  for (int i = 1; i <= GN_POINTS; ++i)
    if (Db_getval(point, m, i)) Gl_putval(0, alloc, m, i);
  if (!networked) return;
  for (int i = 1; i <= GN_POINTS; ++i)
    if (Db_getval(point, src, i)) Gl_putval(Db_getval(alloc, src, i), alloc, m, i);
}

// The node's description, values, alarm setup and points taken from src.
bool Copy_node(int m, int src) {
  if (m < 1 || m > DIM_OCTL || src < 1 || src > DIM_OCTL) return false;
  Gl_putval(Db_getval(octl_generic_file_idx, src), octl_generic_file_idx, m);
  for (int i = 1; i <= DIM_GNALM; ++i) {
    Gl_putval(Db_getval(almg_gn_action, src, i), almg_gn_action, m, i);
    Gl_putval(Db_getval(almg_generic_rivo, src, i), almg_generic_rivo, m, i);
    Gl_putval(Db_getval(octl_generic_alarm_list, src, i), octl_generic_alarm_list, m, i);
  }
  for (int k = 1; k <= DEV_PARMS; ++k)
    Gl_putval(Db_getval(octl_generic_value, src, k), octl_generic_value, m, k);
  Copy_val(emon_num_of_users, m, src);
  bp_addr a{};
  // The target needs a board address of its own, as its node number decides how the points are
  // copied. On failure the values above are already written, but the points are not and the node
  // is not counted as done.
  if (!Db_bp_from_bpidx(&a, GN_PTYPE, m) || a.bpidx != m) return false;
  Copy_points(octl_generic_si_bdpt_alloc, octl_generic_si_bdpt, m, src, a.node != 0);
  Copy_points(octl_generic_oi_bdpt_alloc, octl_generic_oi_bdpt, m, src, a.node != 0);
  return true;
}

}  // namespace

void Release_alarm_row(int type, int sg, int ct) {
  const int32_t pnum = Setting_pnum(type);
  if (!pnum) return;
  const int32_t r = Db_getval(pnum, sg, ct, 1);
  // NO_ROW and indices outside the table end here, so the writes below stay within acfg.
  if (r == NO_ROW || r < 0 || r >= DIM_ACIDX) return;
  // Settings hold the row from 0, the database counts from 1: row 4 is entry 5.
  const int32_t e = r + 1;
  // The link is cleared at the place named by the row's own arguments, so these must still be
  // intact at this point.
  Gl_putval(NO_ROW, pnum, Db_getval(acfg_arg1, e), Db_getval(acfg_arg2, e),
            Db_getval(acfg_arg3, e));
  // From here on the row counts as free.
  Gl_putval(NOT_CONFIGURED, acfg_enable, e);
  Gl_putval(0, acfg_action, e);
  Gl_putval(TRIP_IDLE, acfg_trip_timer, e);
  Gl_putval(0, acfg_bpindex, e);
  Gl_putval(0, acfg_pend_start, e);
}

void Release_circuit_alarm_rows(int sg, int ct) {
  for (int t : CIRCUIT_ALARMS) Release_alarm_row(t, sg, ct);
}

void Copy_alarm_row(int32_t row, int type, int sg, int ct) {
  const int32_t pnum = Setting_pnum(type);
  if (!pnum || row < 0 || row >= DIM_ACIDX) return;  // 0xFFFF: no row
  // The copy watches the target circuit's own point, not the source's; with none assigned (255) no
  // row is made.
  const int32_t point = Alarm_point(type, sg, ct);
  if (point == 255) return;
  // Looks for the first free row; when the table is full the alarm is left out without a message.
  int i = 0;
  while (i < DIM_ACIDX && Db_getval(acfg_enable, i + 1) != NOT_CONFIGURED) ++i;
  if (i == DIM_ACIDX) return;
  const int32_t to = i + 1, from = row + 1;
  Gl_putval(point, acfg_bpindex, to);
  Gl_putval(TRIP_IDLE, acfg_trip_timer, to);
  Gl_putval(0, acfg_pend_start, to);
  for (int32_t p : {acfg_level, acfg_node_type, acfg_cycles, acfg_sched_on, acfg_sched_off,
                    acfg_sched_days, acfg_lookup, acfg_time_unit, acfg_time_count})
    Copy_val(p, to, from);
  Gl_putfval(Db_getfval(acfg_setpoint, from), acfg_setpoint, to);
  // Unless the source's enable is 255, this marks the row as taken, so the next search passes over
  // it.
  Copy_val(acfg_enable, to, from);
  Copy_val(acfg_action, to, from);
  // Release_alarm_row uses these three arguments to find the setting again, so they must match the
  // indices the row is filed under below.
  Gl_putval(sg, acfg_arg1, to);
  Gl_putval(ct, acfg_arg2, to);
  Gl_putval(1, acfg_arg3, to);
  Gl_putval(Rack_of_sctn_grp(sg), acfg_rack, to);
  // The setting takes the index from 0, the cursor the entry from 1.
  Gl_putval(i, pnum, sg, ct, 1);
  Gl_putval(i + 1, acfg_cursor);
}

void Copy_generic_settings(int mode, int sg, int ct, int ca, int ah, int node) {
  int count = Db_getval(list_count);
  if (count > DIM_CLIST) count = DIM_CLIST;
  int done = 0;
  for (int p = 1; p <= count; ++p) {
    if (!Db_getval(list_enable, p)) continue;
    const int m = Db_getval(list_mmi_bp, p);
    // An entry without a valid node gets 0 for both dimensions, which the modes below take as
    // serving nothing.
    const bool attached = m >= 1 && m <= DIM_OCTL;
    const int32_t d1 = attached ? Db_getval(boot_octl_dim1, m) : 0;
    const int32_t d2 = attached ? Db_getval(boot_octl_dim2, m) : 0;
    switch (mode) {
      case 0: {
        const bool listed = Db_getval(list_type, p) != 0;
        // An entry with a nonzero list_type names its circuit itself; otherwise the circuit served
        // by its node is used.
        const int32_t s = listed ? Db_getval(list_rack, p) : d1;
        const int32_t c = listed ? Db_getval(list_circ, p) : d2;
        if (s >= 1 && c >= 1) Copy_circuit(s, c, sg, ct, ca);
        // Goes on to the next list entry, so Copy_node is skipped and done counts nodes only.
        continue;  // circuits take no node settings
      }
      case 1:
        // This leaves the switch, not the loop: the node is still copied when there is no group to
        // copy to.
        if (d1 < 1) break;
        for (int32_t q :
             {hvac_mntr_phloss_enabl, hvac_mntr_phloss, hvac_shtdwn_phloss_enabl,
              hvfn_shtdwn_on_smoke_detect, hvfn_shtdwn_on_fire_alarm, hvac_num_zone_sensors,
              hvdh_mntr_outside_humidity, hvdh_mntr_outside_dewpoint, hvac_out_temp_enable})
          Copy_val(q, d1, ah);
        break;
      case 2:
        if (d1 < 1) break;
        for (int32_t q :
             {rfsg_ovex_use_suct_float, rfsg_post_defrost_delay, rfsg_num_cases_off_for_no_po,
              rfsg_offline_dly_for_no_po, almr_mlc_no_float, almr_mlc_no_float_action})
          Copy_val(q, d1, sg);
        Gl_putfval(Db_getfval(rfsg_max_kelvin_variance, sg), rfsg_max_kelvin_variance, d1);
        break;
      case 3:
        if (d1 >= 1 && d2 >= 1) Copy_val2(rfct_mlc_include_circuit, d1, d2, sg, ct);
        break;
      default: break;
    }
    if (Copy_node(m, node)) ++done;
  }
  // One node copied in full is enough for the message, even if others failed.
  if (done) Show_phrase_msg_centred(FPH_Operation_Successful);
}
