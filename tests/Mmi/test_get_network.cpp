// Node rows, I/O module rows, online texts and communication status rows of
// the network screens.
#include <cstring>
#include <regex>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Mmi/get/network_rows.h"
#include "slib/tasks.h"
#include "tests/Mmi/scr_fn_env.h"

namespace {

// Fixture for the row formatters. Its helpers place points and status records under the same
// indices the formatters read, and wrap the formatters so that each returns a string.
class NetRows : public ScrFnTest {
 protected:
  void SetUp() override {
    ScrFnTest::SetUp();
    unit_type = QX;
    Db_raw_put(syst_QX_cpu_type, 1);  // a real processor: module data as reported
    for (int t = 0; t <= 16; t++) Db_putdefault(bptype_defs[t].pnum[0], IDX_BPINDEX, IDX_ALL);
  }
  // unit_type is a global that outlives the fixture, so it is put back for the tests that follow.
  void TearDown() override { unit_type = QX; }
  // Board point bp of type t on a controller board: node n, point p.
  static void Board_point(int t, int bp, int n, int p) {
    Db_raw_put(bptype_defs[t].pnum[0], 200 + 100 * p + n, bp);
    Db_raw_put(bptype_defs[t].pnum[4], bp, n, p);
  }
  static void Relay(int bp, int n, int p) { Board_point(1, bp, n, p); }
  static void Sensor(int bp, int n, int p) { Board_point(2, bp, n, p); }
  // Board point bp of type t on module c of I/O controller n, device point p.
  static void Rco_point(int t, int bp, int n, int c, int p) {
    // The identity packs point, module and controller in decimal: Rco_point(1, 1, 7, 1, 9) stores
    // 9107. The second write is the way back from that address to bp.
    Db_raw_put(bptype_defs[t].pnum[0], 1000 * p + 100 * c + n, bp);
    Db_raw_put(dbsy_rco_bp_index, bp, n, c, p);
  }
  static void Node(int t, int bp, int n) {
    // A whole-node device has no point part: its identity is the bare node number, and the way
    // back needs the node alone.
    Db_raw_put(bptype_defs[t].pnum[0], n, bp);
    Db_raw_put(bptype_defs[t].pnum[4], bp, n);
  }
  static std::string Online(int t, int k, int* status = nullptr) {
    char t_[NET_ROW_SIZE];
    const int s = Format_point_online_status(t_, sizeof t_, t, k);
    if (status) *status = s;
    return t_;
  }
  static std::string Module(int n, int m, int shown) {
    char t[80];
    Format_io_module_row(t, sizeof t, n, m, shown);
    return t;
  }
  // Builds the 12-byte controller record: the bits low byte first, the module count in byte 10,
  // and in byte 11 a flag where FF means no data.
  static void Rivo_status(int n, uint16_t bits, uint8_t count, uint8_t flag) {
    uint8_t r[12] = {};
    r[0] = bits & 0xFF;
    r[1] = bits >> 8;
    r[10] = count;
    r[11] = flag;
    Db_puta(r, dbsy_rivo_status, n);
  }
  // Builds the 17-byte module record: the four words lie low byte first in bytes 6 to 13, and last
  // goes into byte 16.
  static void Mod_status(int n, int m, uint16_t w6, uint16_t w8, uint16_t w10, uint16_t w12,
                         uint8_t last) {
    uint8_t r[17] = {};
    const uint16_t w[] = {w6, w8, w10, w12};
    for (int i = 0; i < 4; i++) {
      r[6 + 2 * i] = w[i] & 0xFF;
      r[7 + 2 * i] = w[i] >> 8;
    }
    r[16] = last;
    Db_puta(r, dbsy_rivo_mod_status, n, m);
  }
  // The type is reached in two steps, from controller and module to a record number and from there
  // to the type string. Its code lies high byte first in bytes 1 and 2, unlike the status words.
  static void Module_type(int n, int m, int rec, int code) {
    Db_raw_put(ndb_rco_module_index, rec, n, m);
    uint8_t t[16] = {};
    t[1] = static_cast<uint8_t>(code >> 8);
    t[2] = static_cast<uint8_t>(code & 0xFF);
    Db_puta(t, ndb_rco_mdidx_type_string, rec);
  }
  // Position o counts from 1 and list row o - 1 from 0, so o = 0 asks for the header.
  std::string Comm(int o, int w = 40, bool general = true) {
    char t[80];
    Format_node_comm_status(t, sizeof t, screen_state.lists.bdpt_list,
                            screen_state.lists.bdpt_list_len, general, w, o, o - 1);
    return t;
  }
  static void Row(int t, int u, int c, int p) {
    bdpt_row& r = screen_state.lists.bdpt_list[screen_state.lists.bdpt_list_len++];
    r = bdpt_row{};
    r.idx1 = static_cast<uint8_t>(u);
    r.idx2 = static_cast<uint8_t>(c);
    r.idx3 = static_cast<uint8_t>(p);
    r.node_type = static_cast<uint8_t>(t);
  }
};

// ---- node rows --------------------------------------------------------------

TEST_F(NetRows, NodeRowColumnsTimeFormsAndGatewayAddress) {
  Db_raw_put(syst_current_on_sec, 500000);
  dup_node_entry list[3] = {};
  list[0] = {4, 33, 1, 'H', 1, {}, 0, ""};  // a gateway: no last-message time
  list[1] = {4, 7, 2, 'C', 0, {}, 0, ""};   // an I/O controller heard long ago
  list[2] = {4, 9, 3, 'C', 1, {}, 0, ""};   // heard a minute ago
  // This age of 499000 seconds, almost six days, must show as a date; the 60 seconds of the next
  // entry show as a clock time.
  Db_raw_put(dbsy_last_msg_time_rco, 1000, 7, 2);
  Db_raw_put(dbsy_last_msg_time_rco, 500000 - 60, 9, 2);
  char t[NET_ROW_SIZE];
  Format_node_row(t, sizeof t, 0, list);
  EXPECT_EQ(strlen(t), 39u);
  EXPECT_EQ(std::string(t, 5), "BXIG ");
  EXPECT_EQ(std::string(t + 5, 2), " 4");
  EXPECT_EQ(std::string(t + 15, 3), "301");
  EXPECT_EQ(std::string(t + 20, 8), "-- -- --");
  EXPECT_EQ(t[34], '*');
  Format_node_row(t, sizeof t, 1, list);
  EXPECT_EQ(std::string(t, 4), "RCO ");
  EXPECT_EQ(std::string(t + 15, 3), "  7");
  EXPECT_TRUE(std::regex_match(std::string(t + 20, 8), std::regex(R"(\d\d/\d\d/\d\d)"))) << t;
  EXPECT_EQ(t[34], ' ');
  Format_node_row(t, sizeof t, 2, list);
  EXPECT_TRUE(std::regex_match(std::string(t + 20, 8), std::regex(R"(\d\d:\d\d:\d\d)"))) << t;
}

TEST_F(NetRows, DuplicateRowsTwelveAPage) {
  screen_state.numDupes = 14;
  for (int k = 0; k < 14; k++)
    screen_state.dup_node_list[k] = {1, static_cast<uint8_t>(k + 1), 1, '2', 0, {}, 0, ""};
  // Page 2, row 2 is entry 12 + 2 = 14, the last one. Counting 15 rows a page would give 17, past
  // the list.
  fld.o = 2;
  Page(2, 15);  // the page index counts twelve rows whatever flds_per_page holds
  const std::string t = Get(GEF_Get_duplicate_data);
  EXPECT_EQ(t.substr(0, 4), "RO8 ");
  EXPECT_EQ(t.substr(15, 3), " 14");
  fld.o = 3;
  EXPECT_EQ(Get(GEF_Get_duplicate_data), "");
}

// ---- module rows ------------------------------------------------------------

TEST_F(NetRows, ModuleRowFlagsValuesAndUnits) {
  Db_raw_put(syst_mmiunits_temp, 4);
  Module_type(5, 1, 3, 7);   // 8AI
  Module_type(5, 2, 4, 6);   // 8DO
  Module_type(5, 3, 6, 32);  // 4AIAO
  Db_raw_put(dbsy_point_count_mod, 2, 2, 1, 5);
  // A count of 2 covers modules 1 and 2, so the second flag of module 3 is N. Bit 1 belongs to
  // module 2 and turns its third flag to N.
  Rivo_status(5, 0x0002, 2, 0);
  // The last two words are thousandths: 1500 shows as 1.5 and 2500 as 2.5. The second word is
  // divided by 4000, giving 1.0. The first is a temperature: 2600 / 4 = 650, less 500 is 150
  // tenths, or 15.0C and 59.0F.
  Mod_status(5, 1, 2600, 4000, 1500, 2500, 0);
  Mod_status(5, 2, 0, 0, 24000, 0, 0);
  Mod_status(5, 3, 2600, 8000, 1000, 2000, 0);
  EXPECT_EQ(Module(5, 1, 9), "1 8AI    Y Y    Y   1.5   2.5  1.0 15.0C");
  EXPECT_EQ(Module(5, 2, 9), "2 8DO    N Y    N   24.0  N/A  N/A  N/A");
  EXPECT_EQ(Module(5, 3, 9), "3 4AIAO  N N    Y   1.0   2.0  2.0 N/A");
  Db_raw_put(syst_mmiunits_temp, 3);
  EXPECT_EQ(Module(5, 1, 9).substr(35), "59.0F");
  // Beyond the positions shown: not allocated; beyond the reported count: B = N.
  EXPECT_EQ(Module(5, 1, 0).substr(0, 13), "1 8AI    N Y ");
}

TEST_F(NetRows, ModuleRowUnknownFormsAndNoData) {
  Rivo_status(5, 0, 1, 0xFF);
  // The words still hold 2600, but byte 16 at FF makes the values unknown.
  Mod_status(5, 1, 2600, 0, 0, 0, 0xFF);
  Module_type(5, 1, 3, 7);
  EXPECT_EQ(Module(5, 1, 1), "1 8AI    N Y    *   ***   ***  ***  ***");
  // A module index outside its table and a node outside the status table.
  Db_raw_put(ndb_rco_module_index, 200, 5, 2);
  EXPECT_EQ(Module(5, 2, 1).substr(0, 9), "2        ");
  EXPECT_NE(Module(0, 1, 1).find("***"), std::string::npos);
  EXPECT_NE(Module(121, 11, 1).find("***"), std::string::npos);
}

TEST_F(NetRows, SimulatedProcessorShowsTheStandInModule) {
  // Processor type 0 means simulation: no module type is stored here, yet the row shows 8AI with a
  // made-up reading.
  Db_raw_put(syst_QX_cpu_type, 0);
  Rivo_status(5, 0, 1, 0);
  EXPECT_EQ(Module(5, 1, 1).substr(2, 6), "8AI   ");
  EXPECT_NE(Module(5, 1, 1).find("87.8F"), std::string::npos);  // 3242 / 4 = 810: 31.0C
}

// ---- online texts -----------------------------------------------------------

TEST_F(NetRows, OnlineTextsByStatusBroadcastAndConfiguration) {
  Relay(1, 3, 1);
  Sensor(2, 4, 1);
  Db_raw_put(dbsy_node_status, 1, 2, 3);  // RO node 3 online
  int s = -1;
  EXPECT_EQ(Online(1, 1, &s), "Online");
  EXPECT_EQ(s, 1);
  // Broadcast 1 marks a sender, whose text still follows its node: Send while online, Sen/Off when
  // offline.
  Db_raw_put(digi_bcast, 1, 1);
  EXPECT_EQ(Online(1, 1), "Send");
  Db_raw_put(dbsy_node_status, 0, 2, 3);
  EXPECT_EQ(Online(1, 1), "Sen/Off");
  struct {
    int rcv;
    const char* text;
  } rcv[] = {{1, "Receive"}, {2, "Rec/Sta"}, {0, "Rec/Off"}, {3, "Rec/Err"}};
  // Broadcast 2 marks a receiver. Its text follows the receive status of the point itself; node 4
  // was never set online.
  Db_raw_put(anlg_bcast, 2, 2);
  for (auto& c : rcv) {
    Db_raw_put(dbsy_point_status_rcv, c.rcv, 1, 2);
    EXPECT_EQ(Online(2, 2), c.text) << c.rcv;
  }
  // Allocated but not configured: whatever the node says.
  Db_raw_put(dbsy_digi_ro_bdpt_num, 0, 5);
  // Node 0 is set online to show that address 0, meaning allocated without an address, is
  // recognised before the node status is read.
  Db_raw_put(dbsy_node_status, 1, 2, 0);
  EXPECT_EQ(Online(1, 5, &s), "Config");
  EXPECT_EQ(s, 0);
  EXPECT_EQ(Online(1, 6), "Error");    // free
  EXPECT_EQ(Online(1, 300), "Error");  // outside the table
  EXPECT_EQ(Online(40, 1), "Error");
}

// ---- communication status rows ----------------------------------------------

TEST_F(NetRows, ModuleRowTypesAreComposedAndSqueezed) {
  // Remote I/O controller 7, module 1: relay and sensor points.
  Rco_point(1, 1, 7, 1, 9);
  Rco_point(2, 1, 7, 1, 17);
  // Row type 20 stands for a whole module. Its type column is put together from the points found
  // on module 1 of controller 7.
  Row(20, 7, 1, 0);
  Db_raw_put(dbsy_node_status_rco, 1, 7, 1);
  EXPECT_EQ(Comm(1), "    RO SI   7-1.. Online  ");
  // Four types no longer fit with spaces between them and are run together. Their order is fixed:
  // types 0 and 3 are added last, yet OI comes before VO.
  Rco_point(0, 1, 7, 1, 1);
  Rco_point(3, 1, 7, 1, 25);
  EXPECT_EQ(Comm(1).substr(0, 9), " ROSIOIVO");
}

TEST_F(NetRows, ReceiveOnlyNodeAndUnallocatedPoint) {
  Sensor(1, 4, 1);
  Db_raw_put(anlg_bcast, 2, 1);
  Db_raw_put(dbsy_node_status, 1, 3, 4);
  Db_raw_put(dbsy_point_status_rcv, 2, 1, 1);
  Db_raw_put(dbsy_point_count, 0, 2, 3, 4);  // no point of its own
  Row(2, 4, 0, 0);
  Row(1, 9, 0, 3);  // a relay point that is not allocated
  EXPECT_EQ(Comm(1), "       SI    4               Rec/Startup");
  Db_raw_put(syst_init_stat_display, 0);
  EXPECT_EQ(Comm(1, 26, false), "       SI    4    Startup    Rec/Startup");
  EXPECT_EQ(Comm(2).substr(18, 5), "Error");
}

TEST_F(NetRows, HeaderByViewAndScreen) {
  struct {
    int view;
    const char* text;
  } cases[] = {{0, "   Type   Address Status   Bcast/Status "},
               {1, "   Type   Address Status Time"},
               {2, "   Type   Address   SW Version    Hdwr"},
               {3, "   Type   Address Status Time"}};
  for (auto& c : cases) {
    Db_raw_put(syst_init_stat_display, c.view);
    EXPECT_EQ(Comm(0), c.text) << c.view;
  }
  EXPECT_EQ(Comm(0, 26, false), "");
  // The narrow screen has a header only once its list has a row. The view is still 3 from the
  // loop, but no time column appears.
  Row(1, 3, 0, 0);
  EXPECT_EQ(Comm(0, 26, false), "          Address Status  ");
}

TEST_F(NetRows, UploadAndVersionViews) {
  // The upload and version values are stored under index 2, while the row names node 5, so the
  // formatter has to map the node to the index first.
  Node(4, 2, 5);  // case controller at node 5, index 2
  Row(4, 5, 0, 0);
  Row(1, 3, 0, 0);
  Db_raw_put(syst_init_stat_display, 3);
  EXPECT_EQ(Comm(1), "       SC    5    Unknown");
  EXPECT_EQ(Comm(2).substr(18, 3), "N/A");
  Db_raw_put(octl_upload_time, 1700000000, 2);
  // Before this the upload time was 0 and the text Unknown; with a time set, status 1 reads Pass.
  Db_raw_put(octl_upload_status, 1, 2);
  EXPECT_EQ(Comm(1).substr(18, 6), "Pass  ");
  Db_raw_put(syst_init_stat_display, 2);
  Db_puts("RTC 1.05", octl_mirex_rtc_version, 2);
  EXPECT_EQ(Comm(1), "       SC    5    v1.05           N/A  ");
  Db_raw_put(dbsy_node_status, 2, 5, 5);
  EXPECT_EQ(Comm(1), "       SC    5    ********        *****");
}

TEST_F(NetRows, ShortVersionText) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"RTC 1.05", "v1.05"},   {"1.05", "v?.??"},
               {"Ver 2.1.07", "v1.07"}, {"abcdefghijklmnopqrstuvwxy", "v?.??"},
               {"RTC 123456", "v?.??"}, {"", "v?.??"}};
  for (auto& c : cases) {
    char t[48];
    snprintf(t, sizeof t, "%s", c.in);
    Short_version_text(t, sizeof t);
    EXPECT_STREQ(t, c.out) << c.in;
  }
}

