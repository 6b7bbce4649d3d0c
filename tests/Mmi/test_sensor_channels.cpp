// The sensor channels of degree masters and defrost units: shared channels
// keep one kind, interlocks take their channel alone and digital, released
// channels return to "n/a", and the duty cycles keep minimum below maximum.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "tests/Mmi/put_fn_env.h"

void Put_DEGM_Channel_Num(int);
void Put_DEGM_Channel_Type(int);
void Set_degm_ash_duty_cycle(int);
void Put_DCU_Channel_Num(int);
void Put_DCU_Channel_Type(int);
void Put_DCU_Channel_Offset(int);

namespace {

class SensorChannels : public PutFnTest {
 protected:
  void SetUp() override {
    PutFnTest::SetUp();
    edit_state.cur_dim[DK_SG] = 1;
    edit_state.cur_dim[DK_CT] = 2;
  }
  static void Dm(int f, int ch, int type) {
    Db_raw_put(rfdm_sensor_channel, ch, 1, 2, f);
    Db_raw_put(rfdm_sensor_type, type, 1, 2, f);
  }
  static int32_t Dm_type(int f) { return Db_getval(rfdm_sensor_type, 1, 2, f); }
  static void Dc(int f, int ch) { Db_raw_put(rfdc_sensor_channel, ch, 1, 2, f); }
  static int32_t Dc_channel(int f) { return Db_getval(rfdc_sensor_channel, 1, 2, f); }
  static int32_t Dc_type(int ch) { return Db_getval(rfdc_sensor_type, ch); }
};

TEST_F(SensorChannels, DoorSwitchMakesItsChannelDigital) {
  Dm(1, 4, 1);
  Dm(3, 4, 2);
  Dm(2, 5, 1);
  Edit(rfdm_sensor_channel, 7, 4);
  Put_DEGM_Channel_Num(0);
  EXPECT_EQ(Db_getval(rfdm_sensor_channel, 1, 2, 7), 4);
  EXPECT_EQ(Dm_type(1), 3);
  EXPECT_EQ(Dm_type(3), 3);
  EXPECT_EQ(Dm_type(2), 1);
  // Another function on a used channel takes that channel's kind.
  Edit(rfdm_sensor_channel, 6, 5);
  Put_DEGM_Channel_Num(0);
  EXPECT_EQ(Dm_type(6), 1);
  // A kind set on one function goes to every function on its channel.
  Edit(rfdm_sensor_type, 1, 4);
  Put_DEGM_Channel_Type(0);
  EXPECT_EQ(Dm_type(1), 4);
  EXPECT_EQ(Dm_type(3), 4);
  EXPECT_EQ(Dm_type(2), 1);
}

TEST_F(SensorChannels, DutyCyclesKeepMinimumBelowMaximum) {
  struct Case {
    int o;
    int32_t other, v;
    const char* msg;  // null: stored
  };
  const Case cases[] = {
      {1, 50, 60, "Invalid: Greater than max."},
      {2, 45, 40, "Invalid: Less than min."},
      {1, 50, 50, nullptr},
      {4, 10, 30, nullptr},
      {5, 20, 21, "Invalid: Greater than max."},
      {6, 70, 69, "Invalid: Less than min."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "entry " << c.o << " value " << c.v);
    const int partner = c.o % 2 ? c.o + 1 : c.o - 1;
    Db_raw_put(rfdm_ash_duty_cycle, c.other, 1, 2, partner);
    Db_raw_put(rfdm_ash_duty_cycle, 7, 1, 2, c.o);
    edit_state.msg_line.text[0] = 0;
    Edit(rfdm_ash_duty_cycle, c.o, c.v);
    Set_degm_ash_duty_cycle(0);
    const std::string line = edit_state.msg_line.text;
    if (c.msg) {
      EXPECT_EQ(Db_getval(rfdm_ash_duty_cycle, 1, 2, c.o), 7);
      EXPECT_NE(line.find(c.msg), std::string::npos) << line;
    } else {
      EXPECT_EQ(Db_getval(rfdm_ash_duty_cycle, 1, 2, c.o), c.v);
    }
  }
}

TEST_F(SensorChannels, InterlockChannelsAreTheirsAlone) {
  struct Case {
    const char* what;
    int o, v;
    int32_t channel;  // of function o after the put
  };
  Dc(17, 6);
  Dc(1, 2);
  const Case cases[] = {
      {"case 1 on interlock 17's channel", 5, 6, 0},
      {"interlock 18 on evap in 1's channel", 18, 2, 0},
      {"interlock 18 on a free channel", 18, 9, 9},
      {"case 1 on a free channel", 5, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Edit(rfdc_sensor_channel, c.o, c.v);
    Put_DCU_Channel_Num(0);
    EXPECT_EQ(Dc_channel(c.o), c.channel);
  }
  EXPECT_EQ(Dc_type(9), 2);
  // Whatever kind is chosen for an interlock, its channel stays digital.
  Edit(rfdc_sensor_type, 18, 4);
  Put_DCU_Channel_Type(0);
  EXPECT_EQ(Dc_type(9), 2);
  Edit(rfdc_sensor_type, 5, 4);
  Put_DCU_Channel_Type(0);
  EXPECT_EQ(Dc_type(3), 4);
}

TEST_F(SensorChannels, ReleasedChannelBecomesNotApplicable) {
  Dc(9, 3);   // "Alarm 1" on channel 3
  Dc(12, 3);  // a later function on it too
  Db_raw_put(rfdc_sensor_type, 1, 3);
  Edit(rfdc_sensor_channel, 9, 5);
  Put_DCU_Channel_Num(0);
  EXPECT_EQ(Dc_channel(9), 5);
  EXPECT_EQ(Dc_type(3), 0);
  // An earlier function on the old channel keeps its kind.
  Dc(2, 4);
  Dc(10, 4);
  Db_raw_put(rfdc_sensor_type, 1, 4);
  Edit(rfdc_sensor_channel, 10, 7);
  Put_DCU_Channel_Num(0);
  EXPECT_EQ(Dc_type(4), 1);
  // Entering the channel a function already has keeps its kind.
  Db_raw_put(rfdc_sensor_type, 5, 7);
  Edit(rfdc_sensor_channel, 10, 7);
  Put_DCU_Channel_Num(0);
  EXPECT_EQ(Dc_type(7), 5);
}

TEST_F(SensorChannels, OffsetGoesToTheFunctionsChannel) {
  Dc(5, 8);
  Edit(rfdc_channel_offset, 5, 0);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  Set_fld_float(&edit_state.fld_val_buf, 1.5f);
  Put_DCU_Channel_Offset(0);
  EXPECT_FLOAT_EQ(Db_getfval(rfdc_channel_offset, 1, 8), 1.5f);
  EXPECT_EQ(fld.o, 5);
  // Without a channel nothing is stored.
  Edit(rfdc_channel_offset, 6, 0);
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  Set_fld_float(&edit_state.fld_val_buf, 2.5f);
  Put_DCU_Channel_Offset(0);
  for (int ch = 1; ch <= 11; ch++) {
    if (ch != 8) {
      EXPECT_FLOAT_EQ(Db_getfval(rfdc_channel_offset, 1, ch), 0.0f) << ch;
    }
  }
}

}  // namespace
