// Last-heard times and online statuses of the field network (see
// node_status.h).
#include "devices/node_status.h"
#include "Database/engine/alarm_ids.h"

#include <algorithm>
#include <cstdint>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "slib/node_link.h"

namespace {

// Formula styles that mark a calculated point as received, digital or analog; Received_class
// compares them with cal_formula_style.
constexpr uint8_t STYLE_RECEIVE_DIGITAL = '#';
constexpr uint8_t STYLE_RECEIVE_ANALOG = '-';
// With any other network status Check_comm_timeouts leaves all statuses as they are.
constexpr int NETWORK_UP = 255;

// Point-list entry bytes.
enum : int { PL_TYPE = 0, PL_BPIDX = 2, PL_BCAST = 3, PL_NODE = 4, PL_POINT = 6 };

// The on-time in seconds; the last times are stamped in this count, so they can be compared with
// it directly.
int32_t Now() { return Db_getval(syst_current_on_sec); }

// now - last > timeout, with 0 as "never".
bool Ran_out(int32_t now, int32_t last, int32_t timeout) {
  // The subtraction is done in 64 bits so that it cannot overflow. The limit itself still counts
  // as in time: with last 100 and timeout 60, 160 has not run out and 161 has.
  return timeout != 0 && static_cast<int64_t>(now) - last > timeout;
}

// Visits the module entries up to the first with address 0.
template <class F>
void For_each_module(F f) {
  // A missing list visits nothing. The count is capped by both the table size and MODULE_LIST_MAX,
  // so a full list without an end entry also stops. The callback gets type, address and
  // sub-address.
  const parm_def* pd = Db_parm_def(dbsy_module_list);
  if (!pd) return;
  const int32_t n = std::min<int32_t>(Db_elem_count(pd), MODULE_LIST_MAX);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = Db_elem_ptr(pd, i);
    if (e[1] == 0) return;
    f(static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]));
  }
}

// Visits the point entries up to the end of the list.
template <class F>
void For_each_point(F f) {
  // Bounded like the module walk, but the end is decided by Point_list_end and the callback gets
  // the raw entry, to be read with the PL_ offsets.
  const parm_def* pd = Db_parm_def(dbsy_point_list);
  if (!pd) return;
  const int32_t n = std::min<int32_t>(Db_elem_count(pd), BP_LIST_MAX);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* e = Db_elem_ptr(pd, i);
    if (Point_list_end(e)) return;
    f(e);
  }
}

// Point class (0 analog, 1 digital) of a board-point type; -1 for the others,
// which have no row in the received-point tables.
int Point_class(int ptype) {
  // The range check must come first, since the type indexes bptype_defs.
  if (ptype < 0 || ptype >= NUM_BPTYPES) return -1;
  const int c = bptype_defs[ptype].pclass;
  return c == PC_ANALOG || c == PC_DIGITAL ? c : -1;
}

// Stamps a last time with now and sets the status online where it is not.
template <class... I>
void Touch(int32_t time_pnum, int32_t status_pnum, int32_t now, I... ix) {
  // The time is written on every call, the status only when it is not already 1, so a node heard
  // repeatedly causes one global put and not one per message.
  Db_putval(now, time_pnum, ix...);
  if (Db_getval(status_pnum, ix...) != 1) Gl_putval(1, status_pnum, ix...);
}

void Touch_rco(int32_t now, int addr, int sub) {
  Touch(dbsy_last_msg_time_rco, dbsy_node_status_rco, now, addr, sub);
}
// The tables count types from 1 while the module list counts from 0: type 3 is kept under index 4.
// Every access to these two tables adds the 1.
void Touch_node(int32_t now, int type, int addr) {
  Touch(dbsy_last_msg_time, dbsy_node_status, now, type + 1, addr);
}

// Touches the modules of type 20, the two board types given and the GN
// entries with a sub-address.
void Touch_boards(point_type type_a, point_type type_b) {
  // Read once, so all entries touched in one pass carry the same time.
  const int32_t now = Now();
  For_each_module([&](int type, int addr, int sub) {
    const point_type t = Pt_of_row(type);
    if (type == MODULE_TYPE_RCO) Touch_rco(now, addr, sub);
    else if (t == type_a || t == type_b || (t == PT_GN && sub != 0)) Touch_node(now, type, addr);
  });
}

// During a ZMX flash the time-out is given as 0, which Ran_out takes as no limit, so silent ZMX
// nodes are not set offline meanwhile.
int32_t Std_timeout(int type) {
  if (Pt_of_row(type) == PT_ZMX && Db_getval(syst_mirex_flash_in_progress) != 0) return 0;
  return Db_getval(syst_comm_timeout_std, type + 1);
}

