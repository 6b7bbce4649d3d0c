// The screen task's key path, its replies and tick, and navigation.
#include "Database/dimkinds.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/objects/moi.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class Keys : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    screen_state.mmi_timer_normal_id = 140;  // a timer id for the tick messages (no timer runs)
  }
  // A key (code) or a tick of timer `timer`.
  static void Send(uint16_t kind, int code, uint16_t timer = 0) {
    msg_buf* m = nullptr;
    ASSERT_TRUE(Get_buffer(POOL_KEY, &m));
    m->kind = kind;
    m->word2 = static_cast<uint16_t>(code);
    m->timer = timer;
    m->sndr = m->rcvr = 0;
    m->trans = 0;
    m->cmdret = 0;
    m->len = 0;
    Mmi_task(m);
  }
  static void Key(int code) { Send(MSG_KEY, code); }
  static void Tick() {
    Send(MSG_TIMER, 0, static_cast<uint16_t>(screen_state.mmi_timer_normal_id));
  }
  // n screens deep, each reached by Goto_screen from the one before.
  static void Dive(int n) {
    const int32_t screens[] = {10001, 20001, 30001, 40001, 90001, 100001};
    for (int i = 0; i < n; i++) Go(screens[i % 6]);
  }
};

TEST_F(Keys, FunctionKeysOpenTheirDialogsOverAnyScreen) {
  const struct {
    int key;
    int32_t dialog;
  } keys[] = {{KEY_F1, 990001}, {KEY_F3, 990003}, {KEY_F4, 990004}, {KEY_F9, 990000}};
  for (int32_t screen : {10001, 40001, 70101, 41000}) {
    for (const auto& k : keys) {
      Go(screen);
      Key(k.key);
      EXPECT_EQ(Dialog_number(), k.dialog) << screen << " key " << k.key;
      Key(KEY_ESC);
      EXPECT_EQ(Dialog_number(), 0) << screen << " key " << k.key;
      EXPECT_EQ(Screen_number(edit_state.current_screen), screen);
      Key(k.key);  // the same key again closes its dialog
      Key(k.key);
      EXPECT_EQ(Dialog_number(), 0) << screen << " key " << k.key;
    }
  }
  // The view portal offers none of them before the view login.
  Go(3);
  for (const auto& k : keys) {
    Key(k.key);
    EXPECT_EQ(Dialog_number(), 0) << k.key;
  }
}

TEST_F(Keys, LocalMenuLinesActAsTheirKeys) {
  Go(10001);
  Key(KEY_F9);
  Key('1');  // help in place of the menu: Esc leaves no dialog
  EXPECT_EQ(Dialog_number(), 990001);
  Key(KEY_ESC);
  EXPECT_EQ(Dialog_number(), 0);
  Key(KEY_F9);
  Key('5');
  EXPECT_EQ(Dialog_number(), 990005);
  Key(KEY_ESC);
  // A dialog opened over another one goes back to it on Esc.
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(990101)), 0);
  Refresh_screen();
  Key(KEY_F1);
  EXPECT_EQ(Dialog_number(), 990001);
  Key(KEY_ESC);
  EXPECT_EQ(Dialog_number(), 990101);
  Key(KEY_ESC);
  // Next on the local menu steps the screen underneath: the main menus.
  Key(KEY_F9);
  Key(KEY_RIGHT);
  EXPECT_EQ(Dialog_number(), 0);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 40001);
}

TEST_F(Keys, ShiftPrefixAddsItsOffsetOnce) {
  EXPECT_EQ(Filter_shift_key(KEY_SHIFT), KEY_SHIFT);
  EXPECT_TRUE(edit_state.amxshift_pressed);
  EXPECT_EQ(Filter_shift_key(KEY_CLICK), 158);
  EXPECT_FALSE(edit_state.amxshift_pressed);
  EXPECT_EQ(Filter_shift_key(KEY_CLICK), KEY_CLICK);
  Key(KEY_SHIFT);
  EXPECT_EQ(Cell(39, 23).code, KEY_REDRAW);  // the prefix mark
  Key(KEY_DOWN);
  EXPECT_EQ(Cell(39, 23).code, ' ');
}

