// A generic evaporator seen from outside: its description file in the
// unit's folder, loaded into the first description slot, the device at node
// 10 on the first circuit of a one-rack unit. A setting typed on its settings
// page (reached from the rack configuration) is stored and written to the
// device; a logged-out user's defrost command on its status page is refused.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// Three parameters in group 1; parameter 3 (address 12) is writable,
// parameter 1 is designated the defrost command.
const char* const description =
    "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n"
    "<BASE_DESCRIPTION_START>\n"
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n3,\n"
    "1,0,0,0,0,10,0,x,I,0,0,1,0,255,R,Main switch,,,,,,,\n"
    "2,0,0,0,0,11,0,x,I,0,-50,50,0,255,R,Air in,,,,,,,\n"
    "3,0,0,0,0,12,0,x,I,5,0,100,0,255,W,Cut in,,,,,,,\n"
    "<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Probe fault,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n1,\n3,0,Modes,2,Off,0,On,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<0137_DEFROST> 1\n<DEVICE_SPECIFIC_END>\n"
    "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";

class Gn_device_run : public Winqx_run {
 public:
  void SetUp() override {
    Winqx_run::SetUp();
    std::ofstream(dir + "/TELVIO.INI") << "[Zud AD]\nWatchOption=-3\nMonOCTL=1\n";
    mkdir((dir + "/devices").c_str(), 0700);
    std::ofstream(dir + "/devices/evap.edf") << description;
  }
  // The unit: board-point index 10 taken by the first evaporator of circuit
  // 1 (indices are handed out in turn, so nine others are taken and given
  // back first), node address 10, the description in slot 1; one rack "A"
  // with one suction group and that circuit; logged out at the end.
  static std::string Unit() {
    std::string s = Put(syst_auth_level, "1", "1");
    for (int c = 2; c <= 10; c++) s += Put(rfgn_addr, "1 1 " + std::to_string(c), "65535");
    s += Put(rfgn_addr, "1 1 1", "65535");
    for (int c = 2; c <= 10; c++) s += Put(rfgn_addr, "1 1 " + std::to_string(c), "0");
    s += Put(dbsy_octl_gn_bdpt_num, "BPINDEX 10", "10") + Put(refr_rack_exists, "1", "1") +
         Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
         Put(refr_num_of_sctn_groups, "", "1") + Put(rfct_num_of_circuits, "1", "1") +
         Put(rfct_type, "1 1", "6") + Put(rfgn_num_of_gn_in_circ, "1 1", "1") + "PUTS " +
         std::to_string(octl_generic_device_id) + " 1 = EVAP_010x; PUTS " +
         std::to_string(octl_generic_filename) + " 1 = evap.edf; " +
         Put(octl_generic_file_idx, "10", "1") + "PUTS " + std::to_string(refr_racks_id) +
         " 1 = A; " + Put(refr_num_of_racks, "", "1") + Put(syst_auth_level, "1", "0");
    return s;
  }
  std::string Run_as(int level, const std::string& commands, int* code) {
    return Run(Unit() + Put(syst_auth_level, "1", std::to_string(level)) + commands, code,
               "--virtual-clock");
  }

 protected:
  // The text after the first line that begins with mark ("" when none).
  static std::string After(const std::string& out, const std::string& mark) {
    const size_t at = out.find("\n" + mark);
    return at == std::string::npos ? "" : out.substr(at + 1);
  }
  // The parameter writes (sub-code 6) sent to node 10.
  static int Writes(const std::string& out) {
    int n = 0;
    for (size_t at = out.find("NODE MSG fc=890 to 000A "); at != std::string::npos;
         at = out.find("NODE MSG fc=890 to 000A ", at + 1)) {
      const size_t body = out.find(" body ", at);
      if (body != std::string::npos && out.compare(body, 9, " body 06 ") == 0) n++;
    }
    return n;
  }
};

