// Value initialisers: re-initialisation by initialiser, Db_putdefault through
// the initialiser column, the factory password setting and the element values
// of the tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_image.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

// Checks the starting values of parameters by having them written into the shared database image
// and reading the image back. Db_init_pnum and Db_init_parm renew a whole parameter, Db_putdefault
// writes the addressed elements, and the tests compare the outcome with fixed numbers, phrases or
// the dictionary's own dflt. The values also depend on process-wide state: the role in unit_type,
// the address in this_QX_addr, the factory password and the installed hooks. A test that changes
// one of these therefore initialises the parameter again before it reads it, and the fixture puts
// that state back afterwards.
class InitTest : public ::testing::Test {
 protected:
  // The image is zeroed so that nothing written by an earlier test can pass for an initial value.
  // The role and address are saved before they are overwritten, because TearDown restores them
  // from these two members.
  void SetUp() override {
    std::memset(db_image, 0, db_image_size);
    Hook_reset_all();
    saved_role_ = unit_type;
    unit_type = QX;
    saved_addr_ = this_QX_addr;
    this_QX_addr = 0;
    Db_reset_factory_password();
  }
  // Role, address, hooks and password outlive the fixture object, so they are put back here even
  // for a test that ended early on a failed ASSERT.
  void TearDown() override {
    Hook_reset_all();
    unit_type = saved_role_;
    this_QX_addr = saved_addr_;
    Db_reset_factory_password();
  }
  static const parm_def& Def(int32_t pnum) { return parm_defs[Db_pidx(pnum)]; }
  // Indices are one-based and become a zero-based element number. A negative number gives a
  // visible marker instead of a pointer outside the parameter. The length is bounded by esize, so
  // a text that fills its element without a terminator does not run on into the next one.
  static std::string Text(int32_t pnum, int32_t i1, int32_t i2 = 1) {
    const parm_def& d = Def(pnum);
    const int32_t e = Db_elem_of(&d, i1, i2);
    if (e < 0) return "<outside>";
    const char* p = reinterpret_cast<const char*>(Db_elem_ptr(&d, e));
    return std::string(p, strnlen(p, d.esize));
  }
  uint8_t saved_role_ = QX;
  uint8_t saved_addr_ = 0;
};

TEST_F(InitTest, ReinitialisingGivesTheTableWhilePutdefaultGivesThePlainDefault) {
  // The table falls from 12 to 3, so element k holds 13 - k. No two elements are equal, and a
  // table applied one place off would show.
  const int32_t expect[10] = {12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
  ASSERT_EQ(Db_init_pnum(refr_accum_large_diff), DB_AOK);
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(Db_raw_get(refr_accum_large_diff, k), expect[k - 1]) << k;
  // A u8 parameter goes to Db_putdefault in int form: no initialiser.
  ASSERT_EQ(Db_putdefault(refr_accum_large_diff, IDX_ALL), DB_AOK);
  for (int k = 1; k <= 10; ++k)
    EXPECT_EQ(Db_raw_get(refr_accum_large_diff, k), Def(refr_accum_large_diff).dflt);

  const int32_t small[10] = {1, 1, 1, 1, 1, 1, 2, 3, 4, 6};
  const int32_t large_adj[10] = {3, 3, 3, 4, 4, 6, 6, 6, 9, 12};
  Db_init_pnum(refr_accum_small_adj);
  Db_init_pnum(refr_accum_large_adj);
  for (int k = 1; k <= 10; ++k) {
    EXPECT_EQ(Db_raw_get(refr_accum_small_adj, k), small[k - 1]);
    EXPECT_EQ(Db_raw_get(refr_accum_large_adj, k), large_adj[k - 1]);
  }
}

TEST_F(InitTest, PutdefaultOfTenthsRunsTheInitialiserPerElement) {
  // Index 3 of the first row is addressed alone. Db_getf gives 58.0 where the raw element holds
  // 580, since the parameter is stored in tenths.
  ASSERT_EQ(Db_putdefault(hvac_ct_occupied_setpoint, 1, 3), DB_AOK);
  float f = 0;
  ASSERT_EQ(Db_getf(&f, hvac_ct_occupied_setpoint, 1, 3), DB_AOK);
  EXPECT_FLOAT_EQ(f, 58.0f);
  EXPECT_EQ(Db_raw_get(hvac_ct_occupied_setpoint, 1, 2), 0);  // only the addressed element
  ASSERT_EQ(Db_putdefault(hvac_ct_occupied_setpoint, IDX_ALL, IDX_ALL), DB_AOK);
  const int32_t tenths[5] = {700, 770, 580, 740, 700};
  // The bound of the first dimension comes from the dictionary, so the last row is still the one
  // tested if the dimension is resized. The first and last rows together show that IDX_ALL covers
  // both ends.
  const int32_t last_ah = dim_defs[Def(hvac_ct_occupied_setpoint).dims[0]].bound;
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(Db_raw_get(hvac_ct_occupied_setpoint, 1, s), tenths[s - 1]) << s;
    EXPECT_EQ(Db_raw_get(hvac_ct_occupied_setpoint, last_ah, s), tenths[s - 1]) << s;
  }
  // Here one index is fixed and the other is IDX_ALL, so the call fills the four stages of row 2.
  ASSERT_EQ(Db_putdefault(hvcd_stage_sp, 2, IDX_ALL), DB_AOK);
  const int32_t stages[4] = {600, 750, 900, 940};
  for (int s = 1; s <= 4; ++s) EXPECT_EQ(Db_raw_get(hvcd_stage_sp, 2, s), stages[s - 1]);
}

