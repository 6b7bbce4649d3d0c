// The put engine, the typed write handlers and the on-put hook protocol.
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "Database/engine/db_quick.h"
#include "Database/engine/hook_registry.h"
#include "engine_fixture.h"

using PutTest = EngineTest;

namespace {

// A hook that records what it saw and refuses values above 3.
struct hook_log {
  int calls = 0;
  int32_t changed = -1, val = -1, old = -1, op = -1, rack = -1;
};
hook_log seen;
int Refuse_above_3(put_ctx* c) {
  ++seen.calls;
  seen.changed = c->changed;
  seen.val = c->val.i;
  seen.old = c->old.i;
  seen.op = c->dim_ctx ? c->dim_ctx[0] : -1;
  seen.rack = c->dim_ctx ? c->dim_ctx[parm_defs[Db_pidx(refr_refrigerant)].dims[0]] : -1;
  return c->val.i > 3 ? DB_VAL : DB_AOK;
}

}  // namespace

TEST_F(PutTest, PutvalOfAllWritesEveryElement) {
  const int32_t bound = dim_defs[Def(refr_refrigerant).dims[0]].bound;
  ASSERT_EQ(Db_putval(5, refr_refrigerant, IDX_ALL), DB_AOK);
  for (int i = 1; i <= bound; ++i) EXPECT_EQ(Db_getval(refr_refrigerant, i), 5) << i;
  // A value buffer per element for the other calls.
  const uint8_t vals[5] = {1, 2, 3, 4, 5};
  ASSERT_EQ(Db_putb(vals, refr_refrigerant, IDX_RANGE, 2, 4), DB_AOK);
  EXPECT_EQ(Db_getval(refr_refrigerant, 1), 5);
  EXPECT_EQ(Db_getval(refr_refrigerant, 2), 1);
  EXPECT_EQ(Db_getval(refr_refrigerant, 4), 3);
  EXPECT_EQ(Db_getval(refr_refrigerant, 5), 5);
}

TEST_F(PutTest, RangeCheckAcceptsTheDefaultAlways) {
  // refr_rack_exists: 0..1, default 0.
  EXPECT_EQ(Db_putval(2, refr_rack_exists, 1), DB_VAL);
  EXPECT_EQ(Db_getval(refr_rack_exists, 1), 0);
  EXPECT_EQ(Db_raw_get(erro_latest_result_code), DB_VAL);
  EXPECT_EQ(Db_raw_get(erro_write_count, Pidx(refr_rack_exists) + 1), 1);
  EXPECT_EQ(Db_putval(1, refr_rack_exists, 1), DB_AOK);
  // The default of dbsy_nclass_ntype (0xFF) lies outside nothing, but the
  // address codes' default 65500 is accepted whatever the range.
  EXPECT_EQ(Db_putval(BP_FREE, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 1), DB_AOK);
}

TEST_F(PutTest, FloatPutsRoundHalfAwayFromZero) {
  struct Case {
    float in;
    int32_t tenths;
    int32_t whole;
  };
  const Case cases[] = {
      {21.95f, 220, 22}, {-0.05f, -1, 0},  {-0.04f, 0, 0}, {1.25f, 13, 1},
      {2.5f, 25, 3},     {-2.5f, -25, -3}, {0.49f, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    ASSERT_EQ(Db_putfval(c.in, acfg_setpoint, 1), DB_AOK);
    int16_t raw = 0;
    ASSERT_EQ(Db_geta(&raw, acfg_setpoint, 1), DB_AOK);
    EXPECT_EQ(raw, c.tenths);
    ASSERT_EQ(Db_putfval(c.in, refr_rack_alarm_time_remaining, 1), DB_AOK);  // s32
    EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), c.whole);
  }
}

