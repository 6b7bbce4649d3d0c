// The object table: screen functions the code has, stubs for the rest, and the
// generator's refusal of faulty sources and of screens that break its rules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Mmi/edit/screen_objects.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/moi_tables.h"
#include "platform/log.h"
#include "qx_test_paths.h"
#include "tests/gen_many.h"
#include "tests/test_dir.h"

namespace {

TEST(Moi_table, FunctionsOfTheCodeAndStubs) {
  Init_moi_names();
  EXPECT_EQ(moi_table[Moi_slot_index(4020)].vif(4020), 1);
  EXPECT_EQ(moi_table[Moi_slot_index(4021)].vif(4021), 0);
  EXPECT_EQ(moi_table[Moi_slot_index(4021)].vif, moi_table[Moi_slot_index(4021)].vif);
  // A condition without a function runs the stand-in: shown, one log line
  // naming it (every condition id the unit has is bound now).
  int missing = 4020;
  auto Bound = [](int id) {
    const int i = Moi_slot_index(id);
    return i < 0 || moi_table[i].vif != Vif_stub;
  };
  while (missing < FIRST_GEF && Bound(missing)) ++missing;
  if (missing == FIRST_GEF) missing = 4020;
  char name[48];
  Log_capture(true);
  Log_capture_take();
  EXPECT_EQ(Vif_stub(missing), 1);  // shown
  EXPECT_EQ(Log_capture_take(),
            std::string("Screen function ") + Get_moi_name(name, missing) + " not built yet\n");
  moi_table[Moi_slot_index(7864)].fn(7864);  // an exit id without a function
  EXPECT_NE(Log_capture_take().find("EXF_"), std::string::npos);
  Log_capture(false);
  // Empty slots follow the last put function and the last list.
  EXPECT_EQ(Moi_slot_index(6208) + 2, Moi_slot_index(6209));
  EXPECT_EQ(Moi_slot_index(7347) + 2, Moi_slot_index(7348));
  EXPECT_EQ(moi_table[Moi_slot_index(6208) + 1].rec, nullptr);
  EXPECT_EQ(moi_table[Moi_slot_index(7347) + 1].rec, nullptr);
  EXPECT_EQ(Moi_slot_index(7878), MOI_TABLE_SIZE - 1);
  EXPECT_EQ(Moi_slot_index(6311), -1 + Moi_slot_index(6312));
  EXPECT_EQ(Moi_slot_index(4019), -1);
}

// A copy of the sources the generator runs on, one file changed at a time.
class Moi_generator : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = Make_test_dir("qx_gen_mmi");
    const std::string cmd = "mkdir -p '" + dir + "/Database/image' '" + dir + "/cases' && cp -r '" +
                            src + "/Mmi' '" + dir + "/' && cp -r '" + src + "/Database/parms' '" +
                            dir + "/Database/' && cp '" + src +
                            "/Database/image/'initialisers_*.cpp '" + dir + "/Database/image/'";
    ASSERT_EQ(system(cmd.c_str()), 0);
  }
  void TearDown() override { Remove_test_dir(dir); }
  // The generator's run on the shared copy with from replaced by to in file
  // (to appended when from is empty; file removed when from is null), put
  // back after the run; its messages into log.
  Gen_run Case(const std::string& log, const std::string& file, const char* from,
               const char* to) const {
    Gen_run run = {log, {"--src", dir + "/Mmi", "--out", dir + "/out"}, {}};
    const std::string path = dir + "/Mmi/" + file;
    if (from == nullptr) run.fault = {"--remove", path};
    else run.fault = {"--edit", path, from, to};
    return run;
  }
  const std::string src = QX_SOURCE_DIR;
  std::string dir;
};

