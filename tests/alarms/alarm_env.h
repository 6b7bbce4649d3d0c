// Test environment of the alarm core: a database at its defaults, the virtual
// clock and host loop with a main window that owns the kernel timers, the
// alarm task in the task table (started twice, as the supervisor does), and
// a record of every alarm event that reaches it.
#pragma once
#include <vector>

#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "alarms/alarm_actions.h"
#include "alarms/alarm_check.h"
#include "alarms/alarm_db.h"
#include "alarms/alarm_log.h"
#include "alarms/alarm_task.h"
#include "alarms/point_alarms.h"
#include "links/glput.h"
#include "tests/slib/db_task_env.h"

class AlarmTest : public Db_task_test {
 protected:
  // Alarm events and data messages the alarm task received.
  static std::vector<msg_buf>& events() {
    static std::vector<msg_buf> e;
    return e;
  }
  static std::vector<msg_buf>& data() {
    static std::vector<msg_buf> d;
    return d;
  }
  // Records what the alarm task receives, then lets it work.
  static void Recording_task(msg_buf* m) {
    if (m && m->kind == MSG_ALARM) events().push_back(*m);
    if (m && m->kind == MSG_DATA) data().push_back(*m);
    Alarm_task(m);
  }

  void SetUp() override {
    Db_task_test::SetUp();
    this_unit_addr = this_QX_addr = 1;
    Glput_install_links();
    Alarm_task_reset();
    Point_alarms_reset();
    Alarm_install_task();
    Set_task_procedure(ROW_ALRM, Recording_task);
    events().clear();
    data().clear();
    Start();
    Start();
    Log_capture_take();
  }

  void TearDown() override {
    Run_pending_tasks();
    Db_task_test::TearDown();
  }

  static void Start() { Send_start(ALARM_TASK_ID); }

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

  // Analog point p configured as a sensor input with value v.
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
};
