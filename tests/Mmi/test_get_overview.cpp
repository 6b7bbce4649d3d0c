// Frames, lines and equipment icons of the rack overview, the device under
// the cursor, and the display case unit and degree master records.
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/draw/lcd_host.h"
#include "Mmi/get/refr_icons.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

constexpr int SG = 1, RK = 1;

// Fixture for the overview getters. Drawing goes through the callbacks in lcd_host, which are
// replaced by recorders, so a test reads what was drawn from boxes and lines. Icon getters draw
// nothing here: they leave the icon in fld.phrase and the image number in the value buffer.
class GetOverview : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    saved_host = lcd_host;
    // The table is emptied before the two recorders go in, so no callback of an earlier owner
    // stays. The recorders are lambdas without captures, as plain function pointers require, and
    // therefore write to static vectors.
    lcd_host = lcd_host_ops{};
    lcd_host.gauge = [](const lcd_gauge_rec* r, int, int, const char*) { boxes.push_back(*r); };
    lcd_host.polyline = [](const shape* s) { lines.push_back(*s); };
    // Static vectors outlive a test, so each test has to start by emptying them.
    boxes.clear();
    lines.clear();
    saved_w = lcd_state.chr_w, saved_h = lcd_state.chr_h, saved_style = lcd_state.bZovStyle;
    // Cells of 8 by 10 pixels are the base of every pixel number expected below: column 2 starts
    // at 16 and row 3 at 30.
    lcd_state.chr_w = 8, lcd_state.chr_h = 10, lcd_state.bZovStyle = 0;
    edit_state.cur_dim[DK_RK] = RK;
    edit_state.cur_dim[DK_SG] = SG;
    Db_raw_put(refr_sctn_grp_index, SG, RK, 1);
  }
  void TearDown() override {
    lcd_host = saved_host;
    lcd_state.chr_w = saved_w, lcd_state.chr_h = saved_h, lcd_state.bZovStyle = saved_style;
    edit_state.current_screen = nullptr;
  }
  // A digital point on board point bp that a map element names, on or off.
  static void Point(int32_t map, int bp, bool on, int i1, int i2, int i3 = 1) {
    // Three writes make a point: the type 1 identity so that it counts as allocated, the map
    // element that names it, and its state. Calling it again for the same point just changes the
    // state.
    Db_raw_put(bptype_defs[1].pnum[0], 1, bp);
    Db_raw_put(map, bp, i1, i2, i3);
    Db_raw_put(digi_current_value, on, bp);
  }
  void Show(int32_t number) { edit_state.current_screen = Get_screen_rec(Find_screen_moi(number)); }
  int Image() { return edit_state.fld_val_buf.value; }
  static std::vector<lcd_gauge_rec> boxes;
  static std::vector<shape> lines;
  lcd_host_ops saved_host;
  int32_t saved_w, saved_h;
  uint8_t saved_style;
};
std::vector<lcd_gauge_rec> GetOverview::boxes;
std::vector<shape> GetOverview::lines;

