// Host loop: windows, posted and sent messages, window timers on the real and
// virtual clocks, quit, modal depth.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/loop.h"

namespace {

struct Seen {
  host_wnd wnd;
  uint32_t msg;
  uintptr_t wparam;
  intptr_t lparam;
  uint32_t at;  // tick-count time
};
std::vector<Seen> seen;

intptr_t Recorder(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  seen.push_back(Seen{wnd, msg, wparam, lparam, Tick_count_ms()});
  return static_cast<intptr_t>(msg) + 1000;
}

class Loop : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock_use_virtual(true, 1000000000);
    Clock_set_virtual_tick(5000);
    Loop_reset();
    seen.clear();
  }
  void TearDown() override {
    Loop_reset();
    Clock_use_virtual(false);
  }

  // Gets and dispatches until nothing is left or the deadline; returns why.
  static int Drain_until(uint32_t deadline) {
    host_msg m;
    for (;;) {
      int r = Get_message_until(&m, deadline);
      if (r != GM_MESSAGE) return r;
      Dispatch_message(&m);
    }
  }
  static std::vector<uint32_t> Messages(uint32_t only = 0) {
    std::vector<uint32_t> out;
    for (const Seen& s : seen)
      if (!only || s.msg == only) out.push_back(s.msg);
    return out;
  }
};

TEST_F(Loop, CreateSendPostDestroy) {
  host_wnd a = Window_create(Recorder, 77);
  ASSERT_NE(a, 0u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, HM_CREATE);
  EXPECT_EQ(seen[0].lparam, 77);
  EXPECT_EQ(Window_create(nullptr), 0u);

  EXPECT_EQ(Send_message(a, HM_USER, 1, 2), HM_USER + 1000);
  EXPECT_EQ(seen.back().wparam, 1u);
  EXPECT_TRUE(Post_message(a, HM_USER + 1, 0, 0));
  EXPECT_TRUE(Post_message(a, HM_USER + 2, 0, 0));
  EXPECT_TRUE(Post_message(0, HM_USER + 3, 0, 0));  // to the thread
  EXPECT_FALSE(Post_message(999, HM_USER, 0, 0));
  EXPECT_EQ(seen.size(), 2u);  // posted ones wait

  host_msg m;
  std::vector<uint32_t> got;
  while (Peek_message(&m)) {
    got.push_back(m.msg);
    Dispatch_message(&m);
  }
  EXPECT_EQ(got, (std::vector<uint32_t>{HM_USER + 1, HM_USER + 2, HM_USER + 3}));
  EXPECT_EQ(seen.size(), 4u);  // the thread message reaches no window

  // Destroying: HM_DESTROY, then its timers and posted messages are gone.
  Post_message(a, HM_USER + 4, 0, 0);
  Set_timer(a, 1, 10);
  int user = 5;
  Window_set_user(a, &user);
  EXPECT_EQ(Window_user(a), &user);
  EXPECT_TRUE(Window_destroy(a));
  EXPECT_EQ(seen.back().msg, HM_DESTROY);
  EXPECT_FALSE(Window_exists(a));
  EXPECT_FALSE(Window_destroy(a));
  EXPECT_EQ(Window_timer_count(), 0);
  EXPECT_FALSE(Peek_message(&m));
  EXPECT_EQ(Send_message(a, HM_USER, 0, 0), 0);
  EXPECT_EQ(Window_user(a), nullptr);
  // Handles are not reused.
  host_wnd b = Window_create(Recorder);
  EXPECT_NE(b, a);
}

TEST_F(Loop, DestroyFromInsideItsOwnDestroyIsIgnored) {
  static int destroys;
  destroys = 0;
  host_wnd w = Window_create([](host_wnd wnd, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
    if (msg == HM_DESTROY) {
      ++destroys;
      Window_destroy(wnd);
    }
    return 0;
  });
  EXPECT_TRUE(Window_destroy(w));
  EXPECT_EQ(destroys, 1);
}

TEST_F(Loop, TimersRankBelowPostedMessagesAndRepeat) {
  host_wnd a = Window_create(Recorder);
  uint32_t t0 = Tick_count_ms();
  ASSERT_TRUE(Set_timer(a, 7, 100));
  EXPECT_FALSE(Set_timer(12345, 7, 100));
  Clock_advance_ms(150);  // due, but a posted message goes first
  Post_message(a, HM_USER, 0, 0);
  EXPECT_EQ(Drain_until(t0 + 450), GM_DEADLINE);
  ASSERT_EQ(Messages(),
            (std::vector<uint32_t>{HM_CREATE, HM_USER, HM_TIMER, HM_TIMER, HM_TIMER, HM_TIMER}));
  // The late first expiry does not make a burst: the next ones keep the grid.
  EXPECT_EQ(seen[2].at - t0, 150u);
  EXPECT_EQ(seen[3].at - t0, 200u);
  EXPECT_EQ(seen[5].at - t0, 400u);
  EXPECT_EQ(seen[5].wparam, 7u);
  EXPECT_EQ(Tick_count_ms() - t0, 450u);
}

