// Circuits whose cases have their own controllers on the field network (type
// 2, and type 3 for the defrost start of electronic controllers): the unit
// passes them the saturation temperatures, the store dewpoint, the shutdown
// input and the close-evaporators request, coordinates the end and the skip
// of defrost, drives the circuit's defrost relay and the rack's master
// hot-gas valve, and works out the load figure.
#include <cstdio>
#include <cstring>

#include "Database/engine/alarm_ids.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/dim_sizes.h"
#include "control/base/alarm_link.h"
#include "control/base/refrigerant.h"
#include "control/refr/case_ctrl.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "devices/node_msg.h"
#include "platform/log.h"
#include "slib/datetime.h"
#include "slib/point_types.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/util.h"

namespace {

// Passes run per circuit: Case_controller_circuit lists the controllers tagged for the circuit,
// follows its shutdown input, writes to the online ones and then settles the group's defrost with
// Coordinated_defrost. What was already sent is remembered in refr_state (shutdown_circuit,
// open_valve, number_of_hot_gas_defrosts), so the passes build on each other. Sv_circuit instead
// compares the clock with a table of start times and sends one group command when a time matches.
// Both Case_ctrl_circuits and Sv_circuit take a flag for the first circuit of a run and keep their
// minute in file-level variables, which Case_ctrl_reset sets back.
constexpr int ST_DEFROSTING = 4, ST_TERMINATED = 5, ST_DEFROST_DELAY = 17;
// Lies outside both ranges tested in Case_controller_circuit (below 100 for suction, below 200 for
// discharge), so a temperature that could not be had goes out as flag 0 without a value.
constexpr float NO_SAT_TEMP = 200.0f;
constexpr uint8_t SV_TRANS = 24;

uint16_t dewpoint_minute = 0xFFFF;
// An hour-minute figure is at most 2359, so 0xFFFF matches no time and the first check after a
// reset goes through.
uint16_t sv_last_hhmm = 0xFFFF, sv_hhmm = 0;
bool sv_same_minute = false;
// Circuits whose over-long controller list was logged.
bool cut_logged[6][41];

bool In_defrost(int state) { return state == ST_DEFROSTING || state == ST_DEFROST_DELAY; }

// Writes a float as IEEE single, least significant byte first.
int Put_f32(uint8_t* b, int pos, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  // Shifting the bits fixes the byte order whatever the processor's own: 1.0 is 0x3F800000 and
  // goes out as 00 00 80 3F.
  for (int k = 0; k < 4; ++k) b[pos + k] = static_cast<uint8_t>(bits >> (8 * k));
  return pos + 4;
}

// Saturation temperature of the pressure input an address code names, when
// the setting asks for it and the point is configured.
float Sat_temp_of(int32_t use_pnum, int32_t code_pnum) {
  if (Cv(use_pnum) == 0) return NO_SAT_TEMP;
  bp_addr a;
  float psig = 0;
  if (!Db_bp_from_code(&a, PT_SI, Cv(code_pnum)) || a.bpidx == 0 ||
      Db_cgetf(&psig, anlg_current_value, IDX_BPINDEX, a.bpidx) == 0)
    return NO_SAT_TEMP;
  return Sat_temp_from_psig(Db_getval(refr_refrigerant, rack), psig);
}

int32_t Node_value(int32_t pnum, const field_ctl& f) { return Db_getval(pnum, IDX_BPINDEX, f.bp); }

void Write(const field_ctl& f, const uint8_t* body, int len) {
  Send_zmx_command(ZMX_TO_ONE, f.node, 0, len, body);
}

// Sends the value 1 for the point to the group that f belongs to, so one call reaches the group's
// members and f only supplies the node and group id.
void Group_write(const field_ctl& f, uint8_t point) {
  const uint8_t body[2] = {point, 1};
  Send_zmx_command(ZMX_TO_GROUP, f.node, Node_value(octl_group_id, f), 2, body);
}

// Skip and end of defrost are decided over the whole list: a skip needs all n controllers ready,
// an end needs no online one still defrosting.
void Coordinated_defrost(const field_ctl* list, int n) {
  if (Cv(rfzmx_defr_coord_defr_sp) == 0 && Cv(rfzmx_defr_hot_gas) == 0) return;
  int ready = 0;
  const field_ctl *first_ready = nullptr, *terminated = nullptr;
  bool defrosting = false;
  for (int h = 0; h < n; ++h) {
    const field_ctl& f = list[h];
    if (!f.online) continue;
    const bool mirexd = Node_value(octl_an_mirexd, f) != 0;
    if (mirexd && Node_value(octl_ready_to_skip_defr, f) != 0) {
      if (!first_ready) first_ready = &f;
      // n counts offline controllers too, while ready does not: with three listed and one offline,
      // ready stops at 2 and no skip is sent.
      if (++ready == n) Group_write(*first_ready, 105);
    }
    const int state = Node_value(octl_regulator_status, f);
    if (In_defrost(state)) defrosting = true;
    else if (state == ST_TERMINATED && mirexd && !terminated) terminated = &f;
  }
  // A controller that has terminated waits here until the slowest online one has finished, then
  // the group is released together.
  if (!defrosting && terminated) Group_write(*terminated, 104);
  Coordinated_defrost_relay(defrosting, Cv(rfzmx_defr_hot_gas) != 0);
}

}  // namespace

