// The pattern tables in the database: configuration read per group, sets
// written with global puts, and the lookups the suction control uses.
#include <cstdio>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "control/refr/comp_patterns.h"
#include "control/refr/refr_ctx.h"
#include "platform/log.h"
#include "slib/datetime.h"

namespace {

// Builds and serves the compressor patterns of the suction groups. Build_patterns walks the groups
// and either copies the manual patterns or runs Prepare_step_capacities and then Generate_pattern,
// which is given no configuration and so relies on the steps prepared just before it. Results go
// to database tables numbered from 1, and the lookups at the end read those tables for the current
// suction_group. The flag alternate_pattern chooses between the ordinary and the alternate table
// on every lookup.
struct group_config {
  int ncomp;
  float btus[PATTERN_MAX_COMP + 1];
  uint8_t nunld[PATTERN_MAX_COMP + 1];
  uint8_t unld_pct[PATTERN_MAX_COMP + 1][4];
};

// Compressors and unloaders are numbered from 1, so entry 0 of the compressor arrays stays zero. A
// count above PATTERN_MAX_COMP is cut to fit the arrays; only the first four unloader percentages
// are kept, though nunld holds the full number.
void Read_config(int g, group_config* cfg) {
  *cfg = group_config{};
  cfg->ncomp = Db_getval(rfcp_num_of_comp, g);
  if (cfg->ncomp > PATTERN_MAX_COMP) cfg->ncomp = PATTERN_MAX_COMP;
  for (int c = 1; c <= cfg->ncomp; c++) {
    cfg->btus[c] = Db_getfval(rfcp_btus, g, c);
    cfg->nunld[c] = static_cast<uint8_t>(Db_getval(rfcp_num_of_unld, g, c));
    for (int u = 1; u <= 4 && u <= cfg->nunld[c]; u++)
      cfg->unld_pct[c][u - 1] = static_cast<uint8_t>(Db_getval(rfcp_unld_pct, g, c, u));
  }
}

// One step for the compressor itself plus one per unloader: two compressors with 2 and 0 unloaders
// give 3 + 1 = 4.
int Step_count(const group_config& cfg) {
  int n = 0;
  for (int c = 1; c <= cfg.ncomp; c++) n += 1 + cfg.nunld[c];
  return n;
}

void Record_failure(const char* what, int bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%s=malloc(%d)", what, bytes);
  char when[DATE_TEXT_SIZE];
  Format_date_time(when, nullptr, 20, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Gl_puts(text, rese_message, 1);
  Gl_puts(when, rese_message, 2);
  Pc_printf("ERROR in Generate_pattern(): %s\n", text);
}

// The whole table is cleared first, so a shorter manual set leaves no old patterns behind it.
void Build_manual(int g) {
  for (int i = 1; i <= PATTERN_MAX_COUNT; i++) {
    Gl_putval(0, refr_rack_pattern1, g, i);
    Gl_putfval(0.0f, rfsg_step_capacity, g, i);
  }
  int max2 = Db_getval(rfcp_max_pattern2, g);
  if (max2 > PATTERN_MAX_COUNT) max2 = PATTERN_MAX_COUNT;
  Gl_putval(max2, rfcp_max_pattern, g);
  for (int i = 1; i <= max2; i++) {
    int32_t mask = Db_getval(refr_rack_pattern2, g, i);
    // The first empty mask after pattern 1 ends the set and shortens both stored counts: with a
    // count of 5 and mask 4 empty, both become 3.
    if (i > 1 && mask == 0) {
      Gl_putval(i - 1, rfcp_max_pattern, g);
      Gl_putval(i - 1, rfcp_max_pattern2, g);
      return;
    }
    Gl_putval(mask, refr_rack_pattern1, g, i);
    Gl_putfval(Db_getfval(rfsg_step_capacity2, g, i), rfsg_step_capacity, g, i);
  }
}

// Capacity of each pattern of the set, the inverter's steps at maximum speed.
void Write_step_capacities(const pattern_set& set) {
  for (int p = 1; p <= set.count; p++)
    Gl_putfval(set.capacity[p - 1], rfsg_step_capacity, suction_group, p);
}

// An index outside the table yields the empty pattern 0.
uint16_t Pattern_at(int idx) {
  if (idx < 1 || idx > PATTERN_MAX_COUNT) return 0;
  int32_t set = alternate_pattern[suction_group] ? refr_rack_alt_pattern1 : refr_rack_pattern1;
  return static_cast<uint16_t>(Db_getval(set, suction_group, idx));
}

}  // namespace

void Prepare_step_capacities() {
  int g = suction_group;
  group_config cfg;
  Read_config(g, &cfg);
  // A negative result leaves the stored capacities as they were.
  if (Pattern_set_steps(cfg.ncomp, cfg.btus, cfg.nunld, cfg.unld_pct) < 0) return;
  float total = 0;
  for (int c = 1; c <= cfg.ncomp; c++) total += cfg.btus[c];
  Gl_putfval(total, rfsg_total_capacity, g);
  for (int k = 0; k < pgen.n; k++) Gl_putfval(pgen.step[k], rfsg_point_capacity, g, k + 1);
}

void Generate_pattern(int inverter, int alternate) {
  int g = suction_group;
  float min = 0, max = 0;
  if (inverter == 1) {
    min = Db_getfval(rfcp_sctn_min_speed, g);
    max = Db_getfval(rfcp_sctn_max_speed, g);
  }
  // Static, so one set is shared by all calls and the function is not reentrant.
  static pattern_set set;
  int bytes = 0;
  int rc = Pattern_set_build(&set, inverter, min, max, &bytes);
  // Returning before the first put keeps the group's previous patterns usable after a failed
  // build.
  if (rc != PATTERNS_OK) {
    Record_failure(rc == PATTERNS_NO_LIST_MEMORY ? "combination_begin" : "inverterPatterns", bytes);
    return;
  }
  Gl_putval(set.count, alternate ? refr_rack_alt_pattern1_max : rfcp_max_pattern, g);
  for (int p = 1; p <= set.count; p++) {
    Gl_putval(set.mask[p - 1], alternate ? refr_rack_alt_pattern1 : refr_rack_pattern1, g, p);
    if (inverter == 1) {
      // The speed tables hold 16 patterns; the database refuses the rest.
      Gl_putfval(set.startup[p - 1], rfcp_inv_startup_speed, g, p);
      Gl_putfval(set.downstart[p - 1], rfcp_inv_downstart_speed, g, p);
    }
  }
  Write_step_capacities(set);
}

void Build_patterns() {
  for (int g = 1; g <= DIM_SG; g++) {
    Set_current_group(g);
    int ncomp = Db_getval(rfcp_num_of_comp, g);
    if (ncomp <= 0) continue;
    if (Db_getval(refr_manual_patterns, g) == 1) {
      Build_manual(g);
      continue;
    }
    // The enumeration works on 16-bit masks: a larger configuration is
    // refused and the group keeps the tables it has.
    group_config cfg;
    Read_config(g, &cfg);
    int steps = Step_count(cfg);
    // The unclamped ncomp is tested as well, because Read_config has already cut cfg.ncomp and the
    // step count would miss the surplus compressors.
    if (steps > PATTERN_MAX_STEPS || ncomp > PATTERN_MAX_COMP) {
      Log_printf("Suction group %d: %d capacity steps (at most %d), patterns not rebuilt\n", g,
                 steps, PATTERN_MAX_STEPS);
      continue;
    }
    int inverter = Db_getval(rfcp_inv_cntl_type, g, 1) != 0;
    Prepare_step_capacities();
    Generate_pattern(inverter, 0);
    // A group with an inverter also gets a set built without it, stored in the alternate table.
    if (inverter) {
      Prepare_step_capacities();
      Generate_pattern(0, 1);
    }
  }
}

uint8_t Max_pattern() {
  int g = suction_group;
  return static_cast<uint8_t>(alternate_pattern[g] ? Db_getval(refr_rack_alt_pattern1_max, g)
                                                   : Db_getval(rfcp_max_pattern, g));
}

uint16_t Current_pattern() {
  return Pattern_at(Db_getval(refr_rack_pattern1_index, suction_group));
}

// Stops at the last pattern: index 5, k 2 and a maximum of 6 give pattern 6.
uint16_t Next_pattern(int k) {
  int idx = Db_getval(refr_rack_pattern1_index, suction_group) + k;
  int max = Max_pattern();
  if (idx > max) idx = max;
  return Pattern_at(idx);
}

uint16_t Previous_pattern(int k) {
  int idx = Db_getval(refr_rack_pattern1_index, suction_group) - k;
  if (idx < 1) idx = 1;
  return Pattern_at(idx);
}

int Current_pattern_bit(int offset) {
  int bit = (compressor - 1 + unloader + offset) % 16;
  // The remainder keeps the sign in C++: compressor 1, unloader 0 and offset -1 give -1, which
  // wraps to bit 15.
  if (bit < 0) bit += 16;
  return (Current_pattern() >> bit) & 1;
}
