// Initialisation and upload of the CT unit controllers: thirteen messages of
// fixed layout, one per answer, sent as writes or as read requests. One field
// table gives each message's fields: the builder writes them from the unit's
// settings, and an upload stores the same fields of the node's answers back.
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

// What a field carries.
enum ct_kind : uint8_t {
  CT_SETTING,    // the parameter as stored, index = the field's ordinal
  CT_HHMM,       // a time of day hhmm, sent in minutes
  CT_NODE_TYPE,  // hvac_cntl_mthd - 3: which controller the unit expects
  CT_START,      // schedule `sched`, weekday = the ordinal: its start minute
  CT_STOP,       // the same, its stop minute
  CT_CELSIUS,    // 1 when the unit shows degrees C
};

// One field, or `count` fields `stride` bytes apart (ordinals 1..count).
struct ct_field {
  uint16_t code;
  uint8_t off, width;
  bool is_signed;
  ct_kind kind;
  int32_t pnum;
  uint8_t count, stride, sched;
  const char* label;  // of the traces; chosen here, except "fan type:"
};

const ct_field ct_fields[] = {
    {100, 2, 1, false, CT_NODE_TYPE, hvac_cntl_mthd, 1, 0, 0, "fan type:"},
    {100, 3, 1, false, CT_SETTING, hvac_ct_air_flow_control, 1, 0, 0, "air flow control:"},
    {100, 4, 1, false, CT_SETTING, hvac_ct_fan_mode, 1, 0, 0, "fan mode:"},
    {100, 5, 1, false, CT_SETTING, hvac_ct_humidity_snsr_type, 1, 0, 0, "humidity sensor:"},
    {100, 6, 1, false, CT_SETTING, hvac_ct_gas_valve_enable, 1, 0, 0, "gas valve:"},
    {100, 7, 1, false, CT_SETTING, hvac_ct_invert_fault_polarity, 1, 0, 0, "invert fault:"},
    {100, 8, 1, false, CT_SETTING, hvac_ct_ah_dh_lockout, 1, 0, 0, "dehum. lockout:"},
    {200, 2, 1, false, CT_SETTING, hvac_ct_chan_for_cfg_type, 19, 1, 0, "channel use:"},
    {200, 21, 1, false, CT_SETTING, hvac_ct_space_snsr_cntrl_type, 4, 1, 0, "zone sensor:"},
    {300, 2, 1, false, CT_SETTING, hvac_ct_channel_type, 10, 1, 0, "channel type:"},
    {400, 2, 1, false, CT_SETTING, hvac_ct_stage_rly, 23, 1, 0, "relay:"},
    {500, 2, 2, true, CT_SETTING, hvac_ct_occupied_setpoint, 5, 4, 0, "occupied set point:"},
    {500, 4, 2, true, CT_SETTING, hvac_ct_unoccupied_setpoint, 5, 4, 0, "unoccupied set point:"},
    {510, 2, 2, true, CT_SETTING, hvac_ct_lockout_setpoint, 5, 4, 0, "lockout set point:"},
    {510, 4, 1, false, CT_SETTING, hvac_ct_high_speed_fan_stage, 5, 4, 0, "high speed stage:"},
    {510, 5, 1, false, CT_SETTING, hvac_ct_stage_delay, 5, 4, 0, "stage delay:"},
    {510, 22, 2, true, CT_SETTING, hvac_ct_time_dly_gas_aux_heat, 1, 0, 0, "aux. heat delay:"},
    {510, 24, 1, false, CT_SETTING, hvac_ct_min_gas_valve_pct, 1, 0, 0, "min. gas valve:"},
    {510, 25, 1, false, CT_SETTING, hvac_ct_gas_valve_change_delay, 1, 0, 0, "gas valve delay:"},
    {600, 2, 2, true, CT_SETTING, hvac_ct_var_spd_disch_stpt, 3, 4, 0, "discharge set point:"},
    {600, 4, 2, true, CT_SETTING, hvac_ct_var_spd_disch_range, 3, 4, 0, "discharge range:"},
    {600, 14, 1, false, CT_SETTING, hvac_ct_min_var_spd_pct, 1, 0, 0, "min. speed:"},
    {600, 15, 1, false, CT_SETTING, hvac_ct_var_spd_dh_heat_pct, 1, 0, 0, "dehum. heat speed:"},
    {700, 2, 2, false, CT_START, 0, 7, 4, 1, "start:"},
    {700, 4, 2, false, CT_STOP, 0, 7, 4, 1, "stop:"},
    {710, 2, 2, false, CT_START, 0, 7, 4, 2, "start:"},
    {710, 4, 2, false, CT_STOP, 0, 7, 4, 2, "stop:"},
    {800, 2, 2, false, CT_HHMM, hvac_ct_flush_start_time, 1, 0, 0, "flush start:"},
    {800, 4, 1, false, CT_SETTING, hvac_ct_flush_duration, 1, 0, 0, "flush duration:"},
    {900, 2, 2, true, CT_SETTING, hvac_ct_high_alarm, 1, 0, 0, "high alarm:"},
    {900, 4, 2, true, CT_SETTING, hvac_ct_low_alarm, 1, 0, 0, "low alarm:"},
    {900, 6, 1, false, CT_SETTING, hvac_ct_alarm_delay, 1, 0, 0, "alarm delay:"},
    {1000, 2, 2, true, CT_SETTING, hvac_ct_chan_offsets, 10, 2, 0, "channel offset:"},
    {1200, 2, 1, false, CT_SETTING, hvac_ct_version, 8, 1, 0, "version:"},
    {1200, 10, 2, false, CT_SETTING, hvac_ct_min_send_time, 1, 0, 0, "min. send time:"},
    {1200, 12, 2, false, CT_SETTING, hvac_ct_max_send_time, 1, 0, 0, "max. send time:"},
    {1200, 14, 2, false, CT_SETTING, hvac_ct_max_receive_time, 1, 0, 0, "max. receive time:"},
    {1200, 16, 2, false, CT_SETTING, hvac_ct_max_override_time, 1, 0, 0, "max. override time:"},
    {1200, 18, 1, false, CT_SETTING, hvac_ct_space_temp_group_num, 1, 0, 0, "space temp. group:"},
    {1200, 19, 1, false, CT_SETTING, hvac_ct_inside_dp_group_num, 1, 0, 0, "dew point group:"},
    {1200, 20, 1, false, CT_CELSIUS, 0, 1, 0, 0, "temperatures in C:"},
};

