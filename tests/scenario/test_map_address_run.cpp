// The address lines of the configuration pages that name a point of the
// equipment itself (the rack's discharge pressure, a circuit's hot-gas valve,
// a compressor's current transducer and drive, a two-stage suction group's
// sensors, a meter's pulse or kW input, a
// schedule's input): the address typed through the keys is the point's
// address, the point stays the equipment's own and keeps its name, and an
// address that does not exist is refused with the editor's message and
// changes nothing.
#include <string>

#include "Database/pnums.h"
#include "mon_changes.h"
#include "panel_keys.h"
#include "winqx_run.h"

namespace {

// From the main menu: Configuration, then its "Refrigeration" (the first
// rack's configuration menu, 01-1002).
const std::string TO_RACK_CONFIG = "KEY ESC; " + At(11, 17) + At(5, 3);

// One rack of one suction group of one compressor, two circuits (the first of
// the unit's own outputs), an air-cooled condenser of two fans.
std::string Rack() {
  return Put(refr_rack_exists, "1", "1") + Put(refr_num_of_racks, "", "1") +
         Put(refr_num_of_sctn_grps_per_rack, "1", "1") + Put(refr_sctn_grp_index, "1 1", "1") +
         Put(refr_pack_enable, "1", "1") + Put(rfgn_pack, "1", "65535") +
         Put(rfct_num_of_circuits, "1", "2") + Put(rfct_type, "1 1", "0") +
         Put(rfct_type, "1 2", "2") + Put(rfcd_cond_style, "1", "1") +
         Put(rfcd_num_of_fans, "1", "2");
}

// From the main menu: "All Menus", "Energy", "Energy Meters", the first
// meter and its "Meter Setup" (12-0508).
const std::string TO_METER_SETUP = "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(7, 2) + "WAIT 1; " +
                                   At(3, 2) + "WAIT 1; " + At(5, 2) + "WAIT 1; " + At(3, 2) +
                                   "WAIT 1; ";

class Map_address_run : public Panel_run {
 protected:
  void Fresh() {
    Remove_test_dir(dir);
    SetUp();
  }
};

struct address_line {
  const char* line;   // the line's label, as the page shows it
  std::string setup;  // what makes the line show
  std::string keys;   // from the main menu to its page
  int row;            // the line's row (the value is under column 25)
  int32_t map;        // the equipment's point
  const char* index;
  int32_t address;    // the address parameter of the point's type
  const char* typed;  // an address of that type, and how the page shows it
  const char* shown;
  bool named = true;  // the equipment has its point (and its name) before
};

// "1 1" as the console shows indices: "1,1".
std::string Commas(std::string ix) {
  for (char& c : ix)
    if (c == ' ') c = ',';
  return ix;
}

// The value of the n-th console read of pnum at ix in a run's output ("" none).
std::string Read(const std::string& out, const char* op, int32_t pnum, const std::string& ix,
                 int n) {
  const std::string head = std::string(op) + "(" + std::to_string(pnum) + "," + Commas(ix) + ") = ";
  size_t at = out.find(head);
  for (int i = 0; i < n && at != std::string::npos; i++) at = out.find(head, at + 1);
  if (at == std::string::npos) return "";
  at += head.size();
  return out.substr(at, out.find('\n', at) - at);
}

TEST_F(Map_address_run, AnAddressTypedIsThePointsAddressAndABadOneIsRefused) {
  const std::string rack = TO_RACK_CONFIG;
  const address_line lines[] = {
      {" Discharge pressure", "", rack + At(9, 2) + "KEY PGDN; WAIT 1; ", 19, rfcd_dsch_psi, "1",
       dbsy_anlg_si_bdpt_num, "13", "01-3"},
      {" Dropleg Press", Put(rfcd_cntl_sensor_type, "1", "4"),
       rack + At(9, 2) + "KEY PGDN; WAIT 1; ", 20, rfcd_dleg_psi, "1", dbsy_anlg_si_bdpt_num, "24",
       "02-4"},
      {" Dropleg Temp", Put(rfcd_cntl_sensor_type, "1", "0"),
       rack + At(9, 2) + "KEY PGDN; WAIT 1; ", 21, rfcd_dleg_temp, "1", dbsy_anlg_si_bdpt_num, "35",
       "03-5"},
      {" Master hot gas valve",
       Put(rfct_defr_type, "1 1", "1") + Put(rfct_defr_term_type, "1 1", "4"),
       rack + At(7, 2) + At(6, 2), 15, rfct_defr_mast_hot_gas_vlv, "1", dbsy_digi_ro_bdpt_num, "46",
       "04-6"},
      {" Hot gas rtn", Put(rfct_defr_type, "1 1", "1") + Put(rfct_defr_term_type, "1 1", "4"),
       rack + At(7, 2) + At(6, 2), 19, rfsg_hot_gas_return, "1", dbsy_anlg_si_bdpt_num, "57",
       "05-7"},
      {" Current transducer", Put(rfcp_proof_type, "1 1", "2"), rack + At(6, 2), 13, rfcp_ct, "1 1",
       dbsy_anlg_si_bdpt_num, "61", "06-1"},
      {" Halvo drive", Put(rfcp_inv_cntl_type, "1 1", "2"), rack + At(6, 2), 14, rfcp_halvo_comp,
       "1 1", dbsy_octl_hv_bdpt_num, "7", "7"},
      {" Desuperheat sensor",
       Put(refr_two_stage_cntl_enabl, "1", "1") + Put(rfsg_monitor_despht_temp, "1", "1"),
       rack + At(5, 2) + At(4, 2) + "KEY PGDN; WAIT 1; ", 11, rfsg_despht_temp, "1",
       dbsy_anlg_si_bdpt_num, "82", "08-2"},
      {" Suction temp sensor",
       Put(refr_two_stage_cntl_enabl, "1", "1") + Put(rfsg_mntr_sctn_temp_enabl, "1", "1"),
       rack + At(5, 2) + At(4, 2) + "KEY PGDN; WAIT 1; ", 13, rfsg_current_sctn_temp, "1",
       dbsy_anlg_si_bdpt_num, "93", "09-3"},
      {" Pulse input", Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "2"),
       TO_METER_SETUP, 10, emon_pulse_input, "1", dbsy_anlg_si_bdpt_num, "15", "01-5"},
      {" SI kw", Put(emon_num_of_meters, "", "1") + Put(emon_is_an_emon, "1", "4"), TO_METER_SETUP,
       10, emon_bxi_kw_input, "1", dbsy_anlg_si_bdpt_num, "26", "02-6"},
      {" Input", Put(gsp_count, "", "1") + Put(gsp_sched_ctrl, "1", "1"),
       "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(10, 2) + "WAIT 1; " + At(21, 2) + "WAIT 1; " +
           At(4, 2) + "WAIT 1; ",
       21, gsp_oi_bpidx, "1", dbsy_digi_oi_bdpt_num, "14", "01-4", false},
  };
  for (const address_line& l : lines) {
    Fresh();
    const std::string ix = std::to_string(l.map) + " " + l.index;
    const int32_t name = l.map == rfcp_halvo_comp                                       ? octl_name
                         : l.map == gsp_oi_bpidx || l.map == rfct_defr_mast_hot_gas_vlv ? digi_name
                                                                                        : anlg_name;
    const std::string reads = "GET " + std::to_string(l.map) + " " + l.index + "; GET " +
                              std::to_string(l.address) + " " + ix + "; GETS " +
                              std::to_string(name) + " " + ix + "; ";
    const std::string at = "KEY RCLICK:" + std::to_string(l.row) + ":25; ";
    int code;
    const std::string name_before =
        l.named ? "GETS " + std::to_string(name) + " " + ix + "; " : std::string();
    const std::string out =
        Run(Rack() + l.setup + Logged_in(1) + l.keys + "SCREEN DUMP a; " + name_before + at +
                "KEY \"" + l.typed + "\"; KEY ENTER; WAIT 1; SCREEN DUMP b; " + reads + at +
                "KEY \"999\"; KEY ENTER; WAIT 1; " + "SCREEN DUMP c; KEY ESC; " + reads + "LOGOFF",
            &code, "--virtual-clock");
    EXPECT_EQ(code, 0) << l.line << out;
    ASSERT_EQ(Row(out, l.row).rfind(l.line, 0), 0u) << l.line << out;
    // The typed address is the point's: the page shows it, the address
    // parameter reached through the equipment's point holds it, and the
    // point is still the equipment's, its name kept.
    EXPECT_NE(Row(out, l.row, 1).find(std::string(" ") + l.shown + " "), std::string::npos)
        << l.line << out;
    const std::string stored = Read(out, "GETI", l.address, ix, 0);
    EXPECT_NE(stored, "") << l.line << out;
    EXPECT_NE(stored, "0") << l.line << out;
    EXPECT_EQ(stored.find("NOT"), std::string::npos) << l.line << out;
    EXPECT_NE(Read(out, "GETI", l.map, l.index, 0), "0") << l.line << out;
    const std::string before = Read(out, "GETS", name, ix, 0);
    if (l.named) {
      EXPECT_NE(before, "\\0") << l.line << ": the point has a name\n" << out;
      EXPECT_EQ(Read(out, "GETS", name, ix, 1), before) << l.line << out;
    }
    // A bad address: the editor says so and nothing changes.
    EXPECT_NE(Row(out, 23, 2).find("address"), std::string::npos) << l.line << out;
    EXPECT_EQ(Read(out, "GETI", l.address, ix, 1), stored) << l.line << out;
    EXPECT_EQ(Read(out, "GETI", l.map, l.index, 1), Read(out, "GETI", l.map, l.index, 0))
        << l.line << out;
    EXPECT_EQ(Read(out, "GETS", name, ix, l.named ? 2 : 1), before) << l.line << out;
  }
}

