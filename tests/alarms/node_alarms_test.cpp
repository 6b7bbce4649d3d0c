// Alarm reports of field nodes: codes and bit maps to alarm types, the
// fixed-alarm rule, rack and case overrides, and reports that change nothing.
#include <cstring>
#include <vector>

#include "alarm_env.h"
#include "alarms/alarm_links.h"
#include "alarms/node_alarms.h"

namespace {

bool rack_counting = false;

class NodeAlarms : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    saved_ = alarm_up_link;
    rack_counting = false;
    alarm_up_link.rack_alarm_override_running = [](int) { return rack_counting; };
    alarm_up_link.case_soft_override_running = [](int, int, int) { return true; };
    // Rack 1 holds suction group 2.
    Db_putval(1, refr_num_of_sctn_grps_per_rack, 1);
    Db_putval(2, refr_sctn_grp_index, 1, 1);
  }
  void TearDown() override {
    alarm_up_link = saved_;
    AlarmTest::TearDown();
  }

  // A node report as the I/O network task (or the node itself) sends it.
  static void Report(int sender, std::vector<uint8_t> body) {
    msg_buf* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_ALARM, &m), 1);
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_ALARM;
    m->sndr = static_cast<uint16_t>(256 + sender);
    m->rcvr = Task_addr(1, ALARM_TASK_ID);
    m->cmdret = 2;
    m->len = static_cast<uint16_t>(body.size());
    for (size_t k = 0; k < body.size(); ++k) m->body[k] = body[k];
    ajsend(ALARM_TASK_ID, 3, &m);
    Run_pending_tasks();
  }
  // Node n bound to an address parameter at (g, c, ca).
  static void Bind(int n, int32_t owner, int g = 2, int c = 1, int ca = 1) {
    Db_putval(owner, boot_octl_pnum, n);
    Db_putval(g, boot_octl_dim1, n);
    Db_putval(c, boot_octl_dim2, n);
    Db_putval(ca, boot_octl_dim3, n);
  }
  // Node n of point type ZMX or RT (address-code and index maps) at a network
  // address.
  static void At_address(int32_t codes, int32_t index, int n, int address) {
    Db_raw_put(codes, address, n);
    Db_raw_put(index, n, address);
  }
  static void Rack_override(bool on) {
    Db_putval(on ? 1 : 0, refr_rack_alarm_override, 1);
    rack_counting = on;
  }
  static int Count() { return Db_getval(alog_count); }
  // Status of the log row holding configuration row r, -1 when none does.
  static int Row_status(int r) {
    for (int p = 1; p <= Count(); ++p)
      if (Db_getval(alog_config_index, p) == r) return Db_getval(alog_status, p);
    return -1;
  }

  alarm_up_links saved_{};
};

TEST_F(NodeAlarms, DcBitsInRackOverrideSkipSetBitsAndStillClear) {
  Bind(7, rfdc_addr);
  for (int j = 0; j < 4; ++j) {
    Config_row(j, 167 + j, 2, 0, 0, 0, 0);
    Db_putval(j, Alarm_type_of(167 + j)->setting, 7);
  }
  Report(213, {22, 7, 0x0F, 0, 0, 0});
  ASSERT_EQ(Count(), 4);
  Rack_override(true);
  Report(213, {22, 7, 0x05, 0, 0, 0});  // 167 and 169 set, 168 and 170 clear
  EXPECT_EQ(Count(), 4);
  EXPECT_EQ(Row_status(0), 1);
  EXPECT_EQ(Row_status(1), 0);
  EXPECT_EQ(Row_status(2), 1);
  EXPECT_EQ(Row_status(3), 0);
  Report(213, {22, 7, 0x0F, 0, 0, 0});  // set bits stay skipped
  EXPECT_EQ(Count(), 4);
  Rack_override(false);
  Report(213, {22, 7, 0x02, 0, 0, 0});
  EXPECT_EQ(Count(), 5);
  EXPECT_EQ(Db_getval(alog_lookup, 5), 168);
}

