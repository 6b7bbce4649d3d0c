// The alarm type table against what is documented of it and against the
// dictionary: stated rows and fields, the form of every setting, status and
// action parameter, and the rules that tie the fields together.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/alarm_type.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "qx_test_paths.h"
#include "slib/point_types.h"
#include "slib/task_ids.h"
#include "tests/gen_many.h"
#include "tests/test_dir.h"

namespace {

// The code and setting parameter of every alarm type, as documented.
const uint16_t stated_codes[NUM_ALARM_TYPES] = {
    104, 105, 101, 102, 100, 103, 106, 107, 108, 109, 110, 111, 113, 114, 115, 116, 117, 118, 400,
    401, 402, 403, 404, 405, 410, 411, 412, 413, 414, 415, 416, 417, 418, 419, 420, 421, 422, 423,
    430, 431, 457, 458, 441, 442, 443, 444, 445, 446, 460, 461, 471, 500, 501, 502, 503, 504, 505,
    506, 508, 509, 510, 511, 512, 513, 514, 515, 550, 555, 551, 552, 554, 557, 558, 572, 571, 574,
    573, 576, 575, 577, 578, 579, 580, 581, 582, 424, 600, 601, 602, 603, 604, 605, 606, 607, 608,
    609, 610, 611, 612, 613, 614, 615, 616, 617, 618, 619, 620, 621, 622, 623, 624, 625, 626, 627,
    628, 629, 630, 631, 650, 651, 652, 653, 654, 655, 656, 657, 632, 433, 434, 129, 130, 131, 132,
    133, 134, 135, 136, 137, 447, 425, 435, 710, 711, 712, 713, 714, 715, 716, 717, 718, 719, 720,
    721, 722, 436, 640, 641, 642, 643, 644, 645, 646, 633, 634, 635, 426, 559, 725, 726, 727, 728,
    729, 730, 731, 732, 733, 563, 562, 472, 737, 738, 739, 740, 560, 561, 516, 517, 427, 428, 584,
    583, 741, 429, 742, 194, 195, 196, 197, 198, 199, 749, 750, 751, 752, 753, 754, 755, 530, 531,
    532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 756, 518, 530,
    531, 532, 533, 534, 535, 536, 537, 538, 539, 540, 541, 542, 543, 544, 545, 546, 547, 756, 757};
// Entry t belongs to type t, so order matters. An empty string stands for a type without a
// setting, which Name also returns for parameter number 0. The array has a fixed size: a missing
// entry would leave a null pointer at the end, so a new type needs its entry both here and in
// stated_codes. Names may repeat: types 2 to 5 share alma_sensor_fail, and 227 to 244 repeat the
// settings of 207 to 224.
const char* const stated_settings[NUM_ALARM_TYPES] = {"alma_lo_case_temp",
                                                      "alma_hi_case_temp",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_lo_superheat",
                                                      "alma_def_exceed",
                                                      "alma_fan_timeout",
                                                      "alma_drip_pan_clog",
                                                      "alma_box_door_open",
                                                      "alma_power_fail",
                                                      "alma_hardware_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "alma_sensor_fail",
                                                      "almr_phase_loss",
                                                      "almr_hi_desuperheat",
                                                      "almr_hi_suction_psi",
                                                      "almr_lo_suction_psi",
                                                      "almr_hi_suction_temp",
                                                      "almr_lo_suction_temp",
                                                      "almr_comp_fail",
                                                      "almr_comp_short_cycle",
                                                      "almr_comp_hi_resets",
                                                      "almr_comp_inv_fail",
                                                      "almr_comp_oil_fail",
                                                      "almr_hi_oil_psi",
                                                      "almr_lo_oil_psi",
                                                      "almr_hi_oil_resets",
                                                      "almr_hi_oil_temp",
                                                      "almr_lo_oil_temp",
                                                      "almr_hi_oil_sump_temp",
                                                      "almr_lo_oil_sump_temp",
                                                      "almr_hi_dsch_temp",
                                                      "almr_hi_dsch_psi",
                                                      "almr_hi_case_temp",
                                                      "almr_lo_case_temp",
                                                      "almr_hi_subcool_temp",
                                                      "almr_lo_subcool_temp",
                                                      "almr_fan_fail",
                                                      "almr_hi_dropleg_temp",
                                                      "almr_cond_hi_resets",
                                                      "almr_cond_inv_fail",
                                                      "almr_water_pump_fail",
                                                      "almr_no_water_flow",
                                                      "almr_lo_liquid_level",
                                                      "almr_lo_liquid_level",
                                                      "almr_lo_water_temp",
                                                      "almh_fan_down",
                                                      "almh_fire",
                                                      "almh_smoke",
                                                      "almh_phase_loss",
                                                      "almh_hi_zone_temp",
                                                      "almh_lo_zone_temp",
                                                      "almh_hi_humidity",
                                                      "almh_cool_drift",
                                                      "almh_heat_drift",
                                                      "almh_hi_supply_temp",
                                                      "almh_mean_discard",
                                                      "almh_desiccant_fault",
                                                      "almh_compressor_fault",
                                                      "almh_fan_hi_resets",
                                                      "almh_fan_inv_failure",
                                                      "alms_host_comm_error",
                                                      "alms_modem_fail",
                                                      "alms_io_network_fail",
                                                      "alms_io_comm_error",
                                                      "alms_no_dialtone",
                                                      "almm_anlg_sensor_fail",
                                                      "alms_test_alarm",
                                                      "almm_anlg_alarm_index",
                                                      "almm_anlg_alarm_index",
                                                      "almm_anlg_alarm_index",
                                                      "almm_anlg_alarm_index",
                                                      "almm_octl_alarm_index",
                                                      "almm_octl_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almm_digi_alarm_index",
                                                      "almr_comp_oil_fail",
                                                      "almh_rtc_fl_zone1_hum",
                                                      "almh_rtc_fl_zone2_hum",
                                                      "almh_rtc_fl_outside_hum",
                                                      "almh_rtc_fl_zone1_temp",
                                                      "almh_rtc_fl_zone2_temp",
                                                      "almh_rtc_fl_outside_temp",
                                                      "almh_rtc_fl_supply_temp",
                                                      "almh_rtc_fl_return_temp",
                                                      "almh_rtc_hi_zone1_hum",
                                                      "almh_rtc_hi_zone2_hum",
                                                      "almh_rtc_hi_outside_hum",
                                                      "almh_rtc_hi_zone1_temp",
                                                      "almh_rtc_hi_zone2_temp",
                                                      "almh_rtc_hi_outside_temp",
                                                      "almh_rtc_hi_supply_temp",
                                                      "almh_rtc_hi_return_temp",
                                                      "almh_rtc_lo_zone1_hum",
                                                      "almh_rtc_lo_zone2_hum",
                                                      "almh_rtc_lo_outside_hum",
                                                      "almh_rtc_lo_zone1_temp",
                                                      "almh_rtc_lo_zone2_temp",
                                                      "almh_rtc_lo_outside_temp",
                                                      "almh_rtc_lo_supply_temp",
                                                      "almh_rtc_lo_return_temp",
                                                      "almh_rtc_fl_fan_proof",
                                                      "almh_rtc_fl_cool1_proof",
                                                      "almh_rtc_fl_oi3_proof",
                                                      "almh_rtc_fl_oi4_proof",
                                                      "almh_rtc_fl_cool",
                                                      "almh_rtc_fl_heat",
                                                      "almh_rtc_sensor_discard",
                                                      "almh_rtc_power_fail",
                                                      "almb_dirty_filter",
                                                      "almb_motor_overload",
                                                      "almb_oil_flow",
                                                      "almb_oil_level",
                                                      "almb_discharge_temp",
                                                      "almb_phase_fail",
                                                      "almb_rotation_fail",
                                                      "almb_run_proof",
                                                      "almh_rtc_hi_co2",
                                                      "almr_lo_case_dual",
                                                      "almr_hi_case_dual",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "almr_low_subcooling",
                                                      "almr_comp_oil_fail",
                                                      "almr_box_door_open",
                                                      "almd_case_hi_temp",
                                                      "almd_case_lo_temp",
                                                      "almd_prod_hi_temp",
                                                      "almd_prod_lo_temp",
                                                      "almd_case_clean",
                                                      "almd_door",
                                                      "almd_drain_blk",
                                                      "almd_prod_sensr",
                                                      "almd_coil_in_sensr",
                                                      "almd_coil_out_sensr",
                                                      "almd_disch_sensr",
                                                      "almd_return_sensr",
                                                      "almd_def_term_sensr",
                                                      "almr_box_door_position",
                                                      "almc_hi_zone_temp",
                                                      "almc_lo_zone_temp",
                                                      "almc_no_airflow",
                                                      "almc_phase_loss",
                                                      "almc_inv_fault",
                                                      "almc_fire",
                                                      "almc_smoke",
                                                      "almh_rtc_filter_elapse",
                                                      "almh_rtc_filter_runtime",
                                                      "almh_rtc_co2_failure",
                                                      "almr_low_disch_fail",
                                                      "alms_rco_comm_error",
                                                      "almu_case_hi_temp",
                                                      "almu_case_lo_temp",
                                                      "almu_evap",
                                                      "almu_door",
                                                      "almu_door",
                                                      "almr_mon_defr",
                                                      "almr_mon_defr",
                                                      "almr_mon_oi",
                                                      "almr_mon_oi",
                                                      "alms_db_cleared",
                                                      "alms_host_cnt_error",
                                                      "almr_alms_suspend",
                                                      "almr_leak_warn",
                                                      "almr_leak_ppm",
                                                      "almr_yoko_error",
                                                      "almr_yoko_ppm",
                                                      "alms_rcv_comm_error",
                                                      "alms_cal_comm_error",
                                                      "almh_lofan_down",
                                                      "almh_hifan_down",
                                                      "almr_lo_superheat",
                                                      "almr_hi_superheat",
                                                      "almm_octl_alarm_index2",
                                                      "almm_octl_alarm_index2",
                                                      "alml_zone",
                                                      "almr_lo_dsch_psi",
                                                      "almh_carrier",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "",
                                                      "alms_battery_low",
                                                      "almr_wcc_ct_fan_fail",
                                                      "alms_flash_fail",
                                                      "alml_zone_dimr_flt",
                                                      "alms_ntp_fail",
                                                      "almr_wcc_ct_spray_fail",
                                                      "almg_generic_rivo",
                                                      "almp_volt_a_hi",
                                                      "almp_volt_b_hi",
                                                      "almp_volt_c_hi",
                                                      "almp_volt_a_lo",
                                                      "almp_volt_b_lo",
                                                      "almp_volt_c_lo",
                                                      "almp_curr_a_hi",
                                                      "almp_curr_b_hi",
                                                      "almp_curr_c_hi",
                                                      "almp_curr_a_lo",
                                                      "almp_curr_b_lo",
                                                      "almp_curr_c_lo",
                                                      "almp_curr_kw_hi",
                                                      "almp_curr_kw_lo",
                                                      "almp_hour_kw_hi",
                                                      "almp_hour_kw_lo",
                                                      "almp_lo_power_factor",
                                                      "almp_demand_limit",
                                                      "alms_file_fail",
                                                      "almh_digi_input",
                                                      "almp_volt_a_hi",
                                                      "almp_volt_b_hi",
                                                      "almp_volt_c_hi",
                                                      "almp_volt_a_lo",
                                                      "almp_volt_b_lo",
                                                      "almp_volt_c_lo",
                                                      "almp_curr_a_hi",
                                                      "almp_curr_b_hi",
                                                      "almp_curr_c_hi",
                                                      "almp_curr_a_lo",
                                                      "almp_curr_b_lo",
                                                      "almp_curr_c_lo",
                                                      "almp_curr_kw_hi",
                                                      "almp_curr_kw_lo",
                                                      "almp_hour_kw_hi",
                                                      "almp_hour_kw_lo",
                                                      "almp_lo_power_factor",
                                                      "almp_demand_limit",
                                                      "alms_file_fail",
                                                      "almr_mlc_no_float"};
// The status parameters named with them.
const struct {
  int row;
  // Two types can share one status parameter: rows 2 and 15 both name the gas status, 4 and 16 the
  // liquid one, 5 and 17 the defrost one.
  const char* status;
} stated_status[] = {
    {2, "alma_gas_fail_stat"},     {3, "alma_case_fail_stat"},     {4, "alma_liquid_fail_stat"},
    {5, "alma_defrost_fail_stat"}, {13, "alma_qrv_ntc_fail_stat"}, {14, "alma_qrv_rel_fail_stat"},
    {15, "alma_gas_fail_stat"},    {16, "alma_liquid_fail_stat"},  {17, "alma_defrost_fail_stat"}};

// Turns a parameter number into its name so that expectations don't depend on the numbering. No
// parameter (0) gives an empty string and an unknown number gives "?", so a number missing from
// the dictionary can't pass for a type that has no parameter.
std::string Name(int32_t pnum) {
  if (pnum == 0) return "";
  const int32_t pidx = Db_pidx(pnum);
  // The definition holds an offset into one shared name pool, not a string of its own. The index
  // must be tested first, because a negative one would read ahead of parm_defs.
  return pidx < 0 ? "?" : std::string(parm_name_pool + parm_defs[pidx].name);
}

// Gives null both for parameter number 0 and for a number the dictionary doesn't know. Callers
// that need to tell the two apart test the number itself first. The pointer refers to the
// dictionary's own entry and is not to be freed.
const parm_def* Def(int32_t pnum) {
  const int32_t pidx = pnum ? Db_pidx(pnum) : -1;
  return pidx < 0 ? nullptr : &parm_defs[pidx];
}

// The dimensions a parameter of these index kinds has.
std::vector<int> Dims_of(const alarm_type& at) {
  std::vector<int> d;
  for (uint8_t k : at.idx_kind) {
    // A node index isn't a dimension kind itself; parameters held per node are dimensioned by
    // DK_OCTL. Any other kind below NUM_DIM_KINDS is its own dimension, and the rest add nothing.
    // Type 38 with DK_SG, DK_CT, DK_CA therefore gives three dimensions, in that order, which is
    // also the order the parameter must have.
    if (k == IK_NODE) d.push_back(DK_OCTL);
    else if (k < NUM_DIM_KINDS) d.push_back(k);
  }
  return d;
}

TEST(AlarmTypes, StatedCodesSettingsAndStatuses) {
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    // The code doesn't identify a type: 530 to 547 each stand twice, once for types 207 to 224 and
    // once for 227 to 244. The row number does, so it is what a failure prints.
    EXPECT_EQ(alarm_types[t].code, stated_codes[t]) << t;
    EXPECT_EQ(Name(alarm_types[t].setting), stated_settings[t]) << t;
  }
  // Just the listed rows are compared here. Whether a status parameter has the right form is
  // tested for the whole table in ParametersHaveTheirFamilysForm.
  for (const auto& s : stated_status) EXPECT_EQ(Name(alarm_types[s.row].status), s.status) << s.row;
}

