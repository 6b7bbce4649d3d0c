// The get engine and the typed read handlers.
#include <cmath>

#include "Database/dimkinds.h"
#include "engine_fixture.h"

using GetTest = EngineTest;

TEST_F(GetTest, UnknownNumberGivesZeroAndRecordsPnum) {
  EXPECT_EQ(Db_getval(1020), 0);
  EXPECT_EQ(last_get_err, DB_PNUM);
  EXPECT_EQ(Db_raw_get(erro_latest_result_code), DB_PNUM);
  EXPECT_EQ(Db_raw_get(erro_latest_pnum), 1020);
  EXPECT_EQ(Db_raw_get(erro_bad_pnum_count), 1);
  EXPECT_EQ(Db_raw_get(erro_total_count), 1);
  EXPECT_EQ(Db_raw_get(erro_latest_fnc), OP_GETVAL);
}

TEST_F(GetTest, IndexAboveBoundGivesDefaultAndRecordsDim) {
  ASSERT_EQ(Db_putval(7, refr_refrigerant, IDX_ALL),
            DB_AOK);  // every element differs from the default
  const int32_t bound = dim_defs[Def(refr_refrigerant).dims[0]].bound;
  EXPECT_EQ(Db_getval(refr_refrigerant, bound), 7);
  EXPECT_EQ(Db_getval(refr_refrigerant, bound + 1), Def(refr_refrigerant).dflt);
  EXPECT_EQ(last_get_err, DB_DIM);
  EXPECT_EQ(Db_raw_get(erro_latest_result_code), DB_DIM);
  EXPECT_EQ(Db_raw_get(erro_latest_dimensions, 1), bound + 1);
  EXPECT_EQ(Db_raw_get(erro_read_count, Pidx(refr_refrigerant) + 1), 1);
  // Too few indices and index 0 are refused the same way.
  EXPECT_EQ(Db_getval(refr_refrigerant), Def(refr_refrigerant).dflt);
  EXPECT_EQ(last_get_err, DB_DIM);
  EXPECT_EQ(Db_getval(refr_refrigerant, 0), Def(refr_refrigerant).dflt);
  EXPECT_EQ(last_get_err, DB_DIM);
}

TEST_F(GetTest, GetvalOfAllReturnsTheFirstElementOnly) {
  ASSERT_EQ(Db_putval(3, refr_refrigerant, 1), DB_AOK);
  ASSERT_EQ(Db_putval(4, refr_refrigerant, 2), DB_AOK);
  EXPECT_EQ(Db_getval(refr_refrigerant, IDX_ALL), 3);
  EXPECT_EQ(last_get_err, DB_AOK);
}

TEST_F(GetTest, ReadFillsEveryElementInRowMajorOrder) {
  // A 5 x 5 parameter: elements [rack][entry], last index fastest.
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) ASSERT_EQ(Db_putval(i * 10 + j, rfsl_addr, i, j, 1), DB_AOK);
  uint8_t out[25] = {};
  ASSERT_EQ(Db_getb(out, rfsl_addr, IDX_RANGE, 2, 3, IDX_RANGE, 4, 5, 1), DB_AOK);
  const uint8_t want[4] = {24, 25, 34, 35};
  EXPECT_EQ(0, std::memcmp(out, want, 4));
  // A range of one element, and a reversed range.
  EXPECT_EQ(Db_getb(out, rfsl_addr, IDX_RANGE, 3, 3, 1, 1), DB_AOK);
  EXPECT_EQ(out[0], 31);
  EXPECT_EQ(Db_getb(out, rfsl_addr, IDX_RANGE, 4, 3, 1, 1), DB_DIM);
}

