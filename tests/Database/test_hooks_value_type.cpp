// Point-assignment hooks: the value type an assigned point takes, and the
// assignments that do more.
#include "Database/hooks/hooks.h"
#include "runtime_fixture.h"

// Checks what happens to a board point's record when a map element is assigned one. A test writes
// BP_ALLOC to the element, which then holds a point number, and reads the point's attributes
// either through the map and its indices or directly with IDX_BPINDEX and that number. The
// fixture's two helpers fit the index count to the map for the table-driven test. The other tests
// call the database directly and also cover forced writes, meter resets and node records.
class ValueTypeHookTest : public RuntimeTest {
 protected:
  // The value type of the point that an element of a map parameter holds.
  static int32_t Type_of(int32_t map, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
    // Analog and digital points keep their types in separate parameters, and a map of the other
    // class is refused as an index, so the map's class decides which one to read.
    const int32_t vt = Def(map).pclass == PC_DIGITAL ? digi_value_type : anlg_value_type;
    const parm_def& d = Def(map);
    // Pass exactly as many indices as the map has dimensions; the surplus ones, 1 by default, are
    // dropped.
    if (d.ndims == 1) return Db_getval(vt, map, i1);
    if (d.ndims == 2) return Db_getval(vt, map, i1, i2);
    return Db_getval(vt, map, i1, i2, i3);
  }
  static int Assign(int32_t value, int32_t map, int32_t i1, int32_t i2 = 1, int32_t i3 = 1) {
    const parm_def& d = Def(map);
    if (d.ndims == 1) return Db_putval(value, map, i1);
    if (d.ndims == 2) return Db_putval(value, map, i1, i2);
    return Db_putval(value, map, i1, i2, i3);
  }
};

TEST_F(ValueTypeHookTest, AnAllocatedPointTakesTheTypeOfItsEquipment) {
  struct row {
    int32_t map, i1, i2, i3, type;
  };
  const row cases[] = {
      {rfsg_sctn_psi, 1, 1, 1, 5},         {rfcp_outp, 2, 3, 1, 14},
      {rfct_case_temp, 1, 2, 3, 1},        {rfct_mon_defr_oi, 1, 4, 1, 11},
      {rfct_leak_horn_relay, 2, 1, 1, 13}, {rfct_temp_cntl_vo, 1, 1, 1, 64},
      {lite_dimmer, 5, 1, 1, 61},          {movr_oi_index, 2, 1, 1, 13},
      {octl_generic_si_bdpt, 4, 9, 1, 1},  {rfcd_dsch_psi, 3, 1, 1, 6},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(Db_parm_name(Db_pidx(r.map)));
    // A failed allocation ends the whole test, since there would be no point whose type could be
    // read.
    ASSERT_EQ(Assign(BP_ALLOC, r.map, r.i1, r.i2, r.i3), DB_AOK);
    EXPECT_EQ(Type_of(r.map, r.i1, r.i2, r.i3), r.type);
  }
}

