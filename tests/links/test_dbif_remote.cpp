// The remote window's side of the PC link: the upload of the unit's
// database block by block (made here by the unit's own stream writer), its
// failures, the reset notice of a simulated unit, the codes only the unit
// may send and the answers of nodes and of the unit.
#include <gtest/gtest.h>

#include <cstring>

#include "Database/hooks/hooks.h"
#include "Database/image/db_stream.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_text.h"
#include "links/dbif_receive.h"
#include "links/dde.h"
#include "slib/ktimer.h"
#include "slib/monitor.h"
#include "tests/links/dbif_env.h"

namespace {

using bytes = std::vector<uint8_t>;
constexpr int WINDOW = 100, UNIT = 0;

class DbifRemote : public DbifEnv {
 protected:
  static int& closes() {
    static int n = 0;
    return n;
  }
  static int& fails() {
    static int n = 0;
    return n;
  }
  static int& uconn() {
    static int n = 0;
    return n;
  }
  void SetUp() override {
    DbifEnv::SetUp();
    unit_type = JX;
    this_unit_addr = WINDOW;
    this_QX_addr = UNIT;
    this_QX_connport = 1;
    dde_link = {};
    closes() = 0;
    dde_link.close_application = [] { ++closes(); };
    fails() = 0;
    dde_link.fail_application = [] { ++fails(); };
    // The window's connection entry comes with block 1.
    uconn() = 0;
    dde_link.set_this_uconn = [](int e) { uconn() = e; };
    saved_uconn_ = hook_link.this_uconn;
    hook_link.this_uconn = [] { return uconn(); };
    Dbif_receive_reset();
    edit_state.draw_messagebox = 0;
    MonJXLoad = 1;
    Log_capture_take();
  }
  void TearDown() override {
    MonJXLoad = 0;
    dde_link = {};
    hook_link.this_uconn = saved_uconn_;
    DbifEnv::TearDown();
  }

  int (*saved_uconn_)() = nullptr;

  // A message of the unit (or of node) to this window's task 200.
  static void From_unit(func_code fc, uint8_t cmdret, const bytes& body, uint8_t trans = 0,
                        int node = UNIT) {
    msg_buf* m = New_msg(fc);
    m->sndr = Task_addr(node, DBIF_TASK_ID);
    m->rcvr = Task_addr(WINDOW, DBIF_TASK_ID);
    m->trans = trans;
    m->flags = Msg_flags(1, 1);
    m->cmdret = cmdret;
    m->len = static_cast<uint16_t>(body.size());
    if (!body.empty()) memcpy(m->body, body.data(), body.size());
    Route_message(m);
    Run_pending_tasks();
  }

  // Block 1 of an upload: no identity of note, the unit's file name, CPU
  // type, the connection entry and a clock.
  static bytes Block1(uint8_t cpu, uint8_t entry) {
    bytes b(39, 0);
    memcpy(b.data() + 16, "ZZJJJJJJ", 8);
    b[25] = cpu;
    b[26] = entry;
    return b;
  }

  // The unit's upload stream of everything (release level 0) in blocks, the
  // first block's byte 1 carrying the final block number n + 1.
  static std::vector<bytes> Stream_blocks() {
    static db_stream s;
    uint16_t since = 0;
    EXPECT_EQ(Db_prepare_to_save(&s, 528, SAVE_CHANGES, &since), DB_AOK);
    std::vector<bytes> out;
    for (;;) {
      const int r = Db_save(&s);
      const uint8_t* p = Db_stream_block(&s);
      out.emplace_back(p, p + (r == 0 ? 528 : s.end_position));
      if (r != 0) break;
    }
    out[0][1] = static_cast<uint8_t>(out.size() + 1);
    return out;
  }

