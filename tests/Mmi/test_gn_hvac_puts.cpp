// The puts of the vendor rooftop units run as generic devices, the jump to
// the imported sensor inputs and to the lost-packet statistics, and the
// rescan notice of the outdoor temperature switch.
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/edit/fld_val.h"
#include "Mmi/edit/msgbox.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/gn_env.h"

// Each test gives air handler AH a generic device, enters a value in the field buffer and runs a
// put, either by its id or directly. It then checks the outcome in up to three places: the stored
// parameter values, the captured node messages, and the screen or message box the put leads to.
// Tests that loop over cases clear the captured messages and the node request before a put that
// should write, so that one case can't pass on the message of another.
void Clear_munter_fault(int);
void Put_lennox_schedule_control(int);
void Put_lennox_App_Mode(int);
void Put_lennox_Econ_Mode(int);

namespace {

// This is a reference, so clearing it between cases empties the shared capture vector itself and
// not a copy.
std::vector<std::vector<uint8_t>>& sent = gn_sent;

class GnHvacPuts : public GnTest {
 protected:
  static constexpr int AH = 2;
  // The air handler's address is set to NODE, and the description file index is SLOT + 1 because
  // the database counts descriptions from 1 while device_slots counts from 0.
  void SetUp() override {
    GnTest::SetUp();
    Capture_node_messages();
    edit_state.cur_dim[DK_AH] = AH;
    edit_state.cur_dim[DK_OCTL] = NODE;
    edit_state.cur_dim[DK_DFILE] = SLOT + 1;
    edit_state.msgbox = msgbox_rec{};
    Db_raw_put(hvgn_addr, NODE, AH);
    On(21069);
  }
  // The capture hook, the device state and the open request are globals that outlive the fixture,
  // so they are reset before the base class cleans up.
  void TearDown() override {
    node_msg_capture = nullptr;
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    GnTest::TearDown();
  }
  static void Entered(int32_t v) {
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = v;
  }
  // The write body of parameter p (1-based) with value v, as the device gets it.
  static std::vector<uint8_t> Write(int p, int32_t v) {
    // Gn_write_body takes the parameter from 0, hence p - 1. The expected bytes come from the same
    // builder the device code offers, so a comparison proves the parameter and value of a message
    // but not its byte layout.
    uint8_t body[13];
    const int n = Gn_write_body(body, GN_WRITE, p - 1, SLOT, v);
    return std::vector<uint8_t>(body, body + n);
  }
  static int32_t Stored(int p) { return Db_getval(octl_generic_value, NODE, p); }
  // The field leads nowhere until a put names its Enter screen.
  int32_t Enter_after(int id) {
    // Clearing the target first lets a result of 0 mean that the put named no screen.
    fld.enter = 0;
    Call_put_func(id);
    return fld.enter;
  }
};

TEST_F(GnHvacPuts, TheirIdsRunTheirOwnFunctions) {
  for (int id :
       {PUF_Set_generic_bdpt_screen, PUF_Goto_PI_device_lost_stats, PUF_set_rescan_required_msg,
        PUF_Put_gn_hvac_hum_snsr, PUF_Put_munter_fan_control, PUF_Clear_munter_fault,
        PUF_Put_lennox_schedule_control, PUF_Put_lennox_App_Mode, PUF_Put_lennox_Econ_Mode})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GnHvacPuts, MuntersFanControlSetsTheModeAndWritesTheFanEnable) {
  Parm(29, 'I', 'W', 0);
  device_slots[SLOT].param_max[28] = 1;
  // Parameter 50 holds the mode and 29 the fan enable. Entering 1 gives mode 1 with enable 1, and
  // 2 gives mode 2 with enable 0. Entering 0 takes mode 2 back to 0 but leaves mode 5 alone, and 3
  // is ignored; neither writes anything.
  struct {
    int32_t before, entered, mode, enable;  // enable -1: nothing written
  } cases[] = {{0, 1, 1, 1}, {0, 2, 2, 0}, {2, 0, 0, -1}, {5, 0, 5, -1}, {1, 3, 1, -1}};
  for (const auto& c : cases) {
    Value(50, c.before);
    // The 7 is neither enable value, so a parameter 29 that was not touched can be told from one
    // set to 0 or 1.
    Value(29, 7);
    sent.clear();
    node_reply_state.mmi_node_request = {};
    Entered(c.entered);
    Call_put_func(PUF_Put_munter_fan_control);
    EXPECT_EQ(Stored(50), c.mode) << c.before << " " << c.entered;
    EXPECT_EQ(edit_state.fld_val_buf.value, c.entered);
    if (c.enable < 0) {
      EXPECT_TRUE(sent.empty()) << c.entered;
      EXPECT_EQ(Stored(29), 7);
    } else {
      EXPECT_EQ(Stored(29), c.enable) << c.entered;
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0], Write(29, c.enable));
    }
  }
}

TEST_F(GnHvacPuts, MuntersFaultResetWritesParameter35) {
  Clear_munter_fault(0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], Write(35, 1));
}

TEST_F(GnHvacPuts, HumiditySensorGoesToTheDesignatedParameter) {
  // Words 12 and 13 name the parameters of sensors 1 and 2, and the field's pnum carries the
  // sensor number. Sensor 1 thus stores its entry 3 in parameter 40, and sensor 2 its entry 4 in
  // 41.
  device_slots[SLOT].designations.shared[12] = 40;
  device_slots[SLOT].designations.shared[13] = 41;
  for (int sensor : {1, 2}) {
    fld.pnum = static_cast<uint16_t>(sensor);
    Entered(sensor + 2);
    Call_put_func(PUF_Put_gn_hvac_hum_snsr);
  }
  EXPECT_EQ(Stored(40), 3);
  EXPECT_EQ(Stored(41), 4);
  // A description without the designation stores nothing.
  device_slots[SLOT].designations.shared[12] = 0;
  fld.pnum = 1;
  Entered(9);
  Call_put_func(PUF_Put_gn_hvac_hum_snsr);
  EXPECT_EQ(Stored(40), 3);
}

