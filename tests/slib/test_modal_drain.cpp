// Queued tasks wait while a box is open: the box's loop keeps dispatching
// window messages (timers too), but only the outermost loop runs tasks.
#include "platform/ui_dialog.h"
#include "slib/tasks.h"
#include "tests/slib/kernel_test_env.h"

namespace {

constexpr int ROW_REFR = 6;

int queued_by_timer = 0;
int runs_seen_in_box = -1;

class Modal_drain : public Kernel_test {
 protected:
  // A window whose timer queues a task message (without running it) and,
  // like a console command inside a box would, asks for the pending tasks.
  static intptr_t Queueing_wnd(host_wnd, uint32_t msg, uintptr_t, intptr_t) {
    if (msg != HM_TIMER) return 0;
    Queue_task(ROW_REFR, New_msg(Fc_of_wire(77)));
    queued_by_timer++;
    Run_pending_tasks();
    return 0;
  }
  static int Box_that_waits(host_wnd, const char*, const char*, unsigned, int default_answer) {
    // The user takes two seconds: timers fire, messages are dispatched.
    Run_message_loop_for(2000);
    runs_seen_in_box = static_cast<int>(runs().size());
    return default_answer;
  }
};

TEST_F(Modal_drain, NoQueuedTaskRunsWhileABoxIsOpen) {
  Install_recorders();
  host_wnd w = Window_create(Queueing_wnd);
  ASSERT_TRUE(Set_timer(w, 1, 500));
  ui_peer peer{};
  peer.message_box = Box_that_waits;
  Ui_set_peer(&peer);
  queued_by_timer = 0;

  EXPECT_EQ(Ui_message_box(w, "caption", "text", 1u << 1, 1), 1);
  Ui_set_peer(nullptr);

  EXPECT_GE(queued_by_timer, 3) << "timers keep firing inside the box";
  EXPECT_EQ(runs_seen_in_box, 0) << "no task ran while the box was open";
  EXPECT_EQ(Modal_depth(), 0);
  Kill_timer(w, 1);
  Run_pending_tasks();
  EXPECT_EQ(static_cast<int>(runs().size()), queued_by_timer) << "they run once it is closed";
  for (const Task_run& r : runs()) EXPECT_EQ(Fc_wire(r.fc), 77);
}

TEST_F(Modal_drain, TheMessageLoopRunsTasksAtDepthZeroOnly) {
  Install_recorders();
  Queue_task(ROW_REFR, New_msg(Fc_of_wire(5)));
  Modal_enter();
  Run_pending_tasks();
  EXPECT_TRUE(runs().empty());
  Modal_leave();
  Run_pending_tasks();
  EXPECT_EQ(runs().size(), 1u);
}

}  // namespace