TEST_F(Loop, ResettingATimerReplacesItsPeriod) {
  host_wnd a = Window_create(Recorder);
  uint32_t t0 = Tick_count_ms();
  Set_timer(a, 1, 1000);
  Clock_advance_ms(300);
  Set_timer(a, 1, 500);  // restarts: due 500 ms from now
  EXPECT_EQ(Window_timer_count(), 1);
  EXPECT_EQ(Next_timer_due_ms(), 500);
  Drain_until(t0 + 1800);
  std::vector<uint32_t> at;
  for (const Seen& s : seen)
    if (s.msg == HM_TIMER) at.push_back(s.at - t0);
  EXPECT_EQ(at, (std::vector<uint32_t>{800, 1300, 1800}));
  EXPECT_TRUE(Kill_timer(a, 1));
  EXPECT_FALSE(Kill_timer(a, 1));
  EXPECT_EQ(Next_timer_due_ms(), -1);
}

TEST_F(Loop, TimersOfSeveralWindowsInDueOrderTiesBySetOrder) {
  host_wnd a = Window_create(Recorder);
  host_wnd b = Window_create(Recorder);
  uint32_t t0 = Tick_count_ms();
  Set_timer(b, 2, 300);
  Set_timer(a, 1, 300);
  Set_timer(a, 3, 200);
  Drain_until(t0 + 300);
  std::vector<std::pair<host_wnd, uintptr_t>> order;
  for (const Seen& s : seen)
    if (s.msg == HM_TIMER) order.emplace_back(s.wnd, s.wparam);
  EXPECT_EQ(order, (std::vector<std::pair<host_wnd, uintptr_t>>{{a, 3}, {b, 2}, {a, 1}}));
}

TEST_F(Loop, VirtualClockJumpsAcrossTheTickWrap) {
  Clock_set_virtual_tick(0xFFFFFF00u);
  host_wnd a = Window_create(Recorder);
  Set_timer(a, 1, 1000);
  host_msg m;
  EXPECT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_TIMER);
  EXPECT_EQ(Tick_count_ms(), 0xFFFFFF00u + 1000u);
  // Nothing pending and no timer: idle, the clock stays.
  Kill_timer(a, 1);
  uint32_t now = Tick_count_ms();
  EXPECT_EQ(Get_message(&m), GM_IDLE);
  EXPECT_EQ(Tick_count_ms(), now);
  // With a deadline the virtual clock moves to it exactly.
  EXPECT_EQ(Get_message_until(&m, now + 5000), GM_DEADLINE);
  EXPECT_EQ(Tick_count_ms(), now + 5000);
}

TEST_F(Loop, QuitUnwindsEveryLevel) {
  host_wnd a = Window_create(Recorder);
  Set_timer(a, 1, 10);
  Post_message(a, HM_USER, 0, 0);
  Post_quit_message(4);
  Post_quit_message(9);  // the first code stands
  Post_message(a, HM_USER + 1, 0, 0);
  host_msg m;
  // Posted messages still come first, then quit, every time it is asked.
  EXPECT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_USER + 1u);
  EXPECT_EQ(Get_message(&m), GM_QUIT);
  EXPECT_EQ(m.msg, HM_QUIT);
  EXPECT_EQ(m.wparam, 4u);
  EXPECT_EQ(Get_message_until(&m, Tick_count_ms() + 100), GM_QUIT);
  EXPECT_TRUE(Quit_requested());
  EXPECT_EQ(Quit_code(), 4);
  EXPECT_FALSE(Pump_messages());
}

// A stop signal that arrives while the real clock sleeps towards a far
// timer ends the sleep: the loop asks to quit with 128 + the signal.
TEST_F(Loop, StopSignalEndsARealClockWait) {
  Clock_use_virtual(false);
  host_wnd a = Window_create(Recorder);
  Set_timer(a, 1, 60000);
  struct sigaction sa {
  }, old{};
  sa.sa_handler = [](int sig) { Loop_stop_from_signal(sig); };
  sigemptyset(&sa.sa_mask);
  sigaction(SIGUSR1, &sa, &old);
  const pthread_t self = pthread_self();
  std::thread raiser([self] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pthread_kill(self, SIGUSR1);
  });
  const uint32_t t0 = Tick_count_ms();
  host_msg m;
  EXPECT_EQ(Get_message_until(&m, t0 + 30000), GM_QUIT);
  raiser.join();
  sigaction(SIGUSR1, &old, nullptr);
  EXPECT_LT(Tick_count_ms() - t0, 10000u) << "well before the timer or the deadline";
  EXPECT_EQ(Loop_stop_signal(), SIGUSR1);
  EXPECT_EQ(Quit_code(), 128 + SIGUSR1);
  Loop_reset();
  EXPECT_EQ(Loop_stop_signal(), 0);
  Clock_use_virtual(true, 1000000000);
}

