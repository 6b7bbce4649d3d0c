// The loop waiting in the toolkit: descriptors it watches (the link's
// sockets) are polled by the toolkit's main loop beside its own sources.
#include <unistd.h>

#include "platform/clock.h"
#include "tests/win/gtk/gtk_test_env.h"

namespace {

int pipe_fds[2] = {-1, -1};
host_wnd target = 0;
int ready_calls = 0;
char got = 0;

void Ready(int fd) {
  ready_calls++;
  if (read(fd, &got, 1) == 1) Post_message(target, HM_USER + 9, static_cast<uintptr_t>(got), 0);
}

gboolean Write_byte(gpointer) {
  EXPECT_EQ(write(pipe_fds[1], "x", 1), 1);
  return G_SOURCE_REMOVE;
}

intptr_t Proc(host_wnd, uint32_t, uintptr_t, intptr_t) { return 0; }

class Gtk_loop : public ::testing::Test {
 protected:
  void SetUp() override {
    QX_NEED_DISPLAY();
    ASSERT_EQ(pipe(pipe_fds), 0);
    target = Window_create(Proc);
    ready_calls = 0;
    got = 0;
  }
  void TearDown() override {
    Loop_unwatch_fd(pipe_fds[0]);
    for (int& fd : pipe_fds)
      if (fd >= 0) close(fd), fd = -1;
    Gtk_host_close();
    Loop_reset();
  }
};

// A byte written by a toolkit timer while the loop waits wakes the loop
// through the watched descriptor: its ready function posts, and the wait
// ends with that message.
TEST_F(Gtk_loop, WatchedDescriptorWakesTheToolkitWait) {
  Loop_watch_fd(pipe_fds[0], Ready);
  g_timeout_add(100, Write_byte, nullptr);
  host_msg msg{};
  const uint32_t start = Tick_count_ms();
  ASSERT_EQ(Get_message_until(&msg, start + 5000), GM_MESSAGE);
  EXPECT_EQ(msg.msg, static_cast<uint32_t>(HM_USER + 9));
  EXPECT_EQ(msg.wparam, static_cast<uintptr_t>('x'));
  EXPECT_EQ(ready_calls, 1);
  // Nothing more comes: the next wait runs to its deadline.
  EXPECT_EQ(Get_message_until(&msg, Tick_count_ms() + 200), GM_DEADLINE);
  EXPECT_EQ(ready_calls, 1);
}

}  // namespace