TEST_F(GetOverview, TheirIdsRunTheirOwnFunctions) {
  for (int id = GEF_Custom_border; id <= GEF_Animate_evap_cond_fan_icon; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = GEF_Set_condenser; id <= GEF_Get_DCU_stat_str; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = GEF_Get_DCU_system_temp; id <= GEF_Get_evap_leakage; id++) {
    if (id == 5415) continue;  // no function has this id
    EXPECT_FALSE(Is_stand_in(id)) << id;
  }
  for (int id : {GEF_Get_schedule_bar,
                 GEF_Get_GTE_bar,
                 GEF_Get_GTE_val,
                 GEF_Get_GTE_sel,
                 GEF_Get_GTE_name_and_stat,
                 GEF_Get_circuit_or_case_name,
                 GEF_Get_GSP_name,
                 GEF_Get_condenser_target,
                 GEF_Get_condenser_name,
                 GEF_Get_alt_cond_status,
                 GEF_Get_split_status,
                 GEF_Get_door_position,
                 GEF_Get_non_inv_cond_target_ctrl,
                 GEF_Compressor_cap_info,
                 GEF_Get_sat_evap_2_speed_target,
                 GEF_Get_WCC_pump_status,
                 GEF_Get_rack_id,
                 GEF_Get_condenser_config,
                 GEF_Get_number_of_sucts,
                 GEF_Get_heat_reclaim_stat,
                 GEF_Get_heat_reclaim_min_off_timer,
                 GEF_Get_suction_status,
                 GEF_Get_condenser_outside_temp})
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id : {GEF_Get_top_unloader_icon, GEF_Get_top_unloader_icon_patt,
                 GEF_Get_bottom_unloader_icon, GEF_Get_bottom_unloader_icon_patt})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetOverview, FramesAndLines) {
  fld.col = 2, fld.row = 3;
  // A width above 100 means the rest of the number, moved one cell to the right: 116 is 16 cells,
  // or 128 pixels, from x 24 instead of 16. A frame must end by column 40 and row 24: 2 + 38 and 3
  // + 21 still fit, while 39 wide or 22 high draws nothing, as does a zero size.
  struct {
    int w, h, x, width;  // x and width in pixels, 0: nothing drawn
  } frames[] = {{116, 4, 24, 128}, {16, 4, 16, 128}, {38, 4, 16, 304},  {39, 4, 0, 0},
                {0, 4, 0, 0},      {16, 0, 0, 0},    {16, 21, 16, 128}, {16, 22, 0, 0}};
  for (const auto& c : frames) {
    boxes.clear();
    fld.pnum = static_cast<uint16_t>(c.w), fld.bnum = static_cast<uint16_t>(c.h);
    Call_get_func(GEF_Custom_border);
    if (c.width == 0) {
      EXPECT_TRUE(boxes.empty()) << c.w << "x" << c.h;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.w;
    EXPECT_EQ(boxes[0].x, c.x);
    EXPECT_EQ(boxes[0].y, 30);
    EXPECT_EQ(boxes[0].w, c.width);
  }
  // Offset 105: thick, half a 10-pixel cell below the cell top.
  fld.pnum = 5, fld.bnum = 105;
  lines.clear();
  Call_get_func(GEF_Custom_horizontal_line);
  // The 100 in the offset stands for a thick line, drawn as three: the middle one at 30 + 5 = 35
  // and one on either side. The length of 5 cells gives 40 pixels.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].y, 35);
  EXPECT_EQ(lines[1].y, 34);
  EXPECT_EQ(lines[2].y, 36);
  EXPECT_EQ(lines[0].dx, 40);
  fld.bnum = 10;  // a whole cell down is outside the cell
  lines.clear();
  Call_get_func(GEF_Custom_horizontal_line);
  EXPECT_TRUE(lines.empty());
  // The line starts at column 2, x 16, plus 4 pixels; its length of 4 rows is 40 pixels.
  fld.pnum = 4, fld.bnum = 4;  // four eighths of an 8-pixel cell across
  Call_get_func(GEF_Custom_vertical_line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].x, 20);
  EXPECT_EQ(lines[0].dy, 40);
}

// A compressor with one unloader: the bottom pair shows the one-unloader
// icon, the top field is hidden.
TEST_F(GetOverview, OneUnloader) {
  fld.token = TKN_ICON;
  fld.o = 2;
  Db_raw_put(rfcp_num_of_unld, 1, SG, 2);
  for (bool on : {true, false}) {
    Point(rfcp_unld, 5, on, SG, 2, 1);
    // The getter may switch the field's visibility off, as the top one does below, so it is set
    // back on before each call.
    fld.vif = VIF_yes_func;
    Call_get_func(GEF_Get_bottom_unloader_icon);
    EXPECT_EQ(fld.phrase, on ? ICO_ONE_ON : ICO_ONE_OFF);
    EXPECT_EQ(Image(), 0);
  }
  Call_get_func(GEF_Get_top_unloader_icon);
  EXPECT_EQ(fld.vif, VIF_no_func);
  EXPECT_EQ(fld.phrase, 0);
}

