// The formula interpreter: line kinds, result lines, rounding, the stores of
// the unit role, and malformed formulas down to random bytes.
#include <random>

#include "cal_env.h"

namespace {

using CalEval = CalTest;

// Line 1 a sensor at 45.3 F, line 2 40.0, line 3 line 1 > line 2, line 4 on
// with line 3, line 5 off with "True".
TEST_F(CalEval, LogicOnAndOffLines) {
  Board_point(2, 5);
  // Values are held in tenths, so 453 is 45.3, and a true result is 10.
  Set_analog_tenths(5, 453);
  Point(1, 2, 31,
        {{77, 7, 5}, {104, 104, 400}, {133, 133, 181, 238, 202}, {145, 145, 183}, {144, 144, 195}});
  Cal_eval_point(1);
  const int values[] = {453, 400, 10, 10, 10};
  const int statuses[] = {1, 1, 1, 1, 5};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Line_value(1, i), values[i - 1]);
    EXPECT_EQ(Line_status(1, i), statuses[i - 1]);
  }
  // Lines after the end of the formula get 5 as well.
  EXPECT_EQ(Line_status(1, 6), 5);
  EXPECT_EQ(Value(1), 10);
  EXPECT_EQ(Status(1), 1);
  // Below 40.0 the "On" line stays inactive and "Off" fires.
  Set_analog_tenths(5, 399);
  Cal_eval_point(1);
  EXPECT_EQ(Line_value(1, 3), 0);
  EXPECT_EQ(Line_status(1, 4), 5);
  EXPECT_EQ(Line_value(1, 5), 0);
  EXPECT_EQ(Line_status(1, 5), 1);
  EXPECT_EQ(Value(1), 0);
}

// Arithmetic in tenths with rounding half away from zero, and the average.
TEST_F(CalEval, ArithmeticAndAverage) {
  struct tc {
    int a, b, c, code, op, want;
  };
  // A product of tenths is divided by 10 again: 25 * 13 = 325 gives 32.5, rounded to 33. A
  // quotient is multiplied by 10 first: 10 * 10 / 30 gives 3.
  const tc cases[] = {
      {25, 40, 0, 131, 247, 100},    // 2.5 * 4.0 = 10.0
      {25, 13, 0, 131, 247, 33},     // 2.5 * 1.3 = 3.25, rounded up
      {-25, 13, 0, 131, 247, -33},   // -3.25, rounded away from zero
      {10, 30, 0, 131, 248, 3},      // 1.0 / 3.0 = 0.3
      {-10, 30, 0, 131, 248, -3},    // -1.0 / 3.0
      {15, 0, 0, 131, 248, 15},      // division by zero keeps the accumulator
      {-25, 40, 0, 131, 247, -100},  // 2.5 * -4.0
      {25, 40, 0, 131, 245, 65},    {25, 40, 0, 131, 246, -15},
      {10, 20, 20, 126, 0, 17},  // Avg of 1.0, 2.0, 2.0 = 1.7
      {-10, -20, -20, 126, 0, -17}, {10, 20, 5, 124, 0, 5},
      {10, 20, 5, 125, 0, 20},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.code << " " << c.op);
    const line third =
        c.code == 131 ? line{131, 131, 181, c.op, 202} : line{c.code, 0, 181, 202, 203};
    Point(2, 4, 41, {{101, 101, c.a}, {101, 101, c.b}, {101, 101, c.c}, third, {154, 0, 195}});
    Cal_eval_point(2);
    EXPECT_EQ(Line_value(2, 4), c.want);
    EXPECT_EQ(Line_status(2, 4), 1);
    EXPECT_EQ(Value(2), c.want);
    EXPECT_EQ(Status(2), 1);
  }
}

TEST_F(CalEval, WithoutResultLineThePointIsErrorAndKeepsItsValue) {
  Db_raw_put(cal_point_value, 123, 3);
  // Both lines are valid, so the error status comes only from the lack of a result line.
  Point(3, 4, 41, {{101, 101, 50}, {101, 101, 60}});
  Cal_eval_point(3);
  EXPECT_EQ(Line_value(3, 2), 60);
  EXPECT_EQ(Value(3), 123);
  EXPECT_EQ(Status(3), 3);
  // A result line that stays inactive is a result line: status 1, value kept.
  Point(3, 2, 31, {{133, 133, 0, 215}, {145, 145, 181}});
  Cal_eval_point(3);
  EXPECT_EQ(Line_status(3, 2), 5);
  EXPECT_EQ(Value(3), 123);
  EXPECT_EQ(Status(3), 1);
}

