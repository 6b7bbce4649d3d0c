// Run commands: the unit's answers to READHIST and TEST, and the window's
// side that checks their order and stores the history pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Database/engine/hist_link.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "flash/nand.h"
#include "links/run_cmd.h"
#include "slib/pc_link_msgs.h"
#include "tests/links/dbif_env.h"
#include "tests/test_dir.h"

namespace {

// Nine archive pages make 2001 to 2009 the valid archive numbers here. 2010 is the first number
// past the end, and the tests below rely on it being refused.
constexpr int PC = 105, UNIT = 0, ARC_PAGES = 9;
// Stands in for the history pages held in RAM. Pages count from 1, so page p lies at ram[p - 1].
uint8_t ram[RAM_HIST_PAGES][RUN_TEXT_MAX];

// Plays both ends of the link in one process. The tests start as the unit and collect what it
// sends. Those that check the window's side then switch unit_type to JX and feed answers to
// Receive_run_reply.
class RunCmdTest : public DbifEnv {
 protected:
  void SetUp() override {
    DbifEnv::SetUp();
    dir_ = Make_test_dir("qx_runqx_");
    snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    Init_flash_files();
    hist_files_durable = false;
    // hist_link is global, so it is kept before its ram_page hook is pointed at the array above.
    // TearDown puts it back, or later tests would still read this file's pages.
    saved_link_ = hist_link;
    hist_link.ram_page = [](int p) { return ram[p - 1]; };
    hist_files_state.hist_archive_pages = ARC_PAGES;
    Arc_cache_clear();
    // Each page is filled with the low byte of its number, so neighbouring pages differ: page 598
    // (0x256) holds 0x56 and page 600 holds 0x58.
    for (int p = 1; p <= RAM_HIST_PAGES; ++p) memset(ram[p - 1], p & 0xFF, RUN_TEXT_MAX);
    for (int p = ARC_FIRST_PAGE; p < ARC_FIRST_PAGE + ARC_PAGES; ++p) ASSERT_EQ(Put_arc(p), 528);
    Connected(PC);
    // Level 0 allows READHIST and TEST alike. The access test overwrites this value with 3 and
    // then 7.
    Db_putval(0, syst_auth_level, 2);
    Run_reply_reset();
  }
  void TearDown() override {
    // The history files are closed before their directory is removed further down.
    Hist_files_close();
    hist_files_durable = true;
    hist_files_state.hist_archive_pages = 0;
    Arc_cache_clear();
    hist_link = saved_link_;
    // Undoes the switch to JX that the window tests make, so the next test starts as the unit
    // again.
    unit_type = QX;
    Remove_test_dir(dir_);
    DbifEnv::TearDown();
  }
  // Fills the first ARC_PAGE_SIZE bytes with (p - 2000) * 16, which gives 16 for page 2001 and 144
  // for page 2009. The rest of the buffer stays zero. The result is that of Arcpage_put, which
  // callers compare with 528.
  static int Put_arc(int p) {
    uint8_t page[RUN_TEXT_MAX];
    memset(page, 0, sizeof page);
    memset(page, (p - 2000) * 16, ARC_PAGE_SIZE);
    return Arcpage_put(page, p);
  }
  // The 827 answers of a run command from the PC, in order.
  std::vector<msg_buf> Run(const std::string& text, int from = PC) {
    // Earlier messages are dropped first, so the result holds the answers to this command alone
    // and its size can be checked.
    runs().clear();
    std::vector<uint8_t> b(text.begin(), text.end());
    // The command travels as a C string, with its end byte in the body.
    b.push_back(0);
    From(from, RUNQX, CMD_WRITE_NOREPLY, b);
    return Sent(FC_RUN_REPLY);
  }
  // Drops the end byte that the text answers carry. An empty body is handled apart, because a
  // length of 0 - 1 would turn into a huge size. Not for history pages, whose last byte is data.
  static std::string Text(const msg_buf& m) {
    return m.len ? std::string(reinterpret_cast<const char*>(m.body), m.len - 1) : "";
  }
  std::string dir_;
  hist_links saved_link_{};
};

TEST_F(RunCmdTest, ReadhistSendsRamThenArchivePagesAndTheWindowStoresThem) {
  const auto a = Run("READHIST 598 12");
  // The echo, twelve pages and the end marker make 14.
  ASSERT_EQ(a.size(), 14u);
  EXPECT_EQ(a[0].trans, RUN_ECHO);
  EXPECT_EQ(Text(a[0]), "READHIST 598 12");
  EXPECT_EQ(a[0].sndr, Task_addr(this_unit_addr, DBIF_TASK_ID));
  EXPECT_EQ(a[0].rcvr, Task_addr(PC, DBIF_TASK_ID));
  EXPECT_EQ(a[0].flags, Msg_flags(1, 1));
  // The count runs on across the gap in the numbering: three RAM pages up to 600, then nine
  // archive pages from 2001.
  const int pages[12] = {598, 599, 600, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009};
  for (int i = 0; i < 12; ++i) {
    const msg_buf& m = a[size_t(i) + 1];
    // The outputs are numbered from 0 in trans and carry no page number. The receiver has to work
    // that out from the start page in the echo.
    EXPECT_EQ(m.trans, i);
    EXPECT_EQ(m.len, RUN_TEXT_MAX);
    EXPECT_EQ(m.cmdret, CMD_WRITE_NOREPLY);
    const uint8_t want =
        pages[i] <= 600 ? uint8_t(pages[i] & 0xFF) : uint8_t((pages[i] - 2000) * 16);
    EXPECT_EQ(m.body[0], want) << pages[i];
  }
  EXPECT_EQ(a[13].trans, RUN_END);
  EXPECT_EQ(a[13].len, 0);

  // The window (another process) stores the pages under the same numbers.
  memset(ram, 0, sizeof ram);
  // With both stores blanked, the comparison below can succeed only if Receive_run_reply wrote the
  // pages. None of the twelve expected fill bytes is zero.
  for (int p = ARC_FIRST_PAGE; p < ARC_FIRST_PAGE + ARC_PAGES; ++p) {
    uint8_t zero[RUN_TEXT_MAX] = {};
    ASSERT_EQ(Arcpage_put(zero, p), 528);
  }
  unit_type = JX;
  // The high byte of a task address is the node, so this names the answering unit as the one the
  // window listens to.
  this_QX_addr = uint8_t(a[0].sndr >> 8);
  for (msg_buf m : a) Receive_run_reply(&m);
  for (int i = 0; i < 12; ++i) {
    uint8_t page[RUN_TEXT_MAX];
    if (pages[i] <= 600) memcpy(page, ram[pages[i] - 1], RUN_TEXT_MAX);
    else ASSERT_EQ(Arcpage_get(page, pages[i]), RUN_TEXT_MAX);
    EXPECT_EQ(0, memcmp(page, a[size_t(i) + 1].body, RUN_TEXT_MAX)) << pages[i];
  }
  EXPECT_EQ(hist_files_state.arcdata_handle, -1);
  EXPECT_EQ(run_cmd_buf.word[0], 0);  // the end marker ended it
}

TEST_F(RunCmdTest, RejectedCommandsAnswerOnlyTheEchoAndTheEndMarker) {
  // outputs counts the answers between the echo and the end marker, and end is the text of the end
  // marker, where errors are reported. READHIST 2008 5 sends pages 2008 and 2009 and then ends
  // without an error, so 2 + 2 = 4 answers. The lower-case rows show that case does not matter:
  // get_b comes back as GET_B.
  const struct {
    const char* text;
    const char* end;
    size_t outputs;
  } cases[] = {
      {"READHIST 601", "ERROR: Invalid READHIST starting page number: 601\n", 0},
      {"READHIST 0", "ERROR: Invalid READHIST starting page number: 0\n", 0},
      {"READHIST 2010", "ERROR: Invalid READHIST starting page number: 2010\n", 0},
      {"READHIST 1 0", "ERROR: Invalid READHIST page count (must be 1-100): 0\n", 0},
      {"READHIST 1 101", "ERROR: Invalid READHIST page count (must be 1-100): 101\n", 0},
      {"readhist 1", "", 1},
      {"READHIST 2008 5", "", 2},  // stops at the archive's end
      {"FOO bar", "FOO: Bad RUNQX command\n", 0},
      {"TEST FOO", "FOO: Bad RUNQX TEST subcommand\n", 0},
      {"test fbs get_b 0", "GET_B(0): Bad block_num (beyond end of Flash)\n", 0},
      {"TEST FBS GET_P -1", "GET_P(-1): Bad page_num (beyond end of Flash)\n", 0},
      {"TEST FBS NOPE 1", "NOPE: Bad RUNQX TEST FBS subcommand\n", 0},
      {"TEST ECC 1000000 1 0", "ECC: rounds 0-100000 and flips 0-528\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = Run(c.text);
    ASSERT_EQ(a.size(), c.outputs + 2);
    EXPECT_EQ(a.front().trans, RUN_ECHO);
    EXPECT_EQ(a.back().trans, RUN_END);
    EXPECT_EQ(Text(a.back()), c.end);
  }
}

TEST_F(RunCmdTest, TestToolsAnswerInOneOutput) {
  // No rounds are run, so all counts stay 0. The last argument picks the letter of the line: 0
  // gives m, 1 gives s.
  const struct {
    const char* text;
    const char* output;
  } cases[] = {
      {"TEST ECC 0 0 0", "m: 0 0 0 0, diffs=0\n"},
      {"TEST ECC 0 0 1", "s: 0 0 0 0, diffs=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto a = Run(c.text);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[1].trans, 0);
    EXPECT_EQ(Text(a[1]), c.output);
  }
  // MISC 0 0 0: the whole page 0; three code lines.
  auto a = Run("test misc 0 0 0");
  ASSERT_EQ(a.size(), 3u);
  const std::string misc = Text(a[1]);
  EXPECT_EQ(std::count(misc.begin(), misc.end(), '\n'), 3) << misc;
  EXPECT_EQ(misc.rfind("ECC_spare ", 0), 0u) << misc;
  // The error-correction counts repeat from run to run, and every single
  // flip is corrected.
  a = Run("TEST ECC 50 1 0");
  ASSERT_EQ(a.size(), 3u);
  // The first count takes the rounds without an error and the second the corrected ones. 50 rounds
  // with one flip give 0 and 50, while the 20 rounds without flips below give 20 and 0.
  EXPECT_EQ(Text(a[1]), "m: 0 50 0 0, diffs=0\n");
  // The split for three flips is not fixed here; two runs only have to agree.
  EXPECT_EQ(Text(Run("TEST ECC 50 3 0")[1]), Text(Run("TEST ECC 50 3 0")[1]));
  EXPECT_EQ(Text(Run("TEST ECC 20 0 1")[1]), "s: 20 0 0 0, diffs=0\n");
}

TEST_F(RunCmdTest, NoFreeBlockBufferEndsTheToolWithItsText) {
  page_stream held[NAND_BUFFERS];
  // Takes all the block buffers, so that the tool finds none when it asks for one.
  for (page_stream& s : held) Page_buffer_get(&s, nullptr);
  const auto a = Run("TEST ECC 1 1 0");
  ASSERT_EQ(a.size(), 2u);
  // Compared over the full length and not through Text(), because this end text comes without an
  // end byte and Text() would cut off its newline.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a[1].body), a[1].len),
            "Could not open block stream\n");
  // Given back so that tools in later tests find free buffers.
  for (page_stream& s : held) Page_buffer_release(&s);
}

TEST_F(RunCmdTest, TestNeedsALevelZeroConnectionAndEveryCommandALogin) {
  // Level 3 is a login, which is enough for READHIST but not for TEST.
  Db_putval(3, syst_auth_level, 2);
  const auto a = Run("TEST ECC 0 0 0");
  ASSERT_EQ(a.size(), 2u);
  EXPECT_NE(Text(a[1]).find("refused"), std::string::npos);
  EXPECT_EQ(Run("READHIST 1").size(), 3u);  // reading history needs any login

  // Logged out, nothing runs: the echo and the end marker with the reason
  // come at once (a request without reply too).
  Db_putval(7, syst_auth_level, 2);
  // Empties the log, so that the line searched for at the end must come from this request.
  Log_capture_take();
  const auto r = Run("READHIST 1");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].trans, RUN_ECHO);
  EXPECT_EQ(Text(r[0]), "READHIST 1");
  EXPECT_EQ(r[1].trans, RUN_END);
  EXPECT_EQ(Text(r[1]), "refused: needs level 0..6\n");
  EXPECT_EQ(r[1].rcvr, Task_addr(PC, DBIF_TASK_ID));
  EXPECT_TRUE(Sent(RUNQX).empty());
  EXPECT_NE(Log_capture_take().find("refused: a run or file command needs level 0..6 (level 7)"),
            std::string::npos);
}

