// The HVAC task: start-up states, the algorithm interval, the countdowns, the
// order of the own-control sequence, the dispatch by control method, the
// shutdown checks and the output step.
#include "hvac_env.h"

#include "control/base/schedules.h"
#include "control/hvac/hvac_timers.h"

namespace {

using captured::Check;

class HvacTask : public HvacTest {};

TEST_F(HvacTask, StartUpStates) {
  Send_start(HVAC_TASK_ID);
  EXPECT_EQ(hvac_state.HVAC_init_message_count, 1);
  EXPECT_EQ(hvac_state.HVAC_timer, 0);  // only the overrides were cleared
  Send_start(HVAC_TASK_ID);
  EXPECT_EQ(hvac_state.HVAC_init_message_count, 2);
  ASSERT_GT(hvac_state.HVAC_timer, 0);
  EXPECT_EQ(Timer_remaining(hvac_state.HVAC_timer), HVAC_PERIOD_TICKS);
  Send_start(HVAC_TASK_ID);  // stops the timer
  EXPECT_EQ(hvac_state.HVAC_init_message_count, 3);
  EXPECT_EQ(Timer_remaining(hvac_state.HVAC_timer), 0);
  const uint32_t passes = hvac_state.hvac_pass_count;
  Run_seconds(5);
  EXPECT_EQ(hvac_state.hvac_pass_count, passes);
  Send_start(HVAC_TASK_ID);  // runs again
  EXPECT_EQ(hvac_state.HVAC_init_message_count, 2);
  Run_seconds(5);
  EXPECT_EQ(hvac_state.hvac_pass_count, passes + 5);
}

// The first start message switches the air handlers' relays off and
// releases their temporary overrides; other relays are not touched.
TEST_F(HvacTask, StartReleasesTheAirHandlerRelays) {
  const char* tags[] = {"AH01FAN", "AH02CL01", "RK01CP01"};
  for (int b = 1; b <= 3; b++) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, 200 + 100 * b + 5, b);
    const parm_def* pd = &parm_defs[Db_pidx(dbsy_digi_ro_bdpt_tag)];
    std::memset(Db_elem_ptr(pd, b - 1), 0, pd->esize);
    std::memcpy(Db_elem_ptr(pd, b - 1), tags[b - 1], std::strlen(tags[b - 1]));
    Override(b, b == 2 ? 2 : 1, 1);
  }
  Send_start(HVAC_TASK_ID);
  EXPECT_EQ(Digital(1), 0);
  EXPECT_EQ(Db_raw_get(digi_override_status, 1), 0);
  EXPECT_EQ(Digital(2), 1);  // the operator's override stays
  EXPECT_EQ(Digital(3), 1);
  EXPECT_EQ(Db_raw_get(digi_override_status, 3), 1);
}

TEST_F(HvacTask, UnitsStartFromTheirStartStatuses) {
  Unit(2, 1, 2);
  Db_putval(0, hvac_ahu_exists, 1);
  Db_putval(9, hvac_fan_status, 1);
  Db_putval(3, hvac_cool_status, 2, 6);
  hvac_state.hvac_units[2].fan_failed = 1;
  hvac_state.hvac_units[2].inv_state = 3;
  Run_control();
  EXPECT_EQ(Db_getval(hvac_fan_status, 1), 9);  // a unit that does not exist keeps its values
  EXPECT_EQ(Db_getval(hvac_status, 2), 4);
  EXPECT_EQ(Db_getval(hvac_fan_status, 2), 2);
  EXPECT_EQ(Db_getval(hvac_damper_status, 2), 3);
  EXPECT_EQ(Db_getval(hvac_cool_status, 2, 6), 8);
  EXPECT_EQ(Db_getval(hvac_heat_status, 2, 4), 4);
  EXPECT_EQ(Db_getval(hvac_aux_heat_status, 2, 5), 4);
  EXPECT_EQ(hvac_state.hvac_units[2].fan_failed, 0);
  EXPECT_EQ(hvac_state.hvac_units[2].inv_state, 0);
  EXPECT_EQ(hvac_timers.unit[2].t[HCD_FAN_LOCKOUT], CD_STOPPED);
}

