// Values of the air-handler and rooftop-controller screens and the HVAC unit
// list lines.
#include "tests/Mmi/scr_fn_env.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/rtc_si.h"
#include "Mmi/get/hvac_units.h"
#include "Mmi/text/list_phrases.h"
#include "devices/device_slot.h"
#include "tests/Mmi/hvac_passes.h"

namespace {

class GetAirHandlers : public ScrFnTest {
 protected:
  static constexpr int BP = 7;
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_AH] = 1;
    for (int k = 1; k <= 8; k++) Ah(Rtc_si_type_cfg_pnum(k), 0);
  }
  void TearDown() override { edit_state.current_screen = nullptr; }
  void On(int32_t number) {
    shown = screen_rec{};
    shown.nn = static_cast<uint8_t>(number / 10000);
    shown.nnnn = static_cast<uint16_t>(number % 10000);
    edit_state.current_screen = &shown;
  }
  void Ah(int32_t p, int32_t v) { Db_raw_put(p, v, 1); }
  void Ah(int32_t p, int32_t k, int32_t v) { Db_raw_put(p, v, 1, k); }
  // A rooftop controller of the version given on board point BP.
  void Controller(int version) {
    Ah(hvac_cntl_mthd, 2);
    Db_raw_put(rtc_addr, BP, 1);
    const parm_def* d = Db_parm_def(octl_rtc_current_value2);
    uint8_t* r = Db_elem_ptr(d, Db_elem_of(d, BP));
    r[10] = static_cast<uint8_t>(version);
    r[11] = static_cast<uint8_t>(version >> 8);
  }
  float Float() const { return Fld_float(edit_state.fld_val_buf); }
  screen_rec shown{};
};

// Version 117 on: the unit's own targets, less an active setback; below: the
// controller's, plus the setback it reports.
TEST_F(GetAirHandlers, HeatTargetsByControllerVersion) {
  Ah(hvht_aux_target, 1, 690);
  Db_raw_put(wkrt_heat1_tgt, 650);
  Ah(hvht_nsetbk_offset, 50);
  Ah(hvht_nsetbk_active, 1);
  Ah(hvht_nsetbk_enable, 1);
  Db_raw_put(wkrt_night_setback_status, 1);
  fld.pnum = hvht_aux_target;
  fld.o = 1;
  struct {
    int version;
    float shown;
  } cases[] = {{117, 64.0f}, {116, 70.0f}};
  for (const auto& c : cases) {
    Controller(c.version);
    Get(GEF_Get_heat_target);
    EXPECT_FLOAT_EQ(Float(), c.shown) << c.version;
    EXPECT_EQ(fld.pnum, hvht_aux_target);  // the field keeps its parameter
  }
  Ah(hvac_manager_override, 1);  // overridden: no setback either way
  Get(GEF_Get_heat_target);
  EXPECT_FLOAT_EQ(Float(), 65.0f);
}

TEST_F(GetAirHandlers, PreconditioningCoilsTakeTheLastStages) {
  Ah(hvcl_num_of_cool_stages, 4);
  Ah(hvcl_num_precond_coils, 2);
  Ah(hvcl_precond1_enable_tmp, 550);
  Ah(hvcl_precond2_enable_tmp, 820);
  Ah(hvcl_target, 3, 740);
  fld.pnum = hvcl_target;
  fld.phrase = FPH_Stage_PCTd;
  struct {
    int o;
    int32_t screen;
    const char* label;
    float target;
  } cases[] = {{2, 20101, "Stage 2", 0.0f},
               {3, 20101, "OA1", 55.0f},
               {3, 20102, " OA  1", 55.0f},
               {4, 20101, "OA2", 82.0f}};
  for (const auto& c : cases) {
    On(c.screen);
    fld.o = static_cast<uint16_t>(c.o);
    EXPECT_EQ(Get(GEF_Get_cool_stage_label), c.label) << c.o << " " << c.screen;
    Get(GEF_Get_cool_target);
    EXPECT_FLOAT_EQ(Float(), c.target) << c.o;
  }
  Ah(hvcl_num_precond_coils, 1);
  fld.o = 4;
  EXPECT_EQ(Get(GEF_Get_cool_stage_label), "OA");
  On(20102);
  EXPECT_EQ(Get(GEF_Get_cool_stage_label), " OA");
}

