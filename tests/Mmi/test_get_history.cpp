// Values of the history screens: the collection state, the display slots by
// class, the statistics texts, the sample table's cells and times and the
// texts of invalid samples.
#include <array>
#include <string>

#include "Database/engine/vkinds.h"
#include "Database/vkind_ids.h"
#include "Mmi/core/key_steps.h"
#include "Mmi/get/history_text.h"
#include "slib/phrase.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

class GetHistory : public ScrFnTest {
 protected:
  // Logged point p of node type t, data type d and value kind k.
  void Point(int p, int t, int d = 2, int k = 20, int32_t pnum = anlg_current_value) {
    Db_raw_put(hist_ldp_create_time, 1700000000, p);
    Db_raw_put(hist_ldp_node_type, t, p);
    Db_raw_put(hist_ldp_data_type, d, p);
    Db_raw_put(hist_ldp_param_type, k, p);
    Db_raw_put(hist_ldp_param_num, pnum, p);
  }
  void Slot(int s, int p) { Db_raw_put(hist_disp_dp, p, s, 1); }
  void Sample(int s, int e, int32_t v) { Db_raw_put(hist_disp_sample_buf, v, s, e); }
  std::string At(int id, int o, int bnum = 0) {
    fld.o = static_cast<uint16_t>(o);
    fld.bnum = static_cast<uint16_t>(bnum);
    return Get(id);
  }
};

TEST_F(GetHistory, TheirIdsRunTheirOwnFunctions) {
  for (int id : {GEF_Get_hist_collection_state,
                 GEF_Get_hist_num_of_total_datapoints,
                 GEF_Get_hist_num_of_node_datapoints,
                 GEF_Get_hist_datapoint_num,
                 GEF_Get_hist_sample_rate,
                 GEF_Get_hist_datapoint_name,
                 GEF_Get_hist_datapoint_type,
                 GEF_Get_hist_datapoint_units_label,
                 GEF_Get_hist_select_status,
                 GEF_Get_hist_display_datapoint_name,
                 GEF_Get_hist_display_datapoint_type,
                 GEF_Get_hist_display_dp_sample_rate,
                 GEF_Get_hist_display_dp_units_label,
                 GEF_Get_hist_display_sample_time,
                 GEF_Get_hist_display_end_time,
                 GEF_Get_history_data,
                 GEF_Get_history_graph_anlg,
                 GEF_Get_history_graph_digi,
                 GEF_Get_hist_stats_min,
                 GEF_Get_hist_stats_max,
                 GEF_Get_hist_stats_avg,
                 GEF_Get_hist_stats_analog_dpnum,
                 GEF_Get_hist_stats_digital_dpnum,
                 GEF_Get_hist_stats_on_time,
                 GEF_Get_hist_stats_on_percentage,
                 GEF_Get_hist_stats_on_cycles,
                 GEF_Get_hist_stats_sample_rate})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetHistory, TheMenuOffersTheActionTheStateAllows) {
  const struct {
    int state;
    const char* text;
  } cases[] = {{5, "Suspend History"},
               {4, "Resume History"},
               {1, "Start History"},
               {3, "Start History"},
               {0, "Start History"}};
  for (const auto& c : cases) {
    Db_raw_put(hist_state, c.state);
    EXPECT_EQ(Get(GEF_Get_hist_collection_state), c.text) << c.state;
  }
}

TEST_F(GetHistory, PointsAreCountedInAllAndByNodeType) {
  Point(1, 2);
  Point(7, 0);
  Point(600, 2);
  Db_raw_put(hist_ldp_node_type, 2, 8);  // no creation time: no point
  EXPECT_EQ((Call_get_func(GEF_Get_hist_num_of_total_datapoints), edit_state.fld_val_buf.value), 3);
  fld.o = 2;
  EXPECT_EQ((Call_get_func(GEF_Get_hist_num_of_node_datapoints), edit_state.fld_val_buf.value), 2);
}

