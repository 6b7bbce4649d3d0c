// The link to the field-reference tool with a tool in a thread of the test:
// the table sequence, the tool's requests, Ctrl+clicks and live tracking.
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "Database/engine/dict.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/key_codes.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/phrase_load.h"
#include "Mmi/text/phrases.h"
#include "platform/clipboard.h"
#include "platform/ipc_tool.h"
#include "service/svc_frame.h"
#include "service/svc_screens.h"
#include "service/wren.h"
#include "tests/Mmi/lcd_env.h"
#include "tests/service/console_test_env.h"
#include "tests/test_dir.h"
#include "tests/tool_peer.h"
#include "win/browse_state.h"
#include "win/startup.h"

namespace {

// This stands in for the main window: it starts the link on HM_WREN_INIT and hands the tool's
// records to Wren_goto_fld, whose result is the answer the tool gets.
intptr_t Main_proc(host_wnd, uint32_t msg, uintptr_t wparam, intptr_t lparam) {
  if (msg == HM_WREN_INIT) Init_wren();
  if (msg == HM_COPYDATA)
    return Wren_goto_fld(wparam, reinterpret_cast<const tool_record*>(lparam));
  return 0;
}

std::string Clipboard() {
  char text[CLIPBOARD_MAX + 1];
  Clipboard_paste_text(text, CLIPBOARD_MAX);
  return text;
}

// A field report: screen id, kind, index, and the block's size (0 none).
struct report {
  int screen;
  char kind;
  int index;
  size_t block;
  bool operator==(const report& o) const {
    return screen == o.screen && kind == o.kind && index == o.index && block == o.block;
  }
};
// The test library prints reports with this when a comparison fails; otherwise it would show raw
// bytes.
std::ostream& operator<<(std::ostream& os, const report& r) {
  return os << r.screen << " " << r.kind << " " << r.index << " +" << r.block;
}

// The fixture runs the screens in the test's own thread and the tool in another. Requests from the
// tool are only handled while the test pumps messages, so the helpers that wait for it do so
// through Pump_until.
class Wren : public Console_test {
 protected:
  void SetUp() override {
    Console_test::SetUp();
    // The links are global hooks. They are saved whole, so TearDown also undoes a hook that a
    // single test replaces.
    saved_links_ = mmi_link;
    // Only the pointers are copied. That is enough to undo a text update, which makes entries
    // point elsewhere.
    saved_phrases_.assign(mo_phrase, mo_phrase + NUM_LANGS * NUM_PHRASES);
    // These hooks route field moves, notices and phrase loads to the functions under test.
    mmi_link.wren_field = [](int) { Wren_tell_field(); };
    mmi_link.wren_notify = [](int kind, int32_t v) { Wren_notify(kind, v, 0, nullptr); };
    saved_loaded_ = phrase_link.loaded;
    phrase_link.loaded = [] { Wren_send_tables(); };
    Lcd_start(LCDTYPE_S4);
    Db_raw_put(syst_auth_level, 0, 1);
    Reset_screen_state();
    Init_svc_screens();
    Svc_state_reset();
    Goto_start_screen();
    Refresh_screen();
    // Below 2 the screen task counts as not ready, and loading or starting the link is refused.
    screen_state.mmi_init_counter = 2;
    Wren_set_live_tracking(false);
    Startup_state_reset();
    startup_state.hwndLcd = Window_create(Main_proc);
    Ini_put_int("Zud AD", "WrenWait", 300);
    Wren_listen();
    // What the setup logged is thrown away, so a test can compare the whole log with what it
    // expects.
    Log_capture_take();
  }
  void TearDown() override {
    // The tool's thread is stopped first, before the link and the state it talks to are taken
    // down.
    peer_.Stop();
    Wren_close();
    std::copy(saved_phrases_.begin(), saved_phrases_.end(), mo_phrase);
    phrase_link.loaded = saved_loaded_;
    mmi_link = saved_links_;
    screen_state.mmi_init_counter = 0;
    lcd_state.lcd_cur_page = &lcd_state.lcd_pages[0];
    lcd_state.mode = 0;
    Svc_state_reset();
    Reset_screen_state();
    Startup_state_reset();
    Console_test::TearDown();
  }
  template <class P>
  bool Pump_until(P pred, uint32_t ms = 10000) {
    // The limit is in real time because the tool runs in a real thread. Each wait for a message is
    // cut at about 10 ms, so a condition that changes without any message arriving is noticed as
    // well.
    const uint64_t end = Clock_monotonic_ms() + ms;
    for (;;) {
      if (pred()) return true;
      if (Clock_monotonic_ms() >= end) return false;
      host_msg m;
      if (Get_message_until(&m, Tick_count_ms() + 10) == GM_MESSAGE) Dispatch_message(&m);
    }
  }
  // The tool starts in its own thread, so the link counts as made only once its window is found.
  void Link() {
    peer_.Start(startup_state.szLcdClass);
    ASSERT_TRUE(Pump_until([] { return Find_wren_window(); }));
  }
  // A goto request from the tool, handled as the window handles it.
  void Tool_says(uint16_t kind, uint16_t param, std::vector<uint8_t> bytes) {
    // The count is taken before sending: an answer that came in quickly would otherwise be counted
    // as an old one, and the wait would run out.
    const size_t answers = peer_.Answers().size();
    peer_.Send(Tool_code(kind, param), std::move(bytes));
    ASSERT_TRUE(Pump_until([&] { return peer_.Answers().size() > answers; }));
  }
  static std::vector<uint8_t> Goto(int id, char kind, int index) {
    // The id goes low byte first: 300 would be sent as 44, 1, followed by the kind and the index.
    return {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8), static_cast<uint8_t>(kind),
            static_cast<uint8_t>(index)};
  }
  // The field reports the tool got since the last call.
  std::vector<report> Reports() {
    // Messages of other kinds are passed over, but the Clear below drops them too. A test that
    // needs them must read Received() first.
    std::vector<report> out;
    for (const peer_msg& m : peer_.Received()) {
      if (m.kind() != WREN_FIELD || m.data.size() < 4) continue;
      // The first four bytes are the id, kind and index; what follows them is the screen's block,
      // whose length is all that is kept.
      out.push_back(
          {m.data[0] | m.data[1] << 8, static_cast<char>(m.data[2]), m.data[3], m.data.size() - 4});
    }
    peer_.Clear();
    return out;
  }
  static void Show(int id) {
    Goto_screen(id);
    Refresh_screen();
  }
  static bool Visible(int i) {
    // The visibility function works on the current field, so the field in question is made current
    // for the call and the old one is put back.
    v_fld* saved = edit_state.global_v_fld;
    edit_state.global_v_fld = &edit_state.v_flds[i];
    const bool shown = Call_vis_func(edit_state.v_flds[i].vif);
    edit_state.global_v_fld = saved;
    return shown;
  }
  static int Rows(const v_fld& v) {
    // The low four bits of the token choose whether the field is an icon. A missing record or a
    // height of zero counts as one row.
    const icon_rec* ic = is_tkn_icon[v.token & 15] ? Get_icon_rec(v.phrase) : nullptr;
    return ic && ic->height > 0 ? ic->height : 1;
  }
  // The first variable field of the shown screen over a cell, -1 none.
  static int First_v_at(int row, int col) {
    for (int i = 0; i < edit_state.scr_hdr.v_count; ++i) {
      const v_fld& v = edit_state.v_flds[i];
      // The right and lower edges are not part of the field. A hidden field is found as well,
      // since visibility is not asked.
      if (col >= v.col && col < v.col + v.width && row >= v.row && row < v.row + Rows(v)) return i;
    }
    return -1;
  }
  static bool Any_f_at(int row, int col) {
    for (int j = 0; j < edit_state.scr_hdr.f_count; ++j) {
      const f_fld& f = edit_state.f_flds[j];
      // Fixed fields are one row high, so the row must match exactly.
      if (row == f.row && col >= f.col && col < f.col + f.width) return true;
    }
    return false;
  }
  // Shows screens in turn until pick finds a field on one: its screen id.
  template <class P>
  static int Find_screen(P pick) {
    for (int id = FIRST_SCN; id < FIRST_LIS; ++id) {
      Show(id);
      // Showing a screen may end on a different one or on a dialog, and those are skipped. When
      // pick agrees, the screen stays shown and the caller works on it. The 0 returned when
      // nothing fits makes ASSERT_TRUE fail.
      if (screen_state.current_screen_moi == id && !edit_state.dialog_screen && pick()) return id;
    }
    return 0;
  }
  void Ctrl_click_at(int row, int col, int code = KEY_CLICK) {
    edit_state.mmi_click_row = row;
    edit_state.mmi_click_col = col;
    // The known text tells a clipboard that was left alone from one that was emptied.
    Clipboard_copy_text("before");
    Wren_send_field_info(code);
  }
  size_t Block_of_current() const {
    // Each variable field takes 32 bytes and each fixed one 8: ten and four of them add 320 + 32 =
    // 352 bytes to the head.
    return WREN_SCREEN_HEAD + 32u * edit_state.scr_hdr.v_count + 8u * edit_state.scr_hdr.f_count;
  }
  Tool_peer peer_;

