// Command writers of generic devices: each writes the parameter its device's
// description designates for the command. A write that finds a screen
// request pending waits in a queue and goes out once the request is over,
// so commands of the control tasks are not lost: whoever ends a request
// (the screen task, the sequences) sends the queue on.
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_reply.h"
#include "platform/log.h"

namespace {

// A write held back until the request is over. The body is complete when queued, so a later change
// of the slot's description does not alter it.
struct queued_write {
  int d, priority;
  uint8_t body[13];
};
// Entries 0 to queued - 1 are in use, the oldest first.
queued_write queue[GN_WRITE_QUEUE];
int queued = 0;

// Turns a device number from 0 into a slot number from 0. The database counts both from 1, so
// device 0 reads row 1 and a stored slot 3 gives 2. Returns -1 when the device or the stored slot
// is out of range.
int Slot_of_device(int d) {
  if (d < 0 || d >= GN_DEVICES) return -1;
  const int32_t v = Db_getval(octl_generic_file_idx, d + 1);
  return v >= 1 && v <= DEV_SLOTS ? static_cast<int>(v) - 1 : -1;
}

// Points into the slot itself, not to a copy; null when the device has no slot.
const device_designations* Designations(int d) {
  const int s = Slot_of_device(d);
  return s < 0 ? nullptr : &device_slots[s].designations;
}

// A designated parameter number (1..300) as the position written, else -1.
int Position(int parm) { return parm >= 1 && parm <= DEV_PARMS ? parm - 1 : -1; }

// Writes v (a byte) to position p of device d at priority 0.
int Write_byte(int d, int p, int v) {
  if (p < 0) return GN_NOT_SENT;
  return Write_gn_parameter(d, p, Slot_of_device(d), static_cast<uint8_t>(v), 0);
}

// The member pointer lets the simple commands share one lookup. A field of 0 designates nothing:
// Position makes it -1 and nothing is written.
int Designated(int d, uint16_t device_designations::*field, int v) {
  const device_designations* g = Designations(d);
  return g ? Write_byte(d, Position(g->*field), v) : GN_NOT_SENT;
}

}  // namespace

// Builds the message, then either sends it or queues it. GN_QUEUED means that it has not gone out
// yet; GN_NOT_SENT covers a bad argument, a missing address, a full queue and a failed send.
int Write_gn_parameter(int d, int p, int s, int32_t value, int priority) {
  if (s < 0 || s >= DEV_SLOTS || p < 0 || p >= DEV_PARMS || d < 0 || d >= GN_DEVICES)
    return GN_NOT_SENT;
  const int32_t code = Db_getval(dbsy_octl_gn_bdpt_num, IDX_BPINDEX, d + 1);
  if (code < 1 || code > 199) return GN_NOT_SENT;  // no node address
  uint8_t body[13];
  Gn_write_body(body, GN_WRITE, p, s, value);
  Gn_flush_writes();  // earlier writes go first
  // Both conditions are needed: with writes still waiting, a direct send would overtake them.
  if (node_reply_state.mmi_node_request.pending == NODE_REQ_NONE && queued == 0)
    return Send_gn_request(body, sizeof body, NODE_ACTION_COMMAND, d, priority) ? GN_SENT
                                                                                : GN_NOT_SENT;
  if (queued >= GN_WRITE_QUEUE) {
    Log_printf("Generic device %d: write of parameter %d refused, %d writes wait\n", d + 1, p + 1,
               queued);
    return GN_NOT_SENT;
  }
  queued_write& w = queue[queued++];
  w.d = d, w.priority = priority;
  memcpy(w.body, body, sizeof body);
  return GN_QUEUED;
}

int Write_gn_parameter_p2(int d, int p, int s, int32_t value) {
  return Write_gn_parameter(d, p, s, value, 2);
}

// Sends from the front until the queue is empty or a request is pending. Send_gn_request leaves
// pending at NODE_REQ_NONE, so several writes can go out in one call.
void Gn_flush_writes() {
  int sent = 0;
  while (sent < queued && node_reply_state.mmi_node_request.pending == NODE_REQ_NONE) {
    const queued_write& w = queue[sent++];
    Send_gn_request(w.body, sizeof w.body, NODE_ACTION_COMMAND, w.d, w.priority);
  }
  if (sent == 0) return;
  // Closes the gap and keeps the order: with 5 queued and 2 sent, entries 2 to 4 move to 0 to 2.
  // The ranges may overlap, hence memmove.
  memmove(queue, queue + sent, sizeof(queued_write) * static_cast<size_t>(queued - sent));
  queued -= sent;
}

int Gn_queued_writes() { return queued; }

// Drops the waiting writes without sending them.
void Gn_reset_writes() { queued = 0; }

