// Lighting and leak values, point references, miscellaneous outputs, relay
// run times, the SNMP page and the gateway and IP scan values.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "control/calc/cal_desc.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Fixture for getters that fill one screen field. A test puts raw database values, sets fld and
// edit_state, then calls Get, which runs the function with that id and returns its text; numeric
// results are read through Value.
class MiscValues : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    // Clearing the identity parameter of types 0 to 16 leaves every board point free, so a getter
    // finds only the points a test places.
    for (int t = 0; t <= 16; t++) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
  }
  // Writes both directions of the address: the point's identity, 200 + 100 * p + n, and the map
  // from node and point back to bp. Board_point(3, 4, 5, 1) stores 305 at point 4, and 4 at node
  // 5, point 1.
  static void Board_point(int t, int bp, int n, int p) {
    Db_raw_put(bptype_defs[t].pnum[0], 200 + 100 * p + n, bp);
    Db_raw_put(bptype_defs[t].pnum[4], bp, n, p);
  }
  // Miscellaneous items listed on rows 1.. (element 0 is the count).
  static void Items(std::initializer_list<int> items) {
    // The index is raised before each write, so Items({1, 2}) writes 1 at index 2 and 2 at index
    // 3, and index 1 is left for the count.
    int r = 1;
    for (int x : items) Db_raw_put(list_arg1, x, ++r);
    Db_raw_put(list_arg1, static_cast<int>(items.size()), 1);
  }
  int32_t Value() const { return edit_state.fld_val_buf.value; }
};

TEST_F(MiscValues, LightingTimeoutOfATimedOnZone) {
  edit_state.cur_dim[DK_LZ] = 2;
  Db_raw_put(lite_zone_status, 9, 2);
  Db_raw_put(syst_current_tot_sec, 100000);
  // The text is stop minus now, never below zero: 103725 - 100000 = 3725 seconds, or 1 hour, 2
  // minutes and 5 seconds.
  struct {
    int32_t stop;
    const char* text;
  } cases[] = {{99000, "00:00:00"}, {100000, "00:00:00"}, {103725, "01:02:05"}};
  for (auto& c : cases) {
    Db_raw_put(lite_timed_on_stop, c.stop, 2);
    EXPECT_EQ(Get(GEF_Get_lighting_timeout), c.text) << c.stop;
  }
  // The last case left 3725 seconds to run, so the zeros now come from the zone status alone: 9
  // counts down, 1 does not.
  Db_raw_put(lite_zone_status, 1, 2);
  EXPECT_EQ(Get(GEF_Get_lighting_timeout), "00:00:00");
}

// The limit is a percentage of a full scale chosen by the value type of the dimmer's board point.
// At 80 percent, 2.0, 4.0 and 8.0 correspond to full scales of 2.5, 5 and 10 volts.
TEST_F(MiscValues, DimmerLimitInVoltsBySensorType) {
  edit_state.cur_dim[DK_LZ] = 1;
  Board_point(3, 4, 5, 1);
  Db_raw_put(lite_dimmer, 4, 1);
  Db_raw_put(lite_dimmer_max_output, 80, 1);
  fld.o = 1;
  struct {
    int type;
    const char* text;
  } cases[] = {{62, "2.0"}, {63, "4.0"}, {1, "8.0"}};
  for (auto& c : cases) {
    Db_raw_put(anlg_value_type, c.type, 4);
    EXPECT_EQ(Get(GEF_Get_dimmer_limit), c.text) << c.type;
  }
}

// A reference is a signed number: -5 is calculated point 5, and 0 is none. The wording for none
// depends on the parameter in fld.pnum, which is why the same 0 is read through two parameters.
TEST_F(MiscValues, ReferenceNamesCalculatedPointsAndNone) {
  Items({1, 2});
  Db_raw_put(mis_ro_oi_control_point, -5, 1);
  Db_raw_put(mis_ro_oi_control_point, 0, 2);
  fld.pnum = mis_ro_oi_control_point;
  fld.o = 1;
  char want[CAL_DESC_SIZE];
  EXPECT_EQ(Get(GEF_Get_refnum_name), Cal_formula_desc_text(want, 5, false));
  EXPECT_EQ(Value(), -5);
  fld.o = 2;
  EXPECT_EQ(Get(GEF_Get_refnum_name), "       Not configured");
  Db_raw_put(mis_vo_digi_override_point, 0, 2);
  fld.pnum = mis_vo_digi_override_point;
  EXPECT_EQ(Get(GEF_Get_refnum_name), "       Not applicable");
  fld.o = 3;  // beyond the list
  EXPECT_EQ(Get(GEF_Get_refnum_name), "");
  Db_raw_put(mis_ro_oi_control_point, -97, 1);  // outside the references
  fld.pnum = mis_ro_oi_control_point;
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Get_refnum_name), "");
}