// Only takes modules offline; they come back online through Touch. Types outside the node rows are
// passed over, as they have no entry in the status tables.
void Check_modules(int32_t now) {
  const int32_t rco_timeout = Db_getval(syst_comm_timeout_rco);
  For_each_module([&](int type, int addr, int sub) {
    if (type == MODULE_TYPE_RCO) {
      if (Ran_out(now, Db_getval(dbsy_last_msg_time_rco, addr, sub), rco_timeout))
        Gl_putval(0, dbsy_node_status_rco, addr, sub);
    } else if (type >= 0 && type < NUM_NODE_TYPES) {
      if (Ran_out(now, Db_getval(dbsy_last_msg_time, type + 1, addr), Std_timeout(type)))
        Gl_putval(0, dbsy_node_status, type + 1, addr);
    }
  });
}

// A calculated point that is not received: alarm 184 follows its status
// once its time-out has run out.
void Check_cal_alarm(int point) {
  // Level 0 switches the alarm off for the point. A report is made only when alarm state and point
  // status disagree, with 1 as the last argument to raise and 0 to clear, so repeated checks do
  // not repeat the alarm.
  const int32_t level = Db_getval(alms_cal_comm_error, point);
  if (level == 0 || !hook_link.alarm_report) return;
  const bool active = Db_getval(alms_cal_comm_error_stat, point) == 1;
  const bool good = Db_getval(dbsy_point_status_cal, point) == 1;
  if (good && active) hook_link.alarm_report(alm_type::CAL_COMM_ERROR, point, 0, 0, 0);
  else if (!good && !active) hook_link.alarm_report(alm_type::CAL_COMM_ERROR, point, 0, 0, 1);
}

// Entries marked as received lose their online status on the receive time-out; calculated points
// without that mark use their own time-out and lead to the alarm check instead. A return inside
// the callback ends that entry only, and the walk goes on.
void Check_points(int32_t now) {
  const int32_t rcv_timeout = Db_getval(syst_comm_timeout_rcv);
  const int32_t cal_timeout = Db_getval(syst_comm_timeout_cal);
  For_each_point([&](const uint8_t* e) {
    const int point = e[PL_POINT], bp = e[PL_BPIDX];
    const bool calculated = e[PL_NODE] == 0;
    if (e[PL_BCAST] == BCAST_RECEIVED) {
      // Without a board point there is no received-point row, so the calculated point's own time
      // decides.
      if (bp == 0) {
        if (calculated && Ran_out(now, Db_getval(dbsy_last_msg_time_cal, point), rcv_timeout))
          Gl_putval(0, dbsy_point_status_cal, point);
        return;
      }
      // With a board point, the time in the received-point table decides for both statuses. The
      // class is moved up by one for the index: analog 0 becomes 1, digital 1 becomes 2.
      const int c = Point_class(e[PL_TYPE]);
      if (c < 0 || !Ran_out(now, Db_getval(dbsy_last_msg_time_rcv, c + 1, bp), rcv_timeout)) return;
      Gl_putval(0, dbsy_point_status_rcv, c + 1, bp);
      if (calculated) Gl_putval(0, dbsy_point_status_cal, point);
      return;
    }
    if (calculated && Ran_out(now, Db_getval(dbsy_last_msg_time_cal, point), cal_timeout))
      Check_cal_alarm(point);
  });
}

// The class under which a received point is stamped, -1 when the entry is
// not one.
int Received_class(const uint8_t* e) {
  // Node 0 marks a calculated point, judged by its formula style; other points are judged by the
  // broadcast mark in their own table. Type and mark must agree: an RO entry with style '#' is
  // digital, but with '-' it gives -1 and is not stamped.
  const point_type type = Pt_of_row(e[PL_TYPE]);
  const bool digital = type == PT_OI || type == PT_RO;
  if (e[PL_NODE] == 0) {
    const int32_t style = Db_getval(cal_formula_style, e[PL_POINT]);
    if (digital && style == STYLE_RECEIVE_DIGITAL) return PC_DIGITAL;
    if (type == PT_SI && style == STYLE_RECEIVE_ANALOG) return PC_ANALOG;
    return -1;
  }
  // The marks as the point tables were built from them.
  if (digital && Db_raw_get(digi_bcast, e[PL_BPIDX]) == BCAST_RECEIVED) return PC_DIGITAL;
  if (type == PT_SI && Db_raw_get(anlg_bcast, e[PL_BPIDX]) == BCAST_RECEIVED) return PC_ANALOG;
  return -1;
}

}  // namespace

// Compares the stamps left by the Ioid_touch functions with the present time, using one time for
// both passes.
void Check_comm_timeouts() {
  if (Db_getval(syst_io_network_status) != NETWORK_UP) return;
  const int32_t now = Now();
  Check_modules(now);
  Check_points(now);
}

// Besides the two board types, this and the output variant also touch the RCO modules and the GN
// entries with a sub-address.
void Ioid_touch_input_nodes() { Touch_boards(PT_OI, PT_SI); }

