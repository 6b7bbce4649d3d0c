// Filling the evaporator overview grid (22 rows shown of a 375-row list,
// every other circuit a generic device with a description) as a ratio to
// writing the same cells as plain text in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/engine_reset.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/grid.h"
#include "Mmi/mmi_ids.h"
#include "bench_display.h"
#include "devices/device_slot.h"

namespace {

constexpr int ROWS = 22, COLS = 4, LIST = 375;

// The database, the device description and the list are filled on the first call only, because the
// library may enter the benchmark function several times while it settles the iteration count. The
// grid itself is initialised again on each call, so a run does not start from the scroll position
// or cells of the one before.
grid_rec* Setup() {
  static bool done = false;
  grid_rec* g = &edit_state.mmi_grids[1];
  if (!done) {
    done = true;
    Bench_display();
    Reset_screen_state();
    device_desc_slot& d = device_slots[0];
    d = device_desc_slot{};
    d.loaded = 1;
    // Parameter numbers count from 1 and this array from 0: the case temperature is parameter 4,
    // so its type stands at index 3, and its value is stored below under parameter 4. Keep the
    // three in step when changing one.
    d.param_type[3] = 'F';
    d.param_type[4] = 'I';
    d.designations.case_temp_parm[0] = 4;
    d.designations.reg_status_parm[0] = 5;
    int q = 0, node = 0;
    for (int sg = 1; sg <= 5 && q < LIST; sg++)
      for (int ct = 1; ct <= 40 && q < LIST; ct++) {
        const bool generic = ct % 2 == 0 && node < 120;
        Db_raw_put(rfct_type, generic ? 6 : 0, sg, ct);
        Db_raw_put(rfct_num_of_sensors_per_circ, 2, sg, ct);
        if (generic) {
          ++node;
          Db_raw_put(rfgn_addr, node, sg, ct, 1);
          Db_raw_put(rfgn_num_of_gn_in_circ, 1, sg, ct);
          Db_raw_put(dbsy_octl_gn_bdpt_num, node, node);
          Db_raw_put(octl_generic_file_idx, 1, node);
          Db_raw_put(octl_generic_value, 355, node, 4);
        }
        // A generic circuit takes one row and the others two, one per sensor, so the 40 circuits
        // of a group give 20 + 40 = 60 rows.
        for (int e = 1; e <= (generic ? 1 : 2) && q < LIST; e++)
          screen_state.lists.evap_grid[q++] = {static_cast<uint8_t>(sg), static_cast<uint8_t>(ct),
                                               static_cast<uint8_t>(e), 0, ct};
      }
  }
  // 22 rows is the most a grid shows: no heading row, so all are data rows.
  Init_grid(g, 38, ROWS, 0, COLS, LIST, 0, 1, 18, 9, 1, 0, 1, nullptr);
  // Entries 100 to 121 of the list run from group 2 into group 3, so the rows shown mix generic
  // and plain circuits.
  g->top_row = 100;
  return g;
}

void BM_EvapListGrid(benchmark::State& state) {
  grid_rec* g = Setup();
  v_fld f{};
  f.width = 38;
  // The field is a local of this function, so the global pointer to it has to be cleared before
  // returning.
  edit_state.global_v_fld = &f;
  double grid_ns = 0, text_ns = 0;
  for (auto _ : state) {
    const double t0 = Bench_cpu_ns();
    Call_get_func(GEF_Get_evap_list_grid);
    const double t1 = Bench_cpu_ns();
    // The text pass writes into the same grid cells that were just filled. t1 both ends the first
    // interval and starts the second, so nothing may be added between them without being charged
    // to one side.
    for (int r = 0; r < ROWS; r++)
      for (int c = 0; c < COLS; c++) {
        char t[8];
        std::snprintf(t, sizeof t, "%d.%d", r, c);
        Set_grid_cell_text(g, r, c, t, 0, 6, 0, 0, 0);
      }
    const double t2 = Bench_cpu_ns();
    grid_ns += t1 - t0;
    text_ns += t2 - t1;
  }
  edit_state.global_v_fld = nullptr;
  const double n = static_cast<double>(state.iterations());
  state.counters["grid_ns"] = grid_ns / n;
  state.counters["text_ns"] = text_ns / n;
  state.counters["ratio"] = grid_ns / text_ns;
}
BENCHMARK(BM_EvapListGrid);

}  // namespace
