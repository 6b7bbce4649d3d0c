// Shared value functions: unit symbols, versions, logs, start screen,
// page numbers in texts and the units of the store.
#include "tests/Mmi/scr_fn_env.h"

#include "Database/dimkinds.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/screen_state.h"
#include "slib/datetime.h"
#include "slib/phrase.h"

namespace {

// Each test stores parameters in the database, sets up the shared field fld, runs one value
// function through Get and compares the text it returns. Some functions answer through shared
// state as well: edit_state.fld_val_buf.value holds the number behind the text, and fld.token can
// be changed by the function itself. Indexed parameters are chosen through edit_state.cur_dim or
// fld.o, so these must be set before the call. Settings stay in force until the test changes them,
// and later checks often build on earlier ones.
class GetSystem : public ScrFnTest {
 protected:
  std::string Text_of(int id, int32_t pnum, const char* stored) {
    fld.pnum = static_cast<uint16_t>(pnum);
    // The string goes to the element that cur_dim selects, so a test must set the dimension first,
    // as the version test does with DK_SG for rfsg_name.
    Db_puts(stored, pnum, IDX_CTX, edit_state.cur_dim);
    return Get(id);
  }
};

TEST_F(GetSystem, TheirIdsRunTheirOwnFunctions) {
  // The ids are walked as one run of numbers, so a new id placed between these two is checked here
  // too and needs a function of its own.
  for (int id = GEF_Get_temp_symbol; id <= GEF_Get_net_name_or_address; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

TEST_F(GetSystem, UnitSymbolsFollowTheSelectedUnits) {
  EXPECT_EQ(Get(GEF_Get_temp_symbol),
            "\xB0"
            "F");
  EXPECT_EQ(Get(GEF_Get_press_symbol), "psi");
  Db_raw_put(syst_mmiunits_temp, 4);
  Db_raw_put(syst_mmiunits_pres, 2);
  EXPECT_EQ(Get(GEF_Get_temp_symbol),
            "\xB0"
            "C");
  EXPECT_EQ(Get(GEF_Get_press_symbol), "Bar");
  // Selects rack 1, the element to which the loop below writes the sensor type. Types 1 and 4 take
  // the pressure unit, 2 and 0 the temperature unit.
  edit_state.cur_dim[DK_RK] = 1;
  for (auto [sensor, symbol] : {std::pair{1, "Bar"},
                                {4, "Bar"},
                                {2,
                                 "\xB0"
                                 "C"},
                                {0,
                                 "\xB0"
                                 "C"}}) {
    Db_raw_put(rfcd_cntl_sensor_type, sensor, 1);
    EXPECT_EQ(Get(GEF_Target_psi_or_deg_F), symbol) << sensor;
  }
  // The unit index passes any value other than 1 (pressure) and 3 (temperature).
  fld.pnum = syst_main_screen;
  fld.token = TKN_INT;
  // 1 shows 2 and 3 shows 4 because those are the pressure and temperature settings stored at the
  // top of this test; 5 and 0 come back unchanged.
  for (auto [stored, shown] : {std::pair{1, "2"}, {3, "4"}, {5, "5"}, {0, "0"}}) {
    Db_raw_put(syst_main_screen, stored);
    EXPECT_EQ(Get(GEF_Get_units_index), shown) << stored;
  }
}

TEST_F(GetSystem, VersionTextsScanBackFromTheEnd) {
  // "2.1.05" shows v1.05, so only the last number pair counts. "1.05" alone fails although its
  // digits are the same: something must stand in front of them.
  struct {
    const char* stored;
    const char* shown;
  } cases[] = {
      {"RTC 1.05", "v1.05"},   {"1.05", "v?.??"}, {"2.1.05", "v1.05"},
      {"Controller", "v?.??"}, {"", "v?.??"},     {"RTC 123.456", "v?.??"},
  };
  edit_state.cur_dim[DK_SG] = 1;
  for (const auto& c : cases)
    EXPECT_EQ(Text_of(GEF_Get_octl_version, rfsg_name, c.stored), c.shown) << c.stored;
  fld.pnum = syst_main_screen;
  // The number holds hundredths: 205 / 100 gives 2 and the rest 05, hence v2.05.
  Db_raw_put(syst_main_screen, 205);
  EXPECT_EQ(Get(GEF_Get_solvo_version), "v2.05");
  EXPECT_EQ(Get(GEF_Get_sram_version).substr(0, 1), "L");
}

TEST_F(GetSystem, CommunicationLogRowOneIsTheNewestAndTheRingWraps) {
  // The first index picks the log, 1 for the modem and 2 for RS232. Row o reads slot cursor - o,
  // wrapped at 1000, and a slot is stored at element slot + 1. With cursor 1, row 2 is slot -1,
  // which becomes 999, at element 1000.
  Db_raw_put(comi_count, 3, 1);
  Db_raw_put(comi_cursor, 1, 1);  // the next slot is 1: slot 0 holds the newest
  Db_raw_put(comi_stat, 13, 1, 1);
  Db_raw_put(comi_stat, 3, 1, 1000);  // slot 999
  Db_raw_put(comi_stat, 99, 1, 999);  // slot 998: past the list shows element 0
  fld.token = TKN_STRING;
  fld.width = 40;
  struct {
    int o;
    const char* status;
  } cases[] = {{1, "Connected"}, {2, "Dialing"}, {3, "Error"}, {6, "Error"}};
  for (const auto& c : cases) {
    fld.o = static_cast<uint16_t>(c.o);
    const std::string t = Get(GEF_Get_modem_log_str);
    // No times are stored for these rows, so only the status part of the line is compared.
    EXPECT_NE(t.find(c.status), std::string::npos) << c.o << ": " << t;
  }
  // Date first, then the time, two blanks, then the status.
  Db_raw_put(syst_mmiunits_date, 0);
  Db_raw_put(syst_mmiunits_time, 1);
  date_time dt{};
  dt.year = 26, dt.month = 3, dt.day = 15, dt.hour = 9, dt.minute = 41, dt.century = 20;
  // Cursor 5 makes slot 4 the newest, so the time and the status both belong in element 5.
  Db_raw_put(comi_secs, static_cast<int32_t>(Secs_of_date(&dt)), 2, 5);
  Db_raw_put(comi_cursor, 5, 2);
  Db_raw_put(comi_count, 5, 2);
  Db_raw_put(comi_stat, 1, 2, 5);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_RS232_log_str), "03/15/26 09:41    Alarms sent");
}

TEST_F(GetSystem, StartScreenNamesFollowTheStartScreenNumbering) {
  // Racks 1 and 3 exist and rack 2 is a gap, so the two racks can't be found by trying numbers 1
  // and 2. Group screens start at 7: group 1 of rack 1 is 7, then groups 4 and 5 of rack 3 are 8
  // and 9.
  Db_raw_put(refr_num_of_racks, 2);
  Db_raw_put(refr_rack_exists, 1, 1);
  Db_raw_put(refr_rack_exists, 1, 3);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, 1);
  Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, 3);
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 4, 3, 1);
  Db_raw_put(refr_sctn_grp_index, 5, 3, 2);
  Db_puts("Low temp", rfsg_name, 1);
  Db_puts("Medium", rfsg_name, 4);
  Db_puts("High", rfsg_name, 5);
  struct {
    int v;
    std::string name;
  } cases[] = {{0, Get_phrase(FPH_Main_Menu)},
               {6, Get_phrase(FPH_User_Screen)},
               {7, "Low temp"},
               {8, "Medium"},
               {9, "High"},
               {10, ""}};
  for (const auto& c : cases) {
    Db_raw_put(syst_main_screen, c.v);
    EXPECT_EQ(Get(GEF_Get_start_screen), c.name) << c.v;
    // The number is kept even when it has no name, as for 10.
    EXPECT_EQ(edit_state.fld_val_buf.value, c.v);
  }
}

