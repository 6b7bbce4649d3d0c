// The air-handler screen pickers and the arrival functions that set a
// field's Enter screen through them.
#include "tests/Mmi/scr_fn_env.h"

#include <cstring>

#include "Database/dimkinds.h"
#include "Mmi/act/hvac_pickers.h"
#include "Mmi/core/key_steps.h"
#include "devices/device_slot.h"

namespace {

// Checks which screen number the HVAC pickers choose for an air handler from its control method,
// the equipment configured on it and, for method 7, the id text in a device slot. Tests write that
// configuration to the database, then call a picker directly or go through an arrival, put or key
// function, and compare the resulting screen number. The unit under test is number 2: SetUp
// selects it in cur_dim[DK_AH] and Unit writes its method, so other per-unit values must be
// written to element 2 as well. device_slots outlives a test and is therefore cleared on both
// sides of it.
class HvacPickers : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    std::memset(device_slots, 0, sizeof device_slots);
    edit_state.cur_dim[DK_AH] = 2;
    fld.o = 1;
  }
  void TearDown() override { std::memset(device_slots, 0, sizeof device_slots); }
  void Unit(int method) { Db_raw_put(hvac_cntl_mthd, method, 2); }
  // Slots count from 1 and the array from 0, so slot 3 is device_slots[2]. The copy stops one byte
  // short of the field, which leaves the cleared last byte to end a long id.
  void Make(int slot, const char* id) {
    std::strncpy(device_slots[slot - 1].device_id, id, sizeof device_slots[0].device_id - 1);
  }
  // fld.enter holds a screen's moi, not its number, so it is turned back through the screen
  // record. A value of 0 means no Enter screen and is answered without a lookup.
  int32_t Enter() { return fld.enter ? Screen_number(Get_screen_rec(fld.enter)) : 0; }
};

// The same method leads to different pages as equipment is added: method 3 with only condenser
// fans gives settings 20705 and status 20703, while one cooling stage gives 20710 and 20101. The
// first row configures two subsystems at once and still expects a single page for each kind.
TEST_F(HvacPickers, ConfigurationDecidesTheFirstPageOfEachKind) {
  struct {
    const char* what;
    int method;
    int cool, aux, reclaim, dehum, cond_fans, damper, nsb_cool;
    int32_t settings, status, schedule;
  } cases[] = {
      {"AHU with heat reclaim and dehumidification", 0, 0, 0, 2, 1, 0, 0, 0, 20205, 20204, 0},
      {"AHU with cooling", 0, 2, 0, 0, 0, 0, 0, 1, 20102, 20101, 20103},
      {"RTU with auxiliary heat", 1, 0, 1, 0, 0, 0, 1, 0, 20202, 20201, 20110},
      {"AHU with nothing", 0, 0, 0, 0, 0, 0, 0, 0, 0, 20401, 0},
      {"SC4 with condenser fans only", 3, 0, 0, 0, 0, 1, 0, 0, 20705, 20703, 0},
      {"SC4 with cooling", 3, 1, 0, 0, 0, 0, 0, 0, 20710, 20101, 0},
      {"RTC with dehumidification", 2, 0, 0, 0, 1, 0, 1, 1, 20332, 20331, 0},
      {"RTC with nothing but a damper", 2, 0, 0, 0, 0, 0, 1, 0, 0, 20304, 0},
      {"CT controller", 4, 1, 0, 0, 0, 0, 1, 0, 0, 20003, 0},
      {"Carrier", 6, 0, 0, 0, 0, 0, 0, 0, 21231, 20004, 0},
  };
  // Every row writes all of its inputs, zeros included, so nothing configured by the row before
  // can steer the next choice.
  for (const auto& c : cases) {
    Unit(c.method);
    Db_raw_put(hvcl_num_of_cool_stages, c.cool, 2);
    Db_raw_put(hvht_aux_type, c.aux, 2);
    Db_raw_put(hvht_num_of_htrm_stages, c.reclaim, 2);
    Db_raw_put(hvdh_type, c.dehum, 2);
    Db_raw_put(hvac_num_cond_fans, c.cond_fans, 2);
    Db_raw_put(hvdm_damper_enabled, c.damper, 2);
    Db_raw_put(hvcl_nsetbk_enable, c.nsb_cool, 2);
    // Starting from -1 tells a picker that writes 0 for "no screen" from one that leaves the value
    // alone.
    int32_t s = -1;
    Pick_hvac_setting_screen(&s);
    EXPECT_EQ(s, c.settings) << c.what;
    s = -1;
    Pick_hvac_status_screen(&s, 0);
    EXPECT_EQ(s, c.status) << c.what;
    s = -1;
    Pick_hvac_schedule_screen(&s);
    EXPECT_EQ(s, c.schedule) << c.what;
  }
}

