// The clock task: clock parameters, jumps and timestamp shifts, holidays and
// day bits, the set-time message, the minute statistics and the midnight
// roll-over, the broadcasts to the field controllers, daylight saving by rule.
#include "clock_test_env.h"

#include "devices/node_msg.h"

namespace {

std::vector<msg_buf> node_msgs;
void Capture_node_msg(const msg_buf* m) { node_msgs.push_back(*m); }

class Rtim : public Clock_test {
 protected:
  void SetUp() override {
    Clock_test::SetUp();
    Install_recorders({ROW_DEML, ROW_IOID});
    Set_task_procedure(ROW_RTIM, Rtim_task);
    node_msgs.clear();
    node_msg_capture = Capture_node_msg;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    rtim_clock_offset_changed = nullptr;
    Clock_test::TearDown();
  }

  void Start_clock_task(int starts = 2) {
    for (int i = 0; i < starts; ++i) Send_init(RTIM_TASK_ID);
    runs().clear();
  }

  // Set-time message to the clock task.
  void Send_set_time(const uint8_t body[12], uint8_t trans, uint16_t len = 12) {
    msg_buf* m = New_msg(FC_SET_TIME);
    m->rcvr = 207;
    m->sndr = 100 * 256 + 200;
    m->trans = trans;
    m->cmdret = 2;
    m->len = len;
    memcpy(m->body, body, 12);
    ajsend(RTIM_TASK_ID, 1, &m);
  }

  static date_time Now() {
    date_time t{};
    Get_pc_clock(&t);
    return t;
  }
};

TEST_F(Rtim, ClockParametersFollowTheUnitClock) {
  Set_unit_clock(2009, 3, 29, 14, 5, 7);  // a Sunday
  Read_clock(0);
  date_time dt{7, 5, 14, 29, 3, 9, 7, 20};
  const struct {
    int32_t pnum;
    int32_t value;
  } expected[] = {
      {syst_current_year, 2009},
      {syst_current_month, 3},
      {syst_current_day, 29},
      {syst_current_dow, 7},
      {syst_current_time, 1405},
      {syst_current_day_min, 845},
      {syst_current_day_sec, 50707},
      {syst_current_min_sec, 7},
      {syst_current_bit_day, 1},
      {syst_current_tot_sec, static_cast<int32_t>(Secs_of_date(&dt))},
  };
  for (const auto& e : expected) EXPECT_EQ(Get(e.pnum), e.value) << e.pnum;

  Set_unit_clock(2012, 2, 29, 23, 59, 59);  // a Wednesday of a leap year
  Read_clock(0);
  date_time leap{59, 59, 23, 29, 2, 12, 3, 20};
  EXPECT_EQ(Get(syst_current_tot_sec), static_cast<int32_t>(Secs_of_date(&leap)));
  EXPECT_EQ(Get(syst_current_bit_day), 1 << 3);
  EXPECT_EQ(Get(syst_current_time), 2359);
}

TEST_F(Rtim, JumpsShiftTheStoredTimestampsByTheJumpLessTheRunningSecond) {
  struct Case {
    int delta;
    int on_advance;
    int shift;
  } cases[] = {
      {0, 0, 0}, {1, 1, 0}, {20, 20, 0}, {30, 30, 0}, {31, 1, 30}, {-1, 1, -2}, {-3600, 1, -3601},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    Put(digi_last_change, 1000000, 5);
    Put(digi_last_change, 0, 6);
    Put(cal_last_change, 500000, 3);
    Put(mis_ro_end_of_delay, 2000000, 2);
    Put(mis_ro_next_end_of_delay, 2000000);
    Read_clock(1);
    const int32_t on = Get(syst_current_on_sec);
    Clock_set_offset_secs(Clock_offset_secs() + c.delta);
    Read_clock(1);
    EXPECT_EQ(Get(syst_current_on_sec) - on, c.on_advance);
    EXPECT_EQ(Get(digi_last_change, 5), 1000000 + c.shift);
    EXPECT_EQ(Get(digi_last_change, 6), 0) << "a zero timestamp stays zero";
    EXPECT_EQ(Get(cal_last_change, 3), 500000 + c.shift);
    EXPECT_EQ(Get(mis_ro_end_of_delay, 2), 2000000 + c.shift);
    if (c.shift) {
      EXPECT_EQ(Get(mis_ro_next_end_of_delay), 0);
    }
    // Synchronised again: the next normal second moves nothing.
    Read_clock(1);
    EXPECT_EQ(Get(digi_last_change, 5), 1000000 + c.shift);
  }
}

TEST_F(Rtim, HolidayPeriodsReplaceTheWeekdayBit) {
  // Period 1: 24..26 December. Period 3: 20 December .. 5 January never
  // matches (it would cross the year). Period 2: 22 December alone; period 4:
  // 21..23 December.
  const int periods[4][4] = {{12, 24, 12, 26}, {12, 22, 12, 22}, {12, 20, 1, 5}, {12, 21, 12, 23}};
  for (int k = 1; k <= 4; ++k) {
    Put(syst_hol_config, 1, k);
    Put(syst_hol_start_month, periods[k - 1][0], k);
    Put(syst_hol_start_day, periods[k - 1][1], k);
    Put(syst_hol_end_month, periods[k - 1][2], k);
    Put(syst_hol_end_day, periods[k - 1][3], k);
  }
  const struct {
    int month, day, bits, day_code;
  } cases[] = {
      {12, 25, 1 << 8, 7},                // Friday, period 1 alone
      {12, 26, 1 << 8, 7},                // last day of period 1
      {12, 27, 1 << 0, 0},                // Sunday, no period
      {12, 23, 1 << 11, 10},              // Wednesday, period 4 alone
      {12, 22, (1 << 9) | (1 << 11), 2},  // Tuesday, two periods: the weekday
      {12, 20, 1 << 0, 0},                // Sunday: period 3 never matches
      {1, 3, 1 << 0, 0},
      {11, 24, 1 << 2, 2},  // Tuesday
  };
  Put(refr_num_of_sctn_groups, 1);
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "-" << c.day);
    Set_unit_clock(c.month == 1 ? 2010 : 2009, c.month, c.day, 10, 30);
    Read_clock(0);
    EXPECT_EQ(Get(syst_current_bit_day), c.bits);
    node_msgs.clear();
    Send_day_info();
    ASSERT_EQ(node_msgs.size(), 1u);
    EXPECT_EQ(node_msgs[0].body[3], c.day_code);
  }
}

