// The database-interface task in the unit role: connection slots, connects
// and the database upload, the deadlines on the unit's clock (keep-alive,
// silence, resends), and the answers of the unit side of the PC link.
#include <gtest/gtest.h>

#include "Database/image/db_startup.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "links/dde_conv.h"
#include "links/quill_server.h"
#include "platform/ipc.h"
#include "tests/links/dbif_env.h"

namespace {

using bytes = std::vector<uint8_t>;

class Dbif : public DbifEnv {};

TEST_F(Dbif, FindUconnReadsTheSlotsAndRearmClearsWithoutPcs) {
  Db_putval(85, syst_uconn_info, 2);  // node 105 on link 0 (stored as 4)
  Db_putval(25, syst_uconn_info, 4);  // node 105 on link 1
  const struct {
    int node, link, slot;
  } rows[] = {{105, 0, 1}, {105, 1, 3}, {110, 0, 0}, {99, 0, 0}, {105, 2, 0}, {105, 4, 0}};
  for (const auto& r : rows)
    EXPECT_EQ(Find_uconn(r.node, r.link), r.slot) << r.node << " " << r.link;

  Db_putval(255, syst_uconn_info, 2);
  Db_putval(255, syst_uconn_info, 4);
  ASSERT_EQ(Db_getval(syst_num_of_connected_units), 1);
  Dbif_retry_timer(DL_SILENCE);
  Dbif_retry_timer(DL_KEEPALIVE);
  Retry_rearm();
  for (int k = 0; k < 4; ++k) EXPECT_EQ(dbif_state.dbif_deadline[k], DBIF_NO_DEADLINE) << k;
  EXPECT_EQ(dbif_state.dbif_earliest, -DBIF_NO_DEADLINE);
}

TEST_F(Dbif, ConnectRequestsAreAcceptedOrRefusedWithTheirNotice) {
  // Accepted: 2105 and 2101 divide to the same version.
  Connect(101, 2105, 9);
  ASSERT_EQ(Sent(TELVIO_START_DATAFLOW).size(), 1u);
  EXPECT_EQ(Sent(TELVIO_START_DATAFLOW)[0].rcvr, 101 * 256 + 200);
  EXPECT_EQ(Sent(TELVIO_START_DATAFLOW)[0].trans, 9);
  const auto blocks = Sent(LOAD_TO_JX);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].trans, 1);
  EXPECT_EQ(blocks[0].len, 39);
  EXPECT_EQ(blocks[0].body[26], 2);  // the entry given to the PC
  EXPECT_EQ(Entry(1), 21);           // link 1 x 20 + node 101 mod 100
  EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
  EXPECT_EQ(dbif_state.dbif_busy_slot, 1);
  ASSERT_EQ(Sent(FC_BUSY_NOTICE).size(), 1u);
  EXPECT_EQ(Addr_task(Sent(FC_BUSY_NOTICE)[0].rcvr), MMIT_TASK_ID);

  struct row {
    const char* what;
    int node;
    uint32_t version;
    int code;
    const char* text;
  } rows[] = {
      {"version 2111", 102, 2111, 104, "Version Incompatibility"},
      {"while another PC uploads", 102, 2101, 101, "No available connections on Velkor"},
      {"a node outside 100..109", 115, 2101, 101, "No available connections on Velkor"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    runs().clear();
    Connect(r.node, r.version);
    const auto notices = Sent(FC_ERROR_NOTICE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].body[0], r.code);
    EXPECT_STREQ(reinterpret_cast<const char*>(notices[0].body + 1), r.text);
    EXPECT_EQ(notices[0].len, strlen(r.text) + 2);
    EXPECT_EQ(notices[0].rcvr, r.node * 256 + 200);
    EXPECT_EQ(Find_uconn(r.node, 1), 0);
    EXPECT_TRUE(Sent(LOAD_TO_JX).empty());
  }
  // The upload ends; the same PC connecting again already holds a slot.
  Ack(101, 1);
  for (int guard = 0; Dbif_busy() && guard < 300; ++guard) Ack(101, dbif_state.dbif_expect_block);
  ASSERT_FALSE(Dbif_busy());
  runs().clear();
  Connect(101, 2101);
  ASSERT_EQ(Sent(FC_ERROR_NOTICE).size(), 1u);
  EXPECT_EQ(Sent(FC_ERROR_NOTICE)[0].body[0], 103);
}

