// The settings pages of field nodes drawn and edited through the screen
// engine: the rooftop controller's heating and dehumidification pages ask
// the controller for their points on entry, and on the sensor-channel pages
// of degree masters and defrost units, the anti-sweat page and the rooftop
// sensor-input page a value typed on a line goes through that line's checks.
#include <algorithm>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "tests/Mmi/mmi_env.h"

namespace {

std::vector<std::vector<uint8_t>> bodies;
std::vector<uint16_t> receivers;

class NodeSettingScreens : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    bodies.clear();
    receivers.clear();
    node_msg_capture = [](const msg_buf* m) {
      bodies.push_back({m->body, m->body + m->len});
      receivers.push_back(m->rcvr);
    };
    this_unit_addr = 1;
    this_QX_addr = 2;
    node_reply_state.mmi_node_request = {};
    for (int32_t p = dbsy_digi_oi_bdpt_num; p <= dbsy_octl_gn_bdpt_num; p++)
      Db_putdefault(p, IDX_BPINDEX, IDX_ALL);
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
    edit_state.cur_dim[DK_AH] = 1;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    node_reply_state.mmi_node_request = {};
    this_unit_addr = this_QX_addr = 0;
    MmiTest::TearDown();
  }
  static void Key(int code) {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    m->kind = MSG_KEY;
    m->word2 = static_cast<uint16_t>(code);
    m->fc = FC_NONE;
    m->sndr = m->rcvr = 0;
    m->trans = 0;
    m->cmdret = 0;
    m->len = 0;
    Mmi_task(m);
  }
  // Moves the cursor down n lines, types the text and presses Enter.
  static void Enter_on(int down, const std::string& text) {
    for (int i = 0; i < down; i++) Key(KEY_DOWN);
    for (char c : text) Key(c);
    Key(KEY_ENTER);
    Refresh_screen();
  }
  // An air handler run by a rooftop controller at node 7.
  static void Rooftop(int cool, int heat) {
    Db_raw_put(hvac_num_of_ahu, 1);
    Db_raw_put(hvac_ahu_exists, 1, 1);
    Db_raw_put(hvac_cntl_mthd, 2, 1);
    Db_raw_put(hvcl_num_of_cool_stages, cool, 1);
    Db_raw_put(hvht_num_of_aux_heat_stages, heat, 1);
    Db_raw_put(rtc_addr, 5, 1);
    Db_raw_put(dbsy_octl_rt_bdpt_num, 7, 5);  // board point 5 at node 7
  }
  static int32_t Dm(int32_t p, int f) { return Db_getval(p, 1, 2, f); }
  static bool Holds(const std::vector<uint8_t>& b, std::initializer_list<int> ids) {
    return std::all_of(ids.begin(), ids.end(),
                       [&](int id) { return std::count(b.begin(), b.end(), id) > 0; });
  }
};

