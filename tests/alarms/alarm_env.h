// Test environment of the alarm core: a database at its defaults, the virtual
// clock and host loop with a main window that owns the kernel timers, the
// alarm task in the task table (started twice, as the supervisor does), and
// a record of every alarm event that reaches it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Database/db.h"
#include "Database/db_startup.h"
#include "Database/hook_registry.h"
#include "Database/index_codes.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_task.h"
#include "alarms/point_alarms.h"
#include "links/glput.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/loop.h"
#include "slib/db_ready.h"
#include "slib/kernel.h"
#include "slib/main_loop.h"
#include "slib/monitor.h"

class AlarmTest : public ::testing::Test {
 protected:
  static std::vector<msg_buf>& events() {
    static std::vector<msg_buf> e;
    return e;
  }
  // Records what the alarm task receives, then lets it work.
  static void Recording_task(msg_buf* m) {
    if (m && (m->kind == MSG_ALARM || m->kind == MSG_DATA)) events().push_back(*m);
    Alarm_task(m);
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
    Tasking_reset();
    Init_buffer_stats();
    Hook_reset_all();
    iPcMon = 0;
    unit_type = QX;
    this_unit_addr = this_QX_addr = 1;
    Db_startup_reset();
    Db_startup();
    Glput_install_links();
    main_ = Window_create(Main_window);
    Alarm_task_reset();
    Point_alarms_reset();
    Alarm_install_task();
    Set_task_procedure(ROW_ALRM, Recording_task);
    events().clear();
    live_at_start_ = Msgbuf_live_count();
    Start();
    Start();
    Log_capture_take();
  }

  void TearDown() override {
    Run_pending_tasks();
    Tasking_reset();
    EXPECT_EQ(Msgbuf_live_count(), live_at_start_) << "message buffers leaked";
    std::memcpy(task_table, saved_table_, sizeof task_table);
    Window_destroy(main_);
    Kernel_db_install(nullptr);
    ok_to_access_db = 0;
    Log_capture(false);
    Loop_reset();
  }

  static void Start() {
    msg_buf* m = nullptr;
    ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
    std::memset(m, 0, sizeof *m);
    m->kind = MSG_INIT;
    ajsend(alarmid, 3, &m);
    Run_pending_tasks();
  }
  static void Run_seconds(int s) { Run_message_loop_for(static_cast<uint32_t>(s) * 1000 + 50); }

  // Configuration row r (0..499) for alarm type t.
  static void Config_row(int r, int t, int level, int compare, double setpoint, int count, int unit,
                         int action = 1) {
    const int row = r + 1;
    Db_putval(level, acfg_enable, row);
    Db_putval(t, acfg_lookup, row);
    Db_putval(compare, acfg_level, row);
    Db_putfval(static_cast<float>(setpoint), acfg_setpoint, row);
    Db_putval(count, acfg_time_count, row);
    Db_putval(unit, acfg_time_unit, row);
    Db_putval(action, acfg_action, row);
    Db_putval(TRIP_IDLE, acfg_trip_timer, row);
  }

  // Analog point p configured as a sensor input with value v and alarm row r
  // in entry 1 (type t).
  static void Analog_input(int p, float v) {
    Db_raw_put(dbsy_nclass_ntype, 2, 1, p);  // point class 1 analog: SI
    Db_raw_put(dbsy_anlg_si_bdpt_num, 301, p);
    Db_putfval(v, anlg_current_value, IDX_BPINDEX, p);
  }

  static int Events_of(int trans) {
    int n = 0;
    for (const msg_buf& m : events()) n += m.kind == MSG_ALARM && m.trans == trans;
    return n;
  }

  host_wnd main_ = 0;

 private:
  task_def saved_table_[NUM_TASK_ROWS];
  int live_at_start_ = 0;
};