TEST_F(NetRows, GenericDeviceChoiceFromTheDeviceList) {
  int32_t ctx[NUM_DIM_KINDS];
  for (auto& c : ctx) c = 1;
  // The chain from unit to model: unit 1 is controller 5, whose file index 2 names the record with
  // device id, file name and own name. A list entry is the choice only if both id and file name
  // agree.
  Db_raw_put(hvgn_addr, 5, 1);
  Db_raw_put(octl_generic_file_idx, 2, 5);
  Db_puts("X_0100", octl_generic_device_id, 2);
  Db_puts("a.xml", octl_generic_filename, 2);
  Db_puts("Own name", octl_generic_device_name, 2);
  Db_raw_put(octl_generic_list_num, 2, 1);
  // The list's positions hold 0-based device-list rows: rows 3 and 4.
  Db_raw_put(octl_generic_list_idx, 2, 1);
  Db_raw_put(octl_generic_list_idx, 3, 2);
  Db_puts("X_0100", octl_generic_devlist_id, 4);
  Db_puts("a.xml", octl_generic_devlist_filename, 4);
  Db_puts("Model X", octl_generic_devlist_name, 4);
  char t[48];
  int choice = -1;
  Format_generic_device_choice(t, sizeof t, 1, 0, &choice, ctx);
  EXPECT_STREQ(t, "Model X");
  EXPECT_EQ(choice, 2);  // second entry, counted from 1
  // Models A, B and C listed in that order: each is the choice of its own
  // position, the last included.
  Db_raw_put(octl_generic_list_num, 3, 1);
  const char* const models[] = {"A_0100", "B_0100", "C_0100"};
  for (int k = 0; k < 3; k++) {
    Db_raw_put(octl_generic_list_idx, 5 + k, k + 1);  // device-list rows 6, 7, 8
    Db_puts(models[k], octl_generic_devlist_id, 6 + k);
    Db_puts("a.xml", octl_generic_devlist_filename, 6 + k);
    Db_puts(models[k], octl_generic_devlist_name, 6 + k);
  }
  for (int k = 0; k < 3; k++) {
    Db_puts(models[k], octl_generic_device_id, 2);
    Format_generic_device_choice(t, sizeof t, 1, 0, &choice, ctx);
    EXPECT_STREQ(t, models[k]);
    EXPECT_EQ(choice, k + 1) << models[k];
  }
  // The model loop overwrote the list positions, so the first two entries are put back before the
  // mismatch is tried.
  Db_raw_put(octl_generic_list_num, 2, 1);
  Db_raw_put(octl_generic_list_idx, 2, 1);
  Db_raw_put(octl_generic_list_idx, 3, 2);
  Db_puts("X_0100", octl_generic_device_id, 2);
  // The id still matches row 4 but the file name does not, so no entry fits and the device's own
  // name is shown.
  Db_puts("b.xml", octl_generic_devlist_filename, 4);
  Format_generic_device_choice(t, sizeof t, 1, 0, &choice, ctx);
  EXPECT_STREQ(t, "Own name");
  EXPECT_EQ(choice, 3);  // the list's length + 1
  Db_raw_put(octl_generic_file_idx, 0, 5);
  Format_generic_device_choice(t, sizeof t, 1, 0, &choice, ctx);
  EXPECT_STREQ(t, "None");
  EXPECT_EQ(choice, 0);
  Db_raw_put(rfct_type, 0, 1, 4);  // a monitoring circuit
  Format_generic_device_choice(t, sizeof t, 3, 4, &choice, ctx);
  EXPECT_STREQ(t, "Monitoring");
  EXPECT_EQ(choice, 1);
}

TEST_F(NetRows, NoIdLeftOnTheStandIn) {
  for (int id : {GEF_Get_duplicate_data, GEF_Get_node_comm_status, GEF_Get_online_status,
                 GEF_Rivo_IO_Status, GEF_RivoCM_addr_cfg_ins, GEF_Rivo_Module_Info,
                 GEF_RivoCM_state, GEF_RivoCM_state_cmd, GEF_RivoCM_error})
    EXPECT_FALSE(Is_stand_in(id)) << id;
}

}  // namespace