 private:
  mmi_links saved_links_{};
  void (*saved_loaded_)() = nullptr;
  std::vector<const char*> saved_phrases_;
};

// Only Init_wren complains about the missing tool. The senders return 0 and log nothing, so they
// can be called whether or not a tool is there.
TEST_F(Wren, WithoutAToolInitWrenSaysSoAndSendsNothing) {
  Init_wren();
  EXPECT_EQ(Log_capture_take(), "ERROR (Init_wren): Could not find Wren\n");
  EXPECT_EQ(Wren_notify(WREN_LANGUAGE, 2, 0, nullptr), 0u);
  EXPECT_EQ(Wren_send_tables(), 0u);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Wren, BeforeTheScreenTaskRunsLoadAndInitSayItAndDoNothing) {
  Link();
  screen_state.mmi_init_counter = 1;
  const int boxes = Msg_box_count();
  Start_wren();
  ASSERT_EQ(Msg_box_count(), boxes + 1);
  EXPECT_NE(Msg_box_last().text.find("Cannot Load Wren until MMI Initialization is completed"),
            std::string::npos);
  Init_wren();
  ASSERT_EQ(Msg_box_count(), boxes + 2);
  EXPECT_NE(Msg_box_last().text.find("Cannot Init Wren until MMI Initialization is completed"),
            std::string::npos);
  // 0xF0 masks the icon bits of the message box style, leaving the buttons out of the comparison.
  EXPECT_EQ(Msg_box_last().style & 0xF0u, static_cast<unsigned>(MB_ICONERROR));
  EXPECT_EQ(peer_.Count(), 0u);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Wren, TheToolGetsEveryTableInOrderAndTheTextsAgainAfterALoad) {
  Link();
  Tool_says(WREN_ASK_TABLES, 0, {});
  // A field report closes the sequence, so its arrival shows that the tables before it are in.
  ASSERT_TRUE(Pump_until([&] {
    const std::vector<peer_msg> got = peer_.Received();
    return !got.empty() && got.back().kind() == WREN_FIELD;
  }));
  const std::vector<peer_msg> got = peer_.Received();
  peer_.Clear();
  // Pairs of kind and parameter in sending order. The fixed indexes used further down follow from
  // it: 6 to 17 are the twelve of kind 61, 19 to 26 the languages, 27 the text store, 28 the
  // phrase table, and the lists start at 29.
  std::vector<std::pair<int, int>> want = {
      {1, 1}, {2, 9}, {21, 0}, {22, parm_count}, {41, 13}, {42, 0x8600 + Current_language()}};
  for (int k = 1; k <= 12; ++k) want.push_back({61, k});
  want.push_back({81, 0});
  for (int l = 0; l < 8; ++l) want.push_back({82, l});
  want.push_back({83, 8});
  want.push_back({84, 0});
  for (int id = FIRST_LIS; id < FIRST_ARF; ++id) want.push_back({101, id});
  for (int id = FIRST_SCN; id < FIRST_LIS; ++id) want.push_back({102, id});
  want.push_back({141, 0});
  // A wrong count must stop the test here, because the indexes below would run past the end.
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].kind(), want[i].first) << i;
    EXPECT_EQ(got[i].param(), want[i].second) << i;
  }
  // Sizes the layouts fix.
  EXPECT_EQ(got[0].data.size(), 56u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].data.data()) + 4), "LCDQX");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[0].data.data()) + 16), "Sim Velkor");
  EXPECT_EQ(got[1].data.size(), 108u);
  EXPECT_EQ(got[2].data.size(), 17800u);
  // Each name ends in a zero byte, so the zeros count the names.
  EXPECT_EQ(std::count(got[3].data.begin(), got[3].data.end(), 0), parm_count);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[3].data.data())), Db_parm_name(0));
  EXPECT_EQ(got[4].data.size(), 52u);
  // The length is given because a string built from the literal alone would stop before the zero
  // byte.
  EXPECT_EQ(std::string(got[5].data.begin(), got[5].data.begin() + 4), std::string("Eng\0", 4));
  EXPECT_EQ(std::count(got[6].data.begin(), got[6].data.end(), 0), 3718) << "FPH from id 0";
  EXPECT_EQ(std::count(got[12].data.begin(), got[12].data.end(), 0), NUM_SCREENS);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(got[12].data.data())), "00_0001");
  EXPECT_EQ(got[18].data.size(), 768u);
  // The ranges of kind 2 are the blocks of kinds 82 and 83 in the address
  // form, and every phrase address lies in one (or in the menu texts).
  const auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  const std::vector<uint8_t>& ranges = got[1].data;
  for (int l = 0; l < 8; ++l) {
    // An address holds the block number in its top byte and the offset in the lower 24 bits.
    // Language 0 is block 1, so its range starts at 0x01000000.
    EXPECT_EQ(u32(ranges, 12 * l), static_cast<uint32_t>(l + 1) << 24) << l;
    // Each range entry is 12 bytes with its start first and its end four bytes on; their
    // difference must be the size of the block that was sent.
    EXPECT_EQ(u32(ranges, 12 * l + 4) - u32(ranges, 12 * l), got[19 + l].data.size()) << l;
  }
  EXPECT_GT(got[19].data.size(), 10000u) << "the English block";
  // Entry 8, at byte 96, is the text store, which follows the eight languages.
  EXPECT_EQ(u32(ranges, 100) - u32(ranges, 96), got[27].data.size()) << "the text store";
  const std::vector<uint8_t>& table = got[28].data;
  // 128640 bytes are 32160 addresses of four bytes, one language after the other: phrase p of
  // language l is entry NUM_PHRASES * l + p.
  ASSERT_EQ(table.size(), 128640u);
  EXPECT_EQ(u32(table, 4 * FPH_Help), Wren_text_address(Get_phrase_in_lang(FPH_Help, 0)));
  EXPECT_EQ(u32(table, 4 * FPH_Help) >> 24, 1u);
  // Block 10 comes after the languages (1 to 8) and the text store (9).
  EXPECT_EQ(u32(table, 4 * (NUM_PHRASES + 3718)) >> 24, 10u) << "Spanish menu texts: English";
  const uint8_t* english = got[19].data.data();
  // Masking off the block number leaves the offset of the text within the English block.
  EXPECT_STREQ(reinterpret_cast<const char*>(english) + (u32(table, 4 * FPH_Help) & 0xFFFFFF),
               Get_phrase_in_lang(FPH_Help, 0));
  // A list and a screen block.
  const list_rec* l = Get_list_rec(FIRST_LIS);
  // The first element of a list is its length; each entry takes two bytes after a head of four.
  EXPECT_EQ(got[29].data.size(), 4u + 2 * l[0]);
  const screen_rec* s = Get_screen_rec(FIRST_SCN);
  // The screens follow directly on the lists.
  const peer_msg& first = got[29 + NUM_LISTS];
  ASSERT_EQ(first.data.size(), WREN_SCREEN_HEAD + 32u * s->v_count + 8u * s->f_count);
  EXPECT_EQ(first.data[9], s->nn);
  EXPECT_EQ(first.data[12], s->f_count);
  EXPECT_EQ(first.data[13], s->v_count);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data.data()) + 28), s->title);
  v_fld v[256];
  Unpack_v_flds(v, s);
  EXPECT_EQ(first.data[64], v[0].row);
  // The fields begin at byte 64, and a field's phrase is at its bytes 22 and 23, low byte first.
  EXPECT_EQ(first.data[64 + 22] | first.data[64 + 23] << 8, v[0].phrase);
  EXPECT_EQ(Log_capture_take(), "");

  // A text update loaded: the store and the phrase table again (parameter 1).
  const std::string path = dir + "/tx.upd";
  // The literal is split after the byte order mark because the "E" of "Eng" is a hex digit and
  // would be read as part of the last escape. The temporary stream closes at the end of the
  // statement, so the file is complete before it is loaded.
  std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF"
                                           "Eng FPH_Help \"Hilfe\"\n";
  ASSERT_EQ(Load_phrases(path.c_str(), 0), 0);
  // No pumping is needed: the loaded hook sends both tables before Load_phrases returns.
  const std::vector<peer_msg> after = peer_.Received();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].code, Tool_code(83, 8));
  EXPECT_EQ(after[1].code, Tool_code(84, 1));
  const uint32_t help = u32(after[1].data, 4 * FPH_Help);
  EXPECT_EQ(help >> 24, 9u) << "in the text store now";
  EXPECT_STREQ(reinterpret_cast<const char*>(after[0].data.data()) + (help & 0xFFFFFF), "Hilfe");
}

