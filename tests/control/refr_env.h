// Test environment of refrigeration control: a clean database image, the
// virtual clock and host loop with a main window that owns the kernel timers,
// the refrigeration task in the task table, and a trace of the equipment
// routines the pass calls.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Database/db.h"
#include "Database/db_startup.h"
#include "Database/dict.h"
#include "Database/hook_registry.h"
#include "Database/pnums.h"
#include "control/refr_ctx.h"
#include "control/refr_task.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/monitor.h"

struct Traced {
  std::string routine;
  int arg, rack, group, circuit, compressor;
};

class RefrTest : public ::testing::Test {
 protected:
  static std::vector<Traced>& trace() {
    static std::vector<Traced> t;
    return t;
  }
  static void Record(const char* routine, int arg) {
    trace().push_back({routine, arg, rack, suction_group, circuit, compressor});
  }
  static intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
    if (msg == HM_CREATE) Timer_init_slots(wnd);
    if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
    return 0;
  }

  void SetUp() override {
    std::memcpy(saved_table_, task_table, sizeof task_table);
    Clock_use_virtual(true, 1238335507);
    Loop_reset();
    Log_capture(true);
    Log_capture_take();
    Tasking_reset();
    Init_buffer_stats();
    Hook_reset_all();
    iPcMon = 0;
    unit_type = QX;
    Db_startup_reset();
    Db_startup();  // every parameter at its default, the database ready
    main_ = Window_create(Main_window);
    Set_task_procedure(ROW_REFR, Refr_task);
    init_message_count = 0;
    refrigeration_timer = 0;
    trace().clear();
    refr_trace = Record;
    live_at_start_ = Msgbuf_live_count();
  }

  void TearDown() override {
    refr_trace = nullptr;
    Tasking_reset();
    EXPECT_EQ(Msgbuf_live_count(), live_at_start_) << "message buffers leaked";
    std::memcpy(task_table, saved_table_, sizeof task_table);
    Window_destroy(main_);
    Kernel_db_install(nullptr);
    ok_to_access_db = 0;
    Log_capture(false);
    Loop_reset();
  }

  // One start message to the refrigeration task.
  static void Start() {
    msg_buf* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_INIT;
    ajsend(refriid, 3, &m);
    Run_pending_tasks();
  }
  static void Run_seconds(int s) { Run_message_loop_for(static_cast<uint32_t>(s) * 1000 + 50); }

  static int Count(const char* routine) {
    int n = 0;
    for (const Traced& t : trace()) n += t.routine == routine;
    return n;
  }

  // A rack with one group of n circuits of the given types.
  static void Configure_rack(int r, int g, std::vector<int> circuit_types, int compressors = 1) {
    Db_putval(r, refr_num_of_racks);
    for (int k = 1; k <= r; k++) Db_putval(k == r ? 1 : 0, refr_rack_exists, k);
    Db_putval(1, refr_num_of_sctn_grps_per_rack, r);
    Db_putval(g, refr_sctn_grp_index, r, 1);
    Db_putval(compressors, rfcp_num_of_comp, g);
    Db_putval(static_cast<int>(circuit_types.size()), rfct_num_of_circuits, g);
    for (size_t c = 0; c < circuit_types.size(); c++)
      Db_putval(circuit_types[c], rfct_type, g, static_cast<int>(c + 1));
  }

  host_wnd main_ = 0;

 private:
  task_def saved_table_[NUM_TASK_ROWS];
  int live_at_start_ = 0;
};
