// Point names built by the text hooks: composition, letters and counts.
#include <initializer_list>
#include <string>
#include <utility>

#include "Database/hooks/hooks.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "Mmi/text/phrases.h"
#include "image_fixture.h"

class PointNameTest : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Init_moi_names();
    hook_link = {};
    hook_link.phrase_in_lang = Get_phrase_in_lang;
    hook_link.list_text = Get_list_phrase_in_lang;
    hook_link.list_phrase_id = Get_list_phrase_id;
    // Rack 1 (A) holds group 1 (identifier A), whose circuit 1 is a plain circuit.
    Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
    Db_raw_put(rfsg_sctn_grps_id, 0, 1);
    Db_raw_put(rfct_type, 0, 1, 1);
  }
  void TearDown() override {
    hook_link = {};
    ImageTest::TearDown();
  }
  using dims = std::initializer_list<std::pair<int, int32_t>>;
  // The name of an element (kinds and indices) at output size n.
  static std::string Name(int32_t pnum, int n, dims d) {
    int32_t ctx[NUM_DIM_KINDS] = {};
    for (const auto& [k, v] : d) ctx[k] = v;
    put_ctx c{};
    c.pnum = pnum;
    c.pidx = Db_pidx(pnum);
    c.dim_ctx = ctx;
    c.out_size = n;
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    c.val.p = buf;
    Text_point_name(&c);
    return buf;
  }
};

TEST_F(PointNameTest, CircuitsCasesAndTheCutOfThePhrase) {
  const dims ct1 = {{DK_SG, 1}, {DK_CT, 1}};
  EXPECT_EQ(Name(rfct_name, 15, ct1), "Meat Box AA1");
  Db_raw_put(rfct_fixture_name_num, 13, 1, 1);
  ASSERT_EQ(Db_puts("Deli Case", rfct_edited_name, 1, 1), DB_AOK);
  EXPECT_EQ(Name(rfct_name, 15, ct1), "Deli Case AA1");
  EXPECT_EQ(Name(rfct_current_target_temp, 15, ct1), "Circuit Tar AA1");
  EXPECT_EQ(Name(rfct_current_target_temp, 25, ct1), "Circuit Target Temp AA1");
  EXPECT_EQ(Name(rfct_current_target_temp, 3, ct1), " AA");  // only the suffix, cut
  const dims case2 = {{DK_SG, 1}, {DK_CT, 1}, {DK_CA, 2}};
  Db_raw_put(rfct_num_of_sensors_per_circ, 3, 1, 1);
  EXPECT_EQ(Name(rfct_box_door, 15, case2), "Box Door AA1b");
  EXPECT_EQ(Name(rfct_digi_defr_term, 15, case2), "Def Term AA1");  // one input for all cases
  Db_raw_put(rfct_term_input_each_case, 1, 1, 1);
  EXPECT_EQ(Name(rfct_digi_defr_term, 15, case2), "Def Term AA1b");
  Db_raw_put(rfct_num_of_sensors_per_circ, 1, 1, 1);
  EXPECT_EQ(Name(rfct_box_door, 15, case2), "Box Door AA1");
  // A group that no rack holds: the rack letter is '?'.
  Db_raw_put(rfsg_sctn_grps_id, 1, 2);
  EXPECT_EQ(Name(rfsg_sctn_psi, 15, {{DK_SG, 2}}), "Suction Pres ?B");
}