TEST_F(Wren, AnAnswerOfZeroEndsTheSequenceWithoutALine) {
  // Set before Link, so that it is in place when the tool's thread starts. The fourth message in
  // the sequence is the one with the parameter names.
  peer_.zero_at = 4;  // kind 22
  Link();
  Init_wren();
  const std::vector<peer_msg> got = peer_.Received();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[3].kind(), WREN_PARM_NAMES);
  EXPECT_EQ(Log_capture_take(), "");
  EXPECT_TRUE(Find_wren_window()) << "the tool stays linked";
}

TEST_F(Wren, GotoRequestsAreCheckedAndMoveTheBrowseScreen) {
  Link();
  const int id = Find_screen_moi(10002);  // a screen with fields of both kinds
  const screen_rec* s = Get_screen_rec(id);
  // The cases below use variable field 3 and fixed field 1, so the screen must have both.
  ASSERT_TRUE(s && s->v_count > 3 && s->f_count > 1);
  struct goto_case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* line;  // "" when taken
    int item;          // the browse cursor then
  };
  std::vector<uint8_t> five = Goto(id, 'v', 1);
  five.push_back(0);
  char bad_s[80], bad_x[80], bad_v[80];
  snprintf(bad_s, sizeof bad_s, "ERROR:  Bad goto_fld: scrMOI=%d fldfmt=s fldnum=1\n", id);
  snprintf(bad_x, sizeof bad_x, "ERROR:  Bad goto_fld: scrMOI=%d fldfmt=x fldnum=0\n", id);
  snprintf(bad_v, sizeof bad_v, "ERROR:  Bad goto_fld: scrMOI=%d fldfmt=v fldnum=%d\n", id,
           s->v_count);
  // The browse cursor counts the screen itself as item 0, then the variable fields, then the fixed
  // ones: variable field 3 is item 4, and fixed field 1 is v_count + 2. An item of -1 marks a
  // refused request.
  const goto_case cases[] = {
      {"five bytes", five, "ERROR:  Bad goto_fld msg size: Wren=5, expecting 4\n", -1},
      {"the screen, index 0", Goto(id, 's', 0), "", 0},
      {"the screen, index 1", Goto(id, 's', 1), bad_s, -1},
      {"kind x", Goto(id, 'x', 0), bad_x, -1},
      {"a variable field", Goto(id, 'v', 3), "", 4},
      {"past the variable fields", Goto(id, 'v', s->v_count), bad_v, -1},
      {"a fixed field", Goto(id, 'f', 1), "", s->v_count + 2},
      {"no screen", Goto(42, 'v', 0), "ERROR:  Bad goto_fld: scrMOI=42 fldfmt=v fldnum=0\n", -1},
      {"a kind that prints as nothing", Goto(id, '\n', 0), nullptr, -1},
  };
  for (const goto_case& c : cases) {
    // Somewhere else first: the normal screens, browse cursor elsewhere.
    if (svc_state.alt_lcd_mode) Toggle_alt_mode();
    // 99 and 1 are values that a taken jump overwrites, so finding them afterwards proves that a
    // refused one touched nothing.
    svc_state.altf = 99;
    browse_state.alt_browse_snum = 1;
    // Tracking is on so that a jump which reported itself back to the tool would show up in
    // Reports().
    Wren_set_live_tracking(true);
    Reports();  // what leaving the service screens told
    Tool_says(WREN_ASK_GOTO, 0, c.bytes);
    const std::string log = Log_capture_take();
    if (!c.line) {
      // A kind that cannot be printed appears as "?" in the log line.
      char want[80];
      snprintf(want, sizeof want, "ERROR:  Bad goto_fld: scrMOI=%d fldfmt=? fldnum=0\n", id);
      EXPECT_EQ(log, want) << c.what;
    } else {
      EXPECT_EQ(log, c.line) << c.what;
    }
    EXPECT_TRUE(Wren_live_tracking()) << c.what << ": tracking as it was";
    EXPECT_TRUE(Reports().empty()) << c.what << ": the jump is not echoed";
    if (c.item < 0) {
      EXPECT_EQ(svc_state.alt_lcd_mode, 0) << c.what << ": nothing changed";
      EXPECT_EQ(svc_state.altf, 99) << c.what;
      EXPECT_EQ(browse_state.alt_browse_snum, 1) << c.what;
      continue;
    }
    EXPECT_EQ(svc_state.alt_lcd_mode, 1) << c.what;
    EXPECT_EQ(svc_state.alts, 6) << c.what;
    EXPECT_EQ(svc_state.altf, c.item) << c.what;
    // The number joins the two parts of the screen's name: 1 and 2 give 10002.
    EXPECT_EQ(browse_state.alt_browse_snum, s->nn * 10000 + s->nnnn) << c.what;
    EXPECT_EQ(Svc_browsed_screen(), id) << c.what;
  }
  // Tracking stays off across a jump too.
  Wren_set_live_tracking(false);
  Tool_says(WREN_ASK_GOTO, 0, Goto(id, 'v', 0));
  EXPECT_FALSE(Wren_live_tracking());
}

