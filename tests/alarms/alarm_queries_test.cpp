// Questions to the alarm log: an alarm active among the last rows, the alarm
// state of a point (acknowledged or not, first row in row order), lighting
// zones and meters.
#include "alarms/alarm_queries.h"
#include "alarm_env.h"

namespace {

class AlarmQueries : public AlarmTest {
 protected:
  // Log row p (1..100) of type t with its indices, status and acknowledgement.
  static void Row(int p, int t, int a1, int a2, int status, int ack = 0, int klass = 2,
                  int cfg = 0xFFFF) {
    Db_putval(t, alog_lookup, p);
    Db_putval(a1, alog_arg1, p);
    Db_putval(a2, alog_arg2, p);
    Db_putval(0, alog_arg3, p);
    Db_putval(status, alog_status, p);
    Db_putval(ack, alog_acknowledge, p);
    Db_putval(klass, alog_class, p);
    Db_putval(cfg, alog_config_index, p);
  }
  static void Log_state(int count, int cursor) {
    Db_putval(count, alog_count);
    Db_putval(cursor, alog_cursor);
  }
  static bp_addr Point(int ptype, int bpidx, int node = 0) {
    bp_addr a{};
    a.ptype = Pt_of_row(ptype);
    a.bpidx = static_cast<uint8_t>(bpidx);
    a.node = static_cast<uint8_t>(node);
    return a;
  }
};

TEST_F(AlarmQueries, ActiveLooksOnlyAtTheLastCountRows) {
  EXPECT_FALSE(Alarm_is_active(72, 0, 0, 0));  // empty log
  Row(100, 72, 0, 0, 1);
  Row(50, 71, 9, 0, 1);
  Log_state(1, 0);  // one row, just before cursor 0: row 100
  EXPECT_TRUE(Alarm_is_active(72, 0, 0, 0));
  EXPECT_FALSE(Alarm_is_active(71, 9, 0, 0));  // row 50 is beyond the count
  EXPECT_FALSE(Alarm_is_active(72, 1, 0, 0));  // other indices
  Log_state(51, 0);
  EXPECT_TRUE(Alarm_is_active(71, 9, 0, 0));
  Row(50, 71, 9, 0, 0);
  EXPECT_FALSE(Alarm_is_active(71, 9, 0, 0));  // cleared
}

TEST_F(AlarmQueries, PointStateByFirstActiveRow) {
  Db_putval(2, acfg_node_type, 4);  // configuration row 3: SI point 9
  Db_putval(9, acfg_bpindex, 4);
  const bp_addr si9 = Point(2, 9);
  EXPECT_EQ(Point_alarm_state(si9, -1, false), 0);
  Row(3, 73, 0, 0, 0, 0, 2, 3);  // cleared rows never match
  EXPECT_EQ(Point_alarm_state(si9, -1, false), 0);
  Row(4, 73, 0, 0, 1, 77, 2, 3);
  EXPECT_EQ(Point_alarm_state(si9, -1, false), 5);
  Row(2, 71, 9, 0, 1);  // fixed sensor failure of SI 9, not acknowledged, earlier row
  EXPECT_EQ(Point_alarm_state(si9, -1, false), 1);
  EXPECT_TRUE(Point_has_alarm(si9));
  EXPECT_FALSE(Point_has_alarm(Point(2, 8)));
  EXPECT_FALSE(Point_has_alarm(Point(3, 9)));
}

TEST_F(AlarmQueries, PointKindsOfNodeAndSystemAlarms) {
  struct point_case {
    int t, a1, a2;
    bp_addr point;
    bool match;
  };
  bp_addr calc = Point(22, 0);
  calc.point = 7;
  const point_case cases[] = {
      {2, 5, 0, Point(4, 5), true},        // case controller
      {2, 5, 0, Point(4, 6), false},       // another node
      {118, 9, 0, Point(9, 9), true},      // compressor protection: group 9
      {141, 11, 0, Point(11, 11), true},   // DM
      {69, 6, 21, Point(5, 3, 21), true},  // node communication: kind a1 - 1, address a2
      {69, 6, 21, Point(4, 3, 21), false}, {184, 7, 0, calc, true},  // calculated point 7
  };
  for (const point_case& c : cases) {
    Row(1, c.t, c.a1, c.a2, 1, 0, 12);
    EXPECT_EQ(Point_alarm_state(c.point, -1, false), c.match ? 1 : 0) << c.t;
  }
}

TEST_F(AlarmQueries, ZonesAndMeters) {
  Row(5, 191, 3, 0, 1, 0, 24);
  EXPECT_TRUE(Lighting_zone_alarm_active(3));
  EXPECT_FALSE(Lighting_zone_alarm_active(4));
  Row(6, 207, 2, 1, 1, 0, 27);
  EXPECT_TRUE(Meter_alarm_active(2));
  EXPECT_FALSE(Meter_alarm_active(1));
  Row(6, 207, 2, 1, 0, 0, 27);
  EXPECT_FALSE(Meter_alarm_active(2));
}

}  // namespace
