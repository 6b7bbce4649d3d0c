// The link tables after the program's install steps and start-up: no slot is
// left empty unless it is listed as empty on purpose.
#include <string>

#include "Database/hooks/hooks.h"
#include "console_test_env.h"
#include "service/link_check.h"
#include "service/program_links.h"
#include "slib/main_loop.h"
#include "slib/node_link.h"
#include "slib/rtim.h"
#include "slib/tasks.h"
#include "win/startup.h"
#include "win/task_install.h"

namespace {

// The host's hooks write the settings file: they go again after each test,
// so the tests after these do not write it.
class Link_tables : public Console_test {
 protected:
  void TearDown() override {
    rtim_clock_offset_changed = nullptr;
    restore_mouse_position_hook = nullptr;
    Console_test::TearDown();
  }
};

std::string Empty_slots() {
  std::string names;
  Check_link_tables([](const char* slot,
                       void* ctx) { *static_cast<std::string*>(ctx) += std::string(slot) + "\n"; },
                    &names);
  return names;
}

TEST_F(Link_tables, NoSlotEmptyAfterStartUp) {
  Install_program_links();
  Install_host_hooks();
  Init_display();
  Install_task_procedures();
  Init_tasking();
  Run_pending_tasks();
  EXPECT_EQ(Empty_slots(), "");
}

// The check names a slot that an install step left out, and a slot empty on
// purpose stays quiet.
TEST_F(Link_tables, NamesTheEmptySlot) {
  Install_program_links();
  Install_host_hooks();
  Init_display();
  Install_task_procedures();
  Init_tasking();
  Run_pending_tasks();
  hook_link.alarm_report = nullptr;
  node_link.send_octl_global_write = nullptr;
  EXPECT_EQ(Empty_slots(), "hook_link.alarm_report\nnode_link.send_octl_global_write\n");
}

// A slot listed as empty on purpose that an install step fills now is named
// too: the list must not hide a slot that goes empty again later.
TEST_F(Link_tables, NamesASlotListedAsEmptyThatIsSet) {
  Install_program_links();
  Install_host_hooks();
  Init_display();
  Install_task_procedures();
  Init_tasking();
  Run_pending_tasks();
  ASSERT_EQ(hook_link.alarm_type_parms, nullptr);
  hook_link.alarm_type_parms = [](int, int32_t*, int32_t*) { return false; };
  EXPECT_EQ(Empty_slots(), "hook_link.alarm_type_parms (set, listed as empty)\n");
  hook_link.alarm_type_parms = nullptr;
}

}  // namespace