TEST_F(Loop, PumpDispatchesWhatIsPendingWithoutWaiting) {
  static host_wnd self;
  self = Window_create([](host_wnd wnd, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
    Recorder(wnd, msg, 0, 0);
    if (msg == HM_USER) Post_quit_message(0);
    return 0;
  });
  Set_timer(self, 1, 50);
  Post_message(self, HM_USER + 1, 0, 0);
  uint32_t t0 = Tick_count_ms();
  EXPECT_TRUE(Pump_messages());
  EXPECT_EQ(Tick_count_ms(), t0);
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{HM_CREATE, HM_USER + 1}));
  Clock_advance_ms(50);
  Post_message(self, HM_USER, 0, 0);
  Post_message(self, HM_USER + 2, 0, 0);
  EXPECT_FALSE(Pump_messages());  // quit asked during the pump: stops at once
  EXPECT_EQ(Messages(), (std::vector<uint32_t>{HM_CREATE, HM_USER + 1, HM_USER}));
}

TEST_F(Loop, ModalDepthNeverNegative) {
  EXPECT_EQ(Modal_depth(), 0);
  Modal_enter();
  Modal_enter();
  EXPECT_EQ(Modal_depth(), 2);
  Modal_leave();
  Modal_leave();
  Modal_leave();
  EXPECT_EQ(Modal_depth(), 0);
}

TEST_F(Loop, RealClockWaitsForTheTimerOrTheIdleHook) {
  Clock_use_virtual(false);
  host_wnd a = Window_create(Recorder);
  Set_timer(a, 1, 20);
  uint32_t t0 = Tick_count_ms();
  host_msg m;
  ASSERT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_TIMER);
  EXPECT_GE(Tick_count_ms() - t0, 20u);
  Kill_timer(a, 1);
  EXPECT_EQ(Get_message(&m), GM_IDLE);

  // An idle-wait hook is asked to wait instead; what it posts is returned.
  static uint32_t asked;
  static host_wnd target;
  asked = 0;
  target = a;
  Loop_set_idle_wait([](uint32_t max_ms) {
    asked = max_ms;
    Post_message(target, HM_USER + 5, 0, 0);
  });
  ASSERT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_USER + 5u);
  EXPECT_EQ(asked, 1000u);
  Loop_set_idle_wait(nullptr);
  Clock_use_virtual(true, 1000000000);
}

TEST_F(Loop, OutsideSourcesAreLookedAtBeforeTimeJumpsAndWhenPumping) {
  static host_wnd target;
  static int polls;
  static int to_post;
  target = Window_create(Recorder);
  polls = 0;
  to_post = 1;
  Loop_set_idle_wait([](uint32_t max_ms) {
    EXPECT_EQ(max_ms, 0u);
    ++polls;
    if (to_post > 0) {
      --to_post;
      Post_message(target, HM_USER + 6, 0, 0);
    }
  });
  Set_timer(target, 1, 1000);
  uint32_t t0 = Tick_count_ms();
  host_msg m;
  ASSERT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_USER + 6u);
  EXPECT_EQ(Tick_count_ms(), t0);
  ASSERT_EQ(Get_message(&m), GM_MESSAGE);
  EXPECT_EQ(m.msg, HM_TIMER);
  EXPECT_EQ(Tick_count_ms() - t0, 1000u);
  to_post = 1;
  EXPECT_TRUE(Pump_messages());
  EXPECT_EQ(seen.back().msg, HM_USER + 6u);
  EXPECT_EQ(polls, 3);
  Loop_set_idle_wait(nullptr);
}

// A descriptor is watched for input and for room to write independently: a
// socket whose peer reads nothing is reported writable only once the peer has
// read, and dropping one interest keeps the other.
TEST_F(Loop, WatchedDescriptorsReportInputAndRoomToWrite) {
  Clock_use_virtual(false);
  int sv[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
  static int readable, writable;
  readable = writable = 0;
  const char block[4096] = {};
  while (send(sv[0], block, sizeof block, MSG_DONTWAIT) > 0) {
  }
  Loop_watch_fd_out(sv[0], [](int fd) {
    ++writable;
    Loop_unwatch_fd_out(fd);
  });
  Loop_watch_fd(sv[0], [](int) { ++readable; });
  EXPECT_EQ(Loop_watched_fd_count(), 1);
  host_msg m;
  EXPECT_EQ(Get_message_until(&m, Tick_count_ms() + 50), GM_DEADLINE);
  EXPECT_EQ(writable, 0) << "full";
  EXPECT_EQ(readable, 0) << "nothing sent to it";
  char sink[8192];
  while (read(sv[1], sink, sizeof sink) > 0) {
  }
  EXPECT_EQ(Get_message_until(&m, Tick_count_ms() + 100), GM_DEADLINE);
  EXPECT_EQ(writable, 1) << "room again";
  // Input alone: data arrives, room to write is no longer asked about.
  EXPECT_EQ(Loop_watched_fd_count(), 1);
  writable = 0;
  ASSERT_EQ(write(sv[1], "x", 1), 1);
  EXPECT_EQ(Get_message_until(&m, Tick_count_ms() + 50), GM_DEADLINE);
  EXPECT_GT(readable, 0);
  EXPECT_EQ(writable, 0);
  Loop_unwatch_fd(sv[0]);
  EXPECT_EQ(Loop_watched_fd_count(), 0);
  close(sv[0]);
  close(sv[1]);
  Clock_use_virtual(true, 1000000000);
}

}  // namespace
