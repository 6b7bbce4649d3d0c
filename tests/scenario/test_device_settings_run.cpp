// A described generic device's settings file seen from outside, by keys: one
// generic device on circuit 1 (address 10) with a loaded description.
// Reached through File Management, where no device is in context, a write is
// refused for that cause; the device chosen on the page is written and read
// back. Reached from the device's own configuration page, the page names it
// and writes it at once. That page's "Init" leads to the initialisation list
// with the device marked.
#include <filesystem>
#include <string>

#include "Database/pnums.h"
#include "panel_keys.h"

namespace {

// The unit: one rack, one group, circuit 1 of generic devices with one at
// address 10 described by evap.edf (the panel walk's file) and installed
// under its device id; the generic configuration pages of the kind that
// leads to the device's grid.
std::string Device() {
  return Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(rfcp_num_of_comp, "1", "1") +
         Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "6") +
         Put(rfgn_num_of_gn_in_circ, "1 1", "1") +
         Put(dbsy_octl_gn_bdpt_num, std::to_string(rfgn_addr) + " 1 1 1", "10") + "PUTS " +
         std::to_string(octl_generic_filename) + " 1 = evap.edf; PUTS " +
         std::to_string(octl_generic_device_id) + " 1 = EVAP-TEST; " +
         Put(octl_generic_file_idx, "1", "1") + Put(syst_use_ovex_screens, "", "1");
}

// From the main menu: Configuration, File Management, Device Settings File
// (01-1210).
const char* const TO_FILE_PAGE =
    "KEY HOME DOWN RIGHT ENTER DOWN DOWN DOWN DOWN ENTER DOWN DOWN DOWN ENTER; WAIT 1; ";
// On 01-1210 (the cursor on the direction): the direction typed, the name
// typed on the line below (a write's), Start and "1" to continue.
std::string Write_as(const std::string& name) {
  return "KEY \"1\" ENTER DOWN ENTER \"" + name + "\" ENTER DOWN ENTER \"1\"; WAIT 1; ";
}
// From the main menu: Configuration, Refrigeration, Circuits of the group,
// circuit 1, its devices and the device's grid (01-1203).
const char* const TO_DEVICE_GRID =
    "KEY HOME DOWN RIGHT ENTER DOWN DOWN ENTER DOWN DOWN DOWN ENTER RCLICK:6:2 ENTER "
    "RCLICK:7:2 ENTER RCLICK:5:2 ENTER; WAIT 1; ";

class DeviceSettingsRun : public Panel_run {
 protected:
  // The description in the device-file folder, where the settings files go
  // too.
  void Description() {
    std::filesystem::create_directory(dir + "/devices");
    std::filesystem::copy(std::string(QX_SOURCE_DIR) + "/tests/Mmi/panel/files/evap.edf",
                          dir + "/devices/evap.edf");
  }
  std::string Device_file(const char* name) { return dir + "/devices/" + name; }
};

TEST_F(DeviceSettingsRun, ADeviceChosenOnThePageIsWrittenAndReadAndARefusalSaysWhy) {
  Description();
  const std::string value = std::to_string(octl_generic_value) + " 1 1";
  const std::string out = Run_ok(
      Device() + TO_FILE_PAGE + "SCREEN DUMP a; " + Write_as("site") + "SCREEN DUMP b; " +
      "KEY UP UP UP PM; WAIT 1; KEY DOWN ENTER; WAIT 1; KEY DOWN DOWN DOWN ENTER \"1\"; WAIT 1; " +
      "SCREEN DUMP c; PUT " + value + " = 77; KEY UP UP \"0\" ENTER DOWN PM; WAIT 1; " +
      "KEY DOWN ENTER; WAIT 1; SCREEN DUMP d; KEY DOWN ENTER \"1\"; WAIT 1; SCREEN DUMP e; GET " +
      value + "; LOGOFF");
  // No device in context: the page says so, and so does the refused write.
  EXPECT_EQ(Row(out, 2, 0), " Device None                            ") << out;
  EXPECT_EQ(Row(out, 6, 0).substr(0, 20), " Choose file... None") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 16), "No device chosen") << out;
  EXPECT_NE(out.find("Settings file write refused: no generic device chosen"), std::string::npos);
  // The device chosen on the page: written under the name typed.
  EXPECT_EQ(Row(out, 2, 2).substr(0, 30), " Device  10 - Meat Box AA1    ") << out;
  EXPECT_EQ(Row(out, 23, 2).substr(0, 20), "Operation Successful") << out;
  EXPECT_TRUE(std::filesystem::is_regular_file(Device_file("site.cfx")));
  EXPECT_FALSE(std::filesystem::exists(Device_file("site.cfx.cfx")));
  // Read back from the list of its kind's files: the value written returns.
  EXPECT_EQ(Row(out, 6, 3).substr(0, 24), " Choose file... site.cfx") << out;
  EXPECT_EQ(Row(out, 23, 4).substr(0, 20), "Operation Successful") << out;
  EXPECT_NE(out.find("GETI(" + std::to_string(octl_generic_value) + ",1,1) = 0"), std::string::npos)
      << out;
}

TEST_F(DeviceSettingsRun, TheDevicesOwnPageNamesItWritesItAndMarksItForInitialisation) {
  Description();
  const std::string out =
      Run_ok(Device() + TO_DEVICE_GRID + "SCREEN DUMP a; KEY RCLICK:22:19 ENTER; WAIT 1; " +
             Write_as("shop.cfx") + "SCREEN DUMP b; " + TO_DEVICE_GRID +
             "KEY RCLICK:22:33 ENTER; WAIT 1; SCREEN DUMP c; LOGOFF");
  EXPECT_EQ(Row(out, 1, 0).substr(14, 11), "Evap Config") << out;
  EXPECT_EQ(Row(out, 2, 1).substr(0, 30), " Device  10 - Meat Box AA1    ") << out;
  EXPECT_EQ(Row(out, 23, 1).substr(0, 20), "Operation Successful") << out;
  EXPECT_TRUE(std::filesystem::is_regular_file(Device_file("shop.cfx")));
  // The initialisation list with this device, and only it, marked.
  EXPECT_EQ(Row(out, 1, 2).substr(11, 18), "Initialize Devices") << out;
  EXPECT_EQ(Row(out, 6, 2).substr(0, 8), " X   10 ") << out;
}

}  // namespace
