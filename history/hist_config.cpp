// History configuration commands (see hist_config.h).
#include "history/hist_config.h"

#include <initializer_list>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_fields.h"
#include "history/hist_ldp.h"

namespace {

// Sets up which values the history logs, from both ends of a command. The Req_ functions pack a
// code and its arguments into a 32-byte record and store it in the global command parameter;
// Hist_command runs a code with its arguments, so both must agree on the word order. Automatic
// configuration wipes the history, then takes one node type after another through
// Hist_configure_kind, which lists the items of that type and lets Item_points create their
// points. A full point table ends the work on a type and turns the result to 0.
constexpr int RECORD_SIZE = 32;

int Send(const int32_t words[8]) {
  uint8_t rec[RECORD_SIZE];
  // Each word goes out low byte first, whatever the machine's own order.
  for (int w = 0; w < 8; ++w)
    for (int k = 0; k < 4; ++k)
      rec[4 * w + k] = static_cast<uint8_t>(static_cast<uint32_t>(words[w]) >> (8 * k));
  return Gl_puta(rec, dbsy_global_command);
}

// The result byte the command's hook left in the text command's first word.
int Result_word() {
  const int32_t pidx = Db_pidx(dbsy_simple_global_command);
  return pidx < 0 ? 0 : *Db_elem_ptr(&parm_defs[pidx], 0);
}

// One point for the item; false only when the point table is full.
bool Make(int32_t p, int nt, int r, int i1, int i2, int32_t time) {
  // A creation that fails while the table still has room counts as done, so one refused point does
  // not stop the rest.
  return Hist_create_ldp(p, nt, r, i1, i2, 0, time, 0) == 1 ||
         Db_getval(hist_num_of_ldps) < DIM_LDP;
}

// The circuit of a node (group, circuit) from its owner indices.
int32_t Circuit_val(int32_t p, int item) {
  return Db_getval(p, Db_getval(boot_octl_dim1, item), Db_getval(boot_octl_dim2, item));
}

bool Item_points(point_type t, int item, int r, int32_t time) {
  const int nt = Pt_row(t);  // as the descriptors store it
  switch (t) {
    case PT_OI:
    case PT_RO: return Make(digi_current_value, nt, r, item, 0, time);
    case PT_SI: {
      const int32_t vt = Db_getval(anlg_value_type, IDX_BPINDEX, item);
      // These value types get no point; true lets the caller go on to the next item.
      if (vt == 16 || vt == 17) return true;
      return Make(anlg_current_value, nt, r, item, 0, time);
    }
    case PT_VO: return Make(anlg_current_value, nt, r, item, 0, time);
    case PT_ZMX: {
      const bool type1 = Circuit_val(rfzmx_type, item) == 1;
      // The && chain creates the points in this order and stops at the first that finds the table
      // full; a condition that rules a point out skips it without failing.
      return Make(octl_case_temp, nt, r, item, 0, time) &&
             (Circuit_val(rfzmx_temp_cntl_mthd, item) == 0 ||
              Make(octl_target_temp, nt, r, item, 0, time)) &&
             Make(octl_regulator_status, nt, r, item, 0, time) &&
             Make(octl_valve_od, nt, r, item, 0, time) &&
             (!type1 || Circuit_val(rfzmx_show_product_temp, item) == 0 ||
              Make(octl_hist_defrost_temp, nt, r, item, 0, time)) &&
             (!type1 || Make(octl_hist_super_heat, nt, r, item, 0, time));
    }
    case PT_RT: {
      static const uint8_t ids[5] = {9, 11, 12, 14, 15};
      // Paired with ids by position: input 1 is logged under id 9, input 7 under id 15. The two
      // arrays must stay aligned.
      static const uint8_t inputs[5] = {1, 3, 4, 6, 7};
      const int32_t ah = Db_getval(octl_rtc_ah_num, item);
      // With ah at 0 the loop does not run, and the item succeeds without points.
      for (int k = 0; k < 5 && ah > 0; ++k)
        if (Db_getval(rtc_si_config, ah, inputs[k]) != 0 &&
            !Make(octl_rtc_current_value, nt, r, item, ids[k], time))
          return false;
      return true;
    }
    case PT_EM:
      return Make(octl_emon_acc_kwh_hourly, nt, r, item, 0, time) &&
             Make(octl_emon_cur_kw, nt, r, item, 0, time) &&
             Make(octl_emon_peak_kw, nt, r, item, 0, time);
    case PT_HV:
      for (int32_t p : {octl_halvo_output_pct_in, octl_halvo_output_hz_in,
                        octl_halvo_drv_current_in, octl_halvo_run, octl_halvo_reset})
        if (!Make(p, nt, r, item, 0, time)) return false;
      return true;
    case PT_CM:
      for (int32_t p :
           {octl_bitz_comp_status, octl_bitz_loader_1, octl_bitz_loader_2, octl_bitz_oil_valve})
        if (!Make(p, nt, r, item, 0, time)) return false;
      return true;
    case PT_DM:
      return Make(octl_dm_current_value, nt, r, item, 8, time) &&
             Make(octl_dm_current_value, nt, r, item, 9, time);
    case PT_CT:
      for (int id : {40, 41, 42})
        if (!Make(hvac_ct_nvotemps, nt, r, item, id, time)) return false;
      return true;
    case PT_DC: {
      const bool aux = Circuit_val(rfdc_aux_refr_control, item) == 3;
      const bool ctl1 = Circuit_val(rfdc_control_type, item) == 1;
      // The order decides which points still fit when the table runs full. With ctl1 set and aux
      // clear, ids 10, 3 and 5 remain; with ctl1 clear and aux set, 10, 21, 5, 11 and 22.
      for (int id : {10, 3, 21, 5, 11, 4, 22}) {
        if ((id == 11 || id == 4 || id == 22) && !aux) continue;
        if ((id == 3 || id == 4) && !ctl1) continue;
        if ((id == 21 || id == 22) && ctl1) continue;
        // Ids below 10 are logged from the status parameter, the others from the temperatures.
        if (!Make(id < 10 ? octl_dc_status : octl_dc_system_temps, nt, r, item, id, time))
          return false;
      }
      return true;
    }
    case PT_CR:
      for (int32_t p : {hvcr_nvospacetemp, hvcr_nvooutsidetemp, hvcr_nvotemp1, hvcr_nvotemp2})
        if (!Make(p, nt, r, item, 0, time)) return false;
      return true;
    default:
      // Generic devices log the points their descriptions mark; without
      // loaded descriptions there are none. Types 7, 10 and 14 log nothing.
      return true;
  }
}

}  // namespace

