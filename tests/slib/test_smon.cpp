// The start-up supervisor: the start order, the control tasks on the network
// reports, the daylight-saving switch and the network time entry.
#include <cctype>
#include <ostream>
#include <string>

#include "Database/engine/index_codes.h"
#include "clock_test_env.h"

namespace {

class Smon : public Clock_test {
 protected:
  // Recorders everywhere except the supervisor itself (real) and the rows
  // listed; the I/O network task runs as it is and is recorded.
  void Install(std::initializer_list<int> without = {ROW_DEML}) {
    Install_recorders(without);
    Set_task_procedure(ROW_SMON, Smon_task);
    Set_task_procedure(ROW_IOID, Ioid_recorded);
  }

  // A data message to the supervisor.
  void Send_to_smon(func_code fc, int body0 = -1, uint16_t rcvr = 208, uint8_t cmdret = 2) {
    msg_buf* m = New_msg(fc);
    m->rcvr = rcvr;
    m->sndr = 213;
    m->cmdret = cmdret;
    if (body0 >= 0) {
      m->len = 1;
      m->body[0] = static_cast<uint8_t>(body0);
    }
    ajsend(SMON_TASK_ID, 2, &m);
  }
};

TEST_F(Smon, StartsEveryTaskInTheDocumentedOrderAndTheControlTasksOnNetworkUp) {
  Install();
  std::vector<uint8_t> db_ready_at_start;
  for (int id : {213, 207})
    actions()[id] = [&](msg_buf*) { db_ready_at_start.push_back(ok_to_access_db); };
  this_unit_addr = 0;
  Db_startup_reset();
  ok_to_access_db = 0;
  Kernel_db_install(nullptr);

  Init_tasking();

  const std::vector<int> expected = {209, 201, 213, 207, 200, 212, 209, 210, 206,
                                     214, 201, 211, 213, 207, 205, 204, 203};
  EXPECT_EQ(Run_ids(), expected);
  for (const Task_run& r : runs()) {
    EXPECT_EQ(r.copy.kind, MSG_INIT) << r.id;
    EXPECT_EQ(r.copy.trans, 13);
    EXPECT_EQ(r.copy.sndr, 208);
    EXPECT_EQ(Msg_priority(&r.copy), 2);
    EXPECT_EQ(r.copy.len, 1);
    EXPECT_EQ(r.copy.body[0], 0);
    EXPECT_EQ(r.depth, 3) << "task " << r.id << " did not run nested in the supervisor";
  }
  // The database starts after the first I/O network start, before the clock.
  EXPECT_EQ(db_ready_at_start, (std::vector<uint8_t>{0, 1, 1, 1}));
  EXPECT_EQ(tasking.task_queue_len, 0);
  EXPECT_TRUE(Smon_started());
  EXPECT_EQ(system_bootup, 0);
  EXPECT_EQ(Smon_state().control_started, 1);
  EXPECT_EQ(Kernel_db_get(KP_SYST_IO_NETWORK_STATUS), 255);
  EXPECT_GT(Timer_remaining(Smon_state().timer_id), 0) << "one-second timer armed";
  // The demand-limit start finds no procedure and is freed quietly.
  EXPECT_EQ(Log_capture_take().find("ERROR"), std::string::npos);
}

TEST_F(Smon, RemoteWindowStartsOnlyTheScreenAndTheDatabaseInterface) {
  Install();
  unit_type = JX;
  static std::vector<std::tuple<int, int, int>> connects;
  connects.clear();
  smon_link.send_to_connected_unit = [](func_code fc, const uint8_t*, task_id s, task_id r) {
    connects.emplace_back(Fc_wire(fc), Task_byte(s), Task_byte(r));
  };
  Init_tasking();
  smon_link.send_to_connected_unit = nullptr;
  // Only tasks that also run in the remote role receive their messages.
  EXPECT_EQ(Run_ids(), (std::vector<int>{201, 200}));
  EXPECT_EQ(ok_to_access_db, 1);
  ASSERT_EQ(connects.size(), 1u);
  EXPECT_EQ(connects[0], std::make_tuple(int{Fc_wire(FC_CONNECT)}, 208, 200));
}

TEST_F(Smon, NetworkUpStartsTheControlTasksOnceAndARestartAgain) {
  Install();
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);

  Send_to_smon(FC_NETWORK_UP);
  Send_to_smon(FC_NETWORK_UP);
  EXPECT_EQ(Run_ids(), (std::vector<int>{205, 204, 203}));