  // The acknowledgements (823) the window sent to the unit, as block numbers.
  static std::vector<int> Acks() {
    std::vector<int> out;
    for (const msg_buf& m : Sent(DB_LOAD_TO_JX))
      if (m.rcvr == Task_addr(UNIT, DBIF_TASK_ID)) out.push_back(m.len ? m.body[0] : -1);
    return out;
  }
};

TEST_F(DbifRemote, AnUploadLoadsTheUnitsDatabaseAndARepeatedBlockIsOnlyAcknowledged) {
  Db_puts("Shop", syst_store_name);
  const std::vector<bytes> blocks = Stream_blocks();
  ASSERT_GE(blocks.size(), 2u);
  Db_puts("Other", syst_store_name);

  From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, Block1(0, 3), 1);
  EXPECT_EQ(uconn(), 3);
  From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, blocks[0], 2);
  From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, blocks[0], 2);  // again: not loaded twice
  for (size_t k = 1; k < blocks.size(); ++k)
    From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, blocks[k], static_cast<uint8_t>(k + 2));

  const std::vector<int> acks = Acks();
  ASSERT_EQ(acks.size(), blocks.size() + 2);
  EXPECT_EQ(acks[0], 1);
  EXPECT_EQ(acks[1], 2);
  EXPECT_EQ(acks[2], 2);
  EXPECT_EQ(acks.back(), static_cast<int>(blocks.size()) + 1);
  char name[32] = "";
  Db_gets(name, syst_store_name);
  EXPECT_STREQ(name, "Shop");
  EXPECT_EQ(closes(), 0);
  EXPECT_EQ(db_startup_state.db_is_initialized, 1);
  EXPECT_EQ(edit_state.draw_messagebox, 0);  // no generic device: no box
  // Block 1 set the window's clock: a set-time message to its clock task.
  EXPECT_EQ(Sent(FC_SET_TIME).size(), 1u);
  const std::string log = Log_capture_take();
  EXPECT_NE(log.find("pct=100"), std::string::npos) << log;
}

TEST_F(DbifRemote, DescriptionFilesThatCannotBeLoadedAreNamedInOneBox) {
  // Nodes 3 and 4 use slot 2, node 7 slot 5; neither file is in this window's directory.
  Db_puts("NOFILE.EDF", octl_generic_filename, 2);
  Db_puts("GONE.EDF", octl_generic_filename, 5);
  Db_puts("UNUSED.EDF", octl_generic_filename, 6);
  // The unit holds both files.
  const auto saved = hook_link.load_device_description;
  hook_link.load_device_description = [](int) { return 1; };
  for (int node : {3, 4}) Db_putval(2, octl_generic_file_idx, node);
  Db_putval(5, octl_generic_file_idx, 7);
  hook_link.load_device_description = saved;
  const std::vector<bytes> blocks = Stream_blocks();
  edit_state.draw_messagebox = 0;
  edit_state.erase_messagebox = 0;
  From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, Block1(0, 2), 1);
  for (size_t k = 0; k < blocks.size(); ++k)
    From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, blocks[k], static_cast<uint8_t>(k + 2));
  ASSERT_EQ(db_startup_state.db_is_initialized, 1);
  ASSERT_EQ(edit_state.draw_messagebox, 1);
  const std::string box = edit_state.msgbox.text;
  char line[64];
  snprintf(line, sizeof line, "%-20.20s %-14.14s\n", Alarm_phrase(FPH_Unable_to_load_file),
           "NOFILE.EDF");
  EXPECT_EQ(box.find(line), 0u) << box;
  EXPECT_NE(box.find("GONE.EDF"), std::string::npos) << box;
  EXPECT_EQ(box.find("UNUSED.EDF"), std::string::npos) << box;  // no node uses it
  EXPECT_NE(box.find(Alarm_phrase(FPH_Press_Anykey_to_Continue)), std::string::npos);
  // Any key closes it.
  ASSERT_NE(edit_state.msgbox.answer, nullptr);
  edit_state.msgbox.answer('x');
  EXPECT_EQ(edit_state.erase_messagebox, 1);
  edit_state.draw_messagebox = 0;
}

TEST_F(DbifRemote, ABadBlockFailsTheUploadAndClosesTheWindow) {
  struct row {
    const char* what;
    uint8_t trans;
    bytes body;
    const char* line;
  } rows[] = {
      {"block from the future", 3, bytes(528, 0),
       "Error: Got LOAD_TO_JX block 3, expecting block 1"},
      {"block 1 too short", 1, bytes(38, 0), "Error: LOAD_TO_JX block 1 of 38 bytes"},
      {"entry outside 2..4", 1, Block1(2, 5), "for entry 5 refused"},
  };
  for (const row& r : rows) {
    Dbif_receive_reset();
    fails() = 0;
    runs().clear();
    From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, r.body, r.trans);
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(r.line), std::string::npos) << r.what << "\n" << log;
    // The CPU type byte is not 0: the failure is poked as 116.
    EXPECT_NE(log.find("Sending Percentage( 116 )"), std::string::npos) << r.what;
    EXPECT_EQ(Acks(), std::vector<int>{0}) << r.what;
    EXPECT_EQ(fails(), 1) << r.what;
  }
}