// The write of parameter 3: its address 12, kind 'I', value 12.
const char* const WRITE_12 = "NODE MSG fc=890 to 000A sub=00 trans=";
const char* const WRITE_12_BODY = " body 06 01 00 0C 00 00 00 49 00 00 00 00 0C";

// Parameter 3 of node 10 is 12 and its write went out.
void Expect_cut_in_12(const std::string& out) {
  EXPECT_NE(out.find("GETI(" + std::to_string(octl_generic_value) + ",10,3) = 12\n"),
            std::string::npos)
      << out;
  const size_t sent = out.find(WRITE_12);
  ASSERT_NE(sent, std::string::npos) << out;
  EXPECT_EQ(out.substr(out.find(" body", sent), std::string(WRITE_12_BODY).size()), WRITE_12_BODY)
      << out;
}

// Configuration, Rack Configuration, rack A, its circuits, the circuit's
// name, Devices, the evaporator, group Main: the settings page.
const std::string TO_SETTINGS =
    "KEY DOWN RIGHT ENTER; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER; "
    "KEY DOWN ENTER; KEY DOWN DOWN DOWN ENTER; KEY DOWN LEFT ENTER; KEY DOWN DOWN "
    "ENTER; KEY ENTER; KEY ENTER; ";

TEST_F(Gn_device_run, ASettingTypedOnTheSettingsPageIsStoredAndWritten) {
  int code;
  const std::string out =
      Run(Unit() + TO_SETTINGS + "SCREEN DUMP s; MON 100; KEY \"12\" ENTER; MON 0; GET " +
              std::to_string(octl_generic_value) + " 10 3; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "01-1071") << out;
  EXPECT_NE(Row(out, 4).find("Cut in"), std::string::npos) << out;
  Expect_cut_in_12(out);
}

// With the evaporator screens shown as grids: Refrigeration, "Evap
// Overview", Enter on the evaporator's row (its detail grid, 01-0281), the
// settings view (F4) and the cell edit (+/-) of its writable parameter: the
// cell's dialog shows its value and the limits of the description; what is
// typed there is stored, written to the device and audited with the
// device's address, the old and the new value.
TEST_F(Gn_device_run, ACellOfTheDetailGridEditedThroughTheKeysIsWrittenAndAudited) {
  int code;
  const std::string out = Run_as(
      1,
      Put(syst_use_ovex_screens, "", "1") +
          "KEY ENTER; KEY RCLICK:10:15; KEY ENTER; WAIT 2; KEY ENTER; WAIT 2; KEY F4; WAIT 2; "
          "KEY PM; WAIT 1; SCREEN DUMP a; MON 100; KEY \"12\" ENTER; WAIT 1; MON 0; GET " +
          std::to_string(octl_generic_value) + " 10 3; " + TO_AUDIT +
          "KEY RCLICK:7:3; KEY ENTER; WAIT 1; SCREEN DUMP b; LOGOFF",
      &code);
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0281") << out;
  EXPECT_EQ(Row(out, 8).substr(0, 22), " Cut in              5") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 15), "Min:0   Max:100") << out;
  Expect_cut_in_12(out);
  ASSERT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << out;
  std::string audit;
  for (int r = 4; r < 8; r++) audit += Row(out, r, 1) + "\n";
  EXPECT_NE(audit.find("(Address: 10)"), std::string::npos) << audit;
  EXPECT_NE(audit.find("\n12 "), std::string::npos) << audit;
}

// Main menu, Refrigeration, Circuits, the evaporator: its status page; the
// cursor two fields down is the defrost start; the output from the page on.
// A command waits for the page's read to end before it goes out.
std::string Defrost_start_at_level(Gn_device_run* t, int level, int* code) {
  return t->Run_as(level,
                   "KEY ENTER; KEY RIGHT RIGHT ENTER; KEY ENTER; WAIT 2; MON 100; SCREEN DUMP a; "
                   "KEY DOWN DOWN ENTER; SCREEN DUMP b; WAIT 5; MON 0; LOGOFF",
                   code);
}

