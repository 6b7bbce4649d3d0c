// Alarm list lines and the remaining text blocks: case-circuit names, device
// texts, source lines, list columns, the configured-alarm list and the
// acknowledgement texts. Expected texts are built from the phrase calls.
#include <string>

#include "Database/engine/bp_addr.h"
#include "Database/engine/dim_sizes.h"
#include "Mmi/edit/screen_objects.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "alarm_env.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_text.h"
#include "devices/device_slot.h"
#include "platform/str_cat.h"

namespace {

class AlarmLines : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    Init_moi_names();
    alm_lang = 0;
    sram_language = 0;
  }
  static std::string P(int id) { return Alarm_phrase(id); }
  // A fixed alarm entered into the log (its state cleared first: types of
  // the whole unit share one); its row (0..99).
  static int Fixed(int t, int i1, int i2 = 0, int i3 = 0) {
    Alarm_parm_put(Alarm_type_of(t)->status, i1, i2, i3, 0);
    const int row = Db_getval(alog_cursor) % DIM_ALRMS;
    Log_fixed_alarm({Alm_of_row(t), i1, i2, i3, FIXED_RAISE});
    return row;
  }
  // Configured alarm of row r (0..499) of type t on analog point p, entered.
  static int Configured(int r, int t, int p) {
    Config_row(r, t, 2, 0, 40.0, 0, 0);
    Db_putval(2, acfg_node_type, r + 1);
    Db_putval(p, acfg_bpindex, r + 1);
    const int row = Db_getval(alog_cursor) % DIM_ALRMS;
    Log_config_alarm(r, 455, 2, 1);
    return row;
  }
  std::string Col(int row, int column) { return Alarm_log_line_text(out, 0, column, row, 0); }
  char out[ALARM_TEXT_SIZE];
};

TEST_F(AlarmLines, PhraseIdsAreThoseOfThePhraseTable) {
  const struct {
    int ours, table;
  } ids[] = {
      {PH_PRODUCT, FPH_Product_name},
      {PH_BCAST_REC, FPH_Bcast_Rec},
      {PH_SYSTEM_ALARMS, FPH_System_Alarms},
      {PH_PRINTING_FAILED, FPH_Printing_Failed},
      {PH_VELKOR_UNIT, FPH_Alm_Velkor_Unit},
      {PH_PARSE_ERROR, FPH_Alm_Parse_Error},
      {PH_ADDR, FPH_Alm_Addr},
      {PH_STAT, FPH_Alm_Stat},
      {PH_DISCH_A, FPH_Alm_Disch_A},
      {PH_LVL_ERR, FPH_Alm_lvl_err},
      {PH_RACK, FPH_Rack},
      {PH_HVAC, FPH_HVAC},
      {PH_FAIL, FPH_Fail},
      {PH_USER_DEF, FPH_User_Def},
      {PH_UNABLE_TO_LOAD, FPH_Unable_to_load_file},
      {LIST_ALT_DEFROST_NAME, LIS_ALT_DEFROST_NAME},
      {LIST_NODE_TYPE_ABBREV, LIS_NODE_TYPE_ABBREV},
      {LIST_LIGHTING_ZONE, LIS_LIGHTING_ZONE},
  };
  for (const auto& i : ids) EXPECT_EQ(i.ours, i.table);
  EXPECT_EQ(std::string(Alarm_list_item(LIST_NODE_TYPE_ABBREV, 16)), "GN");
  EXPECT_EQ(std::string(Alarm_list_item(LIST_LIGHTING_ZONE, 33)), P(PH_USER_DEF));
}

// A case-controller node: node n owned by rfzmx_addr of group g, circuit c.
void Case_node(int n, int g, int c) {
  Db_putval(rfzmx_addr, boot_octl_pnum, n);
  Db_putval(g, boot_octl_dim1, n);
  Db_putval(c, boot_octl_dim2, n);
}