TEST_F(PutTest, FloatThatIsNoIntegerIsRefusedBeforeConversion) {
  ASSERT_EQ(Db_putval(7, refr_rack_alarm_time_remaining, 1), DB_AOK);
  ASSERT_EQ(Db_putfval(1.5f, acfg_setpoint, 1), DB_AOK);
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 3.0e9f, -3.0e9f};
  for (float f : bad) {
    SCOPED_TRACE(f);
    EXPECT_EQ(Db_putfval(f, refr_rack_alarm_time_remaining, 1), DB_VAL);
    EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 7);
    EXPECT_EQ(Db_putfval(f, acfg_setpoint, 1), DB_VAL);
    EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, 1), 1.5f);
  }
  // 3e8 fits 32 bits as a whole number but not as tenths.
  EXPECT_EQ(Db_putfval(3.0e8f, refr_rack_alarm_time_remaining, 1), DB_AOK);
  EXPECT_EQ(Db_putfval(3.0e8f, acfg_setpoint, 1), DB_VAL);
  EXPECT_FLOAT_EQ(Db_getfval(acfg_setpoint, 1), 1.5f);
  // Whole units whose tenths overflow 32 bits are refused the same way.
  const int32_t big = 300000000;
  EXPECT_EQ(
      Db_put_engine(OP_PUTI, FORM_INT, &big, acfg_setpoint, std::array<db_arg, 1>{1}.data(), 1),
      DB_VAL);
}

TEST_F(PutTest, FormsThatDoNotFitGiveTypeAndStoreNothing) {
  ASSERT_EQ(Db_putval(9, refr_rack_alarm_time_remaining, 1), DB_AOK);
  EXPECT_EQ(Db_puts("12", refr_rack_alarm_time_remaining, 1), DB_TYPE);
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 9);
  EXPECT_EQ(Db_put(7, "12", refr_rack_alarm_time_remaining, 1), DB_TYPE);  // no form 7
  const int32_t v = 1;
  EXPECT_EQ(Db_puti(&v, syst_auth_cs_name, 1), DB_TYPE);
}

TEST_F(PutTest, HookSeesTheContextAndItsRefusalRestoresTheOldValue) {
  ASSERT_EQ(Hook_set_put(refr_refrigerant, &Refuse_above_3), 0);
  Db_raw_put(quik_prl, 1, Pidx(refr_refrigerant) + 1);  // the parameter keeps a change count
  ASSERT_EQ(Db_putval(2, refr_refrigerant, 4), DB_AOK);
  EXPECT_EQ(seen.changed, 1);
  EXPECT_EQ(seen.val, 2);
  EXPECT_EQ(seen.old, 0);
  EXPECT_EQ(seen.op, OP_PUTVAL);
  EXPECT_EQ(seen.rack, 4);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 1);

  // The same value: the hook still runs, with changed = 0; nothing counted.
  ASSERT_EQ(Db_putval(2, refr_refrigerant, 4), DB_AOK);
  EXPECT_EQ(seen.changed, 0);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 1);

  // Forced: changed stays 2.
  ASSERT_EQ(Db_forceval(2, refr_refrigerant, 4), DB_AOK);
  EXPECT_EQ(seen.changed, 2);
  EXPECT_EQ(seen.op, OP_FORCEVAL);

  // Refused by a global put: old value back, the hook's code, counted as
  // changed, nothing queued.
  glput_state.gp_len = 0;
  EXPECT_EQ(Gl_putval(9, refr_refrigerant, 4), DB_VAL);
  EXPECT_EQ(Db_getval(refr_refrigerant, 4), 2);
  EXPECT_EQ(seen.val, 9);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 2);
  EXPECT_EQ(glput_state.gp_len, 0);

  // Accepted elements of a refused call are kept and queued.
  const uint8_t vals[3] = {1, 7, 3};
  EXPECT_EQ(Gl_putb(vals, refr_refrigerant, IDX_RANGE, 1, 3), DB_VAL);
  EXPECT_EQ(Db_getval(refr_refrigerant, 1), 1);
  EXPECT_EQ(Db_getval(refr_refrigerant, 2), 0);
  EXPECT_EQ(Db_getval(refr_refrigerant, 3), 3);
  EXPECT_EQ(Glput_entries(), 2);
  EXPECT_EQ(Db_raw_get(erro_latest_dimensions, 1), 2);  // the first failing element
}