int List_field_controllers(point_type ptype, bool configured_only, field_ctl* out) {
  // Element 0 receives the count and the indices follow from element 1.
  uint8_t list[256] = {};
  char tag[12];
  Circuit_tag(tag, configured_only, suction_group, circuit);
  Db_getbp(list, ptype, nullptr, tag);
  int n = list[0];
  if (n > MAX_CIRCUIT_CONTROLLERS) {
    // One per case: a loose tag match can find more than a circuit has.
    if (!cut_logged[suction_group][circuit])
      Log_printf("Circuit SG%02dCT%02d: %d controllers found, the first %d served\n", suction_group,
                 circuit, n, MAX_CIRCUIT_CONTROLLERS);
    cut_logged[suction_group][circuit] = true;
    n = MAX_CIRCUIT_CONTROLLERS;
  }
  for (int i = 0; i < n; ++i) {
    field_ctl& f = out[i];
    f.bp = list[1 + i];
    bp_addr a;
    Db_bp_from_bpidx(&a, ptype, f.bp);
    // An address outside 1 to 199 becomes 0, which also makes the controller offline on the next
    // line without a status lookup.
    f.node = a.code >= 1 && a.code <= 199 ? a.code : 0;
    f.online = f.node && Db_getval(dbsy_node_status, Pt_row(ptype) + 1, f.node) != 0;
  }
  return n;
}

// The relay's own state serves as the memory: the rack's counter moves only when the request
// differs from it, so repeated calls do not count a circuit twice. With two circuits the counter
// goes 0, 1, 2, 1, 0; the master valve opens on the first step and closes on the last.
void Coordinated_defrost_relay(bool on, bool hot_gas) {
  if (!Point_configured(rfct_defr)) return;
  uint8_t& running = refr_state.number_of_hot_gas_defrosts[rack];
  const bool master = hot_gas && Point_configured(rfct_defr_mast_hot_gas_vlv);
  if (on && Digital_state(rfct_defr) == 0) {
    Digital_out(1, rfct_defr);
    if (!hot_gas) return;
    if (running == 0 && master) Digital_out(1, rfct_defr_mast_hot_gas_vlv);
    running++;
  } else if (!on && Digital_state(rfct_defr) != 0) {
    Digital_out(0, rfct_defr);
    if (!hot_gas) return;
    // The counter is an unsigned byte; going below 0 would wrap to 255 and the test for 0 that
    // closes the master valve would fail.
    if (running > 0) running--;
    if (running == 0 && master) Digital_out(0, rfct_defr_mast_hot_gas_vlv);
  }
}

int Online_case_node(int32_t map, point_type ptype, int k) {
  const int bp = Db_checkbp(map, suction_group, circuit, k);
  bp_addr a;
  if (!bp || !Db_bp_from_bpidx(&a, ptype, bp) || a.code < 1 || a.code > 199) return 0;
  return Db_getval(dbsy_node_status, Pt_row(ptype) + 1, a.code) != 0 ? bp : 0;
}

void Load_post_defrost() {
  *Ct_timer(CD_CT_POST_DEFROST) =
      static_cast<uint16_t>(Db_getval(rfsg_post_defrost_delay, suction_group) * 60);
}

bool Post_defrost_runs() {
  uint16_t* t = Ct_timer(CD_CT_POST_DEFROST);
  if (*t == 0) Stop_timer16(t);
  return Timer16_running(t);
}