// Pattern bits: compressor 1 with 2 unloaders owns bits 0..2, compressor 2
// starts at bit 3; the pattern screens read bits, not outputs.
TEST_F(GetOverview, PatternBits) {
  Db_raw_put(rfcp_num_of_unld, 2, SG, 1);
  Db_raw_put(rfcp_num_of_unld, 4, SG, 2);
  // A compressor takes one bit for itself and one for each unloader: 1 + 2 puts compressor 2 at
  // bit 3, and its 1 + 4 bits put compressor 3 at bit 8.
  EXPECT_EQ(Pattern_bit(SG, 1), 0);
  EXPECT_EQ(Pattern_bit(SG, 2), 3);
  EXPECT_EQ(Pattern_bit(SG, 3), 8);
  fld.token = TKN_ICON;
  fld.o = 2;
  Db_raw_put(refr_rack_pattern1_index, 1, SG);
  // Previous and next of pattern 1: both read pattern 2? no: the previous
  // of the first pattern is pattern 1 itself.
  Db_raw_put(refr_rack_pattern1, 1 << 3, SG, 1);
  Db_raw_put(refr_rack_pattern1, 0, SG, 2);
  // The screen row selects the pattern: row 17 reads the previous one, here pattern 1 with bit 3
  // set for compressor 2, and row 5 the next one, pattern 2, which is empty.
  fld.row = 17;
  Call_get_func(GEF_Animate_icon_pattern);
  EXPECT_EQ(Image(), 1);
  fld.row = 5;
  Call_get_func(GEF_Animate_icon_pattern);
  EXPECT_EQ(Image(), 0);
  // Unloaders 1 and 2 of compressor 2 in the previous pattern (rows 17, 18).
  Db_raw_put(refr_rack_pattern1, (1 << 4) | (1 << 5), SG, 1);
  fld.row = 18;
  Call_get_func(GEF_Get_bottom_unloader_icon_patt);
  EXPECT_EQ(fld.phrase, ICO_TWO_ON_ON);
  // Bit 3 is compressor 2 itself, so bit 6 is its unloader 3. The top icon covers unloaders 3 and
  // 4, hence on and off.
  Db_raw_put(refr_rack_pattern1, 1 << 6, SG, 1);
  Call_get_func(GEF_Get_top_unloader_icon_patt);
  EXPECT_EQ(fld.phrase, ICO_TWO_ON_OFF);
  // On the pattern screen the live output does not count.
  Show(11025);
  // Unloader 1 is switched on for real while its pattern bit is 0. An icon showing it on would
  // mean that the getter had read the output.
  Point(rfcp_unld, 6, true, SG, 2, 1);
  Db_raw_put(refr_rack_pattern2, 0, SG, 1);
  Db_raw_put(rfcp_num_of_comp, 2, SG);
  screen_state.page_num = 5;  // (5 - (2 + 3)) * 7 + bnum + 1 = pattern 1
  fld.bnum = 0;
  Call_get_func(GEF_Get_bottom_unloader_icon);
  EXPECT_EQ(fld.phrase, ICO_TWO_OFF_OFF);
}

// The image comes from the seconds counter for icons that have moving images; icon 0 and
// ICO_ONE_ON have none and stay at 0 whatever the time.
TEST_F(GetOverview, AnimatedImagesWithoutImagesShowImageZero) {
  Db_raw_put(syst_current_min_sec, 37);
  EXPECT_EQ(Animated_image(ICO_COMPRESSOR), 1);
  EXPECT_EQ(Animated_image(ICO_CONDENSER_FAN), 1);
  EXPECT_EQ(Animated_image(0), 0);
  EXPECT_EQ(Animated_image(ICO_ONE_ON), 0);
}

// Paired fans without monitoring, only the second of pair 1 on: the
// right-hand icon, animated.
TEST_F(GetOverview, PairedFansFollowWhichFanRuns) {
  Db_raw_put(rfcd_air_paired_fans, 1, RK);
  Db_raw_put(syst_current_min_sec, 1);
  fld.token = TKN_ICON;
  fld.o = 1;
  struct {
    bool a, b;
    int icon, image;
  } cases[] = {{false, true, ICO_PAIRED_COND_FAN_R, 1},
               {true, false, ICO_PAIRED_COND_FAN_L, 1},
               {true, true, ICO_PAIRED_COND_FAN, 1},
               {false, false, ICO_PAIRED_COND_FAN, 0}};
  for (const auto& c : cases) {
    // Pair 1 is made of fans 1 and 2, each on a board point of its own. With both off the plain
    // pair icon stays at image 0, although the seconds counter would give image 1.
    Point(rfcd_fan_inp, 7, c.a, RK, 1);
    Point(rfcd_fan_inp, 8, c.b, RK, 2);
    Call_get_func(GEF_Set_condenser);
    EXPECT_EQ(fld.phrase, c.icon) << c.a << c.b;
    EXPECT_EQ(Image(), c.image) << c.a << c.b;
    EXPECT_EQ(fld.width, 5);
  }
}

