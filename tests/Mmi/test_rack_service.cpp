// Put functions of the rack configuration and service screens: new racks,
// the suction-group count, the manual compressor patterns and the first
// lines of the main menu.
#include "tests/Mmi/scr_fn_env.h"

#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/key_steps.h"
#include "control/refr/refr_countdowns.h"

// Runs put functions by id through Call_put_func and checks what they leave in the database, the
// context indices, the field's target screen and the message box. Questions take two steps: the
// put function only installs an answer function in edit_state.msgbox, and the test then plays the
// operator by calling that function with a key. The two answer functions are declared here so that
// tests can compare the installed pointer with them and call them. Inputs must be in place before
// each call: the context in edit_state.cur_dim, the field in fld and the typed value in
// edit_state.fld_val_buf.
int Answer_delete_suction_groups(int key);
int Answer_rescan_network(int key);

namespace {

class RackService : public ScrFnTest {
 protected:
  // Both members are global, so a screen or an open question would otherwise carry over into the
  // next test.
  void TearDown() override {
    edit_state.current_screen = nullptr;
    edit_state.msgbox = msgbox_rec{};
  }
  void On(int32_t number) { edit_state.current_screen = Get_screen_rec(Screen_moi(number)); }
  // fld.enter holds an object index, not a screen number; 0 means no target and is passed on as 0.
  int32_t Enter() { return fld.enter ? Screen_number(Get_screen_rec(fld.enter)) : 0; }
  void Rack(int r, const char* id) {
    Db_raw_put(refr_rack_exists, 1, r);
    Db_puts(id, refr_racks_id, r);
  }
  std::string Id(int r) {
    char id[32] = {};
    Db_gets(id, refr_racks_id, r);
    return id;
  }
};

// The rack number fills the first gap, but the letter follows the highest one in use: A and C give
// D, not B. Digit names are answered with a digit, 8 beside 9 and 9 beside 8, and a name such as
// "-x" does not count.
TEST_F(RackService, NewRackTakesTheNextFreeLetter) {
  struct {
    const char* what;
    std::initializer_list<std::pair<int, const char*>> racks;
    int free_rack;
    const char* letter;
  } cases[] = {
      {"no rack", {}, 1, "A"},
      {"A and C", {{1, "A"}, {2, "C"}}, 3, "D"},
      {"a gap", {{1, "B"}, {3, "A"}}, 2, "C"},
      {"9 taken", {{1, "9"}, {2, "A"}}, 3, "8"},
      {"8 taken", {{1, "8"}}, 2, "9"},
      {"a name of another kind", {{1, "-x"}}, 2, "A"},
  };
  for (const auto& c : cases) {
    // Wipes the racks of the previous case, including the one the put function has just created.
    std::memset(db_image, 0, db_image_size);
    for (const auto& [r, id] : c.racks) Rack(r, id);
    Call_put_func(PUF_Select_new_rack);
    EXPECT_EQ(edit_state.cur_dim[DK_RK], c.free_rack) << c.what;
    EXPECT_EQ(Id(c.free_rack), c.letter) << c.what;
  }
  // Five racks: nothing changes.
  const char* ids[] = {"A", "B", "C", "D", "E"};
  for (int r = 1; r <= 5; r++) Rack(r, ids[r - 1]);
  edit_state.cur_dim[DK_RK] = 2;
  Call_put_func(PUF_Select_new_rack);
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 2);
  EXPECT_EQ(Id(5), "E");
}