// A window the unit refuses (or whose connection it ends with a notice)
// cannot go on as the unit's: one line with the unit's text, the window
// closes and the run fails, for every reason the unit gives. A notice from
// another node changes nothing.
TEST_F(DbifRemote, ARefusedWindowSaysSoAndTheRunFails) {
  struct row {
    uint8_t code;
    const char* text;
  } rows[] = {
      {103, "This Telvio is already connected to the Velkor"},
      {101, "No available connections on Velkor"},
      {104, "Version Incompatibility"},
      {106, "Connection to Telvio has been lost"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(int(r.code));
    fails() = 0;
    bytes b(1 + strlen(r.text) + 1);
    b[0] = r.code;
    std::memcpy(b.data() + 1, r.text, strlen(r.text) + 1);
    From_unit(FC_ERROR_NOTICE, CMD_WRITE_NOREPLY, b);
    EXPECT_EQ(Log_capture_take(), "Connection to unit 0 ended: " + std::string(r.text) +
                                      " (error " + std::to_string(r.code) + ")\n");
    EXPECT_EQ(fails(), 1);
  }
  fails() = 0;
  From_unit(FC_ERROR_NOTICE, CMD_WRITE_NOREPLY, {103, 'x', 0}, 0, 105);
  EXPECT_EQ(fails(), 0);
  EXPECT_NE(Log_capture_take().find("fc 32778 from node 105 refused"), std::string::npos);
  // The unit's text is outside text: escaped, never a line of its own.
  From_unit(FC_ERROR_NOTICE, CMD_WRITE_NOREPLY, {101, 'a', '\n', 'b', 0});
  EXPECT_EQ(Log_capture_take(), "Connection to unit 0 ended: a\\x0ab (error 101)\n");
}

TEST_F(DbifRemote, AFinalBlockNumberOutsideTheRingIsABadBlock) {
  From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, Block1(0, 2), 1);
  Log_capture_take();
  for (uint8_t final_block : {1, 251}) {
    bytes b(528, 0);
    b[1] = final_block;
    runs().clear();
    From_unit(LOAD_TO_JX, CMD_WRITE_NOREPLY, b, 2);
    EXPECT_EQ(Acks(), std::vector<int>{0}) << int(final_block);
    // A simulated unit (CPU type 0): no percentage on failure.
    EXPECT_EQ(Log_capture_take().find("Sending Percentage"), std::string::npos);
    Dbif_receive_reset();
    dbif_state.dbif_last_block = 1;
  }
}

// The status line is sampled every tick while the window waits.
std::vector<std::string>& Shown() {
  static std::vector<std::string> v;
  return v;
}
int sampler = -1;
void Sample(int) {
  if (Shown().empty() || Shown().back() != screen_state.top_line_msg)
    Shown().push_back(screen_state.top_line_msg);
  Timer_start(sampler, 1);
}

TEST_F(DbifRemote, AResetNoticeOfASimulatedUnitReconnects) {
  Shown().clear();
  ASSERT_EQ(Timer_create(&sampler, 0, Sample), 0);
  Timer_start(sampler, 1);
  Db_putval(0, syst_QX_cpu_type);
  dbif_state.dbif_last_block = 7;
  From_unit(FC_DB_CLEARED, CMD_WRITE_NOREPLY, {60});
  Timer_delete(sampler);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Waiting for SIM QX to RESET...",
                                               "Re-uploading the SIM QX database..."}));
  EXPECT_EQ(Sent(FC_RESET_NOTICE).size(), 1u);
  ASSERT_EQ(Sent(FC_CONNECT).size(), 1u);
  EXPECT_EQ(Sent(FC_CONNECT)[0].rcvr, Task_addr(UNIT, DBIF_TASK_ID));
  EXPECT_EQ(dbif_state.dbif_last_block, 0);
  EXPECT_STREQ(screen_state.top_line_msg, "");

  // A real unit's notice is an unknown code here.
  Db_putval(2, syst_QX_cpu_type);
  runs().clear();
  From_unit(FC_DB_CLEARED, CMD_WRITE_NOREPLY, {60});
  EXPECT_TRUE(Sent(FC_CONNECT).empty());
  EXPECT_NE(Log_capture_take().find("UNKNOWN WRITE FNC CODE (259)"), std::string::npos);
}

