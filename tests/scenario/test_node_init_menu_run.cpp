// The controller lists where Enter initializes a field controller, reached by
// keys through the rack's configuration menu: on a fresh unit whose rack has
// a circuit each list opens (empty), and on a configured rack a case controller at node 5 is
// listed and Enter on its line starts its initialization.
#include <filesystem>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

// Main menu: Configuration; its Refrigeration line (rack 1) opens the rack's
// configuration menu, whose "Other Controllers" line (its fourteenth) opens
// the controller lines.
const std::string TO_RACK_MENU = "KEY DOWN RIGHT ENTER DOWN DOWN ENTER; ";
const int OTHER_CONTROLLERS = 13;

std::string Downs(int n) {
  std::string s;
  for (int i = 0; i < n; i++) s += " DOWN";
  return s;
}

class Node_init_menu_run : public Screen_run {
 protected:
  // The controller lines show once the rack has a circuit.
  static std::string Edits() {
    return Put(syst_auth_level, "1", "1") + Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
           Put(refr_sctn_grp_index, "1 1", "1") + Put(rfct_num_of_circuits, "1", "1");
  }
};

TEST_F(Node_init_menu_run, EachControllerListIsReachedFromTheRackMenu) {
  struct Case {
    int line;  // of the controller lines, 0 the first
    const char* screen;
    const char* title;
  };
  const Case cases[] = {
      {0, "01-1015", "Case controllers"},
      {1, "01-1049", "Degree master"},
      {2, "01-1053", "DCU"},
      {3, "01-1073", "Generic device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    int code;
    const std::string out =
        Run(Edits() + TO_RACK_MENU + "SCREEN DUMP m; KEY" + Downs(OTHER_CONTROLLERS) + " ENTER" +
                Downs(c.line) + " ENTER; SCREEN DUMP l; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "01-1002") << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), c.screen) << out;
    EXPECT_NE(Row(out, 1, 1).find(c.title), std::string::npos) << out;
  }
}

// A case controller at node 5 on a configured rack: Enter on its line
// initializes it, twelve steps each answered in turn. A node that does not
// answer ends it after one step's time-out (35 s) with the step named; Esc
// ends it at any time and leaves the list shown, the cursor moves meanwhile.
TEST_F(Node_init_menu_run, CaseControllerInitializationStartsFromItsListLine) {
  const std::string unit =
      Put(refr_rack_exists, "1", "1") + Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
      Put(refr_sctn_grp_index, "1 1", "1") + Put(refr_num_of_sctn_groups, "", "1") +
      Put(rfct_num_of_circuits, "1", "1") + Put(rfct_type, "1 1", "2") +
      Put(rfzmx_num_of_mirexas_in_circ, "1 1", "1") + Put(rfzmx_addr, "1 1 1", "65535") +
      Put(dbsy_octl_zmx_bdpt_num, "BPINDEX 1", "5") + Put(refr_num_of_racks, "", "1") + Edits() +
      TO_RACK_MENU + "KEY" + Downs(OTHER_CONTROLLERS) + " ENTER ENTER; SCREEN DUMP l; MON 100; ";
  const struct {
    const char* what;
    const char* commands;
    const char* during;  // row 23 of the first dump after Enter
    size_t sent;         // steps sent to node 5
    const char* line;    // row 23 of the last dump
    const char* screen;  // of the last dump
    const char* status;  // octl_init_status of the controller
  } cases[] = {
      // Answered at once: the sequence is over when the key's redraw is.
      {"answered", "KEY ENTER; SCREEN DUMP w; WAIT 20; SCREEN DUMP i; ", "Operation Successful", 12,
       "Operation Successful", "01-1015", "1"},
      {"silent", "SIM SILENT 5; KEY ENTER; WAIT 34; SCREEN DUMP w; WAIT 2; SCREEN DUMP i; ",
       "Wait...writing data to Mirex", 1, "Mirex step 1 Settings: No answer", "01-1015", "0"},
      {"stopped",
       "SIM SILENT 5; KEY ENTER; WAIT 5; SCREEN DUMP w; KEY DOWN UP ESC; SCREEN DUMP i; ",
       "Wait...writing data to Mirex", 1, "Initialization stopped", "01-1015", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir + "/WINQX.BBM");
    int code;
    const std::string out = Run(
        unit + c.commands + "MON 0; GET " + std::to_string(octl_init_status) + " BPINDEX 1; LOGOFF",
        &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "01-1015") << out;
    EXPECT_NE(Row(out, 4, 0).find_first_not_of(' '), std::string::npos) << out;  // its line
    EXPECT_EQ(Row(out, 23, 1).substr(0, std::string(c.during).size()), c.during) << out;
    EXPECT_EQ(Row(out, 0, 2).substr(0, 7), c.screen) << out;
    EXPECT_EQ(Row(out, 23, 2).substr(0, std::string(c.line).size()), c.line) << out;
    size_t sent = 0;
    for (size_t at = out.find("NODE MSG fc=255 to 0005"); at != std::string::npos;
         at = out.find("NODE MSG fc=255 to 0005", at + 1))
      sent++;
    EXPECT_EQ(sent, c.sent) << out;
    EXPECT_NE(out.find("GETI(" + std::to_string(octl_init_status) + ",BPINDEX,1) = " + c.status),
              std::string::npos)
        << out;
  }
}

}  // namespace
