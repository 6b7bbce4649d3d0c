// Board-point allocation and freeing through map parameters.
#include <string>

#include "Database/engine/db_runtime.h"
#include "engine_fixture.h"
#include "platform/log.h"

class BpAllocTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A fresh configuration: every board point free, no owners.
    for (int t = 0; t <= 16; ++t) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
    Db_putdefault(dbsy_nclass_ntype, IDX_ALL, IDX_ALL);
  }
  // A map parameter of a class (and a point type 0..16), 0 when the
  // dictionary has none.
  static int32_t Map_of_class(int cls) {
    for (int i = 0; i < parm_count; ++i) {
      const parm_def& d = parm_defs[i];
      if (d.index_mode == IM_MAP && d.pclass == cls && Pt_is_node_type(d.ptype) && d.ndims >= 1 &&
          d.max >= 255)
        return d.pnum;
    }
    return 0;
  }
};

TEST_F(BpAllocTest, AllocateAndFreeThroughAMapElement) {
  const int32_t map = Map_of_class(PC_ANALOG);
  if (!map) GTEST_SKIP() << "the dictionary has no analog map parameter yet";
  const parm_def& md = Def(map);
  const int32_t addr = bptype_defs[Pt_row(md.ptype)].pnum[0];
  ASSERT_EQ(Db_putval(BP_ALLOC, map, 1, 1, 1), DB_AOK);
  const int32_t b = Db_getval(map, 1, 1, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(Db_getval(addr, IDX_BPINDEX, b), 0);  // allocated, not configured
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 1, b), Pt_row(md.ptype));
  EXPECT_EQ(Db_getval(boot_anlg_pnum, b), map);
  EXPECT_EQ(Db_getval(boot_anlg_dim1, b), 1);
  // Once more: the element already holds a point, nothing changes.
  ASSERT_EQ(Db_putval(BP_ALLOC, map, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(map, 1, 1, 1), b);
  // A second element gets the next point: no two owners share one.
  const int32_t second = md.ndims >= 2 ? 2 : 1;
  ASSERT_EQ(Db_putval(BP_ALLOC, map, second == 2 ? 1 : 2, second, 1), DB_AOK);
  EXPECT_EQ(Db_getval(map, second == 2 ? 1 : 2, second, 1), 2);
  // Global puts may not allocate or free.
  EXPECT_EQ(Gl_putval(BP_FREE, map, 1, 1, 1), DB_GLPUT);
  EXPECT_EQ(Gl_putval(BP_ALLOC, map, 3, 1, 1), DB_GLPUT);
  EXPECT_EQ(Db_getval(map, 1, 1, 1), b);
  // Free: the point, the map element and the owner record are cleared.
  ASSERT_EQ(Db_putval(BP_FREE, map, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(map, 1, 1, 1), 0);
  EXPECT_EQ(Db_getval(addr, IDX_BPINDEX, b), BP_FREE);
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 1, b), 0xFF);
  EXPECT_EQ(Db_getval(boot_anlg_pnum, b), 0);
  // Freeing an empty element changes nothing.
  EXPECT_EQ(Db_putval(BP_FREE, map, 1, 1, 1), DB_AOK);
  // The freed point is the first one handed out again.
  ASSERT_EQ(Db_putval(BP_ALLOC, map, 1, 1, 1), DB_AOK);
  EXPECT_EQ(Db_getval(map, 1, 1, 1), b);
}