// Entering 0 must not store anything until the question is answered. Key 2 drops the entry and
// resets audit_mode, key 1 stores the 0, and any other key tried changes nothing.
TEST_F(RackService, NoSuctionGroupsIsConfirmedFirst) {
  edit_state.cur_dim[DK_RK] = 1;
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 1);
  fld.pnum = refr_num_of_sctn_grps_per_rack;
  edit_state.fld_val_buf.value = 0;
  Call_put_func(PUF_Save_num_suction_groups);
  EXPECT_EQ(edit_state.audit_mode, 3);
  EXPECT_EQ(edit_state.msgbox.answer, Answer_delete_suction_groups);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 1), 2);  // nothing stored yet
  EXPECT_EQ(Answer_delete_suction_groups('5'), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 0);  // other keys leave the box open
  EXPECT_EQ(Answer_delete_suction_groups('2'), 0);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 1), 2);
  // The answer 2 has already closed the box, so the open state is rebuilt by hand before trying 1.
  edit_state.erase_messagebox = 0;
  edit_state.audit_mode = 3;
  EXPECT_EQ(Answer_delete_suction_groups('1'), 0);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_grps_per_rack, 1), 0);
  EXPECT_EQ(edit_state.audit_mode, 3);  // the entry is written when the box closes
  EXPECT_EQ(edit_state.erase_messagebox, 1);
}

// Two compressors of two unloaders each: compressor 1 takes bits 0..2,
// compressor 2 bits 3..5. Page 5 (the first steps page), row 8 is step 2.
TEST_F(RackService, PatternCellsCycleTheCompressorsStages) {
  edit_state.cur_dim[DK_SG] = 1;
  Db_raw_put(rfcp_num_of_comp, 2, 1);
  Db_raw_put(rfcp_num_of_unld, 2, 1, 1);
  Db_raw_put(rfcp_num_of_unld, 2, 1, 2);
  Db_raw_put(refr_manual_patterns, 1, 1);
  Db_raw_put(rfsg_point_count, 6, 1);
  // Point j gets 10 * j, so each bit adds a different amount and a wrong bit changes the sum.
  for (int j = 1; j <= 6; j++) Db_putfval(10.0f * j, rfsg_point_capacity, 1, j);
  // Compressor 1 runs with bits 0 and 2, and compressor 2 is off.
  Db_raw_put(refr_rack_pattern2, 0b101, 1, 2);
  Page(5, 0);
  fld.row = 8;
  // The column selects the compressor, here the second.
  fld.o = 2;
  // Each press adds one stage: the compressor alone, one unloader, both, then off and round again.
  const int32_t states[] = {1, 3, 7, 0, 1};
  for (int32_t s : states) {
    // 255 is a marker: the 100 expected below must have been written by this call.
    Db_raw_put(refr_rebuild_patterns, 255);
    Call_put_func(PUF_Set_pattern);
    const int32_t p = Db_getval(refr_rack_pattern2, 1, 2);
    EXPECT_EQ(p & 0b111, 0b101) << s;  // the neighbour's bits stay
    EXPECT_EQ(p >> 3, s);
    // Compressor 1 gives 10 + 30 = 40 throughout. In state 3 compressor 2 adds 40 + 50, which
    // makes 130, and in state 7 another 60, which makes 190.
    float want = 10.0f + 30.0f;
    for (int j = 0; j < 3; j++)
      if (s & (1 << j)) want += 10.0f * (4 + j);
    EXPECT_FLOAT_EQ(Db_getfval(rfsg_step_capacity2, 1, 2), want) << s;
    EXPECT_EQ(Db_getval(refr_rebuild_patterns), 100);
  }
  // Step 1 is always off; a step past the table changes nothing.
  for (int row : {6}) {
    // The step is (page - 5) * 7 + row / 2 - 2, so row 6 on page 5 is 3 - 2 = step 1.
    fld.row = static_cast<uint8_t>(row);
    Db_raw_put(refr_rack_pattern2, 0, 1, 1);
    Call_put_func(PUF_Set_pattern);
    EXPECT_EQ(Db_getval(refr_rack_pattern2, 1, 1), 0);
  }
  Page(20, 0);
  fld.row = 18;  // step (20 - 5) * 7 + 9 - 2 = 112
  Db_raw_put(refr_rebuild_patterns, 255);
  Call_put_func(PUF_Set_pattern);
  // The marker is untouched, so no rebuild was requested either.
  EXPECT_EQ(Db_getval(refr_rebuild_patterns), 255);
  // Manual patterns off: nothing.
  Page(5, 0);
  fld.row = 8;
  Db_raw_put(refr_manual_patterns, 0, 1);
  const int32_t before = Db_getval(refr_rack_pattern2, 1, 2);
  Call_put_func(PUF_Set_pattern);
  EXPECT_EQ(Db_getval(refr_rack_pattern2, 1, 2), before);
}