// A PC whose process died in the middle of its upload holds nothing: the
// end of the conversation that spoke for its node ends its connection as
// its disconnect (814) would, with one line, and the next window of that
// node connects at once.
TEST_F(Dbif, ASlotIsFreedWhenTheConversationOfItsNodeEnds) {
  static bool open_conv[8];
  dde_conv_open = [](int h) { return h > 0 && h < 8 && open_conv[h]; };
  Dde_conv_reset();
  open_conv[3] = open_conv[4] = true;
  ASSERT_TRUE(Dde_bind_node(100, 3));
  ASSERT_TRUE(Dde_bind_node(102, 4));
  Connect(100, VERSION);
  ASSERT_EQ(Find_uconn(100, 1), 1);
  ASSERT_TRUE(Dbif_busy()) << "in the middle of its upload";
  Connected(102, 2);
  Log_capture_take();
  open_conv[3] = false;
  DdeCallback(IPC_XTYP_DISCONNECT, 0, 3, "", "", nullptr, 0);
  Run_pending_tasks();
  EXPECT_EQ(Entry(1), 255);
  EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
  EXPECT_FALSE(Dbif_busy());
  EXPECT_EQ(Find_uconn(102, 1), 2) << "another node's slot stays";
  EXPECT_NE(Log_capture_take().find("Connection of node 100 (link 1) ended: its conversation has "
                                    "gone\n"),
            std::string::npos);
  // The next window of node 100 is taken at once.
  runs().clear();
  open_conv[5] = true;
  ASSERT_TRUE(Dde_bind_node(100, 5));
  Connect(100, VERSION);
  EXPECT_TRUE(Sent(FC_ERROR_NOTICE).empty());
  EXPECT_EQ(Find_uconn(100, 1), 1);
  dde_conv_open = Ipc_conv_open;
  Dde_conv_reset();
}

TEST_F(Dbif, UploadSendsEachBlockAfterTheAcknowledgementOfTheOneBefore) {
  Connect(101, VERSION);
  runs().clear();
  Ack(101, 1);
  const int final_block = dbif_state.dbif_final_block;
  ASSERT_GE(final_block, 2);
  EXPECT_EQ(Db_getval(quik_upload_info, 10), final_block);
  auto blocks = Sent(LOAD_TO_JX);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].trans, 2);
  EXPECT_EQ(blocks[0].body[1], final_block);  // the stream's mode byte carries the final block
  EXPECT_EQ(Sent(FC_BUSY_END).size(), 1u);
  // A repeated acknowledgement is ignored; then each block in turn.
  Ack(101, 1);
  EXPECT_EQ(Sent(LOAD_TO_JX).size(), 1u);
  for (int b = 2; b < final_block; ++b) {
    Ack(101, b);
    blocks = Sent(LOAD_TO_JX);
    ASSERT_EQ(blocks.back().trans, b + 1);
    EXPECT_EQ(blocks.back().len, b + 1 < final_block ? 528 : blocks.back().len);
  }
  Ack(101, final_block);
  EXPECT_FALSE(Dbif_busy());
  EXPECT_EQ(Tf(TF_BUSY), 0);
  EXPECT_EQ(Tf(TF_QUEUED), 0);
  EXPECT_EQ(Entry(1), 21);
  // The connection is now supervised.
  EXPECT_LT(dbif_state.dbif_deadline[DL_SILENCE], DBIF_NO_DEADLINE);
  EXPECT_LT(dbif_state.dbif_deadline[DL_KEEPALIVE], DBIF_NO_DEADLINE);
}

TEST_F(Dbif, AnAcknowledgementFromTheFutureEndsTheUpload) {
  Connect(101, VERSION);
  Ack(101, 1);
  ASSERT_GE(dbif_state.dbif_final_block, 3);
  runs().clear();
  Ack(101, 3);  // block 2 is expected
  ASSERT_EQ(Sent(FC_ERROR_NOTICE).size(), 1u);
  EXPECT_EQ(Sent(FC_ERROR_NOTICE)[0].body[0], 107);
  EXPECT_EQ(Sent(FC_DISCONNECT).size(), 1u);
  EXPECT_EQ(Entry(1), 255);
  EXPECT_FALSE(Dbif_busy());
  EXPECT_EQ(Tf(TF_UNEXPECTED_ACK), 1);
  EXPECT_NE(Log_capture_take().find("Error: Unexpected DB_LOAD_TO_JX block: 3 (s.b. 2)"),
            std::string::npos);
}

