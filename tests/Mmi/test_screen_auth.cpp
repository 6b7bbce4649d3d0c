// Who may edit which screen: the auth level of every screen with a put
// function keeps a keypad nobody logged in to out, the levels of the groups
// let each kind of user edit their own subject, and a cursor that starts on
// the field a screen edits.
#include <fstream>
#include <set>
#include <string>

#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "qx_test_paths.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class Screen_auth : public MmiTest {
 protected:
  static void Key(int key) { Process_key(key); }
  static void Level(int u) {
    Db_raw_put(syst_auth_level, u, 1);
    Raise_refresh(4);
    Refresh_screen();
  }
  // The value the current field shows, as its value function reads it.
  static int32_t Current_value() {
    Call_get_func(edit_state.global_v_fld->gef);
    return edit_state.fld_val_buf.value;
  }
  static const screen_rec* Screen(int32_t number) {
    return Get_screen_rec(Find_screen_moi(number));
  }
};

// The screens anyone may edit, from the list beside the sources.
std::set<int32_t> Open_screens() {
  std::set<int32_t> out;
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/Mmi/screens/open-screens.txt");
  std::string line;
  while (std::getline(in, line))
    if (line.size() > 7 && line[2] == '-')
      out.insert(std::stoi(line.substr(0, 2)) * 10000 + std::stoi(line.substr(3, 4)));
  return out;
}

TEST_F(Screen_auth, EveryScreenThatEditsNeedsALoginUnlessItIsOpen) {
  const std::set<int32_t> open = Open_screens();
  ASSERT_TRUE(open.count(990002));  // the login dialog itself
  static v_fld flds[MAX_V_FLDS];
  int editing = 0;
  for (int id = 6311; id <= 7028; ++id) {
    const screen_rec* s = Get_screen_rec(id);
    Unpack_v_flds(flds, s);
    bool puts = false;
    for (int i = 0; i < s->v_count; ++i) puts = puts || flds[i].puf;
    if (!puts) continue;
    ++editing;
    const int32_t n = Screen_number(s);
    EXPECT_EQ(Edit_denied_phrase(s, 7) == 0, open.count(n) == 1) << n;
    EXPECT_EQ(Edit_denied_phrase(s, 0), 0) << n;  // the supervisor edits everything
  }
  EXPECT_GT(editing, static_cast<int>(open.size()));
}

// Each group's letters let its own users in: refrigeration settings are
// Refrig All and Set (2, 3), HVAC configuration HVAC All (4) only, access
// codes the supervisor and Complete Sys. (0, 1).
TEST_F(Screen_auth, LevelsByGroupAndLetter) {
  struct row {
    int32_t screen;
    const char* allowed;  // the user levels 0..7 that may edit
  };
  const row rows[] = {
      {10104, "0123"},  // suction settings, S
      {10218, "0123"},  // circuit defrost schedule, S
      {11003, "012"},   // rack configuration, C
      {20132, "0145"},  // rooftop cooling settings, S
      {21031, "014"},   // rooftop controller configuration, C
      {90301, "01"},    // access codes, *
      {60002, "01"},    // store clock, *
      {41001, "0123456"},
  };
  for (const row& r : rows) {
    const screen_rec* s = Screen(r.screen);
    std::string allowed;
    for (int u = 0; u <= 7; ++u)
      if (Edit_denied_phrase(s, u) == 0) allowed += static_cast<char>('0' + u);
    EXPECT_EQ(allowed, r.allowed) << r.screen;
  }
}

TEST_F(Screen_auth, ALoggedOutKeypadIsAskedToLogIn) {
  Db_raw_put(syst_auth_level, 7, 1);
  Go(10104);
  const int32_t before = Current_value();
  Key('5');
  EXPECT_EQ(Row(23), "Access Denied! Improper authorization.  ");
  EXPECT_EQ(Screen_number(edit_state.dialog_screen), 990002);
  // The keys that follow go to the dialog; the reason stays until the login
  // is decided, and the value is as it was.
  Key('5');
  Key(KEY_ENTER);
  EXPECT_EQ(Row(23), "Access Denied! Improper authorization.  ");
  Key(KEY_ESC);
  EXPECT_EQ(edit_state.dialog_screen, nullptr);
  EXPECT_EQ(Current_value(), before);
  // Logged in, the same keys edit.
  Level(3);
  Key('5');
  Key('5');
  Key(KEY_ENTER);
  EXPECT_EQ(edit_state.dialog_screen, nullptr);
  EXPECT_NE(Current_value(), before);
}

// The defrost schedules start on their first setting: "3" Enter stores 3.
// (01-0223 edits a case controller's own values, through the node.)
TEST_F(Screen_auth, DefrostSchedulesStartOnTheirFirstSetting) {
  for (int32_t screen : {10218, 10252, 10234}) {
    Go(screen);
    ASSERT_NE(edit_state.global_v_fld, nullptr) << screen;
    EXPECT_EQ(edit_state.global_v_fld->N, 1) << screen;
    Key('3');
    Key(KEY_ENTER);
    EXPECT_EQ(Current_value(), 3) << screen;
  }
}

TEST_F(Screen_auth, AccessCodesAreEditedAtLevelZeroOnly) {
  Go(90301);
  ASSERT_EQ(edit_state.global_v_fld->E, 1);
  Key('4');
  Key('2');
  Key(KEY_ENTER);
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 42);
  Level(2);
  EXPECT_EQ(edit_state.global_v_fld->E, 0);
  Key('7');
  EXPECT_EQ(Db_getval(syst_auth_codes, 1), 42);
}

}  // namespace