TEST_F(NodeAlarms, CompressorProtectionChangesOnlyWhatDiffers) {
  Bind(9, rfcp_bitz);
  Db_putval(2, almb_dirty_filter, 9);    // type 118, bit 7
  Db_putval(0, almb_motor_overload, 9);  // type 119, bit 6: level 0
  Report(213, {16, 9, 0xC0, 0, 0, 0});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(alog_lookup, 1), 118);
  EXPECT_EQ(Db_getval(almb_motor_overload_stat, 9), 0);
  Report(213, {16, 9, 0xC0, 0, 0, 0});  // bit equal to the status
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(alog_secs_cleared, 1), 0);
  Report(213, {16, 9, 0x00, 0, 0, 0});
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  EXPECT_EQ(Db_getval(almb_dirty_filter_stat, 9), 2);
  Report(213, {16, 10, 0x80, 0, 0, 0});  // node 10 is not a compressor protection node
  EXPECT_EQ(Count(), 1);
}

TEST_F(NodeAlarms, DmSensorFaultsClearWithoutTheValidBit) {
  Bind(11, rfdm_addr);
  const int32_t levels[6] = {almd_prod_sensr,  almd_coil_in_sensr, almd_coil_out_sensr,
                             almd_disch_sensr, almd_return_sensr,  almd_def_term_sensr};
  for (int32_t p : levels) Db_putval(2, p, 11);
  Report(213, {20, 11, 0x10, 0x3F, 0, 0, 0, 0});
  ASSERT_EQ(Count(), 6);
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(Db_getval(alog_lookup, p), 147 + p);
  Report(213, {20, 11, 0x00, 0x3F, 0, 0, 0, 0});  // faults not valid: all clear
  for (int p = 1; p <= 6; ++p) EXPECT_EQ(Db_getval(alog_status, p), 0) << p;
  EXPECT_EQ(Count(), 6);
}

TEST_F(NodeAlarms, DmTemperatureAlarmsCarryTheirValues) {
  Bind(11, rfdm_addr);
  Config_row(4, 141, 2, 0, 0, 0, 0);
  Db_putval(4, almd_case_hi_temp, 11);
  Config_row(5, 143, 2, 0, 0, 0, 0);
  Db_putval(5, almd_prod_hi_temp, 11);
  Report(213, {20, 11, 0x05, 0, 0x01, 0x2C, 0xFF, 0x9C});  // 30.0 and -10.0
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(Db_getval(alog_config_index, 1), 4);
  EXPECT_FLOAT_EQ(Db_getfval(alog_trip_value, 1), 30.0f);
  EXPECT_FLOAT_EQ(Db_getfval(alog_trip_value, 2), -10.0f);
}

TEST_F(NodeAlarms, RtcCodesMapToTheirTypes) {
  At_address(dbsy_octl_rt_bdpt_num, dbsy_octl_rt_bp_index, 4, 11);  // node 4 at address 11
  Db_putval(3, octl_rtc_ah_num, IDX_BPINDEX, 4);
  struct code_case {
    int code, type;  // type -1: ignored
  };
  const code_case cases[] = {{599, -1},  {636, -1},  {600, 86},  {631, 117},
                             {632, 126}, {633, 162}, {634, 163}, {635, 164}};
  int r = 0;
  for (const code_case& c : cases) {
    if (c.type < 0) continue;
    Config_row(r, c.type, 2, 0, 0, 0, 0);
    Alarm_parm_put(Alarm_type_of(c.type)->setting, 3, 0, 0, r++);
  }
  for (const code_case& c : cases) {
    const int before = Count();
    Report(11, {15, uint8_t(c.code >> 8), uint8_t(c.code), 1, 0x00, 0x7B});
    if (c.type < 0) {
      EXPECT_EQ(Count(), before) << c.code;
      continue;
    }
    ASSERT_EQ(Count(), before + 1) << c.code;
    EXPECT_EQ(Db_getval(alog_lookup, Count()), c.type) << c.code;
    EXPECT_FLOAT_EQ(Db_getfval(alog_trip_value, Count()), 12.3f) << c.code;
  }
  const int before = Count();
  Report(4, {15, 2, 88, 1, 0x00, 0x7B});  // address 4 holds no controller
  EXPECT_EQ(Count(), before);
}

