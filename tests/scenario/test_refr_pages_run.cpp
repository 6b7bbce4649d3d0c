// The refrigeration pages of suction groups, circuits, condensers, heat
// reclaim, the receiver and the rack's sensors seen from outside: a setting
// or a sensor's name edited through the keys is stored and leaves an audit
// entry of the screen lines it changed, a level without the right is
// refused, and the pages a condenser has follow its kind.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// Esc (the first key of a run only wakes the panel; on the main menu it does
// nothing), then the refrigeration menu.
const char* const TO_REFRIGERATION = "KEY ESC; KEY ENTER; ";

class Refr_pages_run : public Panel_run {
 protected:
  // One rack of one suction group with two compressors (the first with its
  // relay output and proof input), an air-cooled condenser, heat reclaim, a
  // receiver and a circuit of the unit's own outputs; a user logged in at the
  // level.
  static std::string Store(int level) {
    const std::string outp = std::to_string(rfcp_outp), inp = std::to_string(rfcp_inp);
    return Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
           Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
           Put(rfcp_num_of_comp, "1", "2") + Put(rfcp_outp, "1 1", "65535") +
           Put(dbsy_digi_ro_bdpt_num, outp + " 1 1", "301") + Put(rfcp_inp, "1 1", "65535") +
           Put(dbsy_digi_oi_bdpt_num, inp + " 1 1", "301") + Put(rfct_num_of_circuits, "1", "1") +
           Put(rfct_type, "1 1", "0") + Put(rfcd_cond_style, "1", "1") +
           Put(rfcd_num_of_fans, "1", "2") + Put(rfhr_cntl_enabl, "1", "1") +
           Put(rfhr_num_of_stages, "1", "1") + Put(rfsu_cntl_enabl, "1", "1") + Logged_in(level);
  }
  // A new unit for the next run: its own directory and settings.
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

// Each subject: the keys from the refrigeration menu to a setting and into
// its editor, what is typed (empty: the editor's keys choose), the value read
// back, and the screen line the audit entry keeps.
TEST_F(Refr_pages_run, ASettingEditedThroughTheKeysIsStoredAndAudited) {
  const std::string inp = std::to_string(rfcp_inp), dsch = std::to_string(rfcd_dsch_psi);
  struct {
    const char* subject;
    std::string keys, typed, get, value, audited;
  } cases[] = {
      // Refrigeration menu, Suction, the group, "Service", "On/Off Inputs":
      // the first input (where the cursor starts) set to "Manual On".
      {"suction", At(3, 17) + At(4, 1) + At(15, 2) + At(5, 2) + "KEY PM; KEY DOWN; ", "",
       "GET " + std::to_string(digi_override_status) + " " + inp + " 1 1",
       "GETI(" + std::to_string(digi_override_status) + "," + inp + ",1,1) = 2", "Compressor AA1"},
      // Circuits, the circuit, "Settings", its target.
      {"circuit", At(3, 31) + At(3, 1) + At(7, 2) + "KEY RCLICK:5:30; ", "38.5",
       "GETF " + std::to_string(rfct_target_temp) + " 1 1",
       "GETF(" + std::to_string(rfct_target_temp) + ",1,1) = 38.5", "Circuit Target Temp"},
      // Rack, the condenser, "Settings", the discharge target.
      {"condenser", At(3, 4) + At(17, 2) + At(19, 2) + "KEY RCLICK:3:30; ", "185.0",
       "GETF " + std::to_string(rfcd_target_dsch_psi_sp) + " 1",
       "GETF(" + std::to_string(rfcd_target_dsch_psi_sp) + ",1) = 185.0", "Discharge Target"},
      // Rack, "Heat Reclaim", "Settings", the first stage's cut-in.
      {"heat reclaim", At(3, 4) + At(19, 2) + At(21, 2) + "KEY RCLICK:4:20; ", "118.0",
       "GETF " + std::to_string(rfhr_ci_sp) + " 1 1",
       "GETF(" + std::to_string(rfhr_ci_sp) + ",1,1) = 118.0", "Stage 1"},
      // Rack, "Service" (01-0901), Enter on the rack's name: its alarm
      // suspension dialog, "Start".
      {"alarm suspension", At(3, 4) + At(21, 15) + "KEY UP; KEY ENTER; WAIT 1; KEY DOWN; ", "",
       "GET " + std::to_string(refr_rack_alarm_override) + " 1",
       "GETI(" + std::to_string(refr_rack_alarm_override) + ",1) = 3", "Suspend Alarms (Start)"},
      // Rack, "Receiver", the surge valve's cut-in.
      {"receiver", At(3, 4) + At(20, 2) + "KEY RCLICK:8:30; ", "61.0",
       "GETF " + std::to_string(rfsu_cntl_ci_sp) + " 1",
       "GETF(" + std::to_string(rfsu_cntl_ci_sp) + ",1) = 61.0", "Cut-in"},
      // With a discharge sensor: Rack, "Sensor Inputs", its name typed over.
      {"sensor name",
       Put(rfcd_dsch_psi, "1", "65535") + Put(dbsy_anlg_si_bdpt_num, dsch + " 1", "301") +
           At(3, 4) + At(18, 2) + "KEY RCLICK:4:1; ",
       "Discharge PSI A", "GETS " + std::to_string(anlg_name) + " " + dsch + " 1",
       "GETS(" + std::to_string(anlg_name) + "," + dsch + ",1) = Discharge PSI A",
       "Discharge PSI A"},
  };
  for (const auto& c : cases) {
    Fresh();
    const std::string edit =
        (c.typed.empty() ? std::string() : "KEY \"" + c.typed + "\"; ") + "KEY ENTER; WAIT 2; ";
    int code;
    const std::string out = Run(Store(2) + TO_REFRIGERATION + c.keys + edit + "SCREEN DUMP a; " +
                                    c.get + "; " + TO_AUDIT + At(7, 3) + "SCREEN DUMP b; LOGOFF",
                                &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << c.subject << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.subject << out;
    EXPECT_EQ(Row(out, 0, 1).substr(0, 7), "05-0201") << c.subject << out;
    EXPECT_NE(Audit_rows(out, 1).find(c.audited), std::string::npos)
        << c.subject << Audit_rows(out, 1);
  }
}

// Level 2 (Refrig All) may change a circuit's target; level 4 (HVAC All) is
// refused with the message and the target stays.
TEST_F(Refr_pages_run, ACircuitTargetNeedsARefrigerationLevel) {
  const std::string keys = std::string(TO_REFRIGERATION) + At(3, 31) + At(3, 1) + At(7, 2) +
                           "KEY RCLICK:5:30; KEY \"38.5\"; KEY ENTER; SCREEN DUMP a; GETF " +
                           std::to_string(rfct_target_temp) + " 1 1; " + TO_AUDIT + At(7, 3) +
                           "SCREEN DUMP b; LOGOFF";
  const std::string get = "GETF(" + std::to_string(rfct_target_temp) + ",1,1) = ";
  for (int level : {2, 4}) {
    Fresh();
    int code;
    const std::string out = Run(Store(level) + keys, &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0211") << out;
    EXPECT_NE(
        out.find("GETI(" + std::to_string(syst_auth_level) + ",1) = " + std::to_string(level)),
        std::string::npos)
        << out;
    if (level == 2) {
      EXPECT_NE(out.find(get + "38.5"), std::string::npos) << out;
      // The audit entry keeps the circuit, the line before the change and
      // the new value.
      const std::string audit = Audit_rows(out, 1);
      EXPECT_NE(audit.find("Meat Box AA1"), std::string::npos) << audit;
      EXPECT_NE(audit.find("Circuit Target Temp               35.0"), std::string::npos) << audit;
      EXPECT_NE(audit.find("38.5"), std::string::npos) << audit;
    } else {
      EXPECT_NE(out.find(get + "35.0"), std::string::npos) << out;
      EXPECT_NE(Row(out, 23).find("Access Denied! Improper authorization."), std::string::npos)
          << out;
    }
  }
}

// The condenser entry of the rack opens the status page of its kind, and
// only a water-cooled condenser shows the way to its pumps there; an
// evaporative one leads by PgDn to its spray pump.
TEST_F(Refr_pages_run, TheCondenserPagesFollowItsKind) {
  struct {
    const char* kind;
    std::string condenser;
    const char* status;
    bool pumps_line;
  } cases[] = {
      {"water-cooled", Put(rfcd_cond_style, "1", "3"), "01-0317", true},
      {"evaporative", Put(rfcd_cond_style, "1", "2") + Put(rfcd_fan_style, "1", "0"), "01-0313",
       false},
      {"air-cooled", Put(rfcd_cond_style, "1", "1"), "01-0301", false},
  };
  for (const auto& c : cases) {
    Fresh();
    int code;
    const std::string out =
        Run(Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") + c.condenser +
                Put(rfcd_evap_num_of_pumps, "1", "1") + TO_REFRIGERATION + At(3, 4) + At(17, 2) +
                "SCREEN DUMP a; LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(Row(out, 0).substr(0, 7), c.status) << c.kind << out;
    EXPECT_EQ(out.find(" Water Pump ") != std::string::npos, c.pumps_line) << c.kind << out;
  }
}

// A split air-cooled condenser: its status page shows the target and the
// split state as the parameters read them.
TEST_F(Refr_pages_run, TheSplitCondenserShowsItsTargetAndState) {
  const std::string split = std::to_string(rfcd_split_vlv);
  int code;
  const std::string out = Run(
      Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
          Put(rfcd_cond_style, "1", "1") + Put(rfcd_num_of_fans, "1", "2") +
          Put(rfcd_air_split_valve_enabl, "1", "1") + Put(rfcd_target_dsch_psi_sp, "1", "190.5") +
          Put(rfcd_split_vlv, "1", "65535") + Put(dbsy_digi_ro_bdpt_num, split + " 1", "305") +
          Put(digi_override_status, split + " 1", "2") +
          Put(digi_current_value, split + " 1", "1") + TO_REFRIGERATION + At(3, 4) + At(17, 2) +
          "SCREEN DUMP a; GETF " + std::to_string(rfcd_target_dsch_psi_sp) + " 1; GET " +
          std::to_string(digi_current_value) + " " + split + " 1; LOGOFF",
      &code, "--virtual-clock");
  EXPECT_EQ(code, 0) << out;
  ASSERT_EQ(Row(out, 0).substr(0, 7), "01-0301") << out;
  EXPECT_NE(out.find("GETF(" + std::to_string(rfcd_target_dsch_psi_sp) + ",1) = 190.5"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(") = 1"), std::string::npos) << out;
  EXPECT_EQ(Row(out, 15), " Target                      190.5 psi  ") << out;
  EXPECT_EQ(Row(out, 16), " Split                               On ") << out;
}

}  // namespace
