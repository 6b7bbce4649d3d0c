// One control pass of the refrigeration task, in its fixed order.
#include <cstdlib>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
#include "control/refr/refr_walk.h"
#include "slib/util.h"

// Optional hook, called with the routine's name and an argument, -1 where there is none; null
// turns tracing off.
void (*refr_trace)(const char* routine, int arg) = nullptr;
bool refr_equipment_empty = false;

namespace {

// Traces the routine about to run; whether it runs.
inline bool Run(const char* routine, int arg = -1) {
  // The trace comes before the test, so with refr_equipment_empty set the pass still walks its
  // equipment and reports each routine in order while running none of them.
  if (refr_trace) refr_trace(routine, arg);
  return !refr_equipment_empty;
}

uint16_t Interval(int32_t pnum) { return static_cast<uint16_t>(Db_getval(pnum)); }

// A sub-cycle runs in the pass in which its countdown reaches 0; it is then
// loaded again with its interval.
bool Sub_cycle_due(int which, int32_t interval_pnum) {
  // Asking also reloads: a second call for the same countdown in one pass would normally find it
  // freshly loaded, so each sub-cycle asks once and does all its work on that answer.
  uint16_t n = Interval(interval_pnum);
  if (!Timer16_expired(&refr_cd.pass[which], n)) return false;
  Set_timer16(&refr_cd.pass[which], n);
  return true;
}

void Oil_sub_cycle() {
  // The enable test comes first so that the countdown is neither tested nor reloaded while the
  // function is disabled.
  if (Db_getval(rfcp_cope_oil_enabled) != 1) return;
  if (!Sub_cycle_due(CD_OIL_CYCLE, rfcp_cope_algo_interval)) return;
  For_each_rack([](int r) {
    For_each_group(r, [](int g) {
      For_each_compressor(g, [](int) {
        if (Run("Cope_oil_check")) Cope_oil_check();
      });
    });
  });
}

}  // namespace

// Row a of rfsg_close_evaps_status holds (rack letter << 8 | group id) entries.
bool Close_evaps_requested(int r, int g) {
  if (Db_getval(rfsg_close_evaps_on_shutdown, g) != 1) return false;
  int a = Db_getval(rfsg_close_evaps_address, g);
  // Addresses 0..9 select rows 1..10 of the status table; any other address means no request.
  if (a < 0 || a > 9) return false;
  // A value of 0xFFFF in the group's own column ends the search, whatever the other columns hold.
  if (Db_getval(rfsg_close_evaps_status, a + 1, g) == 0xFFFF) return false;
  char id[256] = {};  // room for any text parameter
  Db_gets(id, refr_racks_id, r);
  // The cast keeps a character above 0x7F from turning negative, which would never equal the
  // masked byte below.
  int letter = static_cast<uint8_t>(id[0]);
  int group_id = Db_getval(rfsg_sctn_grps_id, g) & 0xFF;
  for (int k = 1; k <= 5; k++) {
    int32_t e = Db_getval(rfsg_close_evaps_status, a + 1, k);
    // For a rack whose id starts with 'A' (0x41) and a group id of 2, the entry 0x4102 matches. It
    // may stand in any of the five columns.
    if (((e >> 8) & 0xFF) == letter && (e & 0xFF) == group_id) return true;
  }
  return false;
}