// Numbers in every form: [stored dtype][form] cells of the read table.
TEST_F(GetTest, NumericReadsNarrowOrGiveTheDefault) {
  const int32_t u16p = acfg_action_dly, tenths = acfg_setpoint;
  ASSERT_EQ(Def(u16p).dtype, DT_U16);
  ASSERT_EQ(Def(tenths).dtype, DT_TENTHS);
  ASSERT_EQ(Def(tenths).esize, 2);

  // u16 300 as a byte: the default (0), result 5.
  ASSERT_EQ(Db_putval(300, u16p, 1), DB_AOK);
  uint8_t b = 99;
  EXPECT_EQ(Db_getb(&b, u16p, 1), DB_TYPE);
  EXPECT_EQ(b, Def(u16p).dflt);
  uint16_t w = 0;
  EXPECT_EQ(Db_getw(&w, u16p, 1), DB_AOK);
  EXPECT_EQ(w, 300);

  struct Case {
    int32_t stored;
    int32_t as_int;
    float as_float;
    int byte_result;
  };
  const Case cases[] = {
      {215, 22, 21.5f, DB_AOK}, {-215, -22, -21.5f, DB_TYPE}, {214, 21, 21.4f, DB_AOK},
      {-5, -1, -0.5f, DB_TYPE}, {2600, 260, 260.0f, DB_TYPE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const int16_t raw = static_cast<int16_t>(c.stored);
    ASSERT_EQ(Db_puta(&raw, tenths, 1), DB_AOK);
    int32_t i = 0;
    EXPECT_EQ(Db_geti(&i, tenths, 1), DB_AOK);
    EXPECT_EQ(i, c.as_int);
    EXPECT_EQ(Db_getval(tenths, 1), c.as_int);
    float f = 0;
    EXPECT_EQ(Db_getf(&f, tenths, 1), DB_AOK);
    EXPECT_FLOAT_EQ(f, c.as_float);
    uint8_t by = 77;
    EXPECT_EQ(Db_getb(&by, tenths, 1), c.byte_result);
    EXPECT_EQ(by, c.byte_result == DB_AOK ? c.as_int : 0);
    int16_t back = 0;
    EXPECT_EQ(Db_geta(&back, tenths, 1), DB_AOK);  // raw: the stored count of tenths
    EXPECT_EQ(back, raw);
  }
  // A number in text form: an empty text and 5.
  char t[4] = {'x', 'x', 'x', 0};
  EXPECT_EQ(Db_gets(t, refr_refrigerant, 1), DB_TYPE);
  EXPECT_EQ(t[0], 0);
}

TEST_F(GetTest, SignedWordReadAsWordGivesDefault) {
  // Any s16 parameter of the dictionary.
  int32_t pnum = 0;
  for (int i = 0; i < parm_count && !pnum; ++i)
    if (parm_defs[i].dtype == DT_S16 && parm_defs[i].index_mode == IM_PLAIN &&
        parm_defs[i].on_put == nullptr && parm_defs[i].dflt >= 0)
      pnum = parm_defs[i].pnum;
  if (!pnum) GTEST_SKIP() << "no s16 parameter in the dictionary";
  const int16_t m1 = -1;
  db_arg ix[3] = {1, 1, 1};
  ASSERT_EQ(Db_put_engine(OP_PUTT, FORM_SWORD, &m1, pnum, ix, parm_defs[Pidx(pnum)].ndims), DB_AOK);
  uint16_t w = 5;
  EXPECT_EQ(Db_get_engine(OP_GETW, FORM_WORD, &w, pnum, ix, parm_defs[Pidx(pnum)].ndims), DB_TYPE);
  EXPECT_EQ(w, parm_defs[Pidx(pnum)].dflt);
  int32_t i = 0;
  EXPECT_EQ(Db_get_engine(OP_GETI, FORM_INT, &i, pnum, ix, parm_defs[Pidx(pnum)].ndims), DB_AOK);
  EXPECT_EQ(i, -1);
}

TEST_F(GetTest, StringsReadAsTextRawOrNumber) {
  const int32_t p = syst_auth_cs_name;
  if (Def(p).max < 0xFF) GTEST_SKIP() << "dictionary: string characters limited to " << Def(p).max;
  const int es = Def(p).esize;
  char full[64];
  std::memset(full, 'A', es);  // no NUL inside the element
  ASSERT_EQ(Db_puta(full, p, 1), DB_AOK);
  char out[64];
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(Db_gets(out, p, 1), DB_AOK);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(es - 1));
  std::memset(out, 'z', sizeof out);
  EXPECT_EQ(Db_geta(out, p, 1), DB_AOK);
  EXPECT_EQ(std::strlen(out), static_cast<size_t>(es - 1));
  int32_t n = 1;
  EXPECT_EQ(Db_geti(&n, p, 1), DB_TYPE);
  EXPECT_EQ(n, Def(p).dflt);
}