TEST_F(PutTest, GlobalPutsQueueChangesOnly) {
  ASSERT_EQ(Db_putval(4, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(glput_state.gp_len, 0);  // local puts never queue
  ASSERT_EQ(Gl_putval(4, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(glput_state.gp_len, 0);  // unchanged
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 1), DB_AOK);
  ASSERT_EQ(Glput_entries(), 1);
  // {pnum, type 0 << 4 | 1 index, index 1, value 5}
  uint16_t pn, ix;
  std::memcpy(&pn, glput_state.gp_buf, 2);
  std::memcpy(&ix, glput_state.gp_buf + 3, 2);
  EXPECT_EQ(pn, refr_refrigerant);
  EXPECT_EQ(glput_state.gp_buf[2], 0x01);
  EXPECT_EQ(ix, 1);
  EXPECT_EQ(glput_state.gp_buf[5], 5);
  EXPECT_EQ(glput_state.gp_len, 6);
  // A changed is.local parameter is stored and not queued.
  ASSERT_TRUE(Def(erro_latest_fnc).flags_a & FA_LOCAL);
  ASSERT_EQ(Gl_putval(3, erro_latest_fnc), DB_AOK);
  EXPECT_EQ(Db_getval(erro_latest_fnc), 3);
  EXPECT_EQ(Glput_entries(), 1);
}

TEST_F(PutTest, UnitPutsQueueEveryAcceptedElement) {
  const uint8_t same[5] = {0, 0, 0, 0, 0};
  ASSERT_EQ(QX_puta(same, refr_refrigerant, IDX_ALL), DB_AOK);
  EXPECT_EQ(Glput_entries(), dim_defs[Def(refr_refrigerant).dims[0]].bound);
}

TEST_F(PutTest, NothingIsQueuedWithFewerThanTwoUnits) {
  Db_raw_put(syst_num_of_connected_units, 1);
  ASSERT_EQ(Gl_putval(5, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(glput_state.gp_len, 0);
}

TEST_F(PutTest, GlobalPutEntriesUseTheNarrowestType) {
  struct Case {
    int32_t pnum;
    int32_t v;
    uint8_t type;
    int value_bytes;
  };
  const Case cases[] = {
      {refr_rack_alarm_time_remaining, 200, 0, 1},
      {refr_rack_alarm_time_remaining, -5, 3, 2},
      {refr_rack_alarm_time_remaining, 40000, 1, 2},
      {refr_rack_alarm_time_remaining, 70000, 4, 4},
      {acfg_setpoint, 21, 2, 2},  // tenths: the count 210 in the element's two bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    glput_state.gp_len = 0;
    ASSERT_EQ(Gl_putval(c.v, c.pnum, 1), DB_AOK);
    ASSERT_EQ(glput_state.gp_len, 5 + c.value_bytes);
    EXPECT_EQ(glput_state.gp_buf[2], c.type << 4 | 1);
  }
}

TEST_F(PutTest, PutdefaultWritesTheDictionaryDefault) {
  ASSERT_EQ(Db_putval(3, refr_large_pattern_step), DB_AOK);
  ASSERT_EQ(Db_putdefault(refr_large_pattern_step), DB_AOK);
  EXPECT_EQ(Db_getval(refr_large_pattern_step), Def(refr_large_pattern_step).dflt);
  ASSERT_EQ(Db_putdefault(dbsy_nclass_ntype, IDX_ALL, IDX_ALL), DB_AOK);
  EXPECT_EQ(Db_getval(dbsy_nclass_ntype, 3, 255), 0xFF);
  EXPECT_EQ(Db_putdefault(1020), DB_PNUM);
}

TEST_F(PutTest, PutdefaultRunsTheInitialiserOfS32AndTenthsOnly) {
  static int32_t calls;
  calls = 0;
  auto init = [](put_ctx* c) {
    ++calls;
    c->val.i = 1000 + c->dim_ctx[Def(refr_rack_alarm_time_remaining).dims[0]];
    return 0;
  };
  ASSERT_EQ(Hook_set_init(refr_rack_alarm_time_remaining, init), 0);
  ASSERT_EQ(Db_putdefault(refr_rack_alarm_time_remaining, IDX_ALL), DB_AOK);
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 1), 1001);
  EXPECT_EQ(Db_getval(refr_rack_alarm_time_remaining, 3), 1003);
  // A u8 parameter goes in int form: its initialiser does not run.
  ASSERT_EQ(Hook_set_init(refr_refrigerant, init), 0);
  const int before = calls;
  ASSERT_EQ(Db_putdefault(refr_refrigerant, IDX_ALL), DB_AOK);
  EXPECT_EQ(calls, before);
}

TEST_F(PutTest, ChangeCountRisesOncePerCall) {
  Db_raw_put(quik_prl, 1, Pidx(refr_refrigerant) + 1);
  ASSERT_EQ(Db_putval(6, refr_refrigerant, IDX_RANGE, 1, 3), DB_AOK);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 1);
  // Not in the remote-window role, and never past 0xFFFF.
  unit_type = JX;
  ASSERT_EQ(Db_putval(7, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 1);
  unit_type = QX;
  Db_raw_put(quik_prc, 0xFFFF, Pidx(refr_refrigerant) + 1);
  ASSERT_EQ(Db_putval(8, refr_refrigerant, 1), DB_AOK);
  EXPECT_EQ(Db_raw_get(quik_prc, Pidx(refr_refrigerant) + 1), 0xFFFF);
}

// A stamped element put the short way counts its change as the engine does:
// once for a new value, never for the same one, only in the unit role, never
// past 0xFFFF.
// A put hook put in place of a row's, after the short way's table was built,
// takes every write of the row to the engine (the hook runs) until it is taken
// away or all hooks are reset.
TEST_F(PutTest, AHookPutInPlaceSeesEveryWriteUntilItGoes) {
  const int32_t pnum = refr_large_pattern_step;  // 1..4, no hook of its own
  const db_quick& q = db_quick_tab[pnum - PNUM_FIRST];
  const uint8_t short_way = q.write_nd;
  ASSERT_NE(short_way, QN_NONE);
  ASSERT_EQ(Db_putval(1, pnum), DB_AOK);
  for (int round = 0; round < 2; ++round) {
    seen = {};
    ASSERT_EQ(Hook_set_put(pnum, &Refuse_above_3), 0);
    EXPECT_EQ(q.write_nd, QN_NONE);
    EXPECT_EQ(Db_putval(2, pnum), DB_AOK);
    EXPECT_EQ(Db_putval(4, pnum), DB_VAL);
    EXPECT_EQ(Db_getval(pnum), 2);
    EXPECT_EQ(seen.calls, 2);
    if (round == 0) ASSERT_EQ(Hook_set_put(pnum, nullptr), 0);
    else Hook_reset_all();
    EXPECT_EQ(q.write_nd, short_way);
    EXPECT_EQ(Db_putval(4, pnum), DB_AOK);
    EXPECT_EQ(Db_putval(1, pnum), DB_AOK);
    EXPECT_EQ(seen.calls, 2);
  }
}

TEST_F(PutTest, StampedShortPutsCountAsTheEngineDoes) {
  struct Case {
    uint8_t role;
    int32_t start;
    int32_t value;
    int32_t count;  // the change count after the put
  };
  // A plain one-index byte without hooks or copies: the short way takes it.
  int32_t pidx = -1;
  for (int i = 0; i < parm_count && pidx < 0; ++i) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode == IM_PLAIN && d.dtype == DT_U8 && d.ndims == 1 && !Hook_put_of(i) &&
        !(d.flags_b & (FB_HEAP | FB_FLASH)) && d.min <= 4 && d.max >= 5 &&
        dim_defs[d.dims[0]].bound >= 2)
      pidx = i;
  }
  ASSERT_GE(pidx, 0);
  const int32_t pnum = parm_defs[pidx].pnum;
  const Case cases[] = {{QX, 0, 5, 1},
                        {QX, 0, 4, 0},
                        {QX, 0xFFFE, 5, 0xFFFF},
                        {QX, 0xFFFF, 5, 0xFFFF},
                        {JX, 0, 5, 0}};
  for (const Case& c : cases) {
    int32_t counted[2], stored[2];
    for (int way = 0; way < 2; ++way) {
      Db_raw_put(quik_prl, 1, pidx + 1);
      Db_raw_put(pnum, 4, 2);
      Db_raw_put(quik_prc, c.start, pidx + 1);
      unit_type = c.role;
      iPcMon = way;  // 1: the engine's own way
      EXPECT_EQ(Db_putval(c.value, pnum, 2), DB_AOK);
      iPcMon = 0;
      unit_type = QX;
      counted[way] = Db_raw_get(quik_prc, pidx + 1);
      stored[way] = Db_raw_get(pnum, 2);
    }
    EXPECT_EQ(counted[0], counted[1]) << c.start << " " << c.value;
    EXPECT_EQ(stored[0], stored[1]) << c.start << " " << c.value;
    EXPECT_EQ(stored[0], c.value);
    EXPECT_EQ(counted[0], c.count) << c.start << " " << c.value;
  }
}

