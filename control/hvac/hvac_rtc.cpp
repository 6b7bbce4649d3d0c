// Air handlers run by a rooftop controller (control method 2): status, damper
// and control temperature from the controller's record, the safety message
// every few algorithm runs, and the values the controller takes from this
// unit once per update interval.
#include "control/hvac/hvac_rtc.h"

#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "control/hvac/hvac_timers.h"
#include "devices/node_msg.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/node_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"

namespace {

constexpr int STATUS_OFFLINE = 12, STATUS_NO_STATUS = 13;
constexpr int DAMPER_CO2_OPEN = 6;
constexpr int RTC_INPUTS = 8, RTC_ONOFF = 4;
// A body is sent once it is longer than its limit, so at least 22 - 17 = 5 bytes remain for the
// next analog value and 22 - 20 = 2 for the next on/off value.
constexpr int FLUSH_ANALOG = 17, FLUSH_ONOFF = 20;  // keep every append within 22 bytes

// A zero `bpidx` means no controller is configured. `addr` can be 0 on its own when the point's
// code is outside 1 to 199, and then nothing can be sent.
struct rtc_node {
  int bpidx = 0, addr = 0;
};

rtc_node Controller(int unit) {
  rtc_node n;
  bp_addr a;
  if (Db_getbpaddr(&a, rtc_addr, unit) != DB_AOK || a.bpidx == 0) return n;
  n.bpidx = a.bpidx;
  if (a.code >= 1 && a.code <= 199) n.addr = a.code;
  return n;
}

// Copied bytewise because the offset into the record need not be aligned; the bytes are taken in
// the host's order.
int16_t Record_s16(const uint8_t* r, int at) {
  int16_t v;
  memcpy(&v, r + at, 2);
  return v;
}

bool Usable(int unit, int type) {
  const int i = Find_rtc_si_of_type(unit, type);
  return i && Db_getval(rtc_si_config, unit, i) != 0;
}

// Both zones: the average, or the lower while heating (setting 2) and the
// higher otherwise.
int32_t Zone_temp(int unit, int use, int status, int32_t z1, int32_t z2) {
  const bool u1 = Usable(unit, 3), u2 = Usable(unit, 4);
  // With one usable zone its value is returned whatever the setting; the setting matters only when
  // both are usable.
  if (!u1 && !u2) return 0;
  if (!u1) return z2;
  if (!u2) return z1;
  if (use == 1) return (z1 + z2) / 2;
  // With zones at 700 and 720, setting 1 gives 710; setting 2 gives 700 for statuses 8 to 10 and
  // 720 for the rest, so the zone most in need decides.
  const bool heating = status >= 8 && status <= 10;
  return heating ? (z1 < z2 ? z1 : z2) : (z1 > z2 ? z1 : z2);
}

// A shutdown input's state when its shutdown is enabled and the input is
// configured, else 0.
int Shutdown_state(bool enabled, int32_t map, int unit) {
  uint8_t b = 0;
  if (!enabled) return 0;
  // The fire input is read without a unit index, one input for all units; the other inputs are
  // read per unit.
  const int ok = map == hvac_mntr_fire ? Db_cgetb(&b, digi_current_value, map)
                                       : Db_cgetb(&b, digi_current_value, map, unit);
  return ok ? b : 0;
}

// The stored limit unit counts from 0 while the step table counts from 1, hence `u + 1`; 10 or
// more means no demand limit applies.
int Demand_shutdown(int unit) {
  const int u = Db_getval(hvac_demand_limit_unit, unit);
  if (u >= 10) return 0;
  int step = Db_getval(dlim_current_step, u + 1);
  int level = Db_getval(hvac_demand_limit_level, unit);
  // The top bit of the step selects the emergency level and is removed before comparing: 0x83 is
  // step 3 against the emergency level, so a level of 3 shuts down and 4 does not.
  if (step & 0x80) {
    step &= 0x7F;
    level = Db_getval(hvac_demand_limit_emer_level, unit);
  }
  return step >= level ? 1 : 0;
}

// Sends what has been collected and empties the body whether or not the send succeeded. With
// nothing collected no message goes out.
void Flush(int unit, uint8_t* body, int* len) {
  if (*len > 0) Rtc_send_body(unit, body, *len);
  memset(body, 0, NODE_WRITE_MAX_BODY);
  *len = 0;
}

// Collects the values into as few messages as fit. The target adjustment goes first in a message
// of its own, and inputs are included only when their configuration is 2.
void Send_unit_inputs(int unit) {
  uint8_t body[NODE_WRITE_MAX_BODY] = {};
  int len = 0;
  float v;
  if (Db_cgetf(&v, anlg_current_value, rtc_target_adjust_pot, unit)) {
    Gl_putfval(v, rtc_target_adjust_value, unit);
    len = Append_octl_float(body, len, PT_RT, 316, v);
    Flush(unit, body, &len);
  }
  for (int i = 1; i <= RTC_INPUTS; ++i) {
    if (Db_getval(rtc_si_config, unit, i) != 2) continue;
    bp_addr a;
    const int point = Rtc_si_type_point(Db_getval(Rtc_si_type_cfg_pnum(i), unit));
    // An input is skipped when its source point cannot be resolved or its type has no point on the
    // controller.
    if (!Db_bp_from_code(&a, PT_SI, Db_getval(rtc_si_recv_bdpt_config, unit, i)) || a.bpidx == 0 ||
        point == 0)
      continue;
    len = Append_octl_float(body, len, PT_RT, point,
                            Db_getfval(anlg_current_value, IDX_BPINDEX, a.bpidx));
    if (len > FLUSH_ANALOG) Flush(unit, body, &len);
  }
  for (int j = 1; j <= RTC_ONOFF; ++j) {
    if (Db_getval(rtc_oi_config, unit, j) != 2) continue;
    bp_addr a;
    if (!Db_bp_from_code(&a, PT_OI, Db_getval(rtc_oi_recv_bdpt_config, unit, j)) || a.bpidx == 0)
      continue;
    // On/off inputs 1 to 4 go to points 80 to 83.
    len = Append_octl_int(body, len, PT_RT, 79 + j,
                          Db_getval(digi_current_value, IDX_BPINDEX, a.bpidx));
    if (len > FLUSH_ONOFF) Flush(unit, body, &len);
  }
  // Sends the remainder that never reached a flush limit.
  Flush(unit, body, &len);
}

}  // namespace