TEST_F(GetTest, LanguageAboveSevenIsRefused) {
  char out[64];
  EXPECT_EQ(Db_gets_in_lang(out, 8, syst_auth_cs_name, 1), DB_TYPE);
  EXPECT_EQ(Db_gets_in_lang(out, 7, syst_auth_cs_name, 1), DB_AOK);
}

// An empty NAME element reads as the automatic name built by the owner's text
// hook, in the language of the request; without owner it reads "?".
namespace {
int Rack_text_hook(put_ctx* c) {
  std::snprintf(static_cast<char*>(c->val.p), 16, "RK%02d/%d", c->dim_ctx[DK_RK], c->lang);
  return 0;
}
}  // namespace

TEST_F(GetTest, EmptyPointNameReadsTheOwnersAutomaticName) {
  if (Def(anlg_name).max < 0xFF)
    GTEST_SKIP() << "dictionary: string characters limited to " << Def(anlg_name).max;
  char out[32];
  ASSERT_EQ(Db_gets(out, anlg_name, IDX_BPINDEX, 7), DB_AOK);
  EXPECT_STREQ(out, "?");
  ASSERT_EQ(Hook_set_text(refr_refrigerant, &Rack_text_hook), 0);
  ASSERT_EQ(Db_putval(refr_refrigerant, boot_anlg_pnum, 7), DB_AOK);
  ASSERT_EQ(Db_putval(2, boot_anlg_dim1, 7), DB_AOK);
  EXPECT_EQ(Db_gets_in_lang(out, 3, anlg_name, IDX_BPINDEX, 7), DB_AOK);
  EXPECT_STREQ(out, "RK02/3");
  // A stored name wins.
  ASSERT_EQ(Db_puts("Case 1", anlg_name, IDX_BPINDEX, 7), DB_AOK);
  EXPECT_EQ(Db_gets(out, anlg_name, IDX_BPINDEX, 7), DB_AOK);
  EXPECT_STREQ(out, "Case 1");
  // Typing the automatic name stores an empty name: the display follows the owner.
  sram_language = 3;
  ASSERT_EQ(Db_puts("RK02/3", anlg_name, IDX_BPINDEX, 7), DB_AOK);
  sram_language = 0;
  uint8_t raw[16];
  ASSERT_EQ(Db_geta(raw, anlg_name, IDX_BPINDEX, 7), DB_AOK);
  EXPECT_EQ(raw[0], 0);
}

TEST_F(GetTest, AllocatedReadsSkipFreeBoardPoints) {
  // Address codes start free (65500), no board point taken.
  ASSERT_EQ(Db_putdefault(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, IDX_ALL), DB_AOK);
  ASSERT_EQ(Db_putdefault(dbsy_nclass_ntype, IDX_ALL, IDX_ALL), DB_AOK);
  const int16_t v = 123;
  ASSERT_EQ(Db_putt(&v, anlg_current_value, IDX_BPINDEX, 4), DB_AOK);
  const int32_t before = Db_raw_get(erro_total_count);
  int32_t out = -1;
  EXPECT_EQ(Db_ageti(&out, anlg_current_value, IDX_BPINDEX, 4), 0);
  EXPECT_EQ(out, 0);                                // the default rounded to units
  EXPECT_EQ(Db_raw_get(erro_total_count), before);  // expected, not recorded
  EXPECT_EQ(Db_geti(&out, anlg_current_value, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(out, 123);
  // Allocated but not configured: ageti reads it, cgeti does not.
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 4), DB_AOK);
  ASSERT_EQ(Db_putval(2, dbsy_nclass_ntype, 1, 4), DB_AOK);            // taken by an SI point
  ASSERT_EQ(Db_putt(&v, anlg_current_value, IDX_BPINDEX, 4), DB_AOK);  // allocation reset it
  EXPECT_EQ(Db_ageti(&out, anlg_current_value, IDX_BPINDEX, 4), 4);
  EXPECT_EQ(out, 123);
  EXPECT_EQ(Db_cgeti(&out, anlg_current_value, IDX_BPINDEX, 4), 0);
  ASSERT_EQ(Db_putval(305, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, 4), DB_AOK);
  EXPECT_EQ(Db_cgeti(&out, anlg_current_value, IDX_BPINDEX, 4), 4);
}