TEST_F(Rtim, DayInfoAndBuildingHoursGoToTheFieldControllers) {
  Start_clock_task();
  Set_unit_clock(2009, 3, 31, 7, 45);  // a Tuesday
  Read_clock(0);
  // Not sent while there are no suction groups, or the network is down.
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  Send_day_info();
  Put(refr_num_of_sctn_groups, 2);
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 0);
  Send_day_info();
  Rtim_set_day_info(0);
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  Send_day_info();
  EXPECT_TRUE(node_msgs.empty());
  Rtim_set_day_info(1);
  Send_day_info();
  ASSERT_EQ(node_msgs.size(), 1u);
  const msg_buf& d = node_msgs[0];
  EXPECT_EQ(d.fc, FC_ZMX);
  EXPECT_EQ(d.rcvr, 1);
  EXPECT_EQ(d.sndr, 207);
  EXPECT_EQ(d.subaddr, 0xFF);
  EXPECT_EQ(d.trans, 23);
  EXPECT_EQ(d.cmdret, 2);
  ASSERT_EQ(d.len, 4);
  const uint8_t day_body[4] = {165, 745 & 0xFF, 745 >> 8, 2};
  EXPECT_EQ(0, memcmp(d.body, day_body, 4));

  // Building hours: only when an air handler asks for them (method 2).
  node_msgs.clear();
  Put(hvac_num_of_ahu, 2);
  Put(hvac_cntl_mthd, 2, 3);  // beyond the count: does not count
  Send_building_hours();
  EXPECT_TRUE(node_msgs.empty());
  Put(hvac_cntl_mthd, 2, 2);
  Put(syst_building_hours_open, 630, 2);
  Put(syst_building_hours_closed, 2130, 2);
  Send_building_hours();
  ASSERT_EQ(node_msgs.size(), 1u);
  const msg_buf& b = node_msgs[0];
  EXPECT_EQ(b.fc, FC_RT);
  EXPECT_EQ(b.rcvr, 1);
  EXPECT_EQ(b.sndr, 207);
  // The store-hours record (open, close, day code), then the time and day code.
  ASSERT_EQ(b.len, 10);
  const uint8_t hours_body[10] = {243, 630 & 0xFF, 630 >> 8,   2130 & 0xFF, 2130 >> 8,
                                  2,   165,        745 & 0xFF, 745 >> 8,    2};
  EXPECT_EQ(0, memcmp(b.body, hours_body, 10));
}

