// The link tables after the program's install steps and start-up: no slot is
// left empty unless it is listed as empty on purpose.
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "Database/hooks/hooks.h"
#include "console_test_env.h"
#include "service/link_check.h"
#include "service/program_links.h"
#include "slib/main_loop.h"
#include "slib/node_link.h"
#include "slib/tasks.h"
#include "win/startup.h"
#include "win/task_install.h"

namespace fs = std::filesystem;

namespace {

using Link_tables = Console_test;

std::string Empty_slots() {
  std::string names;
  Check_link_tables([](const char* slot,
                       void* ctx) { *static_cast<std::string*>(ctx) += std::string(slot) + "\n"; },
                    &names);
  return names;
}

TEST_F(Link_tables, NoSlotEmptyAfterStartUp) {
  Install_program_links();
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
  Init_display();
  Install_task_procedures();
  Init_tasking();
  Run_pending_tasks();
  ASSERT_EQ(hook_link.alarm_type_parms, nullptr);
  hook_link.alarm_type_parms = [](int, int32_t*, int32_t*) { return false; };
  EXPECT_EQ(Empty_slots(), "hook_link.alarm_type_parms (set, listed as empty)\n");
  hook_link.alarm_type_parms = nullptr;
}

// Every link table a header of the program declares (extern <type> <name>_link;)
// is walked by the check.
TEST(Link_table_list, EveryInstalledTableIsWalked) {
  std::set<std::string> walked;
  Walk_link_slots(
      [](const char* slot, void* ctx) {
        const std::string s(slot);
        static_cast<std::set<std::string>*>(ctx)->insert(s.substr(0, s.find('.')));
      },
      &walked);
  const std::regex decl(R"(^extern\s+\w+\s+(\w+_link)\s*;)");
  int tables = 0;
  for (const auto& e : fs::recursive_directory_iterator(QX_SOURCE_DIR)) {
    const std::string path = e.path().string();
    if (e.path().extension() != ".h" || path.find("/tests/") != std::string::npos ||
        path.find("/build") != std::string::npos)
      continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, decl)) continue;
      ++tables;
      EXPECT_TRUE(walked.count(m[1].str())) << m[1].str() << " (" << path << ") is not walked";
    }
  }
  EXPECT_GT(tables, 0);
}

}  // namespace