// With the second argument at 1, methods 4 and 5 change from 20003 to 21220 and method 6 from
// 20004 to 21230.
TEST_F(HvacPickers, OverviewFlagPicksTheOverviewOfControllerModels) {
  struct {
    int method;
    int32_t plain, overview;
  } cases[] = {{4, 20003, 21220}, {5, 20003, 21220}, {6, 20004, 21230}};
  for (const auto& c : cases) {
    Unit(c.method);
    int32_t s = 0;
    Pick_hvac_status_screen(&s, 0);
    EXPECT_EQ(s, c.plain) << c.method;
    Pick_hvac_status_screen(&s, 1);
    EXPECT_EQ(s, c.overview) << c.method;
  }
  Unit(9);  // a method no screen knows leaves the value
  int32_t s = 12345;
  Pick_hvac_status_screen(&s, 0);
  EXPECT_EQ(s, 12345);
}

// For method 7 the page depends on the id in the slot that cur_dim[DK_DFILE] names. An index of 0
// names no slot: the setting picker then gives 20001 and moves the index to 1, whereas an empty id
// in a chosen slot gives settings 0.
TEST_F(HvacPickers, GenericDevicesGoByTheMakeOfTheirDescription) {
  Unit(7);
  edit_state.cur_dim[DK_DFILE] = 0;
  int32_t s = -1;
  Pick_hvac_setting_screen(&s);
  EXPECT_EQ(s, 20001);
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], 1);
  // The setting picker has just moved the index to 1, so it goes back to 0 for the calls below to
  // start without a slot again.
  edit_state.cur_dim[DK_DFILE] = 0;
  int32_t cfg = 777;
  Pick_hvac_device_cfg_screen(&cfg);  // no description: left as it was
  EXPECT_EQ(cfg, 777);
  Pick_hvac_status_screen(&s, 0);
  EXPECT_EQ(edit_state.cur_dim[DK_DFILE], 1);
  EXPECT_EQ(s, 21065);
  struct {
    const char* id;
    int32_t status, settings, cfg;
  } makes[] = {
      {"", 21065, 0, 21061},
      {"MUN168_010x", 21067, 21069, 21070},
      {"LENNOX_010x", 21068, 0, 21071},
      {"CARRIER_010x", 21087, 0, 21080},
      {"GT440016_000x", 21064, 0, 21061},
  };
  for (const auto& m : makes) {
    std::memset(device_slots, 0, sizeof device_slots);
    Make(3, m.id);
    edit_state.cur_dim[DK_DFILE] = 3;
    Pick_hvac_status_screen(&s, 0);
    EXPECT_EQ(s, m.status) << m.id;
    // s still holds the status number here, so a maker without a settings page needs a real 0
    // written over it, as with 21068 for the LENNOX id.
    Pick_hvac_setting_screen(&s);
    EXPECT_EQ(s, m.settings) << m.id;
    Pick_hvac_device_cfg_screen(&s);
    EXPECT_EQ(s, m.cfg) << m.id;
  }
  // Outside method 7 the device configuration picker must not touch the caller's value.
  Unit(0);
  s = 555;
  Pick_hvac_device_cfg_screen(&s);
  EXPECT_EQ(s, 555);
}

// A condition that fails may disable PgDn of the screen it serves; asked by
// a picker it leaves the screen shown as it was.
TEST_F(HvacPickers, PickingLeavesTheShownScreensNextPage) {
  Unit(0);
  edit_state.scr_hdr.next_page = 42;
  int32_t s = 0;
  Pick_hvac_status_screen(&s, 0);
  EXPECT_EQ(s, 20401);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 42);
}