  runs().clear();
  Send_to_smon(FC_NETWORK_RESTARTED, 1);
  ASSERT_EQ(Run_ids(), (std::vector<int>{205, 204, 203, 213}));
  const msg_buf& a = runs()[3].copy;
  EXPECT_EQ(a.fc, FC_NET_RESTART_ACK);
  EXPECT_EQ(a.kind, MSG_DATA);
  EXPECT_EQ(a.cmdret, 2);
  EXPECT_EQ(a.sndr, 208);
  EXPECT_EQ(a.rcvr, 213);
  EXPECT_EQ(a.trans, 78);
  EXPECT_EQ(Msg_priority(&a), 3);
  EXPECT_EQ(a.len, 0);
  EXPECT_EQ(Smon_state().control_started, 0);
  // The screen that asked for the rescan opens its status dialog.
  EXPECT_EQ(Kernel_db_get(KP_SYST_PENDING_DIALOG_SNUM), 990207);

  // The restart cleared the mark: the next network-up report starts them.
  runs().clear();
  Send_to_smon(FC_NETWORK_UP);
  EXPECT_EQ(Run_ids(), (std::vector<int>{205, 204, 203}));
}

TEST_F(Smon, RestartReportsAnsweredOrFreedByStatusAndBody) {
  struct Case {
    const char* what;
    int32_t status;
    int body0;
    uint16_t rcvr;
    uint8_t cmdret;
    func_code answer;  // the answer to IOID, FC_NONE none
  } cases[] = {
      {"restart not asked", 255, 0, 208, 2, FC_NET_RESTART_NAK},
      {"network not up", 253, 1, 208, 2, FC_NONE},
      {"another unit's supervisor", 255, 1, 3 * 256 + 208, 2, FC_NONE},
      {"no receiver answer", 255, 1, 208, RET_NO_RECEIVER, FC_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Install();
    runs().clear();
    Smon_reset();
    Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
    Send_to_smon(FC_NETWORK_UP);
    runs().clear();
    Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, c.status);
    Send_to_smon(FC_NETWORK_RESTARTED, c.body0, c.rcvr, c.cmdret);
    auto to_ioid = Runs_of(213);
    if (c.answer != FC_NONE) {
      ASSERT_EQ(to_ioid.size(), 1u);
      EXPECT_EQ(to_ioid[0].copy.fc, c.answer);
    } else {
      EXPECT_TRUE(to_ioid.empty());
    }
    EXPECT_TRUE(Runs_of(205).empty()) << "control tasks restarted";
    EXPECT_EQ(Smon_state().control_started, 1);
  }
}

TEST_F(Smon, StartMessageToATaskWithoutProcedureIsFreed) {
  Install({ROW_DEML, ROW_REFR});
  const int live = Msgbuf_live_count();
  EXPECT_EQ(Send_init(DEML_TASK_ID), 0);
  EXPECT_EQ(Send_init(REFR_TASK_ID), 0);
  EXPECT_EQ(Msgbuf_live_count(), live);
  EXPECT_TRUE(runs().empty());
}

TEST_F(Smon, SecondScreenStartWaitsForTheScreensFirstStage) {
  Install();
  static int stage = 0;
  static int polled = 0;
  stage = 0;
  polled = 0;
  util_link.mmi_init_counter = [] {
    if (++polled == 3) stage = 1;
    return stage;
  };
  Send_init(MMIT_TASK_ID);  // first: at once
  EXPECT_EQ(polled, 0);
  Send_init(MMIT_TASK_ID);  // second: only once the first stage is done
  util_link.mmi_init_counter = nullptr;
  EXPECT_EQ(polled, 3);
  EXPECT_EQ(Run_ids(), (std::vector<int>{201, 201}));
}

TEST_F(Smon, TimerChecksTheSwitchEveryFifthTickAndServesASerialRestart) {
  Install();
  // Stored as they are: a changed rule is also sent to the other units, and
  // only this unit's own tasks are counted here.
  Db_raw_put(syst_dst_sf_month, 3);
  Db_raw_put(syst_dst_sf_week, 5);
  Db_raw_put(syst_dst_sf_day, 7);
  Db_raw_put(syst_dst_sf_time, 200);
  Put(syst_dst_active, 0);
  Set_unit_clock(2009, 3, 29, 1, 59, 57);
  Smon_timer_arm();
  Smon_request_serial_restart();
  // Ticks 1..4 do nothing; the fifth (at 02:00:02) sees the switch moment.
  Run_message_loop_for(1050);
  EXPECT_EQ(Run_ids(), (std::vector<int>{210, 211}));
  runs().clear();
  Run_message_loop_for(4000);
  auto to_clock = Runs_of(207);
  ASSERT_EQ(to_clock.size(), 1u);
  EXPECT_EQ(to_clock[0].copy.fc, FC_SET_TIME);
  EXPECT_EQ(to_clock[0].copy.body[2], 3);
  // A configured network time source turns the rule off.
  runs().clear();
  Put(ethe_ntp, 1);
  Set_unit_clock(2009, 3, 29, 2, 0, 0);
  Run_message_loop_for(6000);
  EXPECT_TRUE(Runs_of(207).empty());
}

