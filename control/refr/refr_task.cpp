/*
 * Drives the refrigeration control from kernel messages. Start messages step the start-up from
 * output reset through control initialisation to the first timer start; each timer message then
 * runs a pass and restarts the one-shot timer. The timer callback only posts a message, so the
 * pass itself runs in the task.
 */
#include "control/refr/refr_task.h"

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_countdowns.h"
#include "control/refr/refr_ctx.h"
#include "control/refr/refr_state.h"
#include "slib/kernel.h"
#include "slib/util.h"

namespace {

// A rebuild asked for by the configuration (the default of a new database)
// runs at the first start message and again whenever control is initialised:
// the first start message arrives before any setting could be stored.
void Rebuild_patterns_if_asked() {
  if (Db_getval(refr_rebuild_patterns) != 100) return;
  Build_patterns();
  // Overwrites the request value, so a build runs once per request.
  Gl_putval(0xFF, refr_rebuild_patterns);
}

void Start_step() {
  switch (refr_state.init_message_count) {
    case 0:
      Timer_create(&refr_state.refrigeration_timer, 0, Refr_timer_callback);
      Refr_reset_outputs();
      Rebuild_patterns_if_asked();
      refr_state.init_message_count = 1;
      break;
    case 1:
      Rebuild_patterns_if_asked();
      Refr_init_control();
      refr_state.init_message_count = 2;
      break;
    case 2:
      Timer_start(refr_state.refrigeration_timer, 0);
      refr_state.init_message_count = 3;
      break;
    // A start message after start-up resets and initialises again without creating a second timer.
    default:
      Refr_reset_outputs();
      Rebuild_patterns_if_asked();
      Refr_init_control();
      refr_state.init_message_count = 2;
      break;
  }
}

}  // namespace

void Refr_task(msg_buf* msg) {
  Note_task_run(REFR_TASK_ID);
  if (msg->kind == MSG_TIMER) {
    if (Db_getval(refr_num_of_racks) > 0) Refr_cycle();
    Refr_leak_pass();
    // The timer is one-shot: without this restart no further pass would come. It is restarted even
    // with no racks.
    Timer_start(refr_state.refrigeration_timer, REFR_PERIOD_TICKS);
  } else if (msg->kind == MSG_INIT) {
    Start_step();
  }
  Free_buffer(msg, REFR_TASK_ID);
}

void Refr_timer_callback(int timer_id) {
  // With no free buffer, tries again one tick later instead of losing the pass cycle.
  if (Get_buffer(POOL_TIMER, &refr_state.refrig_timer_pointer) != 1) {
    Timer_start(refr_state.refrigeration_timer, 1);
    return;
  }
  Count_timer_message(refr_state.refrig_timer_pointer, REFR_TASK_ID);
  refr_state.refrig_timer_pointer->kind = MSG_TIMER;
  refr_state.refrig_timer_pointer->timer = static_cast<uint16_t>(timer_id);
  refr_state.refrig_timer_pointer->sndr = 0;
  ajsend(REFR_TASK_ID, 3, &refr_state.refrig_timer_pointer);
}

namespace {
void Normal_patterns_of(int g) {
  if (g >= 1 && g <= 5) alternate_pattern[g] = 0;
}
void Lead_fan_to_first(int r) {
  if (r >= 1 && r <= 5) refr_state.lead_cond_fan[r] = 1;
}
// Value 2 starts the inhibit countdown, 4 the override countdown; each stops the other, and any
// other value stops both.
void Alarm_inhibit_countdowns(int g, int c, int value) {
  if (g < 1 || g > DIM_SG || c < 1 || c > DIM_CT) return;
  uint16_t* t = refr_cd.group[g].circ[c].t;
  if (value == 2) Set_timer16(&t[CD_CT_INHIBIT], 43200);
  else Stop_timer16(&t[CD_CT_INHIBIT]);
  if (value == 4) Set_timer16(&t[CD_CT_OVERRIDE], 600);
  else Stop_timer16(&t[CD_CT_OVERRIDE]);
}
}  // namespace

void Refr_install_task() {
  Set_task_procedure(ROW_REFR, Refr_task);
  hook_link.use_normal_patterns = Normal_patterns_of;
  hook_link.reset_lead_cond_fan = Lead_fan_to_first;
  hook_link.circuit_alarm_inhibit = Alarm_inhibit_countdowns;
}