TEST_F(InitTest, FactoryPasswordComesFromTheSetting) {
  // The setting fills the password of account 1. The loop below runs to the dictionary's bound, so
  // accounts added by a larger dimension must come out empty as well.
  ASSERT_EQ(Db_putdefault(syst_auth_cs_pass, IDX_ALL), DB_AOK);
  EXPECT_EQ(Text(syst_auth_cs_pass, 1), "80731");
  const int32_t accounts = dim_defs[Def(syst_auth_cs_pass).dims[0]].bound;
  for (int a = 2; a <= accounts; ++a) EXPECT_EQ(Text(syst_auth_cs_pass, a), "") << a;

  // The level-0 access code is the same number; the other levels have none.
  ASSERT_EQ(Db_putdefault(syst_auth_codes, IDX_ALL), DB_AOK);
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 80731);
  EXPECT_EQ(Db_getval(syst_auth_codes, 2), 0);

  // The initialisers take the setting at the time they run, so both parameters are initialised
  // again before the new number is expected in them.
  ASSERT_TRUE(Db_set_factory_password("24680"));
  Db_init_pnum(syst_auth_cs_pass);
  Db_init_pnum(syst_auth_codes);
  EXPECT_EQ(Text(syst_auth_cs_pass, 1), "24680");
  EXPECT_EQ(Text(syst_auth_cs_pass, 2), "");
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 24680);

  // Anything but five digits is refused, and the log never shows it.
  Log_capture(true);
  // Log_capture_take hands over the captured text and empties the buffer. This first call drops
  // earlier lines, and the one inside the loop leaves each refusal with its own message.
  Log_capture_take();
  // The inputs are one digit short, one digit long, a letter among digits, nothing, a leading
  // blank that makes up the length, and five zeros, which are refused although they are five
  // digits.
  for (const char* bad : {"2468", "246801", "24a80", "", " 2468", "00000"}) {
    EXPECT_FALSE(Db_set_factory_password(bad)) << bad;
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(FACTORY_PASS_KEY), std::string::npos);
    // Searching for an empty text succeeds at position 0 of every string, so the check that the
    // log hides the input can be made only for a text with characters in it.
    if (bad[0]) {
      EXPECT_EQ(log.find(bad), std::string::npos) << log;
    }
  }
  EXPECT_FALSE(Db_set_factory_password(nullptr));
  Log_capture_take();
  Log_capture(false);
  // A refused value, the null pointer included, leaves the last accepted setting in force.
  EXPECT_STREQ(Db_factory_password(), "24680");
  // The database trace prints the element masked.
  char out[32];
  Db_format_value(out, sizeof out, Db_factory_password(), FORM_TEXT, 16, 0, syst_auth_cs_pass);
  EXPECT_STREQ(out, "****");
}

TEST_F(InitTest, AttributeArraysDescribeEveryParameter) {
  // Element k of these arrays describes parm_defs[k - 1]: the arrays are one-based and the
  // dictionary is zero-based.
  for (int32_t pnum : {parm_number, parm_dim1, parm_esize, parm_is}) Db_init_pnum(pnum);
  EXPECT_EQ(Db_raw_get(parm_number, 1), 1000);
  EXPECT_EQ(Db_raw_get(parm_number, parm_count), 9899);
  const int32_t bound = dim_defs[Def(parm_number).dims[0]].bound;
  // The arrays have room for more parameters than the dictionary has. Elements past parm_count
  // describe nothing and must hold the default, so a reader can tell them from real entries.
  for (int32_t k = parm_count + 1; k <= bound; ++k) {
    ASSERT_EQ(Db_raw_get(parm_number, k), Def(parm_number).dflt) << k;
  }
  // A step of 97 takes a sample of the dictionary: elements 1, 98, 195 and so on.
  for (int32_t k = 1; k <= parm_count; k += 97) {
    const parm_def& d = parm_defs[k - 1];
    EXPECT_EQ(Db_raw_get(parm_number, k), d.pnum);
    EXPECT_EQ(Db_raw_get(parm_esize, k), d.esize);
    // The low three bits of parm_is carry the data type. The bits above them carry storage
    // attributes, hence the mask.
    EXPECT_EQ(Db_raw_get(parm_is, k) & 7, d.dtype);
    // A heap parameter takes its bounds from its record and not from dim_defs, so it is left out
    // of this comparison.
    if (!(d.flags_b & FB_HEAP)) {
      EXPECT_EQ(Db_raw_get(parm_dim1, k), dim_defs[d.dims[0]].bound);
    }
  }
  // parm_addr itself is a static parameter of data type s32.
  EXPECT_EQ(Db_raw_get(parm_is, 1), 0x04);
  // Addresses: the location of a stored parameter, nothing for runtime values.
  Db_init_pnum(parm_addr);
  // Addresses are checked for every parameter and not by sample. Runtime values must show the
  // default, stored ones the location of their storage, and heap parameters are passed over.
  for (int32_t k = 1; k <= parm_count; ++k) {
    const parm_def& d = parm_defs[k - 1];
    if (d.flags_a & FA_R) {
      ASSERT_EQ(Db_raw_get(parm_addr, k), Def(parm_addr).dflt) << k;
    } else if (!(d.flags_b & FB_HEAP)) {
      ASSERT_EQ(Db_raw_get(parm_addr, k), static_cast<int32_t>(Db_loc(d.storage))) << k;
    }
  }
  Db_init_pnum(parm_count_pnum);
  EXPECT_EQ(Db_raw_get(parm_count_pnum), parm_count);
}