TEST_F(Rtim, BroadcastsAlternateThirtyAndThreeHundredThirtySecondsApart) {
  Put(refr_num_of_sctn_groups, 1);
  Put(hvac_num_of_ahu, 1);
  Put(hvac_cntl_mthd, 2, 1);
  Kernel_db_put(KP_SYST_IO_NETWORK_STATUS, 0, 0, 255);
  Start_clock_task();
  const int32_t t0 = Get(syst_current_on_sec);
  std::vector<std::pair<int, int32_t>> sent;
  node_msg_capture = [](const msg_buf* m) { node_msgs.push_back(*m); };
  for (int s = 0; s < 400; ++s) {
    size_t before = node_msgs.size();
    Run_message_loop_for(1000);
    for (size_t i = before; i < node_msgs.size(); ++i)
      sent.emplace_back(Fc_wire(node_msgs[i].fc), Get(syst_current_on_sec) - t0);
  }
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].first, 0xFF);
  EXPECT_EQ(sent[1].first, 254);
  EXPECT_EQ(sent[2].first, 0xFF);
  EXPECT_NEAR(sent[0].second, 30, 1);
  EXPECT_NEAR(sent[1].second - sent[0].second, 30, 1);
  EXPECT_NEAR(sent[2].second - sent[1].second, 330, 1);
}

TEST_F(Rtim, SetTimeWithTheFallBackMarkSetsTheClockAndClearsSummerTime) {
  Start_clock_task();
  Put(syst_num_of_connected_units, 2);
  Put(syst_uconn_info, 21, 2);  // a PC session on node 101, link 1
  Put(syst_dst_active, 1);
  static int64_t saved_offset = -1;
  saved_offset = -1;
  rtim_clock_offset_changed = [](int64_t o) { saved_offset = o; };

  date_time fb{0, 30, 102, 25, 10, 9, 7, 20};
  uint8_t body[12];
  Set_time_body(body, &fb);
  Send_set_time(body, 0);

  const date_time now = Now();
  EXPECT_EQ(now.hour, 2);
  EXPECT_EQ(now.minute, 30);
  EXPECT_EQ(now.day, 25);
  EXPECT_EQ(now.month, 10);
  EXPECT_EQ(Get(syst_current_time), 230);
  EXPECT_EQ(Get(syst_dst_active), 0);
  EXPECT_EQ(g_bTimeChanged, 1);
  EXPECT_EQ(saved_offset, Clock_offset_secs());
  EXPECT_NE(saved_offset, 0);

  // To the session (node 101) and on to all units (node 200), both through
  // the RS-485 link task.
  auto out = Runs_of(211);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].copy.rcvr, 101 * 256 + 207);
  EXPECT_EQ(out[0].copy.fc, FC_SET_TIME);
  EXPECT_EQ(out[0].copy.body[2], 102);
  EXPECT_EQ(out[0].copy.body[1], 30);
  EXPECT_EQ(out[1].copy.rcvr, 200 * 256 + 207);
  EXPECT_EQ(out[1].copy.trans, 1);
  EXPECT_EQ(out[1].copy.sndr, 207);
  EXPECT_EQ(0, memcmp(out[1].copy.body, body, 12));

  // From another unit's clock task (trans 1): not forwarded again; without
  // the mark the flag follows the rule (by default March week 2 to October
  // week 1, Sundays at 02:00: July is summer).
  runs().clear();
  date_time summer{0, 0, 12, 15, 7, 9, 3, 20};
  Set_time_body(body, &summer);
  Send_set_time(body, 1);
  out = Runs_of(211);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].copy.rcvr, 101 * 256 + 207);
  EXPECT_EQ(Get(syst_dst_active), 1);
  EXPECT_EQ(Get(syst_current_time), 1200);
}