TEST_F(Dbif, ASilentPcIsDroppedAndAConnectedOneHearsKeepAlives) {
  Upload(101);
  ASSERT_EQ(Entry(1), 21);
  runs().clear();
  // The PC keeps quiet: keep-alives every 30 s, dropped at the second silence
  // check (its flag was set by the end of the upload).
  Pass(235);
  EXPECT_EQ(Entry(1), 21);
  Pass(10);
  EXPECT_EQ(Sent(FC_KEEP_ALIVE).size(), 7u);  // at 30..210 s; at 240 s it is dropped first
  const auto notices = Sent(FC_ERROR_NOTICE);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].body[0], 106);
  EXPECT_EQ(Sent(FC_DISCONNECT).size(), 1u);
  EXPECT_EQ(Entry(1), 255);
  EXPECT_EQ(Db_getval(syst_auth_level, 2), 7);
  EXPECT_EQ(Tf(TF_DROPPED_SILENT), 1);
  EXPECT_NE(Log_capture_take().find(
                "Connection of node 101 (link 1) ended: no frame from it for a whole period of "
                "120 s\n"),
            std::string::npos);
}

// Any frame of a connected PC is a sign of life: one that only reads, once
// a minute and never a keep-alive, keeps its connection.
TEST_F(Dbif, APcThatOnlyReadsKeepsItsConnection) {
  Upload(101);
  ASSERT_EQ(Entry(1), 21);
  bytes v(12, 0);
  v[PV_FORM] = FORM_BYTE;
  v[PV_PNUM] = 1001 & 0xFF;
  v[PV_PNUM + 1] = 1001 >> 8;
  runs().clear();
  Log_capture_take();
  for (int minute = 0; minute < 6; ++minute) {
    Pass(60);
    From(101, FC_PARAM_STATUS, CMD_READ, v);
  }
  EXPECT_EQ(Entry(1), 21);
  EXPECT_TRUE(Sent(FC_ERROR_NOTICE).empty());
  EXPECT_EQ(Tf(TF_DROPPED_SILENT), 0);
  EXPECT_EQ(Log_capture_take().find("ended"), std::string::npos);
}

TEST_F(Dbif, AnUnacknowledgedBlockIsResentThreeTimesThenTheUploadEnds) {
  Connect(101, VERSION);
  runs().clear();
  Pass(19);
  EXPECT_TRUE(Sent(LOAD_TO_JX).empty());
  Pass(2);
  ASSERT_EQ(Sent(LOAD_TO_JX).size(), 1u);
  Pass(40);
  EXPECT_EQ(Sent(LOAD_TO_JX).size(), 3u);
  EXPECT_TRUE(Sent(FC_KEEP_ALIVE).empty());  // none to the slot that uploads
  EXPECT_EQ(Tf(TF_RESENDS), 3);
  Pass(20);
  EXPECT_EQ(Sent(LOAD_TO_JX).size(), 3u);
  ASSERT_EQ(Sent(FC_ERROR_NOTICE).size(), 1u);
  EXPECT_EQ(Sent(FC_ERROR_NOTICE)[0].body[0], 106);
  EXPECT_EQ(Sent(FC_DISCONNECT).size(), 1u);
  EXPECT_EQ(Tf(TF_ABANDONED), 1);
  EXPECT_EQ(Entry(1), 255);
  EXPECT_FALSE(Dbif_busy());
}

