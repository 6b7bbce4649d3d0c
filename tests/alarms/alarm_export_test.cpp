// Export records of the alarm log: which row the n-th newest is, the unit
// line, node addresses of field-node alarms, the acknowledgement and state at
// the end, and records cut to the caller's buffer.
#include <string>
#include <vector>

#include "alarm_env.h"
#include "alarms/alarm_export.h"
#include "alarms/alarm_lines.h"
#include "alarms/alarm_text.h"

namespace {

// Formats log records with Format_alarm_export and checks them line by line. Node_row fills a log
// row directly and leaves alog_count and alog_cursor to the test; Lines then fetches the n-th
// newest record and splits it, 18 lines for a whole one. The cursor is the zero-based row written
// next, so the newest record lies just before it.
class AlarmExport : public AlarmTest {
 protected:
  void SetUp() override {
    AlarmTest::SetUp();
    // Must follow the base SetUp, which sets 1; the header none (#0) relies on it.
    this_unit_addr = 0;
  }
  static std::vector<std::string> Lines(int n, size_t size = 2048) {
    std::vector<char> buf(size);
    const size_t len = Format_alarm_export(buf.data(), size, n, 0);
    EXPECT_EQ(len, std::string(buf.data()).size());
    std::vector<std::string> lines;
    std::string cur;
    for (size_t k = 0; k < len; ++k) {
      if (buf[k] == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += buf[k];
      }
    }
    EXPECT_TRUE(cur.empty()) << "a record ends with a line feed";
    return lines;
  }
  // Type 69 (node communication) of node type t at node b in log row p.
  static void Node_row(int p, int t, int b) {
    Db_putval(69, alog_lookup, p);
    // alog_arg1 holds the node type plus one, while the record prints the type itself: t 0 is
    // stored as 1 and printed as 000.
    Db_putval(t + 1, alog_arg1, p);
    Db_putval(b, alog_arg2, p);
    // 0xFFFF marks a log row that has no configuration row behind it.
    Db_putval(0xFFFF, alog_config_index, p);
    Db_putval(1, alog_status, p);
  }
};

TEST_F(AlarmExport, EmptyLogGivesEmptyRecords) {
  for (int n : {-1, 0, 1, 50, 100, 101}) {
    char buf[64] = "x";
    EXPECT_EQ(Format_alarm_export(buf, sizeof buf, n, 0), 0u) << n;
    EXPECT_STREQ(buf, "") << n;
  }
}

TEST_F(AlarmExport, NewestRowIsTheOneBeforeTheCursor) {
  Node_row(100, 0, 5);
  Node_row(1, 0, 6);
  Db_putval(2, alog_count);
  // Cursor 0 wraps back to the last row: row 100, printed as 099, with node 5. At cursor 1 the
  // newest is row 1, and row 100 comes second.
  Db_putval(0, alog_cursor);
  std::vector<std::string> l = Lines(1);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[0], "none (#0)");
  EXPECT_EQ(l[1], "069");
  EXPECT_EQ(l[5], "001");
  EXPECT_EQ(l[6], "099");  // cursor 0: row 99
  EXPECT_EQ(l[7], Alarm_phrase(PH_SYSTEM_ALARMS));
  EXPECT_EQ(l[9], "VELKOR");
  EXPECT_EQ(l[10], "000");
  EXPECT_EQ(l[11], "B 5");
  EXPECT_EQ(l[14], Alarm_phrase(PH_TRIP));
  EXPECT_EQ(l[16], "NO");
  EXPECT_EQ(l[17], "1");
  Db_putval(1, alog_cursor);
  l = Lines(2);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[6], "099");
  EXPECT_TRUE(Lines(3).empty());  // beyond the count
}

TEST_F(AlarmExport, UnitNameAndLegacyBoardAddresses) {
  Gl_puts("Store 9", syst_store_name);
  this_unit_addr = 3;
  Db_putval(1, alog_count);
  Db_putval(1, alog_cursor);
  struct addr_case {
    int legacy, ptype, node;
    const char* text;
  };
  // With the flag on, types 0 and 2 print nodes 16 and 17 as B100 and B201, but type 4 keeps B16.
  // With it off, 17 stays B17 and 5 is padded to two places.
  const addr_case cases[] = {{1, 0, 16, "B100"},
                             {1, 2, 17, "B201"},
                             {0, 0, 5, "B 5"},
                             {1, 4, 16, "B16"},
                             {0, 0, 17, "B17"}};
  for (const addr_case& c : cases) {
    Db_putval(c.legacy, bxio_legacy_iotype);
    Node_row(1, c.ptype, c.node);
    const std::vector<std::string> l = Lines(1);
    ASSERT_EQ(l.size(), 18u);
    EXPECT_EQ(l[0], "Store 9 (#3)");
    EXPECT_EQ(l[11], c.text) << c.node;
  }
}

TEST_F(AlarmExport, AcknowledgedRecordEndsWithTheAcknowledgement) {
  Node_row(1, 0, 5);
  Db_putval(1, alog_count);
  Db_putval(1, alog_cursor);
  Db_putval(0x0205, alog_acknowledge, 1);
  char ack[ALARM_TEXT_SIZE];
  Alarm_ack_text(ack, 0, 1, 0);
  std::vector<std::string> l = Lines(1);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[16], ack);
  EXPECT_EQ(l[17], "1");
  Db_putval(0, alog_status, 1);
  l = Lines(1);
  EXPECT_EQ(l[14], Alarm_phrase(PH_OK));
  EXPECT_EQ(l[17], "0");
}

TEST_F(AlarmExport, ConfiguredAlarmOfAnAnalogPoint) {
  Analog_input(4, 45.2f);
  Config_row(7, 73, 2, 0, 40.0, 1, 1);
  Db_putval(2, acfg_node_type, 8);
  Db_putval(4, acfg_bpindex, 8);
  // Takes the value in tenths (452 is 45.2) and moves count and cursor itself, so neither is set
  // here.
  Log_config_alarm(7, 452, 13, 1);
  const std::vector<std::string> l = Lines(1);
  ASSERT_EQ(l.size(), 18u);
  EXPECT_EQ(l[1], "073");
  EXPECT_EQ(l[10], "002");
  EXPECT_EQ(l[11].substr(0, 1), "P");
  EXPECT_EQ(l[14].substr(0, 4), "45.2");
}

TEST_F(AlarmExport, RecordsAreCutAtALineEnd) {
  Node_row(1, 0, 5);
  Db_putval(1, alog_count);
  Db_putval(1, alog_cursor);
  char whole[2048];
  const size_t full = Format_alarm_export(whole, sizeof whole, 1, 0);
  ASSERT_GT(full, 40u);
  // Size 1 holds just the terminator, and 5 is too short for the first line's 10 bytes, so both
  // give an empty record. At size full the terminator no longer fits beside the text, so the whole
  // last line is dropped; full + 1 keeps everything.
  for (size_t size : {size_t{1}, size_t{5}, size_t{20}, full, full + 1}) {
    std::vector<char> buf(size, 'x');
    const size_t len = Format_alarm_export(buf.data(), size, 1, 0);
    ASSERT_LT(len, size) << size;
    EXPECT_EQ(buf[len], '\0');
    EXPECT_EQ(std::string(buf.data(), len), std::string(whole, len)) << size;
    // An empty record has no byte before its terminator to look at.
    if (len) {
      EXPECT_EQ(buf[len - 1], '\n');
    }
  }
  std::vector<char> exact(full + 1);
  EXPECT_EQ(Format_alarm_export(exact.data(), exact.size(), 1, 0), full);
}

}  // namespace