TEST_F(Rtim, InvalidSetTimeLeavesTheClockAndStillUpdatesTheFlag) {
  Start_clock_task();
  Put(syst_num_of_connected_units, 2);
  Put(syst_uconn_info, 21, 2);
  Put(syst_dst_sf_month, 4);  // 29 March is winter by this rule
  const uint8_t bad_date[12] = {0, 0, 25, 31, 2, 9, 1, 20, 0, 0, 0, 0};
  // A valid date, but the message says only 4 of its bytes are there.
  const uint8_t valid_date[12] = {0, 30, 10, 1, 7, 9, 3, 20, 0, 0, 0, 0};
  const struct {
    const char* what;
    const uint8_t* body;
    uint16_t len;
    const char* log;
  } cases[] = {
      {"not a date", bad_date, 12, "ERROR: set time ignored (invalid date"},
      {"body too short", valid_date, 4, "ERROR: set time ignored (body of 4 bytes)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runs().clear();
    Put(syst_dst_active, 1);
    const int64_t offset = Clock_offset_secs();
    Send_set_time(c.body, 0, c.len);
    EXPECT_EQ(Clock_offset_secs(), offset);
    EXPECT_TRUE(Runs_of(211).empty());
    EXPECT_EQ(Get(syst_dst_active), 0);
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR", log.find("ERROR") + 1), std::string::npos) << "one line: " << log;
  }
}

// Seconds since 1970 pass 2^31 in January 2038: the s32 clock parameters
// wrap, and running seconds, jumps and shifts stay right.
TEST_F(Rtim, ClockKeepsCountingPast2038) {
  date_time t{};
  Date_of_secs(&t, 0x80000000u - 10);
  Set_unit_clock(t.century * 100 + t.year, t.month, t.day, t.hour, t.minute, t.second);
  Read_clock(1);  // the move to 2038 is a jump
  Read_clock(1);
  Put(digi_last_change, 0x7FFFFFF0, 5);
  const int32_t on = Get(syst_current_on_sec);
  Clock_set_offset_secs(Clock_offset_secs() + 20);
  Read_clock(1);
  date_time now{};
  Get_pc_clock(&now);
  EXPECT_EQ(Get(syst_current_tot_sec), static_cast<int32_t>(Secs_of_date(&now)));
  EXPECT_LT(Get(syst_current_tot_sec), 0) << "past 2^31";
  EXPECT_EQ(Get(syst_current_on_sec), on + 20);
  EXPECT_EQ(Get(digi_last_change, 5), 0x7FFFFFF0);
  Clock_set_offset_secs(Clock_offset_secs() + 31);
  Read_clock(1);
  EXPECT_EQ(Get(syst_current_on_sec), on + 21);
  EXPECT_EQ(Get(digi_last_change, 5), static_cast<int32_t>(0x7FFFFFF0u + 30u));
}

TEST_F(Rtim, RemoteWindowKeepsTheUnitsClockAsAnOffset) {
  unit_type = JX;
  Start_clock_task(1);
  const int64_t host = Unit_local_secs();
  date_time t{};
  Date_of_secs(&t, static_cast<uint32_t>(host - 3600));
  uint8_t body[12];
  Set_time_body(body, &t);
  Send_set_time(body, 1);
  EXPECT_EQ(unit_clock_offset, 3600);
  EXPECT_EQ(Clock_offset_secs(), 0) << "the remote window never moves its own clock";
  const date_time now = Now();
  EXPECT_EQ(now.hour, t.hour);
  unit_clock_offset = 0;
}

TEST_F(Rtim, MinuteWorkCountsRuntimesAndRollsTheDayOver) {
  Set_unit_clock(2009, 3, 29, 10, 0);
  Read_clock(0);
  Put(syst_stat_day, 28);
  Put(digi_stat_runtime_today, 100, 4);
  Put(digi_stat_cyc_today, 7, 4);
  Put(digi_current_value, 1, 4);
  Put(digi_stat_runtime_today, 1440, 9);  // full day: no more
  Put(digi_current_value, 1, 9);
  Put(rfct_temp_cntl_vo, 7, 1, 2);
  Put(rfct_algo_status, 0, 1, 2);
  Put(anlg_stat_avg_today, 40, 7);
  Put(anlg_stat_avgtime_today, 3, 7);
  Put(anlg_current_value, 50, 7);
  Put(lite_powerlink_state, 1, 2, 3);
  Put(lite_pstat_runtime_today, 12, 2, 3);
  Put(lite_cutler_state, 1, 5, 42);
  Put(lite_zone_status, 1, 1);  // off
  Put(lite_zone_status, 5, 2);  // burglar override counts as on
  Put(lite_zstat_runtime_today, 33, 2);

  Rtim_minute_work();

  EXPECT_EQ(Get(syst_stat_day), 29);
  EXPECT_EQ(Get(digi_stat_runtime_yesterday, 4), 100);
  EXPECT_EQ(Get(digi_stat_cyc_yesterday, 4), 7);
  EXPECT_EQ(Get(digi_stat_cyc_today, 4), 0);
  EXPECT_EQ(Get(digi_stat_runtime_today, 4), 1);
  EXPECT_EQ(Get(digi_stat_total_runtime, 4), 1);
  EXPECT_EQ(Get(digi_stat_maint_mins, 4), 1);
  // Rolled to 0 at the new day, then counted.
  EXPECT_EQ(Get(digi_stat_runtime_today, 9), 1);
  EXPECT_EQ(Get(digi_stat_runtime_yesterday, 9), 1440);
  EXPECT_EQ(Get(anlg_stat_avg_yesterday, 7), 40);
  EXPECT_EQ(Get(anlg_stat_avgtime_today, 7), 1);
  EXPECT_EQ(Get(anlg_stat_avg_today, 7), 50);
  EXPECT_EQ(Get(anlg_stat_runtime_today, 7), 1);
  EXPECT_EQ(Get(lite_pstat_runtime_yesterday, 2, 3), 12);
  EXPECT_EQ(Get(lite_pstat_runtime_today, 2, 3), 1);
  EXPECT_EQ(Get(lite_pstat_total_runtime, 2, 3), 1);
  EXPECT_EQ(Get(lite_cstat_maint_mins, 5, 42), 1);
  EXPECT_EQ(Get(lite_zstat_runtime_today, 1), 0);
  EXPECT_EQ(Get(lite_zstat_runtime_yesterday, 2), 33);
  EXPECT_EQ(Get(lite_zstat_runtime_today, 2), 1);

  // The same day: no roll-over; the average runs on.
  Put(anlg_current_value, 20, 7);
  Put(digi_stat_runtime_today, 1440, 9);
  Rtim_minute_work();
  EXPECT_EQ(Get(digi_stat_runtime_yesterday, 4), 100);
  EXPECT_EQ(Get(digi_stat_runtime_today, 4), 2);
  EXPECT_EQ(Get(digi_stat_runtime_today, 9), 1440);
  EXPECT_EQ(Get(digi_stat_total_runtime, 9), 1);
  EXPECT_EQ(Get(anlg_stat_avgtime_today, 7), 2);
  EXPECT_EQ(Get(anlg_stat_avg_today, 7), 35);
}

TEST_F(Rtim, VirtualClockCrossesMidnight) {
  Set_unit_clock(2009, 3, 29, 23, 58, 30);  // Sunday
  Put(digi_current_value, 1, 1);
  Start_clock_task();
  EXPECT_EQ(Get(syst_current_time), 2358);
  Run_message_loop_for(150 * 1000);
  const date_time now = Now();
  EXPECT_EQ(now.day, 30);
  EXPECT_EQ(Get(syst_current_day), 30);
  EXPECT_EQ(Get(syst_current_dow), 1);
  EXPECT_EQ(Get(syst_current_bit_day), 1 << 1);
  EXPECT_EQ(Get(syst_current_time), now.hour * 100 + now.minute);
  EXPECT_EQ(Get(syst_current_day_min), now.hour * 60 + now.minute);
  EXPECT_EQ(Get(syst_stat_day), 30) << "the minute work rolled the day";
  EXPECT_GE(Get(digi_stat_runtime_yesterday, 1), 1);
  EXPECT_GE(Get(digi_stat_runtime_today, 1), 1);
  // The midnight reading sends the time to the clock tasks of all units.
  int midnight = 0;
  for (const Task_run& r : Runs_of(211))
    if (r.copy.fc == FC_SET_TIME && r.copy.rcvr == 200 * 256 + 207) {
      ++midnight;
      EXPECT_EQ(r.copy.body[2], 0);
      EXPECT_EQ(r.copy.body[1], 0);
      EXPECT_EQ(r.copy.body[3], 30);
    }
  EXPECT_EQ(midnight, 1);
}

struct Dst_at_case {
  int year, month, day, hour, minute;
  int expected;
};

TEST_F(Rtim, DaylightSavingByTheRule) {
  // US rule: March, second Sunday, 02:00; November, first Sunday, 02:00.
  Put(syst_dst_sf_month, 3);
  Put(syst_dst_sf_week, 2);
  Put(syst_dst_sf_day, 7);
  Put(syst_dst_sf_time, 200);
  Put(syst_dst_fb_month, 11);
  Put(syst_dst_fb_week, 1);
  Put(syst_dst_fb_day, 7);
  Put(syst_dst_fb_time, 200);
  const Dst_at_case cases[] = {
      {2009, 3, 8, 1, 59, 0},
      {2009, 3, 8, 2, 0, 1},
      {2009, 3, 7, 23, 0, 0},
      {2009, 3, 9, 0, 0, 1},
      {2009, 11, 1, 1, 59, 1},
      {2009, 11, 1, 2, 0, 0},
      {2009, 10, 31, 12, 0, 1},
      {2009, 11, 2, 0, 0, 0},
      {2009, 1, 15, 12, 0, 0},
      {2009, 7, 4, 12, 0, 1},
      {2009, 12, 31, 23, 0, 0},
      // 2010: 14 March and 7 November; 2020 (leap year): 8 March, 1 November.
      {2010, 3, 14, 2, 0, 1},
      {2010, 3, 13, 2, 0, 0},
      {2010, 11, 7, 1, 0, 1},
      {2020, 3, 8, 2, 0, 1},
      {2020, 11, 1, 2, 0, 0},
  };
  for (const Dst_at_case& c : cases) {
    date_time t{0,
                static_cast<uint8_t>(c.minute),
                static_cast<uint8_t>(c.hour),
                static_cast<uint8_t>(c.day),
                static_cast<uint8_t>(c.month),
                static_cast<uint8_t>(c.year % 100),
                0,
                20};
    EXPECT_EQ(Is_dst_at(Secs_of_date(&t)), c.expected)
        << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
  }
  // The last-weekday rule (5) and a southern rule (spring in October, fall
  // back in April, first Sundays at 02:00 and 03:00).
  Put(syst_dst_sf_week, 5);
  date_time last{0, 0, 2, 29, 3, 9, 0, 20};
  date_time before{0, 0, 2, 22, 3, 9, 0, 20};
  EXPECT_EQ(Is_dst_at(Secs_of_date(&last)), 1);
  EXPECT_EQ(Is_dst_at(Secs_of_date(&before)), 0);
  Put(syst_dst_sf_month, 10);
  Put(syst_dst_sf_week, 1);
  Put(syst_dst_fb_month, 4);
  Put(syst_dst_fb_time, 300);
  const Dst_at_case south[] = {
      {2009, 1, 10, 12, 0, 1}, {2009, 6, 10, 12, 0, 0}, {2009, 4, 5, 2, 59, 1},
      {2009, 4, 5, 3, 0, 0},   {2009, 10, 4, 1, 59, 0}, {2009, 10, 4, 2, 0, 1},
  };
  for (const Dst_at_case& c : south) {
    date_time t{0,
                static_cast<uint8_t>(c.minute),
                static_cast<uint8_t>(c.hour),
                static_cast<uint8_t>(c.day),
                static_cast<uint8_t>(c.month),
                static_cast<uint8_t>(c.year % 100),
                0,
                20};
    EXPECT_EQ(Is_dst_at(Secs_of_date(&t)), c.expected)
        << "south " << c.month << "-" << c.day << " " << c.hour << ":" << c.minute;
  }
}

TEST_F(Rtim, LocalAndUtcByZoneAndRule) {
  Put(syst_dst_sf_month, 3);
  Put(syst_dst_sf_week, 2);
  Put(syst_dst_fb_month, 11);
  Put(syst_dst_fb_week, 1);
  Put(syst_utc_time_zone_offset, -530);
  date_time winter{0, 0, 12, 15, 1, 9, 0, 20};
  date_time summer{0, 0, 12, 15, 7, 9, 0, 20};
  const uint32_t w = Secs_of_date(&winter), s = Secs_of_date(&summer);
  EXPECT_EQ(Utc_of_local(w), w + 5 * 3600 + 30 * 60);
  EXPECT_EQ(Utc_of_local(s), s + 5 * 3600 + 30 * 60 - 3600);
  EXPECT_EQ(Local_of_utc(Utc_of_local(w)), w);
  EXPECT_EQ(Local_of_utc(Utc_of_local(s)), s);
  EXPECT_EQ(Utc_of_local(0), 0u);
  EXPECT_EQ(Local_of_utc(0), 0u);
}

TEST_F(Rtim, UpdateFlagFollowsTheRuleEvenWhenDisabled) {
  Put(syst_dst_enable, 0);
  Set_unit_clock(2009, 7, 1, 12, 0);
  Put(syst_dst_active, 0);
  EXPECT_EQ(Update_dst_flag(), 1);
  EXPECT_EQ(Get(syst_dst_active), 1);
  unit_type = JX;
  Set_unit_clock(2009, 1, 1, 12, 0);
  Update_dst_flag();
  EXPECT_EQ(Get(syst_dst_active), 1) << "the remote window keeps the unit's flag";
}

TEST_F(Rtim, RuleChangesUpdateTheFlagAtOnce) {
  // Sunday 2009-11-01 01:30; the rule falls back in October (the clear's
  // initialiser sets November).
  Set_unit_clock(2009, 11, 1, 1, 30);
  Put(syst_dst_fb_month, 10);
  Update_dst_flag();
  ASSERT_EQ(Get(syst_dst_active), 0);
  struct rule_put {
    int32_t pnum;
    int value;
    int active;
  };
  // Each put flips the flag, so a parameter whose hook is missing fails.
  const rule_put puts[] = {
      {syst_dst_fb_month, 11, 1},  // first Sunday of November, 02:00: not yet
      {syst_dst_fb_time, 100, 0},  // 01:00: already back
      {syst_dst_fb_week, 5, 1},    // the last Sunday, 29 November
      {syst_dst_fb_week, 1, 0},    // the first Sunday again: back
      {syst_dst_fb_day, 1, 1},     // first Monday, 2 November
      {syst_dst_sf_month, 11, 0},  // spring forward on the second Sunday, 8 November
      {syst_dst_sf_week, 1, 0},    // the first Sunday at 02:00: not yet
      {syst_dst_sf_time, 100, 1},  // at 01:00: already forward
      {syst_dst_sf_day, 1, 0},     // the first Monday
      {syst_dst_sf_day, 7, 1},     // the first Sunday again
      {syst_dst_sf_week, 2, 0},    // the second Sunday
  };
  for (const rule_put& p : puts) {
    SCOPED_TRACE(testing::Message() << p.pnum << " = " << p.value);
    Put(p.pnum, p.value);
    EXPECT_EQ(Get(syst_dst_active), p.active);
  }
  // The remote window keeps the unit's flag.
  unit_type = JX;
  Put(syst_dst_sf_week, 1);
  EXPECT_EQ(Get(syst_dst_active), 0);
}

TEST_F(Rtim, SunTimes) {
  double rise = 0, set = 0;
  // Equator at the equinox: about twelve hours of sun around 12:00 UTC.
  ASSERT_EQ(Sun_times(2009, 3, 20, 0.0, 0.0, -35.0 / 60.0, true, &rise, &set), 0);
  EXPECT_NEAR(rise, 6.0, 0.2);
  EXPECT_NEAR(set, 18.1, 0.2);
  EXPECT_NEAR(Sun_day_length(2009, 3, 20, 0.0, 0.0, -35.0 / 60.0, true), 12.1, 0.2);
  // Polar night and midnight sun at 78 N.
  EXPECT_EQ(Sun_times(2009, 12, 21, 15.0, 78.0, -35.0 / 60.0, true, &rise, &set), -1);
  EXPECT_EQ(Sun_times(2009, 6, 21, 15.0, 78.0, -35.0 / 60.0, true, &rise, &set), 1);
  EXPECT_EQ(Sun_day_length(2009, 12, 21, 15.0, 78.0, -35.0 / 60.0, true), 0.0);
  EXPECT_EQ(Sun_day_length(2009, 6, 21, 15.0, 78.0, -35.0 / 60.0, true), 24.0);
  Sun_report();
  EXPECT_NE(Log_capture_take().find("Sun rises "), std::string::npos);
}

}  // namespace
