// The value text of alarm log rows, line form and current-value form.
// Expected texts come from the phrase calls.
#include <string>

#include "Database/engine/units_display.h"
#include "Database/engine/vkinds.h"
#include "Database/vkind_ids.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_text.h"

namespace {

class ValueText : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    Init_moi_names();
    alm_lang = 0;
  }
  // Log row `row` (zero-based) of type t from configuration row cfg, whose
  // source is point p of point type pt.
  static void Log_row(int row, int t, float trip, bool active, int cfg, int pt, int p) {
    Db_putval(t, alog_lookup, row + 1);
    Db_putfval(trip, alog_trip_value, row + 1);
    Db_putval(active ? 1 : 0, alog_status, row + 1);
    Db_putval(cfg, alog_config_index, row + 1);
    if (cfg >= NUM_ALARM_ROWS) return;
    Db_putval(t, acfg_lookup, cfg + 1);
    Db_putval(pt, acfg_node_type, cfg + 1);
    Db_putval(p, acfg_bpindex, cfg + 1);
  }
  std::string Line(int row) { return Alarm_text(out, row); }
  std::string Current(int row) { return Alarm_text(out, -1 - row); }
  static std::string P(int id) { return Alarm_phrase(id); }
  static void Analog_point(int p, int sensor) {
    ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, p), DB_AOK);
    ASSERT_EQ(Db_putval(200 + 100 * p + 1, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, p), DB_AOK);
    Db_putval(sensor, anlg_value_type, IDX_BPINDEX, p);
  }
  char out[ALARM_TEXT_SIZE];
};

TEST_F(ValueText, FixedAlarms) {
  Log_row(0, 72, 1.0f, true, NO_ALARM_ROW, 0, 0);
  EXPECT_EQ(Line(0), std::string(12, ' ') + P(PH_NOW) + ": " + P(PH_TRIP));
  EXPECT_EQ(Line(0), "            Now: Trip");
  EXPECT_EQ(Current(0), P(PH_TRIP));
  Db_putval(0, alog_status, 1);
  EXPECT_EQ(Line(0), std::string(12, ' ') + P(PH_NOW) + ": " + P(PH_OK));
  EXPECT_EQ(Current(0), P(PH_OK));
}

TEST_F(ValueText, TripPartsOfTwelveAndMoreAreFollowedDirectly) {
  // A meter current alarm: "at 3000.0Amp" is exactly 12 characters.
  Log_row(0, 213, 3000.0f, true, 5, 6, 1);
  const std::string trip = P(PH_AT) + " 3000.0" + P(PH_AMP);
  ASSERT_EQ(trip.size(), 12u);
  EXPECT_EQ(Line(0).substr(0, 12 + P(PH_NOW).size()), trip + P(PH_NOW));
  // A shorter one is padded to the column.
  Db_putfval(5.0f, alog_trip_value, 1);
  const std::string short_trip = P(PH_AT) + " 5.0" + P(PH_AMP);
  EXPECT_EQ(Line(0).substr(0, 12 + P(PH_NOW).size()),
            short_trip + std::string(12 - short_trip.size(), ' ') + P(PH_NOW));
}

TEST_F(ValueText, WholeNumbersOnAPpmSensorAndFootCandles) {
  int ppm = 0;
  for (int s = 1; s <= 48 && !ppm; ++s)
    if (Sensor_units(s) == 6) ppm = s;
  ASSERT_NE(ppm, 0) << "no ppm sensor type";
  Analog_point(2, ppm);
  Db_putfval(151.2f, anlg_current_value, IDX_BPINDEX, 2);
  Log_row(0, 73, 150.0f, true, 3, 2, 2);
  const std::string unit = Alarm_list_item(LIST_UNITS, 6);
  EXPECT_EQ(Line(0), P(PH_AT) + " 1500" + unit +
                         std::string(12 - (P(PH_AT).size() + 5 + unit.size()), ' ') + P(PH_NOW) +
                         ":1512");
  EXPECT_EQ(Current(0), "1512" + unit);
  // A light-level input shown in foot-candles.
  Analog_point(3, 13);
  Db_putval(1, lite_photo_display_type);
  Log_row(1, 73, 10.0f, true, 4, 2, 3);
  EXPECT_NE(Line(1).find(P(PH_FC)), std::string::npos) << Line(1);
}

TEST_F(ValueText, CountsAndTheTextsWithoutAValue) {
  // A compressor's short-cycle count: its counter.
  Log_row(0, 25, 5.0f, true, 1, 1, 1);
  Db_putval(2, acfg_arg1, 2);
  Db_putval(3, acfg_arg2, 2);
  Db_putval(3, almr_cyc_comp_count, 2, 3);
  EXPECT_EQ(Current(0), "3 " + P(PH_CYCLES));
  const std::string trip = P(PH_AT) + " 5" + P(PH_CYC);
  EXPECT_EQ(Line(0), trip + std::string(12 - trip.size(), ' ') + P(PH_NOW) + ":3");
  EXPECT_EQ(Line(0), "at 5Cyc     Now:3");
  // Type 126 and a rooftop alarm without a field: "---".
  Log_row(1, 126, 150.0f, true, 2, 5, 1);
  EXPECT_EQ(Current(1), "---");
  // Devices without a value: the error text, or one blank.
  Log_row(2, 73, 1.0f, true, 3, 9, 1);  // CM
  const std::string error = std::string(21, ' ') + P(PH_CURRENT_VALUE) + ": " + P(PH_ERROR);
  EXPECT_EQ(Line(2), error);
  EXPECT_EQ(Current(2), error);
  Log_row(3, 73, 1.0f, true, 4, 12, 1);  // CT
  EXPECT_EQ(Line(3), " ");
  // Outside the log: nothing.
  EXPECT_EQ(Line(100), "");
  EXPECT_EQ(Current(100), "");
}

}  // namespace
