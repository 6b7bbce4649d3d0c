// Put functions of the rooftop controller screens: the initialisation range,
// the damper methods of the initialisation dialog, the remote setpoint input,
// the heat lockout and the context-only stores.
#include <string>

#include "Database/dimkinds.h"
#include "Mmi/act/rtc_puts.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "tests/Mmi/put_fn_env.h"

// Checks what the put functions leave in the database after an entry. The fixture selects air
// handler 1; a test places a typed value in the edit buffers with Edit or Edit_float, calls the
// function and reads the parameter back. Where an entry may be refused, an old value that differs
// from it is stored first and has to survive. The functions are declared here by hand, so a
// changed signature must be changed here too.
void Set_RTC_init_start(int);
void Set_RTC_init_stop(int);
void Popup_RTC_init_dialog(int);
void Save_RTC_remote_setpoint_adj(int);
void Put_RTC_heat_lockout(int);
void Clear_fan_lockout(int);

namespace {

class RtcPuts : public PutFnTest {
 protected:
  void SetUp() override {
    PutFnTest::SetUp();
    edit_state.cur_dim[DK_AH] = 1;
  }
};

// An entry is limited to the number of units and then drags the other end along if the order would
// break. With 3 units, start 5 becomes 3 and lifts stop from 2 to 3, while stop 1 pulls start from
// 3 down to 1.
TEST_F(RtcPuts, InitRangeStaysWithinTheUnitsAndInOrder) {
  Db_raw_put(hvac_num_of_ahu, 3);
  struct Case {
    void (*put)(int);
    int32_t start0, stop0, v;
    int32_t start, stop;
  };
  const Case cases[] = {
      {Set_RTC_init_start, 1, 2, 5, 3, 3},
      {Set_RTC_init_start, 1, 3, 2, 2, 3},
      {Set_RTC_init_stop, 3, 3, 1, 1, 1},
      {Set_RTC_init_stop, 1, 1, 9, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "v " << c.v);
    Db_raw_put(octl_init_start, c.start0);
    Db_raw_put(octl_init_stop, c.stop0);
    Edit(octl_init_start, 0, c.v);
    c.put(0);
    EXPECT_EQ(Db_getval(octl_init_start), c.start);
    EXPECT_EQ(Db_getval(octl_init_stop), c.stop);
  }
}

TEST_F(RtcPuts, InitDialogFillsEachUnitsDamperMethod) {
  Db_raw_put(hvac_num_of_ahu, 3);
  Db_raw_put(hvac_ahu_exists, 1, 1);
  Db_raw_put(hvac_ahu_exists, 1, 3);
  Db_raw_put(hvdm_cntl_mthd, 3, 1);
  Db_raw_put(hvdm_cntl_mthd, 2, 2);
  Db_raw_put(hvdm_cntl_mthd, 1, 3);
  Db_raw_put(hvdm_co2_override, 1, 3);
  // A marker: unit 2 has a damper method but is not set as existing, so a loop that skipped the
  // existence test would overwrite the 77.
  Db_raw_put(rtc_init_damp_cntl_mthd, 77, 2);
  Popup_RTC_init_dialog(0);
  EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, 1), 4);   // older controller
  EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, 2), 77);  // no such unit
  EXPECT_EQ(Db_getval(rtc_init_damp_cntl_mthd, 3), 5);   // CO2 override adds 4
}

TEST_F(RtcPuts, RemoteSetpointInputInUseIsRefused) {
  struct Case {
    const char* what;
    int32_t v, clht, dh_type, dh_mthd, dh_use;
    bool stored;
  };
  const Case cases[] = {
      {"input 1 free", 1, 0, 0, 0, 0, true},
      {"input 1 used by the control sensor", 1, 2, 0, 0, 0, false},
      {"input 2 used by dehumidification", 2, 0, 1, 0, 0, false},
      {"input 2 with the dehumidity sensor elsewhere", 2, 0, 1, 0, 2, true},
      {"none", 0, 4, 1, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 9 is none of the typed values 0, 1 and 2, so a refused entry can be told from a stored one.
    Db_raw_put(rtc_target_adjust_input, 9, 1);
    Db_raw_put(hvac_clht_sensor_use, c.clht, 1);
    Db_raw_put(hvdh_type, c.dh_type, 1);
    Db_raw_put(hvdh_cntl_mthd, c.dh_mthd, 1);
    Db_raw_put(hvdh_sensor_use, c.dh_use, 1);
    Edit(rtc_target_adjust_input, 0, c.v);
    Save_RTC_remote_setpoint_adj(0);
    EXPECT_EQ(Db_getval(rtc_target_adjust_input, 1), c.stored ? c.v : 9);
    if (!c.stored) {
      EXPECT_EQ(std::string(edit_state.msg_line.text).rfind("Sensor in use", 0), 0u);
    }
  }
}

TEST_F(RtcPuts, HeatLockoutOnlyWithinItsRange) {
  struct Case {
    float v;
    bool stored;
  };
  // The lower limit is exclusive and the upper one inclusive: 0 is refused, 100 is stored.
  const Case cases[] = {{0.0f, false}, {101.0f, false}, {100.0f, true}, {0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    Db_putfval(55.0f, hvht_aux_amb_lockout_sp, 1);
    Edit_float(hvht_aux_amb_lockout_sp, 0, c.v);
    Put_RTC_heat_lockout(0);
    EXPECT_FLOAT_EQ(Db_getfval(hvht_aux_amb_lockout_sp, 1), c.stored ? c.v : 55.0f);
  }
}

// Item 3 on page 2 with 4 fields a page would address entry 3 + 4 = 7. The store has to go to air
// handler 2 of the context instead, and the field must have its item 3 back afterwards.
TEST_F(RtcPuts, ContextStoresIgnoreTheItemOffset) {
  edit_state.cur_dim[DK_AH] = 2;
  screen_state.flds_per_page = 4;
  screen_state.page_num = 2;
  Edit(hvac_clht_sensor_use, 3, 4);
  Put_mmi_fld_ignoring_override(0);
  EXPECT_EQ(Db_getval(hvac_clht_sensor_use, 2), 4);
  EXPECT_EQ(Db_getval(hvac_clht_sensor_use, 7), 0);
  EXPECT_EQ(fld.o, 3);
  Clear_fan_lockout(0);
  EXPECT_EQ(Db_getval(hvac_fan_status, 2), 2);
}

}  // namespace
