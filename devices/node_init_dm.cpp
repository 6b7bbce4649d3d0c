// Initialisation of the DM circuit controllers: ten messages of fixed layout,
// one per answer. Settings in degrees F go out in hundredths of degrees C.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_init_fixed.h"
#include "slib/node_link.h"

namespace {

// Single precision as the node computes it; truncated toward zero.
int32_t To_s16(float v) {
  // Both limits are tested before the cast, since a float outside the integer's range has no
  // defined conversion.
  if (!(v > -32768.0f)) return -32768;  // also NaN
  if (v > 32767.0f) return 32767;
  return static_cast<int32_t>(v);
}
// A temperature in degrees F and a temperature difference, in 0.01 C.
int32_t T(float f) { return To_s16((f - 32.0f) * 5.0f / 9.0f * 100.0f); }
// No shift of 32 degrees here: a difference of 5 F gives 277 (2.77 C), while T gives -1500 for a
// temperature of 5 F.
int32_t D(float f) { return To_s16(f * 5.0f / 9.0f * 100.0f); }

// Unlike Init_stored, this does not multiply tenths by ten, so T and D receive plain degrees and V
// rounds the plain value to the nearest whole number.
float S(int32_t pnum, int i = 1) { return Init_setting(pnum, i); }
// A count, time or choice as a whole number.
int32_t V(int32_t pnum, int i = 1) { return static_cast<int32_t>(lroundf(S(pnum, i))); }

// Trace labels are chosen here, except "Target temp.".
const uint8_t L100[] = {8, 2, 2, 2, 2, 2, 2, 2, 1};
// Covers only the first seven bytes. The rest of the message is single bytes, which Swap_init_msg
// would leave as they are anyway.
const uint8_t L200[] = {6, 2, 1, 1, 1, 1, 1};
const uint8_t L300[] = {6, 2, 2, 2, 2, 2, 2};
const uint8_t L400[] = {16, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L500[] = {9, 2, 2, 2, 1, 1, 1, 1, 1, 1};
// The 2-byte entries end with the fourth alarm limit at byte 9. The delays behind them must stay
// out of the swap, or the value byte and its 0 would change places.
const uint8_t L600[] = {7, 2, 2, 2, 2, 2, 1, 1};
const uint8_t L700[] = {15, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint8_t L800[] = {14, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L820[] = {6, 2, 2, 2, 2, 2, 2};
// The eight single entries stand for bytes 2 to 9, which the builder leaves at 0; they bring the
// next 2-byte entry to byte 10.
const uint8_t L900[] = {15, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1};

// An alarm limit of the node's configuration row named by `which`; 32767
// when the node has no such row.
int32_t Alarm_limit(int32_t which) {
  // The index is checked before the read, and a bad one is given the same 0xFFFF that marks an
  // alarm without a row.
  const int32_t row = Dim_index_ok(which, 0, node_init_state.init_msg_bpidx)
                          ? Db_getval(which, node_init_state.init_msg_bpidx)
                          : 0xFFFF;
  // Rows are numbered from 0 but acfg_setpoint is indexed from 1, so row 4 is read at index 5.
  if (row < 0 || row >= 0xFFFF || !Db_parm_def(acfg_setpoint)) return 32767;
  float f = 0;
  if (Db_getf(&f, acfg_setpoint, row + 1) != DB_AOK) return 32767;
  // The set point is an absolute temperature: 41 F goes out as 500.
  return T(f);
}

}  // namespace

// Same order as dm_init_msgs, so message 820 stands between 800 and 900 here too.
const uint8_t* const DM_LAYOUTS[DM_INIT_MSGS] = {L100, L200, L300, L400, L500,
                                                 L600, L700, L800, L820, L900};

void Build_dm_init_msg_100(uint8_t* body) {
  Init_body b(body, "DM", 100);
  b.U16(2, T(S(rfzmx_temp_target_sp)), "Target temp.");
  b.U16(4, D(S(rfzmx_temp_target_range_sp)), "Target deadband");
  b.U16(6, D(S(rfdm_superheat)), "Superheat");
  b.U16(8, D(S(rfdm_dual_temp_offset, 1)), "Dual temp. offset");
  b.U16(10, T(S(rfdm_defrost_term_temp, 4)), "Fan temp.");
  // The ten entries of rfdm_ref_misc_time are spread over four messages: 3 here, 1 in message 400,
  // 8 to 10 in message 600 and the other five in message 900.
  b.U16(12, V(rfdm_ref_misc_time, 3), "Min. off time");
  b.U8(14, V(rfdm_return_air_weight), "Return air weight");
}

void Build_dm_init_msg_200(uint8_t* body) {
  Init_body b(body, "DM", 200);
  b.U8(2, V(rfdm_refr_control_type), "Refr. control type");
  b.U8(3, V(rfdm_refr_valve_type), "Refr. valve type");
  b.U8(4, V(rfdm_valve_polarity), "Valve polarity");
  b.U8(5, V(rfdm_fan_cycle_control), "Fan cycle control");
  b.U8(6, V(rfdm_aux_relay), "Fan defrost select");
  b.U8(7, V(rfdm_door_state), "Switch door closed");
  b.U8(8, V(rfdm_door_lights), "Door lights");
  b.U8(9, V(rfdm_door_fan), "Door fan");
  b.U8(10, V(rfdm_door_refrig), "Door refrigeration");
  b.U8(11, V(rfdm_dual_temp_mode), "Dual temp. mode");
}

void Build_dm_init_msg_300(uint8_t* body) {
  Init_body b(body, "DM", 300);
  b.U16(2, V(rfdm_pwm_value), "PWM period");
  b.U16(4, V(rfdm_valve_control, 2), "Step range");
  b.U16(6, V(rfdm_valve_control, 3), "Step hysteresis");
  b.U16(8, V(rfdm_valve_control, 4), "Step reset");
  // Index 1 of the setting is the last field of the message, behind indices 2 to 4.
  b.U16(10, V(rfdm_valve_control, 1), "Step rate");
}

void Build_dm_init_msg_400(uint8_t* body) {
  Init_body b(body, "DM", 400);
  // The entries of rfdm_defrost_term_temp have separate uses: 1 and 3 go out here, 4 as the fan
  // temperature of message 100.
  b.U16(2, T(S(rfdm_defrost_term_temp, 3)), "Fan start temp.");
  b.U16(4, T(S(rfdm_defrost_term_temp, 1)), "Defrost term. temp.");
  // Only the first start time is sent, as minutes: 2215 becomes 22 * 60 + 15 = 1335. The number of
  // defrosts follows separately at byte 19.
  b.U16(6, Hhmm_minutes(V(rfct_defr_start_time, 1)), "Defrost start");
  b.U16(8, V(rfzmx_defr_min_duration), "Min. defrost time");
  b.U16(10, V(rfzmx_defr_duration_sp), "Max. defrost time");
  b.U16(12, V(rfdm_drip_fan_delay, 1), "Drip-down delay");
  b.U16(14, V(rfdm_drip_fan_delay, 2), "Fan start delay");
  b.U16(16, V(rfdm_ref_misc_time, 1), "Refr. recovery time");
  b.U8(18, V(rfdm_defr_term_type), "Termination type");
  b.U8(19, V(rfdm_num_of_defr), "Defrosts");
  b.U8(20, V(rfzmx_qrv_open_during_defrost), "Valve in defrost");
  b.U8(21, V(rfdm_fans_dur_def), "Fans in defrost");
  b.U8(22, V(rfdm_lights_dur_def), "Lights in defrost");
  b.U8(23, V(rfdm_ash_dur_def), "Anti-sweat in defrost");
  b.U8(24, V(rfdm_defr_type), "Defrost type");
}

void Build_dm_init_msg_500(uint8_t* body) {
  Init_body b(body, "DM", 500);
  b.U16(2, T(S(rfdm_ash_tergets, 1)), "Anti-sweat high");
  b.U16(4, T(S(rfdm_ash_tergets, 2)), "Anti-sweat low");
  // Duty cycles 1 to 6 take bytes 6 to 11, the end of the 12-byte message.
  for (int i = 1; i <= 6; ++i) b.U8(5 + i, V(rfdm_ash_duty_cycle, i), "Anti-sweat duty");
}

void Build_dm_init_msg_600(uint8_t* body) {
  Init_body b(body, "DM", 600);
  // Alarm_limit reads at node_init_state.init_msg_bpidx, so Init_circuit_node must have found the
  // node before this builder runs.
  b.U16(2, Alarm_limit(almd_case_hi_temp), "High case alarm");
  b.U16(4, Alarm_limit(almd_case_lo_temp), "Low case alarm");
  b.U16(6, Alarm_limit(almd_prod_hi_temp), "High product alarm");
  b.U16(8, Alarm_limit(almd_prod_lo_temp), "Low product alarm");
  // Three 16-bit times sent as value byte, then 0.
  b.U8(10, V(rfdm_ref_misc_time, 8), "Alarm delay");
  // Index 10 goes before index 9: the message order is not that of the setting.
  b.U8(12, V(rfdm_ref_misc_time, 10), "Door delay");
  b.U8(14, V(rfdm_ref_misc_time, 9), "Case clean time");
  b.U8(16, V(rfdm_lite_ash_during_alm, 2), "Lights in alarm");
  b.U8(17, V(rfdm_lite_ash_during_alm, 1), "Anti-sweat in alarm");
}

void Build_dm_init_msg_700(uint8_t* body) {
  Init_body b(body, "DM", 700);
  // Indexed by day 1 to 7, with slot 0 unused. A day that no schedule names keeps 0 for both
  // times.
  int32_t on[8] = {}, off[8] = {};
  const int scheds = V(rfdm_lite_num_of_scheds);
  // Turns a list of schedules, each with a set of days, into one pair of times per day. A schedule
  // index out of range reads as an empty day mask and changes nothing.
  for (int i = 1; i <= scheds; ++i) {
    const int days = V(rfdm_lite_sched_days, i);
    for (int d = 1; d <= 7; ++d) {
      // Bit 0 is day 1, so a mask of 65 selects days 1 and 7. Where two schedules share a day the
      // later one wins: with 800 on days 1 to 7 and then 1000 on mask 65, days 1 and 7 get 600
      // minutes and the others 480.
      if (!(days & (1 << (d - 1)))) continue;
      on[d] = Hhmm_minutes(V(rfdm_lite_sched_ontime, i));
      off[d] = Hhmm_minutes(V(rfdm_lite_sched_offtime, i));
    }
  }
  for (int d = 1; d <= 7; ++d) {
    b.U16(2 + 2 * (d - 1), on[d], "Lights on");
    b.U16(16 + 2 * (d - 1), off[d], "Lights off");
  }
}

void Build_dm_init_msg_800(uint8_t* body) {
  Init_body b(body, "DM", 800);
  for (int i = 1; i <= 7; ++i) {
    const int c = V(rfdm_sensor_channel, i);
    b.U8(1 + i, c, "Sensor channel");
    // Channels go out by sensor, types by channel. If sensor 2 is on channel 4, byte 3 holds 4 and
    // byte 12 holds its type. The range test keeps the write inside bytes 9 to 13, and the type of
    // a channel without a sensor stays 0.
    if (c >= 1 && c <= 5) b.U8(8 + c, V(rfdm_sensor_type, i), "Channel type");
  }
}

void Build_dm_init_msg_820(uint8_t* body) {
  Init_body b(body, "DM", 820);
  for (int i = 1; i <= 6; ++i) {
    const int c = V(rfdm_sensor_channel, i);
    // Placed by channel as in message 800, at bytes 2 to 10: an offset of 2 F for a sensor on
    // channel 5 is written at byte 10 as 111. For two sensors on one channel the later one stays.
    if (c >= 1 && c <= 5) b.U16(2 + 2 * (c - 1), D(S(rfdm_sensor_offset, i)), "Channel offset");
  }
}

void Build_dm_init_msg_900(uint8_t* body) {
  Init_body b(body, "DM", 900);
  b.U16(10, V(rfdm_ref_misc_time, 4), "Max. override time");
  b.U16(12, V(rfdm_ref_misc_time, 5), "Max. send time");
  b.U16(14, V(rfdm_ref_misc_time, 6), "Min. send time");
  b.U16(16, V(rfdm_ref_misc_time, 2), "Max. recovery time");
  b.U8(18, V(rfdm_display_temp), "Default display");
  // This flag is a stored setting and does not affect T and D, which convert to degrees C whatever
  // it holds.
  b.U8(19, V(rfdm_ref_misc_time, 7), "Temperatures in C");
}

// A step is a position in this table, not a code: step 9 sends message 820. The length decides how
// many bytes are sent, so it must reach past the last field written.
const init_msg_def dm_init_msgs[DM_INIT_MSGS] = {
    {100, 16, Build_dm_init_msg_100, L100}, {200, 12, Build_dm_init_msg_200, L200},
    {300, 12, Build_dm_init_msg_300, L300}, {400, 26, Build_dm_init_msg_400, L400},
    {500, 12, Build_dm_init_msg_500, L500}, {600, 18, Build_dm_init_msg_600, L600},
    {700, 30, Build_dm_init_msg_700, L700}, {800, 14, Build_dm_init_msg_800, L800},
    {820, 12, Build_dm_init_msg_820, L820}, {900, 20, Build_dm_init_msg_900, L900},
};

// Each call sends at most one message; Init_circuit_node finds its place again through
// node_init_state.
void Init_dm_node() {
  static const circuit_init dm = {PT_DM,     "Rov Ezizod", "Rozeva Ziduri",
                                  rfdm_addr, dm_init_msgs, DM_INIT_MSGS};
  Init_circuit_node(dm);
}
