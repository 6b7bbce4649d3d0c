// Values of the generic-device screens.
#include <string>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db_runtime.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "tests/Mmi/gn_env.h"

namespace {

class GetGnValues : public GnTest {
 protected:
  void SetUp() override {
    GnTest::SetUp();
    edit_state.cur_dim[DK_OCTL] = NODE;
    edit_state.cur_dim[DK_DFILE] = SLOT + 1;
    // The current evaporator is the device's case.
    screen_state.lists.evap_list[1] = {6, 1, 2, 1, 0};
    screen_state.lists.current_evaporator = 1;
    Db_raw_put(rfgn_addr, NODE, 1, 2, 1);
    fld.o = 1;
    screen_state.flds_per_page = 10;
  }
  std::string Trimmed(int id) {
    std::string t = Get(id);
    return t.erase(0, t.find_first_not_of(' '));
  }
};

TEST_F(GetGnValues, TheirIdsRunTheirOwnFunctions) {
  for (int id : {5589, 5590, 5623, 5624, 5625, 5626, 5627, 5628, 5629, 5630, 5631,
                 5633, 5634, 5635, 5637, 5657, 5659, 5660, 5666, 5667, 5703, 5707,
                 5708, 5709, 5710, 5711, 5715, 5717, 5720, 5725, 5731})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// With °C a tenths temperature 770 shows 25.0, a whole one 77 shows 25; a
// pressure in psi tenths shows divided by 14.5 with bar.
TEST_F(GetGnValues, ValuesInDisplayUnits) {
  Rows({4});
  struct {
    char type;
    int unit, temp, pres;
    int32_t raw;
    int id;
    float f;
    int32_t i;
  } cases[] = {
      {'F', 3, 4, 1, 770, GEF_Get_generic_fvalue, 25.0f, 0},
      {'F', 3, 3, 1, 770, GEF_Get_generic_fvalue, 77.0f, 0},
      {'F', 1, 3, 2, 1450, GEF_Get_generic_fvalue, 10.0f, 0},
      {'I', 3, 4, 1, 77, GEF_Get_generic_ivalue, 0, 25},
      {'I', 3, 4, 1, -40, GEF_Get_generic_ivalue, 0, -40},
      {'I', 1, 3, 2, 145, GEF_Get_generic_ivalue, 0, 10},
      {'I', 6, 4, 2, 77, GEF_Get_generic_ivalue, 0, 77},
  };
  for (const auto& k : cases) {
    Db_raw_put(syst_mmiunits_temp, k.temp);
    Db_raw_put(syst_mmiunits_pres, k.pres);
    Parm(4, k.type, 'R', k.unit);
    Value(4, k.raw);
    Get(k.id);
    if (k.id == GEF_Get_generic_fvalue)
      EXPECT_FLOAT_EQ(Fld_float(edit_state.fld_val_buf), k.f) << k.raw;
    else EXPECT_EQ(edit_state.fld_val_buf.value, k.i) << k.raw;
  }
}

// A value 61 s old carries "*" except on the screens that edit it.
TEST_F(GetGnValues, StaleMarkExceptOnTheEditScreens) {
  Rows({4});
  Parm(4, 'F', 'R', 0);
  struct {
    int32_t screen, age;
    const char* text;
  } cases[] = {{11078, 61, "*12.5"},    {11078, 60, "12.5"},     {11078, 0, "12.5"},
               {11071, 61, "    12.5"}, {21062, 61, "    12.5"}, {120509, 61, "    12.5"}};
  for (const auto& k : cases) {
    On(k.screen);
    Value(4, 125, k.age);
    EXPECT_EQ(Get(GEF_Get_generic_value), k.text) << k.screen << " " << k.age;
  }
  fld.o = 2;  // beyond the list: empty
  EXPECT_EQ(Get(GEF_Get_generic_value), "");
}

TEST_F(GetGnValues, ListValuesWithTheirMarks) {
  On(11074);
  List(1, {{0, "Off"}, {1, "Defrost"}});
  Rows({6});
  Db_raw_put(octl_generic_drop_list_file, SLOT + 1, 1);
  Db_raw_put(octl_generic_drop_list_idx, 1, 1);
  struct {
    char access;
    int32_t value, age;
    const char* text;
  } cases[] = {{'R', 1, 0, "Defrost"},
               {'R', 1, 61, "*Defrost"},
               {'L', 1, 61, "Defrost"},
               {'R', 7, 0, "erx"}};
  for (const auto& k : cases) {
    Parm(6, 'I', k.access, 0, 1);
    Value(6, k.value, k.age);
    EXPECT_EQ(Get(GEF_Get_generic_lvalue), k.text) << k.access << k.value << " " << k.age;
  }
}

TEST_F(GetGnValues, NamesAndUnitsOfTheRow) {
  Rows({4});
  Parm(4, 'F', 'R', 3, 0, "Case temp");
  std::strcpy(device_slots[SLOT].work_param_name[3], "My temp");
  EXPECT_EQ(Get(GEF_Get_generic_value_name), "Case temp");
  EXPECT_EQ(Get(GEF_Get_generic_value_units),
            "\xB0"
            "F");  // the display's character set
  Db_raw_put(octl_gn_user_enable, 1);
  EXPECT_EQ(Get(GEF_Get_generic_value_name), "My temp");
  EXPECT_EQ(Get(GEF_Get_generic_text), "Case temp");  // always the base copy
}

TEST_F(GetGnValues, UploadTimes) {
  Db_raw_put(list_mmi_bp, 1, 1);     // the count
  Db_raw_put(list_mmi_bp, NODE, 2);  // row 1
  EXPECT_EQ(Get(GEF_Get_GN_upload_time), "Unknown");
  Db_raw_put(octl_upload_time, 86400 * 365, NODE);
  EXPECT_EQ(Get(GEF_Get_GN_upload_time), "Fail");
  Db_raw_put(octl_upload_status, 1, NODE);
  EXPECT_NE(Get(GEF_Get_GN_upload_time), "Fail");
  EXPECT_EQ(Get(GEF_Get_GN_init_time), "Unknown");
}

TEST_F(GetGnValues, SensorInputTypes) {
  On(110802);
  Db_raw_put(octl_generic_si_bdpt, 5, NODE, 1);
  struct {
    int type, choice;
  } cases[] = {{1, 1}, {6, 2}, {25, 3}, {29, 4}, {2, 0}};
  for (const auto& k : cases) {
    Db_raw_put(anlg_value_type, k.type, 5);
    Get(GEF_Get_gn_bp_type);
    EXPECT_EQ(edit_state.fld_val_buf.value, k.choice) << k.type;
  }
}

// Row 9 of the sensor inputs is board 11, point 1 of the device.
TEST_F(GetGnValues, DevicePointAddressOfARow) {
  On(110802);
  Parm(3, 'F', 'R', 3, 0, "Suction temperature");
  for (int row : {1, 9}) {
    Db_raw_put(octl_generic_si_bdpt_alloc, 3, NODE, row);
    fld.o = static_cast<uint16_t>(row);
    const std::string t = Get(GEF_Get_generic_bdpt);
    bp_addr a{};
    Db_bp_from_parts(&a, PT_SI, ADDR, row == 9 ? 11 : 10, 1);
    a.kind = BPK_CTL;
    const std::string want = Db_bp_text(&a);
    EXPECT_EQ(t.substr(0, want.size()), want) << row;
    EXPECT_NE(t.find("Suction tempe"), std::string::npos) << t;
    EXPECT_EQ(edit_state.fld_val_buf.value, 3);
  }
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_generic_bdpt), "Not configured");
}

