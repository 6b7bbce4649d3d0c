// The demand-limit task (DEML, id 216): readings of the demand meter's kW
// from the energy-meter pass, averaged over a window of the last 30, move the
// unit's demand-limit step up near the limit and down below the restart
// threshold; the coupling and emergency inputs choose the limit and restart
// the averaging.
#pragma once
#include <cstdint>
#include "slib/task_ids.h"
#include "slib/task_msgs.h"

struct msg_buf;

// The task's state between messages; Deml_reset puts it back as at start.
struct deml_task_state {
  int other_timer_id = 0;
  int avg_state = 0;  // averaging: 0 idle, 1 restart, 2 warm-up, 3 running
  uint32_t warm_count = 0;
  uint64_t warm_sum = 0;
  int position = 0;     // ring slot last written, 0..29
  int last_input = -1;  // none yet: the first tick applies a step
};
extern deml_task_state deml_state;

void Deml_task(msg_buf* msg);
void Deml_timer_callback(int timer_id);
void Deml_install_task();
// Every second: the input state; a change sets its soft-start step and
// restarts the averaging.
void Deml_switch_inputs();
// The average of the window, its percentage of the limit and the step.
void Deml_average_load();
// One reading (kW x 10) by the averaging state.
void Deml_reading(uint32_t kw10);
// Tests: the working memory as at program start.
void Deml_reset();