int32_t V(int32_t pnum, int i1 = 1, int i2 = 1) { return Init_stored(pnum, i1, i2); }

// The start or stop time of schedule s on weekday d: its base in minutes (the
// building's or today's holiday's hours for a relative schedule, else 0) and
// the parameter holding its hhmm.
struct sched_time {
  int32_t pnum, base;
};
sched_time Schedule_time(int s, int d, bool start) {
  const int h = Holiday_today();
  sched_time t{start ? (s == 1 ? hvac_ct_schedule1_on_times : hvac_ct_schedule2_on_times)
                     : (s == 1 ? hvac_ct_schedule1_off_times : hvac_ct_schedule2_off_times),
               0};
  if (V(hvac_ct_sched_type, h + 1, s) == RELATIVE) {
    if (start) t.base = Hhmm_minutes(h ? V(syst_hol_open_time, h) : V(syst_building_hours_open, d));
    else t.base = Hhmm_minutes(h ? V(syst_hol_close_time, h) : V(syst_building_hours_closed, d));
  }
  return t;
}

// Field f at ordinal k as sent: outside a day, a schedule time is 0.
int32_t Field_value(const ct_field& f, int k) {
  switch (f.kind) {
    case CT_SETTING: return V(f.pnum, k);
    case CT_HHMM: return Hhmm_minutes(V(f.pnum));
    case CT_NODE_TYPE: return V(f.pnum) - 3;
    case CT_START:
    case CT_STOP: {
      const sched_time t = Schedule_time(f.sched, k, f.kind == CT_START);
      const int32_t m = Hhmm_minutes(V(t.pnum, 1, k)) + t.base;
      return m < 0 || m > 1440 ? 0 : m;
    }
    case CT_CELSIUS: return Db_getval(syst_mmiunits_temp) != 3;
  }
  return 0;
}

int Length(int code) {
  switch (code) {
    case 100: return 9;
    case 200:
    case 400: return 25;
    case 300: return 12;
    case 500:
    case 1000:
    case 1200: return 22;
    case 510: return 26;
    case 600: return 16;
    case 700:
    case 710: return 30;
    case 800: return 6;
    case 900: return 8;
    default: return 0;
  }
}