TEST_F(Dbif, ReadsAndWritesAreAnsweredInTheirBuffer) {
  Connected(101);
  Db_putval(0, syst_auth_level, 2);
  // 815 with no units configured: no receiver, no body.
  Db_raw_put(syst_num_of_velkors, 0);
  From(101, FC_UNIT_LIST, CMD_READ, {});
  ASSERT_EQ(Sent(FC_UNIT_LIST).size(), 1u);
  EXPECT_EQ(Sent(FC_UNIT_LIST)[0].cmdret, RET_NO_RECEIVER);
  EXPECT_EQ(Sent(FC_UNIT_LIST)[0].len, 0);
  // 810 {1, 9}: language 9 is none; the read changes no setting.
  Db_putval(3, syst_language_pm);
  Db_putval(2, syst_language_quill);
  From(101, FC_UNIT_INFO, CMD_READ, {1, 9});
  From(101, FC_UNIT_INFO, CMD_READ, {});
  EXPECT_EQ(Db_getval(syst_language_pm), 3);
  EXPECT_EQ(Db_getval(syst_language_quill), 2);
  ASSERT_EQ(Sent(FC_UNIT_INFO).size(), 2u);
  EXPECT_EQ(Sent(FC_UNIT_INFO)[0].len, 102 + 20);  // ten blanks, each with "$"
  // 828 read of 1001: the program's version, 16 bytes whatever the form.
  bytes v(12, 0);
  v[PV_FORM] = FORM_BYTE;
  v[PV_PNUM] = 1001 & 0xFF;
  v[PV_PNUM + 1] = 1001 >> 8;
  From(101, FC_PARAM_STATUS, CMD_READ, v);
  ASSERT_EQ(Sent(FC_PARAM_STATUS).size(), 1u);
  EXPECT_EQ(Sent(FC_PARAM_STATUS)[0].len, 16);
  EXPECT_EQ(Sent(FC_PARAM_STATUS)[0].rcvr, 101 * 256 + 200);
  // 828 write with reply code 2: stored, nothing answered.
  bytes w = {FORM_BYTE,
             0,
             refr_num_of_sctn_groups & 0xFF,
             refr_num_of_sctn_groups >> 8,
             0,
             0,
             1,
             0,
             1,
             0,
             1,
             0,
             3};
  runs().clear();
  From(101, FC_PARAM_STATUS, CMD_WRITE_NOREPLY, w);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
  EXPECT_TRUE(Sent(FC_PARAM_STATUS).empty());
  // A wrong length answers 6 and stores nothing.
  w.push_back(0);
  w[12] = 4;
  From(101, FC_PARAM_STATUS, CMD_WRITE, w);
  ASSERT_EQ(Sent(FC_PARAM_STATUS).size(), 1u);
  EXPECT_EQ(Sent(FC_PARAM_STATUS)[0].cmdret, 6);
  EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 3);
}

// A PC's 810 with a language chooses the language of its own request-server
// answers (880), until its connection ends; other PCs keep the settings'.
TEST_F(Dbif, AUnitInformationReadChoosesTheLanguageOfItsOwnPcOnly) {
  Db_putval(0, syst_language_quill);
  Db_putval(0, syst_language_pm);
  Connected(101, 1);
  Connected(102, 2);
  // Sub-code 1 (the unit's identity) of unit 0, answered in quill_lang.
  const bytes identity = {0, 0, 8, 0, 1, 0, 0, 0};
  const struct {
    const char* what;
    int node;
    bytes info;  // an 810 of node 101 before, none when empty
    int lang;    // of the answer to node's 880
  } rows[] = {
      {"Spanish chosen", 101, {0, 2}, 2},
      {"another PC", 102, {}, 0},
      {"a second choice (6 is the settings' French)", 101, {1, 6}, 4},
      {"a bad number is English", 101, {1, 9}, 0},
  };
  for (const auto& r : rows) {
    if (!r.info.empty()) From(r.node == 102 ? 101 : r.node, FC_UNIT_INFO, CMD_READ, r.info);
    quill_state.quill_lang = 99;
    From(r.node, FC_QUILL, CMD_WRITE, identity);
    EXPECT_EQ(quill_state.quill_lang, r.lang) << r.what;
  }
  From(101, FC_UNIT_INFO, CMD_READ, {0, 3});
  From(101, FC_DISCONNECT, CMD_WRITE_NOREPLY, {});
  Connected(101, 1);
  From(101, FC_QUILL, CMD_WRITE, identity);
  EXPECT_EQ(quill_state.quill_lang, 0) << "a choice ends with its connection";
  EXPECT_EQ(Db_getval(syst_language_quill), 0);
  EXPECT_EQ(Db_getval(syst_language_pm), 0);
}

