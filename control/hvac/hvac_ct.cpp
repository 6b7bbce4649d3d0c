// Air handlers run by a CT unit controller (control methods 4 and 5): the
// controller's temperature record passed on to the I/O network task, and
// today's two operating-hours schedules sent once a calendar day.
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/hvac/hvac.h"
#include "devices/node_init_fixed.h"
#include "devices/node_msg.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/node_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

constexpr int GROUP_TEMPS_LEN = 34, SCHEDULE_LEN = 30;
constexpr int RECORD_SIZE = 19, RECORD_RECEIVED = 18;
constexpr int RELATIVE = 11;      // hvac_ct_sched_type
constexpr int32_t LATEST = 2359;  // higher minutes go out as 0

// Only the unit itself talks to its controllers; a remote window does not.
bool Unit_role() { return unit_type == QX && Db_getval(syst_QX_cpu_type) != 0; }

int32_t Bounded(int32_t minutes) { return minutes < 0 || minutes > LATEST ? 0 : minutes; }

void Put_u16(uint8_t* at, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  memcpy(at, &w, 2);
}

// Message 700 (schedule 1) or 710 (schedule 2) of today's holiday row, in wire
// order as the controller's initialisation sends it.
void Build_schedule(int unit, int s, int h, uint8_t* body) {
  static const uint8_t widths[] = {14, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
  memset(body, 0, INIT_MSG_BODY);
  const int code = s == 1 ? 700 : 710;
  const int32_t on_p = s == 1 ? hvac_ct_schedule1_on_times : hvac_ct_schedule2_on_times;
  const int32_t off_p = s == 1 ? hvac_ct_schedule1_off_times : hvac_ct_schedule2_off_times;
  const bool relative = Db_getval(hvac_ct_sched_type, unit, h + 1, s) == RELATIVE;
  for (int d = 1; d <= 7; ++d) {
    int32_t on = Hhmm_minutes(Db_getval(on_p, unit, h + 1, d));
    int32_t off = Hhmm_minutes(Db_getval(off_p, unit, h + 1, d));
    if (relative) {
      on += Hhmm_minutes(h ? Db_getval(syst_hol_open_time, h)
                           : Db_getval(syst_building_hours_open, d));
      off += Hhmm_minutes(h ? Db_getval(syst_hol_close_time, h)
                            : Db_getval(syst_building_hours_closed, d));
    }
    Put_u16(body + 2 + 4 * (d - 1), Bounded(on));
    Put_u16(body + 4 + 4 * (d - 1), Bounded(off));
  }
  Swap_init_msg(body + 2, widths);
  body[0] = static_cast<uint8_t>(code >> 8);
  body[1] = static_cast<uint8_t>(code);
}

}  // namespace

void Ct_send_group_temps(int unit) {
  if (!Unit_role() || Db_getval(hvac_ct_group_temp_update, unit) == 0) return;
  bp_addr a;
  if (Db_getbpaddr(&a, hvac_ct_addr, unit) != DB_AOK || a.bpidx == 0) return;
  uint8_t r[RECORD_SIZE] = {};
  if (Db_geta(r, hvac_ct_nvotemps, IDX_BPINDEX, a.bpidx) != DB_AOK || r[RECORD_RECEIVED] == 0)
    return;
  msg_buf* m = nullptr;
  if (Get_buffer(POOL_TASK, &m) != 1) return;
  memset(m, 0, MSG_HEADER_SIZE);
  m->kind = MSG_DATA;
  m->fc = FC_NV_BROADCAST;
  m->sndr = Task_addr(this_QX_addr, HVAC_TASK_ID);
  m->rcvr = Task_addr(this_QX_addr, IOID_TASK_ID);
  m->subaddr = 0;
  m->trans = 12;
  m->flags = Msg_flags(0, 3);
  m->cmdret = 4;
  m->len = GROUP_TEMPS_LEN;
  uint8_t* b = m->body;
  memset(b, 0, GROUP_TEMPS_LEN);
  const int addr = a.code >= 1 && a.code <= 199 ? a.code : 0;
  b[0] = static_cast<uint8_t>(Db_getval(ndb_node_to_idx, Pt_row(PT_CT) + 1, addr));
  memcpy(b + 2, r + 2, 8);  // four s16 values, host order as stored
  b[10] = r[10];
  b[11] = r[11];
  Put_u16(b + 12, Db_getval(syst_current_day_min));
  b[14] = static_cast<uint8_t>(Db_getval(syst_current_dow) % 7);
  b[15] = r[RECORD_RECEIVED];
  Gl_putval(0, hvac_ct_group_temp_update, unit);
  Route_message(m);
}

void Ct_send_schedules(int unit, int node) {
  if (!Unit_role() || node < 1 || node > 199) return;
  const int year = Db_getval(syst_current_year), month = Db_getval(syst_current_month),
            day = Db_getval(syst_current_day);
  if (Db_getval(hvac_ct_year, unit) - 2000 == year % 100 &&
      Db_getval(hvac_ct_month, unit) == month && Db_getval(hvac_ct_day, unit) == day)
    return;
  const int h = Holiday_today();
  int sent = 0;
  for (int s = 1; s <= 2; ++s) {
    uint8_t body[INIT_MSG_BODY];
    Build_schedule(unit, s, h, body);
    sent += Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node), body, SCHEDULE_LEN,
                          Task_addr(this_unit_addr, HVAC_TASK_ID), FC_CT, 0, CMD_WRITE);
  }
  if (sent == 0) return;  // both are tried again on the next run
  Gl_putval(year, hvac_ct_year, unit);
  Gl_putval(month, hvac_ct_month, unit);
  Gl_putval(day, hvac_ct_day, unit);
}
