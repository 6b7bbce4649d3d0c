// On-put hooks of the history display window: its start time is a whole
// number of sample steps, a change of rate or width keeps the window's end in
// place, and the graph's limits are whole tens at least ten apart.
#include <cstdint>

#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int32_t SCROLL_FULL_SCREEN = 14;
constexpr int32_t TABLE_SCREEN = 100501;  // 10-0501 shows 11 rows
constexpr int32_t TABLE_ROWS = 11;
constexpr int32_t STEP_MAX = 3600;

// Seconds of one sample step per display rate 1..11.
int32_t Sample_rate(int32_t rate) {
  static constexpr int32_t seconds[] = {5,    30,    60,    120,   600,  1800,
                                        3600, 10800, 21600, 43200, 86400};
  return rate >= 1 && rate <= 11 ? seconds[rate - 1] : seconds[0];
}

int32_t Rate() { return Sample_rate(Db_getval(hist_disp_display_rate)); }

// The hooks correct a setting by storing it directly: no hook runs again, and
// the kept copy follows so that the correction survives a restart.
void Store(int32_t pnum, int32_t v) {
  Db_raw_put(pnum, v);
  Hook_stored_directly(pnum);
}

// The value less its last digit, towards zero.
int32_t Tens(int32_t v) { return v - v % 10; }

}  // namespace

int Hook_hist_disp_start_time(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  int32_t r = Rate();
  if (r > STEP_MAX) r = STEP_MAX;
  const uint32_t v = static_cast<uint32_t>(c->val.i);
  if (v % r) Store(hist_disp_start_time, static_cast<int32_t>(v - v % r));
  return DB_AOK;
}

int Hook_hist_disp_scroll_rate(put_ctx* c) {
  if (Hook_changed(c) && c->val.i <= Db_getval(hist_disp_display_rate))
    return Hook_refuse(c, "scroll rate must be > display");
  return DB_AOK;
}

int Hook_hist_disp_display_rate(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t d = c->val.i, o = c->old.i;
  if (d >= Db_getval(hist_disp_scroll_rate)) Store(hist_disp_scroll_rate, SCROLL_FULL_SCREEN);
  const bool table = hook_link.current_screen && hook_link.current_screen() == TABLE_SCREEN;
  const int32_t w = table ? TABLE_ROWS : Db_getval(hist_disp_graph_num_of_samples) - 1;
  const int32_t start = Db_getval(hist_disp_start_time);
  Db_putval(start + w * Sample_rate(o) - w * Sample_rate(d), hist_disp_start_time);
  return DB_AOK;
}

int Hook_hist_disp_graph_num_of_samples(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t start = Db_getval(hist_disp_start_time);
  Store(hist_disp_start_time, start - (c->val.i - c->old.i) * Rate());
  return DB_AOK;
}

int Hook_hist_disp_graph_min(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t min = Tens(c->val.i);
  Store(hist_disp_graph_min, min);
  // In 64 bits: limits at the ends of the range must not wrap.
  const int64_t least = int64_t{min} + 10;
  if (Db_getval(hist_disp_graph_max) < least)
    Store(hist_disp_graph_max, static_cast<int32_t>(least > INT32_MAX ? min : least));
  return DB_AOK;
}

int Hook_hist_disp_graph_max(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t max = Tens(c->val.i);
  Store(hist_disp_graph_max, max);
  // In 64 bits: limits at the ends of the range must not wrap.
  const int64_t most = int64_t{max} - 10;
  if (max < int64_t{Db_getval(hist_disp_graph_min)} + 10)
    Store(hist_disp_graph_min, static_cast<int32_t>(most < INT32_MIN ? max : most));
  return DB_AOK;
}