TEST_F(InitTest, ChangesAreCountedOnlyForStampedParameters) {
  // Db_pidx gives a zero-based dictionary position, while quik_prl and quik_prc are indexed from
  // one, hence pidx + 1 throughout.
  const int32_t pidx = Db_pidx(refr_accum_large_diff);
  // A 1 in quik_prl marks the parameter as one whose changes are counted in quik_prc. It must be
  // set before the initialisation that is to be counted.
  Db_raw_put(quik_prl, 1, pidx + 1);
  // All ten elements go from 0 to their table values, yet the result is 1 and the count rises by
  // 1: a change is counted once per parameter, not once per element.
  EXPECT_EQ(Db_init_parm(pidx, 1), 1);
  EXPECT_EQ(Db_raw_get(quik_prc, pidx + 1), 1);
  EXPECT_EQ(Db_init_parm(pidx, 1), 0);  // nothing changed
  EXPECT_EQ(Db_raw_get(quik_prc, pidx + 1), 1);
  // Element 4 holds 9 after the table has been applied. Setting it to 0 makes the next
  // initialisation find a difference again.
  Db_raw_put(refr_accum_large_diff, 0, 4);
  EXPECT_EQ(Db_init_parm(pidx, 0), 1);  // mode 0 does not count
  EXPECT_EQ(Db_raw_get(quik_prc, pidx + 1), 1);
  // The counter is set to its highest value to show that a further change leaves it there.
  // Wrapping round to 0 would look like a parameter that had never changed.
  Db_raw_put(quik_prc, 0xFFFF, pidx + 1);
  Db_raw_put(refr_accum_large_diff, 0, 4);
  Db_init_parm(pidx, 1);
  EXPECT_EQ(Db_raw_get(quik_prc, pidx + 1), 0xFFFF);  // saturated
  // Valid positions run from 0 to parm_count - 1, so the two nearest values outside give -1.
  // Db_init_pnum takes a parameter number instead, and reports an unknown one as DB_PNUM.
  EXPECT_EQ(Db_init_parm(-1, 1), -1);
  EXPECT_EQ(Db_init_parm(parm_count, 1), -1);
  EXPECT_EQ(Db_init_pnum(1020), DB_PNUM);
}

TEST_F(InitTest, ParametersWithoutInitialiserTakeTheirDefault) {
  // One element is given a value of its own while the others stay 0 from the fixture. Both kinds
  // must end at the default, which is not 0 here.
  Db_raw_put(dbsy_cal_node_type, 3, 5);
  Db_init_pnum(dbsy_cal_node_type);
  for (int p = 1; p <= 96; ++p) ASSERT_EQ(Db_raw_get(dbsy_cal_node_type, p), 0xFF) << p;
  Db_raw_put(dbsy_anlg_si_bdpt_num, 17312, 3);
  Db_init_pnum(dbsy_anlg_si_bdpt_num);
  EXPECT_EQ(Db_raw_get(dbsy_anlg_si_bdpt_num, 3), BP_FREE);
  EXPECT_EQ(Db_raw_get(dbsy_anlg_si_bdpt_num, 255), BP_FREE);
}

TEST_F(InitTest, RoleDependentValues) {
  // The name depends on the role: in base 36 the digit J is 19, which gives six times J for QX,
  // while JX gives six times 0 further down.
  Db_init_pnum(quik_sQX_fname8);
  // Six base-36 digits of the unit role's number.
  EXPECT_EQ(Text(quik_sQX_fname8, 1), "ZZJJJJJJ");
  EXPECT_EQ(Text(quik_sQX_fname8, 2), "");
  Db_init_pnum(syst_io_network_status);
  EXPECT_EQ(Db_raw_get(syst_io_network_status), 255);
  Db_init_pnum(syst_uconn_info);
  EXPECT_EQ(Db_raw_get(syst_uconn_info, 1), 0);  // this_QX_addr
  EXPECT_EQ(Db_raw_get(syst_uconn_info, 2), Def(syst_uconn_info).dflt);
  Db_init_pnum(syst_address_of_velkor);
  EXPECT_EQ(Db_raw_get(syst_address_of_velkor, 1), 0x80);

  // Role and address change together, and every parameter is initialised again, because what is in
  // the image still belongs to the previous role.
  unit_type = JX;
  this_QX_addr = 3;
  Db_init_pnum(quik_sQX_fname8);
  EXPECT_EQ(Text(quik_sQX_fname8, 1), "ZZ000000");
  // The run for QX left 255 in this parameter. Another value is put in first, so the default read
  // below must come from the new initialisation.
  Db_raw_put(syst_io_network_status, 7);
  Db_init_pnum(syst_io_network_status);
  EXPECT_EQ(Db_raw_get(syst_io_network_status), Def(syst_io_network_status).dflt);
  Db_init_pnum(syst_uconn_info);
  EXPECT_EQ(Db_raw_get(syst_uconn_info, 1), 3);
  Db_init_pnum(syst_address_of_velkor);
  EXPECT_EQ(Db_raw_get(syst_address_of_velkor, 1), Def(syst_address_of_velkor).dflt);
}