TEST_F(PutTest, ContextIndexCodesAddressTheContextsElement) {
  int32_t ctx[NUM_DIM_KINDS] = {};
  const int rk = Def(refr_refrigerant).dims[0];
  ctx[rk] = 3;
  ASSERT_EQ(Db_putval(8, refr_refrigerant, IDX_CTX, ctx), DB_AOK);
  EXPECT_EQ(Db_getval(refr_refrigerant, 3), 8);
  ctx[rk] = 6;
  EXPECT_EQ(Db_putval(8, refr_refrigerant, IDX_CTX, ctx), DB_DIM);
  // A context code without its context is refused, never dereferenced.
  const db_arg bare[] = {IDX_CTX};
  EXPECT_EQ(Db_put_engine(OP_PUTVAL, FORM_INT, &ctx[0], refr_refrigerant, bare, 1), DB_DIM);
}

// Db_putval takes a short way for plain local puts; it must store and refuse
// exactly as the engine does.
TEST_F(PutTest, PutvalAgreesWithTheEngine) {
  int checked = 0;
  for (int i = 0; i < parm_count; i += 3) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode != IM_PLAIN || d.dtype > DT_S32 || d.ndims > 1) continue;
    const int32_t b = d.ndims ? dim_defs[d.dims[0]].bound : 1;
    const int64_t cands[] = {d.dflt, int64_t{d.min} - 1, int64_t{d.max} + 1, d.min, d.max, 7};
    for (int64_t c : cands) {
      if (c < INT32_MIN || c > INT32_MAX) continue;
      const int32_t v = static_cast<int32_t>(c);
      iPcMon = 0;
      Db_raw_put(d.pnum, 0, b);
      const int fast = d.ndims ? Db_putval(v, d.pnum, b) : Db_putval(v, d.pnum);
      const int32_t stored_fast = d.ndims ? Db_raw_get(d.pnum, b) : Db_raw_get(d.pnum);
      Db_raw_put(d.pnum, 0, b);
      iPcMon = 1;  // the engine's own way (nothing is due at level 1)
      const int slow = d.ndims ? Db_putval(v, d.pnum, b) : Db_putval(v, d.pnum);
      const int32_t stored_slow = d.ndims ? Db_raw_get(d.pnum, b) : Db_raw_get(d.pnum);
      EXPECT_EQ(fast, slow) << Db_parm_name(i) << " " << v;
      EXPECT_EQ(stored_fast, stored_slow) << Db_parm_name(i) << " " << v;
      ++checked;
    }
  }
  iPcMon = 0;
  EXPECT_GT(checked, 100);
}

