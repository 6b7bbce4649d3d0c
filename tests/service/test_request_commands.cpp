// Unit and node request commands: the messages READQX, SAVEPARAMS,
// LOADPARAMS, RUNQX, FILECMD, READZMX/READRTC, WRITEZMX/WRITERTC and RESETQX
// route, and the arguments they refuse.
#include <string>
#include <vector>

#include "Database/pnums.h"
#include "platform/str_cat.h"
#include "request_env.h"
#include "service/commands.h"
#include "win/startup.h"

namespace {

using Requests = Request_test;

// Compared in full for each refused READQX line, so a change to the command's help text has to be
// made here too.
const char* readqx_syntax =
    "Syntax:  READQX  [ address ]  param_num(s)..\n"
    "        - parameter numbers must be between 1000 and 9999\n"
    "        - \"xxxx THRU yyyy\" sub-series requests are allowed\n"
    "        - only is.local & is.independent params will actually be read\n"
    "          (but all parm_.. and [PARAM] parameters will be ignored)\n"
    "        Example:  READQX  4900  THRU  4999\n";

// Remote_window is not called here, so the commands run as in the unit's own window.
TEST_F(Requests, RemoteWindowOnlyCommandsAreRefusedInTheUnit) {
  for (const char* word : {"READQX 4900", "FILECMD DIR"}) {
    Msg_box_reset();
    EXPECT_TRUE(Sent(word, false).empty()) << word;
    // The text up to the first blank is the command word, so "READQX 4900" expects a message that
    // begins with READQX.
    EXPECT_EQ(Msg_box_last().text, std::string(word).substr(0, std::string(word).find(' ')) +
                                       " may only be run from the Telvio\n");
  }
  Msg_box_reset();
  Run("READZMX 5 1", false);
  // READZMX is not merely refused in the unit: the command is not known there at all.
  EXPECT_EQ(Msg_box_last().text, "Unknown command: READZMX");
}

// A request's arguments are checked before anything is sent.
TEST_F(Requests, SaveparamsChecksItsArguments) {
  Msg_box_reset();
  Run("SAVEPARAMS 9", false);
  EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  SAVEPARAMS", 0), 0u);
}

// Each line must route exactly one message. The table gives its function code, both addresses and
// the body as 16-bit words.
TEST_F(Requests, ParameterListsAndTheirReceivers) {
  Remote_window();
  router_link.serves_pc_requests = true;
  struct list_case {
    const char* text;
    func_code fc;
    uint16_t sndr, rcvr;
    uint8_t cmdret;
    std::vector<uint16_t> words;
  };
  // An address is a unit number times 256 plus a low byte. With 101 for this window and 5 for the
  // unit, own + 200 is 26056 and qx + 200 is 1480.
  const uint16_t own = 101 * 256, qx = 5 * 256;
  const list_case cases[] = {
      {"READQX 4900 THRU 4999", LOCAL_TO_JX, own + 200, qx + 200, 2, {4900, 99, 4999}},
      {"READQX 3 4900", LOCAL_TO_JX, own + 200, 3 * 256 + 200, 2, {4900}},
      {"readqx 4900 thru 4999 1000", LOCAL_TO_JX, own + 200, qx + 200, 2, {4900, 99, 4999, 1000}},
      {"SAVEPARAMS 9000 THRU 9156", DB_SAVE_PARAMS, own + 201, own + 200, 0, {9000, 99, 9156}},
      {"SAVEPARAMS Velkor 9000", DB_SAVE_PARAMS, own + 201, qx + 200, 0, {9000}},
      {"LOADPARAMS", DB_LOAD_PARAMS, own + 201, own + 200, 0, {}},
      {"LOADPARAMS velkor", DB_LOAD_PARAMS, own + 201, qx + 200, 0, {}},
  };
  for (const list_case& c : cases) {
    std::vector<msg_buf> m = Sent(c.text);
    ASSERT_EQ(m.size(), 1u) << c.text;
    EXPECT_EQ(m[0].kind, MSG_DATA);
    EXPECT_EQ(m[0].fc, c.fc) << c.text;
    EXPECT_EQ(m[0].sndr, c.sndr) << c.text;
    EXPECT_EQ(m[0].rcvr, c.rcvr) << c.text;
    EXPECT_EQ(m[0].cmdret, c.cmdret) << c.text;
    EXPECT_EQ(m[0].trans, 0);
    EXPECT_EQ(m[0].flags, (2 << 6) | 3) << c.text;
    // Each entry takes two bytes, so "4900 THRU 4999" with its three words has length 6.
    EXPECT_EQ(m[0].len, 2 * c.words.size()) << c.text;
    EXPECT_EQ(Words(m[0]), c.words) << c.text;
  }
  // 255 entries at most: the rest of a longer list is not read.
  std::string many = "READQX";
  // Gives 1000 to 1299. The list is cut and not refused: 255 entries go out, 510 bytes, ending
  // with 1254.
  for (int i = 0; i < 300; i++) many += Str_cat({" ", std::to_string(1000 + i)});
  std::vector<msg_buf> m = Sent(many);
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].len, 2 * 255);

  // THRU needs a number on both sides, an address alone asks for nothing, and 999 and 10000 lie
  // just outside the range. One bad entry refuses the whole line, as in "READQX 4900 x".
  for (const char* bad : {"READQX THRU 4900", "READQX 4900 THRU", "READQX 4900 THRU THRU 4999",
                          "READQX", "READQX 3", "READQX 999", "READQX 10000", "READQX 4900 x"}) {
    Msg_box_reset();
    EXPECT_TRUE(Sent(bad, false).empty()) << bad;
    EXPECT_EQ(Msg_box_last().text, readqx_syntax) << bad;
  }
  for (const char* bad : {"SAVEPARAMS", "SAVEPARAMS Velkor", "SAVEPARAMS 9000 THRU"}) {
    Msg_box_reset();
    EXPECT_TRUE(Sent(bad, false).empty()) << bad;
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax:  SAVEPARAMS  [Velkor]  param_num(s)..\n", 0), 0u);
  }
  Msg_box_reset();
  // LOADPARAMS takes no parameter numbers; the only word it accepts is the unit's name.
  EXPECT_TRUE(Sent("LOADPARAMS 9000", false).empty());
  EXPECT_EQ(
      Msg_box_last().text,
      "Syntax:  LOADPARAMS  [Velkor]\n        (load parameter(s) to DB from file params.pqx)\n");
}

