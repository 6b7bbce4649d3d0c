/*
 * Turns load readings into this unit's demand-limit step and polls two switch inputs that choose
 * the limit. Deml_task receives both kinds of work: a timer tick runs Deml_switch_inputs and a
 * data message runs Deml_reading. The two meet in deml_state, where an input change sets avg_state
 * to 1 and so makes the next readings rebuild the ring. Readings that arrive before the first tick
 * find avg_state 0 and are dropped.
 */
#include "control/calc/demand_limit.h"

#include <cstdint>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "slib/kernel.h"

deml_task_state deml_state;

namespace {

constexpr int RING = 30;
constexpr int32_t TICK = 10;  // 1 s
constexpr int32_t EMON_KIND_EMON = 1;
constexpr uint8_t STEP_EMERGENCY = 0x80;

int Own_step_index() { return this_unit_addr + 1; }

uint32_t Ring(int i) { return static_cast<uint32_t>(Db_getval(dlim_sample_array, i + 1)); }

int Window() {
  const int32_t size = Db_getval(dlim_window_size);
  // Sizes 3..5 have no window of their own: they average like 2 (chosen).
  return size == 0 ? 15 : size == 1 ? 20 : 30;
}

int Input(int32_t map) {
  uint8_t v = 0;
  Db_cgetb(&v, digi_current_value, map);
  return v ? 1 : 0;
}

}  // namespace

void Deml_average_load() {
  const int n = Window();
  uint64_t sum = 0;
  // Walks back from the newest slot and wraps from 0 to 29. Position must still name the slot just
  // written, so Deml_reading advances it only after this call.
  for (int i = 0, k = deml_state.position; i < n; i++, k = k == 0 ? RING - 1 : k - 1)
    sum += Ring(k);
  const int32_t meter = Db_getval(dlim_use_emon);
  const int32_t size = Db_getval(dlim_window_size);
  // For this kind of meter the sum is not divided by n but brought to the weight of 15 readings:
  // 20 readings times 3/4, or 30 halved.
  if (meter >= 1 && Db_getval(emon_is_an_emon, meter) == EMON_KIND_EMON)
    sum = size == 0 ? sum : size == 1 ? sum * 3 / 4 : sum / 2;
  else sum /= static_cast<uint64_t>(n);
  const uint64_t average = sum / 10;
  Gl_putval(static_cast<int32_t>(average > INT32_MAX ? INT32_MAX : average), dlim_average);

  const int state = deml_state.last_input < 0 ? 0 : deml_state.last_input;
  uint64_t limit;
  uint32_t highest;
  if (state < 2) {
    // The time reads as HHMM, so 1430 gives hour 14 and element 15.
    const int hour = Db_getval(syst_current_time) / 100;
    limit = static_cast<uint32_t>(Db_getval(dlim_max_normal_load, hour + 1));
    highest = static_cast<uint32_t>(Db_getval(dlim_normal_num_of_steps));
  } else {
    limit = static_cast<uint32_t>(Db_getval(dlim_max_emergency_load));
    highest = static_cast<uint32_t>(Db_getval(dlim_emergency_num_of_steps)) | STEP_EMERGENCY;
  }
  if (state & 1) limit /= 2;  // coupled: half the limit
  // A byte: an average above 2.55 times the limit shows 255.
  const uint64_t pct = limit == 0 ? 100 : average * 100 / limit;
  Gl_putval(static_cast<int32_t>(pct > 255 ? 255 : pct), dlim_pct_of_load);

  uint32_t step = static_cast<uint32_t>(Db_getval(dlim_current_step, Own_step_index()));
  // With a limit of 200 and settings of 95 and 80 percent, an average above 190 raises the step
  // and one below 160 lowers it; between them it holds.
  if (average > limit * static_cast<uint32_t>(Db_getval(dlim_shed_over_pct)) / 100) {
    if (step < highest) step++;
  } else if (average < limit * static_cast<uint32_t>(Db_getval(dlim_restart_under_pct)) / 100) {
    // The mask leaves the emergency bit out of the test, so 0x80 is a lowest step just as 0 is.
    if (step & 0x7F) step--;
  }
  Gl_putval(static_cast<int32_t>(step), dlim_current_step, Own_step_index());
}

void Deml_switch_inputs() {
  const int emergency = Db_getval(dlim_use_emon) != 0 ? Input(dlim_emergency_switch) : 0;
  const int coupling = Db_getval(dlim_coupling_switch_enable) ? Input(dlim_coupling_switch) : 0;
  const int state = 2 * emergency + coupling;
  if (state == deml_state.last_input) return;
  int32_t step = Db_getval(dlim_soft_start_step, state + 1);
  if (state >= 2) step |= STEP_EMERGENCY;
  deml_state.last_input = state;
  Gl_putval(step, dlim_current_step, Own_step_index());
  Gl_putval(0, dlim_average);
  Gl_putval(0, dlim_pct_of_load);
  deml_state.avg_state = 1;
}

void Deml_reading(uint32_t kw10) {
  switch (deml_state.avg_state) {
    case 1:
      deml_state.warm_count = 0;
      deml_state.warm_sum = 0;
      deml_state.avg_state = 2;
      break;
    case 2:
      if (deml_state.warm_count < 4) {
        deml_state.warm_sum += kw10;
        deml_state.warm_count++;
        break;
      }
      // Reached by the sixth reading after a restart: the first cleared the sums, the next four
      // were added, and this one only triggers the fill. Every slot gets the mean of the four, so
      // each window size starts from that mean.
      for (int i = 1; i <= RING; i++)
        Gl_putval(static_cast<int32_t>(deml_state.warm_sum / 4), dlim_sample_array, i);
      deml_state.position = 0;
      Deml_average_load();
      deml_state.position = 1;
      deml_state.avg_state = 3;
      break;
    case 3:
      Gl_putval(static_cast<int32_t>(kw10), dlim_sample_array, deml_state.position + 1);
      Deml_average_load();
      deml_state.position = (deml_state.position + 1) % RING;
      break;
    default: break;
  }
}

void Deml_task(msg_buf* msg) {
  Note_task_run(DEML_TASK_ID);
  if (!msg) return;
  if (msg->kind == MSG_INIT) {
    if (deml_state.other_timer_id == 0)
      Timer_create(&deml_state.other_timer_id, 0, Deml_timer_callback);
    Timer_start(deml_state.other_timer_id, TICK);
  } else if (msg->kind == MSG_TIMER && msg->timer == deml_state.other_timer_id) {
    Deml_switch_inputs();
    Timer_start(deml_state.other_timer_id, TICK);
  } else if (msg->kind == MSG_DATA && msg->len >= 2) {
    // kW x 10, low byte first (the unit's own order).
    Deml_reading(static_cast<uint32_t>(msg->body[0] | msg->body[1] << 8));
  }
  // The task owns each message it is given, so every branch ends here, even for kinds it ignores.
  Free_buffer(msg, DEML_TASK_ID);
}

void Deml_timer_callback(int timer_id) { Send_timer_message(timer_id, DEML_TASK_ID, 1); }

void Deml_install_task() { Set_task_procedure(ROW_DEML, Deml_task); }

void Deml_reset() { deml_state = deml_task_state{}; }