struct Dst_case {
  const char* what;
  int year, month, day, hour, minute;
  int enable, active;
  int result;
  int hour_byte;  // of the set-time message, -1 none
  int minute_sent;
};

// Cases print and are named by their text, never by their bytes (which
// would put a memory address into the test's name).
void PrintTo(const Dst_case& c, std::ostream* os) { *os << c.what; }
std::string Case_name(const ::testing::TestParamInfo<Dst_case>& info) {
  std::string name;
  bool upper = true;
  for (const char* p = info.param.what; *p; p++) {
    if (!isalnum(static_cast<unsigned char>(*p))) {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(toupper(static_cast<unsigned char>(*p))) : *p;
    upper = false;
  }
  return name;
}

class Dst_switch_rule : public Smon, public ::testing::WithParamInterface<Dst_case> {};

TEST_P(Dst_switch_rule, SendsOneSetTimeAtTheRulesMoment) {
  const Dst_case& c = GetParam();
  Install();
  // Spring: March, last Sunday, 02:00. Fall back: October, last Sunday, 03:00.
  Put(syst_dst_sf_month, 3);
  Put(syst_dst_sf_week, 5);
  Put(syst_dst_sf_day, 7);
  Put(syst_dst_sf_time, 200);
  Put(syst_dst_fb_month, 10);
  Put(syst_dst_fb_week, 5);
  Put(syst_dst_fb_day, 7);
  Put(syst_dst_fb_time, 300);
  Put(syst_dst_enable, c.enable);
  Put(syst_dst_active, c.active);
  Set_unit_clock(c.year, c.month, c.day, c.hour, c.minute, 0);

  EXPECT_EQ(Dst_switch(), c.result);
  auto to_clock = Runs_of(207);
  if (c.hour_byte < 0) {
    EXPECT_TRUE(to_clock.empty());
    return;
  }
  ASSERT_EQ(to_clock.size(), 1u);
  const msg_buf& m = to_clock[0].copy;
  EXPECT_EQ(m.kind, MSG_DATA);
  EXPECT_EQ(m.fc, FC_SET_TIME);
  EXPECT_EQ(m.sndr, 208);
  EXPECT_EQ(m.rcvr, 207);
  EXPECT_EQ(m.trans, 1);
  EXPECT_EQ(m.cmdret, 2);
  EXPECT_EQ(Msg_priority(&m), 1);
  ASSERT_EQ(m.len, 12);
  const uint8_t expected[12] = {0,
                                static_cast<uint8_t>(c.minute_sent),
                                static_cast<uint8_t>(c.hour_byte),
                                static_cast<uint8_t>(c.day),
                                static_cast<uint8_t>(c.month),
                                static_cast<uint8_t>(c.year % 100),
                                7,
                                20,
                                0,
                                0,
                                0,
                                0};
  EXPECT_EQ(0, memcmp(m.body, expected, 12));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Dst_switch_rule,
    ::testing::Values(Dst_case{"spring, last Sunday of March", 2009, 3, 29, 2, 0, 1, 0, 0, 3, 0},
                      Dst_case{"spring, disabled", 2009, 3, 29, 2, 0, 0, 0, -1, -1, 0},
                      Dst_case{"spring, already active", 2009, 3, 29, 2, 0, 1, 1, 0, -1, 0},
                      Dst_case{"spring, a minute later", 2009, 3, 29, 2, 1, 1, 0, 0, -1, 0},
                      Dst_case{"spring, a Sunday that is not the last", 2009, 3, 22, 2, 0, 1, 0, 0,
                               -1, 0},
                      Dst_case{"fall back, marked", 2009, 10, 25, 3, 0, 1, 1, 0, 102, 0},
                      Dst_case{"fall back, not active", 2009, 10, 25, 3, 0, 1, 0, 0, -1, 0}),
    Case_name);

// With the real clock task: the switch moves the unit clock once, and the
// checks that follow (every five seconds) no longer match.
TEST_F(Smon, RuleMovesTheClockOnceThroughTheClockTask) {
  struct Case {
    const char* what;
    int month, day, hour, minute, second, active;
    int run_secs;
    int end_hour, end_active;
  } cases[] = {
      {"spring forward", 3, 29, 1, 59, 50, 0, 120, 3, 1},
      {"fall back, and the repeated hour is not set back again", 10, 25, 2, 59, 50, 1, 3720, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Smon_reset();
    Rtim_reset();
    Install();
    Set_task_procedure(ROW_RTIM, [](msg_buf* msg) {
      runs().push_back(
          Task_run{Task_byte(Current_task_id()), msg->fc, tasking.task_stack_len, *msg});
      Rtim_task(msg);
    });
    runs().clear();
    // Last Sunday of March at 02:00, last Sunday of October at 03:00.
    Put(syst_dst_sf_month, 3);
    Put(syst_dst_sf_week, 5);
    Put(syst_dst_sf_time, 200);
    Put(syst_dst_fb_month, 10);
    Put(syst_dst_fb_week, 5);
    Put(syst_dst_fb_time, 300);
    Put(syst_dst_active, c.active);
    Set_unit_clock(2009, c.month, c.day, c.hour, c.minute, c.second);
    Send_init(RTIM_TASK_ID);
    Smon_timer_arm();

    Run_message_loop_for(static_cast<uint32_t>(c.run_secs) * 1000u);

    int set_times = 0;
    for (const Task_run& r : Runs_of(207))
      set_times += r.copy.kind == MSG_DATA && r.copy.fc == FC_SET_TIME;
    EXPECT_EQ(set_times, 1);
    date_time now{};
    Get_pc_clock(&now);
    EXPECT_EQ(now.day, c.day);
    EXPECT_EQ(now.hour, c.end_hour);
    EXPECT_LE(now.minute, 2);
    EXPECT_EQ(Get(syst_dst_active), c.end_active);
    // The next case starts without this one's timers.
    Timer_delete(Smon_state().timer_id);
    Timer_delete(rtc_timer_id);
    Clock_set_offset_secs(0);
  }
}

TEST(Smon_progress, PhraseFormatTakesOneTextAndNothingElse) {
  const struct {
    const char* format;
    const char* arg;
    size_t size;
    const char* expected;
  } cases[] = {
      {"Starting %s...", "RS-485", 64, "Starting RS-485..."},
      {"%s %s", "A", 64, "A %s"},                       // only the first takes the argument
      {"%d%% of %s at %x", "B", 64, "%d% of B at %x"},  // no other conversion reads anything
      {"no argument", "C", 64, "no argument"},
      {"%s", nullptr, 64, ""},
      {"Starting %s", "RS-485", 12, "Starting RS"},  // cut to the buffer
      {"trailing %", "D", 64, "trailing %"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    char out[64];
    memset(out, 'x', sizeof out);
    Smon_progress_text(out, c.size, c.format, c.arg);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST_F(Smon, NetworkTimeAddsTheSummerHourAndIsForwarded) {
  Install();
  std::string view;
  static std::string* sink = nullptr;
  sink = &view;
  smon_link.view_print = [](const char* t) { *sink += t; };
  Put(syst_dst_enable, 1);
  Put(syst_dst_active, 1);
  date_time t{30, 15, 9, 1, 7, 9, 3, 20};
  Ntp_adjust(&t);
  smon_link.view_print = nullptr;
  EXPECT_EQ(view.rfind("NTP adjust @ ", 0), 0u) << view;
  auto to_clock = Runs_of(207);
  ASSERT_EQ(to_clock.size(), 1u);
  EXPECT_EQ(to_clock[0].copy.trans, 0);
  EXPECT_EQ(to_clock[0].copy.body[2], 10);
  EXPECT_EQ(to_clock[0].copy.body[1], 15);
}

}  // namespace

namespace {

// The whole start-up with the real supervisor, clock task and I/O network
// task, then a day and an hour of unit time on the virtual clock.
TEST_F(Smon, UnitRunsADayOnTheVirtualClock) {
  Install_recorders({ROW_DEML, ROW_R485, ROW_R232, ROW_ETHR, ROW_DBIF});
  Smon_install_tasks();
  Ioid_install_task();
  Db_startup_reset();
  Set_unit_clock(2009, 3, 29, 14, 5, 7);
  Init_tasking();
  EXPECT_EQ(Runs_of(205).size(), 1u) << "refrigeration started on network up";
  EXPECT_EQ(Get(syst_current_day), 29);
  Put(digi_current_value, 1, 3);

  Run_message_loop_for(90000u * 1000u);

  date_time now{};
  Get_pc_clock(&now);
  EXPECT_EQ(now.day, 30);
  EXPECT_EQ(now.hour, 15);
  EXPECT_EQ(Get(syst_current_day), 30);
  EXPECT_EQ(Get(syst_current_dow), 1);
  EXPECT_EQ(Get(syst_current_time), now.hour * 100 + now.minute);
  EXPECT_EQ(Get(syst_stat_day), 30);
  // Runtime of point 3: the minutes on the 29th, then those of the 30th.
  EXPECT_NEAR(Get(digi_stat_runtime_yesterday, 3), 9 * 60 + 55, 2);
  EXPECT_NEAR(Get(digi_stat_runtime_today, 3), 15 * 60 + 5, 2);
  EXPECT_EQ(Get(syst_dst_active), 1);
  EXPECT_EQ(Runs_of(205).size(), 1u);
  EXPECT_EQ(Log_capture_take().find("ERROR"), std::string::npos);
}

}  // namespace
