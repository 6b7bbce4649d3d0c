// Index codes, rack patterns, index boxes and request sizes.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/glput_link.h"
#include "Database/engine/hook_registry.h"
#include "engine_fixture.h"

using IndexTest = EngineTest;

TEST_F(IndexTest, NthRackSkipsRacksThatDoNotExist) {
  for (int rk : {1, 3, 5}) ASSERT_EQ(Db_putval(1, refr_rack_exists, rk), DB_AOK);
  for (int rk = 1; rk <= 5; ++rk) ASSERT_EQ(Db_putval(rk * 7, refr_refrigerant, rk), DB_AOK);
  int32_t ctx[NUM_DIM_KINDS] = {};
  ctx[DK_RK] = 1;
  EXPECT_EQ(Db_nth_rack(ctx, 2), 3);
  EXPECT_EQ(Db_getval(refr_refrigerant, IDX_CTX_NTH, ctx, 2), 21);
  EXPECT_EQ(Db_getval(refr_refrigerant, IDX_CTX_NTH, ctx, 3), 35);
  // n = 0 behaves as the plain context.
  EXPECT_EQ(Db_getval(refr_refrigerant, IDX_CTX_NTH, ctx, 0), 7);
  // A fourth rack does not exist: 0, and the call fails with DIM.
  EXPECT_EQ(Db_nth_rack(ctx, 4), 0);
  EXPECT_EQ(Db_getval(refr_refrigerant, IDX_CTX_NTH, ctx, 4), Def(refr_refrigerant).dflt);
  EXPECT_EQ(last_get_err, DB_DIM);
}

TEST_F(IndexTest, NthSuctionGroupOfTheContextRack) {
  ASSERT_EQ(Db_putval(4, refr_sctn_grp_index, 2, 1), DB_AOK);
  ASSERT_EQ(Db_putval(5, refr_sctn_grp_index, 2, 2), DB_AOK);
  int32_t ctx[NUM_DIM_KINDS] = {};
  ctx[DK_RK] = 2;
  EXPECT_EQ(Db_nth_sg_of_rack(ctx, 2), 5);
  EXPECT_EQ(Db_xlat_pattern_index(DK_SG, ctx, 1), 4);
  EXPECT_EQ(Db_xlat_pattern_index(DK_CT, ctx, 7), 7);
  ctx[DK_RK] = 9;  // outside the racks: nothing, not a stray read
  EXPECT_EQ(Db_nth_sg_of_rack(ctx, 1), 0);
}

TEST_F(IndexTest, ContextCompletionFromGroupAndSubcooler) {
  ASSERT_EQ(Db_putval(3, refr_sctn_grp_index, 4, 2), DB_AOK);  // rack 4 holds group 3
  ASSERT_EQ(Db_putval(2, rfct_subc_index, 3, 17), DB_AOK);  // subcooler 2 serves group 3 circuit 17
  int32_t dims[NUM_DIM_KINDS] = {};
  put_ctx c;
  c.dim_ctx = dims;
  dims[DK_SG] = 3;
  Db_ctx_rack_of_sg(&c);
  EXPECT_EQ(dims[DK_RK], 4);
  dims[DK_SC] = 2;
  dims[DK_RK] = dims[DK_SG] = 0;
  Db_ctx_sg_ct_of_sc(&c);
  EXPECT_EQ(dims[DK_CT], 17);
  EXPECT_EQ(dims[DK_SG], 3);
  EXPECT_EQ(dims[DK_RK], 4);
  dims[DK_SC] = 5;
  Db_ctx_sg_ct_of_sc(&c);
  EXPECT_EQ(dims[DK_CT] | dims[DK_SG] | dims[DK_RK], 0);
}

TEST_F(IndexTest, ElementNamesFollowTheDimensionTags) {
  ASSERT_EQ(Db_putval(2, refr_sctn_grp_index, 1, 2), DB_AOK);  // group 2 sits on rack 1
  char out[32];
  // A first kind SG: the group's rack first.
  EXPECT_STREQ(Db_element_name(out, sizeof out, refr_manual_patterns, 2, 0, 0), "RK01SG02");
  // A first kind with a plain tag.
  EXPECT_STREQ(Db_element_name(out, sizeof out, refr_refrigerant, 5, 0, 0), "RK05");
  EXPECT_STREQ(Db_element_name(out, sizeof out, 1020, 1, 0, 0), "");
}