// The record holds the input value plus 1 and the number of passes sent. 1 or 2 is a new change, 3
// or 4 was sent once, 5 or 6 twice; n strips the passes. With the input at 1 it runs 2, 4, 6 and
// rests until the input returns to 0, which makes it 1. A record of 0 stays while the input is 0,
// so nothing is sent.
void Zmx_shutdown_track() {
  uint8_t& s = refr_state.shutdown_circuit[suction_group][circuit];
  const int n = s > 4 ? s - 4 : s > 2 ? s - 2 : s;
  int v = 0;
  Digital_in(&v, rfct_shutdown_circ);
  if ((n == 0 && v != 0) || (n != 0 && v != n - 1)) s = static_cast<uint8_t>(v + 1);
}

void Case_ctrl_dewpoint() {
  const int d = static_cast<int>(Db_getfval(glob_calculated_dewpoint));
  // The fraction is cut off first, so a dewpoint between -1 and 1, like one of 0, is not
  // broadcast.
  if (d == 0) return;
  const uint8_t body[3] = {159, static_cast<uint8_t>(d & 0xFF), static_cast<uint8_t>(d >> 8)};
  Send_zmx_command(ZMX_TO_ALL, 0, 0, 3, body);
}

void Case_ctrl_circuits(bool first) {
  const uint16_t now = static_cast<uint16_t>(Db_getval(syst_current_time));
  // The broadcast reaches every controller, so the first circuit's call is enough, once per value
  // of the system time.
  if (first && Db_getval(syst_io_network_status) == 0xFF && now != dewpoint_minute) {
    Case_ctrl_dewpoint();
    dewpoint_minute = now;
  }
  Case_controller_circuit();
}

void Case_controller_circuit() {
  field_ctl list[MAX_CIRCUIT_CONTROLLERS];
  const int n = List_field_controllers(PT_ZMX, false, list);
  if (n == 0) return;
  // Must come before the loop, so that a change of the input goes out in this same pass.
  Zmx_shutdown_track();
  const float ts = Sat_temp_of(rfzmx_use_suction_pressure, rfzmx_suction_bdpt);
  const float td = Sat_temp_of(rfzmx_use_discharge_pressure, rfzmx_discharge_bdpt);
  const int g = suction_group, c = circuit;
  uint8_t& shutdown = refr_state.shutdown_circuit[g][c];
  const bool close_request = Close_evaps_requested(rack, g);
  // h is the position in the list counted from 1, and serves as the case number for alarms and for
  // open_valve.
  for (int h = 1; h <= n; ++h) {
    const field_ctl& f = list[h - 1];
    if (!f.online) continue;
    const int state = Node_value(octl_regulator_status, f);
    if (Cv(rfct_monitor_door_position) != 0 && !In_defrost(state)) {
      Set_current_case(h);
      float door = 0;
      if (!Case_overridden(h) && Analog_in(&door, rfct_door_position))
        Check_alarm(alm_type::BOX_DOOR_POSITION, g, c, h, door);
    }
    if (shutdown >= 1 && shutdown <= 4) {
      // Records 1 and 3 give 0, records 2 and 4 give 1, which is the input value again.
      const uint8_t body[2] = {106, static_cast<uint8_t>((shutdown - 1) % 2)};
      Write(f, body, 2);
    }
    // Controllers reporting 0 here get the shutdown point above, but neither the valve request nor
    // the temperatures.
    if (Node_value(octl_mirexd_ver, f) == 0) continue;
    uint8_t& open = refr_state.open_valve[g][c][h];
    // open is 1 once the release was written. Equal sides mean a change: a request with open at 1
    // writes the closing and sets 0, and no request with open at 0 writes the release and sets 1.
    if (close_request == (open == 1)) {
      open = close_request ? 0 : 1;
      const uint8_t body[10] = {
          246, static_cast<uint8_t>(close_request), 110, 0, 111, 0, 112, 0, 113, 0};
      Write(f, body, 10);
    }
    if (Cv(rfzmx_type) == 2) {
      // Each temperature takes a point and a flag, then a point and four bytes if the flag is 1: 4
      // bytes in all with neither, exactly 14 with both.
      uint8_t body[14];
      int len = 0;
      body[len++] = 238;
      body[len++] = ts > -100.0f && ts < 100.0f;
      if (body[1]) body[len++] = 20, len = Put_f32(body, len, ts);
      body[len++] = 240;
      // The flag's place depends on whether the suction value was written: index 3 without it, 8
      // with it.
      const int with_td = len;
      body[len++] = td > -100.0f && td < 200.0f;
      if (body[with_td]) body[len++] = 23, len = Put_f32(body, len, td);
      Write(f, body, len);
    }
  }
  // Each change goes out in two passes, also when the last controller is offline.
  if (shutdown >= 1 && shutdown <= 4) shutdown = static_cast<uint8_t>(shutdown + 2);
  Coordinated_defrost(list, n);
}

