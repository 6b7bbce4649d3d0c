// One audited commit on the units screen (capture of the lines in six
// languages and the entry written into the ring) as a ratio to a plain
// Gl_putval of the same value.
#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/core/fld_value.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/mmi_task.h"
#include "Mmi/core/refresh.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd.h"
#include "Mmi/edit/audit_trail.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_edit.h"
#include "Mmi/objects/moi.h"
#include "bench_display.h"

namespace {

// The idle-timeout field of the units screen, current, in all six languages.
v_fld* Units_screen_field() {
  Bench_display();
  Db_raw_put(syst_mmiunits_pres, 1);
  Db_raw_put(syst_mmiunits_temp, 3);
  Db_raw_put(audt_next_bnum, 1);
  for (int l = 1; l <= 5; l++) Db_raw_put(audt_lang_enabl, 1, l);
  Reset_cur_dim();
  screen_state.mmi_init_counter = 2;
  Audit_install();
  Goto_screen(Find_screen_moi(60601));
  Refresh_screen();
  for (int i = 0; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].pnum == syst_display_idle_timeout) {
      Set_location(i);
      return &edit_state.v_flds[i];
    }
  return nullptr;
}

void BM_AuditedCommit(benchmark::State& state) {
  v_fld* f = Units_screen_field();
  if (!f) {
    state.SkipWithError("no idle-timeout field");
    return;
  }
  int32_t v = 10;
  const double t0 = Bench_cpu_ns();
  for (auto _ : state) {
    edit_state.global_v_fld = f;
    edit_state.audit_mode = 1;
    edit_state.edit_val_buf.kind = KIND_INT;
    edit_state.edit_val_buf.value = v;
    edit_state.edit_val_buf.edit_hook = nullptr;
    edit_state.edit_mode = 1;
    Put_fld();
    v = v == 10 ? 20 : 10;
  }
  const double commit_ns = (Bench_cpu_ns() - t0) / static_cast<double>(state.iterations());
  const double t1 = Bench_cpu_ns();
  for (int64_t i = 0; i < state.iterations(); i++) {
    Gl_putval(v, syst_display_idle_timeout);
    v = v == 10 ? 20 : 10;
  }
  const double put_ns = (Bench_cpu_ns() - t1) / static_cast<double>(state.iterations());
  state.counters["commit_ns"] = commit_ns;
  state.counters["glputval_ns"] = put_ns;
  state.counters["ratio"] = commit_ns / put_ns;
  state.counters["next_block"] = Db_getval(audt_next_bnum);
}
BENCHMARK(BM_AuditedCommit);

}  // namespace