TEST_F(PutTest, GlHbputReachesTheHookAsItsOwnOperation) {
  ASSERT_EQ(Hook_set_put(refr_refrigerant, &Refuse_above_3), 0);
  const int32_t v = 2;
  ASSERT_EQ(Gl_hbput(FORM_INT, &v, refr_refrigerant, 5), DB_AOK);
  EXPECT_EQ(seen.op, OP_GL_HBPUT);
  EXPECT_EQ(seen.rack, 5);
  EXPECT_EQ(Db_getval(refr_refrigerant, 5), 2);
  EXPECT_EQ(Glput_entries(), 1);  // broadcast like Gl_put
}

namespace {
// A hook on a text that refuses "NO" and remembers the old and new bytes.
std::string text_old, text_new;
int Refuse_no(put_ctx* c) {
  text_old = reinterpret_cast<const char*>(c->old.bytes);
  text_new = static_cast<const char*>(c->val.p);
  return std::strcmp(text_new.c_str(), "NO") == 0 ? DB_VAL : DB_AOK;
}
}  // namespace

TEST_F(PutTest, TextHookSeesOldAndNewBytesAndARefusalRestoresTheText) {
  ASSERT_EQ(Hook_set_put(syst_auth_cs_name, &Refuse_no), 0);
  char buf[64] = "Dairy";
  ASSERT_EQ(Gl_puts(buf, syst_auth_cs_name, 2), DB_AOK);
  EXPECT_EQ(text_old, "");
  EXPECT_EQ(text_new, "Dairy");
  std::strcpy(buf, "NO");
  EXPECT_EQ(Gl_puts(buf, syst_auth_cs_name, 2), DB_VAL);
  EXPECT_EQ(text_old, "Dairy");
  char back[64] = {};
  ASSERT_EQ(Db_gets(back, syst_auth_cs_name, 2), DB_AOK);
  EXPECT_STREQ(back, "Dairy");
  EXPECT_EQ(Glput_entries(), 1);  // only the accepted text
}