// The algorithm runs every syst_hvac_algo_interval seconds, the first run one
// interval after start-up.
struct interval_case {
  int interval, seconds, runs;
};
class HvacInterval : public HvacTest, public ::testing::WithParamInterface<interval_case> {};

TEST_P(HvacInterval, RunsAfterEachInterval) {
  const interval_case c = GetParam();
  Unit(1, 1);
  Db_putval(c.interval, syst_hvac_algo_interval);
  Run_control();
  Run_seconds(c.seconds);
  EXPECT_EQ(Count("Hvac_unit_stages"), c.runs);
  EXPECT_EQ(hvac_state.hvac_pass_count, static_cast<uint32_t>(c.seconds));
}
INSTANTIATE_TEST_SUITE_P(Cases, HvacInterval,
                         ::testing::Values(interval_case{3, 2, 0}, interval_case{3, 3, 1},
                                           interval_case{3, 9, 3}, interval_case{1, 1, 1},
                                           interval_case{1, 5, 5}));

TEST_F(HvacTask, Countdowns) {
  uint32_t t = CD_STOPPED;
  EXPECT_TRUE(Cd_start_expired(&t, 0));  // loaded with 0: run out at once
  EXPECT_FALSE(Cd_running(&(t = CD_STOPPED)));
  EXPECT_FALSE(Cd_start_expired(&t, 5));
  EXPECT_FALSE(Cd_start_expired(&t, 1));  // a running countdown is not reloaded
  EXPECT_EQ(t, 5u);
  // An override of 1200 minutes lasts 72,000 s.
  uint32_t* cd = &hvac_timers.unit[3].t[HCD_SETBACK_COOL];
  Cd_start_expired(cd, 1200u * 60u);
  for (int i = 0; i < 71999; i++) Hvac_tick_timers();
  EXPECT_FALSE(Cd_start_expired(cd, 1));
  Hvac_tick_timers();
  EXPECT_TRUE(Cd_start_expired(cd, 1));
  Hvac_tick_timers();  // a countdown that has run out stays at 0
  EXPECT_EQ(*cd, 0u);
  EXPECT_EQ(hvac_timers.unit[3].t[HCD_SETBACK_HEAT], CD_STOPPED);
}

// One algorithm run of an own-control unit, in its order.
TEST_F(HvacTask, OwnControlOrder) {
  Unit(1, 1);
  Db_putval(1, syst_hvac_algo_interval);
  Run_control();
  Run_seconds(1);
  const std::vector<std::string> expected = {
      "Hvac_humidity",         "Hvac_control_temp(1)", "Hvac_control_temp(0)", "Hvac_return_temp",
      "Hvac_supply_temp",      "Hvac_sc4_dewpoints",   "Hvac_building_hours",  "Hvac_unit_stages",
      "Hvac_fan_proof_alarms", "Hvac_shutdowns",       "Hvac_cooling",         "Hvac_heating",
      "Hvac_condenser_fans",   "Hvac_damper",          "Hvac_fan_control",     "Hvac_stage_outputs",
      "Hvac_fan_outputs",      "Hvac_cool_outputs",    "Hvac_heat_outputs",    "Hvac_aux_outputs",
      "Hvac_damper_outputs",   "Hvac_cond_fan_outputs"};
  EXPECT_EQ(trace(), expected);
}