// The status field follows the icon under the cursor.
TEST_F(GetOverview, DeviceUnderTheCursor) {
  Db_raw_put(rfcp_num_of_comp, 2, SG);
  Db_raw_put(rfcp_status, 3, SG, 2);
  edit_state.n_v = 2;
  edit_state.v_flds[0] = v_fld{};
  edit_state.v_flds[0].token = TKN_ICON;
  edit_state.v_flds[0].phrase = ICO_COMPRESSOR;
  edit_state.v_flds[0].o = 2;
  // The getter finds the device through the field at this index: a compressor icon with o = 2
  // means compressor 2, whose status 3 reads On. A wrong index would describe another icon.
  edit_state.current_location = 0;
  fld.token = TKN_LIST;
  EXPECT_EQ(Get(GEF_Get_device_status), "On");
  EXPECT_EQ(fld.row, 21);
  edit_state.v_flds[0].phrase = ICO_CIRCUIT;
  edit_state.cur_dim[DK_CT] = 1;
  Db_raw_put(rfct_type, 3, SG, 1);
  fld.token = TKN_STRING;
  EXPECT_EQ(Get(GEF_Get_device_status), "err");
  EXPECT_EQ(fld.row, 22);
}

// A circuit summary: ": " over columns 15 and 16 of a long name, then the
// temperature from column 17.
TEST_F(GetOverview, CircuitSummaryName) {
  edit_state.cur_dim[DK_CT] = 1;
  Db_raw_put(rfct_type, 0, SG, 1);
  // The name is that of the circuit's first temperature sensor: rfct_case_temp leads to board
  // point 9, and anlg_name holds its name. Of the 17 letters 15 survive, because the separator is
  // written over the last two.
  Db_raw_put(rfct_num_of_sensors_per_circ, 1, SG, 1);
  Db_raw_put(bptype_defs[2].pnum[0], 1, 9);
  Db_puts("Produce Wall Left", anlg_name, IDX_BPINDEX, 9);
  Db_raw_put(rfct_case_temp, 9, SG, 1, 1);
  char t[48];
  Circuit_summary_text(t, sizeof t, 1);
  EXPECT_EQ(std::string(t).substr(0, 19), "Produce Wall Le: 0.");
  EXPECT_EQ(std::string(t).size(), 40u);
  // Without a sensor there is neither a name nor a temperature to separate, so the colon must be
  // gone.
  Db_raw_put(rfct_num_of_sensors_per_circ, 0, SG, 1);
  Circuit_summary_text(t, sizeof t, 1);
  EXPECT_EQ(std::string(t).find(':'), std::string::npos) << t;
}

// ---- display case units and degree masters -------------------------------------

class GetDcu : public GetOverview {
 protected:
  void SetUp() override {
    GetOverview::SetUp();
    edit_state.cur_dim[DK_CT] = 1;
    edit_state.cur_dim[DK_CA] = 1;
    Db_raw_put(bptype_defs[13].pnum[0], 9, 3);
    Db_raw_put(rfdc_addr, 3, SG, 1, 1);
    Db_raw_put(dbsy_node_status, 1, 14, 9);
    Db_raw_put(bptype_defs[11].pnum[0], 12, 4);
    Db_raw_put(rfdm_addr, 4, SG, 1, 1);
    Db_raw_put(dbsy_node_status, 1, 12, 12);
    // The entry names point 4 and is made the current one, so the degree master getters read the
    // records stored for point 4.
    screen_state.lists.evap_list[1] = {4, SG, 1, 1, 0};
    screen_state.lists.evap_num = 2;
    screen_state.lists.current_evaporator = 1;
  }
  // Status bits are numbered from byte 18 on: bit 15 is the top bit of byte 19 and bit 16 the
  // lowest of byte 20. The record starts from zero, so each call replaces the earlier bits instead
  // of adding to them.
  void Status(std::initializer_list<int> bits) {
    uint8_t st[30] = {};
    for (int b : bits) st[18 + b / 8] |= static_cast<uint8_t>(1 << (b % 8));
    Db_puta(st, octl_dc_status, IDX_BPINDEX, 3);
  }
  std::string Member(int id, int o) {
    fld.o = static_cast<uint16_t>(o);
    return Get(id);
  }
};

