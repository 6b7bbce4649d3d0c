// The reason of a refused put kept for the task that watches for it: the
// panel shows it when a put it made is refused.
#include <string>

#include "hooks_fixture.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"

namespace {

// Building hours of day 3: closing at or before opening is refused.
int Close_at(int32_t hhmm) { return Db_putval(hhmm, syst_building_hours_closed, 3); }

// What the other task's put returned.
int other_result = -1;
void Other_task(msg_buf* m) {
  other_result = Close_at(700);
  Free_buffer(m, Current_task_id());
}

}  // namespace

class HookRefusalTest : public RackHookTest {
 protected:
  void SetUp() override {
    RackHookTest::SetUp();
    Tasking_reset();
    Log_capture(true);
    Db_raw_put(syst_building_hours_open, 0, 3);
    Db_raw_put(syst_building_hours_closed, 0, 3);
    ASSERT_EQ(Db_putval(800, syst_building_hours_open, 3), DB_AOK);
  }
  void TearDown() override {
    Log_capture(false);
    Tasking_reset();
    RackHookTest::TearDown();
  }
};

TEST_F(HookRefusalTest, KeepsTheReasonUntilTheNextWatchedPut) {
  Hook_refusal_start();
  EXPECT_STREQ(Hook_last_refusal(), "");
  // A put that stores: no reason.
  ASSERT_EQ(Close_at(1700), DB_AOK);
  EXPECT_STREQ(Hook_last_refusal(), "");
  // Refused: the reason is the one the log line gives, and nothing is stored.
  ASSERT_EQ(Close_at(800), DB_VAL);
  EXPECT_EQ(Db_getval(syst_building_hours_closed, 3), 1700);
  const std::string reason = Hook_last_refusal();
  EXPECT_EQ(reason, "close time must be after open");
  EXPECT_NE(Log_capture_take().find("refused: " + reason + "\n"), std::string::npos);
  // Later puts of the same watch keep it; the next watch starts empty.
  ASSERT_EQ(Close_at(1800), DB_AOK);
  EXPECT_EQ(Hook_last_refusal(), reason);
  Hook_refusal_start();
  EXPECT_STREQ(Hook_last_refusal(), "");
  ASSERT_EQ(Close_at(1900), DB_AOK);
  EXPECT_STREQ(Hook_last_refusal(), "");
}

// A task that runs while the watcher waits (nested in its put function) and
// has its own put refused leaves the watcher's reason alone.
TEST_F(HookRefusalTest, ARefusalInAnotherTaskLeavesItAlone) {
  const task_proc saved = task_table[ROW_HVAC].proc;
  Set_task_procedure(ROW_HVAC, &Other_task);
  for (bool refused_first : {false, true}) {
    SCOPED_TRACE(refused_first);
    Hook_refusal_start();
    if (refused_first) {
      ASSERT_EQ(Close_at(600), DB_VAL);
    }
    const std::string before = Hook_last_refusal();
    other_result = -1;
    msg_buf* m = Take_buffer_waiting(1);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(Queue_task(ROW_HVAC, m), 0u);
    while (Run_pending_task()) {
    }
    EXPECT_EQ(other_result, DB_VAL);
    EXPECT_EQ(Hook_last_refusal(), before);
    EXPECT_EQ(before.empty(), !refused_first);
  }
  Set_task_procedure(ROW_HVAC, saved);
}