// An active setback raises the target the status page shows; the settings
// page shows the stored target, which an edit there replaces.
TEST_F(GetAirHandlers, CoolTargetWithSetbackOnlyOnTheStatusPage) {
  Ah(hvac_cntl_mthd, 0);
  Ah(hvcl_num_of_cool_stages, 2);
  Ah(hvcl_target, 2, 740);
  Ah(hvcl_nsetbk_offset, 50);
  Ah(hvcl_nsetbk_active, 1);
  fld.pnum = hvcl_target;
  fld.o = 2;
  struct {
    int32_t screen;
    float shown;
  } cases[] = {{20101, 79.0f}, {20102, 74.0f}};
  for (const auto& c : cases) {
    On(c.screen);
    Get(GEF_Get_cool_target);
    EXPECT_FLOAT_EQ(Float(), c.shown) << c.screen;
  }
}

TEST_F(GetAirHandlers, RelaysAndInputsAutoOrManual) {
  struct {
    int mode2, state;
    int32_t value;
    const char* text;
  } relays[] = {
      {0, 1, 4, "Auto-On"}, {0, 0, 3, "Auto-Off"}, {1 << 2, 1, 1, ""}, {1 << 2, 0, 2, ""}};
  fld.o = 3;  // the first cooling output
  for (const auto& r : relays) {
    Db_raw_put(wkrt_mode_params2, r.mode2);
    Db_raw_put(wkrt_cool1, r.state);
    EXPECT_EQ(Get(GEF_Get_RTC_RO_auto_man), r.text) << r.mode2 << r.state;
    EXPECT_EQ(edit_state.fld_val_buf.value, r.value);
  }
  fld.o = 2;  // on/off input 2: bit 9 of the first word
  Db_raw_put(wkrt_oi2_proof, 1);
  Db_raw_put(wkrt_mode_params1, 1 << 9);
  Get(GEF_Get_RTC_OI_auto_man);
  EXPECT_EQ(edit_state.fld_val_buf.value, 1);
  // Outside their ranges the buffer stays as preset.
  for (int o : {0, 9}) {
    fld.o = static_cast<uint16_t>(o);
    EXPECT_EQ(Get(GEF_Get_RTC_RO_auto_man), "") << o;
    EXPECT_EQ(edit_state.fld_val_buf.value, 0) << o;
  }
}

TEST_F(GetAirHandlers, SensorSlotsByType) {
  Db_raw_put(syst_mmiunits_temp, 3);
  Db_raw_put(wkrt_co2_value, 812);
  Db_raw_put(wkrt_co2_ofst, 15);
  Db_raw_put(wkrt_tgt_adjust_value, 2);
  Db_raw_put(wkrt_return_temp, 712);
  Db_raw_put(wkrt_ofst_return_temp, -12);
  struct {
    int type;
    const char *value, *offset;
    bool has_unit;
  } cases[] = {{9, "812", "15", true},   {1, "71.2", "-1.2", true}, {11, "2.0", "0.0", true},
               {0, "0.0", "0.0", false}, {12, "0.0", "0.0", false}, {14, "0.0", "0.0", false}};
  fld.o = 4;
  fld.E = 1;
  for (const auto& c : cases) {
    Ah(Rtc_si_type_cfg_pnum(4), c.type);
    EXPECT_EQ(Get(GEF_Get_RTC_SI_current_val), c.value) << c.type;
    EXPECT_EQ(edit_state.fld_val_buf.kind, c.type == 9 ? KIND_INT : KIND_FLOAT) << c.type;
    EXPECT_EQ(Get(GEF_Get_RTC_SI_offset), c.offset) << c.type;
    EXPECT_EQ(!Get(GEF_Get_RTC_uom).empty(), c.has_unit) << c.type;
  }
  // CO2's manual bit is bit 10 of the second word, shared with no other.
  Ah(Rtc_si_type_cfg_pnum(4), 9);
  Db_raw_put(wkrt_mode_params1, 1 << 10);
  fld.E = 1;
  Get(GEF_Get_RTC_SI_current_val);
  EXPECT_EQ(fld.E, 0);  // automatic: read-only
  Get(GEF_Get_RTC_SI_auto_man);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
  Db_raw_put(wkrt_mode_params2, 1 << 10);
  fld.E = 1;
  Get(GEF_Get_RTC_SI_current_val);
  EXPECT_EQ(fld.E, 1);
  Get(GEF_Get_RTC_SI_auto_man);
  EXPECT_EQ(edit_state.fld_val_buf.value, 1);
}

