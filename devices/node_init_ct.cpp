// Initialisation and upload of the CT unit controllers: thirteen messages of
// fixed layout, one per answer, sent as writes or as read requests.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/node_init.h"
#include "devices/node_init_common.h"
#include "devices/node_init_fixed.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/phrase.h"
#include "slib/router.h"

int Holiday_today() {
  const int bits = (Db_getval(syst_current_bit_day) >> 8) & 0xFF;
  for (int h = 1; h <= 8; ++h)
    if (bits == 1 << (h - 1)) return h;
  return 0;
}

namespace {

constexpr int RELATIVE = 11;  // hvac_ct_sched_type

int32_t V(int32_t pnum, int i1 = 1, int i2 = 1) { return Init_stored(pnum, i1, i2); }

// Start and stop minute of schedule s on weekday d; outside a day, 0.
void Schedule_day(int s, int d, int32_t* start, int32_t* stop) {
  const int h = Holiday_today();
  const int type = V(hvac_ct_sched_type, h + 1, s);
  *start = Hhmm_minutes(V(s == 1 ? hvac_ct_schedule1_on_times : hvac_ct_schedule2_on_times, 1, d));
  *stop = Hhmm_minutes(V(s == 1 ? hvac_ct_schedule1_off_times : hvac_ct_schedule2_off_times, 1, d));
  if (type == RELATIVE) {
    *start += Hhmm_minutes(h ? V(syst_hol_open_time, h) : V(syst_building_hours_open, d));
    *stop += Hhmm_minutes(h ? V(syst_hol_close_time, h) : V(syst_building_hours_closed, d));
  }
  if (*start < 0 || *start > 1440) *start = 0;
  if (*stop < 0 || *stop > 1440) *stop = 0;
}

// Trace labels are chosen here, except "fan type:".
const uint8_t L100[] = {7, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L200[] = {23, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L300[] = {10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const uint8_t L500[] = {10, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint8_t L510[] = {18, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1, 1};
const uint8_t L600[] = {8, 2, 2, 2, 2, 2, 2, 1, 1};
const uint8_t L700[] = {14, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const uint8_t L800[] = {2, 2, 1};
const uint8_t L900[] = {3, 2, 2, 1};
const uint8_t L1200[] = {15, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 1};

int Build(int code, uint8_t* body) {
  Init_body b(body, "CT", code);
  switch (code) {
    case 100:
      b.U8(2, V(hvac_cntl_mthd) - 3, "fan type:");
      b.U8(3, V(hvac_ct_air_flow_control), "air flow control:");
      b.U8(4, V(hvac_ct_fan_mode), "fan mode:");
      b.U8(5, V(hvac_ct_humidity_snsr_type), "humidity sensor:");
      b.U8(6, V(hvac_ct_gas_valve_enable), "gas valve:");
      b.U8(7, V(hvac_ct_invert_fault_polarity), "invert fault:");
      b.U8(8, V(hvac_ct_ah_dh_lockout), "dehum. lockout:");
      return 9;
    case 200:
      for (int i = 1; i <= 19; ++i) b.U8(1 + i, V(hvac_ct_chan_for_cfg_type, i), "channel use:");
      for (int i = 1; i <= 4; ++i)
        b.U8(20 + i, V(hvac_ct_space_snsr_cntrl_type, i), "zone sensor:");
      return 25;
    case 300:
      for (int i = 1; i <= 10; ++i) b.U8(1 + i, V(hvac_ct_channel_type, i), "channel type:");
      return 12;
    case 400:
      for (int i = 1; i <= 23; ++i) b.U8(1 + i, V(hvac_ct_stage_rly, i), "relay:");
      return 25;
    case 500:
      for (int k = 1; k <= 5; ++k) {
        b.U16(4 * k - 2, V(hvac_ct_occupied_setpoint, k), "occupied set point:");
        b.U16(4 * k, V(hvac_ct_unoccupied_setpoint, k), "unoccupied set point:");
      }
      return 22;
    case 510:
      for (int k = 1; k <= 5; ++k) {
        b.U16(4 * k - 2, V(hvac_ct_lockout_setpoint, k), "lockout set point:");
        b.U8(4 * k, V(hvac_ct_high_speed_fan_stage, k), "high speed stage:");
        b.U8(4 * k + 1, V(hvac_ct_stage_delay, k), "stage delay:");
      }
      b.U16(22, V(hvac_ct_time_dly_gas_aux_heat), "aux. heat delay:");
      b.U8(24, V(hvac_ct_min_gas_valve_pct), "min. gas valve:");
      b.U8(25, V(hvac_ct_gas_valve_change_delay), "gas valve delay:");
      return 26;
    case 600:
      for (int k = 1; k <= 3; ++k) {
        b.U16(4 * k - 2, V(hvac_ct_var_spd_disch_stpt, k), "discharge set point:");
        b.U16(4 * k, V(hvac_ct_var_spd_disch_range, k), "discharge range:");
      }
      b.U8(14, V(hvac_ct_min_var_spd_pct), "min. speed:");
      b.U8(15, V(hvac_ct_var_spd_dh_heat_pct), "dehum. heat speed:");
      return 16;
    case 700:
    case 710:
      for (int d = 1; d <= 7; ++d) {
        int32_t start, stop;
        Schedule_day(code == 700 ? 1 : 2, d, &start, &stop);
        b.U16(4 * d - 2, start, "start:");
        b.U16(4 * d, stop, "stop:");
      }
      return 30;
    case 800:
      b.U16(2, Hhmm_minutes(V(hvac_ct_flush_start_time)), "flush start:");
      b.U8(4, V(hvac_ct_flush_duration), "flush duration:");
      return 6;
    case 900:
      b.U16(2, V(hvac_ct_high_alarm), "high alarm:");
      b.U16(4, V(hvac_ct_low_alarm), "low alarm:");
      b.U8(6, V(hvac_ct_alarm_delay), "alarm delay:");
      return 8;
    case 1000:
      for (int i = 1; i <= 10; ++i) b.U16(2 * i, V(hvac_ct_chan_offsets, i), "channel offset:");
      return 22;
    case 1200:
      for (int i = 1; i <= 8; ++i) b.U8(1 + i, V(hvac_ct_version, i), "version:");
      b.U16(10, V(hvac_ct_min_send_time), "min. send time:");
      b.U16(12, V(hvac_ct_max_send_time), "max. send time:");
      b.U16(14, V(hvac_ct_max_receive_time), "max. receive time:");
      b.U16(16, V(hvac_ct_max_override_time), "max. override time:");
      b.U8(18, V(hvac_ct_space_temp_group_num), "space temp. group:");
      b.U8(19, V(hvac_ct_inside_dp_group_num), "dew point group:");
      b.U8(20, Db_getval(syst_mmiunits_temp) != 3, "temperatures in C:");
      return 22;
    default: return 0;
  }
}

int ct_mode = 0;  // 0 initialisation, 1 upload

void End_ct(int unit, int step) {
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  if (ct_mode == 1) {
    // The answers of an upload are not stored: nothing was set up.
    Log_printf("CT upload of node %d: the answers are not stored\n", node_init_state.init_msg_addr);
    Init_msg_phrase(node_init_link.ph_failed);
    return;
  }
  const bool done = step == CT_INIT_MSGS;
  Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
  if (Dim_index_ok(hvac_ct_year, 0, unit))
    for (int32_t p : {hvac_ct_year, hvac_ct_month, hvac_ct_day}) Db_putval(0, p, unit);
  Mark_node_init(node_init_state.init_msg_bpidx, done ? 1 : 0);
}

}  // namespace

const uint16_t ct_init_codes[CT_INIT_MSGS] = {100, 200, 300, 400, 500,  510, 600,
                                              700, 710, 800, 900, 1000, 1200};
// 400 has the layout of 200; 710 that of 700 and 1000 that of 500.
const uint8_t* const CT_LAYOUTS[CT_INIT_MSGS] = {L100, L200, L300, L200, L500, L510, L600,
                                                 L700, L700, L800, L900, L500, L1200};

int Build_ct_init_msg(int code, uint8_t* body) {
  const int len = Build(code, body);
  body[0] = static_cast<uint8_t>(code >> 8);  // the code goes in wire order as it is
  body[1] = static_cast<uint8_t>(code);
  return len;
}

void Init_ct_node(int mode) {
  const int unit = Init_context(DK_AH);
  node_init_state.init_msg_addr = node_init_state.init_msg_bpidx = 0;
  bp_addr a;
  if (Dim_index_ok(hvac_ct_addr, 0, unit) && Db_getbpaddr(&a, hvac_ct_addr, unit) == DB_AOK &&
      a.bpidx) {
    node_init_state.init_msg_bpidx = a.bpidx;
    if (a.code >= 1 && a.code <= 199) node_init_state.init_msg_addr = a.code;
  }
  node_init_state.node_init_bpidx = node_init_state.init_msg_bpidx;
  int& step = node_init_state.node_init_step;
  if (!node_init_state.init_msg_addr) {
    // A running sequence whose unit lost its node ends; a new one is not begun.
    if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE) End_ct(unit, -1);
    return;
  }
  const bool started = mode == 5;
  if (node_reply_state.mmi_node_request.pending != NODE_REQ_NONE) {
    if (step < 0 || step >= CT_INIT_MSGS) {
      End_ct(unit, step);
      return;
    }
  } else {
    step = 0;
  }
  ct_mode = mode == 1 ? 1 : 0;
  char what[48], line[80];
  snprintf(what, sizeof what, "%s %d (%d)", "CT", node_init_state.init_msg_addr, step + 1);
  snprintf(line, sizeof line,
           Get_phrase(ct_mode ? node_init_link.ph_wait_reading : node_init_link.ph_wait_writing),
           what);
  Init_msg_line(line);
  uint8_t body[INIT_MSG_BODY];
  const int len = Build_ct_init_msg(ct_init_codes[step], body);
  Swap_init_msg(body + 2, CT_LAYOUTS[step]);
  const func_code fc = octl_type_rec[Pt_row(PT_CT)].fc;
  const int trans = Next_octl_seq();
  Arm_init_request(fc, node_init_state.init_msg_addr, trans, PT_CT, 35,
                   ct_mode ? NODE_ACTION_STORE : NODE_ACTION_NEXT, false);
  if (started && step == 0 && node_init_link.audit) {
    char name[20] = "";
    Db_gets(name, hvac_unit_name, unit);
    snprintf(what, sizeof what, "Initialize %s", "RezirIZAR");
    snprintf(line, sizeof line, "%s:%d %s", "Addr", node_init_state.init_msg_addr, name);
    node_init_link.audit(what, line);
  }
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node_init_state.init_msg_addr), body,
                len, Task_addr(this_unit_addr, INIT_SCREEN_TASK), fc, static_cast<uint8_t>(trans),
                ct_mode ? CMD_READ : CMD_WRITE);
  step++;
}
