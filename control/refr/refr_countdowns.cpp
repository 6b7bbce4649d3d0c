/*
 * Steps the countdowns in refr_cd, each held at its end value or its stopped mark.
 * Refr_tick_timers walks racks, their groups and then subcoolers, using the configured counts, so
 * countdowns of equipment beyond those counts keep their values. Leak detector countdowns are left
 * to Refr_tick_leak_timers.
 */
#include "control/refr/refr_countdowns.h"

#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "control/refr/refr_walk.h"

refr_countdowns refr_cd;

void Tick_timer16(uint16_t* t) {
  if (*t != 0xFFFF && *t != 0) --*t;
}

void Tick_timer32(int32_t* t) {
  if (*t != -1 && *t > 0) --*t;
}

// Bytes of 0xFF make 0xFFFF in a 16-bit countdown and -1 in a 32-bit one, the stopped mark of
// both.
void Refr_stop_all_timers() { std::memset(&refr_cd, 0xFF, sizeof refr_cd); }

namespace {

// The ticks of the pass, without a branch per countdown (most are stopped or
// idle, in no order a predictor learns): a running count is 1..0xFFFE.
template <size_t N>
void Tick_all(uint16_t (&t)[N]) {
  // Subtracting 1 first wraps 0 to 0xFFFF, and 0xFFFF becomes 0xFFFE; neither is below 0xFFFE, so
  // both stay. A count of 1 gives 0, passes the test and drops to 0.
  for (uint16_t& x : t) x = static_cast<uint16_t>(x - (static_cast<uint16_t>(x - 1) < 0xFFFE));
}
// A stopped 32-bit countdown is -1, so only a positive one runs.
template <size_t N>
void Tick_all(int32_t (&t)[N]) {
  for (int32_t& x : t) x -= x > 0;
}

// Configured counts size the loops over fixed arrays, so they are limited here; a negative count
// means none.
int Bounded(int v, int max) { return v < 0 ? 0 : v > max ? max : v; }

void Tick_rack(int r) {
  auto& k = refr_cd.rack[r];
  Tick_all(k.t);
  Tick_timer32(&k.alarm_override);
  int fans = Db_getval(rfcd_num_of_fans, r);
  // Paired fans share a slot: 10 fans with a pairing value of 1 use 10 / 2 = 5 slots.
  int slots = Bounded(fans / (Db_getval(rfcd_air_paired_fans, r) + 1), CD_FAN_SLOTS);
  for (int s = 1; s <= slots; s++) {
    Tick_timer16(&k.fan[s - 1][0]);
    Tick_timer16(&k.fan[s - 1][1]);
  }
  int pumps = Bounded(Db_getval(rfcd_evap_num_of_pumps, r), DIM_PP);
  for (int p = 1; p <= pumps; p++) Tick_timer16(&k.pump[p - 1]);
}

void Tick_group(int g) {
  auto& k = refr_cd.group[g];
  Tick_all(k.t);
  int comps = Bounded(Db_getval(rfcp_num_of_comp, g), DIM_CP);
  for (int c = 1; c <= comps; c++) Tick_all(k.comp[c].t);
  int circuits = Bounded(Db_getval(rfct_num_of_circuits, g), DIM_CT);
  for (int c = 1; c <= circuits; c++) {
    Tick_all(k.circ[c].t);
    // Element 0 is not a case's: it stays as it is.
    const int32_t unused = k.circ[c].case_override[0];
    Tick_all(k.circ[c].case_override);
    k.circ[c].case_override[0] = unused;
    Tick_timer32(&k.circ[c].antisweat);
  }
}

}  // namespace

void Refr_tick_timers() {
  Tick_all(refr_cd.pass);
  Tick_timer32(&refr_cd.case_lights);
  For_each_rack([](int r) {
    Tick_rack(r);
    For_each_group(r, [](int g) { Tick_group(g); });
  });
  int subcoolers = Bounded(Db_getval(rfsc_num_of_subc), DIM_SC);
  for (int s = 1; s <= subcoolers; s++) {
    auto& k = refr_cd.subc[s];
    Tick_timer16(&k.t);
    int valves = Bounded(Db_getval(rfsc_num_of_valves, s), CD_SUBC_VALVES);
    for (int v = 0; v < valves; v++) {
      Tick_timer16(&k.valve[v][0]);
      Tick_timer16(&k.valve[v][1]);
    }
    int stages = Bounded(Db_getval(rfsc_num_of_stages, s), CD_SUBC_STAGES);
    for (int v = 0; v < stages; v++) Tick_timer16(&k.stage[v]);
  }
}

void Refr_tick_leak_timers() {
  int detectors = Bounded(Db_getval(glob_leak_number_of_detectors), CD_LEAK_DETECTORS);
  for (int d = 1; d <= detectors; d++) Tick_all(refr_cd.leak[d].t);
}