TEST_F(Requests, RunCommandText) {
  router_link.serves_pc_requests = true;
  std::vector<msg_buf> m = Sent("RUNQX READHIST  598 12");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].fc, RUNQX);
  EXPECT_EQ(m[0].cmdret, 2);
  EXPECT_EQ(m[0].rcvr, this_QX_addr * 256 + 200);
  // The body is the text after the command word with its inner blanks kept, 16 characters, and the
  // terminating null makes 17.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m[0].body), m[0].len),
            std::string("READHIST  598 12", 17));
  // Tries both ends: no command at all, and one of 527 characters, one more than fits.
  for (const std::string& bad : {std::string("RUNQX"), "RUNQX " + std::string(527, 'x')}) {
    Msg_box_reset();
    EXPECT_TRUE(Sent(bad, false).empty());
    EXPECT_EQ(Msg_box_last().text.rfind("Syntax :  RUNQX command [args..]\n", 0), 0u);
  }
  // 526 characters are the longest accepted, 527 bytes with the null. at(0) throws if nothing was
  // sent, so the test fails instead of reading past the end.
  EXPECT_EQ(Sent("RUNQX " + std::string(526, 'x')).at(0).len, 527);
}

TEST_F(Requests, FileCommands) {
  Remote_window();
  struct file_case {
    std::string text;
    uint8_t cmdret;
    std::string body;
  };
  const std::string long_name(260, 'n');
  // A body is four bytes that start with the command's code, then each name with its null. "read
  // Log.TXT" gives 4 + 7 + 1 = 12 bytes. The lengths are passed to std::string because the bodies
  // contain nulls. Names keep their case, though the command word may be in either.
  const file_case cases[] = {
      {"FILECMD DIR", 1, std::string("\x0d\0\0\0\0", 5)},
      {"FILECMD read Log.TXT", 1, std::string("\x08\0\0\0Log.TXT\0", 12)},
      {"FILECMD RENAME a.txt B.txt", 0, std::string("\x15\0\0\0a.txt\0B.txt\0", 16)},
      {"FILECMD DELETE " + long_name, 0, std::string("\x12\0\0\0", 4) + long_name + '\0'},
  };
  for (const file_case& c : cases) {
    std::vector<msg_buf> m = Sent(c.text);
    ASSERT_EQ(m.size(), 1u) << c.text;
    EXPECT_EQ(m[0].fc, FILECMD_FROM_Velkor);
    EXPECT_EQ(m[0].sndr, 101 * 256 + 200);
    EXPECT_EQ(m[0].rcvr, 101 * 256 + 200);
    EXPECT_EQ(m[0].cmdret, c.cmdret) << c.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(m[0].body), m[0].len), c.body) << c.text;
  }
  struct refused_case {
    std::string text, line;
  };
  // A name of 260 characters was accepted above; the x makes it 261, which is over the limit.
  const refused_case refused[] = {
      {"FILECMD", "ERRO missing command\n"},
      {"FILECMD COPY a b", "Invalid command format.\n"},
      {"FILECMD WRITE", "ERROR filename missing\n"},
      {"FILECMD RENAME a.txt", "ERROR filename missing\n"},
      {"FILECMD WRITE " + long_name + "x", "filepath exceeds limit of 260\n"},
  };
  for (const refused_case& c : refused) {
    // Run is called directly here, so the list of routed messages is emptied by hand before
    // checking that nothing was added.
    routed().clear();
    // These refusals are printed as command output, unlike the message boxes of the other
    // requests.
    EXPECT_EQ(Run(c.text, false), c.line);
    EXPECT_TRUE(routed().empty()) << c.text;
  }
}