// With no racks, air handling or lighting set up, each menu line is redirected to a setup screen.
// One rack or two zones are enough to reach the normal screen.
TEST_F(RackService, FirstMenuLinesLeadToTheConfigurationOfWhatIsMissing) {
  On(1);
  Call_put_func(PUF_Check_4_no_refrig);
  EXPECT_EQ(Enter(), 90101);
  EXPECT_EQ(screen_state.pending_screen_moi, Screen_moi(90101));
  Db_raw_put(refr_num_of_racks, 1);
  Call_put_func(PUF_Check_4_no_refrig);
  EXPECT_EQ(Enter(), 10001);
  Call_put_func(PUF_Check_4_no_hvac);
  EXPECT_EQ(Enter(), 20002);
  Call_put_func(PUF_Check_4_no_lighting);
  EXPECT_EQ(Enter(), 30301);
  Db_raw_put(lite_num_of_zones, 2);
  // The previous call left 30301 in fld.enter, so the usual target is put back first; with zones
  // present the call must end with it.
  fld.enter = static_cast<uint16_t>(Screen_moi(30001));
  Call_put_func(PUF_Check_4_no_lighting);
  EXPECT_EQ(Enter(), 30001);
}

TEST_F(RackService, RescanAsksOnlyWithAChannel) {
  Call_put_func(PUF_Rescan_network);
  EXPECT_EQ(edit_state.msgbox.answer, nullptr);
  Db_raw_put(rscn_channel_select, 1, 3);
  Call_put_func(PUF_Rescan_network);
  EXPECT_EQ(edit_state.msgbox.answer, Answer_rescan_network);
  // Set by hand so that the reset by key 2 can be seen.
  edit_state.audit_mode = 3;
  EXPECT_EQ(Answer_rescan_network('7'), 0);
  EXPECT_EQ(edit_state.erase_messagebox, 0);
  EXPECT_EQ(Answer_rescan_network('2'), 0);
  EXPECT_EQ(edit_state.audit_mode, 0);
  EXPECT_EQ(edit_state.erase_messagebox, 1);
}

TEST_F(RackService, SingleCompressorLinesAreTheirOwnRackAndGroup) {
  int32_t* d = edit_state.cur_dim;
  struct {
    int o, page, per_page;
    int32_t n;
  } cases[] = {{3, 1, 10, 3}, {3, 2, 10, 13}, {3, 2, 0, 3}, {0, 2, 10, 0}};
  for (const auto& c : cases) {
    Page(c.page, c.per_page);
    fld.o = static_cast<uint16_t>(c.o);
    // Starting from 4 shows that both indices are really set back to 1.
    d[DK_CP] = d[DK_CT] = 4;
    Call_put_func(PUF_Set_single_comp_num);
    EXPECT_EQ(d[DK_RK], c.n) << c.o << " page " << c.page;
    EXPECT_EQ(d[DK_SG], c.n);
    EXPECT_EQ(d[DK_CP], 1);
    EXPECT_EQ(d[DK_CT], 1);
  }
  // The store goes to the compressor of the line.
  Page(1, 10);
  fld.o = 3;
  fld.pnum = rfcp_num_of_oil_resets;
  edit_state.fld_val_buf.kind = KIND_INT;
  edit_state.fld_val_buf.value = 5;
  Call_put_func(PUF_Put_single_comp_fld);
  EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 3, 1), 5);
  // The last case above left the rack index at 0, so the store itself has moved the context to the
  // line.
  EXPECT_EQ(d[DK_RK], 3);
}