TEST_F(Gn_device_run, ALoggedOutUsersDefrostCommandIsRefusedAndSendsNothing) {
  int code;
  const std::string out = Defrost_start_at_level(this, 7, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "01-1078") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 38), "Access Denied! Improper authorization.") << out;
  // Nothing written once the status page was shown (its reads may go on).
  const std::string after_page = After(out, "00|01-1078");
  ASSERT_FALSE(after_page.empty()) << out;
  EXPECT_EQ(Writes(after_page), 0) << out;
}

TEST_F(Gn_device_run, ALoggedInUsersDefrostCommandIsSent) {
  int code;
  const std::string out = Defrost_start_at_level(this, 1, &code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 23, 1).find("Access Denied"), std::string::npos) << out;
  EXPECT_EQ(Writes(After(out, "00|01-1078")), 1) << out;
}

// A restarted unit reads the descriptions its devices use again: the
// settings page shows the description's parameters after a restart as it did
// before; and an air handler's generic node written as a number is kept.
TEST_F(Gn_device_run, AfterARestartTheDeviceIsDescribedAndItsNodesKept) {
  int code;
  std::string out =
      Run(Unit() + Put(hvgn_addr, "1", "11") + "SAVERAM; LOGOFF", &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  out = Run(Put(syst_auth_level, "1", "1") + TO_SETTINGS + "SCREEN DUMP s; GET " +
                std::to_string(hvgn_addr) + " 1; LOGOFF",
            &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(Row(out, 0).substr(0, 7), "01-1071") << out;
  EXPECT_NE(Row(out, 4).find("Cut in"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(hvgn_addr) + ",1) = 11\n"), std::string::npos) << out;
}

// The devices of the device list offered for an evaporator: models A, B and
// C in that order, A and C with ids and files of their own, B the
// description the evaporator has (slot 1).
std::string Device_list() {
  const char* const ids[] = {"AMOD_0100", "EVAP_010x", "CMOD_0100"};
  const char* const files[] = {"a.edf", "evap.edf", "c.edf"};
  std::string s = Put(octl_generic_devlist_num, "", "3");
  for (int d = 1; d <= 3; d++) {
    const std::string ix = std::to_string(d);
    s += "PUTS " + std::to_string(octl_generic_devlist_id) + " " + ix + " = " + ids[d - 1] +
         "; PUTS " + std::to_string(octl_generic_devlist_filename) + " " + ix + " = " +
         files[d - 1] + "; PUTS " + std::to_string(octl_generic_devlist_name) + " " + ix +
         " = Model " + std::string(1, static_cast<char>('A' + d - 1)) + "; " +
         Put(octl_generic_devlist_category, ix + " 1", "1") +
         Put(octl_generic_devlist_show, ix, "1");
  }
  return s;
}

// Fourteen devices on the circuit, device k at node address 9 + k and named
// "Dev k", all described by slot 1: device 1 never initialized and uploaded
// at T, device 2 initialized at T and never uploaded, device 3's last
// initialization failed.
std::string Fourteen_devices() {
  const std::string t = "1700000000";  // T: 11/14/23 10:13P
  std::string s =
      Put(syst_auth_level, "1", "1") + Put(refr_rack_exists, "1", "1") +
      Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
      Put(refr_num_of_sctn_groups, "", "1") + Put(rfct_num_of_circuits, "1", "1") +
      Put(rfct_type, "1 1", "6") + Put(rfgn_num_of_gn_in_circ, "1 1", "14") + "PUTS " +
      std::to_string(octl_generic_device_id) + " 1 = EVAP_010x; PUTS " +
      std::to_string(octl_generic_filename) + " 1 = evap.edf; " + Put(refr_num_of_racks, "", "1");
  for (int k = 1; k <= 14; k++) {
    const std::string ix = std::to_string(k);
    s += Put(rfgn_addr, "1 1 " + ix, "65535") +
         Put(dbsy_octl_gn_bdpt_num, "BPINDEX " + ix, std::to_string(9 + k)) +
         Put(octl_generic_file_idx, ix, "1") + "PUTS " + std::to_string(octl_name) + " BPINDEX " +
         ix + " = Dev " + ix + "; ";
  }
  return s + Put(octl_upload_time, "BPINDEX 1", t) + Put(octl_upload_status, "BPINDEX 1", "1") +
         Put(octl_init_time, "BPINDEX 2", t) + Put(octl_init_status, "BPINDEX 2", "1") +
         Put(octl_init_time, "BPINDEX 3", t) + Put(octl_init_status, "BPINDEX 3", "0");
}

// With the fourteen devices, an air handler run as a generic device: the
// fifteenth device, at node address 24, named "Dev 15", described by slot 1.
std::string And_an_air_handler() {
  return Put(hvac_num_of_ahu, "", "1") + Put(hvac_cntl_mthd, "1", "7") +
         Put(hvgn_addr, "1", "65535") + Put(dbsy_octl_gn_bdpt_num, "BPINDEX 15", "24") +
         Put(octl_generic_file_idx, "15", "1") + "PUTS " + std::to_string(octl_name) +
         " BPINDEX 15 = Dev 15; ";
}

// Configuration, its "HVAC", the air handler's generic device setup (02-1060)
// and its line "Download" (02-1245) or "Upload" (02-1246).
std::string To_hvac_device_list(int row) {
  return "KEY ESC; " + At(11, 17) + At(14, 3) + At(5, 3) + "WAIT 1; " + At(row, 3) + "WAIT 1; ";
}

// Configuration, the rack's configuration menu, "Other Controllers", and its
// line "Initialize Devices" (01-1205) or "Upload Devices" (01-1206).
std::string To_device_list(int line) {
  std::string s = "KEY DOWN RIGHT ENTER DOWN DOWN ENTER; KEY";
  for (int i = 0; i < 13; i++) s += " DOWN";
  s += " ENTER; KEY";
  for (int i = 0; i < line; i++) s += " DOWN";
  return s + " ENTER; WAIT 1; ";
}

// A row of a device list: its text past the mark column, trailing blanks
// dropped ("" for an empty row), as shown in the run's output out.
struct Row_text {
  int row;
  const char* text;
};
void Expect_row(const std::string& shown, const Row_text& r, const std::string& out) {
  const size_t end = shown.find_last_not_of(' ');
  EXPECT_EQ(end == std::string::npos ? "" : shown.substr(5, end - 4), r.text)
      << "row " << r.row << out;
}

// The lists of devices to initialize and to upload, the rack's and the air
// handler's: each row shows its own device's address, name and the time of
// its own last initialization or upload ("Unknown" never, "Fail" when it
// failed); the fourteenth device is on the second page; nothing is marked on
// arrival, "All" neither.
TEST_F(Gn_device_run, TheInitAndUploadListsShowEachRowsOwnDevice) {
  const std::string pgdn = "KEY PGDN; WAIT 1; ";
  const struct {
    const char* screen;
    std::string route;
    const char* heading;
    Row_text rows[4];
  } cases[] = {
      {"01-1205",
       To_device_list(4),
       "Initial",
       {{6, "10      Dev 1       Unknown"},
        {7, "11      Dev 2       11/14/23 10:13P"},
        {8, "12      Dev 3       Fail"},
        {18, "22      Dev 13      Unknown"}}},
      {"01-1206",
       To_device_list(5),
       "Upload ",
       {{6, "10      Dev 1       11/14/23 10:13P"},
        {7, "11      Dev 2       Unknown"},
        {8, "12      Dev 3       Unknown"},
        {18, "22      Dev 13      Unknown"}}},
      {"01-1205",
       To_device_list(4) + pgdn,
       "Initial",
       {{6, "23      Dev 14      Unknown"}, {7, ""}, {8, ""}, {18, ""}}},
      {"02-1245",
       And_an_air_handler() + To_hvac_device_list(10),
       "Initial",
       {{6, "10      Dev 1       Unknown"},
        {7, "11      Dev 2       11/14/23 10:13P"},
        {8, "12      Dev 3       Fail"},
        {18, "22      Dev 13      Unknown"}}},
      {"02-1246",
       And_an_air_handler() + To_hvac_device_list(11) + pgdn,
       "Upload ",
       {{6, "23      Dev 14      Unknown"}, {7, "24      Dev 15      Unknown"}, {8, ""}, {18, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.route);
    int code;
    const std::string out =
        Run(Fourteen_devices() + c.route + "SCREEN DUMP a; LOGOFF", &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), c.screen) << out;
    EXPECT_EQ(Row(out, 3).substr(25, 7), c.heading) << out;
    EXPECT_EQ(Row(out, 4).substr(0, 9), "     All ") << out;  // nothing marked yet
    for (const Row_text& r : c.rows) Expect_row(Row(out, r.row), r, out);
  }
}

// A schedule "Lights" of the use given among the fourteen devices: "All
// Menus", "Store Info", "Schedule Manager" (14-0101), the schedule
// (14-0102), and PgDn to its devices (14-0103).
std::string To_schedule_devices(const char* usage) {
  return Fourteen_devices() + Put(gsp_count, "", "1") + Put(gsp_usage, "1", usage) + "PUTS " +
         std::to_string(gsp_name) + " 1 = Lights; KEY HOME; " + At(18, 15) + "WAIT 1; " +
         At(10, 2) + "WAIT 1; " + At(21, 2) + "WAIT 1; " + At(4, 3) + "WAIT 1; KEY PGDN; WAIT 1; ";
}

// The devices of a case-lighting or night-setback schedule: the list starts
// at its first device, each row with its address and name, twelve a page;
// PgDn shows the rest and stops on the last page.
TEST_F(Gn_device_run, AScheduleListsItsDevicesFromTheFirst) {
  const struct {
    const char* usage;
    const char* keys;
    Row_text rows[3];
  } cases[] = {
      {"1", "", {{6, "10      Dev 1"}, {7, "11      Dev 2"}, {17, "21      Dev 12"}}},
      {"2", "", {{6, "10      Dev 1"}, {7, "11      Dev 2"}, {17, "21      Dev 12"}}},
      {"2", "KEY PGDN; WAIT 1; ", {{6, "22      Dev 13"}, {7, "23      Dev 14"}, {8, ""}}},
      {"1",
       "KEY PGDN; WAIT 1; KEY PGDN; WAIT 1; ",
       {{6, "22      Dev 13"}, {7, "23      Dev 14"}, {8, ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("usage ") + c.usage + " " + c.keys);
    int code;
    const std::string out = Run(To_schedule_devices(c.usage) + c.keys + "SCREEN DUMP a; LOGOFF",
                                &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "14-0103") << out;
    for (const Row_text& r : c.rows) Expect_row(Row(out, r.row), r, out);
  }
}

// The second row marked, "Initialize" initializes that device alone: only
// node 11 is written to, and its row shows the new time.
TEST_F(Gn_device_run, InitializeActsOnTheMarkedRowsDevice) {
  int code;
  const std::string out =
      Run(Fourteen_devices() + To_device_list(4) + "KEY DOWN DOWN ENTER; WAIT 1; MON 100; " +
              At(21, 3) + "WAIT 5; MON 0; SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  ASSERT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-1205") << out;
  EXPECT_EQ(Row(out, 23).substr(0, 20), "Operation Successful") << out;
  EXPECT_NE(out.find("NODE MSG fc=890 to 000B "), std::string::npos) << out;
  for (const char* other : {"000A", "000C", "000D"})
    EXPECT_EQ(out.find(std::string("NODE MSG fc=890 to ") + other), std::string::npos) << out;
  EXPECT_EQ(Row(out, 6).substr(5), "10      Dev 1       Unknown        ") << out;
  const std::string row = Row(out, 7);
  EXPECT_EQ(row.substr(0, 25), " X   11      Dev 2       ") << out;
  EXPECT_EQ(row.find("11/14/23"), std::string::npos) << out;
  EXPECT_EQ(row.find("Unknown"), std::string::npos) << out;
}

// Configuration, Rack Configuration, rack A, its circuits, the circuit's
// name, Devices: the evaporators of the circuit with their devices (01-1076).
const std::string TO_DEVICES =
    "KEY DOWN RIGHT ENTER; KEY DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER; "
    "KEY DOWN ENTER; KEY DOWN DOWN DOWN ENTER; KEY DOWN LEFT ENTER; KEY DOWN DOWN ENTER; ";

// The choice of an evaporator's device opens on the evaporator's model (the
// popup lays its entries out with the current one on the field's row): with
// a device of model B, the second of three, the field and the choice show
// "Model B" there, "None" and "Model A" above and "Model C" below; with
// model C, the last, "Model C" with the other three above.
TEST_F(Gn_device_run, TheDeviceChoiceOpensOnTheEvaporatorsModel) {
  struct device_case {
    const char *id, *file, *shown, *above;
    int none_row;
  };
  const device_case cases[] = {{"EVAP_010x", "evap.edf", "Model B", "Model A", 3},
                               {"CMOD_0100", "c.edf", "Model C", "Model B", 2}};
  for (const device_case& c : cases) {
    int code;
    const std::string out =
        Run(Unit() + Device_list() + "PUTS " + std::to_string(octl_generic_device_id) +
                " 1 = " + c.id + "; PUTS " + std::to_string(octl_generic_filename) +
                " 1 = " + c.file + "; " + Put(syst_auth_level, "1", "1") + TO_DEVICES +
                "SCREEN DUMP a; KEY RCLICK:5:19; KEY PM; WAIT 1; SCREEN DUMP b; LOGOFF",
            &code, "--virtual-clock");
    ASSERT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-1076") << out;
    EXPECT_EQ(Row(out, 5, 0).substr(19, 7), c.shown) << out;
    EXPECT_EQ(Row(out, 5, 1).substr(19, 7), c.shown) << out;
    EXPECT_EQ(Row(out, 4, 1).substr(19, 7), c.above) << out;
    EXPECT_EQ(Row(out, c.none_row, 1).substr(19, 4), "None") << out;
  }
}

// On the detail grid (01-0281) logged out, "Authorization" says why it is
// refused and opens the login (not the alarm screen the grid's own F2 goes
// to); the login typed there lets the user in, and the same line then
// accepts him.
TEST_F(Gn_device_run, TheGridsAuthorizationLineOpensTheLogin) {
  int code;
  const std::string out = Run_as(
      7,
      Put(syst_use_ovex_screens, "", "1") + Put(syst_auth_codes, "2", "35791") +
          Put(syst_acct_codes, "2 1", "7") +
          "KEY ENTER; KEY RCLICK:10:15; KEY ENTER; WAIT 2; KEY ENTER; WAIT 2; " + At(20, 2) +
          "WAIT 1; SCREEN DUMP a; KEY \"35791\" ENTER \"7\" ENTER; WAIT 2; GET " +
          std::to_string(syst_auth_level) + " 1; " + At(20, 2) + "WAIT 1; SCREEN DUMP b; LOGOFF",
      &code);
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0, 0).substr(0, 7), "01-0281") << out;
  EXPECT_EQ(Row(out, 23, 0).substr(0, 38), "Access Denied! Improper authorization.") << out;
  std::string shown;
  for (int r = 1; r < 23; r++) shown += Row(out, r, 0) + "\n";
  EXPECT_NE(shown.find("Account"), std::string::npos) << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(syst_auth_level) + ",1) = 1\n"), std::string::npos)
      << out;
  EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "01-0281") << out;
  EXPECT_EQ(Row(out, 23, 1).find("Access Denied"), std::string::npos) << out;
}
}  // namespace