// Showing the offsets writes nothing into the air handler's own.
TEST_F(GetAirHandlers, OffsetsShowWithoutWriting) {
  Ah(Rtc_si_type_cfg_pnum(1), 1);
  Db_raw_put(wkrt_ofst_return_temp, 25);
  Ah(hvac_return_temp_offset, 7);
  Db_raw_put(hvac_rtc_auto_write_enable, 0);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_RTC_SI_offset), "2.5");
  EXPECT_EQ(Db_raw_get(hvac_return_temp_offset, 1), 7);
}

TEST_F(GetAirHandlers, FanStatusTransitionsRedrawOnce) {
  struct {
    int fan, rtc;
    bool redraw;
  } steps[] = {{7, 7, false}, {10, 13, true}, {10, 13, false}, {7, 7, true}, {12, 7, true}};
  for (const auto& s : steps) {
    screen_state.extra_refresh = 0;
    Ah(hvac_fan_status, s.fan);
    Get(GEF_Get_HVAC_fan_status);
    const bool fan_redraw = screen_state.extra_refresh == 5;
    screen_state.extra_refresh = 0;
    Db_raw_put(wkrt_fan_status, s.rtc);
    Get(GEF_Get_RTC_fan_stat);
    EXPECT_EQ(fan_redraw || screen_state.extra_refresh == 5, s.redraw) << s.fan << "/" << s.rtc;
  }
  Ah(hvac_fan_status, 13);
  EXPECT_EQ(Get(GEF_Get_HVAC_fan_status), "Locked Out");
}

TEST_F(GetAirHandlers, NightSetbackStateAndRpm) {
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_HVAC_night_setback_state), "Inactive");
  Ah(hvcl_nsetbk_active, 1);
  EXPECT_EQ(Get(GEF_Get_HVAC_night_setback_state), "Active");
  Ah(hvac_manager_override, 1);
  EXPECT_EQ(Get(GEF_Get_HVAC_night_setback_state), "Overridden");
  Db_raw_put(hvfn_rpm_at_max, 1750, 1);
  Ah(hvfn_inv_speed_max, 1000);
  Ah(hvfn_inv_percentage, 500);
  EXPECT_EQ(Get(GEF_Get_HVAC_RPM), "875 RPM");
  Ah(hvac_fan_status, 10);
  EXPECT_EQ(Get(GEF_Get_HVAC_RPM), " ");
}

// ---- the unit list -----------------------------------------------------------------
class GetHvacUnits : public GetAirHandlers {
 protected:
  void SetUp() override {
    GetAirHandlers::SetUp();
    Db_raw_put(hvac_num_of_ahu, 1);
    Db_puts("AHU-1", hvac_unit_name, 1);
    Page(1, 10);
    fld.o = 1;
    fld.width = 40;
    Set_hvac_unit_passed(1, true);  // the HVAC task has run the unit
  }
  void TearDown() override {
    Set_hvac_unit_passed(1, false);
    GetAirHandlers::TearDown();
  }
  // The CT controller records of the unit on board point BP.
  void Ct(int16_t temp, uint32_t flags, uint8_t alarms) {
    Db_raw_put(hvac_ct_addr, BP, 1);
    const parm_def* t = Db_parm_def(hvac_ct_nvotemps);
    uint8_t* r = Db_elem_ptr(t, Db_elem_of(t, BP));
    memcpy(r + 6, &temp, 2);
    const parm_def* s = Db_parm_def(hvac_ct_nvostatus);
    uint8_t* st = Db_elem_ptr(s, Db_elem_of(s, BP));
    st[2] = flags & 0xFF;
    st[3] = (flags >> 8) & 0xFF;
    st[4] = (flags >> 16) & 0xFF;
    st[20] = alarms;
  }
};