// Units under a controller of their own get their node work at its place;
// without a node, the node work is skipped.
TEST_F(HvacTask, DispatchByMethod) {
  const int methods[] = {2, 4, 5, 6, 7, 4};
  for (int u = 1; u <= 6; u++) Unit(u, methods[u - 1], 6);
  Node(hvac_ct_addr, 1, 2);
  Node(hvac_ct_addr, 2, 3);
  Node(hvcr_addr, 3, 4);
  Node(hvgn_addr, 4, 5);
  Db_putval(1, syst_hvac_algo_interval);
  hvac_state.hvac_pass_count = 9;  // the vendor-network unit is served every tenth pass
  Run_control();
  Run_seconds(1);
  const std::vector<std::string> expected = {
      "Hvac_shutdowns",         "Rtc_read_status(1)",     "Rtc_send_safeties(1)",
      "Ct_send_group_temps(2)", "Ct_send_schedules(2)",   "Hvac_shutdowns",
      "Ct_send_group_temps(3)", "Ct_send_schedules(3)",   "Hvac_shutdowns",
      "Cr_send_inputs(4)",      "Hvac_generic_device(5)", "Hvac_shutdowns"};
  EXPECT_EQ(trace(), expected);
  trace().clear();
  Run_seconds(1);  // pass 11: no vendor-network work
  EXPECT_EQ(Count("Cr_send_inputs(4)"), 0);
  EXPECT_EQ(Count("Hvac_generic_device(5)"), 1);
}

TEST_F(HvacTask, SafetyCountWrapsAtItsInterval) {
  Unit(1, 2);
  Db_putval(3, rtc_safeties_update_interval);
  Db_putval(1, syst_hvac_algo_interval);
  Run_control();
  Run_seconds(2);
  EXPECT_EQ(hvac_state.rtc_safety_count, 2);
  Run_seconds(1);
  EXPECT_EQ(hvac_state.rtc_safety_count, 0);
}

TEST_F(HvacTask, StoreHumidityAlarms) {
  Sensor(glob_inside_humidity, 1, 1);
  Sensor(glob_inside_humidity, 2, 3);
  Set_analog(1, 55.5);
  Set_analog(2, 80.0);
  Set_error(2, 1);  // sensor 3 in error is not checked
  Db_putval(1, syst_hvac_algo_interval);
  Run_control();
  Run_seconds(1);
  EXPECT_EQ(captured::checks, (std::vector<Check>{{alm_type::AH_HI_HUMIDITY, 1, 0, 55.5}}));
}

TEST_F(HvacTask, BuildingHours) {
  struct {
    int open, close, now;
    bool in;
  } cases[] = {{700, 0, 659, false},    {700, 0, 700, true},     {700, 0, 2359, true},
               {700, 0, 0, false},      {700, 2100, 2059, true}, {700, 2100, 2100, false},
               {2200, 600, 2300, true}, {2200, 600, 600, false}, {800, 800, 1200, true}};
  Db_putval(3, syst_current_dow);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.open) + "-" + std::to_string(c.close) + " at " +
                 std::to_string(c.now));
    // Stored as they are: overnight hours are the control's case, whatever the settings' hooks
    // allow.
    Db_raw_put(syst_building_hours_open, c.open, 3);
    Db_raw_put(syst_building_hours_closed, c.close, 3);
    Db_putval(c.now, syst_current_time);
    EXPECT_EQ(Hvac_building_hours(), c.in);
  }
  // A holiday has hours of its own; two holidays at once use the weekday's.
  Db_putval(1200, syst_hol_open_time, 2);
  Db_putval(1300, syst_hol_close_time, 2);
  Db_putval(1230, syst_current_time);
  Db_raw_put(syst_current_bit_day, 0x0200);
  EXPECT_EQ(Get_bit_day_number(), 2);
  EXPECT_TRUE(Hvac_building_hours());
  Db_raw_put(syst_current_bit_day, 0x0600);
  EXPECT_EQ(Get_bit_day_number(), 0);
  EXPECT_TRUE(Hvac_building_hours());  // 800-800 of the weekday: open all day
  Db_putval(1200, syst_building_hours_closed, 3);
  EXPECT_FALSE(Hvac_building_hours());
}

}  // namespace
