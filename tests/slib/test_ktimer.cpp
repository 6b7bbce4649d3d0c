// Kernel timers on the main window's timers: slots, pieces of long periods,
// reloads, the task timer pattern on the virtual clock.
#include "kernel_test_env.h"

namespace {

// Connects the timers to a window and a clock that moves only when the tests move it. The window
// procedure prepares the slots on creation and passes each HM_TIMER on with its wparam as the
// timer id, so the window must exist before a timer is created. Periods are in ticks of 100 ms,
// while fired_at and t_start are in milliseconds. Record_callback notes each expiry relative to
// t_start, and SetUp resets both, as does a test that measures a second timer.
intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg == HM_CREATE) Timer_init_slots(wnd);
  if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
  return 0;
}

std::vector<uint32_t> fired_at;  // tick-count times of callbacks
uint32_t t_start = 0;
void Record_callback(int) { fired_at.push_back(Tick_count_ms() - t_start); }

class Ktimer : public Kernel_test {
 protected:
  void SetUp() override {
    Kernel_test::SetUp();
    main_ = Window_create(Main_window);
    fired_at.clear();
    t_start = Tick_count_ms();
  }
  host_wnd main_ = 0;
};

// Ids are slot numbers starting at 1. With the slots full, creating gives -11; deleting 77 leaves
// a single free slot, so the next create must return 77 again. Calls on an id that is not in use
// give -10.
TEST_F(Ktimer, SlotsRunOutAndAreReusedWithTheSameId) {
  EXPECT_EQ(Timer_owner(), main_);
  int id = 0;
  for (int i = 1; i <= NUM_TIMER_SLOTS; ++i) {
    ASSERT_EQ(Timer_create(&id, 10, Record_callback), 0);
    EXPECT_EQ(id, i);
  }
  EXPECT_EQ(Timer_create(&id, 10, Record_callback), -11);
  EXPECT_EQ(Timer_delete(77), 0);  // created, never started
  EXPECT_EQ(Timer_remaining(77), -10);
  EXPECT_EQ(Timer_delete(77), -10);
  EXPECT_EQ(Timer_start(77, 5), -10);
  ASSERT_EQ(Timer_create(&id, 10, Record_callback), 0);
  EXPECT_EQ(id, 77);
  // 151 has to lie past the last slot, so this list depends on NUM_TIMER_SLOTS being no more than
  // 150.
  for (int bad : {0, -3, 151}) {
    EXPECT_EQ(Timer_start(bad, 5), -10);
    EXPECT_EQ(Timer_delete(bad), -10);
    EXPECT_EQ(Timer_remaining(bad), -10);
  }
  // A running timer is deleted with its window timer.
  ASSERT_EQ(Timer_start(3, 20), 0);
  EXPECT_EQ(Window_timer_count(), 1);
  EXPECT_EQ(Timer_delete(3), 0);
  EXPECT_EQ(Window_timer_count(), 0);
}

TEST_F(Ktimer, NegativeReloadOrPeriodIsRefused) {
  int id = 0;
  EXPECT_EQ(Timer_create(&id, -1, Record_callback), -11);
  ASSERT_EQ(Timer_create(&id, 0, Record_callback), 0);
  ASSERT_EQ(Timer_start(id, 50), 0);
  Clock_advance_ms(1000);
  // A refused start leaves the running period alone: 50 ticks less the 10 that passed are 40, and
  // the callback still comes at 5000 ms.
  EXPECT_EQ(Timer_start(id, -1), -13);
  EXPECT_EQ(Timer_remaining(id), 40);
  EXPECT_EQ(timer_slots[id - 1].state, 2);
  EXPECT_EQ(Run_message_loop(), LOOP_IDLE);
  EXPECT_EQ(fired_at, (std::vector<uint32_t>{5000}));
}