TEST_F(BpAllocTest, NoFreePointGivesBpalloAndCountsPerClass) {
  const int32_t amap = Map_of_class(PC_ANALOG), dmap = Map_of_class(PC_DIGITAL);
  if (!amap || !dmap) GTEST_SKIP() << "the dictionary has no analog and digital map parameters yet";
  // Every analog and digital board point taken.
  for (int b = 1; b <= 255; ++b) {
    Db_raw_put(dbsy_nclass_ntype, 2, 1, b);
    Db_raw_put(dbsy_nclass_ntype, 0, 2, b);
  }
  EXPECT_EQ(Db_putval(BP_ALLOC, amap, 1, 1, 1), DB_BPALLO);
  EXPECT_EQ(Db_getval(amap, 1, 1, 1), 0);
  EXPECT_EQ(Db_getval(erro_bp_alloc), 1);
  EXPECT_EQ(Db_putval(BP_ALLOC, amap, 1, 1, 1), DB_BPALLO);
  EXPECT_EQ(Db_getval(erro_bp_alloc), 2);
  EXPECT_EQ(Db_putval(BP_ALLOC, dmap, 1, 1, 1), DB_BPALLO);
  EXPECT_EQ(Db_getval(erro_bp_alloc), 10001);
}

TEST_F(BpAllocTest, TheTwoHundredFiftySixthAnalogPointFails) {
  // Allocate element after element of every analog map parameter.
  int attempts = 0, allocated = 0, result = DB_AOK;
  for (int i = 0; i < parm_count && attempts < 256; ++i) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode != IM_MAP || d.pclass != PC_ANALOG || !Pt_is_node_type(d.ptype)) continue;
    const db_arg all[3] = {IDX_ALL, IDX_ALL, IDX_ALL};
    int32_t first[3], last[3];
    if (Db_index_range_v(first, last, d.pnum, all, d.ndims) == 0) continue;
    int32_t cur[3] = {first[0], first[1], first[2]};
    do {
      const db_arg ix[3] = {cur[0], cur[1], cur[2]};
      const int32_t v = BP_ALLOC;
      result = Db_put_engine(OP_PUTVAL, FORM_INT, &v, d.pnum, ix, d.ndims);
      if (result == DB_AOK) ++allocated;
      ++attempts;
    } while (attempts < 256 && Db_index_next(cur, first, last));
  }
  if (attempts < 256) GTEST_SKIP() << "the analog map parameters have fewer than 256 elements";
  EXPECT_EQ(allocated, 255);
  EXPECT_EQ(result, DB_BPALLO);
  EXPECT_EQ(Db_getval(erro_bp_alloc), 1);
  // Every analog board point has exactly one owner.
  for (int b = 1; b <= 255; ++b) EXPECT_NE(Db_getval(boot_anlg_pnum, b), 0) << b;
  // A digital failure next: the count starts again in class 1.
  for (int b = 1; b <= 255; ++b) Db_raw_put(dbsy_nclass_ntype, 0, 2, b);
  const int32_t dmap = Map_of_class(PC_DIGITAL);
  ASSERT_NE(dmap, 0);
  const db_arg one[3] = {1, 1, 1};
  const int32_t v = BP_ALLOC;
  EXPECT_EQ(Db_put_engine(OP_PUTVAL, FORM_INT, &v, dmap, one, Def(dmap).ndims), DB_BPALLO);
  EXPECT_EQ(Db_getval(erro_bp_alloc), 10001);
}

TEST_F(BpAllocTest, AllocationIsTracedBeforeAndAfter) {
  const int32_t map = Map_of_class(PC_DIGITAL);
  if (!map) GTEST_SKIP() << "the dictionary has no digital map parameter yet";
  Db_putdefault(syst_param_monitor_level, IDX_ALL);
  iPcMon = 100;
  Log_capture(true);
  Log_capture_take();
  const db_arg one[3] = {1, 1, 1};
  const int32_t v = BP_ALLOC;
  ASSERT_EQ(Db_put_engine(OP_PUTVAL, FORM_INT, &v, map, one, Def(map).ndims), DB_AOK);
  const std::string out = Log_capture_take();
  Log_capture(false);
  const size_t begin = out.find(" (begin ALLOC)\n"), end = out.find(" (end ALLOC)\n");
  ASSERT_NE(begin, std::string::npos) << out;
  ASSERT_NE(end, std::string::npos) << out;
  EXPECT_LT(begin, end);
  // The nested puts of the allocation are traced between the two.
  const std::string between = out.substr(begin, end - begin);
  EXPECT_NE(between.find(Db_parm_name(Db_pidx(bptype_defs[Pt_row(Def(map).ptype)].pnum[0]))),
            std::string::npos)
      << out;
}

