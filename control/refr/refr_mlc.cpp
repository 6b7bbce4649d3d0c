// Load statistics of load-based floating suction: once a minute, each load
// float group picks the case with the highest load figure for the float to
// follow, and counts the minutes each case (or none) was picked, with running
// week and month day averages.
#include "Database/hooks/hooks.h"
#include "control/refr/circuit.h"
#include "control/refr/refr_equipment.h"
#include "control/refr/refr_io.h"
#include "control/refr/refr_state.h"
#include "control/refr/refr_walk.h"

namespace {

constexpr int FLOAT_ON_LOAD = 4;
constexpr int PI_RESEED = 3;  // the float re-seeds its integral
constexpr int LOAD_SCREEN = 6379;
constexpr int REFRESH_REBUILD = 4;

int32_t mlc_last_run = 0;        // syst_current_tot_sec of the last run
uint16_t mlc_minute_of_day = 0;  // remembered minute of day

bool Included(int g, int c) { return Db_getval(rfct_mlc_include_circuit, g, c) != 0; }

void Load_figure_of_circuit() {
  switch (Cv(rfct_type)) {
    case 0: Mlc_load_calc(); break;
    case 2: Mlc_load_case_ctrl(); break;
    case 4: Mlc_load_dm(); break;
    case 5: Mlc_load_dcu(); break;
    case 6: Mlc_load_generic(); break;
    default: break;  // subcoolers and SV circuits have no load figure
  }
}

int Circuits(int g) {
  int n = Db_getval(rfct_num_of_circuits, g);
  return n > 40 ? 40 : n;
}

bool Has_candidate(int g) {
  for (int c = 1; c <= Circuits(g); c++) {
    if (!Included(g, c)) continue;
    for (int k = 1; k <= 15; k++)
      if (Db_getval(rfct_mlc_status, g, c, k) != 0 &&
          To_tenths(Db_getfval(rfct_mlc_loadfactor, g, c, k)) != 0)
        return true;
  }
  return false;
}

// The first case with the strictly greatest load figure among those with a
// valid one; 0, 0 when none has a figure above 0.
void Highest_load(int g, int* best_c, int* best_k) {
  int32_t best = 0;
  *best_c = *best_k = 0;
  for (int c = 1; c <= Circuits(g); c++) {
    if (!Included(g, c)) continue;
    for (int k = 1; k <= 15; k++) {
      if (Db_getval(rfct_mlc_status, g, c, k) == 0) continue;
      const int32_t f = To_tenths(Db_getfval(rfct_mlc_loadfactor, g, c, k));
      if (f > best) {
        best = f;
        *best_c = c;
        *best_k = k;
      }
    }
  }
}

// Running day averages; sums taken as 16-bit values, as stored.
uint16_t Average(int32_t avg, int32_t today, int days) {
  return static_cast<uint16_t>(static_cast<uint16_t>(avg * (days - 1) + today) / days);
}

void Roll_day(int32_t today_pnum, int32_t week_pnum, int32_t month_pnum, int g, int c = 0,
              int k = 0) {
  auto get = [&](int32_t p) { return c ? Db_getval(p, g, c, k) : Db_getval(p, g); };
  auto put = [&](int32_t v, int32_t p) {
    if (c) Gl_putval(v, p, g, c, k);
    else Gl_putval(v, p, g);
  };
  const int32_t today = get(today_pnum);
  put(Average(get(week_pnum), today, 7), week_pnum);
  put(Average(get(month_pnum), today, 30), month_pnum);
  put(0, today_pnum);
}

void Group_statistics(int g, int minutes, bool new_day) {
  for (int c = 1; c <= Circuits(g); c++) {
    if (!Included(g, c)) continue;
    Set_current_circuit(c);
    Load_figure_of_circuit();
  }
  int sel_c = Db_getval(rfct_mlc_circuit, g);
  int sel_k = Db_getval(rfct_mlc_case, g);
  bool candidate = sel_c == 0 && sel_k == 0 && Has_candidate(g);
  bool lost = sel_c != 0 && sel_k != 0 && Db_getval(rfct_mlc_status, g, sel_c, sel_k) == 0;
  if (mlc_minute_of_day % 15 == 0 || lost || candidate) {
    int c, k;
    Highest_load(g, &c, &k);
    if (c != sel_c || k != sel_k) {
      Gl_putval(c, rfct_mlc_circuit, g);
      Gl_putval(k, rfct_mlc_case, g);
      refr_state.load_float_pi[g].state = PI_RESEED;
      sel_c = c;
      sel_k = k;
    }
  }
  if (sel_c != 0 && sel_k != 0)
    Gl_putval(Db_getval(rfct_mlc_today_min, g, sel_c, sel_k) + minutes, rfct_mlc_today_min, g,
              sel_c, sel_k);
  else Gl_putval(Db_getval(rfct_mlc_today_min_all_ok, g) + minutes, rfct_mlc_today_min_all_ok, g);
  if (!new_day) return;
  mlc_minute_of_day = 0;
  for (int c = 1; c <= 40; c++)
    for (int k = 1; k <= 15; k++)
      Roll_day(rfct_mlc_today_min, rfct_mlc_week_avg, rfct_mlc_month_avg, g, c, k);
  Roll_day(rfct_mlc_today_min_all_ok, rfct_mlc_week_avg_all_ok, rfct_mlc_month_avg_all_ok, g);
}

}  // namespace

void Refr_mlc_statistics_reset() {
  mlc_last_run = 0;
  mlc_minute_of_day = 0;
}

void Refr_mlc_statistics() {
  const int32_t now = Db_getval(syst_current_tot_sec);
  if (now == 0 || Db_getval(syst_io_network_status) != 255 || now - 60 < mlc_last_run) return;
  const int minutes = mlc_last_run == 0 ? 1 : (now - mlc_last_run) / 60;
  mlc_last_run = now;
  const int day_min = Db_getval(syst_current_day_min);
  const bool new_day = mlc_minute_of_day > day_min;
  mlc_minute_of_day = static_cast<uint16_t>(day_min);
  For_each_rack([&](int r) {
    For_each_group(r, [&](int g) {
      if (Db_getval(rfsg_float_on_type, g) == FLOAT_ON_LOAD) Group_statistics(g, minutes, new_day);
    });
  });
  if (hook_link.global_refresh) hook_link.global_refresh(LOAD_SCREEN, REFRESH_REBUILD);
}