TEST_F(HvacPickers, ArrivalFunctionsSetEnter) {
  Unit(3);
  Db_raw_put(hvac_num_cond_fans, 1, 2);
  Call_arrival_func(ARF_Set_HVAC_cool_set_screen);
  EXPECT_EQ(Enter(), 20705);
  Call_arrival_func(ARF_Set_HVAC_schedule_screen);
  EXPECT_EQ(Enter(), 0);  // no schedule: Enter goes nowhere
  // This arrival function makes its own choice: it gives 20401 for the configuration for which the
  // status picker gives 20703.
  Call_arrival_func(ARF_Set_HVAC_cool_sts_screen);
  EXPECT_EQ(Enter(), 20401);
  // Methods outside the chooser's cases keep the Enter screen as drawn.
  Unit(4);
  fld.enter = static_cast<uint16_t>(Screen_moi(20101));
  Call_arrival_func(ARF_Set_HVAC_cool_sts_screen);
  EXPECT_EQ(Enter(), 20101);
  struct {
    int method;
    int32_t screen;
    uint8_t push;
  } cfg[] = {{0, 21001, 1}, {2, 21031, 1}, {4, 21200, 0}, {6, 21051, 0}, {7, 21060, 1}};
  for (const auto& c : cfg) {
    Unit(c.method);
    // Cleared before each call so that the flag checked below comes from this method alone: 0, 2
    // and 7 set it, 4 and 6 do not.
    screen_state.special_push_stack = 0;
    Call_arrival_func(ARF_Set_HVAC_cnfg_screen);
    EXPECT_EQ(Enter(), c.screen) << c.method;
    EXPECT_EQ(screen_state.special_push_stack, c.push) << c.method;
  }
  for (int id :
       {ARF_Set_HVAC_cool_set_screen, ARF_Set_HVAC_schedule_screen, ARF_Set_HVAC_cool_sts_screen,
        ARF_Set_HVAC_cnfg_screen, ARF_Set_HVAC_unit_and_cnfg_scr, VIF_Munters_device,
        VIF_Lennox_device, VIF_CarrierUPC_device, VIF_Distech_device})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

// The HVAC menu's line of a unit run by a maker's generic device chooses the
// unit with its description slot (as the configuration list does): Enter on
// the line and the Status line below the list open the maker's page.
TEST_F(HvacPickers, MenuLineOfAMakersUnitOpensTheMakersPage) {
  constexpr int BP = 7, SLOT = 3;
  Unit(7);
  // The slot is reached in steps: hvgn_addr of unit 2 gives 7, and octl_generic_file_idx at 7
  // gives 3, the index ARF_Set_ahu has to leave in DK_DFILE.
  Db_raw_put(hvgn_addr, BP, 2);
  Db_raw_put(dbsy_octl_gn_bdpt_num, 40, BP);
  Db_raw_put(octl_generic_file_idx, SLOT, BP);
  screen_state.page_num = 1;
  screen_state.flds_per_page = 10;
  struct {
    const char* id;
    int32_t status;
  } makes[] = {{"MUN168_010x", 21067}, {"LENNOX_010x", 21068}, {"CARRIER_010x", 21087}};
  for (const auto& m : makes) {
    std::memset(device_slots, 0, sizeof device_slots);
    Make(SLOT, m.id);
    // Both indexes start at values other than the expected ones, so the checks below prove that
    // the arrival function set them.
    edit_state.cur_dim[DK_AH] = 1;
    edit_state.cur_dim[DK_DFILE] = 0;
    fld.o = 2;  // the menu's second line: unit 2
    Call_arrival_func(ARF_Set_ahu);
    EXPECT_EQ(edit_state.cur_dim[DK_AH], 2) << m.id;
    EXPECT_EQ(edit_state.cur_dim[DK_DFILE], SLOT) << m.id;
    // Enter starts at the common status page 20101, which the put function has to replace with the
    // maker's page.
    fld.enter = static_cast<uint16_t>(Screen_moi(20101));
    Call_put_func(PUF_Set_hvac_menu_screen);
    EXPECT_EQ(Enter(), m.status) << m.id;
    fld.o = 1;  // the Status line
    Call_arrival_func(ARF_Set_HVAC_cool_sts_screen);
    EXPECT_EQ(Enter(), m.status) << m.id;
  }
}

// These functions return the screen number instead of writing through a pointer, and a unit
// without a schedule page gives 0.
TEST_F(HvacPickers, KeyFunctionLinksAreThePickers) {
  Unit(3);
  Db_raw_put(hvac_num_cond_fans, 1, 2);
  EXPECT_EQ(Hvac_settings_screen(), 20705);
  EXPECT_EQ(Hvac_status_screen(), 20703);
  EXPECT_EQ(Hvac_schedule_screen(), 0);
}

}  // namespace