TEST_F(GetHvacUnits, LinesByKind) {
  Ah(hvac_status, 4);
  Ah(hvac_calc_cool_temp, 720);
  // Until the HVAC task has run the unit (on a new unit, until the network
  // rescan starts it) the unit waits, whatever its statuses hold; the
  // configuration pages say so.
  Db_raw_put(hvac_ahu_exists, 1, 1);
  Set_hvac_unit_passed(1, false);
  EXPECT_EQ(Get(GEF_Get_HVAC_name_and_status).substr(12, 20), "Waits for rescan    ");
  EXPECT_TRUE(Call_vis_func(VIF_Hvac_waits_for_rescan));
  Set_hvac_unit_passed(1, true);
  EXPECT_FALSE(Call_vis_func(VIF_Hvac_waits_for_rescan));
  EXPECT_EQ(Get(GEF_Get_HVAC_name_and_status),
            "AHU-1       System Satisfied      72.0\xB0"
            "F");
  Ah(hvac_cntl_mthd, 2);
  Ah(hvdm_damper_enabled, 1);
  Ah(hvac_damper_status, 6);
  EXPECT_NE(Get(GEF_Get_HVAC_name_and_status).find("CO2 Override"), std::string::npos);
  Ah(hvac_cntl_mthd, 4);
  Ct(0x7FFF, 0x3, 0);
  const std::string ct = Get(GEF_Get_HVAC_name_and_status);
  EXPECT_EQ(ct.substr(12, 7), "Cooling");
  EXPECT_EQ(ct.substr(ct.size() - 4), " n/a");
  Ct(700, 0x4 | 0x1, 0x20);  // dehumidify beats cooling; the fire bit
  EXPECT_NE(Get(GEF_Get_HVAC_name_and_status).find("Dehumid-Fire"), std::string::npos);
}

TEST_F(GetHvacUnits, GenericUnitsWithoutFileOrNode) {
  char t[44] = "keep";
  Format_generic_hvac_status(t, sizeof t, 1);
  EXPECT_STREQ(t, "Invalid file");
  Db_raw_put(hvgn_addr, BP, 1);
  Db_raw_put(octl_generic_file_idx, 3, BP);
  Format_generic_hvac_status(t, sizeof t, 1);
  EXPECT_STREQ(t, "Offline");
}

// A generic unit on node BP (address 40) whose description, in slot 3,
// designates its temperature, status, stage counts and humidity-sensor
// choice; the status parameter has a value list.
class GetGenericHvac : public GetHvacUnits {
 protected:
  static constexpr int SLOT = 3, TEMP = 20, MODE = 21, HEAT = 22, COOL = 23, HUM = 24;
  void SetUp() override {
    GetHvacUnits::SetUp();
    Ah(hvac_cntl_mthd, 7);
    Db_raw_put(hvgn_addr, BP, 1);
    Db_raw_put(bptype_defs[16].pnum[0], 40, BP);
    Db_raw_put(dbsy_node_status, 1, 17, 40);
    Db_raw_put(octl_generic_file_idx, SLOT, BP);
    device_desc_slot& d = Slot();
    d = {};
    const uint16_t words[] = {TEMP, 0, 0, MODE, HEAT, COOL};
    memcpy(d.designations.shared, words, sizeof words);
    d.designations.shared[12] = HUM;
    d.param_list[MODE - 1] = 1;
    d.text_list[0].count = 2;
    d.text_list[0].value[0] = 0;
    d.text_list[0].value[1] = 3;
    strcpy(d.text_list[0].text[0], "Idle");
    strcpy(d.text_list[0].text[1], "Cooling");
  }
  void TearDown() override {
    Slot() = {};
    GetHvacUnits::TearDown();
  }
  device_desc_slot& Slot() { return device_slots[SLOT - 1]; }
  void Id(const char* id) { snprintf(Slot().device_id, sizeof Slot().device_id, "%s", id); }
  void Value(int p, int32_t v) { Db_raw_put(octl_generic_value, v, BP, p); }
};

TEST_F(GetGenericHvac, DescriptionDesignatesTheRoles) {
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_INSIDE_TEMP), TEMP);
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_MODE), MODE);
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_HEAT_STAGES), HEAT);
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_COOL_STAGES), COOL);
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_IN_HUM_SNSR), HUM);
  EXPECT_EQ(Hvac_role_parm(SLOT, HVAC_OUT_HUM_SNSR), 0);  // none designated
  EXPECT_EQ(Hvac_role_parm(0, HVAC_MODE), 0);
  EXPECT_EQ(Hvac_role_parm(11, HVAC_MODE), 0);
  EXPECT_EQ(Hvac_role_parm(SLOT, 8), 0);
  const uint16_t beyond = 301;  // a description naming a parameter past the table
  memcpy(Slot().designations.shared, &beyond, 2);
  EXPECT_EQ(Hvac_role_temp_parm(SLOT), 0);
}

