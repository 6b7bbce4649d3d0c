// Circuits run by degree masters (type 4) and DCUs (type 5): the unit gives
// them the time, the store dewpoint and the suction temperature, lines up
// the case temperatures of a circuit's degree masters, coordinates their
// defrost, drives the refrigeration valve, the defrost relay and the rack's
// master hot-gas valve, passes the close-evaporators request to the DCUs and
// works out the load figures.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "control/base/refrigerant.h"
#include "control/refr/case_ctrl.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "slib/point_types.h"
#include "slib/util.h"

namespace {

constexpr int NONE = 0x7FFF;
constexpr int DM_CUR = 53, DM_UPD = 22, DC_OUT = 14, DC_STATUS = 30, DC_TEMPS = 24;
// Update record of a degree master.
constexpr int UPD_SEND = 0, UPD_LINEUP = 2, UPD_DEWPOINT = 4, UPD_SUCTION = 6, UPD_COMMAND = 8,
              UPD_WEEKDAY = 15, UPD_MINUTE = 16;
constexpr int CMD_NONE = 0, CMD_START = 1, CMD_END = 4, CMD_START_LAST = 5;
enum { LINEUP_NONE, LINEUP_MIN, LINEUP_MAX, LINEUP_AVERAGE };

// Degree-master pass state: the dewpoint to send, the two time marks and
// whether this pass sends the time.
int dm_dewpoint = NONE;
int32_t dm_mark_long = -100000, dm_mark_short = -100000;
bool dm_send_time = false;

int Get16(const uint8_t* b, int off) { return static_cast<int16_t>(b[off] | b[off + 1] << 8); }
void Set16(uint8_t* b, int off, int v) {
  b[off] = static_cast<uint8_t>(v & 0xFF);
  b[off + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Degrees F in hundredths of a degree C, rounded half away from zero.
int Hundredths_c(double f) {
  const double v = std::round((f - 32.0) * 500.0 / 9.0);
  return v > 32766 ? 32766 : v < -32768 ? -32768 : static_cast<int>(v);
}

void Read(uint8_t* b, int32_t pnum, int bp) { Db_geta(b, pnum, IDX_BPINDEX, bp); }
void Write(const uint8_t* b, int32_t pnum, int bp) { Gl_puta(b, pnum, IDX_BPINDEX, bp); }

// The line-up value folded over the degree masters' temperatures (tenths of
// degrees F; NONE when none reports one).
struct lineup {
  int method = LINEUP_NONE, count = 0;
  double value = 0;
  void Add(int t) {
    if (t == NONE) return;
    if (count++ == 0) value = t;
    else if (method == LINEUP_MIN) value = std::fmin(value, t);
    else if (method == LINEUP_MAX) value = std::fmax(value, t);
    else value += t;
  }
  // Hundredths of degrees C; writes the control temperature.
  int Result() {
    if (count == 0) return NONE;  // nothing to line up to: the control value stays
    const double r = method == LINEUP_AVERAGE ? value / count : value;
    Cputf(static_cast<float>(r / 10.0), rfdm_cntl_temp);
    const double t = std::round(r * 10.0);
    return static_cast<int>((t - 3200.0) * 5.0 / 9.0);
  }
};

void Time_marks() {
  dm_send_time = false;
  const float dew = Db_getfval(glob_calculated_dewpoint);
  dm_dewpoint = dew == 0.0f ? NONE : Hundredths_c(dew);
  const int32_t now = Db_getval(syst_current_day_sec);
  if (std::abs(now - dm_mark_long) > 1200) dm_send_time = true, dm_mark_long = now;
  if (std::abs(now - dm_mark_short) > 20) dm_send_time = true, dm_mark_short = now;
}

}  // namespace

void Degree_master_circuit(bool first) {
  float psig = 0;
  const int suction =
      Db_cgetf(&psig, anlg_current_value, rfsg_sctn_psi, suction_group) != 0
          ? Hundredths_c(Sat_temp_from_psig(Db_getval(refr_refrigerant, rack), psig))
          : NONE;
  if (first) Time_marks();
  field_ctl list[MAX_CIRCUIT_CONTROLLERS];
  const int n = List_field_controllers(PT_DM, false, list);
  if (n == 0) return;
  const bool coordinated = Cv(rfdm_coord_defr) != 0;
  lineup fold;
  fold.method = n == 1 ? LINEUP_NONE : Cv(rfdm_lineup_temp_ctrl);
  bool refrigerate = false, last_phase = false, request = false;
  int defrosting = 0, offline = 0;
  for (int k = 0; k < n; ++k) {
    uint8_t cur[DM_CUR] = {}, upd[DM_UPD] = {};
    Read(upd, octl_dm_update_value, list[k].bp);
    if (list[k].online) {
      Read(cur, octl_dm_current_value, list[k].bp);
    } else {
      Set16(cur, 8, NONE);
      offline++;
    }
    Set16(upd, UPD_DEWPOINT, dm_dewpoint);
    Set16(upd, UPD_SUCTION, suction);
    if (fold.method != LINEUP_NONE) fold.Add(Get16(cur, 8));
    int line = NONE;
    if (fold.method != LINEUP_NONE && k == n - 1) {
      line = fold.Result();
      for (int j = 0; j < k; ++j) {
        uint8_t other[DM_UPD] = {};
        Read(other, octl_dm_update_value, list[j].bp);
        Set16(other, UPD_LINEUP, line);
        Write(other, octl_dm_update_value, list[j].bp);
      }
    }
    Set16(upd, UPD_LINEUP, line);
    const int state = cur[5];
    refrigerate |= (cur[1] & 1) != 0;
    last_phase |= state == 5;
    request |= (cur[6] & 2) != 0;
    if (!coordinated) upd[UPD_COMMAND] = CMD_NONE;
    else if (state >= 3 && state <= 5) defrosting++;
    if (state == 0) upd[UPD_COMMAND] = CMD_NONE;
    if (dm_send_time) {
      Set16(upd, UPD_MINUTE, Db_getval(syst_current_day_min));
      upd[UPD_WEEKDAY] = static_cast<uint8_t>(Db_getval(syst_current_dow) % 7);
      Set16(upd, UPD_SEND, 1);
    } else {
      Set16(upd, UPD_MINUTE, NONE);
    }
    Write(upd, octl_dm_update_value, list[k].bp);
  }
  if (defrosting >= n) request = false;  // every one is already defrosting
  if (Point_configured(rfdm_refrig_valve))
    Digital_out(refrigerate || offline == n ? 1 : 0, rfdm_refrig_valve);
  // The command of every degree master's update record.
  auto command = [&](int cmd, bool send) {
    for (int k = 0; k < n; ++k) {
      uint8_t upd[DM_UPD] = {};
      Read(upd, octl_dm_update_value, list[k].bp);
      upd[UPD_COMMAND] = static_cast<uint8_t>(cmd);
      if (send) Set16(upd, UPD_SEND, 1);
      Write(upd, octl_dm_update_value, list[k].bp);
    }
  };
  if (request) {
    if (coordinated) command(last_phase ? CMD_START_LAST : CMD_START, false);
    if (Point_configured(rfct_defr)) {
      Coordinated_defrost_relay(true, true);
      float w = 0;
      if (Cv(rfdm_defr_type) == 3 && Analog_in(&w, rfdm_wl_anlg))
        Digital_out(Db_getfval(rfdm_defrost_term_temp, 2) < w + 2.0f ? 1 : 0,
                    rfct_defr_mast_hot_gas_vlv);
    }
  } else {
    if (defrosting >= n) command(CMD_END, true);
    Coordinated_defrost_relay(false, true);
  }
}

void Dcu_circuit(uint8_t flags) {
  field_ctl list[MAX_CIRCUIT_CONTROLLERS];
  const int n = List_field_controllers(PT_DC, false, list);
  for (int k = 0; k < n; ++k) {
    uint8_t r[DC_OUT] = {};
    Read(r, octl_dc_status_out, list[k].bp);
    const int minute = Get16(r, 4) & 0xFFFF;
    if ((flags & 1) || minute == 1500) {
      Set16(r, 4, Db_getval(syst_current_day_min));
      r[6] = static_cast<uint8_t>(Db_getval(syst_current_dow) % 7);
      Set16(r, 0, 1);
    } else if (minute != NONE) {
      Set16(r, 4, NONE);
      r[6] = 0;
      Set16(r, 0, 1);
    }
    if (flags & 2) {
      if (!(r[7] & 0x40)) r[7] |= 0x40, Set16(r, 0, 1);
    } else if (r[7] & 0x40) {
      r[7] = static_cast<uint8_t>((r[7] & ~0x40) | 0x01);
      Set16(r, 0, 1);
    }
    if (Get16(r, 0) != 0) Write(r, octl_dc_status_out, list[k].bp);
  }
}

void Mlc_load_dm() {
  int n = Cv(rfdm_num_of_dm_in_circ);
  if (n > MAX_CIRCUIT_CONTROLLERS) n = MAX_CIRCUIT_CONTROLLERS;
  for (int k = 1; k <= n; ++k) {
    Set_current_case(k);
    uint8_t cur[DM_CUR] = {};
    const int bp = Online_case_node(rfdm_addr, PT_DM, k);
    if (bp) Read(cur, octl_dm_current_value, bp);
    const int word = cur[6] | cur[7] << 8;
    if (word & 6) Load_post_defrost();
    const float t = Get16(cur, 8) / 10.0f;
    if (bp && (word & 1) && (cur[1] & 1) && !Post_defrost_runs() && t > -100.0f && t < 100.0f)
      Mlc_write_load(t, Get16(cur, 10) / 10.0f, 1.0f);
    else Mlc_write_none();
  }
}

void Mlc_load_dcu() {
  int n = Cv(rfdc_num_of_dc_in_circ);
  if (n > MAX_CIRCUIT_CONTROLLERS) n = MAX_CIRCUIT_CONTROLLERS;
  const float cutin = Cf(rfdc_cutin), cutout = Cf(rfdc_cutout);
  for (int k = 1; k <= n; ++k) {
    Set_current_case(k);
    uint8_t status[DC_STATUS] = {}, temps[DC_TEMPS] = {};
    const int bp = Online_case_node(rfdc_addr, PT_DC, k);
    if (bp) {
      Read(status, octl_dc_status, bp);
      Read(temps, octl_dc_system_temps, bp);
    }
    const int f = status[18];
    if (f & 0x62) Load_post_defrost();
    const float t = Get16(temps, 0) / 10.0f;
    // Without a span between cut-in and cut-out there is no figure.
    if (bp && (f & 1) && !Post_defrost_runs() && t > -100.0f && t < 100.0f && cutin != cutout)
      Mlc_write_figure((t - cutout) * 25.0f / (cutin - cutout), Get16(status, 0) / 10.0f, t);
    else Mlc_write_none();
  }
}

void Dm_circuit_reset() {
  dm_dewpoint = NONE;
  dm_mark_long = dm_mark_short = -100000;
  dm_send_time = false;
}
