// The post-start fix-ups (see db_after_startup.h).
#include "Database/image/db_after_startup.h"

#include <cstring>
#include <initializer_list>

#include "Database/engine/cal_layout.h"
#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hist_link.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_migrate.h"
#include "Database/image/db_startup.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "flash/flash_files.h"
#include "slib/db_ready.h"

// Brings runtime state into line with the stored parameters once the database has loaded.
// Db_after_startup runs the steps in a fixed order: stored formulas are converted first, then
// calculated values reach their board points, then the alarm relays and the node count are set.
// Logged points come after the hist_link start-up call, because they are re-created through the
// functions installed in hist_link. The steps share nothing but the database and the
// formulas_converted flag, which keeps line codes from being shifted twice in one run.
hist_links hist_link = {};

namespace {

constexpr int FORMULA_VERSION = 4;
constexpr int LOGGED_POINTS = 600;

bool formulas_converted = false;

bool is_calc_configured(int32_t p) { return Db_raw_get(cal_formula_units, p) != 0; }

// Line codes of older formula versions: below 3 the number codes were 94..98,
// and before database version 2050 the delta codes were 107..108.
int converted_code(int code, int32_t version) {
  // The first match returns, so a code is shifted once per call. With version 2, code 95 becomes
  // 102; the results 101..105 lie below the delta codes.
  if (version < 3 && code >= 94 && code <= 98) return code + 7;
  // At database version 2049, 107 becomes 108 and 108 becomes 109. A second run would move the new
  // 108 on to 109, which is why the caller must convert once.
  if (db_migrate_state.loaded_db_version < 2050 && code >= 107 && code <= 108) return code + 1;
  return code;
}

bool any_of(int32_t pnum, std::initializer_list<int32_t> list) {
  for (int32_t p : list)
    if (p == pnum) return true;
  return false;
}

// Whether a logged point's parameter still fits its node type.
bool ldp_fits(int node_type, int32_t pnum, const uint8_t args[3]) {
  // Types 0 to 3 accept just the current value of their point kind. The types that test args[0]
  // also need a non-zero first argument, and an unlisted type never fits.
  switch (node_type) {
    case 0:
    case 1: return pnum == digi_current_value;
    case 2:
    case 3: return pnum == anlg_current_value;
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 255: return true;
    case 5:
      return args[0] != 0 && any_of(pnum, {octl_rtc_current_value3, octl_rtc_current_value2,
                                           octl_rtc_current_value});
    case 11: return args[0] != 0 && pnum == octl_dm_current_value;
    case 12:
      return args[0] != 0 &&
             any_of(pnum, {hvac_ct_nvostatus, hvac_ct_nvotemps, hvac_ct_nvochanvals});
    case 13:
      return args[0] != 0 && any_of(pnum, {octl_dc_status, octl_dc_system_temps, octl_dc_input_val1,
                                           octl_dc_input_val2});
    default: return false;
  }
}

void restore_alarm_relays() {
  for (int32_t k = 1; k <= DIM_ALRLY; ++k) {
    const int32_t state = Db_getval(acfg_action_comp_state_save, k);
    Db_putval(state, acfg_action_comp_state, k);
    // A relay without a board point in 1..255 still gets its state back, but drives no output. Any
    // non-zero state is written to the output as 1.
    const int32_t bp = Db_getval(glob_alarm_relay, k);
    if (bp >= 1 && bp <= 255) Db_putval(state != 0, digi_current_value, IDX_BPINDEX, bp);
  }
}

void set_node_count() {
  int32_t n = Db_getval(ndb_no_nodes);
  if (Db_getval(bxio_legacy_iotype) == 1) n -= Db_getval(ecio_total_gateways);
  Db_putval(n < 0 ? 0 : n, syst_no_nodes);  // more gateways than nodes: none left
}

void roll_task_times() {
  if (!Db_getval(syst_bufstats_enable_pc) || !ok_to_access_db) return;
  for (int32_t t = 1; t <= DIM_TASK; ++t) {
    // Element 2 is kept as the last execution time and is itself left unchanged; element 1
    // restarts from 0.
    Db_putval(Db_getval(info_task_execute_time, t, 2), info_task_last_execute_time, t);
    Db_putval(0, info_task_execute_time, t, 1);
  }
}

}  // namespace

