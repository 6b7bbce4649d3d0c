// Hooks of the point records (digital points, analog points, field nodes):
// node names from their descriptions, history-data arrival, the send-pending
// flags of node outputs, switching statistics and cycle-count alarms of
// digital points, calculated points queued when their inputs change, the
// broadcast setting of a point, and the change flags the control tasks read
// and clear.
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "platform/log.h"
#include "slib/point_types.h"

hooks_state_rec hooks_state{};

void Hooks_state_reset() { hooks_state = hooks_state_rec{}; }

namespace {

constexpr int PLANE_ANALOG = 1, PLANE_DIGITAL = 2;
constexpr int32_t MAX_BOARDS = 120;
constexpr int CYC_RING = 10;      // stored event times per alarm slot
constexpr int CYC_RING_MAX = 99;  // the longest ring the cycle count walks
constexpr int32_t NO_ROW = 0xFFFF;

// The information record (8 bytes) of point p of class plane (1 analog,
// 2 digital); null outside the table.
const uint8_t* Point_info(int plane, int32_t p) {
  const parm_def* d = Db_parm_def(dbsy_point_info);
  const int32_t e = d ? Db_elem_of(d, plane, p) : -1;
  return e < 0 ? nullptr : Db_elem_ptr(d, e);
}

int Plane_of(const put_ctx* c) {
  return parm_defs[c->pidx].pclass == PC_DIGITAL ? PLANE_DIGITAL : PLANE_ANALOG;
}
int32_t Point_of(const put_ctx* c) {
  return Hook_ix(c, Plane_of(c) == PLANE_DIGITAL ? DK_DIGI : DK_ANLG);
}

uint8_t* Pending_set() {
  const parm_def* pend = Db_parm_def(dbsy_calc_pt_pending);
  return pend ? Db_elem_ptr(pend, 0) : nullptr;
}

// A node output (relay or variable output) changed: marks it for sending to
// its node, by module when it sits on one.
void Mark_node_output(const uint8_t* info, int32_t node_pending) {
  if (info[4] == 0) return;
  if (info[5] != 0) Db_putval(1, dbsy_dev_mod_pending, info[4], info[5]);
  else Db_putval(1, node_pending, info[4]);
}

// A circuit's alarm override input went off: the override delay starts.
void Start_override_delay(int32_t p) {
  const int32_t groups = dim_defs[DK_SG].bound, circuits = dim_defs[DK_CT].bound;
  for (int32_t g = 1; g <= groups; ++g) {
    for (int32_t ct = 1; ct <= circuits; ++ct) {
      if (Db_raw_get(rfct_type, g, ct) != 2 ||
          Db_raw_get(rfct_alarm_override_enabled, g, ct) == 0 ||
          Db_raw_get(rfct_alarm_override_oi_bpidx, g, ct) != p)
        continue;
      // The override delay and timer tables have a row per node-table point.
      if (p > DIM_NODE) {
        Log_printf("Alarm override input %d of circuit %d-%d: no delay above point %d\n",
                   static_cast<int>(p), static_cast<int>(g), static_cast<int>(ct),
                   static_cast<int>(DIM_NODE));
        return;
      }
      Db_putval(Db_getval(alma_delay_after_override, p) * 60, alma_override_timer, p);
      return;
    }
  }
}

// Cycle-count rows of a digital point's alarm slots count the switch-off.
void Count_cycles(int32_t p) {
  if (!hook_link.alarm_cycle_count) return;
  int32_t slots = Db_getval(digi_alarm_count, IDX_BPINDEX, p);
  if (slots > dim_defs[DK_DIGIA].bound) slots = dim_defs[DK_DIGIA].bound;
  for (int32_t s = 1; s <= slots; ++s) {
    const int32_t row = Db_raw_get(almm_digi_alarm_index, p, s);
    if (row == NO_ROW) continue;
    const int32_t r = row + 1;
    const int32_t node_type = Db_raw_get(acfg_node_type, r), level = Db_raw_get(acfg_level, r);
    if ((node_type == 1 && level != 8) || (node_type == 0 && level != 11)) continue;
    // The stored ring is short; the count walks at most the ring it was given.
    int32_t ring[CYC_RING_MAX] = {};
    for (int k = 0; k < CYC_RING; ++k) ring[k] = Db_raw_get(almm_digi_cyc_secs, p, s, k + 1);
    int32_t pos = Db_raw_get(almm_digi_cyc_index, p, s);
    uint8_t cursor = static_cast<uint8_t>(pos < CYC_RING ? pos : 0);
    const int n = hook_link.alarm_cycle_count(
        static_cast<uint16_t>(row), static_cast<uint8_t>(Db_raw_get(almm_digi_cyc_count, p, s)),
        &cursor, ring);
    for (int k = 0; k < CYC_RING; ++k) Db_raw_put(almm_digi_cyc_secs, ring[k], p, s, k + 1);
    Db_raw_put(almm_digi_cyc_index, cursor < CYC_RING ? cursor : 0, p, s);
    Gl_putval(n, almm_digi_cyc_count, p, s);
    if (hook_link.alarm_check) hook_link.alarm_check(Db_raw_get(acfg_lookup, r), p, s, 0, n);
  }
}

// The point would add a board: it is an input on a node or module, the unit
// is at its board limit and no point of its own uses that board yet.
bool Adds_a_board(const uint8_t* info, point_type input_type) {
  return Pt_of_row(info[0]) == input_type && info[4] != 0 &&
         Db_raw_get(dbsy_board_count_total) >= MAX_BOARDS &&
         Db_raw_get(dbsy_point_count, 2, info[1] + 1, info[4]) == 0;
}

int32_t Address_code_pnum(point_type ptype) {
  switch (ptype) {
    case PT_OI: return dbsy_digi_oi_bdpt_num;
    case PT_RO: return dbsy_digi_ro_bdpt_num;
    case PT_SI: return dbsy_anlg_si_bdpt_num;
    default: return dbsy_anlg_vo_bdpt_num;
  }
}

}  // namespace