TEST_F(CalEval, ReceivedPointsAndTheRemoteWindowStoreNothing) {
  Db_raw_put(cal_point_value, 7, 4);
  Db_raw_put(dbsy_point_status_cal, 2, 4);
  // 9 is no status the interpreter gives, so finding it again shows that the line was not stored.
  Db_raw_put(cal_line_status, 9, 4, 1);
  for (int style : {35, 45}) {
    Point(4, 2, style, {{145, 145, 195}});
    Cal_eval_point(4);
    EXPECT_EQ(Line_status(4, 1), 9);
    EXPECT_EQ(Value(4), 7);
  }
  // In this role the line results are stored but the point's value and status are not. TearDown
  // restores the unit type.
  unit_type = JX;
  Point(4, 2, 31, {{145, 145, 195}});
  Cal_eval_point(4);
  EXPECT_EQ(Line_value(4, 1), 10);  // computed for display
  EXPECT_EQ(Value(4), 7);
  EXPECT_EQ(Status(4), 2);
}

// Points read through their board points and other calculated points, with
// the status of their source.
TEST_F(CalEval, PointOperands) {
  Board_point(0, 9);
  Set_digital(9, 1);
  Board_point(2, 12);
  Set_analog_tenths(12, -55);
  Db_raw_put(cal_formula_units, 7, 20);  // analog calculated point 20
  Db_raw_put(cal_point_value, 321, 20);
  Db_raw_put(dbsy_point_status_cal, 2, 20);
  Db_raw_put(cal_formula_units, 2, 21);  // digital calculated point 21
  struct tc {
    line l;
    int value, status;
  };
  const tc cases[] = {
      {{72, 2, 9}, 10, 1},  {{74, 4, 12}, -55, 1}, {{77, 7, -20}, 321, 2},
      {{72, 2, -21}, 0, 0}, {{72, 2, 12}, 0, 3},  // an analog point read as digital
      {{74, 4, 9}, 0, 3},   {{71, 2, 9}, 0, 3},   // an input read as a relay
      {{74, 4, 13}, 0, 3},                        // not allocated
      {{72, 2, -20}, 0, 3}, {{74, 4, -21}, 0, 3},  {{74, 4, -22}, 0, 3},  // units 0
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.l.code << " " << c.l.operand);
    Point(5, 4, 41, {c.l, {151, 0, 195}});
    Cal_eval_point(5);
    EXPECT_EQ(Line_status(5, 1), c.status);
    // A failed read promises no value, only its status.
    if (c.status != 3) {
      EXPECT_EQ(Line_value(5, 1), c.value);
    }
    // For the statuses in this table this is the line's own status.
    EXPECT_EQ(Status(5), c.status == 2 ? 2 : c.status == 0 ? 0 : c.status == 3 ? 3 : 1);
  }
}