TEST_F(GetDcu, OfflineNodesLeaveTheirMarks) {
  Db_raw_put(dbsy_node_status, 0, 14, 9);
  Db_raw_put(dbsy_node_status, 0, 12, 12);
  // Bit 0 would read as Cutout on an online node; the marks below show that the node status is
  // checked first.
  Status({0});
  EXPECT_EQ(Member(GEF_Get_DCU_stat_str, 0), "** ");
  EXPECT_EQ(Member(GEF_Get_DCU_status, 1), "** ");
  EXPECT_EQ(Member(GEF_Get_DCU_system_temp, 1), "n/a");
  EXPECT_EQ(Member(GEF_Get_DEGM_current_value, 4), "*");
}

TEST_F(GetDcu, StateTextsAndSafeMode) {
  // Several bits can be set at once and the more important one names the state. Bit 0 alone is
  // Cutout, but it gives way to bit 15, external shutdown, and to bit 16, service shutdown. No bit
  // at all gives the same marks as an offline node.
  struct {
    std::initializer_list<int> bits;
    const char* text;
  } states[] = {{{0, 15}, "External Shutdown"},
                {{16, 0}, "Service Shutdown"},
                {{1, 2}, "Defrosting"},
                {{3}, "Start After Defrost"},
                {{0}, "Cutout"},
                {{}, "** "}};
  for (const auto& s : states) {
    Status(s.bits);
    EXPECT_EQ(Member(GEF_Get_DCU_stat_str, 0), s.text);
  }
  // Bits 7 and 8 are both set in both checks, so the difference comes from the refrigeration
  // control: with 3 the numbers 1 and 2 are added, with 0 the text stays bare.
  Status({7, 8});
  Db_raw_put(rfdc_aux_refr_control, 3, SG, 1);
  EXPECT_EQ(Member(GEF_Get_DCU_status, 9), "SafeMode12");
  Db_raw_put(rfdc_aux_refr_control, 0, SG, 1);
  EXPECT_EQ(Member(GEF_Get_DCU_status, 9), "SafeMode");
  Status({13});
  EXPECT_EQ(Member(GEF_Get_DCU_status, 1), "MedT");
}

TEST_F(GetDcu, DegreeMasterTimes) {
  uint8_t r[53] = {};
  for (auto [minutes, text] : {std::pair{750, "12:30 AM"}, {780, "1:00 PM"}, {30, "0:30 AM"}}) {
    // The minutes of the day lie low byte first in bytes 26 and 27: 780 is 0x030C, stored as 0C
    // and 03, and shows as 1:00 PM.
    r[26] = static_cast<uint8_t>(minutes & 0xFF);
    r[27] = static_cast<uint8_t>(minutes >> 8);
    Db_puta(r, octl_dm_current_value, IDX_BPINDEX, 4);
    EXPECT_EQ(Member(GEF_Get_DEGM_current_value, 23), text);
  }
  r[6] = 0x05;  // refrigeration and drip down: the last one set wins
  Db_puta(r, octl_dm_current_value, IDX_BPINDEX, 4);
  EXPECT_EQ(Member(GEF_Get_DEGM_current_value, 3), "Drip Down");
  EXPECT_EQ(Member(GEF_Get_DEGM_current_value, 6), "N/A");
  EXPECT_EQ(Member(GEF_Get_DEGM_current_value, 29), "*");
}

// ---- rack, case and schedule values ----------------------------------------------

TEST_F(GetOverview, InverterStatusRedrawsOnceOnLeavingOk) {
  edit_state.cur_dim[DK_CP] = 1;
  Db_raw_put(rfcp_rpm_at_max, 3600, SG, 1);
  Db_raw_put(rfcp_sctn_max_speed, 1000, SG);  // 100.0 %
  // The speed is worked out from the percentage: 50.0 percent of 3600 is 1800 RPM.
  Db_raw_put(rfcp_algo_inv_pct, 500, SG, 1);  // 50.0 %
  fld.pnum = rfcp_algo_inv_pct;
  Db_raw_put(rfcp_algo_inv_status, 1, SG, 1);
  EXPECT_EQ(Get(GEF_Get_inverter_status), " 50.0%  1800 RPM");
  // The getter remembers the status of the call before, so the order of the steps matters. Going
  // from 1 to 3 or 4 asks for 5 extra refreshes; staying at 3, returning to 1, or going from 4 to
  // 0 asks for none. The Get above with status 1 sets the starting point.
  struct {
    int status, redraw;
  } steps[] = {{3, 5}, {3, 0}, {1, 0}, {4, 5}, {0, 0}};
  for (const auto& s : steps) {
    screen_state.extra_refresh = 0;
    Db_raw_put(rfcp_algo_inv_status, s.status, SG, 1);
    Call_get_func(GEF_Get_inverter_status);
    EXPECT_EQ(screen_state.extra_refresh, s.redraw) << s.status;
  }
}