TEST_F(GetTest, BoardPointListsAreVisitedInTheirOwnOrder) {
  for (int b = 1; b <= 6; ++b) ASSERT_EQ(Db_putval(b, anlg_current_value, IDX_BPINDEX, b), DB_AOK);
  int32_t out[4] = {};
  // As arguments.
  EXPECT_EQ(Db_geti(out, anlg_current_value, IDX_BPILIST, 3, 5, 2, 6), DB_AOK);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[1], 2);
  EXPECT_EQ(out[2], 6);
  // As a prepared array, the same.
  const db_arg prepared[] = {IDX_BPILIST, 3, 5, 2, 6};
  std::memset(out, 0, sizeof out);
  EXPECT_EQ(Db_get_engine(OP_GETI, FORM_INT, out, anlg_current_value, prepared, 5), DB_AOK);
  EXPECT_EQ(out[0], 5);
  EXPECT_EQ(out[2], 6);
  // A list longer than its slots is refused, never read past the arguments.
  EXPECT_EQ(Db_get_engine(OP_GETI, FORM_INT, out, anlg_current_value, prepared, 4), DB_DIM);
  // A byte list.
  const uint8_t blist[] = {2, 6, 1};
  EXPECT_EQ(Db_geti(out, anlg_current_value, IDX_BPLIST, blist), DB_AOK);
  EXPECT_EQ(out[0], 6);
  EXPECT_EQ(out[1], 1);
  // A board point outside 1..255 fails that element with 9 and reads the default.
  out[1] = 77;
  EXPECT_EQ(Db_geti(out, anlg_current_value, IDX_BPILIST, 2, 1, 300), DB_BPALLO);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 0);
}

TEST_F(GetTest, RelativeNumbersSelectThePointTypesParameters) {
  const int16_t v = 215;  // tenths
  ASSERT_EQ(Db_puta(&v, anlg_current_value, IDX_BPINDEX, 9), DB_AOK);
  // Relative 2 with type 2 (SI) through its board-point index parameter.
  ASSERT_EQ(Db_putval(9, dbsy_anlg_si_bp_index, 3, 4), DB_AOK);
  EXPECT_EQ(Db_getval(2, 2, 3, 4), 22);
  // With a parameter of no point type as the first index: unresolved.
  EXPECT_EQ(Db_getval(2, anlg_name, 3, 4), 0);
  EXPECT_EQ(last_get_err, DB_PNUM);
  EXPECT_EQ(Db_getval(2, -1, 3, 4), 0);
  EXPECT_EQ(last_get_err, DB_PNUM);
}

TEST_F(GetTest, ByTypeModeOfAnUndefinedIndexParameterGivesBppnum) {
  int32_t out = 5;
  EXPECT_EQ(Db_geti(&out, anlg_current_value, 18, 1), DB_BPPNUM);
  EXPECT_EQ(Db_raw_get(erro_latest_pnum), static_cast<int32_t>(anlg_current_value) * 10000 + 18);
}

TEST_F(GetTest, OverriddenPointsKeepTheirValue) {
  for (int status : {0, 1, 2, 3, 4, 5}) {
    SCOPED_TRACE(status);
    ASSERT_EQ(Db_putval(0, digi_current_value, IDX_BPINDEX, 3), DB_AOK);
    ASSERT_EQ(Db_putval(status, digi_override_status, IDX_BPINDEX, 3), DB_AOK);
    Put_digi_current_value(1, IDX_BPINDEX, 3);
    const bool kept = status == 2 || status == 4 || status == 5;
    EXPECT_EQ(Db_getval(digi_current_value, IDX_BPINDEX, 3), kept ? 0 : 1);
    ASSERT_EQ(Db_putval(0, anlg_current_value, IDX_BPINDEX, 3), DB_AOK);
    ASSERT_EQ(Db_putval(status, anlg_override_status, IDX_BPINDEX, 3), DB_AOK);
    Put_anlg_current_value(12.3f, IDX_BPINDEX, 3);
    EXPECT_EQ(Db_getval(anlg_current_value, IDX_BPINDEX, 3), kept ? 0 : 12);
    Put_digi_override_status(1, IDX_BPINDEX, 3);
    EXPECT_EQ(Db_getval(digi_override_status, IDX_BPINDEX, 3),
              status == 4 || status == 5 ? status : 1);
  }
}