TEST_F(MiscValues, ReferenceValueOfACalculatedPointByItsUnits) {
  Items({1});
  Db_raw_put(mis_vo_si_control_point, -3, 1);
  Db_raw_put(cal_point_value, 725, 3);
  fld.pnum = mis_vo_si_control_point;
  fld.o = 1;
  // The stored 725 is in tenths. Units 2 turns the nonzero value into a plain On, and units 0
  // gives no text. The degree literal is split because a hex escape takes every hex digit that
  // follows it, and F is one.
  struct {
    int units;
    const char* text;
  } cases[] = {{0, ""},
               {2, "On"},
               {7,
                "  72.5\xB0"
                "F "},
               {12, "  72.5Amp"}};
  for (auto& c : cases) {
    Db_raw_put(cal_formula_units, c.units, 3);
    EXPECT_EQ(Get(GEF_Get_refnum_current_value), c.text) << c.units;
  }
}

TEST_F(MiscValues, MiscRelayOverrideAndDelay) {
  Items({1});
  Board_point(1, 7, 4, 2);
  Db_raw_put(mis_ro, 7, 1);
  fld.pnum = mis_ro_end_of_delay;
  fld.o = 1;
  // An override takes the place of the delay text, so status 2 leads to the wording in the
  // override table.
  Db_raw_put(digi_override_status, 2, 7);
  Db_raw_put(bxio_legacy_iotype, 1);
  Db_raw_put(digi_bxi_ro_override_status, 5, 7);
  EXPECT_EQ(Get(GEF_Get_misc_RO_delay_string), "Remote");
  // The flag picks the table. The first table still holds 5 for point 7, so the next two texts can
  // only come from the second.
  Db_raw_put(bxio_legacy_iotype, 0);
  Db_raw_put(digi_rco_ro_override_status, 6, 7);
  EXPECT_EQ(Get(GEF_Get_misc_RO_delay_string), "Remote On");
  Db_raw_put(digi_rco_ro_override_status, 0, 7);
  EXPECT_EQ(Get(GEF_Get_misc_RO_delay_string), "Manual Off");
  // With the override gone the remaining time shows: 5045 - 5000 is 45 seconds and 5600 - 5000 is
  // 10 minutes. An end that has passed leaves the text empty.
  Db_raw_put(digi_override_status, 0, 7);
  Db_raw_put(syst_current_tot_sec, 5000);
  struct {
    int32_t end;
    const char* text;
  } cases[] = {
      {5001, " 1 second"}, {5045, "45 seconds"}, {5600, "10 minutes"}, {4000, ""}, {0, ""}};
  for (auto& c : cases) {
    Db_raw_put(mis_ro_end_of_delay, c.end, 1);
    EXPECT_EQ(Get(GEF_Get_misc_RO_delay_string), c.text) << c.end;
  }
}

TEST_F(MiscValues, RelayRunTimes) {
  Board_point(1, 9, 2, 3);
  Db_raw_put(list_bpindex, 9, 1);
  // Run times are kept in minutes: 125 is 2 hours and 05 minutes, and the total of 6000 is 100
  // hours.
  Db_raw_put(digi_stat_runtime_today, 125, 9);
  Get(GEF_Get_ro_bpindex_run_today_hour);
  EXPECT_EQ(Value(), 2);
  EXPECT_EQ(Get(GEF_Get_ro_bpindex_run_today_min), "05");
  Db_raw_put(digi_stat_total_runtime, 6000, 9);
  Get(GEF_Get_ro_bpindex_run_total_hour);
  EXPECT_EQ(Value(), 100);
  fld.bnum = 1;
  Db_raw_put(digi_current_value, 1, 9);
  EXPECT_EQ(Get(GEF_Get_ro_bpindex_value), "On    ");
  Db_raw_put(dbsy_node_status, 1, 2, 2);
  EXPECT_EQ(Get(GEF_Get_ro_bpindex_status), "Online");
  EXPECT_EQ(screen_state.flds_per_page, 0);
}

