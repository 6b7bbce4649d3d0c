// Test environment of refrigeration control: a clean database image, the
// virtual clock and host loop with a main window that owns the kernel timers,
// the refrigeration task in the task table, and a trace of the equipment
// routines the pass calls.
#pragma once
#include <string>
#include <vector>

#include "Database/dict.h"
#include "Database/pnums.h"
#include "control/refr_ctx.h"
#include "control/refr_task.h"
#include "tests/slib/db_task_env.h"

struct Traced {
  std::string routine;
  int arg, rack, group, circuit, compressor;
};

class RefrTest : public Db_task_test {
 protected:
  static std::vector<Traced>& trace() {
    static std::vector<Traced> t;
    return t;
  }
  static void Record(const char* routine, int arg) {
    trace().push_back({routine, arg, rack, suction_group, circuit, compressor});
  }

  void SetUp() override {
    Db_task_test::SetUp();
    Set_task_procedure(ROW_REFR, Refr_task);
    init_message_count = 0;
    refrigeration_timer = 0;
    trace().clear();
    refr_trace = Record;
  }

  void TearDown() override {
    refr_trace = nullptr;
    Db_task_test::TearDown();
  }

  // One start message to the refrigeration task.
  static void Start() { Send_start(refriid); }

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
};