// The lowest matching input wins when several have the same type; 0 means none, which is free
// because inputs count from 1.
int Find_rtc_si_of_type(int unit, int type) {
  for (int i = 1; i <= RTC_INPUTS; ++i)
    if (Db_getval(Rtc_si_type_cfg_pnum(i), unit) == type) return i;
  return 0;
}

// A result of 0 covers both a missing type and an input whose configuration is 0.
int Rtc_si_has_type(int unit, int type) {
  const int i = Find_rtc_si_of_type(unit, type);
  return i ? Db_getval(rtc_si_config, unit, i) : 0;
}

int Rtc_si_type_point(int type) {
  // Types 11..14 have no point on the controller: nothing is sent (chosen).
  static const int points[] = {0, 79, 78, 75, 76, 77, 72, 73, 74, 286, 337};
  // Entry 0 only fills the gap so that the type indexes the table directly: type 3 gives 75 and
  // type 10 gives 337.
  return type >= 1 && type <= 10 ? points[type] : 0;
}

// Returns 0 without sending unless the network status is 255 and the controller has a node
// address. The destination carries this unit's QX address in the high byte and the node in the low
// byte, so 2 and 17 give 529.
int Rtc_send_body(int unit, const uint8_t* body, int length) {
  const rtc_node n = Controller(unit);
  if (Db_getval(syst_io_network_status) != 255 || !n.addr) return 0;
  return Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + n.addr), body, length,
                       Task_addr(this_unit_addr, HVAC_TASK_ID), FC_RT, 0, CMD_WRITE_NOREPLY);
}