TEST_F(IndexTest, IndexBoxAndIteration) {
  // refr_sctn_grp_index is [5 racks][5 entries].
  int32_t first[3], last[3];
  EXPECT_EQ(Db_index_range(first, last, refr_sctn_grp_index, IDX_RANGE, 2, 4, IDX_ALL), 15);
  EXPECT_EQ(first[0], 2);
  EXPECT_EQ(first[1], 1);
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(last[0], 4);
  EXPECT_EQ(last[1], 5);
  EXPECT_EQ(last[2], 0);
  EXPECT_EQ(Db_index_range(first, last, refr_sctn_grp_index, IDX_RANGE, 4, 2, IDX_ALL), 0);
  EXPECT_EQ(Db_index_range(first, last, refr_large_pattern_step), 1);
  EXPECT_EQ(Db_index_range(first, last, anlg_current_value, IDX_BPINDEX, 1), 0);
  EXPECT_EQ(Db_index_range(first, last, 2, 2, 1, 1), 0);
  // Walk the box: 15 steps in row-major order.
  ASSERT_EQ(Db_index_range(first, last, refr_sctn_grp_index, IDX_RANGE, 2, 4, IDX_ALL), 15);
  int32_t cur[3] = {first[0], first[1], first[2]};
  int steps = 1;
  int32_t prev = cur[0] * 100 + cur[1];
  while (Db_index_next(cur, first, last)) {
    ++steps;
    EXPECT_GT(cur[0] * 100 + cur[1], prev);
    prev = cur[0] * 100 + cur[1];
  }
  EXPECT_EQ(steps, 15);
  const uint8_t b[3] = {4, 5, 0};
  EXPECT_EQ(Db_index_cmp(cur, b), -1);  // back at the first vector
  const int32_t same[3] = {4, 5, 0};
  EXPECT_EQ(Db_index_cmp(same, b), 0);
}

TEST_F(IndexTest, RequestSizes) {
  EXPECT_EQ(Db_getlen(FORM_INT, refr_refrigerant, IDX_RANGE, 1, 3), 12);
  EXPECT_EQ(Db_getlen(FORM_BYTE, refr_refrigerant, IDX_ALL), 5);
  EXPECT_EQ(Db_getlen(FORM_TEXT, refr_refrigerant, 1), 0);
  EXPECT_EQ(Db_getlen(FORM_TEXT, syst_auth_cs_name, 1), Def(syst_auth_cs_name).esize);
  EXPECT_EQ(Db_getlen(FORM_INT, syst_auth_cs_name, 1), 0);
  EXPECT_EQ(Db_getlen(FORM_INT, refr_refrigerant, 9), 0);
  EXPECT_EQ(Db_getlen(FORM_FLOAT, anlg_current_value, IDX_BPINDEX, IDX_ALL), 255 * 4);
}

TEST_F(IndexTest, MapModeNeedsAMapOfTheSameClass) {
  int32_t out;
  // A plain parameter as the first index is no map parameter.
  EXPECT_EQ(Db_geti(&out, anlg_current_value, refr_refrigerant, 1), DB_BPPNUM);
  EXPECT_EQ(Db_geti(&out, anlg_current_value, IDX_BPINDEX, IDX_RANGE, 250, 256), DB_DIM);
  EXPECT_EQ(Db_geti(&out, anlg_current_value, IDX_BPINDEX, IDX_RANGE, 0, 2), DB_DIM);
}

TEST_F(IndexTest, MapParametersAddressBoardPointValues) {
  // mis_si (analog input map [10]): element 3 names board point 12.
  ASSERT_EQ(Def(mis_si).index_mode, IM_MAP);
  ASSERT_EQ(Db_putval(12, mis_si, 3), DB_AOK);
  ASSERT_EQ(Db_putval(25, anlg_current_value, IDX_BPINDEX, 12), DB_AOK);
  EXPECT_EQ(Db_getval(anlg_current_value, mis_si, 3), 25);
  // The same through the relative number 2 (value) and the map.
  EXPECT_EQ(Db_getval(2, mis_si, 3), 25);
  // A map element without a board point fails with 9 and gives the default.
  EXPECT_EQ(Db_getval(anlg_current_value, mis_si, 4), 0);
  EXPECT_EQ(last_get_err, DB_BPALLO);
  // A map of another class is refused.
  EXPECT_EQ(Db_getval(anlg_current_value, mis_oi, 1), 0);
  EXPECT_EQ(last_get_err, DB_BPPNUM);
  // A global put through the map queues (map pnum, map index) with the value.
  ASSERT_EQ(Gl_putval(26, anlg_current_value, mis_si, 3), DB_AOK);
  ASSERT_EQ(Glput_entries(), 1);
  uint16_t ix[2];
  std::memcpy(ix, glput_state.gp_buf + 3, 4);
  EXPECT_EQ(glput_state.gp_buf[2] & 15, 2);
  EXPECT_EQ(ix[0], mis_si);
  EXPECT_EQ(ix[1], 3);
}