TEST_F(GnHvacPuts, LennoxScheduleStateFollowsControlAndNightSetback) {
  Parm(1, 'I', 'W', 0);
  device_slots[SLOT].param_max[0] = 9;
  Rows({1});
  fld.o = 1;
  // Control 1 gives state 1 whatever the other two say. Control 2 gives 1 when night setback and
  // case lights are both on, and 0 when either is off. Control 0 gives 0 even with both on.
  struct {
    int32_t control, setback, lights, state;
  } cases[] = {{1, 0, 0, 1}, {2, 1, 1, 1}, {2, 1, 0, 0}, {2, 0, 1, 0}, {0, 1, 1, 0}};
  for (const auto& c : cases) {
    Db_raw_put(octl_gsp_nite_setbk, c.setback, NODE);
    Db_raw_put(octl_gsp_case_lites_state, c.lights, NODE);
    sent.clear();
    node_reply_state.mmi_node_request = {};
    Entered(c.control);
    Put_lennox_schedule_control(0);
    EXPECT_EQ(Stored(1), c.control);
    EXPECT_EQ(Stored(4), c.state) << c.control << c.setback << c.lights;
    // The put may send more than one message and the state is expected last; back() on an empty
    // vector would be undefined, so the test stops here first.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Write(3, c.state));
  }
}

TEST_F(GnHvacPuts, LennoxApplicationModeStoresTheListedValue) {
  Parm(1, 'I', 'W', 0, 1);
  List(1, {{0, "Auto"}, {3, "Heat"}, {7, "Cool"}});
  // The entry is a position in the list counted from 0, so 2 picks the third item and stores its
  // value 7.
  Entered(2);
  Put_lennox_App_Mode(0);
  EXPECT_EQ(Stored(1), 7);
  Entered(3);  // past the list
  Put_lennox_App_Mode(0);
  EXPECT_EQ(Stored(1), 7);
}

TEST_F(GnHvacPuts, LennoxEconomiserModeByModeAndOutdoorChecks) {
  Parm(3, 'I', 'W', 0);
  device_slots[SLOT].param_max[2] = 9;
  Rows({3});
  fld.o = 1;
  Value(4, 1);  // outdoor temperature checked between 40 and 70
  Value(5, 70);
  Value(6, 40);
  // Modes 0, 1 and 2 write 1, 0 and 2 without regard to the temperature. Mode 3 compares it with
  // the limits: 55 lies between 40 and 70 and gives 1, while 80 and 30 give 0.
  struct {
    int32_t mode, outside, written;
  } cases[] = {{0, 55, 1}, {1, 55, 0}, {2, 55, 2}, {3, 55, 1}, {3, 80, 0}, {3, 30, 0}};
  Db_raw_put(glob_outside_air_temp, 9);
  Db_raw_put(dbsy_anlg_si_bdpt_num, 305, 9);  // the sensor's address: configured
  for (const auto& c : cases) {
    Db_raw_put(anlg_current_value, c.outside * 10, 9);  // tenths
    // No case writes -1, so the value shows that modes 0 to 2 leave parameter 64 alone.
    Value(64, -1);
    sent.clear();
    node_reply_state.mmi_node_request = {};
    Entered(c.mode);
    Put_lennox_Econ_Mode(0);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back(), Write(63, c.written)) << c.mode << " " << c.outside;
    EXPECT_EQ(Stored(64), c.mode == 3 ? c.written : -1) << c.mode;
  }
}

TEST_F(GnHvacPuts, SensorInputJumpNeedsAValidDeviceOnItsSetupScreens) {
  const int32_t inputs = Find_screen_moi(110802);
  struct {
    int32_t screen;
    bool jumps;
  } cases[] = {{21070, true},   {21080, true}, {11203, false},
               {120502, false}, {90351, true}, {10001, false}};
  for (const auto& c : cases) {
    On(c.screen);
    EXPECT_EQ(Enter_after(PUF_Set_generic_bdpt_screen), c.jumps ? inputs : 0) << c.screen;
  }
  // Screen 21070 did jump above; with address 0 the air handler has no device and the same put
  // leads nowhere.
  Db_raw_put(hvgn_addr, 0, AH);
  On(21070);
  EXPECT_EQ(Enter_after(PUF_Set_generic_bdpt_screen), 0);
}

TEST_F(GnHvacPuts, LostStatisticsOnlyBehindTheBackDoor) {
  screen_state.back_door_open = 0;
  EXPECT_EQ(Enter_after(PUF_Goto_PI_device_lost_stats), 0);
  screen_state.back_door_open = 1;
  EXPECT_EQ(Enter_after(PUF_Goto_PI_device_lost_stats), Find_screen_moi(80257));
  // The flag is global and must not stay open for the tests that follow.
  screen_state.back_door_open = 0;
}

TEST_F(GnHvacPuts, OutdoorTemperatureSwitchTellsOfTheRescanAndStores) {
  fld.pnum = hvac_out_temp_enable;
  Entered(1);
  Call_put_func(PUF_set_rescan_required_msg);
  EXPECT_NE(std::string(edit_state.msgbox.text).find("Rescan must be performed"),
            std::string::npos);
  EXPECT_EQ(Db_getval(hvac_out_temp_enable, IDX_CTX, edit_state.cur_dim), 1);
  EXPECT_EQ(edit_state.msgbox.answer, Close_box_on_digit);
}

}  // namespace