// Starts from an offline status and a zeroed record, so every path below has defined values even
// when the controller does not answer.
void Rtc_read_status(int unit) {
  const rtc_node n = Controller(unit);
  int status = STATUS_OFFLINE, damper = 0;
  uint8_t r[22] = {};
  const bool online = n.addr && Db_getval(dbsy_node_status, Pt_row(PT_RT) + 1, n.addr) != 0;
  if (online) {
    const parm_def* d = Db_parm_def(octl_rtc_current_value);
    const int32_t e = d ? Db_elem_of(d, n.bpidx) : -1;
    // The size check keeps the copy inside the element; if it fails the record stays zero and the
    // status reads 0.
    if (e >= 0 && d->esize >= 22) memcpy(r, Db_elem_ptr(d, e), sizeof r);
    // Status and damper are the high halves of their bytes, so 0x9C gives 9.
    status = r[20] >> 4;
    damper = r[18] >> 4;
    if (Db_getval(rtc_dmpr_cool3_is_co2_out, unit) && (r[21] & 0x10)) damper = DAMPER_CO2_OPEN;
  }
  // Written only on a change: an offline controller is reported once.
  if (Db_getval(hvac_status, unit) != status) Gl_putval(status, hvac_status, unit);
  if (Db_getval(hvac_damper_status, unit) != damper) Gl_putval(damper, hvac_damper_status, unit);

  // Signed tenths, so temperatures below zero survive.
  const int32_t z1 = Record_s16(r, 6), z2 = Record_s16(r, 8), ret = Record_s16(r, 14);
  const int use = Db_getval(hvac_clht_sensor_use, unit);
  int32_t t = 0;
  switch (use) {
    case 0: t = Usable(unit, 1) ? ret : 0; break;
    case 1:
    case 2: t = Zone_temp(unit, use, status, z1, z2); break;
    case 3: t = Usable(unit, 3) ? z1 : 0; break;
    case 4: t = Usable(unit, 4) ? z2 : 0; break;
    default: break;
  }
  // Must come after the sensor choice, so that neither of these statuses leaves a temperature
  // behind.
  if (status == STATUS_OFFLINE || status == STATUS_NO_STATUS) t = 0;
  // Converts tenths to the stored unit, 725 becoming 72.5. Unlike the two statuses it is written
  // on every call.
  Gl_putfval(static_cast<float>(t) / 10.0f, hvac_calc_cool_temp, unit);
}

// Sends once the run counter reaches the interval. The counter is neither advanced nor reset here,
// so the caller has to do both. All five values share one body with no flush between them, which
// limits what can be added.
void Rtc_send_safeties(int unit) {
  if (hvac_state.rtc_safety_count < Db_getval(rtc_safeties_update_interval)) return;
  uint8_t body[NODE_WRITE_MAX_BODY] = {};
  int len = Append_octl_int(body, 0, PT_RT, 206, Db_getval(hvac_manager_override, unit));
  len = Append_octl_int(
      body, len, PT_RT, 138,
      Shutdown_state(Db_getval(hvfn_shtdwn_on_fire_alarm, unit) != 0, hvac_mntr_fire, unit));
  len = Append_octl_int(
      body, len, PT_RT, 137,
      Shutdown_state(Db_getval(hvfn_shtdwn_on_smoke_detect, unit) != 0, hvac_mntr_smoke, unit));
  len = Append_octl_int(
      body, len, PT_RT, 139,
      Shutdown_state(Db_getval(hvac_shtdwn_phloss_enabl, unit) != 0, hvac_mntr_phloss, unit));
  len = Append_octl_int(body, len, PT_RT, 140, Demand_shutdown(unit));
  Rtc_send_body(unit, body, len);
}

void Rtc_send_inputs() {
  const uint32_t interval = static_cast<uint32_t>(Db_getval(rtc_global_update_interval));
  if (!Cd_start_expired(&hvac_timers.rtc_update, interval)) return;
  // A single timer serves all units; it is restarted before the loop, so each interval gives every
  // qualifying unit one turn.
  Cd_set(&hvac_timers.rtc_update, interval);
  const int n = Db_getval(hvac_num_of_ahu);
  // The configured count is also held to HVAC_UNITS, so a larger setting cannot run past the
  // supported units.
  for (int u = 1; u <= n && u <= HVAC_UNITS; ++u)
    if (Db_getval(hvac_ahu_exists, u) == 1 && Db_getval(hvac_cntl_mthd, u) == 2)
      Send_unit_inputs(u);
}