int Build(int code, uint8_t* body) {
  Init_body b(body, "CT", code);
  for (const ct_field& f : ct_fields) {
    if (f.code != code) continue;
    for (int k = 1; k <= f.count; ++k) {
      const int off = f.off + (k - 1) * f.stride;
      if (f.width == 1) b.U8(off, Field_value(f, k), f.label);
      else b.U16(off, Field_value(f, k), f.label);
    }
  }
  return Length(code);
}

// Stores field f at ordinal k of an answer (value v as the field's width and
// sign read it); what only the unit decides (the controller kind it expects,
// its display units) is not taken from the node.
void Store_field(const ct_field& f, int k, int32_t v) {
  int32_t pnum = f.pnum, stored = v;
  int i1 = k, i2 = 1;
  switch (f.kind) {
    case CT_SETTING: break;
    case CT_HHMM:
      stored = Minutes_hhmm(v);
      i1 = 1;
      break;
    case CT_START:
    case CT_STOP: {
      const sched_time t = Schedule_time(f.sched, k, f.kind == CT_START);
      // A relative time that left the day went out as 0: which it was is lost.
      if (t.base != 0 && v == 0) return;
      pnum = t.pnum;
      stored = Minutes_hhmm(v - t.base);
      i1 = 1, i2 = k;
      break;
    }
    case CT_NODE_TYPE:
    case CT_CELSIUS: return;
  }
  const int res = Init_store(pnum, stored, i1, i2);
  // An index the unit's table does not have went out as 0: nothing to keep.
  if (res != DB_AOK && res != DB_DIM)
    Log_printf("CT upload of node %d: %s %d not stored (result %d)\n",
               node_init_state.init_msg_addr, f.label, static_cast<int>(stored), res);
}

int ct_mode = 0;  // 0 initialisation, 1 upload

void End_ct(int unit, int step) {
  node_reply_state.mmi_node_request.pending = NODE_REQ_NONE;
  const bool done = step == CT_INIT_MSGS;
  Init_msg_phrase(done ? node_init_link.ph_success : node_init_link.ph_failed);
  if (Dim_index_ok(hvac_ct_year, 0, unit))
    for (int32_t p : {hvac_ct_year, hvac_ct_month, hvac_ct_day}) Db_putval(0, p, unit);
  Mark_node_init(node_init_state.init_msg_bpidx, done ? 1 : 0);
}

}  // namespace

const uint16_t ct_init_codes[CT_INIT_MSGS] = {100, 200, 300, 400, 500,  510, 600,
                                              700, 710, 800, 900, 1000, 1200};

// Width lists, applied from byte 2 (the code goes in wire order as it is).
namespace {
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
}  // namespace

// 400 has the layout of 200; 710 that of 700 and 1000 that of 500.
const uint8_t* const CT_LAYOUTS[CT_INIT_MSGS] = {L100, L200, L300, L200, L500, L510, L600,
                                                 L700, L700, L800, L900, L500, L1200};

int Build_ct_init_msg(int code, uint8_t* body) {
  const int len = Build(code, body);
  body[0] = static_cast<uint8_t>(code >> 8);  // the code goes in wire order as it is
  body[1] = static_cast<uint8_t>(code);
  return len;
}

int Ct_msg_length(int code) { return Length(code); }

bool Store_ct_answer(const uint8_t* body, int len) {
  const int step = node_init_state.node_init_step - 1;
  if (step < 0 || step >= CT_INIT_MSGS) return false;
  const int code = ct_init_codes[step];
  const int carried = len >= 2 ? body[0] << 8 | body[1] : -1;
  if (carried != code || len < Length(code)) {
    Log_printf("CT upload of node %d: the answer to message %d carries %d bytes of message %d\n",
               node_init_state.init_msg_addr, code, len, carried);
    return false;
  }
  for (const ct_field& f : ct_fields) {
    if (f.code != code) continue;
    for (int k = 1; k <= f.count; ++k) {
      const uint8_t* p = body + f.off + (k - 1) * f.stride;
      int32_t v = f.width == 1 ? p[0] : p[0] << 8 | p[1];
      if (f.is_signed && f.width == 2) v = static_cast<int16_t>(v);
      Store_field(f, k, v);
    }
  }
  return true;
}

void Ct_upload_answer(const msg_buf* reply) {
  if (!reply) return;
  const int len = reply->len < MSG_BODY_SIZE ? reply->len : MSG_BODY_SIZE;
  if (Store_ct_answer(reply->body, len)) {
    Init_ct_node(1);
    return;
  }
  // An answer that is not the message asked for ends the upload.
  End_ct(Init_context(DK_AH), -1);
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