// 1500 ticks are 150000 ms, run as window timers of at most 60000 ms: 60000, 60000 and 30000. The
// callback comes after the last piece, and the state falls back to 1.
TEST_F(Ktimer, LongOneShotRunsInPiecesAndFiresOnce) {
  int id = 0;
  ASSERT_EQ(Timer_create(&id, 0, Record_callback), 0);
  ASSERT_EQ(Timer_start(id, 1500), 0);
  std::vector<int64_t> pieces{Next_timer_due_ms()};
  std::vector<int32_t> remaining{Timer_remaining(id)};
  Clock_advance_ms(30000);
  remaining.push_back(Timer_remaining(id));
  while (Message_loop_step(false, 0) < 0) {
    remaining.push_back(Timer_remaining(id));
    // After the last piece no window timer is left, so there is no due time to record.
    if (Window_timer_count() > 0) pieces.push_back(Next_timer_due_ms());
  }
  EXPECT_EQ(pieces, (std::vector<int64_t>{60000, 60000, 30000}));
  EXPECT_EQ(remaining, (std::vector<int32_t>{1500, 1200, 900, 300, 0}));
  EXPECT_EQ(fired_at, (std::vector<uint32_t>{150000}));
  EXPECT_EQ(timer_slots[id - 1].state, 1);
  // The period kept is that of the last piece, 30000 ms or 300 ticks, not the 1500 asked for.
  EXPECT_EQ(Timer_current_period(id), 300);
}

TEST_F(Ktimer, RemainingTimeBeyondTheTickCounter) {
  // Longer than half (24.8 days) and than all (49.7 days) of the 32-bit
  // millisecond counter; a started tenth of a second counts whole.
  for (int32_t ticks : {30000000, INT32_MAX}) {
    SCOPED_TRACE(ticks);
    int id = 0;
    ASSERT_EQ(Timer_create(&id, 0, Record_callback), 0);
    ASSERT_EQ(Timer_start(id, ticks), 0);
    EXPECT_EQ(Timer_remaining(id), ticks);
    // 30050 ms are 300 whole ticks and half of another; the half is not taken off yet, so ticks -
    // 300 remain.
    Clock_advance_ms(30050);
    EXPECT_EQ(Timer_remaining(id), ticks - 300);
    // Each step ends one piece of 600 ticks, the first of them already half gone, so 1440 steps
    // make 864000 ticks, one day.
    for (int piece = 0; piece < 1440; piece++) ASSERT_LT(Message_loop_step(false, 0), 0);
    EXPECT_EQ(Timer_remaining(id), ticks - 864000);
    EXPECT_TRUE(fired_at.empty());
    EXPECT_EQ(Timer_delete(id), 0);
  }
}

TEST_F(Ktimer, StartZeroStopsARunningTimer) {
  int id = 0;
  ASSERT_EQ(Timer_create(&id, 0, Record_callback), 0);
  ASSERT_EQ(Timer_start(id, 40), 0);
  EXPECT_EQ(Timer_start(id, 0), 0);
  EXPECT_EQ(Timer_remaining(id), 0);
  EXPECT_EQ(Window_timer_count(), 0);
  EXPECT_EQ(Run_message_loop(), LOOP_IDLE);
  EXPECT_TRUE(fired_at.empty());
}

// The first period is 25 ticks and the reload 10, so callbacks come at 2500 ms and then 1000 ms
// apart until the 6000 ms deadline.
TEST_F(Ktimer, FirstPeriodThenReloadPeriod) {
  int id = 0;
  ASSERT_EQ(Timer_create(&id, 10, Record_callback), 0);
  ASSERT_EQ(Timer_start(id, 25), 0);
  EXPECT_EQ(Run_message_loop_for(6000), LOOP_DEADLINE);
  EXPECT_EQ(fired_at, (std::vector<uint32_t>{2500, 3500, 4500, 5500}));
  EXPECT_EQ(timer_slots[id - 1].state, 3);
  // Restarting at the reload period keeps repeating; a long reload runs in pieces.
  int long_id = 0;
  ASSERT_EQ(Timer_create(&long_id, 700, Record_callback), 0);
  // The first timer would go on repeating and add its times to fired_at, so it is deleted before
  // the list is cleared.
  Timer_delete(id);
  fired_at.clear();
  t_start = Tick_count_ms();
  ASSERT_EQ(Timer_start(long_id, 700), 0);
  EXPECT_EQ(Run_message_loop_for(150000), LOOP_DEADLINE);
  EXPECT_EQ(fired_at, (std::vector<uint32_t>{70000, 140000}));
}