TEST_F(Requests, NodePointReadsAndWrites) {
  Remote_window();
  struct node_case {
    const char* text;
    func_code fc;
    uint8_t trans;
    std::vector<uint8_t> head;  // first body bytes
  };
  // Points may be separated by commas, blanks or both. A number that does not fit one byte is
  // split: 300 goes out as 254 and 46, which add up to it. Reads carry trans 1, writes 0.
  const node_case cases[] = {
      {"READZMX 5 9,19,20", FC_ZMX, 1, {9, 19, 20}},
      {"READZMX 7 9 , 254", FC_ZMX, 1, {9, 254}},
      {"READRTC 3 1 300", FC_RT, 1, {1, 254, 46}},
      {"WRITERTC 3 300 = 5", FC_RT, 0, {254, 46}},
  };
  for (const node_case& c : cases) {
    std::vector<msg_buf> m = Sent(c.text);
    ASSERT_EQ(m.size(), 1u) << c.text;
    EXPECT_EQ(m[0].fc, c.fc) << c.text;
    EXPECT_EQ(m[0].trans, c.trans) << c.text;
    EXPECT_EQ(m[0].sndr, 101 * 256 + 200);
    // Only the unit part is compared here; the low byte, which holds the node address, is checked
    // for the write below.
    EXPECT_EQ(m[0].rcvr / 256, 5) << c.text;
    ASSERT_GE(m[0].len, c.head.size());
    EXPECT_EQ(std::vector<uint8_t>(m[0].body, m[0].body + c.head.size()), c.head) << c.text;
  }
  std::vector<msg_buf> w = Sent("WRITERTC 3 300 = 5");
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rcvr, 5 * 256 + 3);
  // Two bytes for the point 300 and four for the value.
  EXPECT_EQ(w[0].len, 6);
  int32_t v;
  // The value starts at offset 2 of a byte array, so it is copied out and not read through a
  // pointer to int32_t.
  memcpy(&v, w[0].body + 2, 4);
  EXPECT_EQ(v, 5);

  struct refused_case {
    const char* text;
    const char* box;
  };
  // The box tells how far the check got. A line of the wrong form, such as a missing equals sign
  // or an address that is no number, gives the syntax; a line of the right form names the address,
  // parameter or value at fault.
  const refused_case refused[] = {
      {"READZMX 0 1", "Invalid ZMX address:  0"},
      // Points whose parameter the dictionary lacks cannot be stored.
      {"READZMX 5 9,1,2", "Invalid ZMX parameter:  1"},
      {"READZMX 100 1", "Invalid ZMX address:  100"},
      {"READRTC 3 350", "Invalid RTC parameter:  350"},
      {"READZMX 5 9 x", "Invalid ZMX parameter:  x"},
      {"READZMX 5", "Syntax:  READZMX  addr  param1  [ param2 .. param22 ]"},
      {"READRTC x 1", "Syntax:  READRTC  addr  param1  [ param2 .. param22 ]"},
      {"WRITERTC 3 300 5", "Syntax:  WRITERTC  address  param_num  =  value\n"},
      {"WRITEZMX 3 1 =", "Syntax:  WRITEZMX  address  param_num  =  value\n"},
      {"WRITERTC 3 300 = x", "Invalid value:  x"},
      {"WRITERTC 0 300 = 1", "Invalid RTC address:  0"},
  };
  for (const refused_case& c : refused) {
    Msg_box_reset();
    // Nothing may be routed for a refused line, not even when an earlier point in the list was
    // valid, as the 9 is in "9,1,2".
    EXPECT_TRUE(Sent(c.text, false).empty()) << c.text;
    EXPECT_EQ(Msg_box_last().text, c.box) << c.text;
  }
}