void Mlc_load_case_ctrl() {
  if (Cv(rfzmx_type) == 2) return;
  int n = Cv(rfzmx_num_of_mirexas_in_circ);
  if (n > MAX_CIRCUIT_CONTROLLERS) n = MAX_CIRCUIT_CONTROLLERS;
  for (int h = 1; h <= n; ++h) {
    Set_current_case(h);
    const int bp = Online_case_node(rfzmx_addr, PT_ZMX, h);
    const int state = bp ? Db_getval(octl_regulator_status, IDX_BPINDEX, bp) : -1;
    const float t = bp ? Db_getfval(octl_case_temp, IDX_BPINDEX, bp) : 0.0f;
    // Reloaded on every pass in these states, so the delay counts from the last of them. The
    // countdown belongs to the circuit, so one case in defrost holds back the figures of the
    // others.
    if (state == ST_DEFROSTING || state == ST_TERMINATED || state == ST_DEFROST_DELAY)
      Load_post_defrost();
    const bool counted =
        state == 0 || state == 1 || state == 2 || state == 3 || state == 6 || state == 13;
    // An offline case has state -1 and is not counted, so it gets no figure.
    if (!Post_defrost_runs() && counted && t > -100.0f && t < 100.0f)
      Mlc_write_load(t, Cf(rfzmx_temp_target_sp), Cf(rfzmx_temp_target_range_sp));
    else Mlc_write_none();
  }
}

void Sv_circuit(bool first) {
  if (first) {
    // The minute is taken by the first type-3 circuit of a run of the
    // sub-cycle, whatever its own setting, and holds for the others.
    date_time now;
    Get_pc_clock(&now);
    sv_hhmm = static_cast<uint16_t>(now.hour * 100 + now.minute);
    sv_same_minute = sv_hhmm == sv_last_hhmm;
  }
  if (Cv(rfzmx_defr_cntl) == 0 || sv_same_minute) return;
  // sv_same_minute is left as it is, so the other circuits of this run still check their own times
  // in this minute.
  sv_last_hhmm = sv_hhmm;
  // The setting holds ten times the number, so 40 gives 4 start times.
  int count = Ct(rfzmx_defr_num_per_day_sp) / 10;
  if (count > 12) count = 12;
  bool due = false;
  for (int i = 1; i <= count && !due; ++i)
    due = Db_getval(rfzmx_defr_start_time_sp, suction_group, circuit, i) == sv_hhmm;
  if (!due) return;
  field_ctl list[MAX_CIRCUIT_CONTROLLERS];
  // Only the first controller found is used, as the sender's target and for its group id; with
  // none, list[0] would be unset.
  if (List_field_controllers(PT_SV, true, list) == 0) return;
  const uint8_t body[4] = {0xF5, 0x03, 0x01, 0x00};
  Send_sv_command(1, list[0].node, Db_getval(octl_group_id, IDX_BPINDEX, list[0].bp), 4, body);
}

int Send_sv_command(int kind, int node, int group_id, int length, const uint8_t* body) {
  if (kind != 1) return 0;
  // The unit goes in the high byte and the node in the low one: unit 2 with node 17 gives 529.
  return Send_sv_group_write(static_cast<uint16_t>(this_unit_addr * 256 + (node & 0xFF)),
                             static_cast<uint8_t>(group_id), body, length,
                             Task_addr(this_unit_addr, REFR_TASK_ID), SV_TRANS);
}

// Searches five slots per rack and returns the first rack that lists the group, or 0 when none
// does.
int Rack_of_sctn_grp(int g) {
  for (int r = 1; r <= DIM_RK; ++r)
    for (int k = 1; k <= 5; ++k)
      if (Db_getval(refr_sctn_grp_index, r, k) == g) return r;
  return 0;
}

// Clearing cut_logged lets an over-long list be logged once more for each circuit.
void Case_ctrl_reset() {
  dewpoint_minute = sv_last_hhmm = 0xFFFF;
  sv_same_minute = false;
  std::memset(cut_logged, 0, sizeof cut_logged);
}
