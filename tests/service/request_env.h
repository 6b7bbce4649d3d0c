// Console tests that look at the messages commands route: every task row
// records what it receives (a copy) and frees it.
#pragma once
#include <cstring>
#include <vector>

#include "console_test_env.h"
#include "slib/kernel.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"

class Request_test : public Console_test {
 protected:
  static std::vector<msg_buf>& routed() {
    static std::vector<msg_buf> r;
    return r;
  }
  static void Recording_task(msg_buf* msg) {
    routed().push_back(*msg);
    Free_buffer(msg, Current_task_id());
  }
  void SetUp() override {
    Console_test::SetUp();
    memcpy(saved_table_, task_table, sizeof task_table);
    Tasking_reset();
    for (int row = 1; row < NUM_TASK_ROWS; ++row) Set_task_procedure(row, Recording_task);
    routed().clear();
    live_ = Msgbuf_live_count();
  }
  void TearDown() override {
    Tasking_reset();
    EXPECT_EQ(Msgbuf_live_count(), live_) << "message buffers leaked";
    memcpy(task_table, saved_table_, sizeof task_table);
    this_unit_addr = this_QX_addr = this_QX_connport = 0;
    router_link.serves_pc_requests = false;
    Console_test::TearDown();
  }
  // The remote-window role, talking to unit 5 over link 2.
  static void Remote_window() {
    unit_type = JX;
    this_unit_addr = 101;
    this_QX_addr = 5;
    this_QX_connport = 2;
  }
  // Runs a command text and every task it made pending; the messages routed.
  std::vector<msg_buf> Sent(const std::string& text, bool expect_ok = true) {
    routed().clear();
    Run(text, expect_ok);
    while (tasking.task_queue_len > 0 && Run_pending_task()) {
    }
    return routed();
  }
  static std::vector<uint16_t> Words(const msg_buf& m) {
    std::vector<uint16_t> w(m.len / 2);
    for (size_t i = 0; i < w.size(); i++) memcpy(&w[i], m.body + 2 * i, 2);
    return w;
  }

 private:
  task_def saved_table_[NUM_TASK_ROWS];
  int live_ = 0;
};