TEST_F(Moi_generator, RefusesFaultySources) {
  struct row {
    const char* file;
    const char* from;
    const char* to;
    const char* message;
  };
  const row rows[] = {
      {"objects/objects.txt", "", "VIF 4021 other\n", "duplicate id 4021"},
      {"objects/objects.txt", "", "VIF 5198 Late\n", "id 5198 outside kind VIF"},
      {"objects/objects.txt", "", "FPH 3000 A_phrase_name_of_thirty_six_letters_\n", "is too long"},
      {"objects/objects.txt", "VIF 4021 no_func", "VIF 4021 never",
       "stated id 4021 VIF_no_func is missing"},
      {"phrases.tbl", "\"Help\" // given", "\"Help\"", "without a // given or // chosen mark"},
      {"phrases.tbl", "", "Ger FPH_Help \"Hilfe\" // chosen\n", "only English lines"},
      {"screens/catalogue.txt", "99-9990 G \"Reserved\"", "99-9999 G \"Reserved\"", "99-9999"},
      {"screens/00-0001.scr", "r=03 c=30 w=04", "r=03 c=38 w=04", "passes column 40"},
      {"screens/00-0001.scr", "ICO_ALARMS  ARF_Special_screen_push",
       "ARF_Special_screen_push  ICO_ALARMS", "out of order"},
      {"screens/00-0001.scr", "v=007", "v=008", "counts"},
      {"screens/01-0102.scr", "p=rfsg_name", "p=refr_no_such", "unknown parameter"},
  };
  // The rules a screen that compiles is held to, one faulty source each.
  const row rules[] = {
      {"screens/01-0218.scr", "s01-0218.001", "s01-0218.000",
       "01-0218.scr:40: initial field 0 is no cursor stop"},
      {"screens/02-0001.scr", "d=255,11,255,13", "d=255,11,255,255",
       "02-0001.scr:26: the arrow keys do not reach cursor stop 13"},
      // A link into a column of rows its count hides: the defrost start times
      // lost while fewer than seven a day are set.
      {"screens/01-0218.scr", "p=rfct_defr_interval b=0000 o=0000 d=auto",
       "p=rfct_defr_interval b=0000 o=0000 d=255,1,255,9",
       "01-0218.scr:17: the arrow keys do not reach cursor stop 3 (r8 c4) (of 1 unreached) from "
       "field 1 (r4 c24) while VIF_Defrost_type hides 20 and VIF_Number_of_defrosts hides 4,"},
      // A condition that no longer asks the one its rows need: the method
      // column may then be hidden while the names are shown.
      {"vis/air_handlers.cpp", "return Is(VIF_Number_of_ahus) && Fixed_page_rows_within",
       "return Fixed_page_rows_within",
       "02-0002.scr:15: the arrow keys do not reach cursor stop 2 (r5 c0)"},
      {"screens/01-0218.scr", "s01-0218.001", "s01-0218.003",
       "01-0218.scr:40: initial field 3 (r8 c4) has a condition (VIF_Number_of_defrosts) while "
       "stop 1 (r4 c24) has none"},
      {"screens/initial-fields.txt", "", "01-0218  the number of defrosts\n",
       "the initial field of 01-0218 has no condition; take it off the list"},
      {"screens/open-screens.txt", "01-0201  evaporator list", "# 01-0201",
       "01-0201.scr:7: a put function on a screen of auth level G"},
      {"screens/open-screens.txt", "", "01-0104  a setting\n", "01-0104 has auth level S"},
      // from null: the file is removed, so the screens linking to it link to nothing.
      {"screens/01-0211.scr", nullptr, nullptr,
       "Enter screen 01-0211 has no source; build it or list it in not-built.txt"},
      {"screens/06-0101.scr", nullptr, nullptr,
       "key function target 06-0101 (Prev_next_store_info) has no source"},
      // The key functions name their screens through one table.
      {"screens/key-screens.txt", "Prev_next_store_info                  06-0101",
       "Prev_next_store_info                  06-9901", "06-9901 is no screen of the catalogue"},
      {"screens/not-built.txt", "", "01-0104  nothing\n", "01-0104 has a source now"},
      {"phrases.tbl", "FPH_Schedule                             \"Schedule\"",
       "FPH_Schedule \"[FPH 3575]\"", "01-0218.scr:9: phrase Schedule has no English text"},
      {"lists.txt", "LIS_LOUVER_STATUS 7321 0 FPH_Closed", "LIS_LOUVER_STATUS 7321 0 FPH_n1",
       "LIS_LOUVER_STATUS value 0 shows the marker [FPH 1]"},
      {"lists.txt", "LIS_NOT_SET_ACTIVE 7319 0 FPH_Not_set FPH_Active // chosen", "",
       "LIS_NOT_SET_ACTIVE has no texts"},
      {"phrases.tbl", "\"Relay %c\" // chosen", "\"[FPH 2800]\" // chosen",
       "a stored default copies phrase n2800, which has no English text"},
      {"screens/01-0218.scr", "GEF_Get_mmi_fld  PUF", "GEF_n5376  PUF",
       "GEF_n5376 runs the stand-in: no function is bound to id 5376"},
      // A board-point map's element is a board point's index, not a value.
      {"screens/01-1034.scr",
       "p=dbsy_anlg_si_bdpt_num b=rfcd_dsch_psi o=0000 d=auto  VIF_Cond_cntl_not_dropleg_or_avg  "
       "GEF_Get_map_bp_fld  PUF_Put_map_bp_fld",
       "p=rfcd_dsch_psi b=0000 o=0000 d=auto  VIF_Cond_cntl_not_dropleg_or_avg  GEF_Get_mmi_fld  "
       "PUF_Put_mmi_fld",
       "01-1034.scr:44: the board-point map rfcd_dsch_psi is read or stored as a number"},
      {"screens/14-0102.scr", "GEF_Get_map_bp_fld  PUF_Put_map_bp_fld",
       "GEF_Get_mmi_fld  PUF_Put_mmi_fld",
       "14-0102.scr:61: the address of gsp_oi_bpidx's point goes through the map"},
      // A field shows its parameter as the parameter holds it.
      {"screens/02-1038.scr", "t=FL +E +N p=hvdm_amb_lockout_sp",
       "t=IN +E +N p=hvdm_amb_lockout_sp",
       "02-1038.scr:32: hvdm_amb_lockout_sp holds tenths float values: its token IN does not show "
       "them"},
      {"screens/03-0107.scr", "w=08 j=L g=N t=TI -E -N p=lite_zstat_last_on_time",
       "w=15 j=L g=N t=TI -E -N p=lite_zstat_last_on_time",
       "03-0107.scr:23: lite_zstat_last_on_time (u16) holds no date"},
      {"screens/typed-otherwise.txt", "", "rfcd_dsch_psi  no reason\n",
       "no field shows rfcd_dsch_psi by its type any more"},
      {"screens/02-0002.scr", "t=ST -E +N p=hvac_unit_name b=0000 o=0001",
       "t=IN -E +N p=hvac_unit_name b=0000 o=0001",
       "02-0002.scr:15: hvac_unit_name holds string text values: its token IN does not show them"},
      {"screens/02-0002.scr", "t=LI +E +N p=hvac_cntl_mthd b=0000 o=0001",
       "t=IN +E +N p=hvac_cntl_mthd b=0000 o=0001",
       "02-0002.scr:16: hvac_cntl_mthd holds u8 list values: its token IN does not show them"},
      {"screens/01-0105.scr", "v01-0105.005 r=07 c=13 w=07 j=L g=N t=TI",
       "v01-0105.005 r=07 c=13 w=07 j=L g=N t=IN",
       "01-0105.scr:14: rfsg_sched_setbk_on_time holds u16 time values: its token IN does not "
       "show them"},
      {"screens/01-0218.scr", "t=IN +E +N p=rfct_defr_num_per_day",
       "t=FL +E +N p=rfct_defr_num_per_day",
       "rfct_defr_num_per_day holds u8 int values: its token FL does not show "
       "them"},
      // A value of a list shows the list's text: the dictionary's list of
      // the parameter, or the list another page shows it through; a yes or
      // no shows its text, never a bare 0 or 1.
      {"screens/01-0307.scr", "t=LI -E -N p=rfcd_algo_status", "t=IN -E -N p=rfcd_algo_status",
       "01-0307.scr:8: rfcd_algo_status holds u8 list values: its token IN does not show them"},
      {"screens/01-0203.scr", "t=LI -E -N p=wkzmx_manual_antisw",
       "t=IN -E -N p=wkzmx_manual_antisw",
       "wkzmx_manual_antisw holds u16 list values: its token IN does not show them (its list's "
       "text (LI); 01-"},
      {"screens/01-0103.scr", "t=LI -E -N p=rfcp_dsch_psi_sfty_enabl",
       "t=IN -E -N p=rfcp_dsch_psi_sfty_enabl",
       "rfcp_dsch_psi_sfty_enabl holds u8 bool values: its token IN does not show them"},
      // A list field has a text for every value of its parameter's range.
      {"lists.txt", "FPH_Shutdown_on_OI_Calc // given", "// given",
       "01-0118.scr:12: rfcp_status holds 0..20, LIS_COMPRESSOR_STATUS has no text for 20"},
      {"screens/03-0311.scr",
       "p=alml_zone_dimr_flt_stat b=0000 o=0000 d=auto  VIF_Dimmer_out_alrm_enab  LIS_ALARM_RAISED",
       "p=alml_zone_dimr_flt_stat b=0000 o=0000 d=auto  VIF_Dimmer_out_alrm_enab  LIS_OFF_ON",
       "alml_zone_dimr_flt_stat holds 0..2, LIS_OFF_ON has no text for 2"},
      {"screens/list-range.txt", "", "rfcd_dsch_psi  no reason\n",
       "no list field shows rfcd_dsch_psi any more"},
      // A list whose every value's text is known shows those texts.
      {"lists.txt", "FPH_Disch_Press FPH_Dropleg_Press", "FPH_Discharge FPH_Drop_leg",
       "LIS_SPRAY_SENSOR value 0 shows \"Discharge\", not \"Disch Press\""},
      {"lists.txt", "FPH_Socket_error FPH_E_Mail_sent // given", "FPH_Socket_error // given",
       "LIS_ALARM_INFO has no text for value 18 (\"E-Mail sent\")"},
      {"list-texts.txt", "", "LIS_NO_SUCH 0 \"a\" \"b\"\n",
       "LIS_NO_SUCH is no list of the objects"},
      {"screens/14-0102.scr", "p=dbsy_digi_oi_bdpt_num b=gsp_oi_bpidx",
       "p=dbsy_anlg_si_bdpt_num b=gsp_oi_bpidx",
       "14-0102.scr:61: a point of gsp_oi_bpidx keeps its address in dbsy_digi_oi_bdpt_num"},
      // What a row shows: characters of the display, whole texts, no shared
      // cell, a blank after a label, one condition for a value and its label.
      {"phrases.tbl", "\"Target \u00B1 range\"", "\"Target \u00BD range\"",
       "FPH_Target_range shows '\u00BD', which the display cannot show"},
      {"screens/01-0211.scr", "f01-0211.001 r=04 c=01 w=22", "f01-0211.001 r=04 c=01 w=05",
       "\"Temperature\" is cut to 5 characters"},
      {"screens/01-0211.scr", "r=04 c=24 w=15 j=R g=N t=LI", "r=04 c=24 w=03 j=R g=N t=LI",
       "LIS_REFR_CONTROL text"},
      {"screens/01-0211.scr", "r=06 c=24 w=15 j=R g=N t=LI -E -N p=rfct_defr_type",
       "r=06 c=20 w=15 j=R g=N t=LI -E -N p=rfct_defr_type",
       "the field shares cells of row 6 with 01-0211.scr"},
      {"screens/01-1023.scr", "v01-1023.026 r=16 c=26", "v01-1023.026 r=16 c=25",
       "\"Locks out on oil failure\" runs into 01-1023.scr"},
      {"screens/01-0211.scr", "p=rfct_target_temp b=0000 o=0000 d=auto  VIF_Temperature_control",
       "p=rfct_target_temp b=0000 o=0000 d=auto  VIF_Dual_temp_ctrl",
       "the value answers to Dual_temp_ctrl, its label"},
      {"screens/label-conditions.txt", "VIF_Allow_manual_patterns/VIF_Number_of_compressors",
       "# VIF_Allow_manual_patterns/VIF_Number_of_compressors",
       "the value answers to Number_of_compressors, its label \"Step\""},
      {"screens/label-conditions.txt", "", "VIF_yes_func/VIF_no_func  nothing\n",
       "no value and label answer to this pair any more"},
  };
  // One generator process runs every row on one copy of the sources, then
  // the copy as it was, which it must take.
  std::vector<Gen_run> runs;
  std::vector<row> all(std::begin(rows), std::end(rows));
  all.insert(all.end(), std::begin(rules), std::end(rules));
  for (size_t i = 0; i < all.size(); ++i)
    runs.push_back(Case(dir + "/cases/" + std::to_string(i), all[i].file, all[i].from, all[i].to));
  runs.push_back({dir + "/cases/clean", {"--src", dir + "/Mmi", "--out", dir + "/out"}, {}});
  const std::vector<int> codes =
      Run_generator_many(src + "/tools/gen_mmi.py", runs, dir + "/cases.lst");
  for (size_t i = 0; i < all.size(); ++i) {
    const std::string err = Read_file(dir + "/cases/" + std::to_string(i));
    EXPECT_NE(codes[i], 0) << all[i].message;
    EXPECT_NE(err.find(all[i].message), std::string::npos) << err;
  }
  EXPECT_EQ(codes.back(), 0) << Read_file(dir + "/cases/clean");
}

}  // namespace