// Slots 1, 3, 4 analog, 2 and 5 digital.
TEST_F(GetHistory, StatisticsFindTheNthSlotOfTheirClass) {
  Point(11, 2);
  Point(12, 0);
  Point(13, 2);
  Point(14, 2);
  Point(15, 1);
  for (int s = 1; s <= 5; s++) Slot(s, 10 + s);
  Sample(3, 1, 455);  // minimum of the second analog slot: 45.5
  Sample(5, 2, 999);  // on percentage of the second digital slot
  Sample(2, 2, 1000);
  Sample(5, 1, 125);  // on time in minutes
  Sample(5, 3, HIST_NO_DATA);
  EXPECT_EQ(At(GEF_Get_hist_stats_min, 2), " 45.5");
  EXPECT_EQ(At(GEF_Get_hist_stats_analog_dpnum, 2), "DP 3");
  EXPECT_EQ(At(GEF_Get_hist_stats_min, 4), " -----");
  EXPECT_EQ(At(GEF_Get_hist_stats_analog_dpnum, 4), "DP 4");
  EXPECT_EQ(At(GEF_Get_hist_stats_on_percentage, 2), "99.9%");
  EXPECT_EQ(At(GEF_Get_hist_stats_on_percentage, 1), " 100%");
  EXPECT_EQ(At(GEF_Get_hist_stats_on_time, 2), "02:05");
  EXPECT_EQ(At(GEF_Get_hist_stats_on_cycles, 2), " -----");
  EXPECT_EQ(At(GEF_Get_hist_stats_digital_dpnum, 2), "DP 5");
}

TEST_F(GetHistory, APowerFactorShowsThreeDecimals) {
  Point(20, 6, 15, 20, emon_wnp_pfavg);
  Slot(1, 20);
  Sample(1, 1, 953);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), "0.953");
  EXPECT_EQ(At(GEF_Get_hist_stats_min, 1), "0.953");
}

TEST_F(GetHistory, InvalidSamplesShowTheirCodes) {
  Db_raw_put(syst_mmiunits_temp, 3);
  Point(21, 2);
  Slot(1, 21);
  const struct {
    int32_t v;
    const char* text;
  } cases[] = {{-2000000004, " OffLn"}, {-2000000003, " *****"}, {-2000000002, " -----"},
               {-2000000001, ""},       {-2000000009, " -----"}, {215, " 21.5"}};
  for (const auto& c : cases) {
    Sample(1, 4, c.v);
    EXPECT_EQ(At(GEF_Get_history_data, 1, 4), c.text) << c.v;
  }
  EXPECT_EQ(At(GEF_Get_history_data, 2, 4), " -----");  // an empty slot
}

TEST_F(GetHistory, ACaseStatusWordShowsItsHighestState) {
  Point(30, 4, 0, 20, octl_zmx_current_value);
  const uint8_t args[3] = {5, 1, 0};
  Db_puta(args, hist_ldp_param_args, 30);
  Slot(1, 30);
  const struct {
    int32_t v;
    const char* text;
  } cases[] = {{0x11, "CsCln"}, {0x01, "Refrg"}, {0x02, "Dfrst"}, {0x20, "CsOff"}};
  for (const auto& c : cases) {
    Sample(1, 1, c.v);
    EXPECT_EQ(At(GEF_Get_history_data, 1, 1), c.text) << c.v;
  }
}

TEST_F(GetHistory, Column0xFFIsTheLastGraphColumn) {
  Db_raw_put(hist_disp_start_time, 1700000000);
  Db_raw_put(hist_disp_display_rate, 3);  // a minute
  Db_raw_put(hist_disp_graph_num_of_samples, 30);
  const std::string last = At(GEF_Get_hist_display_sample_time, 0xFF);
  EXPECT_EQ(At(GEF_Get_hist_display_sample_time, 30), last);
  EXPECT_NE(At(GEF_Get_hist_display_sample_time, 29), last);
  Db_raw_put(hist_disp_start_time, -100);  // before 1970: no time
  EXPECT_EQ(At(GEF_Get_hist_display_sample_time, 1), "");
}

}  // namespace