namespace {
// Board point b of type SI allocated with an address code and a tag.
void Make_si_point(int32_t b, int32_t code, const char* tag) {
  ASSERT_EQ(Db_putval(0, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, b), DB_AOK);
  ASSERT_EQ(Db_putval(code, dbsy_anlg_si_bdpt_num, IDX_BPINDEX, b), DB_AOK);
  uint8_t raw[17] = {};
  std::memcpy(raw, tag, std::strlen(tag));
  ASSERT_EQ(Db_puta(raw, dbsy_anlg_si_bdpt_tag, IDX_BPINDEX, b), DB_AOK);
}
}  // namespace

TEST_F(GetTest, BoardPointSearchByTagAndOrder) {
  ASSERT_EQ(Db_putdefault(dbsy_anlg_si_bdpt_num, IDX_BPINDEX, IDX_ALL), DB_AOK);
  if (Def(dbsy_anlg_si_bdpt_tag).max < 0xFF)
    GTEST_SKIP() << "dictionary: string characters limited";
  Make_si_point(3, 305, "RK01SG02");
  Make_si_point(5, 0, "CT05");  // allocated, not configured
  Make_si_point(7, 301, "RK01SG01");
  Make_si_point(9, 29402, "AH01RT00");
  Make_si_point(11, 17101, "ZZ01");  // a rack-controller input (kind RCO)
  Make_si_point(13, 65005, "CL05");  // a calculated point (kind Cal)
  uint8_t list[256];
  // By address (dbsy_bp_sort 1): the kinds' sort orders first (RCO 1, SI 4,
  // Cal 5), then among the SI inputs by node: 301 node 1, 29402 node 2, 305
  // node 5; unconfigured last.
  ASSERT_EQ(Db_putval(1, dbsy_bp_sort), DB_AOK);
  ASSERT_EQ(Db_getbp(list, PT_SI, nullptr, ""), DB_AOK);
  const uint8_t by_address[] = {6, 11, 7, 9, 3, 13, 5};
  EXPECT_EQ(0, std::memcmp(list, by_address, sizeof by_address));
  // '#': configured points only; by tag text.
  ASSERT_EQ(Db_putval(0, dbsy_bp_sort), DB_AOK);
  ASSERT_EQ(Db_getbp(list, PT_SI, "#"), DB_AOK);
  const uint8_t by_tag[] = {5, 9, 13, 7, 3, 11};
  EXPECT_EQ(0, std::memcmp(list, by_tag, sizeof by_tag));
  // Either of two texts.
  ASSERT_EQ(Db_getbp(list, PT_SI, "%s|%s", "SG01", "CT"), DB_AOK);
  ASSERT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 5);
  EXPECT_EQ(list[2], 7);
  // Bad type, too long a search.
  EXPECT_EQ(Db_getbp(list, Pt_of_row(17), nullptr, ""), DB_PNUM);
  EXPECT_EQ(list[0], 0);
  char longtext[120];
  std::memset(longtext, 'x', sizeof longtext - 1);
  longtext[sizeof longtext - 1] = 0;
  EXPECT_EQ(Db_getbp(list, PT_SI, nullptr, longtext), DB_DIM);
  // Recorded against the type's tag parameter, never a row the type number happens to name.
  EXPECT_EQ(Db_raw_get(erro_latest_pnum), dbsy_anlg_si_bdpt_tag);
  EXPECT_EQ(Db_raw_get(erro_read_count, Pidx(dbsy_anlg_si_bdpt_tag) + 1), 1);
  EXPECT_EQ(Db_raw_get(erro_read_count, 2 + 1), 0);
}