// Malformed formulas: the failing lines get 3, the point 3 with its value kept.
TEST_F(CalEval, MalformedFormulas) {
  struct tc {
    const char* what;
    formula f;
    std::vector<int> statuses;  // lines 1.. as expected
  };
  const line n10{101, 101, 10}, n20{101, 101, 20};
  const tc cases[] = {
      {"unknown line code", {{99, 0, 5}, {100}, {250}, {60}}, {3, 3, 3, 3, 5}},
      {"point 0", {{74, 4, 0}}, {3, 5}},
      {"point 256", {{74, 4, 256}}, {3, 5}},
      {"point -97", {{74, 4, -97}}, {3}},
      {"point -32768", {{74, 4, -32768}}, {3}},
      {"refrigerant 39", {n10, {121, 5, 39, 0, 201}}, {1, 3}},
      {"refrigerant -1", {n10, {121, 5, -1, 0, 201}}, {1, 3}},
      {"refrig type 6", {n10, {121, 6, 3, 0, 201}}, {1, 3}},
      {"refrig source line 2 from line 2", {n10, {121, 5, 3, 0, 202}}, {1, 3}},
      {"line 10",
       {n10, n10, n10, n10, n10, n10, n10, n10, n10, n10, {131, 0, 190}},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}},
      {"token line 10", {n10, {131, 0, 181, 245, 210}}, {1, 3}},
      {"later line", {{131, 0, 182}, n10}, {3, 1}},
      {"own line", {n10, {131, 0, 182}}, {1, 3}},
      {"failed line", {{74, 4, 0}, {131, 0, 181}}, {3, 3}},
      {"inactive line", {{133, 133, 0, 215}, {145, 145, 181}, {131, 0, 182}}, {1, 5, 3}},
      {"operator first", {n10, n20, {131, 0, 0, 245, 201}}, {1, 1, 3}},
      {"two operators", {n10, n20, {131, 0, 181, 245, 247, 202}}, {1, 1, 3}},
      {"two operands", {n10, n20, {131, 0, 181, 202}}, {1, 1, 3}},
      {"ends in an operator", {n10, n20, {131, 0, 181, 245}}, {1, 1, 3}},
      {"no operand", {{131, 0, 0}}, {3}},
      {"unknown token", {n10, {131, 0, 181, 245, 150}}, {1, 3}},
      {"unknown first token", {n10, {131, 0, 201}}, {1, 3}},
      {"logic of a number", {n10, {133, 133, 181}}, {1, 3}},
      {"on of a number", {n10, {145, 145, 181}}, {1, 3}},
      {"result of line 10", {n10, {160}}, {1, 3}},
      {"result of a later line", {{152, 0, 195}, n10}, {3, 1}},
      {"min without operands", {n10, {124}}, {1, 3}},
      {"avg of a later line", {n10, {126, 0, 181, 203}, n10}, {1, 3, 1}},
      {"dewpoint humidity line missing", {n10, {122, 0, 181, 0}}, {1, 3}},
      {"schedule on line 13",
       {n10, n10, n10, n10, n10, n10, n10, n10, n10, n10, n10, n10, {114, 0, 800, 0, 127}},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3}},
      {"schedule without continuation", {{114, 0, 800, 0, 127}, n10}, {3, 1}},
      {"32767 cubed",
       {{101, 0, 32767}, {131, 0, 181, 247, 201, 247, 201}, {131, 0, 181, 247, 201}},
       {1, 3, 3}},
      {"32768", {{101, 0, 32767}, {101, 0, 1}, {131, 0, 181, 245, 202}}, {1, 1, 3}},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(c.what);
    cal_result r;
    // Evaluated without the database first, to see the status of each line.
    Cal_eval_formula(c.f.bytes, &r);
    // Only the listed lines are compared; a shorter list leaves the rest of the formula open.
    for (size_t i = 0; i < c.statuses.size(); ++i)
      EXPECT_EQ(r.status[i], c.statuses[i]) << "line " << i + 1;
    EXPECT_EQ(r.overall, 3);
    // Stored: the point is in error and keeps its value.
    Db_raw_put(cal_point_value, -77, 6);
    Point(6, 4, 41, c.f);
    Cal_eval_point(6);
    EXPECT_EQ(Status(6), 3);
    EXPECT_EQ(Value(6), -77);
  }
  // All 13 lines used without a 0 code: every line is read, none beyond.
  formula full{};
  for (int i = 0; i < CAL_LINE_COUNT; ++i) full.Set(i, n10);
  cal_result r;
  Cal_eval_formula(full.bytes, &r);
  EXPECT_EQ(r.status[12], 1);
  EXPECT_FALSE(r.result_lines);
  Point(6, 4, 41, full);
  Cal_eval_point(6);
  EXPECT_EQ(Status(6), 3);  // no result line
  EXPECT_EQ(Value(6), -77);
}

