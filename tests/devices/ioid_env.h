// Test environment of the I/O network task: the clock-test kernel with the
// real database, node simulation files in a directory of the test's own,
// the task started twice as the supervisor does, and recorders on every other
// task so the answers can be seen.
#pragma once
#include "../slib/clock_test_env.h"

#include <cstdio>
#include <string>

#include "Database/engine/db_runtime.h"
#include "Database/engine/index_codes.h"
#include "devices/ioid_points.h"
#include "devices/ioid_task.h"
#include "devices/node_msg.h"
#include "devices/octl_sim_file.h"
#include "devices/octl_types.h"
#include "flash/flash_files.h"
#include "slib/files.h"
#include "slib/monitor.h"
#include "tests/test_dir.h"

class Ioid_test : public Clock_test {
 protected:
  static constexpr int MMI = 201;

  void SetUp() override {
    Clock_test::SetUp();
    saved_path_ = szDbPath;
    dir_ = Make_test_dir("qx_ioid_");
    std::snprintf(szDbPath, sizeof szDbPath, "%s/", dir_.c_str());
    Install_recorders({ROW_DEML});
    Ioid_install_task();
    this_unit_addr = this_QX_addr = 1;
  }
  void TearDown() override {
    Run_pending_tasks();
    ioid_link = {};
    File_fault_writes(0, 0);
    std::snprintf(szDbPath, sizeof szDbPath, "%s", saved_path_.c_str());
    Remove_test_dir(dir_);
    Clock_test::TearDown();
  }

  static void Start_task() {
    msg_buf* m = New_msg(FC_NONE, MSG_INIT);
    ajsend(IOID_TASK_ID, 2, &m);
    Run_pending_tasks();
  }
  void Start_twice() {
    Start_task();
    Start_task();
    runs().clear();
  }

  // Board point bp of a node type at a node address, and the tables rebuilt.
  static void Configure(int type, int bp, int addr) {
    Db_raw_put(bptype_defs[type].pnum[0], addr, bp);
    Db_rebuild_bp_alloc();
  }

  // A node message from the screen task to node `node` of the type's fc.
  static msg_buf* Request(int type, int node, uint8_t request, std::vector<uint8_t> body,
                          uint8_t subaddr = 0) {
    msg_buf* m = New_msg(octl_type_rec[type].fc);
    m->sndr = static_cast<uint16_t>(this_unit_addr * 256 + MMI);
    m->rcvr = static_cast<uint16_t>(this_QX_addr * 256 + node);
    m->subaddr = subaddr;
    m->trans = 9;
    m->cmdret = request;
    for (uint8_t b : body) m->body[m->len++] = b;
    return m;
  }
  // Routes a message to the network and returns what came back to the
  // screen task (nothing: an empty list).
  std::vector<msg_buf> Send(msg_buf* m) {
    runs().clear();
    Route_message(m);
    Run_pending_tasks();
    std::vector<msg_buf> back;
    for (const Task_run& r : runs())
      if (r.id == MMI) back.push_back(r.copy);
    return back;
  }

  std::string File(int type, int node) const {
    char name[OCTL_SIM_NAME_SIZE];
    Octl_sim_file_name(name, sizeof name, Pt_of_row(type), node);
    return Read_file(name);
  }

  std::string dir_;

 private:
  std::string saved_path_;
};