// With input kind 2 the clearing is refused unless the override status is set, here to 3; with
// kind 1 it goes through without one. A refusal must leave status, reset count, flag and
// countdowns exactly as they were.
TEST_F(RackService, OilFailureIsClearedUnlessCopelandRunsItsOwnRelease) {
  int32_t* d = edit_state.cur_dim;
  d[DK_SG] = 1;
  d[DK_CP] = 2;
  // Ties the compressor to output 7, which is why the override is set and read at element 7.
  Db_raw_put(rfcp_outp, 7, 1, 2);
  Db_raw_put(rfcp_oil_mntr_enabl, 1, 1);
  struct {
    int input_kind, override_status;
    bool cleared;
  } cases[] = {{2, 0, false}, {2, 3, true}, {1, 0, true}};
  for (const auto& c : cases) {
    Db_raw_put(rfcp_oil_mntr_digi_inp_enabl, c.input_kind, 1);
    Db_raw_put(digi_override_status, c.override_status, 7);
    Db_raw_put(rfcp_status, 9, 1, 2);
    Db_raw_put(rfcp_num_of_oil_resets, 4, 1, 2);
    Db_raw_put(rfcp_cope_oil_shutdown, 1, 1, 2);
    refr_cd.group[1].comp[2].t[CD_CP_OIL_DELAY] = 30;
    refr_cd.group[1].comp[2].t[CD_CP_OIL_RETEST] = 40;
    screen_state.extra_refresh = 0;
    Call_put_func(PUF_Clear_oil_failure);
    // The extra refresh is requested even when the clearing is refused.
    EXPECT_EQ(screen_state.extra_refresh, 5);
    EXPECT_EQ(Db_getval(rfcp_status, 1, 2), c.cleared ? 4 : 9) << c.input_kind;
    EXPECT_EQ(Db_getval(rfcp_num_of_oil_resets, 1, 2), c.cleared ? 0 : 4);
    EXPECT_EQ(Db_getval(digi_override_status, 7), c.cleared ? 0 : c.override_status);
    // Only the Copeland control's shutdown flag is its to clear.
    EXPECT_EQ(Db_getval(rfcp_cope_oil_shutdown, 1, 2), c.cleared && c.input_kind == 2 ? 0 : 1);
    EXPECT_EQ(refr_cd.group[1].comp[2].t[CD_CP_OIL_DELAY], c.cleared ? 0xFFFF : 30);
    EXPECT_EQ(refr_cd.group[1].comp[2].t[CD_CP_OIL_RETEST], c.cleared ? 0xFFFF : 40);
  }
}

TEST_F(RackService, BypassFlagsToggle) {
  edit_state.cur_dim[DK_SG] = 1;
  edit_state.cur_dim[DK_CP] = 2;
  // Two calls are needed, since the first alone could not tell a toggle from a plain set.
  Call_put_func(PUF_Suction_clear_bypass);
  EXPECT_EQ(Db_getval(rfcp_clear_inv_bypass, 1, 2), 1);
  Call_put_func(PUF_Suction_clear_bypass);
  EXPECT_EQ(Db_getval(rfcp_clear_inv_bypass, 1, 2), 0);
  for (int id :
       {PUF_Select_new_rack, PUF_Save_num_suction_groups, PUF_Set_cur_DIM_SG, PUF_Rescan_network,
        PUF_Set_pattern, PUF_Suction_clear_bypass, PUF_Condenser_clear_bypass,
        PUF_HVAC_clear_bypass, PUF_Check_4_no_hvac, PUF_Check_4_no_lighting,
        PUF_Set_single_comp_num, PUF_Put_single_comp_fld, PUF_Clear_oil_failure})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