// The address of the shown controller is the key, looked up in column 5 of the records; id, IP
// address and host name come from the record found. Unused records hold key 0 as well, so a search
// for 0 would wrongly return control id 77.
TEST_F(MiscValues, SnmpRecordsByKey) {
  Db_raw_put(smgt_solvo_show_idx, 2);
  Db_raw_put(smgt_solvo_lon_address, 0, 2);
  Db_raw_put(smgt_solvo_nonpnu_int, 77, 1, 5);  // record 0: key 0, control id 77
  Get(GEF_Get_Snmp_solvo_controlID);
  EXPECT_EQ(Value(), 0);  // key 0 is no controller
  EXPECT_EQ(Get(GEF_Get_Snmp_solvo_host), "");
  Db_raw_put(smgt_solvo_lon_address, 300, 2);
  Get(GEF_Get_Snmp_solvo_controlID);
  EXPECT_EQ(Value(), 0);  // no record has it
  // Records 40 and 90 share the key so that the search order shows: 41 is expected, not 91.
  Db_raw_put(smgt_solvo_nonpnu_rsv, 300, 40, 5);
  Db_raw_put(smgt_solvo_nonpnu_rsv, 300, 90, 5);
  Db_raw_put(smgt_solvo_nonpnu_int, 41, 40, 5);
  Db_raw_put(smgt_solvo_nonpnu_int, 91, 90, 5);
  Db_raw_put(smgt_solvo_nonpnu_rsv, static_cast<int32_t>(0x0A010203), 40, 1);
  Db_puts("ctl-40", smgt_solvo_nonpnu_str, 40, 2);
  Get(GEF_Get_Snmp_solvo_controlID);
  EXPECT_EQ(Value(), 41);  // the first record with the key
  EXPECT_EQ(Get(GEF_Get_Snmp_solvo_ip), "10.1.2.3");
  EXPECT_EQ(Get(GEF_Get_Snmp_solvo_host), "ctl-40");
  Get(GEF_Get_Snmp_solvo_Lon_Addr);
  EXPECT_EQ(Value(), 300);
}

TEST_F(MiscValues, NodeCountsAndModelNames) {
  Db_raw_put(ndb_no_nodes, 4);
  struct {
    int subnet, o, count;
  } subnets[] = {{15, 9, 4}, {9, 9, 4}, {15, 15, 4}, {15, 3, 0}};
  for (auto& c : subnets) {
    Db_raw_put(ndb_subnet, c.subnet);
    fld.o = c.o;
    Get(GEF_Get_node_subnet);
    EXPECT_EQ(Value(), c.count) << c.subnet << " on " << c.o;
  }
  Db_puts("Q71R0047", ndb_generic_model_id, 2);
  Db_puts("0102", ndb_generic_model_version, 2);
  Db_raw_put(ndb_addr, 21, 2);
  Db_raw_put(list_arg1, 1, 2);  // the grid's first row: node-database row 1, the second node
  fld.o = 1;
  Page(1, 0);
  EXPECT_EQ(Get(GEF_Generic_IO_info), " 21  Q71R0047  Ombra 100         01.02");
  // The gateway row of that node: its bus quality by its whole IP address,
  // never by an empty gateway slot.
  fld.pnum = rscn_ip_gw_bus_quality;
  Db_raw_put(rscn_ip_gw_addr, 0x0A000121, 3);  // 10.0.1.33
  Db_raw_put(rscn_ip_gw_bus_quality, 87, 3);
  // The node's own address is still 0 at the first read. Matching that against empty slots would
  // find this one and show 12.
  Db_raw_put(rscn_ip_gw_bus_quality, 12, 1);  // slot 1 has no address
  Get(GEF_Gateway_info);
  EXPECT_EQ(Value(), 0);  // the node has no address yet
  Db_raw_put(ndb_ip_addr, 0x0A000121, 2);
  Get(GEF_Gateway_info);
  EXPECT_EQ(Value(), 87);
  fld.pnum = 999;
  Get(GEF_Get_gateways);
  EXPECT_EQ(Value(), 1);
}

