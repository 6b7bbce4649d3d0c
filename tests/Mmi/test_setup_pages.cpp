// The setup pages and lighting lists' enter functions, the alarm puts that
// reach the alarm log through their link, the remote window's request for
// the audit trail, and the details and user files of the file screens.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Mmi/act/alarm_act.h"
#include "Mmi/act/audit_view.h"
#include "Mmi/act/flash_files.h"
#include "Mmi/edit/audit_trail.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "devices/tagged_text.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/test_dir.h"

void Setup_phones(int);
void Setup_IP_address(int);
void Setup_printer(int);
void Init_light_panel_breakers(int);
void Init_lite_zone_screen(int);
void Init_lite_zone_list_screen(int);
void Set_cursor_via_pending_screen(int);
void Clear_alarm(int);
void Silence_internal_OAB(int);
void Init_audit_trail(int);

namespace {

constexpr uint16_t SOME_PAGE = 7;

class SetupPages : public MmiTest {
 protected:
  void Page(int n) {
    screen_state.page_num = n;
    edit_state.scr_hdr.next_page = SOME_PAGE;
  }
  static int32_t Rows() { return Db_getval(list_count); }
  // Row k (0-based) of the lighting zone list as {kind, zone, unit, point}.
  static std::vector<int32_t> Row_of(int k) {
    return {Db_getval(list_nodetype, k + 1), Db_getval(list_arg1, k + 1),
            Db_getval(list_arg2, k + 1), Db_getval(list_arg3, k + 1)};
  }
};

TEST_F(SetupPages, PhoneAddressAndPrinterEntriesByPage) {
  struct Case {
    void (*fn)(int);
    int page;
    int entry;
    bool last;
  } cases[] = {
      {Setup_phones, 1, 1, false},     {Setup_phones, 3, 3, true},
      {Setup_IP_address, 1, 4, false}, {Setup_IP_address, 3, 6, false},
      {Setup_IP_address, 4, 7, true},  {Setup_printer, 1, 8, false},
  };
  for (const Case& c : cases) {
    Page(c.page);
    c.fn(0);
    EXPECT_EQ(edit_state.cur_dim[DK_PN], c.entry) << c.page;
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.last ? 0 : SOME_PAGE) << c.page;
  }
}

TEST_F(SetupPages, BreakerPagesOfTheContextPanel) {
  edit_state.cur_dim[DK_LP] = 4;
  for (int page : {1, 2, 3}) {
    Page(page);
    Init_light_panel_breakers(0);
    EXPECT_EQ(screen_state.mmi_cells[1], 4);
    EXPECT_EQ(screen_state.flds_per_page, 14);
    EXPECT_EQ(edit_state.scr_hdr.next_page, page == 3 ? 0 : SOME_PAGE) << page;
  }
}

TEST_F(SetupPages, ZonePagesEndWithTheLastZone) {
  struct Case {
    int zones, page;
    bool last;
  } cases[] = {{10, 1, true}, {11, 1, false}, {11, 2, true}, {0, 1, true}};
  for (const Case& c : cases) {
    Db_raw_put(lite_num_of_zones, c.zones);
    Page(c.page);
    screen_state.page_offset = 3;
    Init_lite_zone_screen(0);
    EXPECT_EQ(screen_state.page_offset, 0);
    EXPECT_EQ(edit_state.scr_hdr.next_page, c.last ? 0 : SOME_PAGE) << c.zones << " " << c.page;
  }
}

// Zone 1 of panels: only channels naming it in bits 3..7 are rows; zone 2 of
// own relays with a dimmer; zone 3 of panels whose channels all belong to
// other zones shows its header alone.
TEST_F(SetupPages, ZoneListRowsByZoneType) {
  Db_raw_put(lite_num_of_zones, 3);
  Db_raw_put(lite_zone_type, 0, 1);
  Db_raw_put(lite_zone_type, 1, 2);
  Db_raw_put(lite_zone_type, 0, 3);
  Db_raw_put(lite_num_of_panels, 2);
  Db_raw_put(lite_powerlink_zone, 1 << 3, 1, 5);
  Db_raw_put(lite_powerlink_zone, (1 << 3) | 7, 2, 42);  // low bits are not the zone
  Db_raw_put(lite_powerlink_zone, 2 << 3, 2, 1);         // zone 2 is of relays
  Db_raw_put(lite_powerlink_type, 1);
  Db_raw_put(dbsy_node_status, 1, Pt_row(PT_LP) + 1, 2);
  Db_raw_put(lite_dimmer_enable, 1, 2);
  Db_raw_put(lite_num_of_relays, 2, 2);
  Page(1);
  Init_lite_zone_list_screen(0);
  const std::vector<std::vector<int32_t>> want = {
      {255, 1, 0, 0}, {7, 1, 1, 5}, {7, 1, 2, 42}, {255, 2, 0, 0},
      {3, 2, 0, 0},   {1, 2, 1, 0}, {1, 2, 2, 0},  {255, 3, 0, 0},
  };
  ASSERT_EQ(Rows(), static_cast<int32_t>(want.size()));
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(Row_of(static_cast<int>(k)), want[k]) << k;
  EXPECT_EQ(Db_getval(list_level, 2), 0);  // panel 1 offline
  EXPECT_EQ(Db_getval(list_level, 3), 1);  // panel 2 online
  EXPECT_EQ(screen_state.flds_per_page, 16);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);  // 8 rows fit one page
}