TEST_F(InitTest, SourceRevisionRows) {
  const parm_def& d = Def(syst_pvcs_revision);
  // The layout tested here needs an element of at least 33 bytes of text. With any other shape in
  // the dictionary the test is skipped and does not fail.
  if (d.dtype != DT_STRING || d.esize < 33)
    GTEST_SKIP() << "syst_pvcs_revision is not a text of 33 yet";
  Db_init_pnum(syst_pvcs_revision);
  EXPECT_EQ(Text(syst_pvcs_revision, 1), " 1.0");
  EXPECT_EQ(Text(syst_pvcs_revision, DIM_PVCS), " 1.0");
  unit_type = JX;
  Db_init_pnum(syst_pvcs_revision);
  // Two characters and fifteen blanks make 17, so the revision starts at offset 17 of the row. For
  // QX the same parameter has just the short form.
  EXPECT_EQ(Text(syst_pvcs_revision, 2),
            " ?" + std::string(15, ' ') + "1.0");  // the revision at offset 17
}

TEST_F(InitTest, TablesByIndex) {
  for (int32_t pnum : {acfg_action_sel, acfg_action_dly, syst_acct_codes, audt_lang_enabl,
                       syst_si_current_value_deadband})
    Db_init_pnum(pnum);
  EXPECT_EQ(Db_raw_get(acfg_action_sel, 11, 1), 1);
  EXPECT_EQ(Db_raw_get(acfg_action_sel, 11, 8), 1);
  EXPECT_EQ(Db_raw_get(acfg_action_sel, 10, 1), Def(acfg_action_sel).dflt);
  // The loop goes past both ends of the range 13 to 19, so a limit that is off by one shows at 12
  // or at 20.
  for (int k = 1; k <= 21; ++k) {
    const int32_t want = k >= 13 && k <= 19 ? 1 : Def(acfg_action_dly).dflt;
    EXPECT_EQ(Db_raw_get(acfg_action_dly, k), want) << k;
  }
  EXPECT_EQ(Db_raw_get(syst_acct_codes, 3, 1), 50);
  EXPECT_EQ(Db_raw_get(syst_acct_codes, 3, 2), Def(syst_acct_codes).dflt);
  EXPECT_EQ(Db_raw_get(audt_lang_enabl, 2), 0);  // neither the first nor the display language
  EXPECT_EQ(Db_raw_get(audt_lang_enabl, 1), Def(audt_lang_enabl).dflt);
  EXPECT_EQ(Db_raw_get(syst_si_current_value_deadband, 1), 5);  // unit code 3
  EXPECT_EQ(Db_raw_get(syst_si_current_value_deadband, 4),
            Def(syst_si_current_value_deadband).dflt);
  EXPECT_EQ(Db_raw_get(syst_si_current_value_deadband, 49),
            Def(syst_si_current_value_deadband).dflt);
}

TEST_F(InitTest, TextsFromPhrases) {
  for (int32_t pnum : {syst_auth_cs_name, syst_auth_cs_level_name, rfsg_edited_name,
                       rfcd_split_name, mis_conv_name, comm_phone_dial_command})
    Db_init_pnum(pnum);
  // The last byte of an element is kept for the terminator, so a text has at most esize - 1
  // characters. The expected phrase is cut in the same way and the test holds for phrases of any
  // length.
  auto cut = [](int32_t pnum, std::string s) { return s.substr(0, Def(pnum).esize - 1); };
  EXPECT_EQ(Text(syst_auth_cs_name, 1), cut(syst_auth_cs_name, Get_phrase(3276)));
  EXPECT_EQ(Text(syst_auth_cs_name, 2), cut(syst_auth_cs_name, Get_phrase(2132)));
  EXPECT_EQ(Text(syst_auth_cs_level_name, 3), cut(syst_auth_cs_level_name, Get_phrase(833)));
  EXPECT_EQ(Text(syst_auth_cs_level_name, 4), cut(syst_auth_cs_level_name, Get_phrase(797)));
  EXPECT_EQ(Text(rfsg_edited_name, 5), cut(rfsg_edited_name, Get_phrase(3243)));
  // The number after the phrase is the second index: split 3 of row 2 ends in 3.
  EXPECT_EQ(Text(rfcd_split_name, 2, 3),
            cut(rfcd_split_name, std::string(Get_phrase(1775)) + " 3"));
  // The phrase is cut to seven characters before the number is added, which leaves room for the
  // two digits of 10. The result is then cut to the element as usual.
  EXPECT_EQ(Text(mis_conv_name, 10),
            cut(mis_conv_name, std::string(Get_phrase(702)).substr(0, 7) + " 10"));
  EXPECT_EQ(Text(comm_phone_dial_command, 8), "AT");
}

