// Test environment of a task that works on the database: the kernel
// environment, every parameter at its default with the database ready, no
// hooks recorded, and a main window that owns the kernel timers.
#pragma once
#include "kernel_test_env.h"

#include "Database/engine/db.h"
#include "Database/engine/hook_registry.h"
#include "Database/image/db_startup.h"
#include "slib/monitor.h"

class Db_task_test : public Kernel_test {
 protected:
  static intptr_t Main_window(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
    if (msg == HM_CREATE) Timer_init_slots(wnd);
    if (msg == HM_TIMER) Timer_expiry_handler(static_cast<int>(wparam));
    return 0;
  }

  void SetUp() override {
    Kernel_test::SetUp();
    Hook_reset_all();
    iPcMon = 0;
    Db_startup_reset();
    Db_startup();
    main_ = Window_create(Main_window);
    Log_capture_take();
  }

  void TearDown() override {
    Window_destroy(main_);
    Kernel_test::TearDown();
  }

  // One start message to the task of id.
  static void Send_start(task_id id) {
    msg_buf* m = New_msg(FC_NONE, MSG_INIT);
    if (m) ajsend(id, 3, &m);
    Run_pending_tasks();
  }
  static void Run_seconds(int s) { Run_message_loop_for(static_cast<uint32_t>(s) * 1000 + 50); }

  host_wnd main_ = 0;
};