// The lists of miscellaneous points (their status, their alarm set-up) show
// each point's address in their address column.
TEST_F(Map_address_run, PointListsShowTheAddressOfEachPoint) {
  const std::string points = Put(mis_si_count, "", "1") + Put(mis_oi_count, "", "1") + "PUT " +
                             std::to_string(dbsy_anlg_si_bdpt_num) + " " + std::to_string(mis_si) +
                             " 1 = 501; PUT " + std::to_string(dbsy_digi_oi_bdpt_num) + " " +
                             std::to_string(mis_oi) + " 1 = 602; ";
  const std::string misc = "KEY HOME; " + At(18, 15) + "WAIT 1; " + At(8, 2) + "WAIT 1; ";
  const std::string misc_config = "KEY ESC; " + At(11, 17) + "WAIT 1; " + At(15, 3) + "WAIT 1; ";
  const struct {
    std::string keys;
    const char *screen, *line;
  } lists[] = {
      {misc + At(7, 3), "11-0203", " Misc Sensor 1    01-3 "},
      {misc + At(8, 3), "11-0204", " Misc Input 1     02-4 "},
      {misc_config + At(17, 3), "11-0401", " Misc Sensor 1    01-3 "},
      {misc_config + At(18, 3), "11-0402", " Misc Input 1     02-4 "},
  };
  for (const auto& l : lists) {
    Fresh();
    const std::string out = Run_ok(points + l.keys + "WAIT 1; SCREEN DUMP a; LOGOFF");
    ASSERT_EQ(Row(out, 0).substr(0, 7), l.screen) << out;
    EXPECT_EQ(Row(out, 4).rfind(l.line, 0), 0u) << l.screen << out;
  }
}

}  // namespace