TEST_F(InitTest, ModemStrings) {
  EXPECT_STREQ(Comm_default_init_string(1), "AT&FEQV1X4&C1&D2S0=1\\Q0\\J0\\N7%B16");
  EXPECT_STREQ(Comm_default_init_string(3), "AT&FEQV1X4&C1&D2S0=1&K0&Q0");
  EXPECT_STREQ(Comm_default_init_string(6), "AT");
  EXPECT_STREQ(Comm_default_init_string(8), "AT&FEQV1X4&C1&D2S0=1&K0W0&W0&W1");
  EXPECT_STREQ(Comm_default_init_string(9), "AT&FEQV1X4&M4&K0&A0&B1&W0&W1");
  EXPECT_STREQ(Comm_default_init_string(12), "AT&FEQV1X4&C1&D2S0=1&K0W0\\N3");
  EXPECT_STREQ(Comm_default_init_string(11), "ATE0Q0V1S0=001");
  // Modem types run from 1 to 12. The numbers just outside give an empty string and not a null
  // pointer, so callers can use the result as text.
  EXPECT_STREQ(Comm_default_init_string(0), "");
  EXPECT_STREQ(Comm_default_init_string(13), "");
  Db_init_pnum(comm_init_string);
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(Text(comm_init_string, m),
              std::string(Comm_default_init_string(m)).substr(0, Def(comm_init_string).esize - 1));
}

TEST_F(InitTest, PhrasePatternsAreNeverPrintfFormats) {
  char out[32];
  // One conversion takes the argument. A second %d stays as written, %s and %n are copied as plain
  // characters, %% becomes a single percent sign, and %2d pads 7 to two places.
  Phrase_with_arg(out, sizeof out, "Relay %c", 'B');
  EXPECT_STREQ(out, "Relay B");
  Phrase_with_arg(out, sizeof out, "Phone %d of %d", 2);
  EXPECT_STREQ(out, "Phone 2 of %d");
  Phrase_with_arg(out, sizeof out, "%s %n 100%% %2d", 7);
  EXPECT_STREQ(out, "%s %n 100%  7");
  // The size counts the terminator: 6 bytes hold the five characters of Netwo and the closing
  // zero.
  Phrase_with_arg(out, 6, "Network %d", 4);
  EXPECT_STREQ(out, "Netwo");
}

TEST_F(InitTest, RecordsOfFieldValues) {
  const parm_def& dc = Def(octl_dc_status);
  ASSERT_EQ(dc.dtype, DT_STRUCT);
  ASSERT_EQ(dc.esize, 30);
  // Element 4 is filled with a foreign byte first, so a field that the initialiser left out would
  // show as 0x55.
  std::memset(Db_elem_ptr(&dc, 4), 0x55, 30);
  Db_init_pnum(octl_dc_status);
  const uint8_t* r = Db_elem_ptr(&dc, 4);
  // The first twelve bytes are six two-byte values of 0x7FFF with the low byte first, so each even
  // offset holds 0xFF and the next one 0x7F.
  for (int i = 0; i < 12; i += 2) EXPECT_TRUE(r[i] == 0xFF && r[i + 1] == 0x7F) << i;
  for (int i = 12; i <= 26; ++i) EXPECT_EQ(r[i], 0) << i;
  for (int i = 27; i <= 29; ++i) EXPECT_EQ(r[i], 127) << i;

  const parm_def& dm = Def(octl_dm_update_value);
  ASSERT_EQ(dm.esize, 22);
  uint8_t rec[22];
  std::memset(rec, 0x11, sizeof rec);
  // Point 2 is element 1 in the zero-based count used by Db_elem_ptr below. The size check above
  // keeps the copy of 22 bytes inside rec.
  ASSERT_EQ(Db_putdefault(octl_dm_update_value, IDX_BPINDEX, 2), DB_AOK);
  std::memcpy(rec, Db_elem_ptr(&dm, 1), 22);
  EXPECT_EQ(rec[0], 255);
  EXPECT_EQ(rec[2], 0xFF);
  EXPECT_EQ(rec[3], 0x7F);
  EXPECT_EQ(rec[7], 0x7F);
  for (int i = 8; i < 22; ++i) EXPECT_EQ(rec[i], 0) << i;
}

TEST_F(InitTest, RtcRecordMarksTheRole) {
  const parm_def& d = Def(octl_rtc_current_value);
  if (d.dtype != DT_STRUCT || d.esize != 22)
    GTEST_SKIP() << "octl_rtc_current_value is not a record yet";
  // Byte 20 holds the role in its upper four bits, 4 for QX and 13 for JX, and the low four bits
  // of the default below them. It starts as 0x3A, so both halves have to be rewritten: a default
  // ending in 0 gives 0x40.
  Db_elem_ptr(&d, 0)[20] = 0x3A;
  Db_init_pnum(octl_rtc_current_value);
  EXPECT_EQ(Db_elem_ptr(&d, 0)[20], 0x40 | (d.dflt & 0x0F));
  unit_type = JX;
  Db_init_pnum(octl_rtc_current_value);
  EXPECT_EQ(Db_elem_ptr(&d, 0)[20], 0xD0 | (d.dflt & 0x0F));
}

TEST_F(InitTest, DatesOfTheDatabase) {
  Db_init_pnum(erro_clear_date);
  const int32_t today = Db_today_mmddyy();
  if (Def(erro_clear_date).dtype == DT_S32) {
    EXPECT_EQ(Db_raw_get(erro_clear_date), today);
  }
  // Element 1 goes back to its default, while elements 2 and 3 receive the date and time of the
  // initialisation.
  Db_raw_put(rese_reset_count, 77, 1);
  Db_init_pnum(rese_reset_count);
  EXPECT_EQ(Db_raw_get(rese_reset_count, 1), Def(rese_reset_count).dflt);
  if (Def(rese_reset_count).dtype == DT_S32) {
    EXPECT_EQ(Db_raw_get(rese_reset_count, 2), today);
    // The time is one decimal number, hours, minutes and seconds in pairs: 235958 splits into 23,
    // 59 and 58. Only the ranges are tested, since the clock moves on.
    const int32_t hms = Db_raw_get(rese_reset_count, 3);
    EXPECT_TRUE(hms / 10000 < 24 && hms / 100 % 100 < 60 && hms % 100 < 60) << hms;
  }
}

