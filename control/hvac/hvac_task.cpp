/*
 * Runs the air handlers from messages. Start messages take the task through its start-up one step
 * at a time, and each timer message runs one pass, sends the rooftop controllers their inputs and
 * arms the timer again. The timer callback does no control work itself: it only posts the message,
 * so the pass runs in the task. Timer, callback and task form a chain in which each link has to
 * start the next.
 */
#include "control/hvac/hvac_task.h"

#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/base/relay_overrides.h"
#include "control/hvac/hvac.h"
#include "control/hvac/hvac_ctx.h"
#include "slib/kernel.h"

namespace {

msg_buf* hvac_timer_pointer = nullptr;

// Each start message does one step. After the first two, the count alternates between 2 and 3, so
// further messages touch only the timer and do not clear the overrides again.
void Start_step() {
  switch (hvac_state.HVAC_init_message_count) {
    case 0:
      Hvac_clear_overrides();
      hvac_state.HVAC_init_message_count = 1;
      break;
    case 1:
      Hvac_init_units();
      hvac_state.HVAC_init_message_count = 2;
      break;
    case 2:
      Timer_start(hvac_state.HVAC_timer, 0);
      hvac_state.HVAC_init_message_count = 3;
      break;
    case 3:
      Timer_start(hvac_state.HVAC_timer, HVAC_PERIOD_TICKS);
      hvac_state.HVAC_init_message_count = 2;
      break;
    default:
      if (Timer_start(hvac_state.HVAC_timer, HVAC_PERIOD_TICKS) != 0) Hvac_clear_overrides();
      hvac_state.HVAC_init_message_count = 0;
      break;
  }
}

void Init_unit(int u) {
  hvac_unit_state& s = hvac_state.hvac_units[u];
  // These are cleared for a unit that does not exist as well, before the test below leaves.
  s.fan_failed = 0;
  s.inv_state = 0;
  s.inv_run = 0;
  if (Db_getval(hvac_ahu_exists, u) != 1) return;
  // The start statuses are satisfied for the unit (4) and off for every stage, which is 8 for
  // cooling but 4 for both heating groups, so the stage machines begin from off.
  Gl_putval(4, hvac_status, u);
  Gl_putval(2, hvac_fan_status, u);
  Gl_putval(3, hvac_damper_status, u);
  for (int i = 1; i <= 6; i++) Gl_putval(0, hvac_dehum_status, u, i);
  for (int i = 1; i <= 6; i++) Gl_putval(8, hvac_cool_status, u, i);
  for (int i = 1; i <= 4; i++) Gl_putval(4, hvac_heat_status, u, i);
  for (int i = 1; i <= 5; i++) Gl_putval(4, hvac_aux_heat_status, u, i);
  s.fan_speed_sel = 0;
  s.prev_speed_sel = 0;
  s.lo_active = 0;
  s.hi_active = 0;
  s.pi_hold = 0;
  s.high_supply_lock = 0;
  s.fan_speed_cmd = 0;
  s.bypass_position = 0;
  Fan_speed_pi_init(&s.fan_pi);
  Pid_init(&s.gas_pid, Db_getfval(hvht_gas_valve_max_open, u));
}

}  // namespace

void Hvac_clear_overrides() { Release_relay_overrides("AH"); }

void Hvac_init_units() {
  Hvac_stop_all_timers();
  for (hvac_unit_state& s : hvac_state.hvac_units) s.passed = 0;
  const int n = Db_getval(hvac_num_of_ahu);
  for (int u = 1; u <= n && u <= HVAC_UNITS; u++) Init_unit(u);
  Cd_set(&hvac_timers.algo, static_cast<uint32_t>(Db_getval(syst_hvac_algo_interval)));
  Cd_set(&hvac_timers.rtc_update, static_cast<uint32_t>(Db_getval(rtc_global_update_interval)));
  // The timer is created only once; a later call finds its id and just starts it again.
  if (hvac_state.HVAC_timer == 0) Timer_create(&hvac_state.HVAC_timer, 0, Hvac_timer_callback);
  Timer_start(hvac_state.HVAC_timer, HVAC_PERIOD_TICKS);
}

bool Hvac_unit_passed(int u) {
  return u >= 1 && u <= HVAC_UNITS && hvac_state.hvac_units[u].passed != 0;
}

void Hvac_task(msg_buf* msg) {
  Note_task_run(HVAC_TASK_ID);
  if (msg->kind == MSG_TIMER) {
    Hvac_cycle();
    Rtc_send_inputs();
    // Armed only after the pass is done, so a slow pass delays the next one and timer messages do
    // not pile up.
    Timer_start(hvac_state.HVAC_timer, HVAC_PERIOD_TICKS);
  } else if (msg->kind == MSG_INIT) {
    Start_step();
  }
  Free_buffer(msg, HVAC_TASK_ID);
}

void Hvac_timer_callback(int timer_id) {
  // Without a free buffer no message goes out, and so the task would not arm the one-shot timer
  // again. Trying again after one tick keeps the passes going.
  if (Get_buffer(POOL_TIMER, &hvac_timer_pointer) != 1) {
    Timer_start(hvac_state.HVAC_timer, 1);
    return;
  }
  Count_timer_message(hvac_timer_pointer, HVAC_TASK_ID);
  hvac_timer_pointer->kind = MSG_TIMER;
  hvac_timer_pointer->timer = static_cast<uint16_t>(timer_id);
  hvac_timer_pointer->sndr = 0;
  ajsend(HVAC_TASK_ID, 3, &hvac_timer_pointer);
}

void Hvac_install_task() { Set_task_procedure(ROW_HVAC, Hvac_task); }