int Send_gn_defrost_start(int d) { return Designated(d, &device_designations::defrost_parm, 1); }
int Send_gn_defrost_stop(int d) { return Designated(d, &device_designations::defrost_off_parm, 1); }
// Does not go through Designated, because that writes at priority 0 and this command uses 1.
int Send_gn_scheduled_defrost(int d, int v) {
  const device_designations* g = Designations(d);
  const int p = g ? Position(g->defrost_start_parm) : -1;
  return p < 0 ? GN_NOT_SENT
               : Write_gn_parameter(d, p, Slot_of_device(d), static_cast<uint8_t>(v), 1);
}
int Send_gn_defrost_hold(int d, int v) {
  return Designated(d, &device_designations::defrost_hold_parm, v);
}
int Send_gn_nightsb(int d, int v) { return Designated(d, &device_designations::nightsb_parm, v); }
// The main switch number is kept in the slot itself, outside the designations.
int Send_gn_main_switch(int d, int v) {
  const int s = Slot_of_device(d);
  return s < 0 ? GN_NOT_SENT : Write_byte(d, Position(device_slots[s].main_switch_parm), v);
}
// Mode and fan use fixed positions 3 and 4, which are parameters 4 and 5 counted from 1; the
// description's designations are not consulted.
int Send_gn_hvac_mode(int d, int v) { return Slot_of_device(d) < 0 ? 0 : Write_byte(d, 3, v); }
int Send_gn_hvac_fan(int d, int v) { return Slot_of_device(d) < 0 ? 0 : Write_byte(d, 4, v); }

int Send_gn_light(int d, int v) {
  const device_designations* g = Designations(d);
  const int p = g ? Position(g->light_parm) : -1;
  if (p < 0) return GN_NOT_SENT;
  Db_putval(static_cast<uint8_t>(v), octl_generic_value, d + 1, p + 1);  // whatever the write does
  return Write_byte(d, p, v);
}

// The pack variant's night-setback parameter shares word 6 of the storage.
int Send_gn_nightsb_alt(int d, int v) {
  // The word that tag 305 of the device-specific section fills.
  const device_designations* g = Designations(d);
  return g ? Write_byte(d, Position(Designation_word(*g, 6)), v) : GN_NOT_SENT;
}

int Send_gn_shutdown(int d, int v) {
  const int s = Slot_of_device(d);
  if (s < 0) return GN_NOT_SENT;
  const device_desc_slot& slot = device_slots[s];
  const uint16_t parm = slot.designations.inject_on_parm;
  if (parm <= 1 || parm > DEV_PARMS) return GN_NOT_SENT;  // never the first parameter
  const int p = parm - 1;
  // Nonzero v writes the parameter's upper limit and zero its lower one, cut to the low byte: a
  // limit of 300 goes out as 44.
  return Write_byte(d, p, (v ? slot.param_max[p] : slot.param_min[p]) & 0xFF);
}

int Send_gn_clean(int d, int v) {
  const device_designations* g = Designations(d);
  // Without a control parameter nothing is written, not even the mode.
  if (!g || Position(g->clean_ctrl_parm) < 0) return GN_NOT_SENT;
  // The mode is set to 1 ahead of the control value. Its result is dropped; the caller learns how
  // the control write went.
  if (Position(g->clean_mode_parm) >= 0) Write_byte(d, Position(g->clean_mode_parm), 1);
  return Write_byte(d, Position(g->clean_ctrl_parm), v);
}

// The commands differ by device family, so positions are fixed here. They count from 0, while
// database rows count from 1: position 13 is parameter 14.
int Send_gn_hvac_nightsb(int d, int v) {
  const int s = Slot_of_device(d);
  if (s < 0) return GN_NOT_SENT;
  const int slot_no = s + 1;
  const int32_t n = d + 1;
  if (Is_munters_device(slot_no)) {
    // By day each parameter is sent its own stored value, since 14, 18 and 24 are these same
    // positions; at night it gets the value stored in 51, 52 or 53. The result returned is that of
    // the third write.
    static const int positions[] = {13, 17, 23};
    static const int day[] = {14, 18, 24}, night[] = {51, 52, 53};
    int r = GN_NOT_SENT;
    for (int i = 0; i < 3; ++i)
      r = Write_byte(d, positions[i], Db_getval(octl_generic_value, n, v ? night[i] : day[i]));
    return r;
  }
  if (Is_lennox_device(slot_no)) {
    // Written when v is nonzero and parameter 85 holds 2. The new value is stored in the database
    // before it is sent.
    if (v == 0 || Db_getval(octl_generic_value, n, 85) != 2) return GN_NOT_SENT;
    Db_putval(v, octl_generic_value, n, 4);
    return Write_byte(d, 3, v);
  }
  if (Is_dt_stat0A_device(slot_no) || Is_dt_stat12_device(slot_no)) return Write_byte(d, 2, v);
  return GN_NOT_SENT;
}
