// Rack, condenser and case-controller values whose parameter, text or
// format depends on the configuration: set points read through another
// parameter, levels, the two-stage discharge, single-compressor rows, sensor
// names, schedule program states, averaging sensors and pack names.
#include <string>

#include "Database/dimkinds.h"
#include "slib/phrase.h"
#include "tests/Mmi/scr_fn_env.h"

// Written, waiting for screen ids of their own.
void Get_evap_fan_cutIn_value(int);
void Get_evap_fan_cutOut_value(int);
void Get_evap_pump_cutIn_value(int);
void Get_evap_pump_cutOut_value(int);
void Get_evap_louver_cutIn_value(int);
void Get_evap_louver_cutOut_value(int);
void Get_first_digital_input_phrase(int);
void Get_second_digital_input_phrase(int);

namespace {

constexpr int SG = 1, RK = 1;

class GetRackValues : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    edit_state.cur_dim[DK_RK] = RK;
    edit_state.cur_dim[DK_SG] = SG;
    edit_state.cur_dim[DK_CT] = 1;
    Db_raw_put(refr_rack_exists, 1, RK);
    Db_raw_put(refr_sctn_grp_index, SG, RK, 1);
  }
  // A point of kind type (0 on/off input, 1 relay, 2 sensor) on board point
  // bp that a map element names.
  template <class... I>
  static void Point(int type, int32_t map, int bp, int32_t value, I... ix) {
    Db_raw_put(bptype_defs[type].pnum[0], 1, bp);
    Db_raw_put(map, bp, ix...);
    Db_raw_put(type == 2 ? anlg_current_value : digi_current_value, value, bp);
  }
  std::string Text(void (*fn)(int)) {
    fn(0);
    return edit_state.fld_val_buf.text;
  }
  float Float() { return Fld_float(edit_state.fld_val_buf); }
};

