// A generic evaporator whose description is read from a file of the test's
// own folder, used through its pages with the keypad: a setting typed on the
// settings page is stored and written to the device; a logged-out user's
// defrost command on the status page is refused.
#include <cstdio>
#include <string>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/hooks/hooks.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/objects/screen_rec.h"
#include "devices/device_load.h"
#include "devices/device_slot.h"
#include "devices/gn_device.h"
#include "devices/node_msg.h"
#include "devices/node_reply.h"
#include "flash/flash_files.h"
#include "slib/msgbuf.h"
#include "slib/phrase.h"
#include "tests/Mmi/mmi_env.h"
#include "tests/test_dir.h"

namespace {

std::vector<std::vector<uint8_t>> sent;

// Three parameters in group 1: two readings and a writable set point; the
// main switch is parameter 1 and the defrost command parameter 3.
const char description[] =
    "<EDF_FILE_VERSION> Revision: 1.0 \n<EDF_FILE_LAYOUT_TYPE> 1\n"
    "<BASE_DESCRIPTION_START>\n"
    "<GROUPTEXT_SECTION_START>\n1,\n1,0,Main,,,,,,,\n<GROUPTEXT_SECTION_END>\n"
    "<PARAMETER_SECTION_START>\n3,\n"
    "1,0,0,0,0,10,0,x,I,0,0,1,0,255,R,Main switch,,,,,,,\n"
    "2,0,0,0,0,11,0,x,I,0,-50,50,0,255,R,Air in,,,,,,,\n"
    "3,0,0,0,0,12,0,x,I,5,0,100,0,255,W,Cut in,,,,,,,\n"
    "<PARAMETER_SECTION_END>\n"
    "<ALARM_SECTION_START>\n1,\n1,0,Probe fault,,,,,,,\n<ALARM_SECTION_END>\n"
    "<DYN_LIST_START>\n2,\n3,0,Modes,2,Off,0,On,1,\n3,3,x,2,Aus,0,,1,\n<DYN_LIST_END>\n"
    "<DEVICE_SPECIFIC_START>\n<0000_MAIN_SWITCH> 1\n<0137_DEFROST> 3\n<DEVICE_SPECIFIC_END>\n"
    "<BASE_DESCRIPTION_END>\n<EDF_EOF>\n";

class GnDevicePages : public MmiTest {
 protected:
  static constexpr int NODE = 10, SLOT = 0, ADDR = 40, GN_NODE_TYPE = 16;
  void SetUp() override {
    MmiTest::SetUp();
    screen_state.mmi_timer_normal_id = 140;
    saved_path_ = szDbPath;
    dir_ = Make_test_dir("gn_pages_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    saved_hooks_ = hook_link;
    device_report_link = {[](const char*) {}, nullptr};
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    Device_desc_install();
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    sent.clear();
    node_msg_capture = [](const msg_buf* m) { sent.emplace_back(m->body, m->body + m->len); };
    // The description file, loaded into slot 0.
    std::FILE* f = std::fopen((dir_ + "/evap.edf").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(description, f);
    std::fclose(f);
    Db_puts("evap.edf", octl_generic_filename, SLOT + 1);
    Db_puts("EVAP_010x", octl_generic_device_id, SLOT + 1);
    ASSERT_EQ(Load_device_description(SLOT), LOAD_DONE);
    // The device at node 10 on circuit 1 of suction group 1.
    Db_raw_put(dbsy_octl_gn_bdpt_num, ADDR, NODE);
    Db_raw_put(dbsy_node_status, 1, GN_NODE_TYPE + 1, ADDR);
    Db_raw_put(octl_generic_file_idx, SLOT + 1, NODE);
    Db_raw_put(rfct_type, 6, 1, 1);
    Db_raw_put(rfgn_addr, NODE, 1, 1, 1);
    int32_t* ctx = edit_state.cur_dim;
    ctx[DK_SG] = ctx[DK_CT] = ctx[DK_CA] = 1;
    ctx[DK_OCTL] = NODE;
    ctx[DK_DFILE] = SLOT + 1;
    ctx[DK_GROUP] = 1;
  }
  void TearDown() override {
    node_msg_capture = nullptr;
    Gn_reset();
    node_reply_state.mmi_node_request = {};
    for (int s = 0; s < DEV_SLOTS; ++s) Clear_device_slot(s);
    device_report_link = {};
    hook_link = saved_hooks_;
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_path_.c_str());
    Remove_test_dir(dir_);
  }
  static void Key(int code) {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    *m = msg_buf{};
    m->kind = MSG_KEY;
    m->word2 = static_cast<uint16_t>(code);
    Mmi_task(m);
  }
  static void Type(const char* text) {
    for (const char* c = text; *c; c++) Key(*c);
  }
  // Moves the cursor down to the field at row r, column c.
  static bool Cursor_to(int r, int c) {
    for (int i = 0; i < 60; i++) {
      const v_fld& f = edit_state.v_flds[edit_state.current_location];
      if (f.row == r && f.col == c) return true;
      Key(KEY_DOWN);
    }
    return false;
  }
  // Puts the cursor on the field at row r, column c (the grids above take
  // the arrow keys).
  static bool Put_cursor(int r, int c) {
    for (int i = 0; i < edit_state.n_v; i++) {
      const v_fld& f = edit_state.v_flds[i];
      if (f.row != r || f.col != c) continue;
      edit_state.current_location = static_cast<uint8_t>(i);
      edit_state.global_v_fld = &edit_state.v_flds[i];
      return true;
    }
    return false;
  }
  static std::vector<uint8_t> Write_of(int p, int32_t v) {
    uint8_t b[13];
    const int n = Gn_write_body(b, GN_WRITE, p - 1, SLOT, v);
    return std::vector<uint8_t>(b, b + n);
  }
  std::string saved_path_, dir_;
  hook_links saved_hooks_{};
};

TEST_F(GnDevicePages, ASettingTypedOnTheSettingsPageIsStoredAndWritten) {
  Go(11071);
  ASSERT_NE(Row(4).find("Cut in"), std::string::npos) << Row(4);
  ASSERT_TRUE(Cursor_to(4, 22));
  Type("12");
  Key(KEY_ENTER);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 3), 12);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), Write_of(3, 12));
}