namespace {

void Group_sub_cycle() {
  if (!Sub_cycle_due(CD_GROUP_CYCLE, syst_refr_algo_interval)) return;
  // Bit 0 marks a 20-minute step for the whole walk, bit 1 a close request for the current group.
  // Being static, the variable keeps its last value and must be cleared on each run.
  static uint8_t flags;
  flags = 0;
  int minute = Db_getval(syst_current_day_min);
  // The absolute difference also covers midnight: with a mark at 1425 and the minute now 5, the
  // difference is 1420, so the step comes due and the mark moves to the new day.
  if (std::abs(minute - refr_state.refr_last_20min_mark) >= 20) {
    refr_state.refr_last_20min_mark = static_cast<uint16_t>(minute);
    flags |= 1;
  }
  For_each_rack([](int r) {
    if (Run("Suction_group_control")) Suction_group_control();
    For_each_group(r, [r](int g) {
      // The request bit is worked out afresh for each group, so one group's request does not reach
      // the circuits of the next; bit 0 is left alone.
      flags &= static_cast<uint8_t>(~2u);
      if (Close_evaps_requested(r, g)) flags |= 2;
      For_each_circuit(g, [g](int c) {
        if (Db_getval(rfct_type, g, c) != 5) return;
        if (Run("Dcu_circuit", flags)) Dcu_circuit(flags);
      });
    });
    // The routines below work on the current rack, so it is set again after the walk through the
    // groups.
    Set_current_rack(r);
    if (Run("Heat_reclaim_control")) Heat_reclaim_control();
    if (Run("Receiver_level_control")) Receiver_level_control();
  });
}

void Every_pass_circuits() {
  For_each_rack([](int r) {
    For_each_group(r, [](int g) {
      For_each_circuit(g, [g](int c) {
        if (Db_getval(rfct_type, g, c) != 0) return;
        if (Run("Antisweat_control")) Antisweat_control();
        // Type 0 circuits with the value 2 are controlled here in every pass. Circuit_sub_cycle
        // takes those with any other value, so the two tests must stay opposites or a circuit
        // would be controlled twice or not at all.
        if (Db_getval(rfct_temp_cntl_enabl, g, c) == 2) {
          if (Run("Circuit_control")) Circuit_control();
        }
      });
    });
  });
}

void Circuit_sub_cycle() {
  if (!Sub_cycle_due(CD_CIRCUIT_CYCLE, syst_circ_algo_interval)) return;
  int schedules = Db_getval(gsp_count);
  // The bound of 100 matches the group range that Generic_device_circuits accepts.
  for (int n = 1; n <= schedules && n <= 100; n++) {
    if (Db_getval(gsp_usage, n) == 5) {
      if (Run("Generic_device_circuits", n)) Generic_device_circuits(n);
    }
  }
  // Each flag is true only for the first circuit of its type in the whole walk, across racks and
  // groups. It is cleared even when Run skips the routine, and is set again on each run because
  // statics persist.
  static bool first_case, first_sv, first_dm;
  first_case = first_sv = first_dm = true;
  For_each_rack([](int r) {
    For_each_group(r, [](int g) {
      For_each_circuit(g, [g](int c) {
        switch (Db_getval(rfct_type, g, c)) {
          case 0:
            if (Db_getval(rfct_temp_cntl_enabl, g, c) != 2) {
              if (Run("Circuit_control")) Circuit_control();
            }
            break;
          case 1:
            if (Run("Subcooler_control")) Subcooler_control();
            break;
          case 2:
            if (Run("Case_ctrl_circuits", first_case)) Case_ctrl_circuits(first_case);
            first_case = false;
            break;
          case 3:
            if (Run("Sv_circuit", first_sv)) Sv_circuit(first_sv);
            first_sv = false;
            break;
          case 4:
            if (Run("Degree_master_circuit", first_dm)) Degree_master_circuit(first_dm);
            first_dm = false;
            break;
          case 6:
            if (Run("Generic_circuit")) Generic_circuit();
            break;
          default:  // 5: DCU circuits run in the group sub-cycle
            break;
        }
      });
    });
  });
}

void Condenser_sub_cycle() {
  if (!Sub_cycle_due(CD_COND_CYCLE, syst_cond_algo_interval)) return;
  For_each_rack([](int r) {
    switch (Db_getval(rfcd_cond_style, r)) {
      case 1:
        if (Run("Air_condenser_control")) Air_condenser_control();
        break;
      case 2:
        if (Run("Evap_condenser_control")) Evap_condenser_control();
        break;
      case 3:
        if (Run("Wcc_condenser_control")) Wcc_condenser_control();
        break;
      default: break;
    }
  });
}

}  // namespace

// The leak detectors belong to the store, not to a rack: they are handled
// once in every pass, a store without racks included, and their delays count
// passes (seconds).
void Refr_leak_pass() {
  if (Db_getval(glob_leak_number_of_detectors) <= 0) return;
  // Ticking before the control lets a delay that reaches 0 in this pass switch its relay in the
  // same pass.
  Refr_tick_leak_timers();
  if (Run("Leak_detector_control")) Leak_detector_control();
}

void Refr_cycle() {
  // This must come first: the sub-cycles below test countdowns that are stepped here, once per
  // pass.
  Refr_tick_timers();
  if (Run("Refr_mlc_statistics")) Refr_mlc_statistics();
  if (Run("Refr_alarm_override_timers")) Refr_alarm_override_timers();
  if (Run("Case_lights_control")) Case_lights_control();
  if (Run("Rail_dewpoint_control")) Rail_dewpoint_control();
  // The dewpoint routines are called without Run, so they do not appear in the trace and test the
  // empty flag themselves.
  if (!refr_equipment_empty) Refr_store_dewpoint();
  Oil_sub_cycle();
  // The countdown is asked first so that it keeps its rhythm and is reloaded even when the
  // equipment is marked empty.
  if (Sub_cycle_due(CD_BDCAST_CYCLE, syst_refr_bdcast_interval) && !refr_equipment_empty)
    Refr_dewpoint_broadcast();
  Group_sub_cycle();
  Every_pass_circuits();
  Circuit_sub_cycle();
  Condenser_sub_cycle();
}
