// Circuits served by generic field devices (type 6): the unit passes the
// close-evaporators request to the devices, holds the defrost of every
// device of a defrost group until all have finished, and works out the load
// figure per device section from the parameters the device's description
// designates.
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "control/refr/case_ctrl.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "slib/point_types.h"

namespace {

constexpr int MAX_SECTIONS = 4;
constexpr int DEFROST_GROUPS = 100;
constexpr int MLC_CODES = 6;  // first byte of the load codes of list entries

// Per defrost group (global schedule 1..100): 1 while the hold is on.
uint8_t hold_on[DEFROST_GROUPS + 1];

// The stored value is a slot number counted from 1, so slot v is device_slots[v - 1]. A value
// outside 1..DEV_SLOTS gives null, which each caller tests before it uses the description.
const device_desc_slot* Slot_of(int node) {
  const int32_t v = Db_getval(octl_generic_file_idx, node);
  return v >= 1 && v <= DEV_SLOTS ? &device_slots[v - 1] : nullptr;
}

bool Gn_online(int node) {
  bp_addr a;
  // The node code is used as a column of dbsy_node_status below, so a point that cannot be
  // resolved or a code outside 1..199 counts as offline before the status is read.
  if (!Db_bp_from_bpidx(&a, PT_GN, node) || a.code < 1 || a.code > 199) return false;
  return Db_getval(dbsy_node_status, Pt_row(PT_GN) + 1, a.code) == 1;
}

// Designations hold parameter numbers counted from 1. A number outside 1..DEV_PARMS means the
// description designates nothing, and this test must come before Value or an index of p - 1.
bool Is_parm(int p) { return p >= 1 && p <= DEV_PARMS; }
int32_t Value(int node, int p) { return Db_getval(octl_generic_value, node, p); }

// The load state of a section: its state value looked up in the state
// parameter's list, whose entries carry the codes of the description.
int Section_code(const device_desc_slot& s, int node, int section) {
  const int p = s.designations.reg_status_parm[section - 1];
  if (!Is_parm(p) || !Gn_online(node)) return MLC_NONE;
  const int list = s.param_list[p - 1];
  if (list < 1 || list > DEV_LISTS) return MLC_NONE;
  const dev_text_list& l = s.text_list[list - 1];
  // Only the low byte of the state is compared, so a value of 0x0102 matches a list entry of 2.
  const int32_t v = Value(node, p) & 0xFF;
  const int n = l.count < int{DEV_LIST_ITEMS} ? l.count : int{DEV_LIST_ITEMS};
  // The first matching entry wins. The entry's position, not its value, picks the code: a match at
  // i = 2 returns shared[8], since the codes start at byte 6.
  for (int i = 0; i < n; ++i)
    if (l.value[i] == v) return s.designations.shared[MLC_CODES + i];
  return MLC_NONE;
}

void Send_hold(const int* nodes, int n, int v) {
  for (int i = 0; i < n; ++i)
    if (Slot_of(nodes[i]) && Gn_online(nodes[i])) Send_gn_defrost_hold(nodes[i] - 1, v);
}

}  // namespace

void Generic_circuit() {
  field_ctl list[MAX_CIRCUIT_CONTROLLERS];
  const int n = List_field_controllers(PT_GN, false, list);
  if (n == 0) return;
  const int g = suction_group, c = circuit;
  const bool close_request = Close_evaps_requested(rack, g);
  for (int h = 1; h <= n; ++h) {
    const int node = list[h - 1].bp;
    // An offline controller is skipped before its stored state changes, so the difference from the
    // request remains and the command goes out in a later call that finds it online.
    if (!Gn_online(node)) continue;
    uint8_t& open = refr_state.open_valve[g][c][h];
    // The two are equal just when the stored state contradicts the request: a request with the
    // valve open (1) closes it, no request with it not open opens it. When they already agree
    // nothing is written or sent, so a standing request does not repeat the message.
    if (close_request == (open == 1)) {
      open = close_request ? 0 : 1;
      Db_putval(close_request ? 1 : 0, octl_case_close_valve, node);
      Send_gn_shutdown(node - 1, close_request ? 1 : 0);
    }
  }
}