// Line 1 of a node's description names the node.
int Hook_octl_description(put_ctx* c) {
  if (Hook_changed(c) && Hook_ix(c, DK_10) == 1 && c->val.p)
    Db_puts(static_cast<const char*>(c->val.p), octl_name, IDX_BPINDEX, Hook_ix(c, DK_OCTL));
  return DB_AOK;
}

// A room controller's status byte changed while one of its status screens
// shows: the screen is drawn again (every put).
int Hook_octl_rtc_current_value3(put_ctx* c) {
  const uint8_t* nw = static_cast<const uint8_t*>(c->val.p);
  if (!nw || nw[8] == c->old.bytes[8] || !hook_link.current_screen || !hook_link.request_refresh)
    return DB_AOK;
  switch (hook_link.current_screen()) {
    case 20131:  // cooling
    case 20231:  // heating
    case 20303:  // fan
    case 20304:  // damper
    case 20331:  // dehumidify
      hook_link.request_refresh(5);
      break;
    default: break;
  }
  return DB_AOK;
}

// History data of a node arrived (every put).
int Hook_node_history_arrived(put_ctx* c) {
  Db_putval(1, octl_hist_data_received, IDX_BPINDEX, Hook_ix(c, DK_OCTL));
  return DB_AOK;
}

int Hook_octl_gsp_defrost(put_ctx* c) {
  if (Hook_changed(c)) hooks_state.bDefrostChanged = 1;
  return DB_AOK;
}

// Step-motor settings of an analog output.
int Hook_step_setting(put_ctx* c) {
  if (Hook_changed(c)) hooks_state.stepParmChngd = 1;
  return DB_AOK;
}

int Hook_anlg_ao_predef_value(put_ctx* c) {
  if (Hook_changed(c)) hooks_state.AoPredefParmChngd = 1;
  return DB_AOK;
}

// A predefined type without a value of its own (below 3) clears the point's
// value.
int Hook_anlg_ao_predef_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i < 3) Db_putval(0, anlg_ao_predef_value, IDX_BPINDEX, Hook_ix(c, DK_ANLG));
  hooks_state.AoPredefParmChngd = 1;
  return DB_AOK;
}

// An overridden point that a calculation drives is calculated again (unit).
int Hook_override_status(put_ctx* c) {
  if (!Hook_changed(c) || !Hook_unit_role()) return DB_AOK;
  const uint8_t* info = Point_info(Plane_of(c), Point_of(c));
  if (info && info[7] != 0)
    if (uint8_t* pending = Pending_set()) Cal_bit_set(pending, info[7] - 1);
  return DB_AOK;
}