TEST_F(SetupPages, MenuCursorStartsOnTheLineToThePendingScreen) {
  Go(90001);
  const int n = edit_state.n_v;
  ASSERT_GE(n, 2);
  // The menu's last line that opens a screen.
  uint16_t target = 0;
  for (int i = n - 1; i >= 0 && !target; --i) target = edit_state.v_flds[i].enter;
  ASSERT_NE(target, 0);
  int first = n - 1;
  for (int i = 0; i < n; ++i)
    if (edit_state.v_flds[i].enter == target) {
      first = i;
      break;
    }
  screen_state.pending_screen_moi = target;
  Set_cursor_via_pending_screen(0);
  EXPECT_EQ(edit_state.current_location, first);
  EXPECT_EQ(edit_state.pending_location, first);
  EXPECT_EQ(screen_state.pending_screen_moi, 0);
  // Nothing pending: the cursor stays.
  Set_location(0);
  Set_cursor_via_pending_screen(0);
  EXPECT_EQ(edit_state.current_location, 0);
}

std::vector<int> cleared_rows;
int silenced = 0;

TEST_F(SetupPages, ClearAlarmClearsTheShownRowAndAuditsItsText) {
  const alarm_act_links saved = alarm_act_link;
  cleared_rows.clear();
  alarm_act_link.clear_row = [](int row) { cleared_rows.push_back(row); };
  alarm_act_link.row_text = [](char* out, size_t size, int row) {
    // The text is that of the row before it is cleared.
    snprintf(out, size, "Row %d %s", row, cleared_rows.empty() ? "Hi Suction" : "gone");
  };
  Db_raw_put(audt_lang_enabl, 1, 1);
  Db_raw_put(alog_alarm_detail, 6);
  Clear_alarm(0);
  alarm_act_link = saved;
  EXPECT_EQ(cleared_rows, std::vector<int>{6});
  EXPECT_EQ(edit_state.audit_mode, 0);
  Db_raw_put(audt_view_bnum, 0);
  Db_raw_put(audt_view_top, 1);
  const int e = Get_newest_audit_entry();
  ASSERT_NE(e, 0);
  Format_audit_entry_lines(e, 1);
  char t[48];
  Db_gets(t, list_view, 2);
  EXPECT_STREQ(t, "Alarm cleared");
  Db_gets(t, list_view, 3);
  EXPECT_STREQ(t, "Row 6 Hi Suction");
}

TEST_F(SetupPages, SilenceTurnsTheAnnunciatorsOffAndLeavesThePages) {
  const alarm_act_links saved = alarm_act_link;
  silenced = 0;
  alarm_act_link.reset_local_annunciators = [] { ++silenced; };
  Silence_internal_OAB(0);
  alarm_act_link = saved;
  EXPECT_EQ(silenced, 1);
  // Without an installed link the put still leaves the pages.
  Silence_internal_OAB(0);
  EXPECT_EQ(silenced, 1);
}

std::vector<msg_buf> sent;

// A remote window whose unit holds the ring asks for it on the first build
// only: the two parameter numbers, the answer awaited from the unit's
// database task for 180 seconds.
TEST_F(SetupPages, RemoteWindowAsksItsUnitForTheAuditTrailOnce) {
  sent.clear();
  node_msg_capture = [](const msg_buf* m) { sent.push_back(*m); };
  const uint8_t role = unit_type;
  unit_type = JX;
  this_unit_addr = 9;
  this_QX_addr = 3;
  Db_raw_put(audt_is_here, 0);
  Db_puts("old line", list_view, 1);
  Go(50201);
  ASSERT_EQ(sent.size(), 1u);
  const msg_buf& m = sent[0];
  EXPECT_EQ(m.fc, LOCAL_TO_JX);
  EXPECT_EQ(m.rcvr, 3 * 256 + 200);
  EXPECT_EQ(m.sndr, 9 * 256 + 201);
  ASSERT_EQ(m.len, 4);
  uint16_t parms[2];
  std::memcpy(parms, m.body, sizeof parms);
  EXPECT_EQ(parms[0], audt_blocks);
  EXPECT_EQ(parms[1], audt_is_here);
  EXPECT_EQ(node_reply_state.mmi_node_request.fc, DB_LOCAL_TO_JX);
  EXPECT_EQ(node_reply_state.mmi_node_request.sender, 3 * 256 + 200);
  EXPECT_EQ(node_reply_state.mmi_node_request.trans, m.trans);
  EXPECT_EQ(node_reply_state.mmi_node_request.timeout, 180);
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_WAITING);
  char t[48];
  Db_gets(t, list_view, 1);
  EXPECT_STREQ(t, "");
  // A redraw of the same screen asks nothing more.
  Raise_refresh(5);
  Refresh_screen();
  EXPECT_EQ(sent.size(), 1u);
  node_msg_capture = nullptr;
  unit_type = role;
  this_unit_addr = this_QX_addr = 0;
  node_reply_state.mmi_node_request = {};
}