// The value calls read the common case without the engine: they must give
// exactly what the engine gives, for every kind of number.
TEST_F(GetTest, ValueCallsAgreeWithTheEngine) {
  uint32_t seed = 12345;
  int checked = 0;
  for (int i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode == IM_BOARDPOINT || d.dtype > DT_S32) continue;
    db_arg ix[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) ix[k] = dim_defs[d.dims[k]].bound;  // the last element
    seed = seed * 1103515245u + 12345u;
    const int32_t raw = static_cast<int32_t>(seed);
    Db_raw_put(d.pnum, raw, ix[0].v, ix[1].v, ix[2].v);  // any stored bits, whatever the range
    int32_t vi = 0;
    float vf = 0;
    Db_get_engine(OP_GETI, FORM_INT, &vi, d.pnum, ix, d.ndims);
    Db_get_engine(OP_GETF, FORM_FLOAT, &vf, d.pnum, ix, d.ndims);
    int32_t gv;
    float gf;
    switch (d.ndims) {
      case 0:
        gv = Db_getval(d.pnum);
        gf = Db_getfval(d.pnum);
        break;
      case 1:
        gv = Db_getval(d.pnum, ix[0].v);
        gf = Db_getfval(d.pnum, ix[0].v);
        break;
      case 2:
        gv = Db_getval(d.pnum, ix[0].v, ix[1].v);
        gf = Db_getfval(d.pnum, ix[0].v, ix[1].v);
        break;
      default:
        gv = Db_getval(d.pnum, ix[0].v, ix[1].v, ix[2].v);
        gf = Db_getfval(d.pnum, ix[0].v, ix[1].v, ix[2].v);
        break;
    }
    EXPECT_EQ(gv, vi) << Db_parm_name(i);
    EXPECT_EQ(gf, vf) << Db_parm_name(i);
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// Db_getval and Db_getfval read plain numeric elements the short way; they
// must give what the engine gives, for every parameter, width and sign, at
// the first and the last element.
TEST_F(GetTest, ShortReadsAgreeWithTheEngine) {
  const int saved_reads = MonReads;
  int checked = 0;
  for (int i = 0; i < parm_count; ++i) {
    const parm_def& d = parm_defs[i];
    if (d.dtype > DT_S32 || d.ndims > 3) continue;
    int32_t last[3] = {1, 1, 1};
    for (int k = 0; k < d.ndims; ++k) last[k] = dim_defs[d.dims[k]].bound;
    const int32_t elems = static_cast<int32_t>(Db_parm_elems(d));
    const int32_t* const which[] = {nullptr, last};
    for (const int32_t* ix : which) {
      const int32_t e = ix ? elems - 1 : 0;
      Db_store_int(&d, e, -2);  // high bit set in every width
      int32_t got[2];
      float fgot[2];
      int err[2];
      for (int way = 0; way < 2; ++way) {
        iPcMon = way;  // 1: the engine's own way
        MonReads = way;
        const int32_t a = ix ? ix[0] : 1, b = ix ? ix[1] : 1, c = ix ? ix[2] : 1;
        switch (d.ndims) {
          case 0:
            got[way] = Db_getval(d.pnum);
            fgot[way] = Db_getfval(d.pnum);
            break;
          case 1:
            got[way] = Db_getval(d.pnum, a);
            fgot[way] = Db_getfval(d.pnum, a);
            break;
          case 2:
            got[way] = Db_getval(d.pnum, a, b);
            fgot[way] = Db_getfval(d.pnum, a, b);
            break;
          default:
            got[way] = Db_getval(d.pnum, a, b, c);
            fgot[way] = Db_getfval(d.pnum, a, b, c);
            break;
        }
        err[way] = last_get_err;
      }
      iPcMon = 0;
      MonReads = saved_reads;
      Db_store_int(&d, e, d.dflt);
      EXPECT_EQ(got[0], got[1]) << Db_parm_name(i) << " element " << e;
      EXPECT_EQ(fgot[0], fgot[1]) << Db_parm_name(i) << " element " << e;
      EXPECT_EQ(err[0], err[1]) << Db_parm_name(i) << " element " << e;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1000);
}