// The initial bytes of every record with an initialiser, as documented:
// 0x7FFF marks a value not received yet; -1 is a byte that keeps the fill.
TEST_F(InitTest, RecordsStartWithTheirDocumentedBytes) {
  // The expected record is built up by chained calls in the order of its bytes. The bytes are kept
  // as int so that -1 can stand beside the values 0 to 255 without clashing with one of them.
  struct Rec {
    int32_t pnum;
    std::vector<int> bytes;
    // Appends n values of 0x7FFF, low byte first, which makes two bytes for each. It returns the
    // record itself so that the next field can follow in the same expression.
    Rec& nv(int n) {
      while (n--) {
        bytes.push_back(0xFF);
        bytes.push_back(0x7F);
      }
      return *this;
    }
    Rec& b(int v, int n = 1) {
      while (n--) bytes.push_back(v);
      return *this;
    }
  };
  const int fill = -1;
  // The lengths must add up to the esize in the dictionary: octl_dc_status has 6 values of two
  // bytes, then 6, 9 and 3 single bytes, 30 in all. A field added to a record needs its bytes here
  // too.
  std::vector<Rec> recs = {
      Rec{refr_suct_dewpt, {}}.nv(6),
      Rec{hvac_ct_nvotemps, {}}.nv(5).b(0, 2).nv(3).b(0),
      Rec{hvac_ct_nvochanvals, {}}.nv(15).b(0),
      Rec{lite_cutler_breaker_timing, {0x00, 0x03, 0xE8, 0x19, 0x19, 0x3C}},
      Rec{octl_dc_status, {}}.nv(6).b(0, 6).b(0, 9).b(127, 3),
      Rec{octl_dc_system_temps, {}}.nv(11).b(127, 2),
      Rec{octl_dc_input_val1, {}}.nv(6).b(fill, 4).b(0, 8),
      Rec{octl_dc_input_val2, {}}.nv(8).b(2, 6),
      Rec{octl_dc_status_out, {0, 0}}.nv(2).b(0).b(1).b(0, 6),
      Rec{octl_dm_update_value, {255, fill}}.nv(3).b(0, 14),
      Rec{octl_dm_current_value, {}}.b(0, 31).b(fill).b(0, 13).b(fill, 8),
  };
  for (const Rec& r : recs) {
    const parm_def& d = Def(r.pnum);
    SCOPED_TRACE(Db_parm_name(Db_pidx(r.pnum)));
    ASSERT_EQ(d.dtype, DT_STRUCT);
    ASSERT_EQ(static_cast<size_t>(d.esize), r.bytes.size());
    // The last element is scrambled and then checked along with the first, which shows that the
    // initialiser ran to the end of the array. With a single element both are the same one.
    const int32_t last = Db_elem_count(&d) - 1;
    std::memset(Db_elem_ptr(&d, last), 0x5A, d.esize);
    ASSERT_EQ(Db_init_pnum(r.pnum), DB_AOK);
    for (int32_t e : {int32_t{0}, last}) {
      const uint8_t* p = Db_elem_ptr(&d, e);
      for (int i = 0; i < d.esize; ++i) {
        // A byte marked as fill is one the initialiser does not set, so it must show the low byte
        // of the parameter's default.
        const int want = r.bytes[i] == fill ? (d.dflt & 0xFF) : r.bytes[i];
        ASSERT_EQ(p[i], want) << "element " << e << " byte " << i;
      }
    }
  }
  // Formula lines: "recalculate" on lines 1 and 3, the end code on line 2.
  Db_init_pnum(cal_formula_line);
  const parm_def& cf = Def(cal_formula_line);
  struct Line {
    int32_t point, line;
    int first;
  };
  for (const Line& l : {Line{1, 1, 63}, Line{1, 2, 140}, Line{96, 3, 63},
                        Line{5, 4, cf.dflt & 0xFF}, Line{5, 13, cf.dflt & 0xFF}}) {
    const uint8_t* p = Db_elem_ptr(&cf, Db_elem_of(&cf, l.point, l.line));
    EXPECT_EQ(p[0], l.first) << l.point << " " << l.line;
    for (int i = 1; i < cf.esize; ++i) EXPECT_EQ(p[i], cf.dflt & 0xFF) << i;
  }
}

