// The refrigeration status screens seen from outside: the condenser status
// page leads by PgDn to the page the condenser has next, shows a row per fan
// (per pair of paired fans), and the case-light override page shows its
// fields only for MirexA or MirexD circuits without touching the setting.
#include <fstream>
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "winqx_run.h"

namespace {

class Refr_screens_run : public Screen_run {
 protected:
  // One rack with the condenser given by its settings.
  static std::string Rack(const std::string& condenser) {
    return Put(refr_rack_exists, "1", "1") + condenser + Put(refr_num_of_racks, "", "1");
  }
};

// Main menu, Refrigeration, the rack, its condenser entry (the main status
// page for air-cooled and several-fan condensers).
const char* const TO_0301 = "KEY ENTER; KEY ENTER; KEY ENTER; ";

TEST_F(Refr_screens_run, CondenserStatusLeadsToThePageTheCondenserHasNext) {
  struct {
    const char* what;
    std::string condenser;
    const char* next;
  } cases[] = {
      {"evaporative with several fans, by average",
       Put(rfcd_cond_style, "1", "2") + Put(rfcd_fan_style, "1", "1") +
           Put(rfcd_cntl_sensor_type, "1", "3"),
       "01-0307"},
      {"air-cooled with a drive",
       Put(rfcd_cond_style, "1", "1") + Put(rfcd_cntl_sensor_type, "1", "1") +
           Put(rfcd_inv_cntl_type, "1", "2"),
       "01-0324"},
  };
  for (const auto& c : cases) {
    int code;
    const std::string out =
        Run(Rack(c.condenser) + TO_0301 + "SCREEN DUMP a; KEY PGDN; SCREEN DUMP c; LOGOFF", &code,
            "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0, 0).substr(0, 7), "01-0301") << c.what << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), c.next) << c.what << out;
  }
}

TEST_F(Refr_screens_run, PairedFansShowARowPerPair) {
  int code;
  const std::string out =
      Run(Rack(Put(rfcd_cond_style, "1", "1") + Put(rfcd_num_of_fans, "1", "6") +
               Put(rfcd_air_paired_fans, "1", "1")) +
              TO_0301 + "SCREEN DUMP a; LOGOFF",
          &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0301") << out;
  // A row a pair, numbered: three rows for six paired fans.
  for (int r = 6; r <= 11; r++)
    EXPECT_EQ(Row(out, r).substr(0, 4), r <= 8 ? "  " + std::to_string(r - 5) + " " : "    ")
        << r << out;
}

// Main menu, Configuration, the case-light entry.
TEST_F(Refr_screens_run, CaseLightFieldsNeedAMirexAOrMirexDCircuit) {
  for (const char* model : {"2", "1"}) {
    int code;
    const std::string out =
        Run(Rack(Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
                 Put(refr_sctn_grp_index, "1 1", "1") + Put(rfct_num_of_circuits, "1", "1") +
                 Put(rfct_type, "1 1", "2") + Put(rfzmx_type, "1 1", model)) +
                Put(refr_case_lights_ovr_switch, "", "2") +
                "KEY DOWN; KEY RIGHT; KEY ENTER; KEY DOWN; KEY DOWN; KEY DOWN; KEY DOWN; KEY DOWN; "
                "KEY ENTER; SCREEN DUMP a; GET " +
                std::to_string(refr_case_lights_ovr_switch) + "; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "09-0401") << out;
    const bool shown = model[0] == '1';
    EXPECT_EQ(Row(out, 3).find("Override switch") != std::string::npos, shown) << model << out;
    EXPECT_NE(out.find("GETI(" + std::to_string(refr_case_lights_ovr_switch) + ") = 2"),
              std::string::npos)
        << model << out;
  }
}

// With a MirexA circuit: the timed line shows once the override switch is
// set, the duration line only while an input change starts a timed override.
TEST_F(Refr_screens_run, CaseLightTimedAndDurationLinesFollowTheSwitch) {
  struct {
    const char *ovr_switch, *timed;
    bool timed_line, duration_line;
  } cases[] = {{"0", "1", false, false}, {"2", "0", true, false}, {"4", "1", true, true}};
  for (const auto& c : cases) {
    int code;
    const std::string out =
        Run(Rack(Put(refr_num_of_sctn_grps_per_rack, "1", "1") +
                 Put(refr_sctn_grp_index, "1 1", "1") + Put(rfct_num_of_circuits, "1", "1") +
                 Put(rfct_type, "1 1", "2") + Put(rfzmx_type, "1 1", "1")) +
                Put(refr_case_lights_ovr_switch, "", c.ovr_switch) +
                Put(refr_case_lights_timed, "", c.timed) +
                "KEY DOWN; KEY RIGHT; KEY ENTER; KEY DOWN; KEY DOWN; KEY DOWN; KEY DOWN; KEY DOWN; "
                "KEY ENTER; SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "09-0401") << out;
    EXPECT_EQ(Row(out, 4).find("Timed") != std::string::npos, c.timed_line) << c.ovr_switch << out;
    EXPECT_EQ(Row(out, 5).find("Duration") != std::string::npos, c.duration_line)
        << c.ovr_switch << c.timed << out;
    EXPECT_EQ(Row(out, 5).find("60") != std::string::npos, c.duration_line) << out;
  }
}

}  // namespace
