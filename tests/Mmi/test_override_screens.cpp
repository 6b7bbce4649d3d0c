// The override state each service line shows, and the screens built on it
// and on the login and access puts: the suction relays with "Reset", the
// user lines of the authorization screen, the paged account codes and the
// display formats kept in the settings file.
#include <string>
#include <utility>
#include <vector>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class OverrideScreens : public MmiTest {
 protected:
  // The field of the shown screen with this pnum and o (null when none).
  static v_fld* Field_of(int32_t pnum, int o) {
    for (int i = 0; i < edit_state.n_v; ++i)
      if (edit_state.v_flds[i].pnum == pnum && edit_state.v_flds[i].o == o)
        return &edit_state.v_flds[i];
    return nullptr;
  }
  static void Redraw() {
    Raise_refresh(4);
    Refresh_screen();
  }
  // Suction group 1 with two compressors whose outputs sit on a board.
  static void Two_compressors() {
    edit_state.cur_dim[DK_RK] = 1;
    edit_state.cur_dim[DK_SG] = 1;
    Db_raw_put(rfcp_num_of_comp, 2, 1);
    // Relays 1 and 2 of board 12 as board points 21 and 22, as a loaded
    // database holds them.
    for (int k = 1; k <= 2; ++k) {
      bp_addr a{};
      ASSERT_TRUE(Db_bp_from_parts(&a, PT_RO, 12, 0, k));
      Db_raw_put(rfcp_outp, 20 + k, 1, k, 1);
      Db_raw_put(dbsy_digi_ro_bdpt_num, a.code, 20 + k);
    }
    Db_puts("Comp A1", digi_name, rfcp_outp, 1, 1, 1);
    Db_puts("Comp A2", digi_name, rfcp_outp, 1, 2, 1);
  }
};

// One line's point under each override state: the value of the choice (1
// and 2 are "Manual On" and "Manual Off"), the text of the states the
// choice has no element for, and whether the cursor may stop there.
TEST_F(OverrideScreens, EachOverrideStateOfALine) {
  Two_compressors();
  Go(10111);
  struct Case {
    int legacy, status, on, bxi, rco;
    int value;
    const char* text;
    bool stop;
  } cases[] = {
      {0, 0, 0, 0, 0, 3, "Auto-Off", true},
      {0, 0, 1, 0, 0, 4, "Auto-On", true},
      {0, 1, 1, 0, 0, 4, "On (Locked)", true},
      {0, 1, 0, 0, 0, 3, "Off (Locked)", true},
      {0, 3, 0, 0, 0, 3, "Off (Shutdown)", false},
      {0, 3, 1, 0, 0, 4, "On (Shutdown)", false},
      {0, 2, 1, 0, 0, 1, "", true},
      {0, 2, 0, 0, 0, 2, "", true},
      {0, 2, 1, 0, 7, 3, "Remote Off", false},
      {0, 2, 1, 0, 6, 4, "Remote On", false},
      {1, 2, 1, 5, 0, 3, "Remote", false},
      {1, 2, 1, 0, 7, 1, "", true},
  };
  for (const Case& c : cases) {
    Db_raw_put(bxio_legacy_iotype, c.legacy);
    Db_putval(c.status, digi_override_status, rfcp_outp, 1, 2, 1);
    Db_putval(c.on, digi_current_value, rfcp_outp, 1, 2, 1);
    Db_putval(c.bxi, digi_bxi_ro_override_status, rfcp_outp, 1, 2, 1);
    Db_putval(c.rco, digi_rco_ro_override_status, rfcp_outp, 1, 2, 1);
    v_fld f{};
    f.o = 2;
    f.N = 1;
    edit_state.global_v_fld = &f;
    Call_get_func(GEF_Get_digital_auto_man);
    EXPECT_EQ(edit_state.fld_val_buf.value, c.value) << c.text;
    EXPECT_STREQ(edit_state.fld_val_buf.text, c.text) << c.status << " " << c.rco;
    EXPECT_EQ(f.N == 1, c.stop) << c.text;
  }
  edit_state.global_v_fld = nullptr;
}

TEST_F(OverrideScreens, SuctionRelaysShowTheirStateAndResetToAuto) {
  Two_compressors();
  Db_putval(2, digi_override_status, rfcp_outp, 1, 1, 1);
  Db_putval(1, digi_current_value, rfcp_outp, 1, 1, 1);
  Go(10111);
  EXPECT_NE(Row(4).find("Comp A1"), std::string::npos) << Row(4);
  EXPECT_NE(Row(4).find("Manual On"), std::string::npos) << Row(4);
  EXPECT_NE(Row(5).find("Comp A2"), std::string::npos) << Row(5);
  EXPECT_NE(Row(5).find("Auto-Off"), std::string::npos) << Row(5);
  EXPECT_EQ(Row(6).find_first_not_of(' '), std::string::npos) << Row(6);  // no third relay
  // "Manual Off" on the second line forces it off; "Reset" puts both back.
  v_fld* second = nullptr;
  for (int i = 0; i < edit_state.n_v; ++i)
    if (edit_state.v_flds[i].o == 2 && edit_state.v_flds[i].puf == PUF_Put_digital_auto_man)
      second = &edit_state.v_flds[i];
  ASSERT_NE(second, nullptr);
  edit_state.global_v_fld = second;
  edit_state.fld_val_buf.value = 2;
  Call_put_func(second->puf);
  EXPECT_EQ(Db_getval(digi_override_status, rfcp_outp, 1, 2, 1), 2);
  Redraw();
  EXPECT_NE(Row(5).find("Manual Off"), std::string::npos) << Row(5);
  edit_state.global_v_fld = nullptr;
  Call_put_func(PUF_Reset_digital_auto_man);
  EXPECT_EQ(Db_getval(digi_override_status, rfcp_outp, 1, 1, 1), 0);
  EXPECT_EQ(Db_getval(digi_override_status, rfcp_outp, 1, 2, 1), 0);
  Redraw();
  EXPECT_NE(Row(4).find("Auto-On"), std::string::npos) << Row(4);
  EXPECT_NE(Row(5).find("Auto-Off"), std::string::npos) << Row(5);
}