TEST_F(AlarmLines, CaseCircuitNames) {
  Case_node(7, 1, 2);
  const std::string fail = Str_cat({" ", P(PH_FAIL)});
  struct {
    int name_type, t;
    std::string expected;
  } cases[] = {
      {0, 3, P(PH_CASE_TEMP) + fail},
      {0, 2, P(PH_GAS_OUT) + fail},
      {0, 16, P(PH_DISCH_B) + fail},
      {1, 4, std::string(Alarm_list_item(LIST_ALT_DEFROST_NAME, 6)) + fail},
      {2, 5, "Freezer 12" + fail},  // user names keep ten characters
  };
  Db_raw_put(rfzmx_alt_liq_in_name, 6, 1, 2);
  ASSERT_EQ(Db_puts("Freezer 12X", rfzmx_ud_defr_name, 1, 2), DB_AOK);
  for (const auto& c : cases) {
    Db_putval(c.name_type, rfzmx_sensor_name_type, 1, 2);
    snprintf(out, sizeof out, "Sensor failure");
    EXPECT_EQ(Case_circuit_text(out, 7, c.t), c.expected.substr(0, 17)) << c.t;
  }
  EXPECT_EQ(std::string(Alarm_list_item(LIST_ALT_DEFROST_NAME, 6)), "Refr. in");
  // Not a case controller, or a type without a sensor: only cut.
  snprintf(out, sizeof out, "A name longer than seventeen");
  EXPECT_STREQ(Case_circuit_text(out, 8, 3), "A name longer tha");
  snprintf(out, sizeof out, "Low case temp");
  EXPECT_STREQ(Case_circuit_text(out, 7, 0), "Low case temp");
  EXPECT_EQ(alm_lang, 0);
}

TEST_F(AlarmLines, DeviceTexts) {
  // Rack 2 holds suction group 3 as its second group; node 9 sits on it.
  ASSERT_EQ(Db_puts("R2", refr_racks_id, 2), DB_AOK);
  ASSERT_EQ(Db_puts("Low temp", rfsg_name, 3), DB_AOK);
  Db_putval(3, refr_sctn_grp_index, 2, 2);
  Case_node(9, 3, 1);
  const std::string rack = P(PH_RACK) + " R2 Low temp";
  EXPECT_EQ(std::string(Alarm_index_text(out, 9, 1)), rack);  // class 0 node
  EXPECT_STREQ(Alarm_index_text(out, 10, 1), "***");          // no such node
  EXPECT_STREQ(Alarm_index_text(out, 9, 118), "***");         // owner of another class
  EXPECT_EQ(std::string(Alarm_index_text(out, 1, 67)), P(PH_SYSTEM_ALARMS));
  // Configured rows of rack and suction-group types: arguments name them.
  Db_putval(2, acfg_arg1, 4);
  EXPECT_EQ(std::string(Alarm_index_text(out, 4, 42)), P(PH_RACK) + " R2");
  Db_putval(3, acfg_arg1, 5);
  Db_putval(2, acfg_rack, 5);
  EXPECT_EQ(std::string(Alarm_index_text(out, 5, 20)), rack);
  ASSERT_EQ(Db_puts("Unit A", hvac_unit_name, 1), DB_AOK);
  Db_putval(1, acfg_arg1, 6);
  EXPECT_EQ(std::string(Alarm_index_text(out, 6, 157)), P(PH_HVAC) + ": Unit A");

  // Generic devices: a slot with text 3 for the device's alarm 5.
  Clear_device_slot(1);
  snprintf(device_slots[1].alarm_text[2], DEV_ALARM_TEXT + 1, "Compressor trip");
  snprintf(device_slots[1].work_alarm_text[2], DEV_ALARM_TEXT + 1, "User text");
  Db_raw_put(octl_generic_file_idx, 2, 11);
  Db_raw_put(octl_generic_alarm_list, 3, 11, 5);
  EXPECT_STREQ(Device_alarm_text(out, 11, 5), "Compressor trip");
  Db_putval(1, octl_gn_user_enable);
  EXPECT_STREQ(Device_alarm_text(out, 11, 5), "User text");
  for (auto [node, alarm] : {std::pair{0, 5}, {121, 5}, {11, 0}, {11, 151}, {11, 6}, {12, 5}})
    EXPECT_STREQ(Device_alarm_text(out, node, alarm), "***") << node << " " << alarm;
  Clear_device_slot(1);
}

