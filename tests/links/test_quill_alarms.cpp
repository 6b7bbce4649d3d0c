// The alarm log, logins and contacts over the request server.
#include <gtest/gtest.h>

#include "Mmi/act/login.h"

#include "alarms/alarm_export.h"
#include "platform/clock.h"
#include "quill_env.h"
#include "slib/phrase.h"

namespace {

std::string phrase_text;
const char* Fixed_phrase(int, int) { return phrase_text.c_str(); }

class QuillAlarms : public QuillTest {
 protected:
  void TearDown() override {
    phrase_lang_reader = nullptr;
    QuillTest::TearDown();
  }
  // Rows 0..n-1 of the log in use, the cursor after the last; row r active
  // when active has bit r, acknowledged when acked has it.
  static void Log_rows(int n, int cursor, uint32_t active, uint32_t acked = 0) {
    for (int r = 0; r < n; ++r) {
      Db_putval(69, alog_lookup, r + 1);
      Db_putval(1, alog_arg1, r + 1);
      Db_putval(r + 1, alog_arg2, r + 1);
      Db_putval(0xFFFF, alog_config_index, r + 1);
      Db_putval(active >> r & 1, alog_status, r + 1);
      Db_raw_put(alog_acknowledge, acked >> r & 1 ? 0x0101 : 0, r + 1);
    }
    Db_putval(n, alog_count);
    Db_putval(cursor, alog_cursor);
  }
  static std::vector<uint8_t> Bytes(const answer& a, int from, int n) {
    return std::vector<uint8_t>(a.p.begin() + from, a.p.begin() + from + n);
  }
  static size_t Export_length(int n) {
    char t[600];
    return Format_alarm_export(t, sizeof t, n, 0);
  }
};

TEST_F(QuillAlarms, SummariesListRowsNewestFirst) {
  Log_rows(3, 3, 0b010, 0b100);
  for (int sub : {6, 7}) {
    const answer a = Ask(sub, {0xFF});
    EXPECT_EQ(a.length(), 103) << sub;
    EXPECT_EQ(Bytes(a, 8, 7), (std::vector<uint8_t>{1, 3, 3, 0, 1, 0, 0})) << sub;
  }
  for (int sub : {33, 34}) {
    const answer a = Ask(sub, {0xFF});
    EXPECT_EQ(a.length(), 203) << sub;
    // Active rows 2, 1, 0, then acknowledged rows 2, 1, 0.
    EXPECT_EQ(Bytes(a, 8, 10), (std::vector<uint8_t>{1, 3, 3, 0, 1, 0, 1, 0, 0, 0})) << sub;
  }
  // The ring wraps: cursor 0 starts at row 99.
  Log_rows(2, 0, 0b11);
  Db_putval(1, alog_status, 100);
  Db_putval(0, alog_status, 2);
  EXPECT_EQ(Bytes(Ask(6, {0xFF}), 8, 5), (std::vector<uint8_t>{1, 0, 2, 1, 0}));
  struct row {
    int sub;
    std::vector<uint8_t> data;
  } refused[] = {{6, {0}},  {6, {101}},      {6, {0xFF, 0}}, {7, {0xFD}},
                 {33, {1}}, {33, {0xFF, 1}}, {34, {1, 2}},   {34, {}}};
  for (const row& r : refused) {
    const answer a = Ask(r.sub, r.data);
    EXPECT_EQ(a.subcode(), r.sub);
    EXPECT_EQ(a.length(), 0) << r.sub;
  }
}

TEST_F(QuillAlarms, OneRowAsText) {
  Log_rows(5, 5, 0b11111);
  phrase_lang_reader = Fixed_phrase;
  answer a = Ask(6, {1});
  EXPECT_EQ(a.p[8], 1);
  EXPECT_EQ(a.text(9).size(), Export_length(1));
  // A row text never answers the length of a summary: 101 characters give
  // 104. The alarm phrases and the unit's name make the row that long.
  bool found = false;
  for (int width = 0; width <= 30 && !found; ++width) {
    phrase_text = std::string(static_cast<size_t>(width), 'p');
    for (int name = 0; name <= 16 && !found; ++name) {
      Db_puts(std::string(static_cast<size_t>(name), 'V').c_str(), syst_velkor_name);
      found = Export_length(2) == 101;
    }
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(Ask(6, {2}).length(), 104);
  phrase_text.clear();
  phrase_lang_reader = nullptr;
  // Rows 5 and 0: the first is formatted, the 0 ends it.
  a = Ask(34, {0, 2, 5, 0});
  EXPECT_EQ(a.length(), 1);
  a = Ask(34, {0, 2, 1, 2});
  EXPECT_EQ(a.length(), 500);
  EXPECT_EQ(a.p[9], 2);
  EXPECT_EQ(a.text(12).size(), Export_length(1));
  EXPECT_EQ(a.text(262).size(), Export_length(2));
  // Only the first two asked are served; an empty row adds nothing.
  a = Ask(34, {0, 3, 1, 9});
  EXPECT_EQ(a.length(), 250);
  EXPECT_EQ(a.p[9], 1);
}

TEST_F(QuillAlarms, AcknowledgeWithAWordOfZeroChangesNothing) {
  Log_rows(1, 1, 1);
  Quill_session_login(PC, 0, 1, 1);
  EXPECT_EQ(Ask(5, {0, 0, 0}).length(), 0);
  EXPECT_EQ(Log_capture_take(), "Quill ALARM ACK\n");
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0);
  EXPECT_EQ(Ask(5, {0, 1, 200}).subcode(), 5);  // no such row: refused by the database
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 0);
  Ask(5, {0, 1, 0});
  EXPECT_EQ(Db_getval(alog_acknowledge, 1), 1);
}

