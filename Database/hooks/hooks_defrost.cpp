// Defrost day plans of circuits, spreading one circuit's defrosts over the
// day, and staggering a rack's defrosts so that no more electric defrosts run
// in one minute than the group allows; with the hooks of the defrost settings.
#include <cstring>

#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"

namespace {

constexpr int32_t DAY = 1440;
constexpr int32_t ELECTRIC = 4;
constexpr int32_t MAX_ATTEMPTS = 132;
constexpr int32_t STEP = 10;
constexpr int PH_LIMIT_EXCEEDED = 3677;
constexpr int PH_NOT_PLACED = 3673;
constexpr int PH_BLANK = 4;

// Kinds of circuit (rfct_type).
enum : int32_t { K_OWN = 0, K_CASE_CTRL = 2, K_DCU = 5, K_GENERIC = 6 };

struct plan {
  int32_t type = 0, count = 0, duration = 0, pnum = 0;
  int32_t g = 0, c = 0;  // one-based circuit
  int32_t schedule = 0;  // generic circuits: the global schedule of the times
};

plan Plan_of(int32_t g, int32_t c) {
  plan p;
  p.g = g;
  p.c = c;
  Get_defrost_plan(g - 1, c - 1, &p.type, &p.count, &p.duration, &p.pnum);
  if (p.count > 0 && p.pnum == gsp_sched_ontime) {
    const int32_t node = Db_getval(rfgn_addr, g, c, 1);
    p.schedule = Db_getval(octl_gsp_defrost, node);
  }
  return p;
}

int32_t Minutes(int32_t hhmm) { return hhmm / 100 * 60 + hhmm % 100; }
int32_t Hhmm(int32_t m) { return m / 60 * 100 + m % 60; }

int32_t Start(const plan& p, int32_t k) {
  return p.schedule ? Db_getval(p.pnum, p.schedule, k) : Db_getval(p.pnum, p.g, p.c, k);
}
void Put_start(const plan& p, int32_t k, int32_t minutes) {
  if (p.schedule) Db_putval(Hhmm(minutes), p.pnum, p.schedule, k);
  else Db_putval(Hhmm(minutes), p.pnum, p.g, p.c, k);
}

// Gap between the n defrosts of D minutes spread over the day, and the end of
// the last one when the first starts at s.
void Layout(int32_t s, int32_t n, int32_t d, int32_t* gap, int32_t* end) {
  *gap = n == 1 ? 0 : (DAY - n * d) / n;
  *end = n == 1 ? s + d : s + n * (d + *gap) - *gap;
}

bool Auto_group(int32_t g) { return Db_getval(rfct_defr_auto_sched_enable, g) != 0; }
bool Auto_circuit(int32_t g, int32_t c) {
  return Db_getval(rfct_defr_auto_sched_on_circ, g, c) != 0;
}

uint8_t spreading = 0, staggering = 0;

// One staggering run over a rack: the minute histogram of electric defrosts
// and the placement cursor.
struct stagger_run {
  uint8_t hist[DAY];
  uint8_t scratch[DAY];
  int32_t cursor = 0;
  int32_t result = 0;

  void Advance(int32_t by) {
    cursor += by;
    if (cursor >= DAY) cursor = 0;
  }

  // Fixed electric defrosts; a defrost running past midnight counts on the
  // minutes after it.
  void Count_fixed(const plan& p, int32_t limit) {
    for (int32_t k = 1; k <= p.count; ++k) {
      const int32_t s = Minutes(Start(p, k));
      for (int32_t m = s; m < s + p.duration; ++m) {
        uint8_t& h = hist[((m % DAY) + DAY) % DAY];
        if (h < 255) ++h;
        if (h > limit) result = 1;
      }
    }
  }

  // Places an auto-scheduled electric circuit; false when no place was found.
  bool Place_electric(const plan& p, int32_t limit) {
    for (int32_t failed = 0; failed < MAX_ATTEMPTS; ++failed) {
      int32_t gap, end;
      Layout(cursor, p.count, p.duration, &gap, &end);
      if (end > DAY) cursor = 0;
      std::memcpy(scratch, hist, sizeof hist);
      bool fits = true;
      for (int32_t k = 0; k < p.count && fits; ++k) {
        const int32_t from = cursor + k * (p.duration + gap);
        for (int32_t m = from; m < from + p.duration && m < DAY; ++m) {
          if (scratch[m] >= limit) {
            fits = false;
            break;
          }
          ++scratch[m];
        }
      }
      if (fits) {
        std::memcpy(hist, scratch, sizeof hist);
        Place(p, gap);
        return true;
      }
      Advance(STEP);
    }
    return false;
  }