class FileDetails : public MmiTest {
 protected:
  std::string dir;
  void SetUp() override {
    MmiTest::SetUp();
    dir = Make_test_dir("filedetails");
    std::snprintf(tagged_text_state.device_file_dir, sizeof tagged_text_state.device_file_dir,
                  "%s/", dir.c_str());
  }
  void TearDown() override {
    Remove_test_dir(dir);
    tagged_text_state.device_file_dir[0] = 0;
  }
  void File(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  static void Listed(const std::vector<std::string>& names) {
    int k = 0;
    for (const std::string& n : names) Db_puts(n.c_str(), octl_dir_result, ++k, 1);
    Db_raw_put(octl_dir_result_num, k, 1);
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> v;
    for (int k = 1; k <= Db_getval(octl_dir_result_num, 1); k++) {
      char t[24];
      Db_gets(t, octl_dir_result, k, 1);
      v.push_back(t);
    }
    return v;
  }
};

TEST_F(FileDetails, RevisionAndBetaMarkOfListedFiles) {
  const std::string released = "<0013_RELEASED_EDF_FILE>";
  struct Case {
    const char* name;
    std::string text;
    const char* ver;
    int beta;
  } cases[] = {
      {"a.edf", "Revision: 1.07 x\n", "1.07", 1},
      {"b.edf", "Revision: 2.0\n" + released, "2.0", 0},
      {"c.gdf", "Revision: 3.1\n", "3.1", 0},  // a .gdf is never beta
      {"d.gdf", "no tags at all", "", 0},
      {"e.udf", "Revision: 123456789abc\n", "", 0},  // too long for the field
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    File(c.name, c.text);
    names.push_back(c.name);
  }
  Listed(names);
  int k = 0;
  for (const Case& c : cases) {
    ++k;
    Db_raw_put(octl_dir_result_beta, 9, k, 1);
    Read_flash_file_details(c.name, 0);
    char ver[24];
    Db_gets(ver, octl_dir_result_ver, k, 1);
    EXPECT_STREQ(ver, c.ver) << c.name;
    EXPECT_EQ(Db_getval(octl_dir_result_beta, k, 1), c.beta) << c.name;
    EXPECT_NE(Db_getval(octl_dir_result_date, k, 1), 0) << c.name;
  }
}

TEST_F(FileDetails, UnlistedMissingOrUnsafeNamesChangeNothing) {
  File("a.edf", "Revision: 1.0\n");
  Listed({"a.edf", "gone.edf"});
  Db_raw_put(octl_dir_result_beta, 9, 2, 1);
  for (const char* n : {"other.edf", "gone.edf", "../a.edf", "", "a/b.edf"})
    Read_flash_file_details(n, 0);
  EXPECT_EQ(Db_getval(octl_dir_result_beta, 1, 1), 0);
  EXPECT_EQ(Db_getval(octl_dir_result_beta, 2, 1), 9);
  char ver[24];
  Db_gets(ver, octl_dir_result_ver, 1, 1);
  EXPECT_STREQ(ver, "");
}

// Only .udf files made for the context slot's device stay listed, in order.
TEST_F(FileDetails, UserFilesOfTheContextDevice) {
  Db_puts("RIVO-EVAP-1234X", octl_generic_device_id, 2);
  edit_state.cur_dim[DK_DFILE] = 2;
  File("a.udf", "<UDF_DEVICE_ID> RIVO-EVAP-1234Y\n");  // equal in its first 13
  File("b.udf", "<UDF_DEVICE_ID> OTHER-DEVICE\n");
  File("c.udf", "no device named\n");
  File("d.udf", std::string(120, ' ') + "<UDF_DEVICE_ID> RIVO-EVAP-1234X\n");  // too far in
  File("e.edf", "<UDF_DEVICE_ID> RIVO-EVAP-1234X\n");
  File("f.udf", "<UDF_DEVICE_ID> RIVO-EVAP-1234X\n");
  List_udf_files_for_device();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.udf", "f.udf"}));
}

}  // namespace