TEST_F(GnDevicePages, AValueOutsideTheRangeIsNeitherStoredNorWritten) {
  Db_raw_put(octl_generic_value, 7, NODE, 3);
  Go(11071);
  ASSERT_TRUE(Cursor_to(4, 22));
  Type("101");
  Key(KEY_ENTER);
  EXPECT_EQ(Db_getval(octl_generic_value, NODE, 3), 7);
  EXPECT_TRUE(sent.empty());
}

TEST_F(GnDevicePages, ALoggedOutUsersDefrostCommandIsRefused) {
  Db_raw_put(syst_auth_level, 7, 1);
  screen_state.lists.current_evaporator = 0;
  screen_state.lists.evap_list[0] = {6, 1, 1, 1, 0};
  Go(11078);
  sent.clear();
  ASSERT_TRUE(Cursor_to(18, 15));
  Key(KEY_ENTER);
  EXPECT_NE(Row(23).find(Get_phrase(MPH_Access_Denied_Improper_autho_ETC)), std::string::npos)
      << Row(23);
  EXPECT_TRUE(sent.empty());
  // Logged in, the same key sends the defrost start.
  Db_raw_put(syst_auth_level, 2, 1);
  Go(11078);
  ASSERT_TRUE(Cursor_to(18, 15));
  Key(KEY_ENTER);
  EXPECT_FALSE(sent.empty());
}

TEST_F(GnDevicePages, TheDetailGridShowsMeasuresOrSettingsAndOpensTheManualCommands) {
  Db_raw_put(syst_use_ovex_screens, 1);
  Go(10281);
  ASSERT_TRUE(Put_cursor(22, 11));
  Key(KEY_ENTER);
  EXPECT_EQ(edit_state.view_rivo_rw, 1);
  ASSERT_TRUE(Put_cursor(22, 1));
  Key(KEY_ENTER);
  EXPECT_EQ(edit_state.view_rivo_rw, 0);
  ASSERT_TRUE(Put_cursor(22, 21));
  Key(KEY_ENTER);
  ASSERT_NE(edit_state.dialog_screen, nullptr);
  EXPECT_EQ(Screen_number(edit_state.dialog_screen), 990300);
}

TEST_F(GnDevicePages, ThePackOverviewTakesTheEvaporatorOverviewsPlaceOnTheStack) {
  Go(10001);
  Go(10280);
  ASSERT_TRUE(Put_cursor(22, 1));
  Key(KEY_ENTER);
  ASSERT_EQ(Screen_number(edit_state.current_screen), 10284);
  Key(KEY_ESC);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10001);
}

}  // namespace