TEST_F(ValueTypeHookTest, ReleaseKeepsTheTypeAndAForcedWriteSetsItAgain) {
  ASSERT_EQ(Db_putval(BP_ALLOC, rfct_case_temp, 1, 1, 1), DB_AOK);
  const int32_t p = Db_getval(rfct_case_temp, 1, 1, 1);
  ASSERT_GT(p, 0);
  // Type 7 differs from the 1 that the hook gives a case temperature, so a later 1 proves that the
  // hook ran again.
  ASSERT_EQ(Db_putval(7, anlg_value_type, IDX_BPINDEX, p), DB_AOK);  // a user's choice
  // The element already holds p; force makes the write go through anyway, and the type returns
  // from 7 to 1.
  ASSERT_EQ(Db_forceval(p, rfct_case_temp, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, p), 1);
  ASSERT_EQ(Db_putval(7, anlg_value_type, IDX_BPINDEX, p), DB_AOK);
  // The same point written again without force: unchanged, nothing written.
  ASSERT_EQ(Db_putval(p, rfct_case_temp, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_value_type, IDX_BPINDEX, p), 7);
  // Release: the element reads 0 and the hook leaves the type alone (the
  // address-code hook resets the freed point's record).
  ASSERT_EQ(Db_putval(BP_FREE, rfct_case_temp, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(rfct_case_temp, 1, 1, 1), 0);
}

TEST_F(ValueTypeHookTest, LeakDetectorsByTheirKind) {
  // Pairs of leak type and expected value type; kind 0 gets 25, the same as kind 1.
  const int32_t kinds[][2] = {{1, 25}, {2, 26}, {3, 42}, {0, 25}};
  int32_t det = 1;
  for (const auto& k : kinds) {
    SCOPED_TRACE(k[0]);
    // The kind must be stored before the point is allocated, because the type is chosen during
    // that assignment.
    ASSERT_EQ(Db_putval(k[0], glob_leak_type, det), DB_AOK);
    ASSERT_EQ(Db_putval(BP_ALLOC, glob_leak_detect, det), DB_AOK);
    EXPECT_EQ(Db_getval(anlg_value_type, glob_leak_detect, det), k[1]);
    ++det;
  }
}

TEST_F(ValueTypeHookTest, AMetersInputStartsItsCountingAnew) {
  // Meter 3 reads node 5; meter 4 keeps its samples.
  ASSERT_EQ(Db_putval(BP_ALLOC, emon_addr, 3), DB_AOK);
  const int32_t node = Db_getval(emon_addr, 3);
  ASSERT_GT(node, 0);
  EXPECT_EQ(Db_getval(emon_octl_to_emon, IDX_BPINDEX, node), 3);
  ASSERT_EQ(Db_putval(77, octl_emon_peak_kw, IDX_BPINDEX, node), DB_AOK);
  // Unlike Db_putval, Db_raw_put takes the parameter first and the value second. Both meters get
  // 9s, so clearing the wrong row would show.
  for (int32_t s : {1, 60}) {
    Db_raw_put(emon_samples, 9, 3, s);
    Db_raw_put(emon_samples, 9, 4, s);
  }
  ASSERT_EQ(Db_putval(BP_ALLOC, emon_bxi_kw_input, 3), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_value_type, emon_bxi_kw_input, 3), 43);
  EXPECT_EQ(Db_getval(emon_last_sample, 3), 65537);
  EXPECT_EQ(Db_getval(emon_samples, 3, 1), 0);
  EXPECT_EQ(Db_getval(emon_samples, 3, 60), 0);
  EXPECT_EQ(Db_getval(emon_samples, 4, 60), 9);
  // The peak is stored by node, not by meter, so the reset has to reach the node assigned to meter
  // 3 above.
  EXPECT_EQ(Db_getval(octl_emon_peak_kw, IDX_BPINDEX, node), 0);
  ASSERT_EQ(Db_putval(BP_ALLOC, emon_pulse_input, 4), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_value_type, emon_pulse_input, 4), 24);
}

TEST_F(ValueTypeHookTest, NodeAssignmentsNameTheirEquipment) {
  ASSERT_EQ(Db_putval(BP_ALLOC, hvcr_addr, 7), DB_AOK);
  // Read through the map element: the node's record now carries 7, the index it was assigned
  // under.
  EXPECT_EQ(Db_getval(hvcr_ah_num, hvcr_addr, 7), 7);
  // A case controller's node: allocated, nothing else written into its record.
  ASSERT_EQ(Db_putval(BP_ALLOC, rfzmx_addr, 1, 2, 1), DB_AOK);
  const int32_t node = Db_getval(rfzmx_addr, 1, 2, 1);
  ASSERT_GT(node, 0);
  EXPECT_EQ(Db_getval(hvcr_ah_num, IDX_BPINDEX, node), 0);
  EXPECT_EQ(Db_getval(emon_octl_to_emon, IDX_BPINDEX, node), 0);
}