TEST_F(QuillAlarms, LoginsAndLevels) {
  Db_raw_put(syst_auth_codes, 31337, 3);
  Db_raw_put(syst_acct_codes, 44, 3, 2);
  struct row {
    const char* digits;
    int length;
    const char* answer;
  } rows[] = {
      {"31337044", 18, "auth:0302"}, {"31337045", 18, "auth:0000"},
      {"00000044", 18, "auth:0000"}, {"3133700", 0, ""},
      {"31337 44", 18, "auth:0000"},  // the account stops at the blank
  };
  for (const row& r : rows) {
    const std::string d = r.digits;
    const answer a = Ask(9, std::vector<uint8_t>(d.begin(), d.end()));
    EXPECT_EQ(a.length(), r.length) << r.digits;
    if (r.length) {
      EXPECT_EQ(a.text(8), r.answer) << r.digits;
    }
  }
  EXPECT_EQ(Quill_check_login(0, 110, 31337, 44), 3 * 256 + 2);
  EXPECT_EQ(Quill_check_login(0, 110, 0, 44), 0);
  EXPECT_EQ(Quill_check_login(0, 110, 31337, 0), 0);
  // Every attempt counts against the requester's node, with a connection
  // or without: five failures in a row lock the node out for 300 s, the
  // right numbers included, with one line; other nodes are not locked.
  static int64_t now = 1000;
  login_clock = [] { return now; };
  for (int conn : {0, 2}) {
    SCOPED_TRACE(conn);
    Reset_login_records();
    Db_putval(7, syst_auth_level, 1);
    Db_putval(7, syst_auth_level, 2);
    Log_capture_take();
    for (int k = 0; k < LOGIN_MAX_FAILURES + 2; ++k)
      EXPECT_EQ(Quill_check_login(conn, 101, 31337, 45), 0) << k;
    EXPECT_EQ(Quill_check_login(conn, 101, 31337, 44), 0);
    EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
    const std::string log = Log_capture_take();
    EXPECT_EQ(log, "Logins of node 101 refused for 300 s after 5 failures\n");
    EXPECT_EQ(Quill_check_login(0, 102, 31337, 44), 3 * 256 + 2);
    now += LOGIN_LOCK_SECS - 1;
    EXPECT_EQ(Quill_check_login(conn, 101, 31337, 44), 0);
    now += 1;
    EXPECT_EQ(Quill_check_login(conn, 101, 31337, 44), 3 * 256 + 2);
    // Over the connection an accepted login logs it in.
    EXPECT_EQ(Db_getval(syst_auth_level, 2), conn ? 2 : 7);
  }
  login_clock = Host_secs;
  // The digits never reach the log, also with DebugQuill.
  DebugQuill = 1;
  Log_capture_take();
  Ask(9, {'3', '1', '3', '3', '7', '0', '4', '4'});
  EXPECT_EQ(Log_capture_take(), "Quill auth:0302\n");
  // Sub-code 8: the first connection's level and its name.
  Db_raw_put(syst_auth_level, 7, 1);
  const answer a = Ask(8, {});
  EXPECT_EQ(a.text(8), "auth:7 View Only");
  EXPECT_EQ(a.length(), 17);
}

TEST_F(QuillAlarms, Contacts) {
  Db_puts("Service Co", comm_contact_name, 2);
  Db_puts("555-0100", comm_contact_phone, 2);
  Db_puts("1 Main St", comm_contact_address, 2);
  const answer a = Ask(10, {2});
  const std::string want = "name:Service Co\nphon:555-0100\naddr:1 Main St\n";
  EXPECT_EQ(a.text(9), want);
  EXPECT_EQ(a.length(), 9 + static_cast<int>(want.size()) + 1);
  for (const std::vector<uint8_t>& d :
       {std::vector<uint8_t>{0}, std::vector<uint8_t>{5}, std::vector<uint8_t>{1, 1}})
    EXPECT_EQ(Ask(10, d).length(), 0);
}

}  // namespace
