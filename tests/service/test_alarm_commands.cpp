// The node alarm commands: the alarm event each sends to the alarm task, and
// the usage box (and a failed command) for a bad or missing argument.
#include <string>
#include <vector>

#include "request_env.h"

namespace {

// Runs each alarm command as text and inspects the message that arrives at the recording tasks of
// the base fixture, or the usage box when the command is refused. SetUp makes this unit and its QX
// both address 2, which the expected sender and receiver numbers build on. A last test checks the
// order of the help lines.
class AlarmCommands : public Request_test {
 protected:
  void SetUp() override {
    Request_test::SetUp();
    // Set after the base SetUp; the base TearDown puts both addresses back to 0.
    this_unit_addr = this_QX_addr = 2;
  }
};

TEST_F(AlarmCommands, EachCommandSendsItsEvent) {
  struct event_case {
    const char* text;
    uint16_t code;
    uint8_t sender, len;
    std::vector<uint8_t> body;
  };
  // Values wider than a byte stand high byte first: 300 is 1, 44 (256 + 44), 632 is 2, 120, and -5
  // is 255, 251 as a 16-bit two's complement number.
  const event_case cases[] = {
      {"ALARMZMX 100 5 1", 100, 5, 6, {2, 1, 100, 0, 0, 0}},
      {"ALARMZMX 118 7 0", 118, 7, 6, {2, 0, 118, 0, 0, 0}},
      {"ALARMSOLVO 4 9 1", 4, 213, 6, {19, 4, 9, 1, 0, 0}},
      {"ALARMRIVO 3 300 1", 0, 213, 6, {26, 1, 3, 1, 44, 0}},
      {"ALARMB 6 128", 6, 213, 6, {16, 6, 128, 0, 0, 0}},
      {"ALARMDM 8 31 63 1 44 255 254", 8, 213, 8, {20, 8, 31, 63, 1, 44, 255, 254}},
      {"ALARMDC 9 15 3", 9, 213, 6, {22, 9, 15, 0, 0, 0}},  // a third argument is not read
      {"ALARMRTC 11 632 1 -5", 100, 11, 6, {15, 2, 120, 1, 255, 251}},
      {"ALARMCT 12 65", 12, 213, 6, {21, 12, 65, 0, 0, 0}},
      {"ALARMCR 13 257", 13, 213, 6, {25, 13, 1, 0, 0, 0}},  // low 8 bits
  };
  for (const event_case& c : cases) {
    const std::vector<msg_buf> m = Sent(c.text);
    // Stops the test here unless exactly one message came, as the checks below read m[0].
    ASSERT_EQ(m.size(), 1u) << c.text;
    EXPECT_EQ(m[0].kind, MSG_ALARM) << c.text;
    EXPECT_EQ(m[0].alarm, c.code) << c.text;
    // The unit is the high byte: the first case has sender 2 * 256 + 5 = 517, and the receiver is
    // 721 throughout.
    EXPECT_EQ(m[0].sndr, 2 * 256 + c.sender) << c.text;
    EXPECT_EQ(m[0].rcvr, 2 * 256 + 209) << c.text;
    EXPECT_EQ(m[0].trans, 'B') << c.text;
    EXPECT_EQ(m[0].flags, 3) << c.text;
    EXPECT_EQ(m[0].cmdret, 2) << c.text;
    EXPECT_EQ(m[0].subaddr, 0) << c.text;
    ASSERT_EQ(m[0].len, c.len) << c.text;
    EXPECT_EQ(std::vector<uint8_t>(m[0].body, m[0].body + c.len), c.body) << c.text;
  }
}

TEST_F(AlarmCommands, BadArgumentsShowTheUsageAndSendNothing) {
  struct usage_case {
    const char* text;
    const char* usage;
  };
  // 99 and 119 lie just outside the codes 100 and 118 accepted above; the other rows have a
  // missing argument, a word, a fraction or an alarm code that is refused.
  const usage_case cases[] = {
      {"ALARMZMX 99 5 1", "ALARMZMX fcode address status"},
      {"ALARMZMX 119 5 1", "ALARMZMX fcode address status"},
      {"ALARMZMX 100 5", "ALARMZMX fcode address status"},
      {"ALARMRIVO 3 x 1", "ALARMRIVO bpidx num status"},
      {"ALARMDM 8 1 2 3 4 5", "ALARMDM bpidx flags snsr casehi/lo producthi/lo "},
      {"ALARMDC 9", "ALARMDC bpidx flags "},
      {"ALARMRTC 11 600 1", "ALARMRTC address alarmcode status val"},
      {"ALARMB 1.5 2", "ALARMB bpidx flags"},
  };
  for (const usage_case& c : cases) {
    // The box count adds up over commands, so it is reset to make 1 mean this case alone.
    Msg_box_reset();
    EXPECT_TRUE(Sent(c.text, false).empty()) << c.text;  // fails, sends nothing
    EXPECT_EQ(Msg_box_count(), 1) << c.text;
    EXPECT_EQ(Msg_box_last().text, c.usage) << c.text;
  }
}

TEST_F(AlarmCommands, HelpListsTheNodeCommandsInOrder) {
  const std::string help = Run("HELP");
  const char* order[] = {"ALARM       ",       "ALARMZMX     fcode",   "ALARMB      bpidx",
                         "ALARMRIVO    bpidx", "ALARMSOLVO    bpidx",  "ALARMDM     bpidx",
                         "ALARMDC     bpidx",  "ALARMRTC    address",  "ALARMCT     bpidx",
                         "ALARMCR     bpidx",  "ALARMS      alm_index"};
  // Each search starts behind the previous match, so a line that is present but out of order fails
  // too. The blanks after ALARM keep the first entry from matching a longer command name.
  size_t at = 0;
  for (const char* line : order) {
    const size_t pos = help.find(line, at);
    ASSERT_NE(pos, std::string::npos) << line;
    at = pos + 1;
  }
}

}  // namespace
