// Dependency tables of the calculation objects: evaluation order, the sets of
// dependants, and the cutting of invalid references and cycles.
#include "runtime_fixture.h"

class DependTest : public RuntimeTest {
 protected:
  // Calculated point p in use (units 2 digital, 5 analog psi).
  // The units as a loaded database holds them (their hook would bring the
  // Generic formula of the kind).
  static void Use(int32_t p, int units = 2) { Db_raw_put(cal_formula_units, units, p); }
  static int32_t Order(int n) { return Db_getval(cal_depend_order, n); }
  static int32_t Stamp(int32_t pnum) { return Db_raw_get(quik_prc, Db_pidx(pnum) + 1); }
};

TEST_F(DependTest, InputsAreEvaluatedFirst) {
  // Point 2 drives digital board point 4; point 1 reads it.
  Use(1);
  Use(2);
  Set_code(0, 4, 65002);
  Set_line(1, 1, 72, 4);
  Set_line(1, 2, 140);
  Db_rebuild_io_tables();
  EXPECT_EQ(Order(1), 2);
  EXPECT_EQ(Order(2), 1);
  EXPECT_EQ(Order(3), 0);
  EXPECT_EQ(Bits(dbsy_calc_pt_pending), 2);
  EXPECT_TRUE(Bit(dbsy_calc_pt_pending, 0) && Bit(dbsy_calc_pt_pending, 1));
  EXPECT_TRUE(Bit(cal_recalc_per_calpt, 0, 2));
  EXPECT_EQ(Bits(cal_recalc_per_calpt, 2), 1);
  EXPECT_TRUE(Bit(cal_depend_per_calpt, 0, 2));
  EXPECT_TRUE(Bit(cal_depend_per_bpidx, 0, 2, 4));
  EXPECT_TRUE(Bit(cal_recalc_per_bpidx, 0, 2, 4));
  EXPECT_EQ(Bits(cal_recalc_per_calpt, 1), 0);
  EXPECT_EQ(Operand(1, 1), 4);
}

TEST_F(DependTest, SelfReferenceAndCyclesAreCut) {
  // Point 1 reads its own board point 4.
  Use(1);
  Set_code(0, 4, 65001);
  Set_line(1, 1, 72, 4);
  Set_line(1, 2, 140);
  const int32_t before = Stamp(cal_formula_line);
  ASSERT_NE(before, 0) << "cal_formula_line keeps a change stamp";
  Db_rebuild_io_tables();
  EXPECT_EQ(Operand(1, 1), 0);
  EXPECT_EQ(Stamp(cal_formula_line), before + 1);
  EXPECT_EQ(Order(1), 1);

  // Points 2 and 3 read each other's board points: the second reference met
  // closes the cycle and is cut; both are still evaluated.
  Use(2);
  Use(3);
  Set_code(0, 5, 65002);
  Set_code(0, 6, 65003);
  Set_line(2, 1, 72, 6);
  Set_line(3, 1, 72, 5);
  Db_rebuild_io_tables();
  EXPECT_EQ(Operand(2, 1), 6);
  EXPECT_EQ(Operand(3, 1), 0);
  EXPECT_EQ(Order(1), 1);
  EXPECT_EQ(Order(2), 3);
  EXPECT_EQ(Order(3), 2);
}