// The list line: the designated temperature in tenths, the status as its
// list text, a value the list lacks as "erx", a status without a list as
// its number; a family without a rule keeps the list state.
TEST_F(GetGenericHvac, UnitLineShowsTheDesignatedValues) {
  Value(TEMP, 715);
  Value(MODE, 3);
  struct {
    const char* id;
    int32_t mode;
    bool listed;
    const char* state;
  } cases[] = {
      {"GT440016_000x", 3, true, "Cooling"},
      {"GT440016_000x", 9, true, "erx"},
      {"GT440016_000x", 9, false, "9"},
      {"CARRIER_010x", 0, true, "Idle"},
      {"MUN168_010x", 3, true, "System Satisfied"},
      {"OTHER_010x", 3, true, nullptr},
  };
  for (const auto& c : cases) {
    Id(c.id);
    Value(MODE, c.mode);
    Slot().param_list[MODE - 1] = c.listed ? 1 : 0;
    const std::string line = Get(GEF_Get_HVAC_name_and_status);
    const std::string state = c.state ? c.state : Get_list_phrase(LIS_HVAC_STATUS, 0);
    EXPECT_EQ(line.substr(0, 12), "AHU-1       ") << c.id;
    EXPECT_EQ(line.substr(12, 20), (state + std::string(20, ' ')).substr(0, 20)) << c.id << c.mode;
    EXPECT_NE(line.find("71.5"), std::string::npos) << line;
  }
  Id("MUN168_010x");
  Value(60, 1);  // a Munters unit running on its own sensor: parameter 12
  Value(12, 640);
  EXPECT_NE(Get(GEF_Get_HVAC_name_and_status).find("64.0"), std::string::npos);
}

TEST_F(GetGenericHvac, StageCountsForTheirFamilies) {
  Value(HEAT, 2);
  Value(COOL, 3);
  fld.pnum = hvht_num_of_aux_heat_stages;
  struct {
    const char* id;
    int32_t heat, cool;
  } cases[] = {{"MUN168_010x", 2, 3}, {"CARRIER_010x", 2, 3}, {"GT441216_001x", 2, 3}};
  for (const auto& c : cases) {
    Id(c.id);
    Get(GEF_Get_number_of_heat_stages);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.heat) << c.id;
    Get(GEF_Get_number_of_cool_stages);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.cool) << c.id;
  }
  Db_raw_put(octl_generic_file_idx, 0, BP);  // no description: none
  Get(GEF_Get_number_of_cool_stages);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
}

// A Munters unit's temperature lines: each shows its device value in tenths
// while the device's flag for it is set (line 2: flag 55), otherwise the
// row's generic text stays.
TEST_F(GetGenericHvac, MuntersTemperaturesFollowTheDeviceFlags) {
  Id("MUN168_010x");
  Db_raw_put(octl_generic_num_param_list, 0);
  Value(9, 555);
  Value(12, 612);
  fld.o = 2;
  Value(55, 0);
  EXPECT_EQ(Get(GEF_Munter_temp_and_dew).find("55.5"), std::string::npos);
  Value(55, 1);
  EXPECT_EQ(Get(GEF_Munter_temp_and_dew), "  55.5");
  fld.o = 5;
  Value(60, 1);
  EXPECT_EQ(Get(GEF_Munter_temp_and_dew), "  61.2");
}

// The inside-humidity choice is the designated parameter's value; one
// beyond the configured sensors shows "None" and stays stored.
TEST_F(GetGenericHvac, HumiditySensorChoiceFromTheDescription) {
  Db_raw_put(hvac_num_humi_sensors, 1);
  Db_raw_put(hvac_num_dept_sensors, 0);
  fld.pnum = 1;
  Value(HUM, 1);
  EXPECT_NE(Get(GEF_Get_gn_hvac_hum_snsr), "None");
  Value(HUM, 2);
  EXPECT_EQ(Get(GEF_Get_gn_hvac_hum_snsr), "None");
  EXPECT_EQ(Db_getval(octl_generic_value, BP, HUM), 2);
}

