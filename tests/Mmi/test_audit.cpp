// The audit trail: capture around an edited field, the entry's bytes, the
// ring and its readers.
#include <string>
#include <vector>

#include <cstdio>

#include "Database/hooks/hooks.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/grid.h"
#include "slib/datetime.h"
#include "tests/Mmi/mmi_env.h"

namespace {

class Audit : public MmiTest {
 protected:
  void SetUp() override {
    MmiTest::SetUp();
    Audit_install();
    Db_putval(1, audt_next_bnum);
  }
  void TearDown() override {
    fld_dispatch_link.capture_audit = nullptr;
    fld_dispatch_link.write_audit = nullptr;
    fld_dispatch_link.screen_auth = nullptr;
  }
  static std::vector<uint8_t> Block(int b) {
    std::vector<uint8_t> v(AUDIT_BLOCK_SIZE);
    Db_geta(v.data(), audt_blocks, b);
    return v;
  }
  // The body bytes of the entry at block b up to the next entry or the end.
  static std::string Body(int b) {
    std::string s;
    for (int i = b + 1; i <= AUDIT_BLOCKS; i++) {
      const auto v = Block(i);
      if (v[0] == 0xFF || v[0] == 0) break;
      for (uint8_t c : v)
        if (c) s += static_cast<char>(c);
    }
    return s;
  }
  static void Type(const char* keys) {
    for (const char* k = keys; *k; k++) Process_key(static_cast<uint8_t>(*k));
  }
};

TEST_F(Audit, EditOnAnAuditedScreenWritesTheLinesAroundTheField) {
  Go(60001);
  ASSERT_EQ(Screen_number(edit_state.current_screen), 60001);
  Type("ABC");
  Process_key(KEY_ENTER);
  char name[20] = {};
  Db_gets(name, syst_store_name);
  EXPECT_STREQ(name, "ABC");
  const auto h = Block(1);
  EXPECT_EQ(h[0], 0xFF);
  EXPECT_EQ(h[1] << 8 | h[2], 1);
  EXPECT_GT(Db_getval(audt_next_bnum), 2);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 1);
  // Lines 0 (row 2), 1 (the marker row 4), 5 (the field's row) and 6.
  EXPECT_EQ(Body(1),
            "Identification of this unit\x01Names\x01Store name\x01\x13"
            "ABC");
  // The same value again writes nothing.
  const int32_t next = Db_getval(audt_next_bnum);
  Process_key(KEY_PM);
  Process_key(KEY_ENTER);
  EXPECT_EQ(Db_getval(audt_next_bnum), next);
}

TEST_F(Audit, BlankRunsAndLanguageSeparators) {
  Db_putval(0, audt_lang_enabl, 2);
  Audit_lines("A", "", "", "", "");
  const std::string a = Body(1);
  EXPECT_EQ(a, "A");
  for (auto& lang : edit_state.audit_text)
    for (auto& line : lang) line[0] = '\0';
  std::snprintf(edit_state.audit_text[0][5], 41, "%-40s",
                ("x" + std::string(30, ' ') + "y").c_str());
  uint8_t out[64];
  const int n = Encode_audit_lines(out, sizeof out, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), std::string("x\x19\x05y"));
  // Languages 0 and 2: English, byte 30, Portuguese.
  Db_putval(1, audt_lang_enabl, 2);
  const int b = Db_getval(audt_next_bnum);
  Audit_lines("Database cleared", "", "", "", "");
  EXPECT_EQ(Body(b), std::string("Database cleared\x1E"
                                 "Database cleared"));
}

TEST_F(Audit, TheRingWrapsAndItsReadersStopAtItsEnds) {
  // A ring written all round: every block holds something.
  const uint8_t filler[AUDIT_BLOCK_SIZE] = {'x'};
  for (int b = 1; b < AUDIT_BLOCKS; b++) QX_puta(filler, audt_blocks, b);
  Db_putval(3000, audt_next_bnum);
  Audit_lines("First entry text that spans blocks", "", "", "", "");
  EXPECT_EQ(Block(3000)[0], 0xFF);
  EXPECT_EQ(Db_getval(audt_is_wrapped), 1);
  EXPECT_EQ(Db_getval(audt_next_bnum), 5);
  EXPECT_EQ(Block(5)[0], 0);
  Audit_lines("Second", "", "", "", "");
  EXPECT_EQ(Get_newest_audit_entry(), 5);
  EXPECT_EQ(Prev_audit_entry(5), 3000);
  EXPECT_EQ(Get_oldest_audit_entry(), 3000);
  EXPECT_EQ(Prev_audit_entry(Get_oldest_audit_entry()), 0);
  EXPECT_EQ(Next_audit_entry(3000), 5);
  EXPECT_EQ(Next_audit_entry(5), 0);
  EXPECT_EQ(Find_audit_entry(2), 5);
  EXPECT_EQ(Find_audit_entry(0), 0);
  EXPECT_EQ(Audit_entry_rows(5), 3);
}

TEST_F(Audit, PhraseEntryGoesThroughTheCheckedFormatter) {
  Audit_phrase(FPH_PCTs, 7, "second");
  // "%s" with an integer is printed as plain text, not read as a pointer.
  EXPECT_EQ(Body(1), "%s\x01second");
}

TEST_F(Audit, EnterWithoutLoginOpensTheAuthorizationDialogAndSaysWhy) {
  Go(60001);
  Db_putval(7, syst_auth_level, 1);
  Process_key(KEY_ENTER);
  Process_key(KEY_F2);  // the key Enter posts
  EXPECT_EQ(Dialog_number(), 990002);
  EXPECT_EQ(Row(23).find("Access Denied! Improper authorization."), 0u);
  EXPECT_EQ(Db_getval(audt_next_bnum), 1);
}

}  // namespace