TEST_F(Wren, TheToolSwitchesTrackingAsksForTablesAndReloadsInTheUnitOnly) {
  Link();
  // Any parameter other than 0 switches tracking on. The data byte 9 sent with 0 below does not
  // count.
  Tool_says(WREN_ASK_TRACKING, 5, {});
  EXPECT_TRUE(Wren_live_tracking());
  Tool_says(WREN_ASK_TRACKING, 0, {9});
  EXPECT_FALSE(Wren_live_tracking());
  // A kind it does not know changes nothing and says nothing.
  Tool_says(77, 1, {1, 2, 3});
  EXPECT_EQ(Log_capture_take(), "");
  // Reload: the unit looks for phrases.tbl beside it or in ../Mmi (there is
  // none in this test's own folder); a remote window does not.
  const std::string dir = Make_test_dir("qx_wren_reload_");
  // The working folder belongs to the whole process, so it is remembered here and restored before
  // the test folder is removed.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int boxes = Msg_box_count();
  unit_type = JX;
  // The request is still answered on a JX unit, or Tool_says would time out; only the reload is
  // left out.
  Tool_says(WREN_ASK_RELOAD, 0, {});
  EXPECT_EQ(Msg_box_count(), boxes);
  unit_type = QX;
  Tool_says(WREN_ASK_RELOAD, 0, {});
  EXPECT_EQ(Msg_box_count(), boxes + 1);
  EXPECT_NE(Msg_box_last().text.find("Could not open phrases.tbl"), std::string::npos);
  EXPECT_EQ(chdir(cwd), 0);
  Remove_test_dir(dir);
  // Kind 1 runs the sequence from the loop.
  peer_.Clear();
  Tool_says(WREN_ASK_TABLES, 0, {});
  // The tables come after the answer, so the test goes on pumping until the field report that ends
  // them.
  EXPECT_TRUE(Pump_until([&] { return !Reports().empty(); }));
}