TEST_F(NodeAlarms, GenericCodeMustBeInTheDeviceList) {
  Db_raw_put(octl_generic_file_idx, 1, 6);  // description slot 1, no hook load
  ASSERT_EQ(Db_putval(500, octl_generic_alarm_list, 6, 3), DB_AOK);  // position 2: code 500
  ASSERT_EQ(Db_putval(2, almg_generic_rivo, 6, 3), DB_AOK);
  Report(213, {26, 1, 6, 0x01, 0xF5, 0});  // code 501: not in the list
  EXPECT_EQ(Count(), 0);
  Report(213, {26, 1, 6, 0x01, 0xF4, 0});  // code 500 at position 2
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(alog_lookup, 1), 206);
  EXPECT_EQ(Db_getval(alog_arg1, 1), 6);
  EXPECT_EQ(Db_getval(alog_arg2, 1), 3);
}

// Case controllers report from their network address; the alarm belongs to
// the node at that address.
TEST_F(NodeAlarms, CaseControllerCodesAndOverrides) {
  Bind(5, rfzmx_addr);
  At_address(dbsy_octl_zmx_bdpt_num, dbsy_octl_zmx_bp_index, 5, 23);  // node 5 at address 23
  Db_putval(2, alma_sensor_fail, 5);
  Db_putval(2, alma_def_exceed, 5);
  Report(5, {2, 1, 101, 0, 0, 0});  // address 5 holds no controller
  EXPECT_EQ(Count(), 0);
  Report(23, {2, 1, 101, 0, 0, 0});  // gas-out sensor failure
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(alog_lookup, 1), 2);
  EXPECT_EQ(Db_getval(alog_arg1, 1), 5);
  EXPECT_EQ(Db_getval(alma_gas_fail_stat, 5), 1);
  Report(23, {2, 1, 112, 0, 0, 0});   // no type
  Report(121, {2, 1, 107, 0, 0, 0});  // no such address
  EXPECT_EQ(Count(), 1);
  // A soft override of the case keeps new alarms out; clears still pass.
  Db_putval(1, rfct_soft_alarm_override, 2, 1, 1);
  Report(23, {2, 1, 107, 0, 0, 0});
  EXPECT_EQ(Count(), 1);
  Report(23, {2, 0, 101, 0, 0, 0});
  EXPECT_EQ(Db_getval(alog_status, 1), 0);
  Db_putval(0, rfct_soft_alarm_override, 2, 1, 1);
  Report(23, {2, 1, 107, 0, 0, 0});
  EXPECT_EQ(Count(), 2);
  EXPECT_EQ(Db_getval(alog_lookup, 2), 7);
}

TEST_F(NodeAlarms, HighCaseTemperatureWaitsOutDefrost) {
  Bind(5, rfzmx_addr);
  At_address(dbsy_octl_zmx_bdpt_num, dbsy_octl_zmx_bp_index, 5, 5);
  Config_row(8, 1, 2, 0, 0, 0, 0);
  Db_putval(8, alma_hi_case_temp, 5);
  Db_putfval(41.5f, octl_case_temp, IDX_BPINDEX, 5);
  Db_putval(5, octl_regulator_status, IDX_BPINDEX, 5);
  Report(5, {2, 1, 105, 0, 0, 0});
  EXPECT_EQ(Count(), 0);
  Db_putval(1, octl_regulator_status, IDX_BPINDEX, 5);
  Report(5, {2, 1, 105, 0, 0, 0});
  ASSERT_EQ(Count(), 1);
  EXPECT_EQ(Db_getval(alog_config_index, 1), 8);
  EXPECT_FLOAT_EQ(Db_getfval(alog_trip_value, 1), 41.5f);
}

}  // namespace
