// Global schedule groups handed to generic devices: the window of 40 nodes
// per phase, the repeats of a change, local control, and the defrost series.
#include <cstring>
#include <map>
#include <vector>

#include "../Database/image_fixture.h"
#include "Database/engine/index_codes.h"
#include "control/calc/gsp_devices.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "platform/clock.h"
#include "slib/datetime.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

namespace {

std::map<int, int> sends;  // node address -> messages

class GspDevices : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    Clock_use_virtual(true, 1238335507);
    Tasking_reset();
    Gn_reset();
    Generic_values_reset();
    sends.clear();
    node_msg_capture = [](const msg_buf* m) { sends[m->rcvr & 0xFF]++; };
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 1;
    Clear_device_slot(0);
    device_desc_slot& s = device_slots[0];
    s.param_count = 10;
    s.designations.light_parm = 2;
    s.designations.defrost_start_parm = 3;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    Gn_reset();
    Clear_device_slot(0);
    Tasking_reset();
    Clock_use_virtual(false);
    ImageTest::TearDown();
  }
  // Nodes 1..n at addresses 1..n with slot 1, following group 1 for usage.
  static void Nodes(int n, int32_t group_field, int usage, int active) {
    for (int i = 1; i <= n; ++i) {
      Db_raw_put(dbsy_octl_gn_bdpt_num, i, i);
      Db_raw_put(octl_generic_file_idx, 1, i);
      Db_putval(1, group_field, i);
    }
    Db_putval(1, gsp_count);
    Db_putval(usage, gsp_usage, 1);
    Db_putval(active, gsp_active, 1, 1);
  }
};

TEST_F(GspDevices, FortyNodesPerPhaseEachChangeTwice) {
  Nodes(50, octl_gsp_case_lites, 1, 1);
  Db_putval(1, octl_gsp_case_lites_ctrl, 7);  // local control: counted, not sent
  std::vector<int> per_phase;
  for (int call = 0; call < 4; ++call) {
    sends.clear();
    Generic_values_update();
    per_phase.push_back(static_cast<int>(sends.size()));
  }
  EXPECT_EQ(per_phase, (std::vector<int>{39, 10, 0, 0}));
  EXPECT_EQ(Db_getval(octl_gsp_case_lites_state, 7), 1);
  EXPECT_EQ(Db_getval(octl_gsp_case_lites_sent, 7), 1);
  EXPECT_EQ(sends.count(41), 0u);  // the last phase's nodes were 41..50
  for (int call = 0; call < 8; ++call) Generic_values_update();
  sends.clear();
  for (int call = 0; call < 4; ++call) Generic_values_update();
  EXPECT_TRUE(sends.empty());  // twice each, then nothing until a change
  EXPECT_EQ(Db_getval(octl_gsp_case_lites_sent, 1), 2);
  Db_putval(0, gsp_active, 1, 1);
  Generic_values_update();
  EXPECT_EQ(sends.size(), 39u);
  EXPECT_EQ(Db_getval(octl_gsp_case_lites_sent, 1), 1);
}

TEST_F(GspDevices, ADefrostGroupDeliversThreeStartsAlsoAfterRefusedWrites) {
  Nodes(1, octl_gsp_defrost, 4, 1);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 65500, 1);  // no address yet: every write refused
  for (int call = 0; call < 8; ++call) Generic_values_update();
  EXPECT_TRUE(sends.empty());
  EXPECT_EQ(Db_getval(octl_gsp_defrost_sent, 1), 0);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 1, 1);
  // The two-minute window at one call every 10 s: phase 1 comes every 40 s.
  char last[DATE_TEXT_SIZE] = "";
  for (int call = 0; call < 12; ++call) {
    const int before = sends[1];
    Generic_values_update();
    if (sends[1] != before)
      Format_date_time(last, nullptr, 15, Db_getval(syst_mmiunits_date),
                       Db_getval(syst_mmiunits_time));
    Clock_advance_ms(10000);
  }
  EXPECT_EQ(sends[1], 3);
  EXPECT_EQ(Db_getval(octl_gsp_defrost_sent, 1), 3);
  char when[DATE_TEXT_SIZE] = "";
  Db_gets(when, gsp_def_starttime, 1);
  EXPECT_STREQ(when, last);  // the time of the last start
  // The call after the third re-arms; a group still active starts a new series.
  for (int call = 0; call < 8; ++call) Generic_values_update();
  EXPECT_EQ(sends[1], 4);
  // A group without a result (2) is passed over.
  Db_putval(2, gsp_active, 1, 1);
  sends.clear();
  for (int call = 0; call < 8; ++call) Generic_values_update();
  EXPECT_TRUE(sends.empty());
}

// Night setback three times by the device's kind; the shutdown of an air
// handler goes into its model's start/stop parameter, not to the network.
TEST_F(GspDevices, SetbackAndShutdownByTheKindOfDevice) {
  device_slots[0].designations.nightsb_parm = 4;
  Nodes(2, octl_gsp_nite_setbk, 2, 1);
  Db_putval(1, octl_generic_category, 1, 1);  // case controllers
  Db_putval(1, octl_case_nsb_ctrl, 2);        // node 2 under local control
  for (int call = 0; call < 16; ++call) Generic_values_update();
  EXPECT_EQ(sends[1], 3);
  EXPECT_EQ(sends.count(2), 0u);
  EXPECT_EQ(Db_getval(octl_gsp_nite_setbk_sent, 2), 3);

  struct row {
    const char* id;
    int p;
  } rows[] = {
      {"MUN168_010x", 49}, {"LENNOX_010x", 67}, {"GT440016_000x", 102}, {"GT441216_001x", 104}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.id);
    Generic_values_reset();
    sends.clear();
    strncpy(device_slots[0].device_id, r.id, sizeof device_slots[0].device_id - 1);
    Nodes(1, octl_gsp_start_stop, 3, 1);
    Db_putval(0, octl_gsp_start_stop_state, 1);
    Db_putval(8, octl_generic_category, 1, 1);  // air handlers
    Db_putval(0, octl_generic_value, 1, r.p);
    Generic_values_update();
    EXPECT_EQ(Db_getval(octl_generic_value, 1, r.p), 1);
    EXPECT_TRUE(sends.empty());
    EXPECT_EQ(Db_getval(octl_gsp_start_stop_sent, 1), 1);
  }
}

}  // namespace