TEST_F(Wren, CtrlClicksFindTheFieldAndNameItsPhrase) {
  Link();
  // An icon two cells high: found on both rows.
  int icon = -1;
  // The icon must be the first field found on both of its rows, or a click there would name the
  // field that covers it.
  ASSERT_TRUE(Find_screen([&] {
    for (int i = 0; i < edit_state.scr_hdr.v_count; ++i) {
      const v_fld& v = edit_state.v_flds[i];
      if (Rows(v) == 2 && Visible(i) && First_v_at(v.row, v.col) == i &&
          First_v_at(v.row + 1, v.col) == i) {
        icon = i;
        return true;
      }
    }
    return false;
  }));
  // A copy, because showing another screen later refills the field array.
  const v_fld iv = edit_state.v_flds[icon];
  // Adding 0 turns the first row into an int like the second, since the elements of a braced list
  // must share one type.
  for (int row : {iv.row + 0, iv.row + 1}) {
    Ctrl_click_at(row, iv.col, KEY_RCLICK);
    EXPECT_EQ(Clipboard(), "before") << "a right click leaves the clipboard";
    const std::vector<report> r = Reports();
    ASSERT_EQ(r.size(), 1u) << row;
    EXPECT_EQ(r[0], (report{screen_state.current_screen_moi, 'v', icon, Block_of_current()}));
  }
  Ctrl_click_at(iv.row + 2, iv.col);
  // Another field may lie below the icon, so a report is allowed as long as it names a different
  // one.
  EXPECT_TRUE(Reports().empty() || Reports().back().index != icon) << "not a third row";

  // A text list: nothing on the clipboard, the field still sent.
  int list = -1;
  ASSERT_TRUE(Find_screen([&] {
    for (int i = 0; i < edit_state.scr_hdr.v_count; ++i) {
      const v_fld& v = edit_state.v_flds[i];
      if (v.token == TKN_LIST && v.phrase >= FIRST_LIS && Visible(i) &&
          First_v_at(v.row, v.col) == i) {
        list = i;
        return true;
      }
    }
    return false;
  }));
  const v_fld lv = edit_state.v_flds[list];
  Ctrl_click_at(lv.row, lv.col);
  EXPECT_EQ(Clipboard(), "");
  EXPECT_EQ(
      Reports(),
      (std::vector<report>{{screen_state.current_screen_moi, 'v', list, Block_of_current()}}));

  // A fixed field: its phrase's name.
  int fixed = -1;
  for (int j = 0; j < edit_state.scr_hdr.f_count && fixed < 0; ++j) {
    const f_fld& f = edit_state.f_flds[j];
    // No variable field may cover the cell, because it would be named before the fixed one.
    if (f.phrase >= 1 && f.phrase <= LAST_FPH && First_v_at(f.row, f.col) < 0) fixed = j;
  }
  ASSERT_GE(fixed, 0);
  const f_fld ff = edit_state.f_flds[fixed];
  Ctrl_click_at(ff.row, ff.col);
  char name[48];
  EXPECT_EQ(Clipboard(), Get_moi_name(name, ff.phrase));
  EXPECT_EQ(Clipboard().rfind("FPH_", 0), 0u);
  EXPECT_EQ(
      Reports(),
      (std::vector<report>{{screen_state.current_screen_moi, 'f', fixed, Block_of_current()}}));

  // Empty space: an empty clipboard and nothing sent.
  int erow = -1, ecol = -1;
  // Testing erow in both loops ends the search at the first free cell.
  for (int row = 1; row < 22 && erow < 0; ++row)
    for (int col = 0; col < 40 && erow < 0; ++col)
      if (First_v_at(row, col) < 0 && !Any_f_at(row, col)) erow = row, ecol = col;
  ASSERT_GE(erow, 0);
  Ctrl_click_at(erow, ecol);
  EXPECT_EQ(Clipboard(), "");
  EXPECT_TRUE(Reports().empty());

  // The edit popup stands for the current field, its frame rows included.
  edit_state.popup_list.kind = 1;
  edit_state.popup_list.col = ecol;
  // The popup's first entry is one row below the click, so the click lands on its upper frame row,
  // over space just shown to be empty.
  edit_state.popup_list.row = erow + 1;
  edit_state.popup_list.width = 1;
  edit_state.popup_list.count = 1;
  Ctrl_click_at(erow, ecol, KEY_RCLICK);
  EXPECT_EQ(Reports(), (std::vector<report>{{screen_state.current_screen_moi, 'v',
                                             edit_state.current_location, Block_of_current()}}));
  // The popup is taken away again, or it would still stand in for the field in the checks that
  // follow.
  edit_state.popup_list.kind = 0;

  // Code 0: the current field.
  Wren_send_field_info(0);
  EXPECT_EQ(Reports(), (std::vector<report>{{screen_state.current_screen_moi, 'v',
                                             edit_state.current_location, Block_of_current()}}));
  EXPECT_EQ(Log_capture_take(), "");

  // Without the tool the clipboard is still filled, and nothing is sent.
  peer_.Stop();
  ASSERT_TRUE(Pump_until([] { return !Find_wren_window(); }));
  // Whatever was logged while the tool went away is dropped, so the check below sees only the
  // click.
  Log_capture_take();
  Ctrl_click_at(ff.row, ff.col);
  EXPECT_EQ(Clipboard(), Get_moi_name(name, ff.phrase));
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Wren, AFieldUnderTheClickThatIsHiddenCountsLast) {
  Link();
  int hidden = -1;
  ASSERT_TRUE(Find_screen([&] {
    for (int i = 0; i < edit_state.scr_hdr.v_count; ++i) {
      const v_fld& v = edit_state.v_flds[i];
      // A shown field or a fixed text at this cell would be named instead, so such places are
      // skipped; the loop below rules out shown fields that merely reach over it.
      if (Visible(i) || Any_f_at(v.row, v.col)) continue;
      bool shown_over = false;
      for (int j = 0; j < edit_state.scr_hdr.v_count; ++j) {
        const v_fld& w = edit_state.v_flds[j];
        shown_over |= j != i && v.col >= w.col && v.col < w.col + w.width && v.row >= w.row &&
                      v.row < w.row + Rows(w) && Visible(j);
      }
      if (!shown_over && First_v_at(v.row, v.col) == i) {
        hidden = i;
        return true;
      }
    }
    return false;
  }));
  v_fld* before = edit_state.global_v_fld;
  const v_fld hv = edit_state.v_flds[hidden];
  Ctrl_click_at(hv.row, hv.col);
  EXPECT_EQ(
      Reports(),
      (std::vector<report>{{screen_state.current_screen_moi, 'v', hidden, Block_of_current()}}));
  // Testing visibility makes other fields current for a moment, and the click must not leave one
  // of them behind.
  EXPECT_EQ(edit_state.global_v_fld, before) << "the current field again";
}