namespace {

// A listed controller node names the air handler it serves; rows outside
// the list show nothing.
TEST_F(GetHistory, ListedControllersNameTheirAirHandlers) {
  ASSERT_EQ(Db_puts("Deli RTU", hvac_unit_name, 3), DB_AOK);
  Db_raw_put(list_count, 2);
  Db_raw_put(list_arg1, 9, 2);
  const int ids[] = {GEF_Get_hist_rtc_unit_name, GEF_Get_hist_carrier_unit_name,
                     GEF_Get_hist_zevoz_unit_name};
  const int32_t nums[] = {octl_rtc_ah_num, hvcr_ah_num, hvac_ct_ah_num};
  for (int i = 0; i < 3; ++i) {
    for (int32_t p : nums) Db_raw_put(p, 0, 9);
    Db_raw_put(nums[i], 3, 9);
    EXPECT_EQ(At(ids[i], 2), "Deli RTU") << i;
    EXPECT_EQ(At(ids[i], 3), "") << i;            // beyond list_count
    EXPECT_EQ(At(ids[(i + 1) % 3], 2), "") << i;  // another family's number
  }
  EXPECT_FALSE(Is_stand_in(GEF_Get_hist_node_addr));
  At(GEF_Get_hist_node_addr, 3);
  EXPECT_EQ(edit_state.fld_val_buf.kind, KIND_INT);
  EXPECT_EQ(edit_state.fld_val_buf.value, 0);
}

}  // namespace

namespace {

// Samples by what was logged: leak detectors in whole units, list values by
// their text, a rooftop's CO2 reading whole, a generic device's tenths in
// the display unit of its kind.
TEST_F(GetHistory, SamplesShowInTheFormOfWhatWasLogged) {
  // An analog input: whole units only while it is a leak detector.
  Point(40, 2, 2, 20);
  Db_puta(std::array<uint8_t, 3>{7, 0, 0}.data(), hist_ldp_param_args, 40);
  Slot(1, 40);
  Sample(1, 1, 1234);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), "123.4");
  Db_raw_put(glob_leak_detect, 7, 2);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), "  123");
  // A list value: its text, "Error" outside the list.
  Point(41, 0xFF, 0, VK_BLISTS, hvac_cntl_mthd);
  Slot(1, 41);
  Sample(1, 1, 1);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), Get_phrase(FPH_RTU));
  Sample(1, 1, 200);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), Get_phrase(FPH_Error_1210));
  // A rooftop's CO2 (member 10) is whole only while its damper runs on CO2.
  Point(42, 5, 2, 20, octl_rtc_current_value);
  Db_puta(std::array<uint8_t, 3>{9, 10, 0}.data(), hist_ldp_param_args, 42);
  Db_raw_put(octl_rtc_ah_num, 2, 9);
  Slot(1, 42);
  Sample(1, 1, 800);
  const std::string plain = At(GEF_Get_history_data, 1, 1);
  Db_raw_put(hvdm_damper_enabled, 1, 2);
  Db_raw_put(hvdm_cntl_mthd, 3, 2);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), "  800");
  EXPECT_NE(plain, "  800");
  // A generic device's temperature in degrees Celsius.
  Point(43, 16, 15, 18, octl_generic_value);
  Db_puta(std::array<uint8_t, 3>{4, 0, 3}.data(), hist_ldp_param_args, 43);
  Slot(1, 43);
  Sample(1, 1, 500);  // 50.0 F
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), " 50.0");
  Db_raw_put(syst_mmiunits_temp, UNIT_DEGC);
  EXPECT_EQ(At(GEF_Get_history_data, 1, 1), " 10.0");
}

}  // namespace