// Numbers that initialisers set, element by element (one-based indices), in
// the unit role with unit address 0.
TEST_F(InitTest, NumbersByElement) {
  // Both indices are one-based. Parameters with one dimension have 1 as their second index.
  struct Case {
    int32_t pnum, i1, i2, want;
  };
  const Case cases[] = {
      {refr_accum_medium_diff, 1, 1, 7},
      {refr_accum_medium_diff, 10, 1, 2},
      {refr_accum_medium_adj, 5, 1, 3},
      {refr_accum_medium_adj, 10, 1, 9},
      {refr_accum_small_adj, 10, 1, 6},
      {refr_accum_large_adj, 4, 1, 4},
      {hvcd_stage_sp, 7, 4, 940},
      {hvcd_stage_sp, 1, 1, 600},
      {hvac_ct_unoccupied_setpoint, 2, 2, 800},
      {hvac_ct_unoccupied_setpoint, 2, 5, 680},
      {hvac_ct_lockout_setpoint, 3, 3, 970},
      {hvac_ct_lockout_setpoint, 1, 4, 900},
      {syst_QX_cpu_type, 1, 1, 0},
      {syst_num_of_velkors, 1, 1, 1},
      {syst_dst_sf_week, 1, 1, 2},
      {syst_dst_sf_time, 1, 1, 200},
      {syst_dst_fb_month, 1, 1, 11},
      {syst_dst_fb_week, 1, 1, 1},
      {syst_dst_fb_time, 1, 1, 200},
      {syst_connect_origin, 4, 1, 1},
      {syst_comm_timeout_std, 11, 1, 0},  // node type 10
      {syst_comm_timeout_std, 10, 1, 120},
      {syst_comm_timeout_std, 12, 1, 120},
      {syst_auth_cs_level, 1, 1, 0},
      {syst_auth_cs_level, 2, 1, 2},
      {syst_auth_cs_level_bits, 1, 1, 0xFFFFFF},
      {syst_auth_cs_level_bits, 2, 1, 0x3FDFFC},
      {syst_auth_cs_level_bits, 3, 1, 0x1CCF00},
      {syst_auth_cs_level_bits, 7, 1, 0x1CCF00},
      {syst_mmiunits_pres, 1, 1, 1},
      {syst_mmiunits_temp, 1, 1, 3},
      {acfg_action_dur, 5, 1, 99},
      {acfg_action_dur_uom, 5, 1, 1},
      {acfg_action_stop, 5, 1, 2},
      {alms_battery_low, 1, 1, 4},
      {quik_QX_neuron_id, 1, 1, QX},
      {quik_QX_neuron_id, 6, 1, QX},
      {syst_database_clear_date, 1, 1, Db_today_mmddyy()},
  };
  // Each row initialises its own parameter just before reading it, so rows can be added or moved
  // without regard to their order.
  for (const Case& c : cases) {
    Db_init_pnum(c.pnum);
    EXPECT_EQ(Db_raw_get(c.pnum, c.i1, c.i2), c.want)
        << Db_parm_name(Db_pidx(c.pnum)) << " [" << c.i1 << "][" << c.i2 << "]";
  }
  // Not the unit role, or a unit address: the defaults stay.
  unit_type = JX;
  this_QX_addr = 2;
  // These three received values of their own in the table above. With the other role and address
  // they must fall back to the default, which also shows that the old values are overwritten.
  for (int32_t pnum : {syst_connect_origin, syst_num_of_velkors, quik_QX_neuron_id}) {
    Db_init_pnum(pnum);
    EXPECT_EQ(Db_raw_get(pnum, 1), Def(pnum).dflt) << Db_parm_name(Db_pidx(pnum));
  }
}

TEST_F(InitTest, AlarmActionComponentNames) {
  Db_init_pnum(acfg_action_use);
  auto cut = [](std::string s) { return s.substr(0, Def(acfg_action_use).esize - 1); };
  // The number or letter in a name counts within its group of actions: action 3 gets the third
  // letter, action 14 gets 14 - 12 = 2, and action 19 gets 19 - 15 = 4.
  char pattern[64];
  Phrase_with_arg(pattern, sizeof pattern, Get_phrase(2800), 'C');
  EXPECT_EQ(Text(acfg_action_use, 3), cut(pattern));
  Phrase_with_arg(pattern, sizeof pattern, Get_phrase(2559), 2);
  EXPECT_EQ(Text(acfg_action_use, 14), cut(pattern));
  Phrase_with_arg(pattern, sizeof pattern, Get_phrase(2144), 4);
  EXPECT_EQ(Text(acfg_action_use, 19), cut(pattern));
  EXPECT_EQ(Text(acfg_action_use, 11), cut(Get_phrase(1391)));
  EXPECT_EQ(Text(acfg_action_use, 12), cut(Get_phrase(438)));
  EXPECT_EQ(Text(acfg_action_use, 20), cut(Get_phrase(2660)));
  EXPECT_EQ(Text(acfg_action_use, 21), cut(Get_phrase(1648)));
  Db_init_pnum(syst_auth_cs_level_name);
  EXPECT_EQ(Text(syst_auth_cs_level_name, 2),
            std::string(Get_phrase(3016)).substr(0, Def(syst_auth_cs_level_name).esize - 1));
}

