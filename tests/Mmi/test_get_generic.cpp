// Generic value functions: the field's own parameter by its data type, the
// rows of board-point lists and packed cells, page numbers in texts, sums.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "slib/phrase.h"

namespace {

class GetGeneric : public ScrFnTest {
 protected:
  // Rack 2 exists as the first rack, with the suction groups 3 and 4.
  void Two_groups_on_rack_2() {
    Db_raw_put(refr_rack_exists, 1, 2);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 2);
    // Positions on the rack lead to group numbers: position 1 holds group 3 and position 2 holds
    // group 4.
    Db_raw_put(refr_sctn_grp_index, 3, 2, 1);
    Db_raw_put(refr_sctn_grp_index, 4, 2, 2);
  }
};

TEST_F(GetGeneric, TheirIdsRunTheirOwnFunctions) {
  // This relies on the ids being consecutive: an id inserted between these two is checked as well.
  for (int id = GEF_Get_mmi_fld; id <= GEF_Underover_mmi_fld; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id : {GEF_Get_system_time, GEF_Get_formatted_string, GEF_Get_one_of_two_in_page,
                 GEF_Get_two_of_two_in_page, GEF_Get_override_int, GEF_Get_override_num,
                 GEF_Get_number_of_holidays, GEF_Get_holiday_number, GEF_Get_language,
                 GEF_Get_last_cleared_date, GEF_Get_mmi_cell, GEF_Get_mmi_fld_via_cell,
                 GEF_Get_formatted_string_via_cell, GEF_Sum_for_all_suctions_on_rack,
                 GEF_Get_max_of_value_and_one, GEF_Get_RTC_ovrd_num_or_cool_name,
                 GEF_Get_RTC_ovrd_num_or_heat_name})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetGeneric, RowOfTheFieldTakesThePageIndexModulo256) {
  struct {
    int32_t page, offset, o;
    int32_t row;
  } cases[] = {
      {1, 0, 2, 2},   {3, 0, 2, 12}, {257, 0, 2, 2},  // page index 256 acts as 0
      {258, 0, 2, 7}, {3, 0, 0, 0},                   // o 0: the context's own index
  };
  for (const auto& c : cases) {
    Page(c.page, 5, c.offset);
    fld.o = static_cast<uint16_t>(c.o);
    EXPECT_EQ(Fld_row(), c.row) << c.page << "/" << c.o;
  }
}

TEST_F(GetGeneric, BoardPointListRowsPastTheCountGiveZeroWithTheirKind) {
  // The first entry is the count, so row n of the list is found at entry n + 1: o 2 reads entry 3,
  // board point 9.
  Db_raw_put(list_mmi_bp, 2, 1);  // two rows: board points 7 and 9
  Db_raw_put(list_mmi_bp, 7, 2);
  Db_raw_put(list_mmi_bp, 9, 3);
  Db_putfval(12.5f, anlg_current_value, IDX_BPINDEX, 9);
  fld.pnum = anlg_current_value;
  fld.token = TKN_FLOAT;
  fld.o = 2;
  Call_get_func(GEF_Get_bp_fld);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_FLOAT);
  EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), 12.5f);
  fld.o = 3;
  Call_get_func(GEF_Get_bp_fld);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
  // The kind must be set even when there is no row, because the field is still formatted by it.
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_FLOAT);
  fld.pnum = anlg_name;
  fld.token = TKN_STRING;
  EXPECT_EQ(Get(GEF_Get_bp_fld), "");
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_TEXT);
  Call_get_func(GEF_Get_bp_fld2);  // the second list is empty
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_TEXT);
}

TEST_F(GetGeneric, PackedCellGivesUpToThreeIndicesLowestFirst) {
  fld.pnum = almr_hi_superheat;  // [SG][CT][CA]
  fld.token = TKN_INT;
  fld.o = 4;
  Db_raw_put(almr_hi_superheat, 42, 3, 2, 1);
  // A second value at the mirrored indices shows up a reversed order: reading the cell highest
  // first would give 17.
  Db_raw_put(almr_hi_superheat, 17, 1, 2, 3);
  // The cell is 1002003. Taken apart in steps of 1000 it yields 3, 2 and 1, the indices of the
  // value 42.
  screen_state.mmi_cells[4] = 3 + 1000 * 2 + 1000000 * 1;
  EXPECT_EQ(Get(GEF_Get_mmi_fld_via_cell), "42");
  fld.pnum = syst_auth_codes;  // one index: a cell of exactly 1000 stays one index
  fld.token = TKN_INT;
  screen_state.mmi_cells[4] = 5;
  Db_raw_put(syst_auth_codes, 77, 5);
  EXPECT_EQ(Get(GEF_Get_mmi_fld_via_cell), "77");
}

TEST_F(GetGeneric, SumOverTheRacksSuctionGroupsRestoresTheRack) {
  Two_groups_on_rack_2();
  Db_putfval(12.5f, rfsg_algo_psi_adj, 3);
  Db_putfval(3.0f, rfsg_algo_psi_adj, 4);
  Db_putfval(40.0f, rfsg_algo_psi_adj, 1);  // a group of no rack counts nowhere
  // The sum uses this context index while it works, so an unrelated rack 5 is set to see that it
  // comes back.
  edit_state.cur_dim[DK_RK] = 5;
  fld.pnum = rfsg_algo_psi_adj;
  fld.token = TKN_FLOAT;
  // o counts existing racks, so 1 means rack 2 here. Its groups give 12.5 + 3.0 = 15.5, without
  // the 40.0 of group 1.
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Sum_for_all_suctions_on_rack), "15.5");
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 5);
  fld.pnum = refr_num_of_sctn_grps_per_rack;  // not tenths: a sum of integers
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 2);
  fld.token = TKN_INT;
  Call_get_func(GEF_Sum_for_all_suctions_on_rack);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
}