TEST_F(Wren, OnTheBrowseScreenClicksNameItsFieldsWithoutTheirBlock) {
  Link();
  const int id = Find_screen_moi(10002);
  Svc_show_screen_field(id, 's', 0);
  ASSERT_EQ(Svc_browsed_screen(), id);
  // A click on the row of the screen number names the screen itself: kind 's', index 0, and no
  // block.
  Ctrl_click_at(svc_state.alt_browse_snum_row, 0);
  EXPECT_EQ(Clipboard(), "");
  EXPECT_EQ(Reports(), (std::vector<report>{{id, 's', 0, 0}}));
  const screen_rec* s = Get_screen_rec(id);
  v_fld v[256];
  // The positions to click come from the browsed screen's own record, unpacked here.
  Unpack_v_flds(v, s);
  Ctrl_click_at(v[2].row, v[2].col, KEY_RCLICK);
  EXPECT_EQ(Reports(), (std::vector<report>{{id, 'v', 2, 0}}));
  // Code 0: the browse cursor's field.
  Svc_show_screen_field(id, 'f', 1);
  Wren_send_field_info(0);
  EXPECT_EQ(Reports(), (std::vector<report>{{id, 'f', 1, 0}}));
  // A half-typed number shows no screen: the current one counts then.
  svc_state.altf = 0;
  // Three digits typed so far make 123, which is not yet a full number, so no screen is being
  // browsed.
  svc_state.alt_digits = 3;
  svc_state.alt_val = 123;
  EXPECT_EQ(Svc_browsed_screen(), 0);
}

