// Test environment of the kernel: a virtual clock, a clean host loop, the
// scheduler reset, a recording database behind the kernel's parameter access,
// and task procedures that record what ran.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"

// Parameters as the kernel sees them: a map from (parameter, i1, i2).
struct Kernel_test_db {
  static std::map<std::tuple<int, int, int>, int32_t>& values() {
    static std::map<std::tuple<int, int, int>, int32_t> v;
    return v;
  }
  static std::vector<std::tuple<int, int, int, int32_t>>& gl_puts() {
    static std::vector<std::tuple<int, int, int, int32_t>> v;
    return v;
  }
  static int32_t get(int kp, int i1, int i2) {
    auto it = values().find({kp, i1, i2});
    return it == values().end() ? 0 : it->second;
  }
  static void put(int kp, int i1, int i2, int32_t v) { values()[{kp, i1, i2}] = v; }
  static void gl_put(int kp, int i1, int i2, int32_t v) {
    gl_puts().emplace_back(kp, i1, i2, v);
    put(kp, i1, i2, v);
  }
  static const kernel_db_access* access() {
    static const kernel_db_access a{get, put, gl_put};
    return &a;
  }
  static int32_t& at(kernel_parm kp, int i1 = 0, int i2 = 0) { return values()[{kp, i1, i2}]; }
};

// A code in a test's failure line: its number.
inline std::ostream& operator<<(std::ostream& os, func_code fc) { return os << Fc_wire(fc); }

// What the recording task procedures saw.
struct Task_run {
  int id;  // Current_task_id() inside the procedure
  func_code fc;
  int depth;     // tasking.task_stack_len inside the procedure
  msg_buf copy;  // the message as received
};

class Kernel_test : public ::testing::Test {
 protected:
  static std::vector<Task_run>& runs() {
    static std::vector<Task_run> r;
    return r;
  }
  // Extra work a recording procedure does for a given task id before it frees.
  static std::map<int, std::function<void(msg_buf*)>>& actions() {
    static std::map<int, std::function<void(msg_buf*)>> a;
    return a;
  }
  static void Recording_task(msg_buf* msg) {
    const int id = Task_byte(Current_task_id());
    runs().push_back(Task_run{id, msg->fc, tasking.task_stack_len, *msg});
    auto it = actions().find(id);
    if (it != actions().end()) it->second(msg);
    Free_buffer(msg, Task_of_byte(id));
  }

  void SetUp() override {
    memcpy(saved_table_, task_table, sizeof task_table);
    Clock_use_virtual(true, 1238335507);  // 2009-03-29 14:05:07 local
    Loop_reset();
    Log_capture(true);
    Log_capture_take();
    ok_to_access_db = 0;
    Kernel_db_install(nullptr);
    Kernel_test_db::values().clear();
    Kernel_test_db::gl_puts().clear();
    unit_type = QX;
    this_unit_addr = 0;
    this_QX_addr = 0;
    this_QX_connport = 0;
    rs485_or_eth485 = 1;
    Tasking_reset();
    Init_buffer_stats();
    runs().clear();
    actions().clear();
    live_at_start_ = Msgbuf_live_count();
  }

  void TearDown() override {
    Tasking_reset();
    EXPECT_EQ(Msgbuf_live_count(), live_at_start_) << "message buffers leaked";
    actions().clear();
    memcpy(task_table, saved_table_, sizeof task_table);
    Kernel_db_install(nullptr);
    ok_to_access_db = 0;
    unit_type = QX;
    Msgbuf_inject_alloc_failures(0);
    Log_capture(false);
    Loop_reset();
    Clock_use_virtual(false);
  }

  // Recording procedures on every row that can receive messages, except those
  // listed (they keep no procedure).
  void Install_recorders(std::initializer_list<int> without = {}) {
    for (int row = 1; row <= 38; ++row) Set_task_procedure(row, Recording_task);
    for (int row : without) Set_task_procedure(row, nullptr);
  }

  void Use_database() {
    Kernel_db_install(Kernel_test_db::access());
    ok_to_access_db = 1;
  }

  static msg_buf* New_msg(func_code fc = FC_NONE, uint16_t kind = MSG_DATA) {
    msg_buf* m = nullptr;
    EXPECT_EQ(Get_buffer(POOL_TASK, &m), 1);
    memset(m, 0, sizeof *m);
    m->kind = kind;
    m->fc = fc;
    return m;
  }

  std::vector<int> Run_ids() const {
    std::vector<int> ids;
    for (const Task_run& r : runs()) ids.push_back(r.id);
    return ids;
  }

 private:
  task_def saved_table_[NUM_TASK_ROWS];
  int live_at_start_ = 0;
};