// ---- CT controllers and the rooftop controller's values ---------------------------
class GetHvacControllers : public GetHvacUnits {
 protected:
  uint8_t* Status() {
    Db_raw_put(hvac_ct_addr, BP, 1);
    const parm_def* s = Db_parm_def(hvac_ct_nvostatus);
    return Db_elem_ptr(s, Db_elem_of(s, BP));
  }
  uint8_t* Channels() {
    const parm_def* s = Db_parm_def(hvac_ct_nvochanvals);
    return Db_elem_ptr(s, Db_elem_of(s, BP));
  }
};

TEST_F(GetHvacControllers, StatusLinesAndOutputs) {
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_status), "?");  // no controller
  uint8_t* st = Status();
  st[2] = 0x05;  // cooling and dehumidify
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_status), "Dehumidify");
  st[2] = 0x00;
  st[3] = 0x20;  // heat-reclaim flush (bit 13)
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_status), "HR flush");
  struct {
    int output;  // j, 0..22
    const char* shown;
  } cases[] = {{13, "f"}, {3, "3"}, {9, "3"}, {0, "1"}, {21, "1"}};
  for (const auto& c : cases) {
    memset(st + 6, 0, 12);
    st[6 + c.output / 8] = static_cast<uint8_t>(1 << (c.output % 8));
    fld.o = static_cast<uint16_t>(c.output + 1);
    EXPECT_EQ(Get(GEF_Get_ZEVOZ_output_status), c.shown) << c.output;
  }
  memset(st + 6, 0, 12);
  st[2] = 0x80;  // group 1..6 locked
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_output_status), "k");
  fld.o = 9;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_output_status), "-");
  st[9] = 0x04;  // output 2 overridden, on
  st[12] = 0x04;
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_output_status), "O");
  Get(GEF_Get_ZEVOZ_output_override);
  EXPECT_EQ(edit_state.fld_val_buf.value, 1);
}

TEST_F(GetHvacControllers, TemperaturesAndChannelsWithoutAValue) {
  Status();
  Ct(0x7FFF, 0, 0);
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_temps), "n/a");
  Ct(725, 0, 0);
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_temps), "72.5");
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_temps), "*");
  uint8_t* ch = Channels();
  const int16_t v[] = {1501, 1500, -401};
  memcpy(ch, v, sizeof v);
  const char* shown[] = {"n/a", "150.0", "n/a"};
  for (int o = 1; o <= 3; o++) {
    fld.o = static_cast<uint16_t>(o);
    EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_channels), shown[o - 1]) << o;
  }
  ch[30] = 0x08;
  fld.o = 17;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_channels), "Open");
  fld.o = 16;
  EXPECT_EQ(Get(GEF_Get_ZEVOZ_current_channels), "Closed");
}

TEST_F(GetHvacControllers, RooftopFilterTimersAndLockouts) {
  Db_raw_put(wkrt_filter_timer_total, 3 * 3600 + 5 * 60 + 59);
  EXPECT_EQ(Get(GEF_Get_RTC_elapse_filter), "3:05");
  fld.pnum = hvdm_amb_lockout_enable;
  Ah(hvdm_amb_lockout_enable, 0x0A);
  const bool expect[] = {false, true, false, true, true};  // o = 1..3, then 8 for the rest
  for (int o = 1; o <= 5; o++) {
    fld.o = static_cast<uint16_t>(o);
    Get(GEF_Get_rtc_damper_lockout);
    EXPECT_EQ(edit_state.fld_val_buf.value, expect[o - 1] ? 1 : 0) << o;
  }
}

// A humidity-sensor choice beyond the sensors shows "None" and the device's
// parameter keeps its value.
TEST_F(GetHvacControllers, HumiditySensorChoiceWritesNothing) {
  Db_raw_put(hvgn_addr, BP, 1);
  Db_putval(9, octl_generic_value, BP, 5);
  fld.pnum = 1;
  EXPECT_EQ(Get(GEF_Get_gn_hvac_hum_snsr), "None");
  EXPECT_EQ(Db_getval(octl_generic_value, BP, 5), 9);
}

}  // namespace