TEST_F(GetOverview, OilCapacityLeakAndPins) {
  edit_state.cur_dim[DK_CP] = 1;
  for (auto [on, text] : {std::pair{false, "OK"}, {true, "FAIL"}}) {
    Point(rfcp_oil_mntr, 5, on, SG, 1);
    EXPECT_EQ(Get(GEF_Get_oil_pressure), text);
  }
  // Pattern 0 means that no step is active, so the capacity is 0 even though step 1 has one
  // stored.
  Db_raw_put(refr_rack_pattern1_index, 0, SG);
  Db_raw_put(rfsg_step_capacity, 1234, SG, 1);
  fld.token = TKN_FLOAT;
  Call_get_func(GEF_Get_pattern_step_capacity);
  EXPECT_EQ(Fld_float(edit_state.fld_val_buf), 0.0f);
  fld.token = TKN_STRING;
  edit_state.cur_dim[DK_LEAK] = 1;
  Db_raw_put(bptype_defs[2].pnum[0], 1, 6);
  Db_raw_put(glob_leak_detect, 6, 1);
  // Tenths of ppm rounded half away from zero (the sensor keeps tenths).
  for (auto [tenths, text] : {std::pair{13, "13ppm"}, {-13, "-13ppm"}, {12, "12ppm"}}) {
    Db_raw_put(anlg_current_value, tenths, 6);
    EXPECT_EQ(Get(GEF_Get_leakage), text);
  }
  // A pin read as 0 shows as 6 minus the pin code; another value stays.
  fld.pnum = wkzmx_hwpin_lite;
  fld.token = TKN_INT;
  // With pin code 2, a read of 0 shows as 6 - 2 = 4, while 3 stays 3.
  Db_raw_put(wkzmx_hwpin_fan, 2);
  for (auto [read, shown] : {std::pair{0, 4}, {3, 3}}) {
    Db_raw_put(wkzmx_hwpin_lite, read);
    Call_get_func(GEF_Get_MXA_fan_status);
    EXPECT_EQ(edit_state.fld_val_buf.value, shown) << read;
  }
}

// Defrost intervals by circuit kind, in minutes of the day.
TEST_F(GetOverview, ScheduleBars) {
  fld.o = 1;
  Db_raw_put(rfct_type, 0, SG, 1);
  Db_raw_put(rfct_defr_num_per_day, 3, SG, 1);
  // Start times are written as hours and minutes, 600 being 6:00 or minute 360. The bar ends after
  // the 30-minute interval and the drip time, whose 90 seconds count as one whole minute: 360 + 30
  // + 1 = 391.
  Db_raw_put(rfct_defr_interval, 30, SG, 1);
  Db_raw_put(rfct_defr_dripdown_interval, 90, SG, 1);
  for (auto [i, t] : {std::pair{1, 600}, {2, 1400}, {3, 2200}})
    Db_raw_put(rfct_defr_start_time, t, SG, 1, i);
  Call_get_func(GEF_Get_schedule_bar);
  EXPECT_EQ(lcd_state.text_artwork, 6);
  ASSERT_EQ(lcd_state.bar_sched_count, 3);
  const int want[3][2] = {{360, 391}, {840, 871}, {1320, 1351}};
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(lcd_state.bar_sched_start[i], want[i][0]);
    EXPECT_EQ(lcd_state.bar_sched_stop[i], want[i][1]);
  }
  Db_raw_put(rfct_type, 4, SG, 1);  // degree master: evenly spread from the first start
  Db_raw_put(rfdm_num_of_defr, 4, SG, 1);
  Db_raw_put(rfzmx_defr_duration_sp, 45, SG, 1);
  // Four defrosts a day are 1440 / 4 = 360 minutes apart. From 23:30, minute 1410, the next would
  // be 1770, which wraps to 330, then 690 and 1050. A stop does not wrap: 1410 + 45 + 5 = 1460
  // runs past midnight.
  Db_raw_put(rfdm_drip_fan_delay, 5, SG, 1, 1);
  Db_raw_put(rfct_defr_start_time, 2330, SG, 1, 1);
  Call_get_func(GEF_Get_schedule_bar);
  ASSERT_EQ(lcd_state.bar_sched_count, 4);
  const int starts[4] = {1410, 330, 690, 1050};
  for (int i = 0; i < 4; i++) EXPECT_EQ(lcd_state.bar_sched_start[i], starts[i]);
  EXPECT_EQ(lcd_state.bar_sched_stop[0], 1460);
  // The bars are capped at 12 however many defrosts are set.
  Db_raw_put(rfdm_num_of_defr, 20, SG, 1);
  Call_get_func(GEF_Get_schedule_bar);
  EXPECT_EQ(lcd_state.bar_sched_count, 12);
  // Circuits of these types have no defrost bars. The count has to be set to 0, or the 12 bars of
  // the call before would stay.
  for (int t : {1, 3}) {
    Db_raw_put(rfct_type, t, SG, 1);
    Call_get_func(GEF_Get_schedule_bar);
    EXPECT_EQ(lcd_state.bar_sched_count, 0) << t;
  }
  fld.o = 12;
  EXPECT_EQ(Get(GEF_Get_GSP_name), "Schedule 12");
}

