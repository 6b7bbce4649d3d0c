// Test environment of the start-up supervisor and the clock task: the kernel
// environment with a main window for the timers, the real database started
// from its defaults, and the supervisor, clock and I/O network state reset.
#pragma once
#include "kernel_test_env.h"

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/image/db_startup.h"
#include "Database/pnums.h"
#include "devices/ioid_task.h"
#include "devices/node_msg.h"
#include "slib/rtim.h"
#include "slib/rtim_db.h"
#include "slib/smon.h"
#include "slib/util.h"

class Clock_test : public Kernel_test {
 protected:
  static intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
    if (msg == HM_CREATE) Timer_init_slots(wnd);
    if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
    return 0;
  }

  // The I/O network task as it is, recorded like the others.
  static void Ioid_recorded(msg_buf* msg) {
    const int id = Task_byte(Current_task_id());
    runs().push_back(Task_run{id, msg->fc, tasking.task_stack_len, *msg});
    auto it = actions().find(id);
    if (it != actions().end()) it->second(msg);
    Ioid_task(msg);
  }

  void SetUp() override {
    Kernel_test::SetUp();
    Clock_set_offset_secs(0);
    main_ = Window_create(Main_window);
    Rtim_reset();
    Smon_reset();
    Ioid_state_reset();
    // The links the host installs at start-up.
    smon_link.db_startup = Db_startup;
    Node_msg_install_links();
    Db_startup_reset();
    Db_startup();
    Log_capture_take();
  }

  void TearDown() override {
    smon_link.db_startup = nullptr;
    Kernel_test::TearDown();
    Clock_set_offset_secs(0);
    Rtim_reset();
    Smon_reset();
  }

  // Moves the unit clock to a local date and time (seconds of the record).
  static void Set_unit_clock(int year, int month, int day, int hour, int minute, int second = 0) {
    date_time dt{static_cast<uint8_t>(second),
                 static_cast<uint8_t>(minute),
                 static_cast<uint8_t>(hour),
                 static_cast<uint8_t>(day),
                 static_cast<uint8_t>(month),
                 static_cast<uint8_t>(year % 100),
                 0,
                 static_cast<uint8_t>(year / 100)};
    ASSERT_EQ(Set_date_time(&dt), 1);
  }

  static int32_t Get(int32_t p, int i1 = 0, int i2 = 0) {
    if (i2) return rtim_db::Get(p, i1, i2);
    if (i1) return rtim_db::Get(p, i1);
    return rtim_db::Get(p);
  }
  static void Put(int32_t p, int32_t v, int i1 = 0, int i2 = 0) {
    if (i2) {
      rtim_db::Put(p, v, i1, i2);
    } else if (i1) {
      rtim_db::Put(p, v, i1);
    } else {
      rtim_db::Put(p, v);
    }
    EXPECT_EQ(Get(p, i1, i2), v) << Db_parm_name(Db_pidx(p)) << " not stored";
  }

  std::vector<Task_run> Runs_of(int id) const {
    std::vector<Task_run> out;
    for (const Task_run& r : runs())
      if (r.id == id) out.push_back(r);
    return out;
  }

  host_wnd main_ = 0;
};