TEST_F(Keys, FourthEscInARowIsDroppedTheFifthHandled) {
  Key(KEY_REDRAW);  // no Esc before these
  Dive(5);
  ASSERT_EQ(screen_state.scr_depth, 5);
  for (int i = 0; i < 3; i++) Key(KEY_ESC);
  EXPECT_EQ(screen_state.scr_depth, 2);
  Key(KEY_ESC);
  EXPECT_EQ(screen_state.scr_depth, 2);
  Key(KEY_ESC);
  EXPECT_EQ(screen_state.scr_depth, 1);
}

TEST_F(Keys, UnmatchedReplyIsLoggedAndIgnored) {
  Log_capture(true);
  Send(MSG_DATA, 0, 777);
  const std::string log = Log_capture_take();
  Log_capture(false);
  EXPECT_NE(log.find("MMI ignore: fc=777 #=0 s=0 rc=0, l=0\n"), std::string::npos) << log;
}

TEST_F(Keys, RequestWithoutReplyMasksItsFieldsAfterItsCountdown) {
  node_reply_state.mmi_node_request.pending = NODE_REQ_WAITING;
  node_reply_state.mmi_node_request.action = NODE_ACTION_STORE;
  node_reply_state.mmi_node_request.fc = FC_SV;
  Set_node_request_timeout();
  for (int s = 0; s < 34; s++) Tick();
  EXPECT_EQ(node_reply_state.mmi_comm_fld_char, 0);
  Tick();
  EXPECT_EQ(node_reply_state.mmi_comm_fld_char, '*');
  EXPECT_EQ(node_reply_state.mmi_node_request.pending, NODE_REQ_NONE);
}

TEST_F(Keys, EscOnPageThreeReturnsBeforePageOne) {
  Go(10001);
  const int before = screen_state.scr_depth;
  const int list = Find_screen_moi(10101);
  Go(10101);
  for (int p = 2; p <= 3; p++) {
    edit_state.scr_hdr.next_page = static_cast<uint16_t>(list);
    Page_up_down(3);
    Refresh_screen();
    EXPECT_EQ(screen_state.page_num, p);
  }
  Key(KEY_ESC);
  EXPECT_EQ(screen_state.scr_depth, before);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10001);
  EXPECT_EQ(screen_state.page_num, 1);
}

// Esc brings back the screen below with the cursor on the field Enter was
// pressed on, not on the screen's first field.
TEST_F(Keys, EscReturnsToTheFieldEnterLeftFrom) {
  Go(90001);
  const int first = edit_state.current_location;
  Key(KEY_DOWN);
  Key(KEY_DOWN);
  const int at = edit_state.current_location;
  ASSERT_NE(at, first);
  Key(KEY_ENTER);
  ASSERT_NE(Screen_number(edit_state.current_screen), 90001);
  Key(KEY_ESC);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 90001);
  EXPECT_EQ(edit_state.current_location, at);
}

TEST_F(Keys, PushBeyondTheStackIsRefused) {
  for (int i = 0; i < SCR_STACK_MAX; i++) ASSERT_EQ(Push_screen(1), 0) << i;
  EXPECT_EQ(Push_screen(1), 1);
  EXPECT_EQ(Set_stack_callback(nullptr), 1);
  EXPECT_EQ(screen_state.scr_depth, SCR_STACK_MAX);
}

TEST_F(Keys, ClicksOnTheMessageLineGiveFunctionKeys) {
  Show_msg("F3=Next  F6=Prev");
  edit_state.mmi_click_row = 23;
  edit_state.mmi_click_col = 1;
  EXPECT_EQ(Translate_click_key(KEY_CLICK), 3);
  edit_state.mmi_click_col = 11;
  EXPECT_EQ(Translate_click_key(KEY_CLICK), 130);
  edit_state.mmi_click_col = 15;  // "Prev" belongs to F6=Prev too
  EXPECT_EQ(Translate_click_key(KEY_CLICK), 130);
  EXPECT_EQ(Translate_click_key(KEY_ENTER), KEY_ENTER);
}