void Cal_convert_formulas() {
  if (formulas_converted) return;
  const int32_t version = Db_getval(cal_formula_version);
  if (version >= FORMULA_VERSION) return;
  // Set before the codes are touched. A call that finds the current version returns earlier and
  // leaves the flag clear.
  formulas_converted = true;
  bool changed = false;
  for (int32_t p = 1; p <= CAL_POINTS; ++p) {
    // An unconfigured point gives a null formula, which skips the line loop.
    uint8_t* f = is_calc_configured(p) ? Cal_stored_formula(p) : nullptr;
    for (int i = 0; f && i < CAL_LINE_COUNT; ++i) {
      uint8_t* l = f + i * CAL_LINE_SIZE;
      const int code = converted_code(l[0], version);
      changed |= code != l[0];
      // The code byte is changed in place in the stored formula, so no put sees it; the heap copy
      // and the change count have to follow separately below.
      l[0] = static_cast<uint8_t>(code);
    }
  }
  // One heap copy for all the converted formulas.
  if (changed && (Db_parm_def(cal_formula_line)->flags_b & FB_HEAP))
    Db_heap_post(Db_pidx(cal_formula_line));
  Db_rebuild_io_tables();
  // Every configured formula is checked, including those whose codes did not change.
  for (int32_t p = 1; p <= CAL_POINTS; ++p)
    if (is_calc_configured(p)) Cal_check_formula(p);
  Db_count_change(cal_formula_line);
  // From here on the version test at the top ends the call, even after Cal_convert_reset.
  Db_putval(FORMULA_VERSION, cal_formula_version);
}

void Cal_convert_reset() { formulas_converted = false; }

void Cal_sync_bp_values() {
  for (int32_t p = 1; p <= CAL_POINTS; ++p) {
    const int32_t bp = Db_raw_get(dbsy_cal_bp_index, p);
    if (bp == 0) continue;
    const int32_t value = Db_raw_get(cal_point_value, p);
    switch (Db_raw_get(dbsy_cal_node_type, p)) {
      case 0: {
        const int32_t st = Db_raw_get(digi_override_status, bp);
        const int32_t v = value != 0;
        // An overridden point keeps its value, and an equal value is not stored, so the change
        // count moves only on a real difference.
        if (st == 2 || st == 5 || Db_raw_get(digi_current_value, bp) == v) break;
        Db_raw_put(digi_current_value, v, bp);
        Db_count_change(digi_current_value);
        break;
      }
      case 2: {
        const int32_t st = Db_raw_get(anlg_override_status, bp);
        // The calibration is added before the limit is applied: 215 with calibration -5 gives 210,
        // while 32760 with 20 would give 32780 and is held at 32767.
        int32_t v = value + Db_raw_get(anlg_calibration, bp);
        v = v < -32768 ? -32768 : v > 32767 ? 32767 : v;  // tenths kept in 16 bits
        if (st == 2 || st == 5 || Db_raw_get(anlg_current_value, bp) == v) break;
        Db_raw_put(anlg_current_value, v, bp);
        Db_count_change(anlg_current_value);
        break;
      }
      default: break;
    }
  }
}

void Hist_recreate_ldps() {
  // Both functions are needed, since a point that cannot be created must be deleted; with either
  // one absent the logged points stay as they are.
  if (!hist_link.create_ldp || !hist_link.delete_ldp) return;
  const parm_def* argp = Db_parm_def(hist_ldp_param_args);
  for (int32_t n = 1; n <= LOGGED_POINTS; ++n) {
    // A create time of 0 marks a slot that is not in use.
    if (Db_getval(hist_ldp_create_time, n) == 0) continue;
    const int32_t pnum = Db_getval(hist_ldp_param_num, n);
    const int node_type = Db_getval(hist_ldp_node_type, n);
    // The arguments stay zero when the slot has no element, so node types that need a first
    // argument are then rejected.
    uint8_t args[3] = {};
    const int32_t e = argp ? Db_elem_of(argp, n) : -1;
    if (e >= 0) std::memcpy(args, Db_elem_ptr(argp, e), argp->esize < 3 ? argp->esize : 3);
    // The fit is tested first, so create_ldp is never called for an unsuitable parameter. A create
    // that fails ends in the same deletion.
    if (!ldp_fits(node_type, pnum, args) || !hist_link.create_ldp(pnum, node_type, 0, args, n))
      hist_link.delete_ldp(n);
  }
}

void Db_after_startup() {
  Cal_convert_formulas();
  // Needed here as well, because the conversion returns without rebuilding when the formula
  // version is current.
  Db_rebuild_io_tables();
  Cal_sync_bp_values();
  Db_init_pnum(alog_unit_has_alarm);
  restore_alarm_relays();
  set_node_count();
  // After a migrating load: nothing to do yet. The device descriptions of
  // the configured generic devices are not stored: read them again.
  Flash_storage_started();
  if (db_startup_link.devices_started) db_startup_link.devices_started();
  if (hist_link.startup) hist_link.startup();
  Hist_recreate_ldps();
  roll_task_times();
}