  // Writes the start times from the cursor; the next circuit starts where
  // this one's first defrost ends.
  void Place(const plan& p, int32_t gap) {
    const int32_t at = cursor;
    for (int32_t k = 1; k <= p.count; ++k) {
      Put_start(p, k, at + (k - 1) * (p.duration + gap));
      if (k == 1) Advance(p.duration);
    }
  }
};

// Visits every circuit of every group of rack r in layout order.
template <class F>
void For_rack_circuits(int32_t r, F&& f) {
  int32_t groups[DIM_SG];
  const int n = Hook_rack_groups(r, groups);
  for (int i = 0; i < n; ++i) {
    const int32_t count = Db_getval(rfct_num_of_circuits, groups[i]);
    for (int32_t c = 1; c <= count; ++c) f(groups[i], c);
  }
}

}  // namespace

void Get_defrost_plan(int32_t g0, int32_t c0, int32_t* type, int32_t* count, int32_t* duration,
                      int32_t* pnum) {
  *type = 0;
  *count = 0;
  const int32_t g = g0 + 1, c = c0 + 1;
  const bool drip = Db_getval(rfct_defr_auto_include_drip, g) != 0;
  switch (Db_getval(rfct_type, g, c)) {
    case K_OWN:
      *type = Db_getval(rfct_defr_type, g, c);
      *count = Db_getval(rfct_defr_num_per_day, g, c);
      *duration = Db_getval(rfct_defr_interval, g, c) +
                  (drip ? Db_getval(rfct_defr_dripdown_interval, g, c) / 60 : 0);
      *pnum = rfct_defr_start_time;
      break;
    case K_CASE_CTRL:
      if (!Db_getval(rfzmx_defr_cntl, g, c)) break;
      *type = Db_getval(rfzmx_defr_is_electric, g, c) ? ELECTRIC : 2;
      *count = Db_getval(rfzmx_defr_num_per_day_sp, g, c);
      *duration = Db_getval(rfzmx_defr_duration_sp, g, c);
      if (drip && Db_getval(rfzmx_defr_dripdown_cntl, g, c))
        *duration += Db_getval(rfzmx_defr_dripdown_delay_sp, g, c) / 60;
      *pnum = rfzmx_defr_start_time_sp;
      break;
    case K_DCU:
      if (!Db_getval(rfdm_num_of_defr, g, c)) break;
      *type = Db_getval(rfzmx_defr_is_electric, g, c) ? ELECTRIC : 2;
      *count = Db_getval(rfdm_num_of_defr, g, c);
      *duration =
          Db_getval(rfdc_max_time, g, c) + (drip ? Db_getval(rfdc_drip_down_delay, g, c) : 0);
      *pnum = rfdc_start_time;
      break;
    case K_GENERIC: {
      const int32_t node = Db_getval(rfgn_addr, g, c, 1);
      if (node == 0) break;
      const int32_t s = Db_getval(octl_gsp_defrost, node);
      if (s == 0) break;
      const int32_t usage = Db_getval(gsp_usage, s);
      if (usage != 4 && usage != 5) break;
      *type = 2;
      *count = Db_getval(gsp_sched_num, s);
      *duration = 15;
      *pnum = gsp_sched_ontime;
      break;
    }
    default: break;
  }
}