// A point written into a map element as a plain number survives a restart:
// the start-up rebuilds the maps from the ownership tables, so the element
// must own the point it holds. Each row: the value written, then the map and
// the owner records after the maps are rebuilt as at a start.
TEST_F(BpAllocTest, APlainPointInAMapElementIsItsOwnAfterARestart) {
  const int32_t gn = bptype_defs[16].pnum[0], zmx = bptype_defs[4].pnum[0];
  const auto restart = [] {
    for (int a = 1; a <= 45; ++a) Db_raw_put(hvgn_addr, 0, a);
    Db_restore_bp_maps(true);
  };
  struct step {
    int32_t value;  // into hvgn_addr[2]
    int32_t kept;   // hvgn_addr[2] after the restart
    int32_t owned;  // the point owned by hvgn_addr[2], 0 none
    int32_t freed;  // a point no longer anyone's, 0 none
  } steps[] = {
      {10, 10, 10, 0},   // a free point: allocated as a generic node
      {11, 11, 11, 10},  // moved on: the old point is given up
      {0, 0, 0, 11},     // cleared
  };
  for (const step& s : steps) {
    ASSERT_EQ(Db_putval(s.value, hvgn_addr, 2), DB_AOK) << s.value;
    restart();
    EXPECT_EQ(Db_getval(hvgn_addr, 2), s.kept) << s.value;
    if (s.owned) {
      EXPECT_EQ(Db_getval(boot_octl_pnum, s.owned), hvgn_addr) << s.value;
      EXPECT_EQ(Db_getval(boot_octl_dim1, s.owned), 2) << s.value;
      EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 3, s.owned), 16) << s.value;
      EXPECT_EQ(Db_getval(gn, IDX_BPINDEX, s.owned), 0) << s.value;
    }
    if (s.freed) {
      EXPECT_EQ(Db_getval(boot_octl_pnum, s.freed), 0) << s.value;
      EXPECT_EQ(Db_getval(gn, IDX_BPINDEX, s.freed), BP_FREE) << s.value;
    }
  }
  // A point allocated as another type keeps its owner; the element holds it
  // only until the restart.
  ASSERT_EQ(Db_putval(BP_ALLOC, rfzmx_addr, 1, 1, 1), DB_AOK);
  const int32_t z = Db_getval(rfzmx_addr, 1, 1, 1);
  ASSERT_NE(z, 0);
  ASSERT_EQ(Db_putval(5, zmx, IDX_BPINDEX, z), DB_AOK);
  ASSERT_EQ(Db_putval(z, hvgn_addr, 3), DB_AOK);
  restart();
  EXPECT_EQ(Db_getval(hvgn_addr, 3), 0);
  EXPECT_EQ(Db_getval(boot_octl_pnum, z), rfzmx_addr);
  // A point handed from one element to another, as a move of a device does
  // (the new element first, the old one cleared after): the new one keeps it.
  ASSERT_EQ(Db_putval(BP_ALLOC, hvgn_addr, 4), DB_AOK);
  const int32_t p = Db_getval(hvgn_addr, 4);
  ASSERT_EQ(Db_putval(p, hvgn_addr, 5), DB_AOK);
  ASSERT_EQ(Db_putval(0, hvgn_addr, 4), DB_AOK);
  restart();
  EXPECT_EQ(Db_getval(hvgn_addr, 4), 0);
  EXPECT_EQ(Db_getval(hvgn_addr, 5), p);
  EXPECT_EQ(Db_getval(boot_octl_dim1, p), 5);
}