// A lighting schedule's hours as one interval of the day: past midnight when
// off comes first, the whole day when on and off are equal.
TEST_F(GetOverview, LightingScheduleBar) {
  edit_state.cur_dim[DK_LZ] = 1;
  Db_raw_put(lite_num_of_scheds, 1, 1);
  fld.o = 1;
  // A stop at or before the start gets a whole day added: 6:00 is 360 + 1440 = 1800, and 8:00 to
  // 8:00 ends at 480 + 1440 = 1920.
  const struct {
    int on, off, start, stop;
  } cases[] = {{700, 1900, 420, 1140}, {2200, 600, 1320, 1800}, {800, 800, 480, 1920}};
  for (const auto& c : cases) {
    Db_raw_put(lite_sched_ontime, c.on, 1, 1);
    Db_raw_put(lite_sched_offtime, c.off, 1, 1);
    Call_get_func(GEF_Get_lite_sched_bar);
    EXPECT_EQ(lcd_state.text_artwork, 6);
    ASSERT_EQ(lcd_state.bar_sched_count, 1) << c.on;
    EXPECT_EQ(lcd_state.bar_sched_start[0], c.start) << c.on;
    EXPECT_EQ(lcd_state.bar_sched_stop[0], c.stop) << c.on;
  }
  fld.o = 2;  // no second schedule: no bar
  Call_get_func(GEF_Get_lite_sched_bar);
  EXPECT_EQ(lcd_state.bar_sched_count, 0);
}

TEST_F(GetOverview, FloatBarOfTheDay) {
  Db_raw_put(syst_io_network_status, 0xFF);
  Db_raw_put(list_count, 2);
  Db_raw_put(list_circ, 1, 2);
  Db_raw_put(list_case, 1, 2);
  // Minute 720 of 1440 is half the day, so the bar ends at 50 percent.
  Db_raw_put(list_time, 720, 2);
  Page(1, 15);
  fld.o = 2;
  Call_get_func(GEF_Get_GTE_bar);
  EXPECT_EQ(lcd_state.text_artwork, 5);
  EXPECT_EQ(lcd_state.bar_graph_end, 50);
  // Reset first, so that the check below shows the getter left it alone for a row past the list.
  lcd_state.text_artwork = 0;
  fld.o = 3;  // past the list
  EXPECT_EQ(Get(GEF_Get_GTE_bar), "");
  EXPECT_EQ(lcd_state.text_artwork, 0);
  // Row 1 has no circuit or case stored, which is read as no case calling for a change.
  fld.o = 1;
  fld.width = 40;
  EXPECT_EQ(Get(GEF_Get_GTE_name_and_stat), "Float up (all satisfied)");
}