void Spread_defrost_times(const put_ctx* ctx, bool use_new) {
  if (spreading) return;
  spreading = 1;
  hooks_state.bDefrostChanged = 1;
  const int32_t g = Hook_ix(ctx, DK_SG), c = Hook_ix(ctx, DK_CT);
  int32_t first_pnum = 0;
  switch (Db_getval(rfct_type, g, c)) {
    case K_OWN: first_pnum = rfct_defr_start_time; break;
    case K_CASE_CTRL: first_pnum = rfzmx_defr_start_time_sp; break;
    case K_DCU: first_pnum = rfdc_start_time; break;
    default: break;
  }
  if (first_pnum && !(Auto_group(g) && Auto_circuit(g, c))) {
    const int32_t s = Minutes(use_new ? ctx->val.i : Db_getval(first_pnum, g, c, 1));
    const plan p = Plan_of(g, c);
    int32_t gap = 0, end = 0;
    if (p.count > 0 && p.type != 0) Layout(s, p.count, p.duration, &gap, &end);
    if (p.count > 1 && p.type != 0 && end <= DAY && s + p.duration < DAY)
      for (int32_t i = 2; i <= p.count; ++i) Put_start(p, i, s + (i - 1) * (p.duration + gap));
  }
  spreading = 0;
}

void Stagger_defrosts(const put_ctx* ctx) {
  if (staggering) return;
  staggering = 1;
  hooks_state.bDefrostChanged = 1;
  const int32_t r = Hook_rack_of_sg(Hook_ix(ctx, DK_SG));
  if (r < 1) {
    staggering = 0;
    return;
  }
  static stagger_run run;  // 3 KB: kept off the stack of the put
  std::memset(run.hist, 0, sizeof run.hist);
  run.cursor = 0;
  run.result = 0;
  auto limit = [](int32_t g) { return Db_getval(rfct_defr_auto_sched_max, g) + 1; };
  For_rack_circuits(r, [&](int32_t g, int32_t c) {
    if (Auto_circuit(g, c)) return;
    const plan p = Plan_of(g, c);
    if (p.count > 0 && p.type == ELECTRIC) run.Count_fixed(p, limit(g));
  });
  For_rack_circuits(r, [&](int32_t g, int32_t c) {
    if (!Auto_group(g) || !Auto_circuit(g, c)) return;
    const plan p = Plan_of(g, c);
    // A circuit that finds no place keeps the start times it had.
    if (p.count > 0 && p.type == ELECTRIC && !run.Place_electric(p, limit(g)) && run.result != 1)
      run.result = 2;
  });
  For_rack_circuits(r, [&](int32_t g, int32_t c) {
    if (!Auto_group(g) || !Auto_circuit(g, c)) return;
    const plan p = Plan_of(g, c);
    if (p.count == 0 || p.type == 0 || p.type == ELECTRIC) return;
    int32_t gap, end;
    Layout(run.cursor, p.count, p.duration, &gap, &end);
    if (end > DAY) run.cursor = 0;
    run.Place(p, gap);
  });
  staggering = 0;
  const int32_t result = run.result;
  int32_t groups[DIM_SG];
  const int n = Hook_rack_groups(r, groups);
  for (int i = 0; i < n; ++i) Db_putval(result, rfct_defr_auto_error, groups[i]);
}

// ---- Hooks ---------------------------------------------------------------------

namespace {
// Entry index of a start-time element (its last dimension).
int32_t Entry(const put_ctx* c) {
  const parm_def& d = parm_defs[c->pidx];
  return d.ndims ? Hook_ix(c, d.dims[d.ndims - 1]) : 0;
}
}  // namespace

// Runs on every store, changed or not: rewriting the first start spreads anew.
int Hook_rfct_defr_start_time(put_ctx* c) {
  if (Entry(c) == 1) Spread_defrost_times(c, true);
  Stagger_defrosts(c);
  return DB_AOK;
}

// Start times of case controllers and DCUs.
int Hook_node_defr_start_time(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (Entry(c) == 1) Spread_defrost_times(c, true);
  Stagger_defrosts(c);
  return DB_AOK;
}

// Defrost counts and the circuit's auto-schedule flag.
int Hook_defr_count(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  Spread_defrost_times(c, false);
  Stagger_defrosts(c);
  return DB_AOK;
}

// Durations, drip, electric flag and the group's auto-schedule settings.
int Hook_defr_stagger(put_ctx* c) {
  if (Hook_changed(c)) Stagger_defrosts(c);
  return DB_AOK;
}

int Hook_rfct_defr_auto_error(put_ctx* c) {
  if (hook_link.show_message) {
    const int32_t v = c->val.i;
    hook_link.show_message(v == 1 ? PH_LIMIT_EXCEEDED : v == 2 ? PH_NOT_PLACED : PH_BLANK, 5);
  }
  return DB_AOK;
}