TEST_F(MiscValues, IpScanProgress) {
  // Parts of one number are tried from the top: the upper half, then the second byte, then the low
  // byte. So 0x0002FF05 is Installing 2 although its lower bytes are set too, and FE in the second
  // byte suppresses the gateway text.
  struct {
    int32_t current;
    const char* text;
  } cases[] = {{0x0000FF00, "Gateway Scanning"},
               {0x00020000, "Installing 2"},
               {0x0002FF05, "Installing 2"},
               {0x00000305, "Found device 3"},
               {0x00000005, "Gateway 5"},
               {0x0000FE05, ""},
               {0, ""}};
  for (auto& c : cases) {
    Db_raw_put(rscn_ip_current, c.current);
    EXPECT_EQ(Get(GEF_Get_ip_address), c.text) << std::hex << c.current;
  }
}

TEST_F(MiscValues, RivoStatusMarksWithoutStatus) {
  Db_raw_put(list_arg1, 6, 2);
  uint8_t r[12] = {};
  r[0] = 0x05;
  // Byte 10 is the count after the slash. Byte 11 at FF means no status: the three marks turn to
  // ** while the count stays.
  r[10] = 3;
  Db_puta(r, dbsy_rivo_status, 6);
  Page(1, 10);
  fld.o = 1;
  EXPECT_EQ(Get(GEF_Rivo_IO_Status), "  6    0/3    OK Er OK");
  r[11] = 0xFF;
  Db_puta(r, dbsy_rivo_status, 6);
  EXPECT_EQ(Get(GEF_Rivo_IO_Status), "  6    0/3    ** ** **");
}

TEST_F(MiscValues, NoIdLeftOnTheStandIn) {
  const int ids[] = {GEF_Get_zone_control_sensor,
                     GEF_Get_light_panel_name,
                     GEF_Get_light_control_status,
                     GEF_Get_override_dimmer,
                     GEF_Get_leak_error_name,
                     GEF_Get_bp_current_value,
                     GEF_Get_refnum_name,
                     GEF_Get_refnum_current_value,
                     GEF_Get_refnum_units_label,
                     GEF_Get_float_based_on_units_index,
                     GEF_Get_float_based_on_refnum,
                     GEF_Get_misc_RO_delay_string,
                     GEF_Get_misc_VO_volt_string,
                     GEF_Get_shunt_relay_status,
                     GEF_Get_leak_relay_name,
                     GEF_Get_circuit_leak,
                     GEF_Get_dimmer_limit,
                     GEF_Get_analog_units,
                     GEF_Get_analog_val,
                     GEF_Get_analog_man,
                     GEF_Get_lighting_timeout,
                     GEF_Get_anlg_step_parms,
                     GEF_Get_anlg_AO_predef_parms,
                     GEF_Get_light_panel_type,
                     GEF_Get_bp_name_fid,
                     GEF_Get_bp_pt_fid,
                     GEF_Get_bp_type_fid,
                     GEF_Get_node_subnet,
                     GEF_PI_Deivce_info,
                     GEF_PI_Deivce_info_send,
                     GEF_PI_Deivce_info_rec,
                     GEF_PI_Deivce_info_lost,
                     GEF_Generic_IO_info,
                     GEF_Get_editable_ip_address,
                     GEF_Get_rscn_chan_select,
                     GEF_Get_rscn_node_select,
                     GEF_Get_rscn_node_ipaddr,
                     GEF_Get_unknown_node_id,
                     GEF_Get_ombra200_ip_addr,
                     GEF_Get_ombra200_model,
                     GEF_Get_ombra200_lon_addr,
                     GEF_Get_rscn_Ombra200_chan_select,
                     GEF_Get_ip_address,
                     GEF_Get_gateways,
                     GEF_Gateway_info};
  for (int id : ids) EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = GEF_Get_ro_bpindex_run_today_min; id <= GEF_Get_ro_bpindex_bd_pt; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
  for (int id = GEF_Get_Snmp_solvo_controlID; id <= GEF_Get_Snmp_solvo_num_flash_write; id++)
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