TEST_F(IndexTest, CheckbpNeedsAnAllocatedConfiguredPoint) {
  ASSERT_EQ(Db_putdefault(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, IDX_ALL), DB_AOK);
  ASSERT_EQ(Db_putval(12, mis_si, 3), DB_AOK);
  EXPECT_EQ(Db_checkbp(mis_si, 3), 0);  // free
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 12), DB_AOK);
  EXPECT_EQ(Db_checkbp(mis_si, 3), 0);  // allocated, not configured
  ASSERT_EQ(Db_putval(305, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 12), DB_AOK);
  EXPECT_EQ(Db_checkbp(mis_si, 3), 12);
  EXPECT_EQ(Db_checkbp(mis_si, 4), 0);   // no board point
  EXPECT_EQ(Db_checkbp(mis_si, 11), 0);  // bad index
}

// Malformed and extreme index arguments against every parameter: a clear
// result, never a read or write outside the arguments, the buffer or the image
// (run under the sanitizers to see it).
TEST_F(IndexTest, MalformedArgumentsNeverEscapeTheirBounds) {
  static int32_t ctx[NUM_DIM_KINDS];
  for (int32_t& c : ctx) c = 1;
  const uint8_t blist[] = {3, 1, 0, 255};
  const db_arg patterns[][4] = {
      {0},
      {-1},
      {IDX_ALL},
      {IDX_RANGE},
      {IDX_RANGE, 1},
      {IDX_CTX},
      {IDX_CTX_NTH, ctx},
      {IDX_BPILIST, 5},
      {IDX_BPILIST, -1},
      {IDX_BPLIST},
      {IDX_BPLIST, blist},
      {IDX_BPINDEX},
      {IDX_BPINDEX, IDX_RANGE, 1},
      {IDX_BPINDEX, 0},
      {2, 1, 1, 1},
      {22, 1, 1, 1},
      {18},
      {IDX_CTX_NTH, ctx, 9},
      {IDX_CTX, ctx},
      {0x7FFFFFFF, 1, 1},
      {1, 1, 1},
  };
  const int counts[] = {1, 1, 1, 1, 2, 1, 2, 2, 2, 1, 2, 1, 3, 2, 4, 4, 1, 3, 2, 3, 3};
  static uint8_t buf[1 << 16];
  int results = 0;
  for (int i = 0; i < parm_count; i += 7) {
    const int32_t pnum = parm_defs[i].pnum;
    for (size_t k = 0; k < sizeof counts / sizeof counts[0]; ++k) {
      const int32_t len = Db_getlen_v(FORM_RAW, pnum, patterns[k], counts[k]);
      if (len > static_cast<int32_t>(sizeof buf) / 4) continue;  // whole large tables: not here
      std::memset(buf, 0, sizeof buf);
      const int g = Db_get_engine(OP_GETA, FORM_RAW, buf, pnum, patterns[k], counts[k]);
      const int p = Db_put_engine(OP_PUTA, FORM_RAW, buf, pnum, patterns[k], counts[k]);
      EXPECT_GE(g, 0);
      EXPECT_LE(g, 18);
      EXPECT_GE(p, 0);
      EXPECT_LE(p, 18);
      ++results;
    }
  }
  EXPECT_GT(results, 0);
}

