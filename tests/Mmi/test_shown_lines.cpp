// Lines of the configuration, network, file and status screens that show or
// hide by what is configured: each screen drawn from a small configuration
// written straight into the database, its rows read back as the panel shows
// them.
#include <functional>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "tests/Mmi/mmi_env.h"

namespace {

struct line_case {
  const char* what;
  int32_t screen;
  std::function<void()> setup;
  int row;
  const char* text;
  bool shown;
};

class ShownLines : public MmiTest {
 protected:
  // Three models named in the device list, the first n of them listed.
  static void Model(int n) {
    for (int k = 1; k <= 3; k++)
      Db_puts(("MODEL" + std::to_string(k)).c_str(), octl_generic_devlist_name, k);
    Db_raw_put(octl_generic_devlist_num, n);
  }
  void Check(const line_case& c) {
    SetUp();
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_GSP] = 1;
    c.setup();
    Go(c.screen);
    EXPECT_EQ(Row(c.row).find(c.text) != std::string::npos, c.shown)
        << c.what << ": row " << c.row << " \"" << Row(c.row) << "\"";
  }
};

TEST_F(ShownLines, EachLineFollowsItsSetting) {
  const line_case cases[] = {
      // A device settings file: typed for a write, chosen for a read.
      {"write names the file", 11210, [] { screen_state.lists.read_write = 1; }, 6, "File Name",
       true},
      {"write has no choice", 11210, [] { screen_state.lists.read_write = 1; }, 6, "Choose file",
       false},
      {"read chooses the file", 11210, [] { screen_state.lists.read_write = 0; }, 6, "Choose file",
       true},
      // A global defrost schedule staggered by an interval.
      {"staggered defrost", 140102,
       [] {
         Db_raw_put(gsp_usage, 4, 1);
         Db_raw_put(gsp_def_auto_stagger, 1, 1);
       },
       6, "Interval", true},
      {"defrost not staggered", 140102,
       [] {
         Db_raw_put(gsp_usage, 4, 1);
         Db_raw_put(gsp_def_auto_stagger, 0, 1);
       },
       6, "Interval", false},
      {"lighting schedules stagger nothing", 140102, [] { Db_raw_put(gsp_usage, 1, 1); }, 6,
       "Auto stagger", false},
      // The condenser's own outside sensor.
      {"own outside sensor", 10301,
       [] {
         Db_raw_put(refr_num_of_racks, 1);
         Db_raw_put(rfcd_use_unique_outside_temp, 1, 1);
       },
       14, "Outside Temp", true},
      {"shared outside sensor", 10301, [] { Db_raw_put(refr_num_of_racks, 1); }, 14, "Outside Temp",
       false},
      // The hardware build of a unit built with an option.
      {"a build option", 70101, [] { Db_raw_put(syst_Velkor_hardware_info, 3); }, 13,
       "Hardware build", true},
      {"no build option", 70101, [] { Db_raw_put(syst_Velkor_hardware_info, 0); }, 13,
       "Hardware build", false},
      {"an unread build", 70101, [] { Db_raw_put(syst_Velkor_hardware_info, 255); }, 13,
       "Hardware build", false},
      // The device list ends with its last model.
      {"a listed model", 90354, [] { Model(3); }, 6, "MODEL3", true},
      {"past the last model", 90354, [] { Model(2); }, 6, "MODEL3", false},
      // DHCP may fall back on the fixed addresses, which then show; a master
      // with network time finds its time server by name or by address.
      {"DHCP offers the fallback", 80506, [] { Db_raw_put(ethe_using_dhcp, 1); }, 15,
       "Fixed if DHCP fails", true},
      {"fixed addresses need no fallback", 80506, [] { Db_raw_put(ethe_using_dhcp, 0); }, 15,
       "Fixed if DHCP fails", false},
      {"no fallback hides the fixed address", 80506, [] { Db_raw_put(ethe_using_dhcp, 1); }, 16,
       "IP Address", false},
      {"the fallback shows the fixed address", 80506,
       [] {
         Db_raw_put(ethe_using_dhcp, 1);
         Db_raw_put(ethe_reset_on_dhcpfail, 1);
         Db_puts("10.1.2.3", ethe_internet_ip_addr);
       },
       16, "10.1.2.3", true},
      {"network time on a master", 80506, [] { Db_raw_put(ethe_ntp, 1); }, 19,
       "Time server by name", true},
      {"no network time", 80506, [] { Db_raw_put(ethe_ntp, 0); }, 19, "Time server by name", false},
  };
  for (const line_case& c : cases) Check(c);
}

// A conversion in ppm shows its limits as whole ppm (the unit keeps ppm in
// tenths of the figure, as its sensor values); one of a temperature class
// keeps its decimals.
TEST_F(ShownLines, ConversionLimitsShowInTheirUnits) {
  Db_raw_put(mis_conv_count, 2);
  Db_raw_put(mis_conv_dbunits, 6, 1);
  Db_putfval(40.0f, mis_conv_min_value, 1);
  Db_raw_put(mis_conv_dbunits, 3, 2);
  Db_putfval(32.5f, mis_conv_min_value, 2);
  Go(110701);
  const std::string ppm = Row(6), degf = Row(7);
  EXPECT_NE(ppm.find(" 400 "), std::string::npos) << ppm;
  EXPECT_EQ(ppm.find('.'), std::string::npos) << ppm;
  EXPECT_NE(degf.find(" 32.5 "), std::string::npos) << degf;
}

// Pages of one entry each or a few: each page names what it holds. The
// phone numbers are one a page ("Phone 2" on the second); the schedules'
// holidays three a page, with four configured the second page shows the
// fourth and no more.
TEST_F(ShownLines, EachPageShowsItsOwnEntries) {
  Go(60401);
  for (int page = 1; page <= 3; page++) {
    EXPECT_NE(Row(2).find("Phone " + std::to_string(page)), std::string::npos) << Row(2);
    Process_key(KEY_PGDN);
    Refresh_screen();
  }
  SetUp();
  for (int k = 1; k <= 8; k++) Db_raw_put(syst_hol_config, k <= 4 ? 1 : 0, k);
  Go(140104);
  Process_key(KEY_PGDN);
  Refresh_screen();
  EXPECT_EQ(screen_state.page_num, 2);
  EXPECT_NE(Row(5).find("Holiday  4"), std::string::npos) << Row(5);
  EXPECT_EQ(Row(11).find("Holiday"), std::string::npos) << Row(11);
  EXPECT_EQ(Row(17).find("Holiday"), std::string::npos) << Row(17);
}

// The unit of a conversion is chosen from the units the unit shows: its
// pressure and temperature units, never the other ones.
TEST_F(ShownLines, AConversionsUnitsAreThoseInUse) {
  Db_raw_put(mis_conv_count, 1);
  Db_raw_put(syst_mmiunits_pres, 2);
  Db_raw_put(syst_mmiunits_temp, 3);
  Go(110701);
  int at = -1;
  for (int i = 0; i < edit_state.n_v; i++)
    if (edit_state.v_flds[i].pnum == mis_conv_dbunits && edit_state.v_flds[i].o == 1) at = i;
  ASSERT_GE(at, 0);
  edit_state.current_location = static_cast<uint8_t>(at);
  edit_state.global_v_fld = &edit_state.v_flds[at];
  Call_arrival_func(edit_state.v_flds[at].arf);
  Process_key(KEY_PM);
  std::vector<int32_t> offered(edit_state.dynlist_vals,
                               edit_state.dynlist_vals + edit_state.dynlist_count);
  EXPECT_EQ(offered,
            (std::vector<int32_t>{0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22}));
}

}  // namespace
