// Manual overrides (timed with and without interrupt, untimed, type 3, the
// idle first minute) and the generic node points.
#include "bool_env.h"
#include "devices/device_slot.h"

namespace {

// Switches one manual override with digital input 47 and checks its effect on a zone, the AHU and
// the input's LED. The fixture lets override 1 act on zone 2 and AHU 1 and sets the clock past the
// idle first minute. Tests write the input with Press(), call Manual_overrides() through Runs()
// and read the results back from the database. The last test covers the generic node points
// instead.
class ManualOverrides : public BoolTest {
 protected:
  void SetUp() override {
    BoolTest::SetUp();
    Zone(1, 1, 2);
    Zone(2, 1, 2);
    Db_putval(1, hvac_num_of_ahu);
    Db_putval(1, movr_number_of_overrides);
    Input(movr_oi_index, 47, 1);
    Db_putval(1, movr_zones_selected, 1, 2);
    Db_putval(1, movr_units_selected, 1, 1);
    Db_putval(100, syst_current_on_sec);
  }
  static void Press(int v) { Put_digi_current_value(static_cast<uint8_t>(v), IDX_BPINDEX, 47); }
  static int Zone_override(int z) { return Db_getval(lite_manager_override, z); }
  static int Ahu_override() { return Db_getval(hvac_manager_override, 1); }
  static int Led() { return Db_getval(digi_led_status, IDX_BPINDEX, 47); }
  // Runs of every 5 seconds.
  static void Runs(int n) {
    for (int i = 0; i < n; i++) Manual_overrides();
  }
};

TEST_F(ManualOverrides, TargetsByType) {
  // Type 0 reaches the zone, 1 the AHU and 2 both. Type 3 touches neither, yet its LED still
  // follows the input.
  const struct { int type, zone, ahu; } cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 1}, {3, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    Db_putval(c.type, movr_type, 1);
    Press(1);
    Runs(1);
    EXPECT_EQ(Zone_override(2), c.zone);
    EXPECT_EQ(Zone_override(1), 0);  // not selected
    EXPECT_EQ(Ahu_override(), c.ahu);
    EXPECT_EQ(Led(), 1);
    Press(0);
    Runs(1);
    EXPECT_EQ(Zone_override(2), 0);
    EXPECT_EQ(Ahu_override(), 0);
    EXPECT_EQ(Led(), 0);
  }
}

TEST_F(ManualOverrides, TimedOverrideHoldsItsHours) {
  Db_putval(1, movr_timed_override_enable, 1);
  Db_putval(1, movr_duration_hours, 1);
  Press(1);
  Runs(1);
  EXPECT_EQ(Db_getval(movr_timer_remaining, 1), 3600);
  Press(0);  // released at once: the input is held on
  EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 47), 1);
  // The first run only loaded 3600 s. These 719 runs take off 5 s each, 3600 - 3595 = 5, so the
  // override is still on.
  Runs(3600 / 5 - 1);
  EXPECT_EQ(Zone_override(2), 1);
  Runs(1);  // 5 s left: released
  EXPECT_EQ(Zone_override(2), 0);
  EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 47), 0);
  EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 47), 0);
  Runs(1);
  EXPECT_EQ(Db_getval(movr_previous_status, 1), 0);
  EXPECT_EQ(Db_getval(movr_timer_remaining, 1), 0);
  // With interrupt: the release ends it at once.
  Db_putval(1, movr_interrupt_enable, 1);
  Press(1);
  // 50 s is far short of the hour, so the end below comes from the release and not from the timer.
  Runs(10);
  EXPECT_EQ(Zone_override(2), 1);
  Press(0);
  Runs(1);
  EXPECT_EQ(Zone_override(2), 0);
  EXPECT_EQ(Db_getval(movr_timer_remaining, 1), 0);
}

TEST_F(ManualOverrides, IdleTheFirstMinuteAndUnallocatedSkipped) {
  Db_putval(59, syst_current_on_sec);
  Press(1);
  Runs(1);
  EXPECT_EQ(Zone_override(2), 0);
  Db_putval(60, syst_current_on_sec);
  // The press from the idle minute is not lost, as the input is still on at 60 s.
  Runs(1);
  EXPECT_EQ(Zone_override(2), 1);
  Db_raw_put(movr_oi_index, 0, 1);  // the point is no longer allocated
  Press(0);
  Runs(1);
  // The release goes unseen: a skipped override keeps its last state.
  EXPECT_EQ(Zone_override(2), 1);
}

TEST_F(ManualOverrides, GenericNodePoints) {
  const int node = 5;
  Db_raw_put(octl_generic_file_idx, 1, node);
  Sensor(octl_generic_si_bdpt, 63, node);
  Db_raw_put(octl_generic_si_bdpt, 63, node, 1);
  Db_raw_put(octl_generic_si_bdpt_alloc, 7, node, 1);
  Db_raw_put(octl_generic_oi_bdpt, 48, node, 1);
  Db_raw_put(dbsy_digi_oi_bdpt_num, Code(48), 48);
  Db_raw_put(octl_generic_oi_bdpt_alloc, 8, node, 1);
  Db_raw_put(octl_generic_value, 215, node, 7);
  Db_raw_put(octl_generic_value, 5, node, 8);
  // With the flag at 0 the raw 215 reads as 21.5, with 1 as 215. The raw 5 is on for value type 0
  // and off for 14 and 12.
  const struct {
    uint8_t flag4;
    int vtype;
    float analog;
    int digital;
  } cases[] = {{0, 0, 21.5f, 1}, {1, 14, 215.0f, 0}, {0, 12, 21.5f, 0}};
  for (const auto& c : cases) {
    device_slots[0].param_flag4[7 - 1] = c.flag4;
    Db_raw_put(digi_value_type, c.vtype, 48);
    Generic_node_points_update();
    EXPECT_FLOAT_EQ(Db_getfval(anlg_current_value, IDX_BPINDEX, 63), c.analog);
    EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 48), c.digital) << c.vtype;
  }
  device_slots[0].param_flag4[7 - 1] = 0;
}

}  // namespace