TEST_F(AlarmLines, SourceLineFields) {
  const int row = Fixed(67, 2);
  const std::string line = Alarm_point_text(out, row, 0);
  ASSERT_EQ(line.size(), 40u);
  EXPECT_EQ(line.substr(0, 17), std::string(Alarm_list_item(LIST_ALARM_TYPE, 67)).substr(0, 17));
  EXPECT_EQ(line.substr(18, 15), (P(PH_VELKOR_UNIT) + "               ").substr(0, 15));
  EXPECT_STREQ(Alarm_row_source_text(out, row, 0), " 2");
  EXPECT_EQ(Col(row, 10), " 2");

  // An analog point at 01-1.2: column 8 drops the address's first character.
  Analog_input(4, 45.5f);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 2101, 4);  // rack controller 1, board 1, point 2

  const int cr = Configured(3, 73, 4);
  ASSERT_EQ(Col(cr, 10), "01-1.2");
  EXPECT_EQ(Col(cr, 8), "1-1.2");
  EXPECT_EQ(Col(cr, 7), Col(cr, 1).substr(18));
  EXPECT_EQ(Col(cr, 9), "");  // only type 206
  EXPECT_EQ(Col(cr, 16), P(PH_ERROR) + " 16");
}

TEST_F(AlarmLines, FileErrorLines) {
  Db_putval(2, syst_file_err, 3);
  ASSERT_EQ(Db_puts("store.udf", octl_generic_userfile, 2), DB_AOK);
  const int row = Fixed(225, 12);
  char expected[ALARM_TEXT_SIZE];
  snprintf(expected, sizeof expected, "%-22.22s %-17.17s", P(PH_PARSE_ERROR).c_str(), "store.udf");
  EXPECT_STREQ(Alarm_point_text(out, row, 0), expected);
  const int lst = Fixed(225, 11);
  snprintf(expected, sizeof expected, "%-22.22s %-17.17s", P(PH_UNABLE_TO_LOAD).c_str(),
           "device.lst");
  EXPECT_STREQ(Alarm_point_text(out, lst, 0), expected);
}

TEST_F(AlarmLines, RowFiltersAndPositions) {
  // Newest first: c (cleared at a time with a zero low byte), b (acknowledged
  // with a zero low byte), a (active).
  const int a = Fixed(72, 1), b = Fixed(72, 2), c = Fixed(72, 3);
  Db_putval(0x0200, alog_acknowledge, b + 1);
  Db_putval(0, alog_status, c + 1);
  Db_putval(0x12345600, alog_secs_cleared, c + 1);
  const std::string src[3] = {Col(a, 1), Col(b, 1), Col(c, 1)};
  struct {
    int filter, pos;
    std::string expected;
  } cases[] = {
      {FILTER_CLEARED, 1, src[2]},
      {FILTER_ACKED, 1, src[1]},
      {0, 1, src[0]},
      {0, 2, Col(DIM_ALRMS - 1, 1)},  // beyond the matching rows: the row after the walk
  };
  for (const auto& k : cases)
    EXPECT_EQ(std::string(Alarm_log_line_text(out, k.pos, 1, -1, k.filter)), k.expected)
        << k.filter << " " << k.pos;
  // A hidden configured row is skipped by the list.
  Analog_input(5, 50.0f);
  const int h = Configured(6, 73, 5);
  EXPECT_EQ(std::string(Alarm_log_line_text(out, 1, 1, -1, 0)), Col(h, 1));
  Db_putval(255, acfg_enable, 7);
  EXPECT_EQ(std::string(Alarm_log_line_text(out, 1, 1, -1, 0)), src[0]);
}