TEST_F(RunCmdTest, TheReceiverChecksTheOrderAndTheSender) {
  unit_type = JX;
  this_QX_addr = UNIT;
  // Builds an answer by hand as the unit would send it to the PC. The length includes the end
  // byte, and node can be changed to imitate another sender.
  auto make = [](uint8_t trans, const std::string& text, int node = UNIT) {
    msg_buf m{};
    Msg_data_header(&m, FC_RUN_REPLY, Task_addr(node, DBIF_TASK_ID), uint16_t(PC * 256 + 200),
                    trans, Msg_flags(1, 1));
    memcpy(m.body, text.c_str(), text.size() + 1);
    m.len = uint16_t(text.size() + 1);
    return m;
  };
  // Output 2 arrives where 1 is due. That ends the command, so the right number 1 after it is
  // ignored, and so is the end marker.
  std::vector<msg_buf> seq = {make(RUN_ECHO, "test ecc 0 0 0"), make(0, "first\n"),
                              make(2, "skipped\n"), make(1, "late\n"), make(RUN_END, "end\n")};
  Log_capture_take();
  for (const msg_buf& m : seq) Receive_run_reply(&m);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("first\n"), std::string::npos);
  EXPECT_NE(log.find("RUNQX SEQ ERROR (got trans 2, expected trans 1)\n"), std::string::npos);
  EXPECT_EQ(log.find("late"), std::string::npos);  // ignored after the error
  EXPECT_EQ(log.find("end"), std::string::npos);
  // Another node's answers start nothing.
  Receive_run_reply(&seq[0]);
  // The echo has just started a new command, which waits for output 0. This message has that
  // number but comes from node 7, so expect must stay at 0.
  const msg_buf other = make(0, "from elsewhere\n", 7);
  Receive_run_reply(&other);
  EXPECT_EQ(Log_capture_take().find("elsewhere"), std::string::npos);
  EXPECT_EQ(run_cmd_buf.expect, 0);
  // A page number outside the history ends the READHIST.
  const msg_buf echo = make(RUN_ECHO, "READHIST 2009 3");
  Receive_run_reply(&echo);
  msg_buf page = make(0, "");
  // make() left a length of 1 for the empty text; a history page has to come at full length.
  page.len = RUN_TEXT_MAX;
  Receive_run_reply(&page);
  page.trans = 1;
  Receive_run_reply(&page);
  EXPECT_NE(Log_capture_take().find("READHIST page 2010 not stored"), std::string::npos);
  EXPECT_EQ(run_cmd_buf.word[0], 0);
}

}  // namespace
