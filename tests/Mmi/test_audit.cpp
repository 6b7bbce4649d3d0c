// The audit trail: capture around an edited field, the entry's bytes, the
// ring and its readers.
#include <string>
#include <vector>

#include "Mmi/audit_trail.h"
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
  ASSERT_EQ(Screen_number(current_screen), 60001);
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
  for (auto& lang : audit_text)
    for (auto& line : lang) line[0] = '\0';
  std::snprintf(audit_text[0][5], 41, "%-40s", ("x" + std::string(30, ' ') + "y").c_str());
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