// A node that is a pack controller is named even when an air handler or a
// meter names it too; a node nobody names keeps the preset text.
TEST_F(GetGnValues, DeviceNameOfANode) {
  Db_raw_put(rfgn_pack, NODE, 4);
  Db_raw_put(hvgn_addr, NODE, 1);
  Db_puts("Pack A", octl_name, IDX_BPINDEX, NODE);
  EXPECT_EQ(Get(GEF_Get_generic_device_name), "Pack A");
  edit_state.cur_dim[DK_OCTL] = NODE + 1;
  EXPECT_EQ(Get(GEF_Get_generic_device_name), "");  // the preset stays
}

TEST_F(GetGnValues, MarksOfTheCopyScreens) {
  Page(1, 10);
  fld.o = 0;
  EXPECT_EQ(Get(GEF_Get_generic_copy_check), " ");
  Db_raw_put(list_dim1, 1);
  EXPECT_EQ(Get(GEF_Get_generic_copy_check), "X");
  fld.o = 2;
  Db_raw_put(list_enable, 1, 3);
  EXPECT_EQ(Get(GEF_Get_generic_copy_check), "X");
  EXPECT_EQ(Get(GEF_Get_generic_init_check), " ");
  Db_raw_put(octl_init_list, 1, 2);
  EXPECT_EQ(Get(GEF_Get_generic_init_check), "X");
}

}  // namespace

void Init_gn_stat_list(int);

namespace {

// The status page lists the device's designated parameters.
TEST_F(GetGnValues, StatusPageListsTheDesignatedParameters) {
  device_slots[SLOT].main_switch_parm = 7;
  device_slots[SLOT].designations.case_temp_parm[0] = 4;
  Db_raw_put(octl_generic_num_param_list, 0, 1);
  // The list is built when the page is drawn whole, as on entry.
  lcd_state.refresh_mode = 5;
  Init_gn_stat_list(0);
  // Fixed positions: four primary, four secondary, five status, the main switch.
  EXPECT_EQ(Db_getval(octl_generic_num_param_list, 1), 14);
  EXPECT_EQ(Db_getval(octl_generic_param_list, 1), 4);
  EXPECT_EQ(Db_getval(octl_generic_param_list, 2), 0);
  EXPECT_EQ(Db_getval(octl_generic_param_list, 14), 7);
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], NODE);
  // Without a chosen row the context's device is shown.
  screen_state.lists.evap_list[1] = {};
  edit_state.cur_dim[DK_SG] = 1, edit_state.cur_dim[DK_CT] = 2, edit_state.cur_dim[DK_CA] = 1;
  edit_state.cur_dim[DK_OCTL] = 0;
  Init_gn_stat_list(0);
  EXPECT_EQ(edit_state.cur_dim[DK_OCTL], NODE);
}

// 01-1060 lists the count first and the circuit's four points after it: row
// k shows the point its condition tests, the list's entry k + 1 (not the
// count). Row 1, the sensor input at point 17 of board 10 of the device's
// address: the device's channel 1.
TEST_F(GetGnValues, MonitorPointRowsReadThePointTheirConditionTests) {
  Db_raw_put(dbsy_anlg_si_bdpt_num, 32000 + 17 * 1000 + ADDR, 7);
  Db_rebuild_bp_alloc();
  Db_raw_put(bptype_defs[Pt_row(GN_PTYPE)].pnum[4], NODE, ADDR);  // the device's address
  Db_raw_put(list_mmi_bp, 4, 1);                                  // the count
  Db_raw_put(list_mmi_bp, 7, 2);                                  // row 1: the sensor input
  Db_raw_put(octl_monitor_si_bdpt_alloc, 5, NODE, 1);
  screen_state.flds_per_page = 1;
  fld.o = 1;
  Get(GEF_Get_monitor_generic_bdpt);
  EXPECT_EQ(edit_state.fld_val_buf.value, 5);
}

}  // namespace
