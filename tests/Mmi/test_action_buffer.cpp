// A screen action waits for a message buffer a bounded time: retried every
// 5 ticks, dropped after 50 with one log line and "Operation Failed".
#include <string>

#include "Mmi/act/act_common.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/mmi_env.h"

namespace {

// Runs Take_action_buffer on a virtual clock with a captured log, after telling the buffer pool
// how many allocations are to fail. The take at the end of SetUp throws away lines logged earlier,
// so each case reads only its own. TearDown sets the failures back to 0, since the 1000 case asks
// for far more than one wait uses up.
class ActionBuffer : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Clock_use_virtual(true, 1238335507);
    Log_capture(true);
    Log_capture_take();
  }
  void TearDown() override {
    Msgbuf_inject_alloc_failures(0);
    Log_capture(false);
    Clock_use_virtual(false);
  }
};

TEST_F(ActionBuffer, GivesUpAfter50TicksWithOneLine) {
  // Tries at ticks 0, 5, 10 and so on up to 50 make 11, so ten failures still leave one try that
  // succeeds and eleven leave none.
  struct Case {
    int failures;
    bool taken;
  } cases[] = {{0, true}, {3, true}, {10, true}, {11, false}, {1000, false}};
  for (const Case& c : cases) {
    edit_state.msg_line = msg_line_rec{};
    Msgbuf_inject_alloc_failures(c.failures);
    const uint32_t t0 = Tick_count_ms();
    msg_buf* m = Take_action_buffer("Rescan request");
    const uint32_t waited = Tick_count_ms() - t0;
    const std::string log = Log_capture_take();
    EXPECT_EQ(m != nullptr, c.taken) << c.failures;
    if (m) {
      Free_buffer(m, MMIT_TASK_ID);
      EXPECT_EQ(log, "") << c.failures;
      EXPECT_LE(waited, static_cast<uint32_t>(c.failures) * 500u) << c.failures;
    } else {
      EXPECT_EQ(log, "Rescan request dropped: no message buffer free after 50 ticks\n");
      EXPECT_EQ(std::string(edit_state.msg_line.text).rfind("Operation Failed", 0), 0u)
          << edit_state.msg_line.text;
      EXPECT_GE(waited, 5000u);
      EXPECT_LT(waited, 6000u);
    }
  }
}

}  // namespace
