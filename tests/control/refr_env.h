// Test environment of refrigeration control: a clean database image, the
// virtual clock and host loop with a main window that owns the kernel timers,
// the refrigeration task in the task table, and a trace of the equipment
// routines the pass calls.
#pragma once
#include <string>
#include <vector>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "Database/engine/dict.h"
#include "Database/engine/hook_registry.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "control/refr/refr_ctx.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_task.h"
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
    Refr_state_reset();
    trace().clear();
    refr_trace = Record;
    Circuit_settings_as_loaded();
  }

  void TearDown() override {
    refr_trace = nullptr;
    Hook_reset_all();
    Db_task_test::TearDown();
  }

  // Settings stored as a loaded database holds them: the put hooks of the
  // parameter families named are taken out, except those of `kept`.
  static void Settings_as_loaded(std::initializer_list<const char*> families,
                                 std::initializer_list<int32_t> kept) {
    for (int32_t p = 0; p < parm_count; ++p) {
      const char* name = Db_parm_name(p);
      const int32_t pnum = parm_defs[p].pnum;
      bool taken = std::find(kept.begin(), kept.end(), pnum) == kept.end();
      bool member = false;
      for (const char* family : families)
        member = member || std::strncmp(name, family, std::strlen(family)) == 0;
      if (member && taken) Hook_set_put(pnum, nullptr);
    }
  }
  // The control tests set circuits up by hand with board points mapped
  // directly, so the configuration hooks of circuits and their controllers
  // are out; the alarm inhibit command keeps its hook (control acts on it).
  static void Circuit_settings_as_loaded() {
    Settings_as_loaded({"rfct_", "rfzmx_", "rfdm_", "rfdc_", "rfgn_"}, {rfct_mon_pt_alrm_inhibit});
  }

  // One start message to the refrigeration task.
  static void Start() { Send_start(REFR_TASK_ID); }

  static int Count(const char* routine) {
    int n = 0;
    for (const Traced& t : trace()) n += t.routine == routine;
    return n;
  }

  // A rack with one group of n circuits of the given types.
  static void Configure_rack(int r, int g, std::vector<int> circuit_types, int compressors = 1) {
    Db_putval(r, refr_num_of_racks);
    for (int k = 1; k <= r; k++) Db_putval(k == r ? 1 : 0, refr_rack_exists, k);
    // Stored as a loaded database holds it: the layout hook would lay the
    // rack out with settings and points of its own, the compressor count
    // compressor points.
    Db_raw_put(refr_num_of_sctn_grps_per_rack, 1, r);
    Db_putval(g, refr_sctn_grp_index, r, 1);
    Db_raw_put(rfcp_num_of_comp, compressors, g);
    Db_putval(static_cast<int>(circuit_types.size()), rfct_num_of_circuits, g);
    for (size_t c = 0; c < circuit_types.size(); c++)
      Db_putval(circuit_types[c], rfct_type, g, static_cast<int>(c + 1));
  }

  // Board points configured directly: relay output, digital input (from 21)
  // and analog input b, mapped by parameter map at [i1][i2] (i1 0: scalar).
  static void Output(int32_t map, int b, int i1, int i2 = 0) {
    Db_raw_put(dbsy_digi_ro_bdpt_num, 200 + 100 * b + 1, b);
    Map_point(map, b, i1, i2);
  }
  static void Input(int32_t map, int b, int i1, int i2 = 0) {
    Db_raw_put(dbsy_digi_oi_bdpt_num, 200 + 100 * (b - 20) + 2, b);
    Map_point(map, b, i1, i2);
  }
  static void Analog(int32_t map, int b, int i1 = 0, int i2 = 0) {
    Db_raw_put(dbsy_anlg_si_bdpt_num, 200 + 100 * b + 3, b);
    Map_point(map, b, i1, i2);
  }
  static void Map_point(int32_t map, int b, int i1, int i2) {
    if (i2) Db_raw_put(map, b, i1, i2);
    else if (i1) Db_raw_put(map, b, i1);
    else Db_raw_put(map, b);
  }
  static void Set_analog(int b, float v) { Db_putfval(v, anlg_current_value, IDX_BPINDEX, b); }
  static void Set_digital(int b, int v) { Db_raw_put(digi_current_value, v, b); }
  static int Digital(int b) { return Db_raw_get(digi_current_value, b); }
};