TEST_F(DbifRemote, OnlyTheUnitEndsTheWindowOrPutsIntoIt) {
  From_unit(FC_DISCONNECT, CMD_WRITE_NOREPLY, {}, 0, 105);
  EXPECT_EQ(closes(), 0);
  EXPECT_NE(Log_capture_take().find("fc 814 from node 105 refused"), std::string::npos);
  const bytes e = {uint8_t(refr_num_of_sctn_groups), uint8_t(refr_num_of_sctn_groups >> 8), 0, 4};
  From_unit(GLPUT, CMD_WRITE_NOREPLY, e, 0, 105);
  EXPECT_NE(Db_getval(refr_num_of_sctn_groups), 4);
  From_unit(GLPUT, CMD_WRITE_NOREPLY, e);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 4);
  From_unit(FC_DISCONNECT, CMD_WRITE_NOREPLY, {});
  EXPECT_EQ(closes(), 1);
}

// The window's own global puts go to the unit, but how the window's keys
// move its cursor is the window program's setting: it stays here.
TEST_F(DbifRemote, TheWindowsNavigationSettingsStayWithIt) {
  Gl_putval(1, syst_arrow_nav);
  Gl_putval(1, syst_enter_nav);
  Gl_putval(42, syst_uconn_vals, 2, 2);
  Send_glput();
  Run_pending_tasks();
  auto out = Sent(GLPUT);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].rcvr, Task_addr(UNIT, DBIF_TASK_ID));
  const bytes body = Body(out[0]);
  ASSERT_GE(body.size(), 3u);
  EXPECT_EQ(body[0] | body[1] << 8, syst_uconn_vals) << "the only entry left";
  EXPECT_EQ(body.size(), 3u + 4 + 1) << "two indices and a byte";
  // Only the navigation settings: nothing goes.
  runs().clear();
  Gl_putval(0, syst_arrow_nav);
  Send_glput();
  Run_pending_tasks();
  EXPECT_TRUE(Sent(GLPUT).empty());
}

TEST_F(DbifRemote, UnknownCodesAndAnswersAreLogged) {
  struct row {
    func_code fc;
    uint8_t cmdret, trans;
    const char* line;
  } rows[] = {
      {FC_DB_RESET, CMD_WRITE_NOREPLY, 0, "UNKNOWN WRITE FNC CODE (830)"},
      {FC_RT, 33, 1, "ERROR from RTC (READRTC denied): 33\n"},
      {FC_RT, 34, 2, "ERROR from RTC (WRITERTC denied): 34\n"},
      {FC_RT, RET_OK, 2, "WRITERTC request was successful\n"},
      {FC_ZMX, 33, 1, "ERROR from MIREX (READZMX denied): 33\n"},
      {DB_LOCAL_TO_JX, RET_OK, 0, "READQX request to Unit 0 was successfully returned\n"},
      {Fc_of_wire(999), 40, 0, "UNKNOWN CMDRET CODE(40): fnc=999"},
  };
  for (const row& r : rows) {
    dbif_state.bad_msg_count = 0;
    From_unit(r.fc, r.cmdret, {}, r.trans);
    const std::string log = Log_capture_take();
    EXPECT_NE(log.find(r.line), std::string::npos) << r.fc << " " << int(r.cmdret) << "\n" << log;
  }
  // The unit's start of its data flow is heard without a line, from the
  // unit; from anyone else it is refused like any of the unit's notices.
  dbif_state.bad_msg_count = 0;
  From_unit(TELVIO_START_DATAFLOW, CMD_WRITE_NOREPLY, {});
  EXPECT_EQ(Log_capture_take(), "");
  From_unit(TELVIO_START_DATAFLOW, CMD_WRITE_NOREPLY, {}, 0, 105);
  EXPECT_NE(Log_capture_take().find("fc 32776 from node 105 refused"), std::string::npos);
  // A denied read shows the unit's text, cut at the body's end.
  From_unit(DB_LOCAL_TO_JX, 33, {'N', 'o', 'p', 'e', '!'});
  EXPECT_NE(Log_capture_take().find("was denied:\n   Nope"), std::string::npos);
}

}  // namespace