int Hist_configure_kind(int nt, int rate, int32_t time) {
  // Refused before anything is created or the state is touched.
  if (rate < 1 || rate > HIST_LOGGED_RATES) return 0;
  int result = 1;
  if (nt == HIST_NODE_PLAIN) {
    const int count = Db_getval(odp_num_of_allocated_odps);
    for (int k = 1; k <= count && result; ++k)
      if (Hist_create_ldp(0, nt, rate, k, 0, 0, time, 0) != 1 &&
          Db_getval(hist_num_of_ldps) >= DIM_LDP)
        result = 0;
  } else {
    uint8_t list[256] = {};
    Db_getbp(list, Pt_of_row(nt), "#");
    // list[0] holds the number of items and the items follow from list[1]; a byte count of at most
    // 255 keeps the index inside the array.
    for (int k = 1; k <= list[0] && result; ++k)
      if (!Item_points(Pt_of_row(nt), list[k], rate, time)) result = 0;
  }
  // Read once, so both tests below see the state from before either write. They also run when the
  // table filled up, as some points may have been added.
  const int32_t state = Db_getval(hist_state);
  if (state < 2) Db_putval(HIST_STATE_CONFIGURED, hist_state);
  if (state == HIST_STATE_RUNNING) Db_putval(HIST_STATE_STOPPED, hist_state);
  return result;
}

int Hist_auto_configure(int rate, int32_t time) {
  // Refused before the history is wiped: these points would never be sampled.
  if (rate < 1 || rate > HIST_LOGGED_RATES) return 0;
  // Must be read before Hist_reinit, which changes the state.
  const bool collecting = Db_getval(hist_state) == HIST_STATE_RUNNING;
  Hist_reinit(true);
  int result = 1;
  // Earlier types get their points first when the table is short of room. A failure does not end
  // the loop, but the result stays 0.
  for (int nt : {2, 4, 11, 13, 5, 6, 9, 8, 0, 1, 3, 12, 15, 16, 255})
    if (Hist_configure_kind(nt, rate, time) != 1) result = 0;
  // The re-initialisation left state 1; a running collection is stopped.
  if (collecting) Db_putval(HIST_STATE_STOPPED, hist_state);
  return result;
}

// The arguments are the record's words after the code. Deleting reports 1 whatever the point, and
// an unknown code gives 0.
int Hist_command(int32_t code, const int32_t a[7]) {
  switch (code) {
    case HCMD_AUTO_CONFIGURE: return Hist_auto_configure(a[0], a[1]);
    case HCMD_REINIT: return Hist_reinit(a[0] != 0);
    case HCMD_CREATE_LDP: return Hist_create_ldp(a[0], a[1], a[2], a[3], a[4], a[5], a[6], 0);
    case HCMD_DELETE_LDP: Hist_delete_ldp(a[0]); return 1;
    default: return 0;
  }
}

int Req_hist_auto_configure(int rate, int32_t time) {
  // Words not listed are zero. A send that fails gives 0, the same as a refused command.
  const int32_t w[8] = {HCMD_AUTO_CONFIGURE, rate, time};
  return Send(w) == DB_AOK ? Result_word() : 0;
}

int Req_hist_reinit(int full) {
  const int32_t w[8] = {HCMD_REINIT, full};
  return Send(w) == DB_AOK ? Result_word() : 0;
}

int Req_hist_create_ldp(int32_t p, int nt, int rate, int i1, int i2, int i3, int32_t time) {
  const int32_t w[8] = {HCMD_CREATE_LDP, p, nt, rate, i1, i2, i3, time};
  // Returns the status of the send, not the result word that the two requests above read back.
  return Send(w);
}

int Req_hist_delete_ldp(int point) {
  const int32_t w[8] = {HCMD_DELETE_LDP, point};
  return Send(w);
}