// The condenser target: its own value or the target setting, with the
// hot-gas offset while the master valve is on, else the heat-reclaim offset
// up to the ambient lockout.
TEST_F(GetOverview, CondenserTargetWithOffsets) {
  fld.pnum = rfcd_target_temp;
  fld.token = TKN_FLOAT;
  Db_raw_put(rfcd_target_temp, 750, RK);  // 75.0
  Db_raw_put(rfcd_hotgas_target_offset_t, 100, RK);
  Db_raw_put(rfcd_htrclm_target_offset_t, 50, RK);
  Db_raw_put(rfcd_htrclm_offset_amb_lock, 600, RK);
  Db_raw_put(bptype_defs[2].pnum[0], 1, 7);
  Db_raw_put(glob_outside_air_temp, 7);
  // Temperatures are stored in tenths: 750 + 100 gives 85.0 with hot gas, 750 + 50 gives 80.0 with
  // reclaim. The lockout includes its own value, so 600 still adds the offset and 601 does not. In
  // the first case hot gas is on, yet sensor type 2 keeps it out.
  struct {
    int sensor, hot_gas, reclaim, outside;
    float target;
  } cases[] = {{2, 1, 0, 500, 75.0f},  // sensor type 2: the target alone
               {0, 1, 0, 500, 85.0f},  // hot gas on: + the hot-gas offset
               {0, 0, 1, 600, 80.0f},  // reclaim at the lockout: + its offset
               {0, 0, 1, 601, 75.0f},  // above the lockout: none
               {0, 0, 0, 500, 75.0f}};
  for (const auto& c : cases) {
    Db_raw_put(rfcd_cntl_sensor_type, c.sensor, RK);
    Db_raw_put(rfcd_enable_hotgas_target, c.hot_gas, RK);
    Point(rfct_defr_mast_hot_gas_vlv, 8, c.hot_gas, RK, 1);
    // The valve's map element is written once more, so that with hot gas off it names no point at
    // all instead of one that is off.
    Db_raw_put(rfct_defr_mast_hot_gas_vlv, c.hot_gas ? 8 : 0, RK);
    Db_raw_put(rfcd_enable_htrclm_target, c.reclaim, RK);
    Point(rfhr_outp, 9, c.reclaim, RK, 1);
    Db_raw_put(anlg_current_value, c.outside, 7);
    Call_get_func(GEF_Get_condenser_target);
    EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), c.target)
        << c.sensor << c.hot_gas << c.reclaim;
  }
}

TEST_F(GetOverview, SplitStatesAndTargetMode) {
  Db_raw_put(rfcd_split_method, 2, RK);
  for (int j = 1; j <= 3; j++) {
    char n[8];
    snprintf(n, sizeof n, "Half %d", j);
    Db_puts(n, rfcd_split_name, RK, j);
  }
  // The two valves form a number, 1 for the first plus 2 for the second, and that number picks the
  // name: both on is 3, the second alone is 2. Zero has no name and reads Off.
  struct {
    bool v1, v2;
    const char* text;
  } cases[] = {{true, true, "Half 3"},
               {false, true, "Half 2"},
               {true, false, "Half 1"},
               {false, false, "Off"}};
  for (const auto& c : cases) {
    Point(rfcd_split_vlv_multi, 10, c.v1, RK, 1);
    Point(rfcd_split_vlv_multi, 11, c.v2, RK, 2);
    EXPECT_EQ(Get(GEF_Get_split_status), c.text);
  }
  // Mode 2 shows as 2 and stays stored as it is.
  Db_raw_put(rfcd_target_mode, 2, RK);
  Call_get_func(GEF_Get_non_inv_cond_target_ctrl);
  EXPECT_EQ(edit_state.fld_val_buf.value, 2);
  EXPECT_EQ(Db_getval(rfcd_target_mode, RK), 2);
}

// The first model's line 1 is blank; line 4 is the superheat.
TEST_F(GetOverview, CaseControllerSensorLines) {
  edit_state.cur_dim[DK_CT] = 1;
  Db_raw_put(rfct_type, 2, SG, 1);
  Db_raw_put(rfzmx_type, 0, SG, 1);
  Db_raw_put(wkzmx_reg_spht_temp, 123);
  // Each line is padded to the field width, so even the blank line is 40 spaces and not an empty
  // text.
  fld.width = 40;
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_TCC_sensor_name_and_value), std::string(40, ' '));
  fld.o = 4;
  const std::string l = Get(GEF_Get_TCC_sensor_name_and_value);
  EXPECT_EQ(l.substr(0, 15), "Suprht   : 12.3") << l;
  EXPECT_EQ(l.size(), 40u);
}

}  // namespace