TEST_F(AlarmLines, AcknowledgementTexts) {
  const int row = Fixed(72, 1);
  EXPECT_EQ(Col(row, 13), P(PH_NO));
  Db_putval(0x0205, alog_acknowledge, row + 1);
  EXPECT_EQ(std::string(Alarm_ack_text(out, row, 1, 0)), P(PH_LVL) + " 2 " + P(PH_ACC) + "05");
  ASSERT_EQ(Db_puts("Manager", syst_auth_cs_name, 2), DB_AOK);
  EXPECT_STREQ(Alarm_ack_text(out, row, 3, 0), "Manager");
  EXPECT_EQ(Col(row, 13), "Manager");
  Db_putval(0x0005, alog_acknowledge, row + 1);
  EXPECT_EQ(std::string(Alarm_ack_text(out, row, 3, 0)), P(PH_LVL_ERR));
  EXPECT_EQ(Col(row, 3).substr(29), P(PH_ACK) + ": " + P(PH_YES));
  alm_lang = 3;
  Alarm_ack_text(out, row, 1, 0);
  EXPECT_EQ(alm_lang, 3);
}

TEST_F(AlarmLines, LimitColumnsSkipTheLeadingWordsOfConfiguredAlarms) {
  Analog_input(4, 45.5f);
  const int cr = Configured(3, 73, 4);
  char full[ALARM_TEXT_SIZE];
  Alarm_limit_text(full, 3, 73, 4, 0);
  EXPECT_EQ(Col(cr, 11), std::string(full).substr(9));
  const int fr = Fixed(72, 1);  // check kind 9: the whole text
  EXPECT_EQ(Col(fr, 11), P(PH_IF_ON));
  std::string three = P(PH_IF_ON);
  three.resize(29, ' ');
  EXPECT_EQ(Col(fr, 3), three + P(PH_ACK) + ": " + P(PH_NO));
}

TEST_F(AlarmLines, ConfiguredListPendingStates) {
  Analog_input(4, 45.5f);
  Config_row(0, 73, 2, 0, 40.0, 5, 1);
  Db_putval(2, acfg_node_type, 1);
  Db_putval(4, acfg_bpindex, 1);
  Db_putval(1, acfg_cursor);
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 0, 2)), Str_cat({"  ", P(PH_OK)}));
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 1, 2)), P(PH_ERROR_LOWER));
  // In the log with an active row of its type and arguments.
  Log_config_alarm(0, 455, 2, 1);
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 0, 2)), Str_cat({" ", P(PH_TRIP)}));
  Log_config_alarm(0, 0, 2, 0);
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 0, 2)), Str_cat({"  ", P(PH_OK)}));
  // A pending delay of 5 minutes, 100 s gone; one long over is repaired.
  Db_putval(Alarm_now() - 100, acfg_pend_start, 1);
  EXPECT_STREQ(Config_alarm_line_text(out, 0, 2), "  200");
  Db_putval(Alarm_now() - 400, acfg_pend_start, 1);
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 0, 2)), Str_cat({" ", P(PH_TRIP)}));
  EXPECT_EQ(Db_getval(acfg_pend_start, 1), 0);
  char limit[ALARM_TEXT_SIZE];
  EXPECT_STREQ(Config_alarm_line_text(out, 0, 3), Alarm_limit_text(limit, 0, 73, 4, 0));
  EXPECT_EQ(std::string(Config_alarm_line_text(out, 0, 1)).size(), 33u);
}

TEST_F(AlarmLines, DialTimes) {
  const int row = Fixed(72, 1);
  EXPECT_EQ(std::string(Alarm_dial_time_text(out, row, 2)), P(PH_NOT_SENT));
  Db_putval(1, alog_dial_status, row + 1, 3);
  EXPECT_EQ(std::string(Alarm_dial_time_text(out, row, 2)), P(PH_NOT_SELECTED));
  Db_putval(Alarm_now(), alog_secs_dialed, row + 1, 3);
  EXPECT_EQ(std::string(Alarm_dial_time_text(out, row, 2)), Col(row, 12));
}

}  // namespace
