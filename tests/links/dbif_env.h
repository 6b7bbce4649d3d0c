// Test environment of the database-interface task in the unit role: a
// database at its defaults (stored version 2101), the task started, the
// global-put links installed, and every other task a recorder, so what the
// unit sends to the PCs and to its own screen task can be read back.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/engine/sram.h"
#include "Database/pnums.h"
#include "Mmi/act/login.h"
#include "Mmi/text/phrases.h"
#include "links/dbif_task.h"
#include "links/dde_conv.h"
#include "links/glput.h"
#include "slib/phrase.h"
#include "tests/slib/db_task_env.h"

class DbifEnv : public Db_task_test {
 protected:
  static constexpr int VERSION = 2101;

  void SetUp() override {
    Db_task_test::SetUp();
    this_unit_addr = this_QX_addr = 0;
    Sram_set_version(VERSION);
    phrase_reader = Phrase_text_current;
    Install_recorders();
    Dbif_install_task();
    Glput_install_links();
    Send_start(DBIF_TASK_ID);
    runs().clear();
    Log_capture_take();
  }
  void TearDown() override {
    Drain_block_ring();
    Drain_pending_ring();
    if (dbif_state.dbif_end_notice) Free_buffer(dbif_state.dbif_end_notice, DBIF_TASK_ID);
    Dbif_state_reset();
    Dde_set_peer_units("");
    phrase_reader = nullptr;
    Db_task_test::TearDown();
  }

  // A message from node (link 1 unless given) to this unit's task 200.
  static void From(int node, func_code fc, uint8_t cmdret, const std::vector<uint8_t>& body,
                   uint8_t trans = 0, int link = 1, task_id task = DBIF_TASK_ID) {
    msg_buf* m = New_msg(fc);
    m->sndr = Task_addr(node, DBIF_TASK_ID);
    m->rcvr = Task_addr(this_unit_addr, task);
    m->trans = trans;
    m->flags = Msg_flags(link, 1);
    m->cmdret = cmdret;
    m->len = static_cast<uint16_t>(body.size());
    if (!body.empty()) memcpy(m->body, body.data(), body.size());
    Route_message(m);
    Run_pending_tasks();
  }
  // What the recorders received with function code fc.
  static std::vector<msg_buf> Sent(func_code fc) {
    std::vector<msg_buf> out;
    for (const Task_run& r : runs())
      if (r.copy.fc == fc) out.push_back(r.copy);
    return out;
  }
  static std::vector<uint8_t> Body(const msg_buf& m) {
    return std::vector<uint8_t>(m.body, m.body + m.len);
  }
  static int Tf(int k) { return Db_getval(info_test_flag, k); }
  static int Entry(int slot) { return Db_getval(syst_uconn_info, slot + 1); }

  // A PC holding slot 1 on link 1 after its upload (no transfer busy),
  // logged out unless a level is given.
  static void Connected(int node, int slot = 1, int link = 1, int level = 7) {
    Db_putval(node % 100 + (link ? link : 4) * 20, syst_uconn_info, slot + 1);
    Db_putval(level, syst_auth_level, slot + 1);
  }

  // Seconds of unit time pass, with the loop running so timers fire.
  void Pass(int seconds) {
    for (int s = 0; s < seconds; ++s) {
      Db_raw_put(syst_current_on_sec, Db_raw_get(syst_current_on_sec) + 1);
      Run_message_loop_for(1000);
      Run_pending_tasks();
    }
  }

  // A connect (821) with version from node on link 1.
  static void Connect(int node, uint32_t version, uint8_t trans = 7) {
    std::vector<uint8_t> b(4);
    memcpy(b.data(), &version, 4);
    From(node, FC_CONNECT, CMD_WRITE_NOREPLY, b, trans);
  }
  // The acknowledgement of block b (block 1 with release level rl).
  static void Ack(int node, int b, int rl = 0) {
    if (b == 1) From(node, DB_LOAD_TO_JX, CMD_WRITE_NOREPLY, {1, uint8_t(rl), uint8_t(rl >> 8)});
    else From(node, DB_LOAD_TO_JX, CMD_WRITE_NOREPLY, {uint8_t(b)});
  }
  // A whole upload to node: connect, every block acknowledged.
  void Upload(int node) {
    Connect(node, VERSION);
    Ack(node, 1);
    for (int guard = 0; Dbif_busy() && guard < 300; ++guard)
      Ack(node, dbif_state.dbif_expect_block);
  }
};