TEST_F(Requests, ResetRequest) {
  // Cleared first, so that the 12 found afterwards must come from the command.
  Db_raw_put(rese_last_reset_cause, 0);
  std::vector<msg_buf> m = Sent("RESETQX B");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(Db_getval(rese_last_reset_cause), 12);
  EXPECT_EQ(m[0].fc, FC_DB_RESET);
  EXPECT_EQ(m[0].rcvr, this_QX_addr * 256 + 200);
  EXPECT_EQ(m[0].cmdret, 2);
  ASSERT_EQ(m[0].len, 1);
  // The letter is the whole body, a single byte without a null.
  EXPECT_EQ(m[0].body[0], 'B');
  // No argument and an argument that is not recognized act alike: the reset request still goes
  // out, but with an empty body.
  for (const char* no_body : {"RESETQX", "RESETQX x"}) {
    m = Sent(no_body);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].len, 0) << no_body;
  }
}

TEST_F(Requests, Unauthorize) {
  // Starts each of the four windows at 2, a level that differs from both expected results, so an
  // entry left untouched would show.
  for (int c = 1; c <= 4; c++) Db_putval(2, syst_auth_level, c);
  Run("UNAUTH");
  // Every user logged out; this window logged in with the supervisor's code.
  for (int c = 1; c <= 4; c++)
    EXPECT_EQ(Db_getval(syst_auth_level, c), c == startup_state.this_uconn ? 0 : 7) << c;
  EXPECT_EQ(Db_getval(syst_auth_acct_level, startup_state.this_uconn), 257);

  Remote_window();
  // Known values are set before the refused call, and the checks after it show that neither was
  // changed.
  Db_putval(2, syst_auth_level, 1);
  Db_putval(0, syst_auth_acct_level, startup_state.this_uconn);
  Msg_box_reset();
  Run("UNAUTH", false);
  EXPECT_EQ(Msg_box_last().text.rfind("UNAUTH is not allowed in the remote window", 0), 0u);
  EXPECT_EQ(Db_getval(syst_auth_level, 1), 2);
  EXPECT_EQ(Db_getval(syst_auth_acct_level, startup_state.this_uconn), 0);
}

TEST_F(Requests, MacAddressLine) {
  // The bytes are chosen for the format: 0x07 needs its leading zero, 0x1a and 0xb0 need capital
  // letters, and 0x00 must not be dropped.
  const int bytes[6] = {0x00, 0x1a, 0xb0, 0x0c, 0xff, 0x07};
  // The parameter's entries are numbered from 1, hence k + 1.
  for (int k = 0; k < 6; k++) Db_putval(bytes[k], ethe_mac_address, k + 1);
  Log_capture_take();
  Print_mac_address();
  EXPECT_EQ(Log_capture_take(), "MAC 00:1A:B0:0C:FF:07\n");
}

}  // namespace