TEST_F(DependTest, InvalidReferencesAreCleared) {
  Use(1);
  Use(4, 5);                          // analog
  Set_code(2, 9, 200 + 100 * 2 + 3);  // an SI, not an OI
  const struct {
    int code;
    int16_t ref;
    bool kept;
  } lines[] = {
      {72, -4, false},                     // an analog point read as digital
      {75, -4, true},                      // read as analog
      {72, -5, false},                     // a point not in use
      {72, -97, false},                    // beyond the calculated points
      {72, 9, false},                      // the board point is of another type
      {74, 9, true},    {74, 256, false},  // beyond the board points
      {72, 30, false},                     // not allocated
      {'r', 0, true},                      // per minute
      {140, 0, true},   {72, -97, true},   // after the end: not read
  };
  int32_t line = 1;
  for (const auto& l : lines) Set_line(1, line++, l.code, l.ref);
  Db_rebuild_io_tables();
  line = 1;
  for (const auto& l : lines) {
    EXPECT_EQ(Operand(1, line), l.kept ? l.ref : 0) << "line " << line;
    ++line;
  }
  EXPECT_TRUE(Bit(cal_recalc_per_minute, 0));
  EXPECT_EQ(Bits(cal_recalc_per_minute), 1);
  EXPECT_TRUE(Bit(cal_recalc_per_calpt, 0, 4));
  // The SI sits on board 3 of node 3: point 1 follows that board's status.
  EXPECT_TRUE(Bit(cal_recalc_per_status_bd, 0, 3, 3));
  EXPECT_EQ(Bits(cal_recalc_per_status_bd, 3, 3), 1);
  EXPECT_EQ(Order(1), 4);
  EXPECT_EQ(Order(2), 1);
}

TEST_F(DependTest, ModulesAndReceivedPointsInTheStatusSets) {
  Use(1);
  Set_code(0, 3, 1000 * 7 + 100 * 2 + 4);  // OI on rack controller 4, module 2
  Set_code(0, 4, 200 + 100 * 1 + 5);       // OI on board 5, received
  ASSERT_EQ(Db_putval(2, digi_bcast, IDX_BPINDEX, 4), DB_AOK);
  Set_line(1, 1, 72, 3);
  Set_line(1, 2, 72, 4);
  Db_rebuild_io_tables();
  EXPECT_TRUE(Bit(cal_recalc_per_status_mod, 0, 2, 4));
  EXPECT_EQ(Bits(cal_recalc_per_status_bd, 1, 5), 0);
  EXPECT_TRUE(Bit(cal_recalc_per_bpidx, 0, 2, 4));  // still a dependant of the point
}

TEST_F(DependTest, ControlPointsOfRelayAndAnalogOutputs) {
  Use(3);
  Set_code(0, 7, 65003);  // point 3 drives digital board point 7
  ASSERT_EQ(Db_putval(5, mis_ro, 1), DB_AOK);
  ASSERT_EQ(Db_putval(200, mis_ro_oi_control_point, 1), DB_AOK);  // not an OI
  ASSERT_EQ(Db_putval(6, mis_ro, 2), DB_AOK);
  ASSERT_EQ(Db_putval(7, mis_ro_oi_control_point, 2), DB_AOK);
  ASSERT_EQ(Db_putval(8, mis_vo, 1), DB_AOK);
  ASSERT_EQ(Db_putval(-3, mis_vo_si_control_point, 1), DB_AOK);  // digital, not analog
  Db_rebuild_io_tables();
  EXPECT_EQ(Db_getval(mis_ro_oi_control_point, 1), 0);
  EXPECT_EQ(Db_getval(mis_ro_oi_control_point, 2), 7);
  EXPECT_EQ(Db_getval(mis_vo_si_control_point, 1), 0);
  // Point 3 first, then the relay outputs' objects (97, 98) and the analog
  // output's (161).
  EXPECT_EQ(Order(1), 3);
  EXPECT_EQ(Order(2), CAL_RO_FIRST + 1);
  EXPECT_EQ(Order(3), CAL_RO_FIRST + 2);
  EXPECT_EQ(Order(4), CAL_VO_FIRST + 1);
  EXPECT_TRUE(Bit(cal_recalc_per_calpt, CAL_RO_FIRST + 1, 3));
  EXPECT_TRUE(Bit(dbsy_calc_pt_pending, CAL_VO_FIRST));
}

TEST_F(DependTest, NothingWithoutTheMemoryMap) {
  Use(1);
  Set_code(0, 4, 65001);
  Set_line(1, 1, 72, 4);
  dbparm.bNewDB = 0;
  Db_rebuild_io_tables();
  EXPECT_EQ(Order(1), 0);
  dbparm.bNewDB = 1;
}