TEST(AlarmTypes, TheFullyDocumentedRows) {
  const struct {
    int row;
    alarm_type at;
    // The three parameters are given by name beside the row, because their numbers come from the
    // dictionary. In the expected row itself nothing after unit is read, so the zeros there are
    // fillers and say nothing about the table.
    const char *setting, *status, *action;
  } rows[] = {
      {0,
       {104, 0, 0, 5, 4, {254, 253, 255}, {0, 0, 0}, 2, 0, 0, 0, 0, ALU_NONE, {}},
       "alma_lo_case_temp",
       "",
       ""},
      {2,
       {101, 2, 0, 13, 4, {254, 253, 255}, {0, 0, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "alma_sensor_fail",
       "alma_gas_fail_stat",
       "alma_sensor_fail_action"},
      {25,
       {411, 1, 4, 8, 1, {DK_SG, DK_CP, 255}, {0, 0, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "almr_comp_short_cycle",
       "",
       ""},
      {38,
       {430, 0, 9, 0, 2, {DK_SG, DK_CT, DK_CA}, {0, 0, 0}, 2, 0, 0, 0, 0, ALU_NONE, {}},
       "almr_hi_case_temp",
       "",
       ""},
      {67,
       {555, 2, 12, 12, 255, {252, 255, 255}, {0, 0, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "alms_modem_fail",
       "alms_modem_fail_stat",
       "alms_modem_fail_action"},
      {72,
       {558, 2, 12, 9, 255, {252, 255, 255}, {0, 0, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "alms_test_alarm",
       "alms_test_alarm_stat",
       "alms_test_alarm_action"},
      {94,
       {608, 0, 15, 0, 5, {DK_AH, 255, 255}, {9, 0, 0}, 1, 0, 0, 0, 0, ALU_NONE, {}},
       "almh_rtc_hi_zone1_hum",
       "",
       ""},
      {178,
       {472, 2, 10, 10, 255, {DK_RK, 255, 255}, {0, 1, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "almr_alms_suspend",
       "",
       ""},
      {206,
       {755, 2, 26, 12, 16, {254, DK_GNALM, 255}, {0, 0, 0}, 0, 0, 0, 0, 0, ALU_NONE, {}},
       "almg_generic_rivo",
       "almg_generic_rivo_stat",
       "almg_gn_action"},
      {224,
       {547, 2, 27, 12, 6, {DK_EM, 255, 255}, {0, 0, 0}, 1, 0, 0, 0, 0, ALU_NONE, {}},
       "almp_demand_limit",
       "",
       ""},
  };
  for (const auto& r : rows) {
    // Adds the row to each failure message in this pass, since the comparisons below carry no text
    // of their own.
    SCOPED_TRACE(r.row);
    const alarm_type& at = alarm_types[r.row];
    EXPECT_EQ(at.code, r.at.code);
    EXPECT_EQ(at.vkind, r.at.vkind);
    EXPECT_EQ(at.klass, r.at.klass);
    EXPECT_EQ(at.check, r.at.check);
    EXPECT_EQ(at.group, r.at.group);
    // Compares the contents of all three places, including the fillers such as 255. Comparing the
    // arrays with == would compare their addresses instead.
    EXPECT_EQ(0, std::memcmp(at.idx_kind, r.at.idx_kind, 3));
    EXPECT_EQ(0, std::memcmp(at.extra, r.at.extra, 3));
    EXPECT_EQ(at.unit, r.at.unit);
    EXPECT_EQ(Name(at.setting), r.setting);
    // A vkind of 2 doesn't by itself mean that there is a status: rows 2, 67, 72 and 206 have one,
    // while rows 178 and 224, also of vkind 2, have none. Code that needs to know whether an alarm
    // is fixed has to look at the status.
    EXPECT_EQ(Name(at.status), r.status);
    EXPECT_EQ(Name(at.action), r.action);
  }
  // Rows whose detail fields the setup screens hide.
  for (int t = 0; t < NUM_ALARM_TYPES; ++t)
    EXPECT_EQ(alarm_types[t].extra[1], (t == 139 || t == 165 || t == 178) ? 1 : 0) << t;
}

// Follows each type into the dictionary. Whether the type has a status decides which of two forms
// its setting must take, and all its parameters must have the dimensions of its index kinds, so
// that the same indices reach setting, status and action.
TEST(AlarmTypes, ParametersHaveTheirFamilysForm) {
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    SCOPED_TRACE(t);
    const alarm_type& at = alarm_types[t];
    if (!at.setting) {
      // A type without a setting can't have the other two either. The rest of the pass is skipped,
      // as there is no definition to look at.
      EXPECT_FALSE(at.status || at.action);
      continue;
    }
    const std::vector<int> dims = Dims_of(at);
    // An ASSERT inside a lambda returns from the lambda, which for that reason must return
    // nothing. The null test comes before the first use of d, and the count before the loop, which
    // runs to the expected number of dimensions and would otherwise read places the parameter
    // doesn't use.
    auto has_dims = [&](const parm_def* d) {
      ASSERT_NE(d, nullptr);
      ASSERT_EQ(d->ndims, dims.size());
      for (size_t k = 0; k < dims.size(); ++k) EXPECT_EQ(d->dims[k], dims[k]) << k;
    };
    const parm_def* s = Def(at.setting);
    has_dims(s);
    if (!at.status) {  // configured: the row number, 65535 none
      EXPECT_EQ(s->dtype, DT_U16);
      // Configuration rows count from 0, so 0 can't mean "none" and the default has to be a value
      // outside the rows. That value, 65535, also needs all 16 bits, which is why the type of the
      // parameter is checked along with it.
      EXPECT_EQ(s->dflt, 65535);
      EXPECT_EQ(at.action, 0);
    } else {  // fixed: level, state 0..2, action
      EXPECT_EQ(s->dtype, DT_U8);
      const parm_def* st = Def(at.status);
      // The status needs the same dimensions as the setting, because one set of indices addresses
      // both. With a dimension more or less, the status of one element would be read or written in
      // the place of another.
      has_dims(st);
      EXPECT_EQ(st->dtype, DT_U8);
      EXPECT_EQ(st->min, 0);
      EXPECT_EQ(st->max, 2);
      // An action parameter is optional even for a fixed alarm. Where there is one, it is a byte
      // with the same dimensions as the level and the state.
      if (at.action) {
        has_dims(Def(at.action));
        EXPECT_EQ(Def(at.action)->dtype, DT_U8);
      }
    }
  }
}

// A leak detector's reading is checked against both its warning and its
// alarm level (and a zone's reading of a multi-zone detector against its
// level): each is an analog value above a limit, taken from an analog input.
TEST(AlarmTypes, LeakReadingsAreAnalogValuesAboveALimit) {
  for (int t : {179, 180, 182}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(alarm_types[t].vkind, AVK_ANALOG);
    EXPECT_EQ(alarm_types[t].check, 0);
    // The group is compared with that of type 73, an analog input above its limit, and not with a
    // number. If the groups are renumbered this still holds, as long as the leak types stay with
    // the analog inputs.
    EXPECT_EQ(alarm_types[t].group, alarm_types[73].group);
  }
}

// Rules that tie fields within one type, and types that share a setting. The count rule compares
// two conditions for equality, so it works both ways: a count with another check fails, and so
// does check 8 or 11 on a type that isn't a count.
TEST(AlarmTypes, FieldsAgree) {
  std::map<uint16_t, int> first_of_setting;
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    SCOPED_TRACE(t);
    const alarm_type& at = alarm_types[t];
    // Counts and only counts are compared as counts.
    EXPECT_EQ(at.vkind == AVK_COUNT, at.check == 8 || at.check == 11);
    // Types without a setting all carry 0 here. Left in, they would be taken for types sharing one
    // setting and be held to the same indices.
    if (!at.setting) continue;
    // emplace leaves an existing entry alone, so the map keeps the first type of each setting and
    // fresh is false for the later ones. Type 227, for example, finds 207 under almp_volt_a_hi.
    // Comparing each later type with the first is enough to make all of them agree.
    auto [it, fresh] = first_of_setting.emplace(at.setting, t);
    if (!fresh) {
      // Types that share a setting write to the same parameter, so they must be indexed alike, or
      // the same indices would mean different elements depending on the type.
      EXPECT_EQ(0, std::memcmp(at.idx_kind, alarm_types[it->second].idx_kind, 3))
          << "shares its setting with " << it->second;
    }
  }
  // Raised by Log_fixed_alarm (reports, node bits, the console): a state
  // parameter; checked by Alarm_check or logged by Log_config_alarm: none.
  for (int t :
       {2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  66,  67,
        68,  69,  70,  71,  72,  118, 119, 120, 121, 122, 123, 124, 125, 145, 146, 147, 148, 149,
        150, 151, 152, 153, 157, 158, 159, 160, 161, 166, 177, 183, 184, 191, 193, 206, 246})
    EXPECT_NE(alarm_types[t].status, 0) << t;
  // The second list holds types whose state isn't kept in a parameter of their own. Both lists are
  // written by hand from the way a type is raised, so a type in neither, such as 18, isn't tied to
  // a way here, and a type that changes its way has to move from one list to the other.
  for (int t : {0,   1,   73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  84,
                86,  94,  117, 126, 141, 142, 143, 144, 155, 156, 162, 163, 164, 167,
                168, 169, 170, 179, 180, 181, 182, 189, 190, 207, 219, 224, 227, 244})
    EXPECT_EQ(alarm_types[t].status, 0) << t;
  // Both edges are tried: -1 and the table's size, which is one past the last type. Callers can
  // pass a type number straight from a log row and test the result for null.
  EXPECT_EQ(Alarm_type_of(-1), nullptr);
  EXPECT_EQ(Alarm_type_of(NUM_ALARM_TYPES), nullptr);
}

// Ties the flags and the limit unit of a type to its class and value kind. The meter rule compares
// with >=, so it relies on the meter units standing last in their enumeration, from ALU_VOLT on. A
// unit for other alarms has to go before ALU_VOLT, or each type using it fails here unless its
// class is 27.
TEST(AlarmTypes, ColumnsAgreeWithTheirClasses) {
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    SCOPED_TRACE(t);
    const alarm_type& at = alarm_types[t];
    // Other tests index alarm_classes directly with klass, so a number outside the table would
    // read past its end there. ASSERT stops at the first such type.
    ASSERT_NE(Alarm_class_of(at.klass), nullptr);
    // Device alarms are the system's own fixed alarms of node and network faults.
    if (at.flags & ATF_DEVICE) {
      // A device alarm must have a status, and so belongs to the fixed alarms. It must also be of
      // class 12 or 13; the reverse isn't required, so those classes may hold types without the
      // flag.
      EXPECT_NE(at.status, 0);
      EXPECT_TRUE(at.klass == 12 || at.klass == 13);
    }
    // A limit shown whole or kept in degrees is an analog limit.
    if (at.flags & (ATF_WHOLE | ATF_DEGF)) {
      // Either flag alone is enough to require an analog value. A count or a fixed alarm carrying
      // one of them fails.
      EXPECT_EQ(at.vkind, AVK_ANALOG);
    }
    // Meter units are the meters' alone.
    EXPECT_EQ(at.limit >= ALU_VOLT, at.klass == 27) << int{at.limit};
  }
}

// A limit is whole where the type says so, or for a point in ppm where the
// type says that.
TEST(AlarmTypes, WholeLimitsByTypeAndPointUnit) {
  // Each case pairs a type with the unit of its point, because the answer depends on both.
  struct whole_case {
    int type, point_unit;
    bool whole;
  } const cases[] = {{126, UNIT_NONE, true}, {182, UNIT_DEGF, true}, {73, UNIT_PPM, true},
                     {73, UNIT_DEGF, false}, {75, UNIT_PPM, false},  {0, UNIT_PPM, false}};
  // Types 126 and 182 are whole by themselves, so they are tried without a unit and with degrees.
  // Type 73 follows the point: whole in ppm, not in degrees. Types 75 and 0 are tried in ppm to
  // show that the unit alone isn't enough when the type doesn't ask for it.
  for (const whole_case& c : cases)
    EXPECT_EQ(Alarm_limit_whole(alarm_types[c.type], c.point_unit), c.whole) << c.type;
}

// The fixed alarms of a class's setup list are those of its types with a
// status, of the element its column names: the types are indexed by it.
TEST(AlarmClasses, FixedAlarmsAreIndexedByTheirElement) {
  // Counts the types that really get compared. Without it the test would also pass if the
  // condition below skipped every type.
  int by_dimension = 0;
  for (int t = 0; t < NUM_ALARM_TYPES; ++t) {
    const alarm_type& at = alarm_types[t];
    const alarm_class& c = alarm_classes[at.klass];
    // Skips classes whose fixed alarms belong to the unit or that have none, as there is no
    // element to compare, and types without a status, as those are not fixed alarms.
    if (c.fixed == IK_UNIT || c.fixed == IK_NONE || !at.status) continue;
    // The first index has to be the element the class names, since the setup list goes through
    // that element. Class 24 names DK_LZ, so each of its types with a status must have DK_LZ in
    // first place. Further indices are free.
    EXPECT_EQ(at.idx_kind[0], c.fixed) << t;
    ++by_dimension;
  }
  EXPECT_GT(by_dimension, 0);
  EXPECT_EQ(alarm_classes[12].fixed, IK_UNIT);
  EXPECT_EQ(alarm_classes[24].fixed, DK_LZ);
  // One class of each kind is stated, so a column that came out the same for all classes would
  // fail one of these two lines.
  EXPECT_TRUE(alarm_classes[0].rows_by_point);
  EXPECT_FALSE(alarm_classes[9].rows_by_point);
}

TEST(AlarmClasses, SendersNodesAndSourcesAgree) {
  for (int k = 0; k < NUM_ALARM_CLASSES; ++k) {
    SCOPED_TRACE(k);
    const alarm_class& c = alarm_classes[k];
    // The sender is turned into its task byte and must lie within the range of known tasks, both
    // ends included. A class with a sender outside it would name no task.
    EXPECT_GE(Task_byte(c.sender), FIRST_TASK_ID);
    EXPECT_LE(Task_byte(c.sender), LAST_TASK_ID);
    EXPECT_GE(c.action, 1);
    // A source line naming a node has its type; a node's type is named by the
    // node or the unit it serves.
    if (c.source == ACL_NODE) {
      // With the test below, this leaves three valid forms: source ACL_NODE with a node type,
      // source ACL_UNIT with or without one, and any other source without one. The two conditions
      // are separate because a node type is required for ACL_NODE but merely permitted for
      // ACL_UNIT.
      EXPECT_NE(c.node, AC_NO_NODE);
    }
    if (c.node != AC_NO_NODE) {
      EXPECT_TRUE(c.source == ACL_NODE || c.source == ACL_UNIT);
    }
  }
  // Stated by hand, since the rules in the loop would also accept another node type for these
  // classes. Class 21 is the one whose row, with CT as its node, most of the class faults below
  // are made in.
  EXPECT_EQ(alarm_classes[21].node, PT_CT);
  EXPECT_EQ(alarm_classes[26].node, PT_GN);
  // As with the types, the number just past the table gives null and not the last class.
  EXPECT_EQ(Alarm_class_of(-1), nullptr);
  EXPECT_EQ(Alarm_class_of(NUM_ALARM_CLASSES), nullptr);
}

// The generator refuses a faulty class, type or list table, so such a table
// fails the build.
TEST(AlarmClasses, TheGeneratorRefusesAFaultyTable) {
  // The source tree is only read from. Every edit is made in the copy below it in the test
  // directory.
  const std::string src = QX_SOURCE_DIR;
  struct fault {
    // An edit turns was into now in the named table, and says must then appear in the generator's
    // output. A leading line break in was ties the text to the start of a row, so "\n21|" can't
    // match inside another number. The text in was has to stand in the table exactly, and some
    // messages include a line of it, such as 45 in alarm_classes.tbl. Rewording those rows or
    // adding lines above them calls for the same change here.
    const char *table, *was, *now, *says;
  } const faults[] = {
      {"alarm_classes", "\n21|SMON_TASK_ID|", "\n21|SMONX_TASK_ID|",
       "alarm_classes.tbl:45: error: unknown task 'SMONX_TASK_ID'"},
      {"alarm_classes", "|unit|CT|unit|", "|unit|CTX|unit|", "unknown point type 'CTX'"},
      {"alarm_classes", "|unit|CT|unit|", "|unit|CT|units|", "source 'units' is not one of"},
      {"alarm_classes", "|CT|unit|ct_unit|", "|CT|unit|ct|", "list 'ct' is not one of"},
      {"alarm_classes", "\n21|SMON_TASK_ID|5|unit|CT|unit|ct_unit|AH|-\n", "\n",
       "classes missing: [21]"},
      {"alarm_classes", "|CT|unit|ct_unit|AH|-\n", "|CT|unit|ct_unit\n", "expected 9 fields"},
      {"alarm_classes", "|ct_unit|AH|-\n", "|ct_unit|AHX|-\n", "fixed 'AHX' is not unit"},
      {"alarm_classes", "|ct_unit|AH|-\n", "|ct_unit|AH|node\n", "rows 'node' is not one of"},
      {"alarm_types", "|-|pct|0.0u 1m|", "|-|pct|0.0u 1d|", "start settings '0.0u 1d' are not"},
      {"alarm_types", "|-|pct|0.0u 1m|", "|-|pct|0u 1m|", "start settings '0u 1m' are not"},
      {"alarm_types", "|-|pct|0.0u 1m|", "|-|pct|9000.0 1m|", "out of range"},
      {"alarm_types", "|-|pct|0.0u 1m|", "|x|pct|0.0u 1m|", "flags are dwfn"},
      {"alarm_types", "\n72|TEST_ALARM|", "\n72|MODEM_FAIL|",
       "alarm_types.tbl:95: error: name MODEM_FAIL repeats (row 67)"},
      {"alarm_types", "\n72|TEST_ALARM|", "\n72|Test_alarm|", "name 'Test_alarm' is not upper"},
      {"alarm_lists", "\nsystem|66,", "\nsystem|266,",
       "alarm_lists.tbl:56: error: type 266 outside"},
      {"alarm_lists", "meter_emon|207-224|", "meter_emon|224-207|", "type 207 outside 224..246"},
      {"alarm_lists", "\nfire|52|", "\nFire|52|", "list name 'Fire' is not"},
      {"alarm_lists", "\nfire|52|", "\nsystem|52|", "list system repeats"},
      {"alarm_lists", "\nfire|52|the fire input\n", "\nfire|52\n", "expected 3 fields"},
  };
  // One copy of the tables, each fault made in it for one run of one
  // generator process, then the copy as it was, which it must take.
  const std::string dir = Make_test_dir("qx_alarm_classes_");
  // With an empty name the paths below would start at the root of the file system, so the test has
  // to stop before the first command.
  ASSERT_FALSE(dir.empty());
  // The copy keeps alarms and slib side by side as in the source tree. The generator is given just
  // the path of alarm_types.tbl, so it has to find the class and list tables and the task header
  // from there. The paths are quoted for the shell, but *.tbl stands outside the quotes, as the
  // shell would not expand it inside them.
  ASSERT_EQ(system(("mkdir -p '" + dir + "/alarms' '" + dir + "/slib' && cp '" + src +
                    "/alarms/'*.tbl '" + dir + "/alarms/' && cp '" + src + "/slib/task_ids.h' '" +
                    dir + "/slib/'")
                       .c_str()),
            0);
  // All runs share these arguments, including the two output files. That works because one process
  // makes the runs one after another. The parameters are read from the source tree, as no fault is
  // made in them.
  const std::vector<std::string> args = {"--src",       dir + "/alarms/alarm_types.tbl",
                                         "--parms",     src + "/Database/parms",
                                         "--out",       dir + "/out.cpp",
                                         "--lists-out", dir + "/lists.h"};
  std::vector<Gen_run> runs;
  // The runs are added in the order of faults, so run i, its log and its exit code all belong to
  // fault i.
  for (size_t i = 0; i < std::size(faults); ++i) {
    const fault& f = faults[i];
    // Each run has its own log, so a message can't be credited to the wrong fault. The edit names
    // the table by its stem: alarm_lists becomes alarms/alarm_lists.tbl in the copy.
    runs.push_back({dir + "/gen" + std::to_string(i) + ".log",
                    args,
                    {"--edit", dir + "/alarms/" + f.table + ".tbl", f.was, f.now}});
  }
  // The run without an edit has to come last. It shows that the copy itself is acceptable, so the
  // refusals come from the faults, and that each edit was taken back after its run.
  runs.push_back({dir + "/clean.log", args, {}});
  // Returns one exit code per run, in the same order, with the run without an edit at the end.
  const std::vector<int> codes =
      Run_generator_many(src + "/tools/gen_alarm_types.py", runs, dir + "/faults.lst");
  // Goes over the faults and not over the runs, which are one longer. The last run is expected to
  // succeed and is looked at on its own below.
  for (size_t i = 0; i < std::size(faults); ++i) {
    const std::string log = Read_file(runs[i].log);
    EXPECT_NE(codes[i], 0) << faults[i].now;
    // A nonzero exit alone proves little, as a missing file or a broken script would give one too.
    // The message shows that this fault was the one noticed. It is searched for as a part of the
    // log, so says may be just the telling piece of a longer line.
    EXPECT_NE(log.find(faults[i].says), std::string::npos) << faults[i].now << ": " << log;
  }
  // Prints the log on failure, because the tables in the copy are then the real ones and the
  // message tells which row is wrong.
  EXPECT_EQ(codes.back(), 0) << Read_file(runs.back().log);
  // The checks since the copy was made are EXPECTs, which let the test run on, so a failed one
  // still leads here and the directory is removed. The logs go with it, which is why the failure
  // messages above print their contents.
  Remove_test_dir(dir);
}

}  // namespace