TEST_F(GetRackValues, TheirIdsRunTheirOwnFunctions) {
  for (int id = GEF_Get_cutIn_value; id <= GEF_Get_coordinated_time; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id : {GEF_Get_auto_defrost_sched_error, GEF_Get_generic_sched_check, GEF_Get_GSP_status,
                 GEF_Get_MLC_setup_vs_total, GEF_Get_single_comp_fld, GEF_Get_DEGM_service,
                 GEF_Condenser_avg_sensor_name, GEF_Condenser_avg_sensor_val,
                 GEF_Condenser_avg_sensor_excluded, GEF_Get_pack_name, GEF_Get_pack_name_rk,
                 GEF_Get_pack_optimize_enable})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// Air-cooled cut-in/out read the drop-leg set points unless the condenser
// runs on discharge pressure; the evaporative ones read the pressure set
// points only then. The field takes the parameter it shows.
TEST_F(GetRackValues, CutInAndCutOutFollowTheControlSensor) {
  edit_state.cur_dim[DK_FN] = 1;
  fld.token = TKN_FLOAT;
  struct {
    void (*fn)(int);
    int32_t own, other;
    bool other_on_pressure;  // the other parameter is read on discharge pressure
  } cases[] = {
      {nullptr, rfcd_fan_ci_sp, rfcd_fan_ci_sp_dleg, false},
      {nullptr, rfcd_fan_co_sp, rfcd_fan_co_sp_dleg, false},
      {Get_evap_fan_cutIn_value, rfcd_target_temp, rfcd_fan_ci_sp, true},
      {Get_evap_fan_cutOut_value, rfcd_target_temp, rfcd_fan_co_sp, true},
      {Get_evap_pump_cutIn_value, rfcd_target_temp, rfcd_evap_pump_ci_sp, true},
      {Get_evap_pump_cutOut_value, rfcd_target_temp, rfcd_evap_pump_co_sp, true},
      {Get_evap_louver_cutIn_value, rfcd_target_temp, rfcd_evap_louver_ci_sp, true},
      {Get_evap_louver_cutOut_value, rfcd_target_temp, rfcd_evap_louver_co_sp, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    Db_raw_put(rfcd_target_temp, 700, RK);
    for (int32_t p : {c.own, c.other}) {
      if (Db_parm_info(11, p) == 2) Db_raw_put(p, p == c.own ? 700 : 805, RK, 1);
      else Db_raw_put(p, p == c.own ? 700 : 805, RK);
    }
    for (int sensor : {0, 1}) {  // 1: discharge pressure
      fld.pnum = static_cast<uint16_t>(c.own);
      fld.o = 1;
      Db_raw_put(rfcd_cntl_sensor_type, sensor, RK);
      if (c.fn) c.fn(0);
      else Call_get_func(n == 0 ? GEF_Get_cutIn_value : GEF_Get_cutOut_value);
      const bool other = (sensor == 1) == c.other_on_pressure;
      EXPECT_EQ(fld.pnum, other ? c.other : c.own) << n << " sensor " << sensor;
      EXPECT_FLOAT_EQ(Float(), other ? 80.5f : 70.0f) << n << " sensor " << sensor;
    }
    n++;
  }
}

TEST_F(GetRackValues, LiquidLevelAndDischargePressure) {
  Db_raw_put(rfsu_mntr_liq_lvl_type, 1, RK);  // on/off level input
  for (auto [on, text] : {std::pair{true, "Low"}, {false, "OK"}}) {
    Point(0, rfsu_liq_lvl_digi_inp, 5, on, RK);
    EXPECT_EQ(Get(GEF_Get_liq_lev_sensor_value), text);
  }
  Db_raw_put(rfsu_mntr_liq_lvl_type, 0, RK);  // level sensor: its percentage
  fld.pnum = rfcd_target_temp;
  Db_raw_put(rfcd_target_temp, 455, RK);
  EXPECT_EQ(Get(GEF_Get_liq_lev_sensor_value), "  45.5 %");

  // Two-stage rack: group 2 is the low side, group 1 the high side.
  Db_raw_put(refr_sctn_grp_index, 2, RK, 2);
  Point(2, rfsg_sctn_psi, 6, 150, 1);
  Point(2, rfsg_sctn_psi, 7, 250, 2);
  Point(2, rfcd_dsch_psi, 8, 1800, RK);
  Db_raw_put(rfsg_low_side, 1, 2);
  fld.pnum = rfcd_target_temp;
  struct {
    int two_stage, group;
    float psi;
  } cases[] = {{0, 2, 45.5f}, {1, 2, 15.0f}, {1, 1, 180.0f}};
  for (const auto& c : cases) {
    Db_raw_put(refr_two_stage_cntl_enabl, c.two_stage, RK);
    edit_state.cur_dim[DK_SG] = c.group;
    Call_get_func(GEF_Get_discharge_psi);
    EXPECT_FLOAT_EQ(Float(), c.psi) << c.two_stage << c.group;
  }
}

TEST_F(GetRackValues, TitlesAndSingleCompressorRows) {
  Db_puts("B", refr_racks_id, RK);
  fld.width = 40;
  EXPECT_EQ(Get(GEF_Get_config_rack_string), "Configure Rack B");
  EXPECT_EQ(fld.width, 16);
  fld.pnum = rfsg_name;
  fld.width = 40;
  Db_puts("Low Temp", rfsg_name, SG);
  EXPECT_EQ(Get(GEF_Get_suct_or_single_comp_name), "Low Temp");
  EXPECT_EQ(fld.width, 8);

  // Row 2 of page 1: group 2's compressor, suction and reference pressure.
  Page(1, 5);
  fld.o = 2;
  Point(1, rfcp_outp, 9, 1, 2, 1);
  Point(2, rfsg_sctn_psi, 10, 250, 2);
  Db_raw_put(rfsg_algo_reference, 200, 2);
  struct {
    const char* name;
    int32_t psi;  // tenths
    std::string line;
  } cases[] = {
      {"Comp B1", 250, "Comp B1" + std::string(11, ' ') + "25.0psi" + "   20.0psi"},
      // A name and pressure that fill the column exactly.
      {"Compressor Sixt", -30000, "Compressor Sixt-3000.0psi   20.0psi"},
  };
  for (const auto& c : cases) {
    Db_puts(c.name, digi_name, IDX_BPINDEX, 9);
    Db_raw_put(anlg_current_value, c.psi, 10);
    EXPECT_EQ(Get(GEF_Get_single_compressor_status), c.line);
  }
}

// Sensor names by the circuit's naming: fixed by row, the chosen
// alternative name, or the user's own.
TEST_F(GetRackValues, CaseControllerSensorNames) {
  struct {
    int naming, o, valve, product;
    int32_t pnum;
    const char* text;
  } cases[] = {
      {0, 1, 0, 0, 0, "Liquid in"},
      {0, 1, 2, 0, 0, "Disch A"},  // electronic evaporator-pressure valve
      {0, 2, 0, 0, 0, "Gas out"},
      {0, 2, 2, 0, 0, "Disch B"},
      {0, 3, 0, 0, 0, ""},
      {0, 4, 0, 0, 0, "Case"},
      {0, 5, 0, 0, 0, "Defrost"},
      {0, 5, 0, 1, 0, "Product"},
      {1, 2, 0, 0, rfzmx_ud_gas_out_name, "Space"},  // alternative choice 2
      {1, 2, 0, 0, 0, ""},                           // a field of no sensor
      {2, 2, 0, 0, rfzmx_ud_gas_out_name, "Walk-in"},
  };
  Db_raw_put(rfzmx_alt_gas_out_name, 2, SG, 1);
  Db_puts("Walk-in", rfzmx_ud_gas_out_name, SG, 1);
  for (const auto& c : cases) {
    Db_raw_put(rfzmx_sensor_name_type, c.naming, SG, 1);
    Db_raw_put(rfzmx_valve_type, c.valve, SG, 1);
    Db_raw_put(rfzmx_show_product_temp, c.product, SG, 1);
    fld.o = static_cast<uint16_t>(c.o);
    fld.pnum = static_cast<uint16_t>(c.pnum);
    EXPECT_EQ(Get(GEF_Get_MXA_Sensor_Name), c.text) << c.naming << " row " << c.o;
  }
  EXPECT_EQ(Text(Get_first_digital_input_phrase), "Alternate Target");
  EXPECT_EQ(Text(Get_second_digital_input_phrase), "Alternate Range");
  Db_raw_put(rfzmx_temp_cntl_mthd, 2, SG, 1);
  EXPECT_EQ(Get(GEF_Get_reaction_or_range), "Reaction");
  Db_raw_put(rfzmx_temp_cntl_mthd, 1, SG, 1);
  EXPECT_EQ(Get(GEF_Get_reaction_or_range), "+/- Range...............?");
  // Coordinated defrost under defrost control shows the time of day.
  Db_raw_put(syst_current_time, 754);
  Db_raw_put(rfzmx_defr_coord_defr_sp, 1, SG, 1);
  Db_raw_put(rfzmx_defr_cntl, 1, SG, 1);
  edit_state.fld_val_buf.value = 0;
  Call_get_func(GEF_Get_coordinated_time);
  EXPECT_EQ(edit_state.fld_val_buf.value, 754);
}

TEST_F(GetRackValues, ScheduleProgramStates) {
  for (auto [e, text] : {std::pair{1, "Exceeded concurrent defrost limit!"},
                         {2, "Failed to auto-configure circuit(s)"}}) {
    Db_raw_put(rfct_defr_auto_error, e, SG);
    EXPECT_EQ(Get(GEF_Get_auto_defrost_sched_error), text);
  }
  Db_raw_put(rfct_defr_auto_error, 0, SG);
  EXPECT_EQ(Get(GEF_Get_auto_defrost_sched_error), Get_phrase(4));

  // Program 3 for defrost; the device on row 2 runs it, the one on row 1 not.
  edit_state.cur_dim[DK_GSP] = 3;
  Db_raw_put(gsp_usage, 4, 3);
  Page(1, 10);
  Db_raw_put(list_mmi_bp, 21, 1);
  Db_raw_put(list_mmi_bp, 22, 2);
  Db_raw_put(octl_gsp_defrost, 2, 21);
  Db_raw_put(octl_gsp_defrost, 3, 22);
  struct {
    int usage, o, dim1;
    const char* text;
  } checks[] = {{4, 1, 0, " "}, {4, 2, 0, "X"}, {5, 2, 0, "X"}, {1, 2, 0, " "},
                {0, 2, 0, " "}, {4, 0, 1, "X"}, {4, 0, 0, " "}};
  for (const auto& c : checks) {
    Db_raw_put(gsp_usage, c.usage, 3);
    Db_raw_put(list_dim1, c.dim1);
    fld.o = static_cast<uint16_t>(c.o);
    EXPECT_EQ(Get(GEF_Get_generic_sched_check), c.text) << c.usage << " row " << c.o;
  }

  // Program states: disabled, a defrost program's start times, not sent.
  fld.o = 3;
  Db_raw_put(gsp_confirmed, 0, 3);
  EXPECT_EQ(Get(GEF_Get_GSP_status), "Disabled");
  Db_raw_put(gsp_confirmed, 1, 3);
  Db_raw_put(gsp_usage, 5, 3);
  EXPECT_EQ(Get(GEF_Get_GSP_status), "Not Sent");
  Db_puts("0600 1400", gsp_def_starttime, 3);
  EXPECT_EQ(Get(GEF_Get_GSP_status), "0600 1400");
}

// Configured devices of the group's circuits, and those taking part in the
// float.
TEST_F(GetRackValues, FloatSetupCountsConfiguredDevices) {
  Db_raw_put(rfct_num_of_circuits, 2, SG);
  Db_raw_put(rfgn_num_of_gn_in_circ, 3, SG, 1);
  Db_raw_put(rfgn_num_of_gn_in_circ, 2, SG, 2);
  Db_raw_put(rfct_mlc_include_circuit, 1, SG, 2);
  const int gn = 16;  // generic devices
  int bp = 30;
  for (auto [c, k] : {std::pair{1, 1}, {1, 3}, {2, 1}, {2, 2}}) {
    Db_raw_put(bptype_defs[gn].pnum[0], 40 + bp, bp);
    Db_raw_put(rfgn_addr, bp, SG, c, k);
    bp++;
  }
  EXPECT_EQ(Get(GEF_Get_MLC_setup_vs_total), "for 2 of 4 cases.");
}

TEST_F(GetRackValues, AveragingCondenserSensors) {
  Db_raw_put(refr_refrigerant, 0, RK);
  Point(2, rfcd_avg_cond_temp, 11, 905, RK, 1);
  Db_puts("Cond Out", anlg_name, IDX_BPINDEX, 11);
  Db_raw_put(rfcd_avg_cond_type, 1, RK, 1);
  Point(2, rfcd_avg_cond_pres, 12, 2000, RK, 2);
  Db_puts("Disch Head", anlg_name, IDX_BPINDEX, 12);
  Db_raw_put(rfcd_avg_cond_type, 0, RK, 2);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Condenser_avg_sensor_name), "Cond Out");
  EXPECT_EQ(Get(GEF_Condenser_avg_sensor_val),
            " 90.5 \xB0"
            "F");  // the display's own code
  EXPECT_EQ(Get(GEF_Condenser_avg_sensor_excluded), " ");
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Condenser_avg_sensor_name), "Disch Head");
  EXPECT_EQ(Get(GEF_Condenser_avg_sensor_val), "200.0 psi");
  const std::string sat = Get(GEF_Condenser_avg_sensor_excluded);
  EXPECT_EQ(sat.substr(sat.size() - 3),
            " \xB0"
            "F")
      << sat;
  EXPECT_GT(std::stof(sat), 80.0f) << sat;  // 200 psig condenses well above 80 °F
}