TEST_F(GetSystem, PageNumbersAndTimesInTexts) {
  Page(3, 5);
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_page_num), "3");
  EXPECT_EQ(Get(GEF_Get_page_num_minus_1), "2");
  fld.phrase = FPH_Modem_Error;  // no conversion: the text as it stands
  EXPECT_EQ(Get(GEF_Get_page_num_in_string), "Error");
  fld.pnum = syst_main_screen;
  // One stored value serves three functions: 125 minutes are 2 h 5 min, the hour alone is 125 / 60
  // = 2, and one more is 126.
  Db_raw_put(syst_main_screen, 125);
  EXPECT_EQ(Get(GEF_Get_min_in_h_and_min), " 2:05");
  fld.token = TKN_INT;
  EXPECT_EQ(Get(GEF_Get_hour), "2");
  EXPECT_EQ(Get(GEF_Get_byte_add_one), "126");
  edit_state.cur_dim[DK_SG] = 4;
  EXPECT_EQ(Get(GEF_Get_cur_DIM_SG), "4");
}

TEST_F(GetSystem, ModemStateAndUnitsOfTheStore) {
  for (auto [mode, text] : {std::pair{0, "Init"}, {14, "Init"}, {1, "No"}, {2, "Yes"}}) {
    Db_raw_put(comm_modem_mode, mode);
    EXPECT_EQ(Get(GEF_Modem_detected), text) << mode;
  }
  Db_raw_put(syst_num_of_velkors, 3);
  fld.token = TKN_INT;
  EXPECT_EQ(Get(GEF_Get_host_comm_QX_count), "3");
  Page(1, 4);
  fld.o = 2;
  // One byte carries two facts: the low seven bits are the address, 7, and the top bit is the
  // status, 1. Row 2 of page 1 reads element 2.
  Db_raw_put(syst_address_of_velkor, 0x80 | 7, 2);
  EXPECT_EQ(Get(GEF_Get_host_comm_QX_address), "7");
  EXPECT_EQ(Get(GEF_Get_host_comm_QX_status), "1");
}

TEST_F(GetSystem, LoginCodeTypedSoFarIsNeverShownInTheClear) {
  // The token starts as TKN_INT so that the check below proves the function itself switches it to
  // TKN_MASKED.
  fld.token = TKN_INT;
  fld.o = 1;
  screen_state.lists.auth_code_entered[1] = 4711;
  EXPECT_EQ(Get(GEF_Get_auth_code_entered), "****");
  EXPECT_EQ(fld.token, TKN_MASKED);
  fld.o = 7;  // no such number: its length does not show either
  EXPECT_EQ(Get(GEF_Get_auth_code_entered), "****");
}

TEST_F(GetSystem, ViewCodeIsNeverShownInTheClear) {
  fld.token = TKN_INT;
  // Two digits still give four stars, so the mask doesn't reveal the length of the code.
  screen_state.view_code_entered = 42;
  EXPECT_EQ(Get(GEF_Get_view_code_entered), "****");
  EXPECT_EQ(fld.token, TKN_MASKED);
}

}  // namespace
