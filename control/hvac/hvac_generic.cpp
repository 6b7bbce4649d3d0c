// Air handlers that are generic field devices (control method 7): for the
// known HVAC models the unit computes a few of the device's parameter values
// from its shutdown checks, its sensors and other values of the device; a
// vendor rooftop device gets the occupancy written to it.
#include <cmath>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/psychro.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

constexpr int OCCUPANCY_PARM = 11;
constexpr int REQUEST_TIMEOUT = 35, REREAD = 10;

struct gn_unit {
  int unit, n;  // n: the device's node index
  int32_t P(int p) const { return Db_getval(octl_generic_value, n, p); }
  void Put(int32_t v, int p) const { Gl_putval(v, octl_generic_value, n, p); }
};

// An analog input: true with its value when configured; `sound` also asks
// for no value error.
bool Analog(float* v, int32_t map, int i1, int i2, bool sound) {
  uint8_t err = 0;
  if (sound && (Db_cgetb(&err, anlg_value_error, map, i1, i2) == 0 || err != 0)) return false;
  return Db_cgetf(v, anlg_current_value, map, i1, i2) != 0;
}

int32_t Tenths(float v) { return static_cast<int32_t>(std::lround(v * 10.0f)); }

// Whether an input is configured and its value (tenths) lies outside lo..hi.
bool Outside(int32_t map, int i, int32_t hi, int32_t lo) {
  float v;
  if (!Analog(&v, map, i, 1, false)) return false;
  const int32_t t = Tenths(v);
  return t > hi || t < lo;
}

void Lennox(const gn_unit& g) {
  const int32_t p85 = g.P(85);
  int32_t setback = 0;
  if (p85 == 2)
    setback =
        Db_getval(octl_gsp_nite_setbk, g.n) != 0 && Db_getval(octl_gsp_nite_setbk_state, g.n) != 0;
  else if (p85 == 1) setback = 1;
  g.Put(setback, 4);
  const bool run = !Hvac_shutdowns() && g.P(67) == 0;
  g.Put(run ? g.P(1) : 6, 69);
  int32_t mode = 0;
  if (g.P(75) != 0) {
    switch (g.P(76)) {
      case 0: mode = 1; break;
      case 1: mode = 0; break;
      case 2: mode = 2; break;
      default:
        mode = 1;
        if (g.P(77) != 0 && Outside(glob_outside_air_temp, 1, g.P(78), g.P(79))) mode = 0;
        if (g.P(80) != 0 && Outside(glob_dewpoint_sensor, 1, g.P(81), g.P(82))) mode = 0;
        break;
    }
  }
  g.Put(mode, 64);
}

// The value at the position a designation names (0 when it names none).
int32_t Selector(const gn_unit& g, int designated) {
  return designated >= 1 && designated <= DEV_PARMS ? g.P(designated) : 0;
}

// A selected sensor, or the temperature that goes with it, that cannot be read
// gives 0, as selector 0 does (chosen).
float Inside_dewpoint(const gn_unit& g, int32_t s) {
  const int32_t sensors = Db_getval(hvac_num_humi_sensors);
  float t, rh, dp;
  if (s >= 1 && s <= sensors) {
    if (!Analog(&t, hvac_zone_temp, g.unit, 1, true) ||
        !Analog(&rh, glob_inside_humidity, static_cast<int>(s), 1, true))
      return 0;
    return Calc_dewpoint(t, rh);
  }
  if (s > sensors && Analog(&dp, glob_dewpoint_sensor, static_cast<int>(s - sensors), 1, true))
    return dp;
  return 0;
}

float Outside_dewpoint(const gn_unit& g, int32_t s) {
  float t, rh, dp;
  if (s < 1) return 0;
  if (s <= Db_getval(hvdh_mntr_outside_humidity, g.unit)) {
    if (!Analog(&t, glob_outside_air_temp, 1, 1, true) ||
        !Analog(&rh, hvdh_outside_humidity, 1, 1, true))
      return 0;
    return Calc_dewpoint(t, rh);
  }
  return Analog(&dp, hvdh_outside_dewpoint, 1, 1, true) ? dp : 0;
}

void Munters(const gn_unit& g, int slot_no) {
  const uint8_t* shared = device_slots[slot_no - 1].designations.shared;
  g.Put(Hvac_dewpoint_tenths(Inside_dewpoint(g, Selector(g, shared[12]))), 56);
  g.Put(Hvac_dewpoint_tenths(Outside_dewpoint(g, Selector(g, shared[13]))), 57);
  bool run = !Hvac_shutdowns();
  if (g.P(49) != 0) run = false;
  if (g.P(50) == 1) run = true;
  if (g.P(50) == 2) run = false;
  g.Put(run ? 1 : 0, 29);
}

// Thermostats: the run state goes to `out`, the device's own mode when it runs.
void Stat(const gn_unit& g, int stop_p, int out) {
  const bool run = !Hvac_shutdowns() && g.P(stop_p) == 0;
  g.Put(run ? g.P(4) : 6, out);
}

}  // namespace

// Rounded half away from zero on the product: adding 0.05 before scaling
// misses exact halves such as 45.25 in single precision.
int32_t Hvac_dewpoint_tenths(float dp) { return static_cast<int32_t>(std::lround(dp * 10.0f)); }

void Gn_carrier_occupancy(int unit, int slot) {
  const int n = Db_checkbp(hvgn_addr, unit);
  const int32_t code = n ? Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, n) : 0;
  if (code < 1 || code > 199 || slot < 0 || slot >= DEV_SLOTS ||
      node_reply_state.mmi_node_request.pending != NODE_REQ_NONE)
    return;
  const int occupancy = Cr_in_rooftop_schedule() ? 1 : 0;
  Gl_putval(occupancy, octl_generic_value, n, OCCUPANCY_PARM);
  uint8_t body[13];
  Gn_write_body(body, GN_WRITE, OCCUPANCY_PARM - 1, slot, occupancy);
  const int trans = Next_octl_seq();
  Arm_init_request(FC_GN, code, trans, PT_GN, REQUEST_TIMEOUT, NODE_ACTION_COMMAND, false);
  node_request& r = node_reply_state.mmi_node_request;
  r.success_phrase = 0;  // a blank
  r.receiver = Task_addr(this_unit_addr, HVAC_TASK_ID);
  r.reread = REREAD;
  r.pending = NODE_REQ_NONE;  // the screens never wait on it
  if (node_init_link.reread) node_init_link.reread(REREAD);
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + code), body, sizeof body,
                Task_addr(this_unit_addr, HVAC_TASK_ID), FC_GN, static_cast<uint8_t>(trans),
                CMD_WRITE);
}

void Hvac_generic_device(int unit, int node) {
  const int slot_no = Db_getval(octl_generic_file_idx, node);
  if (slot_no < 1 || slot_no > DEV_SLOTS) return;
  const gn_unit g{unit, node};
  if (Is_lennox_device(slot_no)) Lennox(g);
  else if (Is_dt_stat0A_device(slot_no)) Stat(g, 102, 104);
  else if (Is_dt_stat12_device(slot_no)) Stat(g, 104, 106);
  else if (Is_munters_device(slot_no)) Munters(g, slot_no);
  else if (Is_carrier_device(slot_no) && hvac_state.hvac_pass_count % 10 == 0)
    Gn_carrier_occupancy(unit, slot_no - 1);
}