TEST_F(Keys, ClickOnAnotherFieldMakesItCurrentWithoutEnter) {
  const v_fld& target = edit_state.v_flds[3];
  edit_state.mmi_click_row = target.row;
  edit_state.mmi_click_col = target.col + 1;
  EXPECT_EQ(Translate_click_key(KEY_CLICK), KEY_GOTO);
  EXPECT_EQ(screen_state.goto_location, 3);
  Process_key(KEY_GOTO);
  EXPECT_EQ(edit_state.current_location, 3);
  EXPECT_EQ(Translate_click_key(KEY_CLICK), KEY_ENTER);
  edit_state.mmi_click_row = 12;
  edit_state.mmi_click_col = 0;
  EXPECT_EQ(Translate_click_key(KEY_CLICK), 0);
  EXPECT_EQ(Translate_click_key(KEY_RCLICK), KEY_ESC);
}

TEST_F(Keys, CursorFollowsTheLinksAndStopsAtTheEdge) {
  ASSERT_EQ(edit_state.current_location, 0);
  Process_key(KEY_RIGHT);
  EXPECT_EQ(edit_state.current_location, 1);
  Process_key(KEY_RIGHT);
  EXPECT_EQ(edit_state.current_location, 2);
  Process_key(KEY_RIGHT);  // no stop right of the last one on the row
  EXPECT_EQ(edit_state.current_location, 2);
  Process_key(KEY_DOWN);
  EXPECT_EQ(edit_state.current_location, 5);
  EXPECT_NE(Row(23).find("History"), std::string::npos);  // the icon's caption
}

TEST_F(Keys, IconMenuEntryReplacesItsMenu) {
  Db_raw_put(refr_num_of_racks, 1);
  Process_key(KEY_ENTER);  // the main menu's entries push it
  ASSERT_EQ(Screen_number(edit_state.current_screen), 10001);
  EXPECT_EQ(screen_state.scr_depth, 1);
  Process_key(KEY_ENTER);  // the refrigeration menu's entries replace it
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10002);
  EXPECT_EQ(screen_state.scr_depth, 1);
  Key(KEY_ESC);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 1);
  EXPECT_EQ(screen_state.scr_depth, 0);
}

// The refrigeration entry of a unit without racks is the rack configuration.
TEST_F(Keys, MainMenuWithoutRacksLeadsToRackConfiguration) {
  Process_key(KEY_ENTER);
  EXPECT_EQ(Screen_number(edit_state.current_screen), 90101);
  EXPECT_EQ(screen_state.pending_screen_moi, Find_screen_moi(90101));
}

TEST_F(Keys, StartScreenOfAGroupEntry) {
  // Rack 2 holds groups 3 and 4; entry 7 + 2 is the third group in rack order.
  Db_raw_put(refr_num_of_racks, 2);
  for (int rk : {1, 2}) {
    Db_raw_put(refr_rack_exists, 1, rk);
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 2, rk);
  }
  Db_raw_put(refr_sctn_grp_index, 1, 1, 1);
  Db_raw_put(refr_sctn_grp_index, 2, 1, 2);
  Db_raw_put(refr_sctn_grp_index, 3, 2, 1);
  Db_raw_put(refr_sctn_grp_index, 4, 2, 2);
  Db_raw_put(rfcd_cond_style, 2, 2);
  Db_raw_put(syst_main_screen, 9);
  Go_main_screen();
  EXPECT_EQ(Screen_number(edit_state.current_screen), 10802);
  EXPECT_EQ(edit_state.cur_dim[DK_RK], 2);
  EXPECT_EQ(edit_state.cur_dim[DK_SG], 3);
  Db_raw_put(syst_main_screen, 12);  // no sixth group: back to the main menu
  Go_main_screen();
  EXPECT_EQ(Screen_number(edit_state.current_screen), 1);
  EXPECT_EQ(Db_getval(syst_main_screen), 0);
}

TEST_F(Keys, ResetSequenceAsksALoggedInUserFirst) {
  for (int k : {KEY_ESC, KEY_SHIFT, KEY_HOME, KEY_PGDN, KEY_PGUP, KEY_HOME}) Key(k);
  EXPECT_TRUE(Box_waits_for_answer());
  Key('2');
  EXPECT_FALSE(edit_state.draw_messagebox);
  Db_raw_put(syst_auth_level, 7, 1);
  for (int k : {KEY_ESC, KEY_SHIFT, KEY_HOME, KEY_PGDN, KEY_PGUP, KEY_HOME}) Key(k);
  EXPECT_FALSE(edit_state.draw_messagebox);
}

}  // namespace
