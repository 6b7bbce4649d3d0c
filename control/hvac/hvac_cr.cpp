// Rooftop units on a vendor network (control method 6): the unit feeds the
// unit's CR node with the space, outside and CO2 values, three discrete
// inputs and the occupancy, each announced by a one-byte request code.
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_timers.h"
#include "devices/node_msg.h"
#include "slib/msgbuf.h"
#include "slib/node_link.h"
#include "slib/node_msgs.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

namespace {

constexpr uint8_t CODE_POLL = 1, CODE_OCCUPANCY = 7, CODE_EVERY_RUN = 10;
constexpr uint32_t WINDOW_PASSES = 30;  // code 1 goes to one unit per window

void Send_code(int node, uint8_t code) {
  Send_octl_msg(static_cast<uint16_t>(this_QX_addr * 256 + node), &code, 1,
                Task_addr(this_unit_addr, HVAC_TASK_ID), FC_CR, Next_octl_seq(), CMD_WRITE);
}

// The board point of input k of a kind when the unit feeds it; 0 otherwise.
int Fed_point(int32_t config, int32_t code_map, point_type ptype, int unit, int k) {
  bp_addr a;
  if (!Db_bp_from_code(&a, ptype, Db_getval(code_map, unit, k)) || a.bpidx == 0) return 0;
  return Db_getval(config, unit, k) == 1 ? a.bpidx : 0;
}

int Discrete(int unit, int k) {
  const int b = Fed_point(hvcr_oi_config, hvcr_oi_recv_bdpt_config, PT_OI, unit, k);
  return b ? Db_getval(digi_current_value, IDX_BPINDEX, b) : -1;
}

}  // namespace

bool Cr_in_rooftop_schedule() {
  return Hvac_in_schedule(rtc_sched_type, rtc_num_of_scheds, rtc_sched_ontime, rtc_sched_offtime,
                          rtc_sched_days, rtc_sched_hdays) != 0;
}

void Cr_send_inputs(int unit, int node, uint32_t pass_count) {
  if (unit_type != QX || Db_getval(syst_QX_cpu_type) == 0) return;
  static const int32_t sensor_values[] = {hvcr_nvispacetemp, hvcr_nvioutsidetemp, hvcr_nvico2};
  for (int k = 1; k <= 3; ++k) {
    const int b = Fed_point(hvcr_si_config, hvcr_si_recv_bdpt_config, PT_SI, unit, k);
    if (!b) continue;
    const float v = Db_getfval(anlg_current_value, IDX_BPINDEX, b);
    if (k == 3) Gl_putval(static_cast<int32_t>(v + (v < 0 ? -0.5f : 0.5f)), hvcr_nvico2, unit);
    else Gl_putfval(v, sensor_values[k - 1], unit);
    Send_code(node, static_cast<uint8_t>(2 + k));
  }
  if (const int v = Discrete(unit, 1); v >= 0) {
    Gl_putval(v, hvcr_nvidiscrete, unit, 1);
    Send_code(node, 6);
  }
  int occupancy = 1;
  if (!Cr_in_rooftop_schedule()) occupancy = Discrete(unit, 2) > 0 ? 1 : 0;
  Gl_putval(occupancy, hvcr_nvidiscrete, unit, 2);
  Send_code(node, CODE_OCCUPANCY);
  if (const int v = Discrete(unit, 3); v >= 0) {
    Gl_putval(v, hvcr_nvidiscrete, unit, 3);
    Send_code(node, 8);
  }
  Send_code(node, CODE_EVERY_RUN);
  if (static_cast<uint32_t>(unit - 1) == (pass_count / WINDOW_PASSES) % HVAC_UNITS)
    Send_code(node, CODE_POLL);
}