void Generic_device_circuits(int n) {
  // n also indexes hold_on, which has elements 0..DEFROST_GROUPS.
  if (n < 1 || n > DEFROST_GROUPS) return;
  int nodes[GN_DEVICES];
  int count = 0;
  for (int node = 1; node <= GN_DEVICES; ++node)
    if (Db_getval(octl_gsp_defrost, node) == n) nodes[count++] = node;
  if (count == 0) return;
  bool defrosting = false;
  // One online device with a nonzero defrost relay value keeps the whole group in defrost, so the
  // search stops there. Devices that are offline, undescribed or without a designated relay
  // parameter do not count.
  for (int i = 0; i < count && !defrosting; ++i) {
    const device_desc_slot* s = Slot_of(nodes[i]);
    if (!s || !Gn_online(nodes[i])) continue;
    const int p = s->designations.defrost_relays_parm;
    defrosting = Is_parm(p) && Value(nodes[i], p) != 0;
  }
  // The hold is sent only when the group's state changes. With nodes 3 and 7 in a group, node 3
  // finishing first sends nothing while 7 still defrosts; once 7 reads 0 as well, the release goes
  // to both.
  if (defrosting && hold_on[n] == 0) {
    hold_on[n] = 1;
    Send_hold(nodes, count, 1);
  } else if (!defrosting && hold_on[n] == 1) {
    hold_on[n] = 0;
    Send_hold(nodes, count, 0);
  }
}

void Mlc_load_generic() {
  int n = Cv(rfgn_num_of_gn_in_circ);
  if (n > MAX_CIRCUIT_CONTROLLERS) n = MAX_CIRCUIT_CONTROLLERS;
  for (int h = 1; h <= n; ++h) {
    // A device with one section writes its figure under its own position h in the circuit;
    // Mlc_load_generic_section replaces the current case when there are several.
    Set_current_case(h);
    const int node = Db_checkbp(rfgn_addr, suction_group, circuit, h);
    const device_desc_slot* s = node ? Slot_of(node) : nullptr;
    if (!s) continue;
    const int slot = static_cast<int>(s - device_slots) + 1;
    const bool several = (Db_getval(octl_generic_category, slot, 2) & 1) != 0;
    int sections = 1;
    if (several) {
      const int p = Sections_parm(s->designations);
      // A device marked as having several sections but with no designated count gets 0, so the
      // loop below does not run and nothing is written for it.
      sections = Is_parm(p) ? Value(node, p) : 0;
      if (sections > MAX_SECTIONS) sections = MAX_SECTIONS;
    }
    for (int k = 1; k <= sections; ++k)
      Mlc_load_generic_section(slot, Section_code(*s, node, k), k, several, node);
  }
}

void Mlc_load_generic_section(int slot, int code, int section, bool several, int node) {
  // This comes before the Post_defrost_runs query so that the answer takes account of a period
  // loaded in this very call.
  if (code == MLC_DEFROST) Load_post_defrost();
  const bool post_defrost = Post_defrost_runs();
  if (several) Set_current_case(section);
  const device_designations& g = device_slots[slot - 1].designations;
  const int k = section - 1;
  if (code == MLC_COOLING && !post_defrost && Is_parm(g.case_temp_parm[k])) {
    const float t = static_cast<float>(Value(node, g.case_temp_parm[k])) / 10.0f;
    // Device temperatures are in tenths, so a raw 35 is 3.5. Readings of 100 degrees or more
    // either way are not used and lead to no figure.
    if (t > -100.0f && t < 100.0f) {
      const float a = Is_parm(g.case_cutin_parm[k])
                          ? static_cast<float>(Value(node, g.case_cutin_parm[k])) / 10.0f
                          : 0.0f;
      const float b = Is_parm(g.case_cutout_parm[k])
                          ? static_cast<float>(Value(node, g.case_cutout_parm[k])) / 10.0f
                          : 0.0f;
      // With target type 1 the two parameters are a set point and an offset to each side: 2.0 and
      // 1.0 give cut-in 3.0 and cut-out 1.0. Otherwise they are the cut-in and cut-out themselves.
      const bool setpoint = g.mlc_target_type == 1;
      const float cutin = setpoint ? a + b : a, cutout = setpoint ? a - b : b;
      // Without a span between cut-in and cut-out there is no figure.
      if (cutin != cutout) {
        // The figure is 0 at cut-out and 25 at cut-in, and is not limited outside them. With
        // cut-in 3.0, cut-out 1.0 and t = 2.0 it is 1.0 * 25 / 2.0 = 12.5, written with the
        // midpoint 2.0 as target.
        Mlc_write_figure((t - cutout) * 25.0f / (cutin - cutout), cutout + (cutin - cutout) / 2.0f,
                         t);
        return;
      }
    }
  }
  Mlc_write_none();
}

// With the marks cleared, a group found defrosting in the next call is sent its hold again.
void Gn_circuit_reset() { std::memset(hold_on, 0, sizeof hold_on); }
