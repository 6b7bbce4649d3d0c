// Initialisation of the DC defrost control units: eleven messages of fixed
// layout, one per answer. Temperatures are stored in tenths of degrees F and
// go out so while F is shown, else in tenths of degrees C.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_init_fixed.h"
#include "slib/node_link.h"

namespace {

// Builds the messages from the database settings of the selected circuit and hands the finished
// table to the shared step machine. Init_dc_node passes dc_init_msgs to Init_circuit_node, which
// finds the node, calls one builder per step and swaps the body by that message's width list. A
// builder writes in host order through Init_body, with V, T and D fetching the values. A field's
// offset, its entry in the width list and the length in the table therefore have to change
// together.
constexpr int UNITS_F = 3;  // syst_mmiunits_temp while degrees F are shown

bool Shown_in_f() { return Db_getval(syst_mmiunits_temp) == UNITS_F; }

// Double precision, truncated toward zero, kept within s16.
int32_t To_s16(double v) {
  // The negated test also sends NaN to the lower limit. Both limits come before the cast, which is
  // undefined for a value that does not fit.
  if (!(v > -32768.0)) return -32768;
  return v > 32767.0 ? 32767 : static_cast<int32_t>(v);
}
int32_t V(int32_t pnum, int i = 1) { return Init_stored(pnum, i); }
// A temperature and a temperature difference as the node takes them.
int32_t T(int32_t pnum, int i = 1) {
  const int32_t x = V(pnum, i);
  return Shown_in_f() ? x : To_s16((x - 320) / 1.8);
}
// A difference is only scaled, without the shift of 32 degrees: 50 tenths F become 27, while T
// turns 350 (35.0 F) into 30 / 1.8 = 16.
int32_t D(int32_t pnum, int i = 1) {
  const int32_t x = V(pnum, i);
  return Shown_in_f() ? x : To_s16(x / 1.8);
}

// Trace labels are chosen here.
const uint8_t L100[] = {8, 2, 2, 2, 2, 2, 2, 2, 1};
const uint8_t L200[] = {12, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L300[] = {22, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
// Nine 2-byte entries (code, termination temperature, six starts, fan temperature) end at byte 18,
// where the nine single bytes begin.
const uint8_t L400[] = {18, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L500[] = {4, 2, 2, 2, 1};
const uint8_t L600[] = {7, 2, 2, 2, 1, 1, 1, 1};
const uint8_t L700[] = {15, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint8_t L800[] = {20, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L900[] = {12, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L1000[] = {12, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint8_t L1100[] = {5, 2, 2, 2, 2, 1};

}  // namespace

// Same order as dc_init_msgs: entry n is the layout of step n + 1.
const uint8_t* const DC_LAYOUTS[DC_INIT_MSGS] = {L100, L200, L300, L400,  L500, L600,
                                                 L700, L800, L900, L1000, L1100};

void Build_dc_init_msg_100(uint8_t* body) {
  Init_body b(body, "DC", 100);
  b.U16(2, T(rfdc_cutin), "Cut-in temp.");
  b.U16(4, T(rfdc_cutout), "Cut-out temp.");
  b.U16(6, T(rfdc_superheat), "Superheat");
  b.U16(8, D(rfdc_aux_temp_offset), "Aux. temp. offset");
  b.U16(10, D(rfdc_suct_temp_offset), "Suction temp. offset");
  b.U16(12, D(rfdc_eev_off_delta), "EEV off delta");
  b.U8(14, V(rfdc_min_off_time), "Min. off time");
}

void Build_dc_init_msg_200(uint8_t* body) {
  Init_body b(body, "DC", 200);
  const int32_t fields[] = {rfdc_control_type,       rfdc_steps_per_second,
                            rfdc_aux_refr_control,   rfdc_aux_relay_use,
                            rfdc_interlock_case_off, rfdc_interlock_refr_off,
                            rfdc_interlock_fan_off,  rfdc_interlock_lights_on,
                            rfdc_time_interlock,     rfdc_interlock_duration};
  const char* const labels[] = {"Control type",      "Steps per second",    "Aux. refr. control",
                                "Aux. relay use",    "Interlock case off",  "Interlock refr. off",
                                "Interlock fan off", "Interlock lights on", "Time interlock",
                                "Interlock duration"};
  // The position in fields decides the byte: rfdc_time_interlock, the ninth, goes to byte 10.
  // Labels are matched by position too, so an entry added to one array needs its partner in the
  // other and a new loop limit.
  for (int i = 0; i < 10; ++i) b.U8(2 + i, V(fields[i]), labels[i]);
  b.U8(12, Init_context(DK_SG), "Suction group");
}

void Build_dc_init_msg_300(uint8_t* body) {
  Init_body b(body, "DC", 300);
  // Stays empty when there is no board point index, and sixteen zero bytes go out.
  char name[32] = {};
  if (node_init_state.init_msg_bpidx)
    Db_gets(name, octl_name, IDX_BPINDEX, node_init_state.init_msg_bpidx);
  // Always 16 bytes: the name, zeros after its end.
  b.Text(2, name, 16, "Name");
}

void Build_dc_init_msg_400(uint8_t* body) {
  Init_body b(body, "DC", 400);
  b.U16(2, T(rfdc_term_temp), "Termination temp.");
  // Starts beyond this count go out as 0, whatever is still stored for them. With two defrosts, a
  // second start of 630 goes to byte 6 as 390 minutes and bytes 8 to 15 are 0.
  const int defrosts = V(rfdm_num_of_defr);
  for (int i = 1; i <= 6; ++i)
    b.U16(2 + 2 * i, i <= defrosts ? Hhmm_minutes(V(rfdc_start_time, i)) : 0, "Defrost start");
  b.U16(16, T(rfdc_fan_start_setpoint), "Fan start temp.");
  b.U8(18, V(rfdc_min_time), "Min. defrost time");
  b.U8(19, V(rfdc_max_time), "Max. defrost time");
  b.U8(20, V(rfdc_drip_down_delay), "Drip-down delay");
  b.U8(21, V(rfdc_fan_start_delay), "Fan start delay");
  b.U8(22, V(rfdc_term_type), "Termination type");
  b.U8(23, V(rfdc_refr_valve_in_defr), "Valve in defrost");
  b.U8(24, V(rfdc_fans_in_defr), "Fans in defrost");
  b.U8(25, V(rfdc_lights_in_defr), "Lights in defrost");
  b.U8(26, V(rfdc_ash_in_defr), "Anti-sweat in defrost");
}

void Build_dc_init_msg_500(uint8_t* body) {
  Init_body b(body, "DC", 500);
  b.U16(2, T(rfdc_high_setpoint), "Anti-sweat high");
  b.U16(4, T(rfdc_low_setpoint), "Anti-sweat low");
  b.U8(6, V(rfdc_ash_period), "Anti-sweat period");
}

void Build_dc_init_msg_600(uint8_t* body) {
  Init_body b(body, "DC", 600);
  b.U16(2, T(rfdc_case_high_setpoint), "High case alarm");
  b.U16(4, T(rfdc_case_low_setpoint), "Low case alarm");
  b.U8(6, V(rfdc_alarm_delay), "Alarm delay");
  b.U8(7, V(rfdc_lights_in_alarm), "Lights in alarm");
  b.U8(8, V(rfdc_ash_in_alarm), "Anti-sweat in alarm");
  b.U8(9, V(rfdc_alarm_if_interlock), "Alarm if interlock");
}

void Build_dc_init_msg_700(uint8_t* body) {
  Init_body b(body, "DC", 700);
  // Seven words of on times fill bytes 2 to 15 and seven of off times bytes 16 to 29, so day 3
  // uses bytes 6 and 20.
  for (int d = 1; d <= 7; ++d) {
    b.U16(2 + 2 * (d - 1), Hhmm_minutes(V(rfdc_on_time, d)), "Lights on");
    b.U16(16 + 2 * (d - 1), Hhmm_minutes(V(rfdc_off_time, d)), "Lights off");
  }
}

void Build_dc_init_msg_800(uint8_t* body) {
  Init_body b(body, "DC", 800);
  for (int i = 1; i <= 18; ++i) b.U8(1 + i, V(rfdc_sensor_channel, i), "Sensor channel");
  // Flags 1 to 4 become bits 0 to 3: with flags 1 and 3 set, the byte is 1 + 4 = 5.
  int mask = 0;
  for (int i = 1; i <= 4; ++i)
    if (V(rfdc_is_control, i) != 0) mask |= 1 << (i - 1);
  b.U8(20, mask, "Control sensors");
}

void Build_dc_init_msg_900(uint8_t* body) {
  Init_body b(body, "DC", 900);
  for (int i = 1; i <= 11; ++i) b.U8(1 + i, V(rfdc_sensor_type, i), "Sensor type");
}

void Build_dc_init_msg_1000(uint8_t* body) {
  Init_body b(body, "DC", 1000);
  // The offsets are differences, so D applies and not T; channel 1 lands at byte 2 and channel 11
  // at byte 22.
  for (int i = 1; i <= 11; ++i) b.U16(2 * i, D(rfdc_channel_offset, i), "Channel offset");
}

void Build_dc_init_msg_1100(uint8_t* body) {
  Init_body b(body, "DC", 1100);
  b.U16(2, V(rfdc_min_send_time), "Min. send time");
  b.U16(4, V(rfdc_max_send_time), "Max. send time");
  b.U16(6, V(rfdc_max_recv_time), "Max. receive time");
  // Tells the unit which scale T and D used, as it reads the same setting they do.
  b.U8(8, Shown_in_f() ? 0 : 1, "Temperatures in C");
}

// Array order is sending order. Each length is the sum of the widths rounded up to an even number:
// message 500 has 2 + 2 + 2 + 1 = 7 bytes and is sent as 8.
const init_msg_def dc_init_msgs[DC_INIT_MSGS] = {
    {100, 16, Build_dc_init_msg_100, L100},    {200, 14, Build_dc_init_msg_200, L200},
    {300, 24, Build_dc_init_msg_300, L300},    {400, 28, Build_dc_init_msg_400, L400},
    {500, 8, Build_dc_init_msg_500, L500},     {600, 10, Build_dc_init_msg_600, L600},
    {700, 30, Build_dc_init_msg_700, L700},    {800, 22, Build_dc_init_msg_800, L800},
    {900, 14, Build_dc_init_msg_900, L900},    {1000, 24, Build_dc_init_msg_1000, L1000},
    {1100, 10, Build_dc_init_msg_1100, L1100},
};

// Called once per step; the position in the run is kept in node_init_state, not here.
void Init_dc_node() {
  static const circuit_init dc = {PT_DC, "DCU", "DCU", rfdc_addr, dc_init_msgs, DC_INIT_MSGS};
  Init_circuit_node(dc);
}