TEST_F(GetGeneric, PhrasesAsFormatsThatDoNotFitPrintAsText) {
  fld.token = TKN_STRING;
  fld.o = 7;
  fld.phrase = 4020 - 1;  // any phrase; its text decides
  const char* p = Get_phrase(fld.phrase);
  char want[64];
  snprintf(want, sizeof want, "%s", p);
  // A phrase without conversions prints as it stands.
  if (!strchr(p, '%')) {
    EXPECT_EQ(Get(GEF_Get_override_num), want);
  }
  // Handing the integer 3 to a %s conversion would make printf treat it as a pointer, so the text
  // is printed unformatted.
  Fld_phrase_format("Page %s", 3);  // a text conversion for an integer
  EXPECT_STREQ(edit_state.fld_val_buf.text, "Page %s");
  Fld_phrase_format("Comp %d", 3);
  EXPECT_STREQ(edit_state.fld_val_buf.text, "Comp 3");
}

TEST_F(GetGeneric, SmallGettersOfPageCellsAndLimits) {
  Page(3, 4);
  fld.o = 2;
  fld.token = TKN_INT;
  struct {
    int id;
    // On page 3 the paired numbers are 2 * 3 - 1 = 5 and 2 * 3 = 6, whatever the page size. The
    // holiday number is the ordinary row, 2 * 4 + 2 = 10.
    const char* text;
  } cases[] = {{GEF_Get_one_of_two_in_page, "5"},
               {GEF_Get_two_of_two_in_page, "6"},
               {GEF_Get_override_int, "2"},
               {GEF_Get_holiday_number, "10"}};
  for (const auto& c : cases) EXPECT_EQ(Get(c.id), c.text) << c.id;
  screen_state.mmi_cells[2] = -5;
  EXPECT_EQ(Get(GEF_Get_mmi_cell), "-5");
  fld.o = 200;  // past the cells
  EXPECT_EQ(Get(GEF_Get_mmi_cell), "0");
  // Only the odd entries are set to 1, so four of the eight count.
  for (int i = 1; i <= 8; i++) Db_raw_put(syst_hol_config, i % 2, i);
  EXPECT_EQ(Get(GEF_Get_number_of_holidays), "4");
  fld.pnum = syst_auth_codes;
  // With o at 0 and the first page, the index comes from cur_dim, here entry 1.
  fld.o = 0;
  Page(1, 0);
  edit_state.cur_dim[DK_AUTHC] = 1;
  // Despite the getter's name the value is limited to one: 250 shows as 1, and 0 stays 0.
  for (auto [stored, shown] : {std::pair{0, "0"}, {1, "1"}, {250, "1"}}) {
    Db_raw_put(syst_auth_codes, stored, 1);
    EXPECT_EQ(Get(GEF_Get_max_of_value_and_one), shown) << stored;
  }
  // The date is packed as yymmdd in decimal: 260315 splits into 26, 03 and 15.
  Db_raw_put(syst_auth_codes, 260315, 1);
  fld.token = TKN_STRING;
  EXPECT_EQ(Get(GEF_Get_last_cleared_date), "26/03/15\n");
  // A language number out of range is not just shown as 0; the getter also corrects the stored
  // setting.
  sram_language = 9;
  fld.token = TKN_INT;
  EXPECT_EQ(Get(GEF_Get_language), "0");
  EXPECT_EQ(sram_language, 0);
}

TEST_F(GetGeneric, RooftopStageNumbersOrTheirNames) {
  edit_state.cur_dim[DK_AH] = 1;
  Db_raw_put(hvcl_num_of_cool_stages, 2, 1);
  Db_raw_put(rtc_dmpr_cool3_is_co2_out, 1, 1);
  fld.token = TKN_STRING;
  // With two cooling stages, number 3 is the first past them. It shows a name only if the damper
  // flag gives it a use, otherwise nothing.
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_RTC_ovrd_num_or_cool_name), "CO2");
  Db_raw_put(rtc_dmpr_cool3_is_co2_out, 0, 1);
  EXPECT_EQ(Get(GEF_Get_RTC_ovrd_num_or_cool_name), "");
  Db_raw_put(rtc_dmpr_use_night_mode, 1, 1);
  EXPECT_EQ(Get(GEF_Get_RTC_ovrd_num_or_heat_name), "NgtMode");
}

TEST_F(GetGeneric, StructMemberByTheFieldsOffset) {
  fld.pnum = audu_ymdhm_auth;  // five byte members, one record per user
  fld.token = TKN_INT;
  edit_state.cur_dim[5] = 2;
  const uint8_t rec[5] = {26, 3, 15, 9, 41};
  Db_puta(rec, audu_ymdhm_auth, 2);
  // Members count from one, so 5 is the last byte of the record, 41, and 6 lies past its end.
  fld.o = 5;
  EXPECT_EQ(Get(GEF_Get_mmi_fld), "41");  // a struct parameter reads its member
  fld.o = 6;                              // no such member
  Call_get_func(GEF_Get_mmi_arr_fld);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
  // The limits are filled in along with the value and kind, so none remain from the field read
  // before.
  EXPECT_EQ(edit_state.fld_val_buf.min, 0);
}

}  // namespace