TEST_F(Ktimer, OwnerWindowGoneMakesStartFail) {
  int id = 0;
  ASSERT_EQ(Timer_create(&id, 0, Record_callback), 0);
  ASSERT_EQ(Timer_start(id, 10), 0);
  Window_destroy(main_);
  EXPECT_EQ(Timer_start(id, 10), -10);
  // The conversion rounds down: 1999 ms hold 19 whole ticks.
  EXPECT_EQ(Ms_to_ticks(1999), 19u);
  EXPECT_EQ(Ms_to_ticks(1000), 10u);
}

// The pattern every task follows: a one-shot timer whose callback sends a
// tick message; the task runs its pass and re-arms.
int refr_timer = 0;
int refr_passes = 0;
uint32_t refr_last_pass = 0;

// The last argument is one tick, the delay before another try when no buffer can be had.
void Refr_timer_callback(int id) {
  Send_timer_message(id, REFR_TASK_ID, static_cast<int32_t>(Ms_to_ticks(100)));
}

void Refr_task(msg_buf* msg) {
  Note_task_run(REFR_TASK_ID);
  if (msg->kind == MSG_TIMER && msg->timer == refr_timer) {
    ++refr_passes;
    refr_last_pass = Tick_count_ms() - t_start;
    // The timer was created with reload 0, so without this call there would be a single pass.
    Timer_start(refr_timer, static_cast<int32_t>(Ms_to_ticks(1000)));
  }
  Free_buffer(msg, REFR_TASK_ID);
}

TEST_F(Ktimer, TaskTimerPatternRunsADayOnTheVirtualClock) {
  Set_task_procedure(ROW_REFR, Refr_task);
  refr_passes = 0;
  ASSERT_EQ(Timer_create(&refr_timer, 0, Refr_timer_callback), 0);
  ASSERT_EQ(Timer_start(refr_timer, 10), 0);
  EXPECT_EQ(Run_message_loop_for(86400u * 1000u), LOOP_DEADLINE);
  EXPECT_EQ(refr_passes, 86400);
  // The last pass falls exactly on the deadline, which shows that re-arming adds no drift over
  // 86400 rounds.
  EXPECT_EQ(refr_last_pass, 86400000u);
  const local_buffer_stats* s = Local_buffer_stats();
  EXPECT_EQ(s->timer[5][TIMEI_RECEIVED], 86400);
  EXPECT_EQ(s->timer[5][TIMEI_FREED], 86400);
  EXPECT_EQ(s->timer[5][TIMEI_OUTSTANDING], 0);
  EXPECT_EQ(s->exec[5][EXECI_RUNS], 86400);

  // Without a buffer the tick comes one tick later.
  Msgbuf_inject_alloc_failures(1);
  EXPECT_EQ(Run_message_loop_for(1000), LOOP_DEADLINE);
  // The tick due at 86401000 ms finds no buffer, so no pass has run yet; the retry comes 100 ms
  // later, at 86401100.
  EXPECT_EQ(refr_passes, 86400);
  EXPECT_EQ(Run_message_loop_for(100), LOOP_DEADLINE);
  EXPECT_EQ(refr_passes, 86401);
  EXPECT_EQ(refr_last_pass, 86401100u);
}

}  // namespace