TEST_F(PointNameTest, CondenserFans) {
  struct row {
    int style, paired, monitor, fans, fan_style;
    int32_t pnum, fan;
    int n;
    const char* name;
  };
  const row cases[] = {
      {1, 1, 1, 6, 1, rfcd_fan_inp, 2, 15, "Cond Fan A3&4"},
      {1, 0, 0, 6, 1, rfcd_fan_inp, 2, 15, "Cond Fan A2"},
      {1, 0, 0, 1, 1, rfcd_fan_inp, 1, 15, "Cond Fan A"},
      {1, 1, 0, 6, 1, rfcd_fan_inp, 2, 15, "Cond Fan A2"},  // paired, monitored one by one
      {1, 1, 0, 6, 1, rfcd_fan_outp, 2, 15, "Cond Fan A3&4"},
      {1, 0, 0, 2, 2, rfcd_fan_ci_sp, 1, 25, "Cond Fan Cutin A-LO"},
      {1, 0, 0, 2, 2, rfcd_fan_ci_sp, 2, 25, "Cond Fan Cutin A-HI"},
      {1, 1, 0, 2, 2, rfcd_fan_co_sp, 2, 25, "Cond Fan Cutout A-HI"},
  };
  for (const row& r : cases) {
    SCOPED_TRACE(r.name);
    Db_raw_put(rfcd_cond_style, r.style, 1);
    Db_raw_put(rfcd_air_paired_fans, r.paired, 1);
    Db_raw_put(rfcd_air_monitor_fans, r.monitor, 1);
    Db_raw_put(rfcd_num_of_fans, r.fans, 1);
    Db_raw_put(rfcd_fan_style, r.fan_style, 1);
    EXPECT_EQ(Name(r.pnum, r.n, {{DK_RK, 1}, {DK_FN, r.fan}}), r.name);
  }
}

TEST_F(PointNameTest, AirHandlersZonesAndSizes) {
  Db_raw_put(hvcl_num_of_cool_stages, 6, 3);
  Db_raw_put(hvcl_num_precond_coils, 2, 3);
  const std::pair<int, const char*> stages[] = {
      {4, "Cool 3-4"}, {5, "OA Coil 3a"}, {6, "OA Coil 3b"}};
  for (const auto& [s, name] : stages)
    EXPECT_EQ(Name(hvcl_cool_stages_outp, 15, {{DK_AH, 3}, {DK_CLS, s}}), name);
  Db_raw_put(hvcl_num_precond_coils, 1, 3);
  EXPECT_EQ(Name(hvcl_cool_stages_outp, 15, {{DK_AH, 3}, {DK_CLS, 6}}), "OA Coil 3");
  EXPECT_EQ(Name(hvac_unit_name, 25, {{DK_AH, 45}}), "Unit 45");
  EXPECT_EQ(Name(emon_addr, 25, {{DK_EM, 12345}}), "Meter 12345");  // 11 characters at most
  // Zone 2 named "Produce" by its list: padded to 11, then the phrase.
  Db_raw_put(lite_zone_name_type, 2, 2);
  EXPECT_EQ(Name(lite_shutdown_input, 15, {{DK_LZ, 2}}), "Produce    SHTD");
  Db_raw_put(lite_num_of_relays, 2, 2);
  EXPECT_EQ(Name(lite_zone_relays, 15, {{DK_LZ, 2}, {DK_ZR, 2}}), "Produce 2b");
  EXPECT_EQ(Name(lite_zone_status, 15, {{DK_LZ, 2}}), "Produce");  // no relay index
  EXPECT_EQ(Name(rtc_addr, 15, {{DK_AH, 7}}), "RT2257 AH7");
  EXPECT_EQ(Name(rtc_addr, 4, {{DK_AH, 7}}), "RT27");  // the text cut, the number kept
}

TEST_F(PointNameTest, StoredNamesFollowTheBuiltOne) {
  // A text equal to the built name is stored empty and goes on following it.
  ASSERT_EQ(Db_puts("Meat Box AA1", rfct_name, 1, 1), DB_AOK);
  uint8_t raw[16];
  ASSERT_EQ(Db_geta(raw, rfct_name, 1, 1), DB_AOK);
  EXPECT_EQ(raw[0], 0);
  char text[32] = {};
  Db_raw_put(rfct_fixture_name_num, 1, 1, 1);
  ASSERT_EQ(Db_gets(text, rfct_name, 1, 1), DB_AOK);
  EXPECT_STREQ(text, "Dairy Box AA1");
  // Another text is kept as it is.
  ASSERT_EQ(Db_puts("Aisle 4", rfct_name, 1, 1), DB_AOK);
  ASSERT_EQ(Db_gets(text, rfct_name, 1, 1), DB_AOK);
  EXPECT_STREQ(text, "Aisle 4");
}