// Entering a settings page sends one read of its points to the controller.
TEST_F(NodeSettingScreens, RooftopSettingsPagesReadTheirPointsOnEntry) {
  struct Case {
    int32_t screen;
    int cool, heat, dehum;
    const char* title;
    int label_row;
    const char* label;
    std::initializer_list<int> ids;
  } cases[] = {
      {20232,
       0,
       2,
       0,
       "Heating Settings",
       9,
       "Differential",
       {175, 176, 177, 181, 186, 178, 194, 173}},
      {20332,
       2,
       0,
       1,
       "Dehumidify Settings",
       7,
       "Low Limit",
       {199, 204, 197, 247, 198, 248, 196, 249, 207}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    bodies.clear();
    receivers.clear();
    node_reply_state.mmi_node_request = {};
    Rooftop(c.cool, c.heat);
    Db_raw_put(hvdh_type, c.dehum, 1);
    Go(c.screen);
    EXPECT_NE(Row(1).find(c.title), std::string::npos) << Row(1);
    EXPECT_EQ(Row(c.label_row).substr(1, std::string(c.label).size()), c.label);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(receivers[0], 2 * 256 + 7);
    EXPECT_TRUE(Holds(bodies[0], c.ids));
    Go(10001);
  }
}

// The humidity or the dewpoint target line by the kind of control.
TEST_F(NodeSettingScreens, DehumidifyPageShowsTheTargetOfItsControl) {
  Rooftop(2, 0);
  Db_raw_put(hvdh_type, 1, 1);
  Db_raw_put(wkrt_dehum_humid_tgt, 455);
  Db_raw_put(wkrt_dehum_dewpt_tgt, 512);
  for (int method : {0, 2}) {
    Db_raw_put(hvdh_cntl_mthd, method, 1);
    Go(20332);
    const std::string shown = Row(4);
    EXPECT_NE(shown.find(method == 0 ? "45.5" : "51.2"), std::string::npos) << shown;
    EXPECT_EQ(shown.find(method == 0 ? "51.2" : "45.5"), std::string::npos) << shown;
    Go(10001);
  }
}

// The door switch on channel 4 makes the functions on channel 4 digital.
TEST_F(NodeSettingScreens, DegreeMasterDoorChannelMakesItsFunctionsDigital) {
  Db_raw_put(rfdm_sensor_channel, 4, 1, 2, 1);
  Db_raw_put(rfdm_sensor_type, 1, 1, 2, 1);
  Db_raw_put(rfdm_sensor_channel, 4, 1, 2, 3);
  Db_raw_put(rfdm_sensor_type, 2, 1, 2, 3);
  Db_raw_put(rfdm_sensor_channel, 2, 1, 2, 2);
  Db_raw_put(rfdm_sensor_type, 2, 1, 2, 2);
  Go(11081);
  EXPECT_EQ(Row(5).substr(1, 7), "Product");
  EXPECT_EQ(Row(5).substr(16, 4), "   4") << Row(5);
  Enter_on(6, "4");  // the door switch, seventh line
  EXPECT_EQ(Dm(rfdm_sensor_channel, 7), 4);
  EXPECT_EQ(Dm(rfdm_sensor_type, 1), 3);
  EXPECT_EQ(Dm(rfdm_sensor_type, 3), 3);
  EXPECT_EQ(Dm(rfdm_sensor_type, 2), 2);
  EXPECT_EQ(Row(5).substr(23, 4), "   3") << Row(5);
}

// A minimum duty cycle above its maximum is refused with the message.
TEST_F(NodeSettingScreens, AntiSweatMinimumAboveMaximumIsRefused) {
  Db_raw_put(rfdm_ash_duty_cycle, 50, 1, 2, 2);
  Go(11083);
  EXPECT_EQ(Row(5).substr(1, 8), "Heater 1");
  Enter_on(0, "60");
  EXPECT_EQ(Dm(rfdm_ash_duty_cycle, 1), 0);
  EXPECT_NE(Row(23).find("Invalid: Greater than max."), std::string::npos) << Row(23);
  Enter_on(0, "40");
  EXPECT_EQ(Dm(rfdm_ash_duty_cycle, 1), 40);
}

// A case sensor cannot take an interlock's channel; a free one is taken.
TEST_F(NodeSettingScreens, DefrostUnitCaseSensorKeepsOffTheInterlockChannel) {
  Db_raw_put(rfdc_sensor_channel, 6, 1, 2, 17);
  Go(11094);
  EXPECT_EQ(Row(9).substr(1, 6), "Case 1");
  EXPECT_EQ(Row(5).substr(1, 10), "Evap in  1");
  Enter_on(4, "6");  // Case 1
  EXPECT_EQ(Db_getval(rfdc_sensor_channel, 1, 2, 5), 0);
  Enter_on(0, "3");
  EXPECT_EQ(Db_getval(rfdc_sensor_channel, 1, 2, 5), 3);
}

// Slot 3 cannot be CO2; slot 2 can, and its state is cleared.
TEST_F(NodeSettingScreens, SensorInputCo2OnlyOnSlotTwo) {
  Rooftop(2, 0);
  Db_raw_put(rtc_si_config, 1, 1, 2);
  Go(21040);
  EXPECT_EQ(Row(7).substr(1, 3), "SI3");
  Enter_on(2, "9");  // slot 3
  EXPECT_NE(Db_getval(rtc_si3_type_cfg, 1), 9);
  Key(KEY_UP);
  Enter_on(0, "9");  // slot 2
  EXPECT_EQ(Db_getval(rtc_si2_type_cfg, 1), 9);
  EXPECT_EQ(Db_getval(rtc_si_config, 1, 2), 0);
  EXPECT_NE(Row(6).find("CO2"), std::string::npos) << Row(6);
}

}  // namespace