// A point read or write through a map element, by the pass context or by
// the map's own indices, takes a shorter way when it succeeds; it answers,
// stores and sends exactly as the same element addressed by one-element
// ranges, which goes the whole way, for a free, allocated, configured and
// unreachable point.
TEST_F(IndexTest, PointCallsThroughAMapElementAnswerAsTheWholeWay) {
  static int sent;
  static int32_t sent_as[6];  // the last one sent: pidx, count, indices
  const glput_queue_fn saved = glput_queue;
  glput_queue = [](const void*, int32_t pidx, int count, int32_t i1, int32_t i2, int32_t i3,
                   int32_t i4) {
    ++sent;
    const int32_t as[6] = {pidx, count, i1, i2, i3, i4};
    std::memcpy(sent_as, as, sizeof as);
  };
  // Every board point free, then two fan outputs of rack 2.
  for (int t = 0; t <= 16; ++t) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
  Db_putdefault(dbsy_nclass_ntype, IDX_ALL, IDX_ALL);
  ASSERT_EQ(Db_putval(BP_ALLOC, rfcd_fan_outp, 2, 1), DB_AOK);  // allocated, not configured
  ASSERT_EQ(Db_putval(BP_ALLOC, rfcd_fan_outp, 2, 2), DB_AOK);
  ASSERT_EQ(Db_putval(301, dbsy_digi_ro_bdpt_num, rfcd_fan_outp, 2, 2), DB_AOK);  // configured
  int32_t ctx[NUM_DIM_KINDS] = {};
  struct at {
    int rack, fan;
  } points[] = {{2, 1}, {2, 2}, {2, 3}, {0, 1}, {2, 99}};
  for (const at& p : points) {
    ctx[DK_RK] = p.rack;
    ctx[DK_FN] = p.fan;
    const db_arg by_ctx[] = {rfcd_fan_outp, IDX_CTX, ctx};
    const db_arg by_ix[] = {rfcd_fan_outp, p.rack, p.fan};
    const db_arg whole[] = {rfcd_fan_outp, IDX_RANGE, p.rack, p.rack, IDX_RANGE, p.fan, p.fan};
    const struct {
      const char* name;
      const db_arg* a;
      int n;
    } forms[] = {{"context", by_ctx, 3}, {"indices", by_ix, 3}};
    for (const auto& f : forms) {
      SCOPED_TRACE(testing::Message() << f.name << ", rack " << p.rack << " fan " << p.fan);
      for (int op : {OP_CGETB, OP_AGETB, OP_GETB}) {
        for (int32_t pnum : {digi_current_value, digi_override_status}) {
          uint8_t a = 0x55, b = 0x55;
          const int got = Db_get_engine(op, FORM_BYTE, &a, pnum, f.a, f.n);
          const int32_t err = last_get_err;
          EXPECT_EQ(got, Db_get_engine(op, FORM_BYTE, &b, pnum, whole, 7));
          EXPECT_EQ(err, last_get_err);
          EXPECT_EQ(a, b);
        }
      }
      EXPECT_EQ(Db_checkbp_v(rfcd_fan_outp, f.a + 1, f.n - 1),
                Db_checkbp_v(rfcd_fan_outp, whole + 1, 6));
      // Writes: a change is stored and sent once, the same value again is
      // not sent.
      for (uint8_t v : {uint8_t{1}, uint8_t{1}, uint8_t{0}}) {
        uint8_t before = 0, a = 0, b = 0;
        Db_get_engine(OP_GETB, FORM_BYTE, &before, digi_current_value, whole, 7);
        sent = 0;
        std::memset(sent_as, 0, sizeof sent_as);
        const int got = Db_put_engine(OP_GL_PUTB, FORM_BYTE, &v, digi_current_value, f.a, f.n);
        const int sent_short = sent;
        int32_t sent_short_as[6];
        std::memcpy(sent_short_as, sent_as, sizeof sent_as);
        Db_get_engine(OP_GETB, FORM_BYTE, &a, digi_current_value, whole, 7);
        Db_put_engine(OP_PUTB, FORM_BYTE, &before, digi_current_value, whole, 7);
        sent = 0;
        std::memset(sent_as, 0, sizeof sent_as);
        EXPECT_EQ(got, Db_put_engine(OP_GL_PUTB, FORM_BYTE, &v, digi_current_value, whole, 7));
        EXPECT_EQ(sent_short, sent);
        EXPECT_EQ(std::memcmp(sent_short_as, sent_as, sizeof sent_as), 0);
        Db_get_engine(OP_GETB, FORM_BYTE, &b, digi_current_value, whole, 7);
        EXPECT_EQ(a, b);
      }
    }
  }
  // A put hook that acts and then refuses: the write through the map element
  // ends as the whole way ends it (the hook called once, the element as it
  // was, nothing sent, the refusal recorded with the map's indices).
  {
    ASSERT_EQ(Db_putval(0, digi_current_value, rfcd_fan_outp, 2, 2), DB_AOK);
    static int hook_calls;
    put_hook_fn dictionary_hook = nullptr;
    ASSERT_EQ(Hook_set_put(
                  digi_current_value, [](put_ctx*) { return ++hook_calls, int{DB_VAL}; },
                  &dictionary_hook),
              DB_AOK);
    ctx[DK_RK] = 2;
    ctx[DK_FN] = 2;
    const db_arg by_ctx[] = {rfcd_fan_outp, IDX_CTX, ctx};
    const db_arg whole[] = {rfcd_fan_outp, IDX_RANGE, 2, 2, IDX_RANGE, 2, 2};
    struct outcome {
      int32_t res, calls, sent, value, errors, result, latest, dims[3];
    };
    auto write = [&](const db_arg* a, int n) {
      outcome o{};
      Db_raw_put(erro_total_count, 0);
      hook_calls = sent = 0;
      const uint8_t v = 1;
      o.res = Db_put_engine(OP_GL_PUTB, FORM_BYTE, &v, digi_current_value, a, n);
      o.calls = hook_calls;
      o.sent = sent;
      o.value = Db_getval(digi_current_value, IDX_BPINDEX, Db_getval(rfcd_fan_outp, 2, 2));
      o.errors = Db_raw_get(erro_total_count);
      o.result = Db_raw_get(erro_latest_result_code);
      o.latest = Db_raw_get(erro_latest_pnum);
      for (int d = 0; d < 3; ++d) o.dims[d] = Db_raw_get(erro_latest_dimensions, d + 1);
      return o;
    };
    const outcome shorter = write(by_ctx, 3);
    const outcome longer = write(whole, 7);
    Hook_set_put(digi_current_value, dictionary_hook);
    EXPECT_EQ(shorter.res, DB_VAL);
    EXPECT_EQ(shorter.calls, 1);
    EXPECT_EQ(shorter.value, 0);
    EXPECT_EQ(shorter.errors, 1);
    EXPECT_EQ(std::memcmp(&shorter, &longer, sizeof shorter), 0);
  }
  // A case temperature (three map indices, a value in tenths) in every
  // numeric form, by the context and by the indices.
  ASSERT_EQ(Db_putval(BP_ALLOC, rfct_case_temp, 1, 2, 3), DB_AOK);
  const int32_t b = Db_getval(rfct_case_temp, 1, 2, 3);
  ASSERT_GT(b, 0);
  ASSERT_EQ(Db_putval(301, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, b), DB_AOK);
  ctx[DK_SG] = 1;
  ctx[DK_CT] = 2;
  ctx[DK_CA] = 3;
  const db_arg by_ctx[] = {rfct_case_temp, IDX_CTX, ctx};
  const db_arg by_ix[] = {rfct_case_temp, 1, 2, 3};
  const db_arg whole[] = {rfct_case_temp, IDX_RANGE, 1, 1, IDX_RANGE, 2, 2, IDX_RANGE, 3, 3};
  for (int32_t tenths : {215, -215, 3000, -4000}) {
    Db_raw_put(anlg_current_value, tenths, b);
    for (int form : {FORM_BYTE, FORM_WORD, FORM_FLOAT, FORM_SWORD, FORM_INT}) {
      SCOPED_TRACE(testing::Message() << tenths << " tenths, form " << form);
      uint8_t want[4] = {0x55, 0x55, 0x55, 0x55};
      const int r = Db_get_engine(OP_CGETB, form, want, anlg_current_value, whole, 10);
      const int32_t err = last_get_err;
      for (const auto* a : {by_ctx, by_ix}) {
        uint8_t got[4] = {0x55, 0x55, 0x55, 0x55};
        EXPECT_EQ(Db_get_engine(OP_CGETB, form, got, anlg_current_value, a, a == by_ctx ? 3 : 4),
                  r);
        EXPECT_EQ(last_get_err, err);
        EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
      }
    }
  }
  // A global put of an unchanged element sends nothing; a changed one once.
  ctx[DK_RK] = 2;
  sent = 0;
  ASSERT_EQ(Gl_putval(3, rfcd_algo_status, IDX_CTX, ctx), DB_AOK);
  const int first = sent;
  ASSERT_EQ(Gl_putval(3, rfcd_algo_status, IDX_CTX, ctx), DB_AOK);
  EXPECT_EQ(sent, first);
  EXPECT_EQ(Db_getval(rfcd_algo_status, 2), 3);
  glput_queue = saved;
}
