// On-put hooks of the global schedule groups and of the equipment schedules:
// groups follow their count, usage and schedule count, defrost groups get
// staggered start times, and a schedule's type or holidays reset its times or
// weekdays.
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int32_t DAY = 1440;
constexpr int32_t USAGE_DEFROST = 4, USAGE_COORD_DEFROST = 5;
constexpr int32_t MAX_PLAIN_SCHEDULES = 8;
constexpr int32_t STANDARD = 10, RELATIVE = 11;
constexpr int32_t ALL_DAYS = 127;

uint8_t stagger_guard = 0;

bool Defrost_usage(int32_t u) { return u == USAGE_DEFROST || u == USAGE_COORD_DEFROST; }

// Memberships of a node by usage 1..4 (usage 5 shares the defrost one).
constexpr int32_t memberships[4] = {octl_gsp_case_lites, octl_gsp_nite_setbk, octl_gsp_start_stop,
                                    octl_gsp_defrost};

}  // namespace

void Spread_group_defrosts() {
  if (stagger_guard) return;
  stagger_guard = 1;
  hooks_state.bDefrostChanged = 1;
  int32_t o = 0;
  const int32_t groups = Db_getval(gsp_count);
  for (int32_t g = 1; g <= groups; ++g) {
    const int32_t n = Db_getval(gsp_sched_num, g);
    if (!Db_getval(gsp_def_auto_stagger, g) || !Defrost_usage(Db_getval(gsp_usage, g)) || n == 0)
      continue;
    const int32_t b = Db_getval(gsp_def_stagger_interval, g);
    const int32_t gap = n == 1 ? 0 : (DAY - n * b) / n;
    const int32_t last = n == 1 ? o + b : o + n * (b + gap) - gap;
    if (last > DAY) o = 0;
    int32_t t = o;
    for (int32_t s = 1; s <= n; ++s) {
      Db_putval(t / 60 * 100 + t % 60, gsp_sched_ontime, g, s);
      if (s == 1) {
        o += b;
        if (o >= DAY) o = 0;
      }
      t += b + gap;
    }
  }
  stagger_guard = 0;
}

// A growing count gives the new groups the set-up of the last one.
int Hook_gsp_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t k = c->old.i, m = c->val.i;
  if (k >= 1 && m > k)
    for (int32_t p : {gsp_usage, gsp_confirmed, gsp_def_auto_stagger, gsp_sched_num}) {
      const int32_t v = Db_getval(p, k);
      Db_putval(v, p, IDX_RANGE, k + 1, m);
    }
  Spread_group_defrosts();
  return DB_AOK;
}

// A group's new use: no staggering outside defrost, at most 8 schedules, and
// its nodes stay members under the new use.
int Hook_gsp_usage(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  const int32_t g = Hook_ix(c, DK_GSP), u = c->val.i;
  if (!Defrost_usage(u)) {
    Db_putval(0, gsp_def_auto_stagger, g);
    if (Db_getval(gsp_sched_num, g) > MAX_PLAIN_SCHEDULES)
      Db_putval(MAX_PLAIN_SCHEDULES, gsp_sched_num, g);
  }
  for (int32_t node = 1; node <= DIM_OCTL; ++node) {
    bool member = false;
    for (int32_t p : memberships)
      if (Db_getval(p, node) == g) {
        Db_putval(0, p, node);
        member = true;
      }
    if (member && u >= 1 && u <= 5) Db_putval(g, memberships[u == 5 ? 3 : u - 1], node);
  }
  Spread_group_defrosts();
  return DB_AOK;
}

int Hook_gsp_sched_num(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i > MAX_PLAIN_SCHEDULES && !Defrost_usage(Hook_get_ctx(c, gsp_usage)))
    return Hook_refuse(c, "over 8 schedules: defrost only");
  Spread_group_defrosts();
  return DB_AOK;
}

// Auto-stagger flag, stagger interval and start times lay the groups out anew.
int Hook_gsp_spread(put_ctx* c) {
  if (Hook_changed(c)) Spread_group_defrosts();
  return DB_AOK;
}

namespace {
struct sched_times {
  int32_t type, on, off, on_default, off_default;
};
constexpr sched_times sched_rows[] = {
    {hvcl_nsetbk_sched_type, hvcl_nsetbk_on_time, hvcl_nsetbk_off_time, 0, 700},
    {hvht_nsetbk_sched_type, hvht_nsetbk_on_time, hvht_nsetbk_off_time, 0, 700},
    {hvdh_nsetbk_sched_type, hvdh_nsetbk_on_time, hvdh_nsetbk_off_time, 0, 700},
    {lite_sched_type, lite_sched_ontime, lite_sched_offtime, 0, 0},
    {lite_nsb_sched_type, lite_nsb_sched_ontime, lite_nsb_sched_offtime, 0, 1},
};
}  // namespace

// A standard entry starts from the default times, a relative one from 0.
int Hook_sched_type(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  for (const sched_times& r : sched_rows) {
    if (r.type != c->pnum) continue;
    if (c->val.i == STANDARD) {
      Hook_put_ctx(c, r.on, r.on_default);
      Hook_put_ctx(c, r.off, r.off_default);
    } else if (c->val.i == RELATIVE) {
      Hook_put_ctx(c, r.on, 0);
      Hook_put_ctx(c, r.off, 0);
    }
  }
  return DB_AOK;
}

// Holidays replace the weekdays; none gives every day back.
int Hook_lite_sched_hdays(put_ctx* c) {
  if (Hook_changed(c)) Hook_put_ctx(c, lite_sched_days, c->val.i ? 0 : ALL_DAYS);
  return DB_AOK;
}

int Hook_hvdh_nsetbk_override_enable(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(BP_ALLOC, hvac_nsetbk_override);
  return DB_AOK;
}

int Hook_wkzmx_def_sched(put_ctx* c) {
  if (Hook_changed(c) && hook_link.request_refresh) hook_link.request_refresh(5);
  return DB_AOK;
}