TEST_F(OverrideScreens, AuthorizationScreenListsTheAuditedUsers) {
  Db_raw_put(audu_first_anum, 3, 2);
  Db_raw_put(audu_final_anum, 7, 2);
  Db_raw_put(audu_level, 0x0305, 2);
  const uint8_t logged_in[5] = {26, 12, 17, 13, 5};  // 17 December 2026, 1:05 PM
  Db_puta(logged_in, audu_ymdhm_auth, 2);
  Db_raw_put(audu_first_anum, 40, 9);
  Db_raw_put(audu_final_anum, 41, 9);
  Db_raw_put(audu_level, 0x0101, 9);
  const uint8_t earlier[5] = {26, 11, 2, 0, 30};
  Db_puta(earlier, audu_ymdhm_auth, 9);
  Go(50101);
  EXPECT_EQ(Row(10).substr(0, 36), "  2 3-05 12/17/26 01:05P 00003 00007") << Row(10);
  EXPECT_EQ(Row(17).substr(0, 36), "  9 1-01 11/02/26 12:30A 00040 00041") << Row(17);
  EXPECT_EQ(Row(11).find_first_not_of(' '), std::string::npos) << Row(11);  // session 3: none
  // Enter on a user's line runs the viewer's put and opens the trail.
  const v_fld* f = Field_of(audu_first_anum, 2);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->puf, PUF_Scroll_audit_trail);
  EXPECT_EQ(f->enter, Find_screen_moi(50201));
}

// Six accounts of each level a page: page 3 shows accounts 13..18, and PgDn
// stops on page 11 with accounts 61..66.
TEST_F(OverrideScreens, AccountCodesPageThroughTheSixtySix) {
  Db_raw_put(syst_acct_codes, 42, 2, 14);
  Db_raw_put(syst_acct_codes, 77, 7, 66);
  Go(90301);
  EXPECT_NE(edit_state.scr_hdr.next_page, 0);
  screen_state.page_num = 3;
  Redraw();
  EXPECT_EQ(Row(5).substr(0, 5), "    2") << Row(5);  // the level, whatever the page
  EXPECT_EQ(Row(5).substr(15, 2), "42") << Row(5);    // level 2, second account of the page
  EXPECT_NE(edit_state.scr_hdr.next_page, 0);
  screen_state.page_num = 11;
  Redraw();
  EXPECT_EQ(Row(10).substr(27, 2), "77") << Row(10);
  EXPECT_EQ(edit_state.scr_hdr.next_page, 0);
  // The put stores where the value was shown.
  v_fld* f = Field_of(0, 76);
  ASSERT_NE(f, nullptr);
  edit_state.global_v_fld = f;
  edit_state.fld_val_buf.value = 12;
  Call_put_func(f->puf);
  EXPECT_EQ(Db_getval(syst_acct_codes, 7, 66), 12);
  // The codes of the levels stay masked on every page.
  EXPECT_EQ(Row(4).substr(6, 5), "**** ") << Row(4);
}

std::vector<std::pair<std::string, int32_t>> written;

TEST_F(OverrideScreens, DisplayFormatsAreKeptInTheSettingsFile) {
  const mmi_links saved = mmi_link;
  written.clear();
  mmi_link.put_setting = [](const char* key, int32_t v) { written.emplace_back(key, v); };
  Go(60601);
  struct Case {
    int32_t pnum, value;
    const char* key;
  } cases[] = {{syst_mmiunits_pres, 2, "PresFormat"},
               {syst_mmiunits_temp, 4, "TempFormat"},
               {syst_mmiunits_date, 3, "DateFormat"},
               {syst_mmiunits_time, 1, "TimeFormat"}};
  for (const Case& c : cases) {
    v_fld* f = Field_of(c.pnum, 0);
    ASSERT_NE(f, nullptr) << c.key;
    edit_state.global_v_fld = f;
    edit_state.fld_val_buf = fld_val_rec{};
    edit_state.fld_val_buf.kind = KIND_INT;
    edit_state.fld_val_buf.value = c.value;
    Call_put_func(f->puf);
    ASSERT_FALSE(written.empty()) << c.key;
    EXPECT_EQ(written.back(), std::make_pair(std::string(c.key), c.value));
    EXPECT_EQ(Db_getval(c.pnum), c.value) << c.key;
  }
  mmi_link = saved;
  edit_state.global_v_fld = nullptr;
}

}  // namespace