TEST_F(GetRackValues, PackNamesAndSingleCompressorFields) {
  Db_raw_put(refr_rack_exists, 1, 3);  // racks 1 and 3: row 2 is rack 3
  Page(1, 5);
  fld.o = 2;
  Db_raw_put(refr_pack_enable, 1, 3);
  Db_raw_put(rfgn_pack, 17, 3);
  Db_puts("Pack North", octl_description, 17, 1);
  EXPECT_EQ(Get(GEF_Get_pack_name), "Pack North");
  EXPECT_EQ(edit_state.cur_dim[DK_RK], RK);  // the context stays
  Db_raw_put(rfgn_pack, 120, 3);
  EXPECT_EQ(Get(GEF_Get_pack_name), "Error (OCTL)");
  Db_raw_put(refr_pack_enable, 0, 3);
  Db_raw_put(rfgn_pack, 0, 3);
  EXPECT_EQ(Get(GEF_Get_pack_name), "Controllers");
  Db_puts("Deli Pack", refr_oil_type, 3);  // the name of a pack without a controller
  EXPECT_EQ(Get(GEF_Get_pack_name), "Deli Pack");
  fld.o = 3;  // no third rack
  EXPECT_EQ(Get(GEF_Get_pack_name), "Error (SG)");
  EXPECT_EQ(Get(GEF_Get_pack_optimize_enable), "Error (SG)");
  edit_state.cur_dim[DK_SG] = 9;
  EXPECT_EQ(Get(GEF_Get_pack_name_rk), "Error (SG)");

  // Row 2 sets rack and group 2 and compressor 1, then reads the field.
  fld.o = 2;
  fld.pnum = rfcp_num_of_unld;
  Db_raw_put(rfcp_num_of_unld, 3, 2, 1);
  Call_get_func(GEF_Get_single_comp_fld);
  EXPECT_EQ(edit_state.fld_val_buf.value, 3);
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_CP], 1);
}