TEST_F(Wren, LiveTrackingReportsEachFieldAndEndsWithoutTheTool) {
  Link();
  Show(Find_screen_moi(10002));
  // Empties the list, so that the reports read below come from the key press.
  Reports();
  Wren_set_live_tracking(true);
  const int from = edit_state.current_location;
  Process_key(KEY_DOWN);
  Refresh_screen();
  std::vector<report> r = Reports();
  ASSERT_FALSE(r.empty());
  // Only the last report is compared, as one move may send several.
  EXPECT_EQ(r.back(), (report{screen_state.current_screen_moi, 'v', edit_state.current_location,
                              Block_of_current()}));
  EXPECT_NE(r.back().index, from);
  // The service browse screen reports its cursor, without a block.
  Toggle_alt_mode();
  Svc_goto_screen(6);
  Reports();
  Svc_key(KEY_DOWN);
  r = Reports();
  ASSERT_FALSE(r.empty());
  char kind;
  int index;
  Svc_browsed_field(&kind, &index);
  EXPECT_EQ(r.back(), (report{Svc_browsed_screen(), kind, index, 0}));
  // A language change is told.
  Toggle_alt_mode();
  // The hook is undone in TearDown, where the saved links are put back whole.
  mmi_link.use_session = [] { return true; };  // F11 steps the language
  Process_key(KEY_F11);
  bool told = false;
  for (const peer_msg& m : peer_.Received())
    told |= m.kind() == WREN_LANGUAGE && m.param() == sram_language && m.data.empty();
  EXPECT_TRUE(told);
  // Without the tool, the first report that finds none ends tracking.
  peer_.Stop();
  ASSERT_TRUE(Pump_until([] { return !Find_wren_window(); }));
  lcd_state.refresh_mode = 4;
  // Redrawing reports the current field, and with the tool gone that attempt switches tracking
  // off.
  Refresh_screen();
  EXPECT_FALSE(Wren_live_tracking());
  // TearDown does not reset the language that F11 changed, so it is done here for the tests that
  // follow.
  sram_language = 0;
}

}  // namespace