// The character checks of texts and records run on the limits of the access
// record; no row of the dictionary narrows them yet, so the handlers are
// driven directly with narrowed limits.
TEST_F(PutTest, RecordAndTextCharacterChecks) {
  const int32_t pidx = Pidx(refr_suct_dewpt);
  const parm_def& d = parm_defs[pidx];
  ASSERT_EQ(d.dtype, DT_STRUCT);
  const int es = d.esize;
  int32_t idx0[3] = {0, 0, 0};
  put_ctx ctx = {};
  auto access = [&](uint8_t* data, int32_t min, int32_t max) {
    elem_access ea = {};
    ea.base = db_image + d.storage;
    ea.data = data;
    ea.pidx = pidx;
    ea.idx = idx0;
    ea.dflt = 0;
    ea.min = min;
    ea.max = max;
    ea.ctx = &ctx;
    ea.track = 1;
    ea.op = OP_PUTA;
    return ea;
  };
  const elem_handler raw = Db_write_handlers[FORM_RAW * 7 + DT_STRUCT];
  const elem_handler text = Db_write_handlers[FORM_TEXT * 7 + DT_STRUCT];
  for (int k = 0; k < es; ++k) {
    SCOPED_TRACE(k);
    std::memset(db_image + d.storage, 7, es);
    uint8_t rec[64];
    std::memset(rec, 1, sizeof rec);
    rec[k] = 100;
    elem_access ea = access(rec, 0, 99);
    // Every byte but the last is checked.
    EXPECT_EQ(raw(&ea), k == es - 1 ? DB_AOK : DB_VAL);
    EXPECT_EQ(db_image[d.storage], k == es - 1 ? 1 : 7);
  }
  // With the whole byte range nothing is checked.
  uint8_t rec[64];
  std::memset(rec, 200, sizeof rec);
  elem_access ea = access(rec, 0, 0xFF);
  EXPECT_EQ(raw(&ea), DB_AOK);
  // Text into a record: the text part is checked, the NUL padding is not.
  uint8_t txt[64] = {'a', 'b', 'c'};
  ea = access(txt, 'a', 'z');
  EXPECT_EQ(text(&ea), DB_AOK);
  EXPECT_EQ(0, std::memcmp(db_image + d.storage, "abc\0\0", 5));
  txt[1] = 'B';
  ea = access(txt, 'a', 'z');
  EXPECT_EQ(text(&ea), DB_VAL);
  EXPECT_EQ(db_image[d.storage + 1], 'b');
}