// The degree master's service record: flags 0, 128 and others, and counts.
TEST_F(GetRackValues, DegreeMasterServiceRecord) {
  Db_raw_put(bptype_defs[11].pnum[0], 12, 4);
  Db_raw_put(rfdm_addr, 4, SG, 1, 1);
  screen_state.lists.evap_list[1] = {4, SG, 1, 1, 0};
  screen_state.lists.evap_num = 2;
  screen_state.lists.current_evaporator = 1;
  uint8_t r[22] = {};
  r[11] = 0, r[12] = 128, r[20] = 7, r[13] = 1, r[14] = 128;
  r[18] = 0x34, r[19] = 0x12, r[9] = 9, r[21] = 21;
  Db_puta(r, octl_dm_update_value, IDX_BPINDEX, 4);
  struct {
    int o, value;
  } cases[] = {{2, 0}, {3, 2}, {4, 1}, {5, 1}, {7, 2}, {8, 0x1234}, {9, 9}, {10, 21}, {6, 0}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.o);
    edit_state.fld_val_buf.value = -1;
    Call_get_func(GEF_Get_DEGM_service);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.value) << c.o;
  }
  Db_raw_put(rfdm_addr, 0, SG, 1, 1);  // no node: the preset stays
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_DEGM_service), "");
  EXPECT_NE(edit_state.fld_val_buf.kind, KIND_INT);
}

}  // namespace