// Random bytes never crash the interpreter: statuses stay 0..7 and every
// value 16 bits.
TEST_F(CalEval, RandomFormulas) {
  // A fixed seed gives the same formulas in each run, so the run number in a failure message is
  // enough to find the formula again.
  std::mt19937 rng(20261214);
  Board_point(2, 3);
  Board_point(0, 4);
  // Points 3 and 6 are digital and the others analog, so random negative operands can meet both
  // kinds.
  for (int n = 1; n <= 8; ++n) Db_raw_put(cal_formula_units, n % 3 == 0 ? 2 : 7, n);
  // Bytes from the code table's neighbourhood as often as plain noise.
  const uint8_t likely[] = {0,   63,  71,  72,  74,  77,  101, 104, 114, 115, 121, 122, 123, 124,
                            125, 126, 131, 133, 140, 144, 145, 151, 153, 181, 182, 183, 195, 201,
                            202, 203, 215, 221, 231, 238, 245, 246, 247, 248, 5,   7};
  auto byte = [&] {
    // Bit 0 chooses between table and noise; the byte itself comes from the higher bits, so the
    // choice does not limit its value.
    const uint32_t r = rng();
    return (r & 1) ? likely[(r >> 1) % sizeof likely] : static_cast<uint8_t>(r >> 8);
  };
  for (int run = 0; run < 100000; ++run) {
    // The cast covers the whole 16-bit range, negative readings included.
    Set_analog_tenths(3, static_cast<int16_t>(rng()));
    Set_digital(4, rng() & 1);
    formula f{};
    for (uint8_t& b : f.bytes) b = byte();
    cal_result r;
    Cal_eval_formula(f.bytes, &r);
    for (int i = 0; i < CAL_LINE_COUNT; ++i) ASSERT_LE(r.status[i], 7) << run;
    ASSERT_LE(r.overall, 3) << run;
  }
}

TEST_F(CalEval, ScheduleWindowAndDays) {
  struct tc {
    int on, off, days, holidays, bit_day, now, want;
  };
  // The on time belongs to the window and the off time does not: 800 gives 10, 1700 gives 0. An
  // off time before the on time spans midnight, so 2200 to 600 includes 2300 and 500, both judged
  // by the current day's bit. The holidays are compared with the high byte of the day bits: 0x0102
  // matches holidays 0x01 but not 0x02.
  const tc cases[] = {
      {800, 1700, 0x02, 0, 0x02, 800, 10},      {800, 1700, 0x02, 0, 0x02, 1700, 0},
      {800, 1700, 0x02, 0, 0x02, 759, 0},       {800, 1700, 0x04, 0, 0x02, 1200, 0},
      {2200, 600, 0x02, 0, 0x02, 2300, 10},     {2200, 600, 0x02, 0, 0x02, 500, 10},
      {2200, 600, 0x02, 0, 0x02, 1200, 0},      {800, 1700, 0x00, 0x01, 0x0102, 1200, 10},
      {800, 1700, 0x00, 0x02, 0x0102, 1200, 0},
  };
  for (const tc& c : cases) {
    SCOPED_TRACE(testing::Message() << c.on << "-" << c.off << " at " << c.now);
    Db_raw_put(syst_current_bit_day, c.bit_day);
    Db_raw_put(syst_current_time, c.now);
    // A schedule takes two lines: on time and days in the first, off time and holidays in the
    // second.
    const formula f{{114, 0, c.on, 0, c.days}, {115, 0, c.off, 0, c.holidays}, {151, 0, 195}};
    EXPECT_EQ(Cal_schedule_value(f.bytes, f.bytes + 8), c.want);
    cal_result r;
    Cal_eval_formula(f.bytes, &r);
    EXPECT_EQ(r.value[0], c.want);
    // The second line only carries data for the first, so it stays inactive.
    EXPECT_EQ(r.status[1], 5);
    EXPECT_TRUE(r.has_result);
    EXPECT_EQ(r.result, c.want);
  }
}

TEST_F(CalEval, RefrigerantAndPsychrometricLines) {
  const formula f{{101, 0, 200},       {101, 0, 500},         {121, 5, 3, 0, 201},
                  {121, 7, 3, 0, 203}, {122, 0, 181, 0, 202}, {123, 0, 181, 0, 202}};
  cal_result r;
  Cal_eval_formula(f.bytes, &r);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(r.status[i], 1) << i;
  EXPECT_EQ(r.value[2], static_cast<int16_t>(std::lround(Sat_psig_from_temp(3, 20.0f) * 10)));
  EXPECT_NEAR(r.value[3], 200, 1);  // back to the temperature
  EXPECT_EQ(r.value[4], static_cast<int16_t>(std::lround(Calc_dewpoint(20.0f, 50.0f) * 10)));
  EXPECT_EQ(r.value[5], static_cast<int16_t>(std::lround(Calc_wetbulb(20.0f, 50.0f) * 10)));
}

}  // namespace