// An analog value changed: a variable output on a node is marked for
// sending, and the calculated points that read the point are queued (unit).
int Hook_anlg_current_value(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_ANLG);
  if (const uint8_t* info = Point_info(PLANE_ANALOG, p); info && Pt_of_row(info[0]) == PT_VO)
    Mark_node_output(info, dbsy_vo_node_pending);
  if (Hook_unit_role()) Hook_queue_recalcs(cal_recalc_per_bpidx, RECALC_WORDS_ALL, PLANE_ANALOG, p);
  return DB_AOK;
}

// A calculated point's output takes the new calibration at once (unit), unless
// the point is overridden.
int Hook_anlg_calibration(put_ctx* c) {
  if (!Hook_changed(c) || !Hook_unit_role()) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_ANLG);
  const uint8_t* info = Point_info(PLANE_ANALOG, p);
  if (!info || info[7] < 1 || info[7] > 96) return DB_AOK;
  const int32_t st = Db_raw_get(anlg_override_status, p);
  if (st == 2 || st == 5) return DB_AOK;
  int32_t v = Db_raw_get(cal_point_value, info[7]) + c->val.i;
  v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;  // tenths kept in 16 bits
  const int16_t raw = static_cast<int16_t>(v);
  Gl_puta(&raw, anlg_current_value, IDX_BPINDEX, p);
  return DB_AOK;
}

// A sensor type on a sixteen-channel legacy board changes that board's
// configuration (unit).
int Hook_anlg_value_type(put_ctx* c) {
  if (!Hook_changed(c) || !Hook_unit_role() || Db_bp_legacy_iotype() != 1) return DB_AOK;
  const uint8_t* info = Point_info(PLANE_ANALOG, Hook_ix(c, DK_ANLG));
  if (!info || info[1] >= 4 || info[4] == 0) return DB_AOK;
  const int32_t type = Db_raw_get(bxio_cfg16_chan_typ, info[4]);
  if (type == 2 || type == 4) Note_board_config_change(info[4]);
  return DB_AOK;
}

// The broadcast setting of a point: 0 local, 1 sent to the other units, 2
// received from another unit.
int Hook_point_bcast(put_ctx* c) {
  if (!Hook_plain_change(c)) return DB_AOK;
  const int plane = Plane_of(c);
  const bool digital = plane == PLANE_DIGITAL;
  const int32_t p = Point_of(c);
  const uint8_t* info = Point_info(plane, p);
  if (!info) return DB_AOK;
  const int32_t o = c->old.i, v = c->val.i;
  if (o == 2) {
    if (Adds_a_board(info, digital ? PT_OI : PT_SI))
      return Hook_refuse(c, "board limit of 120 reached");
    Db_putdefault(dbsy_point_status_rcv, plane, p);
  }
  const int32_t status = digital ? digi_override_status : anlg_override_status;
  if (v == 2) {
    Db_putval(4, status, IDX_BPINDEX, p);
    Db_putval(2, dbsy_point_status_rcv, plane, p);
  } else {
    Db_putval(0, status, IDX_BPINDEX, p);
  }
  if (info[6] == 0) return DB_AOK;
  if (info[4] != 0 || (o != 2 && v != 2)) Db_rebuild_io_tables();
  else Db_putval(0, Address_code_pnum(Pt_of_row(info[0])), IDX_BPINDEX, p);
  return DB_AOK;
}

// A digital point switched: node outputs are marked for sending, the
// switching statistics kept, and in the unit the switch-off starts override
// delays and counts cycles, and its calculated points are queued.
int Hook_digi_current_value(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t p = Hook_ix(c, DK_DIGI);
  if (const uint8_t* info = Point_info(PLANE_DIGITAL, p); info && Pt_of_row(info[0]) == PT_RO)
    Mark_node_output(info, dbsy_ro_node_pending);
  Db_putval(Db_getval(syst_current_tot_sec), digi_last_change, IDX_BPINDEX, p);
  const int32_t now = Db_getval(syst_current_time);
  if (c->val.i != 0) {
    Db_putval(now, digi_stat_last_on_time, IDX_BPINDEX, p);
  } else {
    Db_putval(now, digi_stat_last_off_time, IDX_BPINDEX, p);
    Db_putval(Db_getval(digi_stat_cyc_today, IDX_BPINDEX, p) + 1, digi_stat_cyc_today, IDX_BPINDEX,
              p);
    if (Hook_unit_role()) {
      Start_override_delay(p);
      Count_cycles(p);
    }
  }
  if (Hook_unit_role())
    Hook_queue_recalcs(cal_recalc_per_bpidx, RECALC_WORDS_ALL, PLANE_DIGITAL, p);
  return DB_AOK;
}