namespace {

std::vector<int> shown_rows, moved_rows;

TEST(CircularList, NewRowsWrapAndPagingStopsAtTheEnds) {
  edit_state.undo_ring = circ_list_rec{};
  Page_circular_list();  // no callbacks: nothing happens
  EXPECT_EQ(edit_state.undo_ring.newest, 0);
  edit_state.undo_ring.capacity = 3;
  edit_state.undo_ring.mark = 1;
  shown_rows.clear();
  moved_rows.clear();
  edit_state.undo_ring.first_show = [](int row) { shown_rows.push_back(row); };
  edit_state.undo_ring.move = [](int row) { moved_rows.push_back(row); };
  for (int i = 0; i < 5; i++) Page_circular_list();
  EXPECT_EQ(shown_rows, (std::vector<int>{1, 2, 3, 1, 2}));
  EXPECT_EQ(edit_state.undo_ring.mark, 3);  // the oldest row still kept
  // Steps: back by one, back past the oldest, forward past the newest.
  struct step_case {
    int step, current;
  } steps[] = {{-1, 1}, {-1, 3}, {-1, 0}, {0, 3}, {-2, 3}, {5, 2}};
  for (const auto& c : steps) {
    if (c.step == 0) {
      edit_state.undo_ring.current = 2;  // back onto the newest before the next step
      edit_state.undo_ring.newest = 2;
      continue;
    }
    edit_state.undo_ring.step = c.step;
    Page_circular_list();
    EXPECT_EQ(edit_state.undo_ring.current, c.current) << c.step;
    EXPECT_EQ(edit_state.undo_ring.step, 0);
  }
  EXPECT_EQ(moved_rows.size(), 5u);
  edit_state.undo_ring = circ_list_rec{};
}

TEST_F(Audit, EntryTimeInTheUnitsFormats) {
  const uint8_t date[5] = {26, 12, 14, 19, 33};
  char t[DATE_TEXT_SIZE];
  Db_putval(0, syst_mmiunits_date);
  Db_putval(1, syst_mmiunits_time);
  Format_audit_time(t, date, 15);
  EXPECT_STREQ(t, "12/14/26 19:33");
  Db_putval(2, syst_mmiunits_date);
  Format_audit_time(t, date, 15);
  EXPECT_STREQ(t, "14/12/26 19:33");
}

TEST_F(Audit, AGridEditCapturesTheCellNameParameterAndDialogValues) {
  Open_dialog_screen(Get_screen_rec(Find_screen_moi(991001)), 0);
  edit_state.grid_edit_cell = {8, 20, 6};
  Refresh_screen();
  ASSERT_TRUE(Is_grid_edit_screen());
  ASSERT_NE(edit_state.global_v_fld, nullptr);
  std::snprintf(edit_state.grid_audit.alt_name, sizeof edit_state.grid_audit.alt_name,
                "Deli case (Cut-in: 7)");
  edit_state.grid_audit.alt_fn = 2;
  edit_state.grid_audit.alt_parm = 41;
  hook_link.device_parm_name = [](int slot, int32_t pnum, int, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "Parm %d of %d", static_cast<int>(pnum), slot);
    return true;
  };
  edit_state.edit_mode = 255;
  fld_dispatch_link.capture_audit();
  edit_state.edit_mode = 0;
  EXPECT_EQ(edit_state.audit_mode, 1);
  EXPECT_EQ(std::string(edit_state.audit_text[0][0]).substr(0, 21), "Deli case (Cut-in: 7)");
  EXPECT_EQ(std::string(edit_state.audit_text[0][1]).substr(0, 13), "Parm 41 of 2 ");
  EXPECT_EQ(edit_state.audit_text[0][2][0], ' ');  // the cell's value sits at its column
  // Nothing is captured when no edit is being committed.
  fld_dispatch_link.capture_audit();
  EXPECT_EQ(edit_state.audit_mode, 0);
  hook_link.device_parm_name = nullptr;
}

}  // namespace

namespace {

class AuditEveryCommit : public Audit {};

// Enter before typing stores nothing; each commit on the same field gets
// its own entry, and a phrase entry inside a put keeps the edit's capture.
TEST_F(AuditEveryCommit, EachCommitOnOneFieldGetsItsOwnNumber) {
  Go(60001);
  Process_key(KEY_ENTER);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 0);
  Type("ABC");
  Process_key(KEY_ENTER);
  Type("XYZ");
  Process_key(KEY_ENTER);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 2);
  EXPECT_EQ(edit_state.audit_mode, edit_state.audit_arrival_mode);
  Audit_phrase(1, 0, nullptr);  // an event between edits is numbered too
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 3);
  EXPECT_EQ(edit_state.audit_mode, edit_state.audit_arrival_mode);
}

TEST_F(AuditEveryCommit, APhraseEntryDuringAPutKeepsTheWaitingCapture) {
  Go(60001);
  edit_state.audit_mode = 1;
  std::snprintf(edit_state.audit_text[0][0], sizeof edit_state.audit_text[0][0], "%s", "captured");
  Audit_lines("event", nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(Db_getval(audu_final_anum, 1), 1);
  EXPECT_EQ(edit_state.audit_mode, 1);
  EXPECT_STREQ(edit_state.audit_text[0][0], "captured");
}

}  // namespace