TEST_F(Dbif, UnknownCodesAreReturnedAndOnlyTheFirstTenLogged) {
  Dde_set_peer_units("3");
  for (int k = 1; k <= 11; ++k) {
    runs().clear();
    From(3, Fc_of_wire(950), CMD_WRITE, {uint8_t(k)});  // a peer unit
    ASSERT_EQ(Sent(Fc_of_wire(950)).size(), 1u) << k;
    const std::string log = Log_capture_take();
    EXPECT_EQ(log.find("UNKNOWN WRITE FNC CODE (950)") != std::string::npos, k <= 10) << k;
  }
}

TEST_F(Dbif, AClearNamesWhoAskedForIt) {
  struct row {
    int node;
    const char* reason;
  } rows[] = {{0, "DB cleared (via back door of Velkor)"},
              {101, "DB cleared (via JX at addr 101)"}};
  Connected(101);
  Db_putval(0, syst_auth_level, 2);  // level 0 may clear
  for (const row& r : rows) {
    runs().clear();
    Db_putval(7, refr_num_of_sctn_groups);
    Log_capture_take();
    From(r.node, FC_DB_CLEAR, CMD_WRITE_NOREPLY, {});
    // A clear from the link is in the log with who asked and at what level.
    EXPECT_EQ(Log_capture_take().find("DBIF: fc=825 from 101.200 (link 1) accepted: level 0\n") !=
                  std::string::npos,
              r.node == 101);
    // The outcome the image keeps (cut to its field).
    const std::string prev = Sram_text(SRAM_PREV_MSG, DB_OUTCOME_MAX + 1);
    const std::string want = std::string(r.reason).substr(0, DB_OUTCOME_MAX);
    EXPECT_TRUE(prev == want || Sram_bootup_msg() == want) << prev << " / " << Sram_bootup_msg();
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), 0) << r.node;
    EXPECT_EQ(Entry(1), 21);  // the connection stays
    ASSERT_EQ(Sent(FC_RESET_NOTICE).size(), 1u);
    EXPECT_EQ(Sent(FC_DB_CLEARED_DONE).size(), 1u);
    Db_putval(0, syst_auth_level, 2);
  }
}

// A clear or a reset from a PC: the screen task hears of it at once, the
// PCs two seconds later (the screen has shown the notice), and a clear takes
// the database a second after that; until then the settings are there.
TEST_F(Dbif, AClearOrResetGivesTheScreenItsTimeBeforeThePcsAndTheClear) {
  struct arrival {
    func_code fc;
    uint32_t at;
    int32_t groups;  // refr_num_of_sctn_groups when it arrived
  };
  static std::vector<arrival> arrivals;
  for (int id = 200; id <= 237; ++id)
    actions()[id] = [](msg_buf* m) {
      arrivals.push_back({m->fc, Tick_count_ms(), Db_getval(refr_num_of_sctn_groups)});
    };
  const struct {
    func_code fc, notice;
    int32_t groups_after;  // -1: a reset keeps what the image holds
  } rows[] = {{FC_DB_CLEAR, FC_DB_CLEARED_DONE, 0}, {FC_DB_RESET, FC_DB_CLEARED, -1}};
  Connected(101);
  for (const auto& r : rows) {
    SCOPED_TRACE(Fc_wire(r.fc));
    Db_putval(0, syst_auth_level, 2);  // level 0 may clear and reset
    Db_putval(3, refr_num_of_sctn_groups);
    arrivals.clear();
    const uint32_t start = Tick_count_ms();
    From(101, r.fc, CMD_WRITE_NOREPLY, {});
    const uint32_t end = Tick_count_ms();
    const arrival* screen = nullptr;
    const arrival* pc = nullptr;
    for (const arrival& a : arrivals) {
      if (a.fc == FC_RESET_NOTICE) screen = &a;
      if (a.fc == r.notice) pc = &a;
    }
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(pc, nullptr);
    EXPECT_LT(screen->at - start, 100u);
    EXPECT_GE(pc->at - screen->at, 2000u);
    if (r.groups_after < 0) continue;
    EXPECT_EQ(pc->groups, 3);
    EXPECT_GE(end - pc->at, 1000u);
    EXPECT_EQ(Db_getval(refr_num_of_sctn_groups), r.groups_after);
  }
}

}  // namespace
