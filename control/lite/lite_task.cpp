/*
 * Drives the lighting pass from messages, with lite_ctx as the shared state. Init messages step
 * Start_step forward, and its second step calls Lite_init, which stops the relay countdowns and
 * starts the timer. The timer callback only posts a message; Lite_task then runs Tick, which does
 * the pass and restarts the timer, so passes do not overlap.
 */
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "control/base/countdown.h"
#include "control/lite/lighting.h"
#include "control/lite/lite_ctx.h"
#include "slib/kernel.h"

namespace {

constexpr int32_t START_TICKS = 100;  // 10 s

void Start_step() {
  switch (lite_ctx.light_init_message_count) {
    case 0: lite_ctx.light_init_message_count = 1; break;
    case 1:
      Lite_init();
      lite_ctx.light_init_message_count = 2;
      break;
    case 2:
      Timer_start(lite_ctx.lite_timer, 0);
      lite_ctx.light_init_message_count = 3;
      break;
    default:
      Timer_start(lite_ctx.lite_timer, START_TICKS);
      lite_ctx.light_init_message_count = 2;
      break;
  }
}

void Tick() {
  if (Db_getval(lite_num_of_zones) != 0) Lite_cycle();
  // Read after the pass, so the countdowns are reduced by the interval that this pass was
  // scheduled with. Zero becomes 1, or the countdowns would stand still. Timer ticks are tenths of
  // a second: 3 seconds give 30.
  lite_ctx.lite_interval = static_cast<uint32_t>(Db_getval(syst_lite_algo_interval));
  if (lite_ctx.lite_interval == 0) lite_ctx.lite_interval = 1;
  Timer_start(lite_ctx.lite_timer, static_cast<int32_t>(lite_ctx.lite_interval) * 10);
}

}  // namespace

void Lite_stop_zone_timers(int z) {
  // Also reachable through hook_link, so the zone number is checked before it indexes the array.
  if (z < 1 || z > DIM_LZ) return;
  lite_countdowns& t = lite_ctx.lite_zone_timers[z];
  for (int r = 1; r <= LITE_RELAYS; r++) {
    Cd_stop(&t.pre[r]);
    Cd_stop(&t.post[r]);
    Cd_stop(&t.min_off[r]);
    Cd_stop(&t.min_on[r]);
  }
}

void Lite_init() {
  int n = Db_getval(lite_num_of_zones);
  if (n > DIM_LZ) n = DIM_LZ;
  for (int z = 1; z <= n; z++) {
    Lite_stop_zone_timers(z);
    Gl_putval(0, lite_timed_on_stop, z);
    Lite_dimmer_init(z);
  }
  for (uint8_t& k : lite_ctx.lite_keep_on_relay) k = 0;
  // A nonzero handle means the timer exists, so a repeated start reuses it.
  if (lite_ctx.lite_timer == 0) Timer_create(&lite_ctx.lite_timer, 0, Lite_timer_callback);
  lite_ctx.lite_interval = static_cast<uint32_t>(Db_getval(syst_lite_algo_interval));
  if (lite_ctx.lite_interval == 0) lite_ctx.lite_interval = 1;
  Timer_start(lite_ctx.lite_timer, START_TICKS);
}

void Lite_task(msg_buf* msg) {
  Note_task_run(LITE_TASK_ID);
  if (!msg) return;
  if (msg->kind == MSG_TIMER) Tick();
  else if (msg->kind == MSG_INIT) Start_step();
  Free_buffer(msg, LITE_TASK_ID);
}

void Lite_timer_callback(int timer_id) { Send_timer_message(timer_id, LITE_TASK_ID, 1); }

void Lite_install_task() {
  Set_task_procedure(ROW_LITE, Lite_task);
  hook_link.stop_zone_timers = Lite_stop_zone_timers;
}

void Lite_task_reset() {
  lite_ctx = lite_ctx_rec{};
  // The dimmer alarm countdowns stopped, as the task's start leaves them.
  for (uint32_t& t : lite_ctx.dimrAlrmTmr) t = CD_STOPPED;
}