// Storage attributes of heap parameters: dimensions and address unchanged,
// the class 0x90 in the attribute byte; change stamps only where kept.
TEST_F(InitTest, AttributeArraysOfHeapAndStampedParameters) {
  const int32_t heap = Db_pidx(boot_anlg_pnum);
  ASSERT_GE(heap, 0);
  const parm_def& h = parm_defs[heap];
  // The expectations below hold for a heap parameter without FB_EACHROW, so the choice of
  // boot_anlg_pnum is checked first. If its flags change, another parameter has to be used here.
  ASSERT_TRUE((h.flags_b & FB_HEAP) && !(h.flags_b & FB_EACHROW));
  for (int32_t pnum : {parm_dim1, parm_dim2, parm_dim3, parm_is, parm_addr, quik_prl})
    Db_init_pnum(pnum);
  // A heap parameter starts without a record: bounds 1, 1, 1, empty.
  EXPECT_EQ(Db_raw_get(parm_dim1, heap + 1), 1);
  EXPECT_EQ(Db_raw_get(parm_dim2, heap + 1), 1);
  EXPECT_EQ(Db_raw_get(parm_dim3, heap + 1), 1);
  EXPECT_EQ(Db_raw_get(parm_addr, heap + 1), Def(parm_addr).dflt);
  // The type stays in the low bits and 0x90 is added above it, whereas the static parameter below
  // shows its bare type.
  EXPECT_EQ(Db_raw_get(parm_is, heap + 1), 0x90 + h.dtype);
  const int32_t plain = Db_pidx(rfcd_fan_ci_sp);  // two dimensions, static
  EXPECT_EQ(Db_raw_get(parm_dim2, plain + 1), dim_defs[parm_defs[plain].dims[1]].bound);
  EXPECT_EQ(Db_raw_get(parm_dim3, plain + 1), 1);
  EXPECT_EQ(Db_raw_get(parm_is, plain + 1), DT_TENTHS);
  const int32_t stamped = Db_pidx(refr_accum_large_diff);
  const int32_t unstamped = Db_pidx(syst_current_day);  // a runtime value
  ASSERT_TRUE(parm_defs[stamped].flags_b & FB_STAMP);
  ASSERT_FALSE(parm_defs[unstamped].flags_b & FB_STAMP);
  EXPECT_EQ(Db_raw_get(quik_prl, stamped + 1), 1);
  EXPECT_EQ(Db_raw_get(quik_prl, unstamped + 1), Def(quik_prl).dflt);
  // Stamps belong to the QX role: for JX even a parameter with FB_STAMP gets the default in
  // quik_prl.
  unit_type = JX;
  Db_init_pnum(quik_prl);
  EXPECT_EQ(Db_raw_get(quik_prl, stamped + 1), Def(quik_prl).dflt);
}

// The dictionary's initialiser column is the one list of initialisers.
TEST_F(InitTest, AResetGivesEveryElementItsInitialValue) {
  // Each parameter scrambled, reset as a clear or a load does, then held
  // element by element to what the initial value of that element is.
  // The second round takes what the first made where it may keep it.
  std::vector<uint8_t> want;
  for (int round = 0; round < 2; ++round)
    for (int32_t p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      // The database's creation time follows the clock between the two reads.
      if (d.pnum == quik_new_db_time || d.esize == 0 || d.esize > sizeof(put_ctx::new_buf))
        continue;
      // The elements lie one after another from element 0, so n times esize bytes cover the whole
      // parameter.
      const uint32_t n = Db_parm_elems(d);
      uint8_t* home = Db_elem_ptr(&d, 0);
      // The scramble changes from byte to byte, so bytes left untouched or moved to another place
      // do not agree with the expected ones by chance.
      for (uint32_t i = 0; i < n * d.esize; ++i) home[i] = static_cast<uint8_t>(0xA5 ^ i);
      Db_init_parm(p, 2);
      // The expected bytes are made in a separate buffer, one element at a time through
      // Db_init_element. The two ways of initialising, whole parameter and single element, must
      // agree byte for byte.
      want.assign(static_cast<size_t>(n) * d.esize, 0);
      for (uint32_t e = 0; e < n; ++e)
        Db_init_element(p, static_cast<int32_t>(e), &want[e * d.esize]);
      ASSERT_EQ(std::vector<uint8_t>(home, home + want.size()), want)
          << Db_parm_name(p) << " round " << round;
    }
}

TEST_F(InitTest, AHookInPlaceOfAnAttributeInitialiserMakesItsOwnValues) {
  const int32_t pidx = Db_pidx(parm_esize);
  // The real sizes are written first, so if anything of them were reused after the hook is set,
  // the 7 expected below would not appear.
  Db_init_parm(pidx, 2);
  ASSERT_EQ(Db_raw_get(parm_esize, pidx + 1), parm_defs[pidx].esize);
  Hook_set_init(parm_esize, [](put_ctx* c) {
    c->val.i = 7;
    return 0;
  });
  Db_init_parm(pidx, 2);
  EXPECT_EQ(Db_raw_get(parm_esize, 1), 7);
  EXPECT_EQ(Db_raw_get(parm_esize, pidx + 1), 7);
  // Removing the hook brings the dictionary's initialiser back, but the image keeps the 7s until
  // the parameter is initialised again.
  Hook_reset_all();
  Db_init_parm(pidx, 2);
  EXPECT_EQ(Db_raw_get(parm_esize, pidx + 1), parm_defs[pidx].esize);
}

// The unit's 77, and the level-0 access code that a new database takes from
// the factory password.
TEST_F(InitTest, SeventyEightParametersHaveAnInitialiser) {
  // Each entry with a non-null initialiser adds 1. The total is a fixed number, so adding an
  // initialiser to the dictionary or removing one means changing it here as well.
  int n = 0;
  for (int i = 0; i < parm_count; ++i) n += parm_defs[i].initialiser != nullptr;
  EXPECT_EQ(n, 78);
  EXPECT_NE(Def(syst_auth_codes).initialiser, nullptr);
}

}  // namespace