void Ioid_touch_output_nodes() { Touch_boards(PT_RO, PT_VO); }

void Ioid_touch_node_nodes() {
  const int32_t now = Now();
  For_each_module([&](int type, int addr, int) {
    // The range is tested before the type is used as an index into bptype_defs.
    if (type >= 0 && type < NUM_NODE_TYPES && bptype_defs[type].pclass == PC_NODE)
      Touch_node(now, type, addr);
  });
}

void Ioid_touch_points() {
  const int32_t now = Now();
  For_each_point([&](const uint8_t* e) {
    if (e[PL_BCAST] != BCAST_RECEIVED) return;
    const int c = Received_class(e);
    if (c < 0) return;
    // A calculated point that also has a board point gets both stamps, one here and one in the
    // received-point table.
    if (e[PL_NODE] == 0) Touch(dbsy_last_msg_time_cal, dbsy_point_status_cal, now, e[PL_POINT]);
    if (e[PL_BPIDX] != 0)
      Touch(dbsy_last_msg_time_rcv, dbsy_point_status_rcv, now, c + 1, e[PL_BPIDX]);
  });
}

// Starts the supervision afresh. All configured entries are stamped with the present time, so each
// has its full time-out to be heard; a last time left at 0 would count as run out as soon as the
// on-time passed the time-out.
void Ioid_reset_status_tables() {
  // Has to come before the stamping below, which it would otherwise wipe out.
  for (int32_t pnum :
       {dbsy_last_msg_time, dbsy_last_msg_time_rco, dbsy_last_msg_time_rcv, dbsy_last_msg_time_cal})
    Db_init_pnum(pnum);
  const int32_t now = Now();
  const int32_t rco_timeout = Db_getval(syst_comm_timeout_rco);
  For_each_module([&](int type, int addr, int sub) {
    if (type == MODULE_TYPE_RCO) {
      Db_putval(now, dbsy_last_msg_time_rco, addr, sub);
      // Without a time-out the module can never be found missing, so it is set online at once.
      if (rco_timeout == 0) Gl_putval(1, dbsy_node_status_rco, addr, sub);
    } else if (type >= 0 && type < NUM_NODE_TYPES) {
      Db_putval(now, dbsy_last_msg_time, type + 1, addr);
      // Reads the setting itself and not Std_timeout, whose 0 during a ZMX flash would put those
      // nodes online here.
      if (Db_getval(syst_comm_timeout_std, type + 1) == 0)
        Gl_putval(1, dbsy_node_status, type + 1, addr);
    }
  });
  const bool rcv_never = Db_getval(syst_comm_timeout_rcv) == 0;
  For_each_point([&](const uint8_t* e) {
    const bool received = e[PL_BCAST] == BCAST_RECEIVED;
    if (e[PL_NODE] == 0) {
      // Stamped whether received or not, since Check_points uses this time in both cases.
      Db_putval(now, dbsy_last_msg_time_cal, e[PL_POINT]);
      if (received && rcv_never) Gl_putval(1, dbsy_point_status_cal, e[PL_POINT]);
    }
    const int c = Point_class(e[PL_TYPE]);
    if (e[PL_BPIDX] == 0 || !received || c < 0) return;
    Db_putval(now, dbsy_last_msg_time_rcv, c + 1, e[PL_BPIDX]);
    if (rcv_never) Gl_putval(1, dbsy_point_status_rcv, c + 1, e[PL_BPIDX]);
  });
  // Every calculated point in the dependency order is recalculated.
  const parm_def* order = Db_parm_def(cal_depend_order);
  const parm_def* pending = Db_parm_def(dbsy_calc_pt_pending);
  if (!order || !pending) return;
  const int32_t n = std::min<int32_t>(Db_elem_count(order), CAL_OBJECTS);
  for (int32_t i = 0; i < n; ++i) {
    // A 0 ends the order; a number outside 1..CAL_POINTS is skipped and the walk goes on. Bits
    // count from 0, so point 9 sets bit 8.
    const int32_t v = Db_load_int(order, i);
    if (v == 0) break;
    if (v >= 1 && v <= CAL_POINTS) Cal_bit_set(Db_elem_ptr(pending, 0), v - 1);
  }
}

void Ioid_clear_node_statuses() {
  Gl_puts("CLEARNODESTATUSES", dbsy_simple_global_command);
  // The command above goes out even without an alarm hook. The four communication alarms are then
  // reported with point 0 and a last argument of 255, in the place where Check_cal_alarm passes 0
  // or 1.
  if (!hook_link.alarm_report) return;
  for (alm_type alm : {alm_type::IO_COMM_ERROR, alm_type::RCO_COMM_ERROR, alm_type::RCV_COMM_ERROR,
                       alm_type::CAL_COMM_ERROR})
    hook_link.alarm_report(alm, 0, 0, 0, 255);
}
